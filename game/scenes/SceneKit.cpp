/*
 * Makes scene objects in layers: a bare node gains a rectangle, then a sprite or a label, then a
 * button, and the basic builders return the object they made so that calls can be nested. The size
 * of an image comes from a compiled-in sprite table, not from the caller. Translation is a
 * component put on a finished label, either as the label is made or later by searching for its
 * name. The word list, the screen root, the long-lived objects, the sound objects and the scene
 * loader are put together from these pieces and from game components.
 */
#include "game/scenes/SceneKit.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Camera.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/core/AdMobManager.h"
#include "game/core/HeroStateMgr.h"
#include "game/core/LanguageDataLoad.h"
#include "game/core/LanguageMgr.h"
#include "game/core/PreLoading.h"
#include "game/core/StageNumbering.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStateMark.h"
#include "game/core/WordStats.h"
#include "game/util/Camera_Resolution.h"
#include "game/util/SoundCall.h"
#include "game/util/SoundDataAssetLink.h"
#include "game/util/SystemStateMgr.h"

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

namespace {

struct SpriteSizeRow {
  std::string_view name;
  float width, height;
};

constexpr SpriteSizeRow kSpriteSizes[] = {
#include "game/scenes/SpriteSizes.inc"
};

}  // namespace

Vec3 SpriteSize(std::string_view sprite) {
  // The map is filled at the first call and never deleted, so it stays usable until the program
  // ends. Its keys are the table's own string views, with no text copied. If two rows had the same
  // name, emplace would keep the first.
  static const auto* sizes = [] {
    auto* map = new std::unordered_map<std::string_view, Vec3>;
    for (const SpriteSizeRow& row : kSpriteSizes)
      map->emplace(row.name, Vec3{row.width, row.height});
    return map;
  }();
  const auto it = sizes->find(sprite);
  if (it != sizes->end()) return it->second;
  Log::Error("Scene: sprite '{}' is not in the sprite table; it is drawn at no size", sprite);
  return {};
}

SceneObject* Image(SceneObject* parent, std::string name, std::string sprite, Vec3 pos,
                   Color tint) {
  // Looked up first because the sprite name is moved into the component below.
  const Vec3 size = SpriteSize(sprite);
  SceneObject* o = Box(parent, std::move(name), pos, size.x, size.y);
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
  if (style.fit) label->_fit = Label::Fit::Shrink;
  return o;
}

SceneObject* Text(SceneObject* parent, std::string name, const Tr& text, Vec3 pos, float w, float h,
                  const TextStyle& style) {
  return Translated(Text(parent, std::move(name), text.english, pos, w, h, style), text.id);
}

SceneObject* Translated(SceneObject* label, int id) {
  // An existing LanguageMgr is reused, so a second call only changes the text id instead of adding
  // a second component. Id 34 becomes "TRANS_34".
  auto* translated = label->GetComponent<LanguageMgr>();
  if (!translated) translated = label->AddComponent<LanguageMgr>();
  translated->_textId = "TRANS_" + std::to_string(id);
  return label;
}

