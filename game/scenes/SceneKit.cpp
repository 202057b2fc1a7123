#include "game/scenes/SceneKit.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Camera.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/util/Camera_Resolution.h"

namespace qm::kit {
using namespace eng;

SceneObject* Node(SceneObject* parent, std::string name, Vec3 pos) {
  SceneObject* o = parent->CreateChild(std::move(name));
  o->SetLocalPosition(pos);
  return o;
}

SceneObject* Box(SceneObject* parent, std::string name, Vec3 pos, float w, float h) {
  SceneObject* o = Node(parent, std::move(name), pos);
  o->AddComponent<LayoutRect>(w, h);
  return o;
}

SceneObject* Image(SceneObject* parent, std::string name, std::string sprite, Vec3 pos, float w,
                   float h, Color tint) {
  SceneObject* o = Box(parent, std::move(name), pos, w, h);
  o->AddComponent<Sprite>(std::move(sprite), tint);
  return o;
}

SceneObject* Text(SceneObject* parent, std::string name, std::string text, Vec3 pos, float w,
                  float h, const TextStyle& style) {
  SceneObject* o = Box(parent, std::move(name), pos, w, h);
  auto* label = o->AddComponent<Label>(std::move(text), style.size, style.color);
  label->_align = style.align;
  label->_effect = style.effect;
  label->_effectColor = style.effectColor;
  label->_bold = style.bold;
  return o;
}

SceneObject* ButtonImage(SceneObject* parent, std::string name, std::string sprite, Vec3 pos,
                         float w, float h, Color tint) {
  SceneObject* o = Image(parent, std::move(name), std::move(sprite), pos, w, h, tint);
  o->AddComponent<Button>();
  return o;
}

Button& Clicks(SceneObject* buttonObject) {
  auto* b = buttonObject->GetComponent<Button>();
  if (!b) b = buttonObject->AddComponent<Button>();
  return *b;
}

SceneObject* ScreenRoot(SceneTree& tree, std::string name) {
  SceneObject* root = tree.Create(std::move(name));
  root->AddComponent<LayoutRect>(720, 1280);
  root->AddComponent<Camera>();
  root->AddComponent<Camera_Resolution>();
  return root;
}

}  // namespace qm::kit
