// Component lookups by type number: by a base class, through references that remember what
// they found, and through the remembered sets of the drawing walk.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"

namespace eng {
namespace {

// A family of behaviours: Leaf derives from Middle, Middle from Root; Other stands apart.
// Leaf also implements an interface that is not a behaviour.
class Root : public Behaviour {};
class Middle : public Root {};
class Tappable {
 public:
  virtual ~Tappable() = default;
};
class Leaf : public Middle, public Tappable {};
class Other : public Behaviour {};

// Holds a reference to a label, copied with its object as a template is.
class LabelHolder : public Behaviour {
 public:
  CompRef<Label> _label;
};

// Tells whether its reference still reads a sprite when it is destroyed itself.
class Watcher : public Behaviour {
 public:
  CompRef<Sprite> _sprite;
  bool* _sawSprite = nullptr;
  void OnDestroy() override { *_sawSprite = _sprite.Get() != nullptr; }
};

class ComponentLookup : public ::testing::Test {
 protected:
  Engine engine{EngineSetup{}};
  SceneTree& tree = engine.Tree();
};

TEST_F(ComponentLookup, FindsABehaviourByItsOwnClassOrAnyBase) {
  auto* o = tree.Create("O");
  auto* other = o->AddComponent<Other>();
  auto* leaf = o->AddComponent<Leaf>();
  auto* middle = o->AddComponent<Middle>();
  // Asked twice each: the second answer comes from what the first one learned.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(o->GetComponent<Other>(), other);
    EXPECT_EQ(o->GetComponent<Leaf>(), leaf);
    EXPECT_EQ(o->GetComponent<Middle>(), leaf);  // the first one added that is a Middle
    EXPECT_EQ(o->GetComponent<Root>(), leaf);
    EXPECT_EQ(o->GetComponent<Behaviour>(), other);
    EXPECT_EQ(o->GetComponent<Tappable>(), static_cast<Tappable*>(leaf));
    EXPECT_EQ(o->GetComponent<Label>(), nullptr);
  }
  EXPECT_EQ(o->GetComponentsInChildren<Root>(), (std::vector<Root*>{leaf, middle}));
  // A Middle is not a Leaf: the Middle alone answers for neither Leaf nor Tappable.
  auto* alone = tree.Create("Alone");
  alone->AddComponent<Middle>();
  EXPECT_EQ(alone->GetComponent<Leaf>(), nullptr);
  EXPECT_EQ(alone->GetComponent<Tappable>(), nullptr);
  EXPECT_NE(alone->GetComponent<Root>(), nullptr);
}

TEST_F(ComponentLookup, TweensAreFoundThroughTheirSharedBase) {
  auto* parent = tree.Create("P");
  auto* child = tree.Create("C", parent);
  auto* position = parent->AddComponent<TweenPosition>();
  auto* alpha = child->AddComponent<TweenAlpha>();
  EXPECT_EQ(parent->GetComponent<Tween>(), position);
  EXPECT_EQ(child->GetComponent<Tween>(), alpha);
  EXPECT_EQ(child->GetComponent<TweenPosition>(), nullptr);
  EXPECT_EQ(parent->GetComponentsInChildren<Tween>(), (std::vector<Tween*>{position, alpha}));
  EXPECT_EQ(parent->GetComponentInChildren<TweenAlpha>(), alpha);
  // A copy's behaviours are of the same classes as the original's.
  auto* copy = tree.Instantiate(*parent, nullptr);
  auto* copiedAlpha = copy->FindChild("C")->GetComponent<Tween>();
  ASSERT_NE(copiedAlpha, nullptr);
  EXPECT_NE(copiedAlpha, alpha);
  EXPECT_EQ(copy->FindChild("C")->GetComponent<TweenAlpha>(), copiedAlpha);
}

TEST_F(ComponentLookup, ADestroyedBehaviourIsPassedByAtOnce) {
  auto* o = tree.Create("O");
  auto* first = o->AddComponent<Leaf>();
  auto* second = o->AddComponent<Leaf>();
  tree.Destroy(first);
  EXPECT_EQ(o->GetComponent<Root>(), first);  // until the end of the frame
  tree.FlushDestroyed();
  EXPECT_EQ(o->GetComponent<Root>(), second);
}

TEST_F(ComponentLookup, AReferenceFollowsItsComponentBeingReplaced) {
  auto* o = tree.Create("O");
  auto* first = o->AddComponent<Label>("first");
  CompRef<Label> ref(first);
  EXPECT_EQ(ref.Get(), first);
  // Another label added later does not take the place of the first.
  auto* extra = o->AddComponent<Label>("extra");
  EXPECT_EQ(ref.Get(), first);
  tree.Destroy(first);
  tree.FlushDestroyed();
  EXPECT_EQ(ref.Get(), extra);
  tree.Destroy(extra);
  tree.FlushDestroyed();
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_FALSE(ref);
  auto* replacement = o->AddComponent<Label>("replacement");
  EXPECT_EQ(ref.Get(), replacement);
  EXPECT_EQ(ref->Text(), "replacement");
  tree.Destroy(o);
  tree.FlushDestroyed();
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ref.Object(), nullptr);
}