namespace {
// Searches depth first and leaves out root itself. Each child is compared before its own children,
// and the first match wins, so a name used twice below root always yields the earlier object in
// that order.
SceneObject* FindBelow(SceneObject* root, std::string_view name) {
  for (size_t i = 0; i < root->ChildCount(); ++i) {
    SceneObject* child = root->Child(i);
    if (child->Name() == name) return child;
    if (SceneObject* found = FindBelow(child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void TranslateNamed(SceneObject* root,
                    std::initializer_list<std::pair<std::string_view, int>> labels) {
  for (const auto& [name, id] : labels) {
    SceneObject* label = FindBelow(root, name);
    // An object with the right name but no Label counts as missing too. The remaining names are
    // still handled.
    if (!label || !label->GetComponent<Label>()) {
      Log::Error("Translated label '{}' is not under '{}'", name, root->Name());
      continue;
    }
    Translated(label, id);
  }
}

SceneObject* ButtonImage(SceneObject* parent, std::string name, std::string sprite, Vec3 pos,
                         Color tint) {
  SceneObject* o = Image(parent, std::move(name), std::move(sprite), pos, tint);
  o->AddComponent<Button>();
  return o;
}

Button& Clicks(SceneObject* buttonObject) {
  auto* b = buttonObject->GetComponent<Button>();
  // A missing Button is added, so the call also works on a plain image and the returned reference
  // has a component behind it.
  if (!b) b = buttonObject->AddComponent<Button>();
  return *b;
}

SceneObject* CaptionButton(SceneObject* parent, std::string name, std::string sprite,
                           std::string caption, Vec3 pos, const TextStyle& style, Color tint) {
  // The size is taken before the sprite name is moved away, and name is passed on as a copy
  // because the label's name needs it again. A sprite of 200 x 80 leaves a caption area of 180 x
  // 70.
  const Vec3 size = SpriteSize(sprite);
  SceneObject* button = ButtonImage(parent, name, std::move(sprite), pos, tint);
  Text(button, "Label_" + name, std::move(caption), {}, size.x - kCaptionMargin.x,
       size.y - kCaptionMargin.y, style);
  return button;
}

SceneObject* CaptionButton(SceneObject* parent, std::string name, std::string sprite,
                           const Tr& caption, Vec3 pos, const TextStyle& style, Color tint) {
  SceneObject* button =
      CaptionButton(parent, name, std::move(sprite), caption.english, pos, style, tint);
  // Finds the caption by the name that the overload above gives it; the two must change together.
  Translated(button->FindChild("Label_" + name), caption.id);
  return button;
}

SceneObject* Hidden(SceneObject* obj) {
  obj->SetActive(false);
  return obj;
}

WordStateMark* WordMark(SceneObject* parent, WordStats* entry, const std::string& suffix, Vec3 at) {
  SceneObject* holder = Node(parent, "WordMark" + suffix, at);
  auto* mark = holder->AddComponent<WordStateMark>();
  mark->_entry = entry;
  // The row order is the index order of _marks: 0 new, 1 learning, 2 known. All three icons start
  // hidden, and none is chosen here. Suffix "_2" makes "Mark_New_2".
  const char* kinds[3][2] = {{"Mark_New", "Icon_WordNew"},
                             {"Mark_Learning", "Icon_WordLearning"},
                             {"Mark_Known", "Icon_WordKnown"}};
  for (size_t k = 0; k < 3; ++k) {
    SceneObject* icon = Hidden(Image(holder, kinds[k][0] + suffix, kinds[k][1], {}));
    icon->GetComponent<Sprite>()->_coversTouches = false;  // a sign only
    mark->_marks[k] = icon;
  }
  return mark;
}

void WordList(SceneObject* plate, const WordListLayout& layout) {
  // The line height is taken as 1.2 times the font size, so size 30 gives 36. The meanings' label
  // is placed with this value too, so both styles need the same size for their rows to line up.
  const float line = static_cast<float>(layout.words.size) * 1.2f;
  // The bookmark controls and the marks stand left of the speakers: the lists keep their left
  // edge and end before them.
  const float controls = kEntryControlStep + kMarkStep;
  // The controls take 72 + 52 = 124 units. A width of 440 becomes 316 and the centre moves 62 to
  // the left, so the left edge stays at 62 + 158 = 220 left of pos.x and only the right edge moves
  // in.
  const float width = layout.width - controls;
  const Vec3 upper{layout.pos.x - controls / 2, layout.pos.y, layout.pos.z};
  const Vec3 lower{upper.x, upper.y - line / 2, upper.z};
  constexpr float kHeight = 520;
  Text(plate, "Label_QuestWordJp_A", "", lower, width, kHeight, layout.words);
  Text(plate, "Label_QuestWordJp", "", upper, width, kHeight, layout.words);
  Text(plate, "Label_QuestWordKr", "", lower, width, kHeight, layout.meanings);
  for (int i = 0; i < stages::kWordsPerStage; ++i) {
    const std::string n = std::to_string(i);
    // Five words at two lines each make ten lines centred on pos.y, so the middle of the first is
    // 4.5 lines up. With a line of 36 the entries stand at +162, +90, +18, -54 and -126.
    const float y = layout.pos.y + 4.5f * line - 2 * line * static_cast<float>(i);
    SceneObject* entry = ButtonImage(plate, "WordStats_" + n, "Bn_Speaker", {layout.entryX, y});
    auto* stats = entry->AddComponent<WordStats>();
    Clicks(entry).OnClick(stats, &WordStats::SpeakWord);
    // A child of the entry: it shows and hides with it.
    SceneObject* bookmark =
        ButtonImage(entry, "Bn_BookmarkWord_" + n, "Bn_Bookmark", {-kEntryControlStep, 0});
    Clicks(bookmark).OnClick(stats, &WordStats::BookmarkWord);
    // Placed relative to the entry: with entryX at 245 the bookmark stands at 173 and the mark at
    // 121 on the plate. Both work on the same WordStats as the speaker.
    WordMark(entry, stats, "_" + n, {-kEntryControlStep - kMarkStep, 0});
  }
}

SceneObject* ScreenRoot(SceneTree& tree, std::string name) {
  SceneObject* root = tree.Create(std::move(name));
  root->AddComponent<LayoutRect>(720, 1280);
  root->AddComponent<Camera>();
  root->AddComponent<Camera_Resolution>();
  return root;
}

void LongLivedObjects(SceneTree& tree) {
  tree.Create("WordDataLoad")->AddComponent<WordDataLoad>()->_lastTextIdNum = kLastWordId;
  TranslationTable(tree);
  tree.Create("HeroStateMgr")->AddComponent<HeroStateMgr>();
  tree.Create("SystemStateMgr")->AddComponent<SystemStateMgr>();
  tree.Create("AdMobManager")->AddComponent<AdMobManager>();
}

void TranslationTable(SceneTree& tree) {
  tree.Create("LanguageDataLoad")->AddComponent<LanguageDataLoad>()->_lastTextIdNum = kLastTextId;
}

SceneObject* SoundTable(SceneTree& tree) {
  SceneObject* table = tree.Create("SoundDataAssetLink");
  // The filler keeps path n at index n, so paths[3] is "Sound/Sound_3".
  std::vector<std::string> paths{""};  // number 0 is not used
  for (int n = 1; n <= Sfx::kLast; ++n) paths.push_back("Sound/Sound_" + std::to_string(n));
  table->AddComponent<SoundDataAssetLink>()->LoadClips(paths);
  return table;
}

SceneObject* OneShotSound(SceneObject* parent, std::string name, int soundNum, float delay,
                          float destroyDelay) {
  SceneObject* o = Node(parent, std::move(name));
  // Off so that the delay given to SoundCall decides when the clip starts.
  o->AddComponent<AudioSource>()->_playOnAwake = false;
  auto* call = o->AddComponent<SoundCall>();
  call->_soundNum = soundNum;
  call->_deleay = delay;
  call->_destroyDelay = destroyDelay;
  return o;
}

SceneObject* SceneLoader(SceneTree& tree, std::string name, std::string scene, float delay) {
  SceneObject* obj = tree.Create(std::move(name));
  auto* loader = obj->AddComponent<PreLoading>();
  loader->_sceneName = std::move(scene);
  loader->_delayTime = delay;
  // Only the component is switched off, not its object, so a controller starts the load by
  // enabling the PreLoading it was given.
  loader->SetEnabled(false);
  return obj;
}

}  // namespace qm::kit
