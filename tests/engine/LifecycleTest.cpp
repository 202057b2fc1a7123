// Lifecycle order of behaviours, activation, destruction and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "support/Recorder.h"

namespace eng {
namespace {

using test::Recorder;

class Lifecycle : public ::testing::Test {
 protected:
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  Engine engine{EngineSetup{}};
  // Bound from the engine, so it must be declared after it.
  SceneTree& tree = engine.Tree();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02);
  }
};

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame and comes
// before that frame's updates.
TEST_F(Lifecycle, HooksRunInOrderAndStartPrecedesUpdates) {
  auto* o = tree.Create("A");
  o->AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                           "a.Update"}));
}

// Without the build scope AddComponent would wake the behaviour at once and log "x.Awake". Inside
// it the hooks wait for EndBuild and see the name set in between.
TEST_F(Lifecycle, BuildScopeDefersAwakeUntilFieldsAreSet) {
  tree.BeginBuild();
  auto* o = tree.Create("A");
  auto* r = o->AddComponent<Recorder>(&log, "x");
  r->_name = "late";
  EXPECT_TRUE(log.empty());
  tree.EndBuild();
  EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
}

// Disabling goes from the children up and enabling from the parent down. The child keeps its own
// active flag while its parent is hidden, which is why it comes back with the parent, and neither
// wakes a second time.
TEST_F(Lifecycle, HidingAParentHidesChildrenFirstAndShowingWakesOnce) {
  auto* p = tree.Create("P");
  auto* c = tree.Create("C", p);
  p->AddComponent<Recorder>(&log, "p");
  c->AddComponent<Recorder>(&log, "c");
  log.clear();
  p->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "p.OnDisable"}));
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_TRUE(c->ActiveSelf());
  log.clear();
  p->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  auto* o = tree.Create("A");
  o->SetActive(false);
  o->AddComponent<Recorder>(&log, "a");
  EXPECT_TRUE(log.empty());
  o->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

// The behaviour is disabled before its first frame, so Start stays due: two frames pass without
// it, and it runs in the first frame after enabling.
TEST_F(Lifecycle, DisabledBehaviourWakesButStartsOnlyWhenEnabled) {
  auto* o = tree.Create("A");
  auto* r = o->AddComponent<Recorder>(&log, "a");
  r->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  log.clear();
  r->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"}));
}

// Until the flush, references and Find still reach the objects. The flush then runs every
// OnDisable before the first OnDestroy, children ahead of their parent in both rounds.
TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  auto* p = tree.Create("P");
  auto* c = tree.Create("C", p);
  p->AddComponent<Recorder>(&log, "p");
  c->AddComponent<Recorder>(&log, "c");
  ObjRef ref(p), childRef(c);
  tree.Destroy(p);
  EXPECT_TRUE(ref.Get());
  EXPECT_EQ(tree.Find("C"), c);
  log.clear();
  tree.FlushDestroyed();
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "p.OnDisable", "c.OnDestroy",
                                           "p.OnDestroy"}));
  EXPECT_FALSE(ref.Get());
  EXPECT_FALSE(childRef.Get());
  EXPECT_EQ(tree.Find("C"), nullptr);
}

// Counts the steps it gets.
class StepCounter : public Behaviour {
 public:
  int _steps = 0;
  void Start() override { ++_steps; }
  void FixedUpdate() override { ++_steps; }
  void Update() override { ++_steps; }
};

TEST_F(Lifecycle, AnObjectAboutToBeDestroyedGetsNoMoreSteps) {
  // Its children still run this frame; behaviours added to it after Destroy do not.
  auto* p = tree.Create("P");
  auto* c = tree.Create("C", p);
  auto* early = p->AddComponent<StepCounter>();
  auto* child = c->AddComponent<StepCounter>();
  Frames(1);
  // One each from Start, FixedUpdate and Update.
  ASSERT_EQ(early->_steps, 3);
  tree.Destroy(p);
  auto* late = p->AddComponent<StepCounter>();
  // The phases are called one by one because a whole frame would also carry out the destruction,
  // and the counters read below would be gone.
  tree.RunStarts();
  tree.RunFixedUpdate();
  tree.RunUpdate();
  EXPECT_EQ(early->_steps, 3);
  EXPECT_EQ(late->_steps, 0);
  // Three steps from the first frame plus one FixedUpdate and one Update; Start is not repeated.
  EXPECT_EQ(child->_steps, 5);
}

