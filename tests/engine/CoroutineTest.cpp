// Timed sequences: waits in scaled time, time scale 0, lifetime with their object, nesting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

namespace eng {
namespace {

// Each sequence logs a label with the frame number it ran in, so a test can read both order and
// timing from one list. The log pointer has to be set before a sequence starts, because the body
// dereferences it on its first step.
struct Steps : Behaviour {
  std::vector<std::string>* log = nullptr;
  Task Sequence(double first, double second) {
    log->push_back("begin@" + Stamp());
    co_await Wait(first);
    log->push_back("first@" + Stamp());
    co_await Wait(second);
    log->push_back("second@" + Stamp());
  }
  Task Child() {
    co_await Wait(0.1);
    log->push_back("child@" + Stamp());
  }
  Task Parent() {
    // The parent goes on in the same frame in which the child ends; awaiting a Task adds no frame
    // of its own.
    co_await Child();
    log->push_back("parent@" + Stamp());
  }
  Task HideSelf() {
    // Hiding the object does not cut off the running body: it goes on to its next co_await and is
    // dropped there.
    Object()->SetActive(false);
    log->push_back("after-hide");
    co_await NextFrame();
    log->push_back("never");
  }
  static std::string Stamp() { return std::to_string(Time::FrameCount()); }
};

class Sequences : public ::testing::Test {
 protected:
  // Declared before the engine and so destroyed after it, because the behaviour in the engine's
  // tree keeps a pointer to this list.
  std::vector<std::string> log;
  Engine engine{EngineSetup{}};
  Steps* steps = nullptr;
  void SetUp() override {
    steps = engine.Tree().Create("S")->AddComponent<Steps>();
    steps->log = &log;
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

// With frames of 0.1 s a wait of 0.25 s is still open at 0.2 s and ends at 0.3 s, in frame 3. Time
// left over is not carried into the next wait.
TEST_F(Sequences, WaitResumesOnTheFirstFrameItsTimeHasPassed) {
  steps->StartCoroutine(steps->Sequence(0.25, 0.0));
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0"}));
  Frames(2);  // 0.2 s: not yet
  EXPECT_EQ(log.size(), 1u);
  Frames(1);  // 0.3 s
  EXPECT_EQ(log.back(), "first@3");
  Frames(1);  // a zero wait still waits for the next frame
  EXPECT_EQ(log.back(), "second@4");
}

// Frame 1 brings 0.1 s of the 0.15 s. The 20 frozen frames add no time but still count, so the
// wait ends in frame 22, at 0.2 s.
TEST_F(Sequences, TimeScaleZeroFreezesWaitsAndFixedSteps) {
  steps->StartCoroutine(steps->Sequence(0.15, 0.1));
  Frames(1);
  Time::SetTimeScale(0);
  Frames(20);
  EXPECT_EQ(log.size(), 1u);
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_EQ(log.back(), "first@22");
}

// A hold stops game time as a scale of 0 does, while the scale reads as it was.
TEST_F(Sequences, AHoldFreezesWaitsAndGameTimeAndLeavesTheScale) {
  steps->StartCoroutine(steps->Sequence(0.15, 0.1));
  Frames(1);
  Time::SetHeld(true);
  // Read after the hold begins and compared exactly below, since held frames must add nothing at
  // all, not merely very little.
  const double gameTime = Time::GameTime();
  Frames(20);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(Time::GameTime(), gameTime);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(Time::DeltaTime(), 0);
  EXPECT_GT(Time::UnscaledDeltaTime(), 0);
  Time::SetHeld(false);
  Frames(1);
  EXPECT_EQ(log.back(), "first@22");
}

// Hiding drops the sequence at once, without a frame in between, and showing the object again does
// not revive it. The second "begin@0" comes from the second start, and neither sequence gets as
// far as "first".
TEST_F(Sequences, HidingOrDestroyingTheObjectStopsItsSequences) {
  steps->StartCoroutine(steps->Sequence(0.1, 0.1));
  steps->Object()->SetActive(false);
  EXPECT_EQ(engine.Tree().Scheduler().Count(), 0u);
  steps->Object()->SetActive(true);
  steps->StartCoroutine(steps->Sequence(0.1, 0.1));
  engine.Tree().Destroy(steps->Object());
  engine.Tree().FlushDestroyed();  // what the end of this frame does
  Frames(2);
  EXPECT_EQ(engine.Tree().Scheduler().Count(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "begin@0"}));
}

// Unlike hiding the object, disabling only the behaviour leaves its waits running: begin in frame
// 0, then one 0.1 s wait ending in each of the two frames, three entries in all.
TEST_F(Sequences, DisablingTheBehaviourLetsItsSequencesRun) {
  steps->StartCoroutine(steps->Sequence(0.1, 0.1));
  steps->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Sequences, ASequenceThatHidesItsObjectStopsAtItsNextWait) {
  steps->StartCoroutine(steps->HideSelf());
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"after-hide"}));
  EXPECT_EQ(engine.Tree().Scheduler().Count(), 0u);
}