TEST_F(ComponentLookup, AReferenceReadsNullOnceItsComponentIsDestroyed) {
  // The sprite comes first, so it is destroyed before the watcher's OnDestroy reads it.
  auto* o = tree.Create("O");
  auto* sprite = o->AddComponent<Sprite>();
  auto* watcher = o->AddComponent<Watcher>();
  bool sawSprite = true;
  watcher->_sprite = sprite;
  watcher->_sawSprite = &sawSprite;
  ASSERT_EQ(watcher->_sprite.Get(), sprite);  // found and remembered
  tree.Destroy(o);
  tree.FlushDestroyed();
  EXPECT_FALSE(sawSprite);
}

TEST_F(ComponentLookup, ACopiedReferenceFindsTheCopysComponent) {
  auto* tmpl = tree.Create("Template");
  auto* inner = tree.Create("Inner", tmpl);
  auto* label = inner->AddComponent<Label>("inside");
  auto* holder = tmpl->AddComponent<LabelHolder>();
  holder->_label = label;
  ASSERT_EQ(holder->_label.Get(), label);  // the original's reference has found its label
  auto* copy = tree.Instantiate(*tmpl, nullptr);
  auto* copied = copy->GetComponent<LabelHolder>();
  ASSERT_NE(copied, nullptr);
  auto* copiedLabel = copy->FindChild("Inner")->GetComponent<Label>();
  ASSERT_NE(copiedLabel, nullptr);
  EXPECT_EQ(copied->_label.Get(), copiedLabel);
  EXPECT_EQ(holder->_label.Get(), label);
  // Assigned from the original's, a reference refers to the original's label again.
  copied->_label = holder->_label;
  EXPECT_EQ(copied->_label.Get(), label);
}

TEST_F(ComponentLookup, ARememberedSetFollowsAddedAndRemovedBehaviours) {
  auto* o = tree.Create("O");
  auto* sprite = o->AddComponent<Sprite>();
  using Set = std::tuple<Label*, Sprite*, Root*>;
  EXPECT_EQ((o->GetComponentSet<Label, Sprite, Root>()), (Set{nullptr, sprite, nullptr}));
  auto* label = o->AddComponent<Label>();
  auto* leaf = o->AddComponent<Leaf>();
  EXPECT_EQ((o->GetComponentSet<Label, Sprite, Root>()), (Set{label, sprite, leaf}));
  // Another set in between replaces what is remembered, and the first is found again.
  EXPECT_EQ((o->GetComponentSet<Middle>()), std::tuple<Middle*>{leaf});
  tree.Destroy(sprite);
  tree.FlushDestroyed();
  EXPECT_EQ((o->GetComponentSet<Label, Sprite, Root>()), (Set{label, nullptr, leaf}));
}

}  // namespace
}  // namespace eng