// A reference to an object inside the template is redirected to its counterpart in the copy, while
// one that points outside keeps its target. The copy also takes over the template's inactive
// state.
TEST_F(Lifecycle, CopyRedirectsReferencesIntoTheCopiedSubtree) {
  auto* outside = tree.Create("Outside");
  auto* tmpl = tree.Create("Template");
  auto* inner = tree.Create("Inner", tmpl);
  tmpl->SetActive(false);
  auto* r = tmpl->AddComponent<Recorder>(&log, "t");
  r->_inside = inner;
  r->_outside = outside;
  auto* copy = tree.Instantiate(*tmpl, outside);
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->_inside.Get(), copy->FindChild("Inner"));
  EXPECT_NE(rc->_inside.Get(), inner);
  EXPECT_EQ(rc->_outside.Get(), outside);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_TRUE(log.empty());  // an inactive copy has not woken
  copy->SetActive(true);
  // The template itself stays inactive, so these entries come from the copy, which has taken over
  // the name "t" and the log pointer.
  EXPECT_EQ(log, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

// The first X comes earlier in the hierarchy because it sits under Root, which was created before
// the second X. Find skips inactive objects; FindAny and FindAll include them.
TEST_F(Lifecycle, FindSeesActiveObjectsInHierarchyOrder) {
  auto* a = tree.Create("Root");
  auto* first = tree.Create("X", a);
  auto* second = tree.Create("X");
  EXPECT_EQ(tree.Find("X"), first);
  first->SetActive(false);
  EXPECT_EQ(tree.Find("X"), second);
  EXPECT_EQ(tree.FindAny("X"), first);
  EXPECT_EQ(tree.FindAll("X").size(), 2u);
}

TEST_F(Lifecycle, PersistentObjectsSurviveASceneChange) {
  // The scene is registered as a function that fills the tree, so "Fresh" exists only if the load
  // has really run it.
  engine.GetScenes().Register("Next", [](SceneTree& t) { t.Create("Fresh"); });
  auto* keep = tree.Create("Keep");
  keep->MarkPersistent();
  tree.Create("Gone");
  engine.GetScenes().Load("Next");
  Frames(1);
  EXPECT_NE(tree.Find("Keep"), nullptr);
  EXPECT_EQ(tree.Find("Gone"), nullptr);
  EXPECT_NE(tree.Find("Fresh"), nullptr);
  EXPECT_EQ(engine.GetScenes().ActiveName(), "Next");
}

TEST_F(Lifecycle, LoadingAnUnknownSceneLogsAndStays) {
  tree.Create("Here");
  // An unregistered name gives null, and the current scene keeps its objects through the next
  // frame.
  EXPECT_EQ(engine.GetScenes().Load("Nowhere"), nullptr);
  Frames(1);
  EXPECT_NE(tree.Find("Here"), nullptr);
}

// Moving 10 units in world space under a parent scaled by 2 changes the local position by 10 / 2 =
// 5. The world position is then 100 + 5 * 2 = 110.
TEST_F(Lifecycle, WorldTranslationAccountsForTheParentScale) {
  auto* p = tree.Create("P");
  p->SetLocalScale({2, 2, 1});
  p->SetLocalPosition({100, 0});
  auto* c = tree.Create("C", p);
  c->Translate({10, 0, 0}, Space::World);
  EXPECT_FLOAT_EQ(c->LocalPosition().x, 5);
  EXPECT_FLOAT_EQ(c->WorldPosition().x, 110);
}

}  // namespace
}  // namespace eng