TEST_F(Sequences, AnAwaitedChildRunsBeforeItsParentContinues) {
  steps->StartCoroutine(steps->Parent());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"child@1", "parent@1"}));
}

// The body must not run even up to its first wait, or "begin@0" would be in the log.
TEST_F(Sequences, StartingOnAnInactiveObjectIsRefused) {
  steps->Object()->SetActive(false);
  steps->StartCoroutine(steps->Sequence(0.1, 0.1));
  EXPECT_TRUE(log.empty());
}

// --- named messages ---

struct Receiver : Behaviour {
  // Handlers are registered by name in the constructor, so they are there as soon as the component
  // is added. The parameter type of each method settles which kind of argument its message
  // accepts.
  Receiver() {
    Handle("Int", &Receiver::OnInt);
    Handle("Text", &Receiver::OnText);
    Handle("Obj", &Receiver::OnObj);
    Handle("Float", &Receiver::OnFloat);
    Handle("Seq", &Receiver::Seq);
  }
  int i = 0;
  float f = 0;
  std::string text;
  SceneObject* obj = nullptr;
  int seqRuns = 0;
  void OnInt(int v) { i = v; }
  void OnFloat(float v) { f = v; }
  void OnText(const std::string& v) { text = v; }
  void OnObj(SceneObject* o) { obj = o; }
  Task Seq() {
    ++seqRuns;
    co_await Wait(1);
    ++seqRuns;
  }
};

TEST(Messages, HandlersReceiveTheirArgumentKind) {
  Engine engine{EngineSetup{}};
  auto* o = engine.Tree().Create("R");
  auto* r = o->AddComponent<Receiver>();
  EXPECT_TRUE(o->SendMessage("Int", 7));
  EXPECT_TRUE(o->SendMessage("Float", 2));  // an int widens to float
  EXPECT_TRUE(o->SendMessage("Text", std::string("hi")));
  EXPECT_TRUE(o->SendMessage("Obj", o));
  EXPECT_EQ(r->i, 7);
  EXPECT_EQ(r->f, 2.f);
  EXPECT_EQ(r->text, "hi");
  EXPECT_EQ(r->obj, o);
  o->SendMessage("Int", std::string("wrong kind"));  // logged, ignored
  EXPECT_EQ(r->i, 7);
}

TEST(Messages, UnknownHandlerOrInactiveTargetOnlyLogs) {
  Engine engine{EngineSetup{}};
  Log::SetCapture(true);
  auto* o = engine.Tree().Create("R");
  o->AddComponent<Receiver>();
  EXPECT_FALSE(o->SendMessage("Nope"));
  EXPECT_TRUE(Log::Contains("Message 'Nope' has no receiver on 'R'"));
  o->SetActive(false);
  // "Int" does have a handler here; the message fails only because its target is inactive.
  EXPECT_FALSE(o->SendMessage("Int", 1));
  Log::SetCapture(false);
}

TEST(Messages, AHandlerReturningATaskStartsASequence) {
  Engine engine{EngineSetup{}};
  auto* o = engine.Tree().Create("R");
  auto* r = o->AddComponent<Receiver>();
  o->SendMessage("Seq");
  EXPECT_EQ(r->seqRuns, 1);
  // Sixty steps of 1/60 s may add up to slightly less than the 1 s wait through rounding, so one
  // more frame is run.
  for (int i = 0; i < 61; ++i) engine.Frame(1.0 / 60);
  EXPECT_EQ(r->seqRuns, 2);
}

}  // namespace
}  // namespace eng
