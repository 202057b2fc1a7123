// The desktop's local notifications (the schedule kept in a record file, shown or logged
// when one falls due) and opening URLs (handed to the desktop's opener, or only logged).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/UrlOpener.h"
#include "tests/app/TempFolder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
constexpr double kStart = 1'715'335'200;  // an epoch time to start the clocks at
constexpr double kDay = 86'400;

// The first test reads these fields back from a record, so a changed default here needs the same
// change in its expectations.
NotificationContent Reminder(std::string title = "The princess is waiting.") {
  return {.title = std::move(title),
          .message = "Come back",
          .smallIcon = "Icon_Crown",
          .smallIconColor = {1, 0.3f, 0.15f, 1}};
}

// Records what it was asked to show, and what it was told was scheduled; refuses while
// `refuse` holds a reason.
class FakePresenter : public NotificationPresenter {
 public:
  // Borrowed from the test: the presenter itself is moved into the service, so the list of shown
  // ids has to live outside it and outlast it.
  std::vector<int>* shown;
  std::vector<int> scheduled;
  std::string refuse;
  explicit FakePresenter(std::vector<int>* s) : shown(s) {}
  void Scheduled(const ScheduledNotification& n) override { scheduled.push_back(n.id); }
  // A refusal leaves the id out of `shown` and hands back the reason, which the service puts in
  // brackets in its log line.
  bool Show(const ScheduledNotification& n, std::string* why) override {
    if (!refuse.empty()) {
      *why = refuse;
      return false;
    }
    shown->push_back(n.id);
    return true;
  }
};

// Inside this unnamed namespace the plain name means this fixture; the engine's own class of the
// same name is reached as eng::Notifications.
class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetCapture(true);
    Log::SetQuiet(true);
  }
  // Log's switches are static and outlast the fixture, so both are put back for whichever test
  // runs next.
  void TearDown() override {
    Log::SetQuiet(false);
    Log::SetCapture(false);
  }
  fs::path Record() const { return folder.Path() / RecordedNotifications::kRecordFile; }
  std::string RecordText() const {
    std::ifstream in(Record(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // GoogleTest builds a new fixture for each test, so no test starts with a record left by
  // another.
  qm::test::TempFolder folder;
};

TEST_F(Notifications, TheScheduleIsRecordedAndALaterRunReadsIt) {
  {
    // The block ends this service before the next one opens the same record, as a restart of the
    // game would.
    RecordedNotifications service(Record(), kStart);
    const int first = service.FreshId(), second = service.FreshId();
    EXPECT_NE(first, second);
    // The later one is scheduled first, so finding the 60-second one at index 0 shows an order by
    // due time, not by insertion.
    service.Schedule(first, kStart, kDay, Reminder());
    service.Schedule(second, kStart, 60, Reminder("Sooner"));
    ASSERT_EQ(service.Scheduled().size(), 2u);
    EXPECT_EQ(service.Scheduled()[0].id, second);  // soonest first
  }
  // Ten seconds on, neither has fallen due (60 s and 86,400 s), so both must survive the reload.
  RecordedNotifications later(Record(), kStart + 10);
  const auto scheduled = later.Scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[1].content.title, "The princess is waiting.");
  EXPECT_EQ(scheduled[1].content.message, "Come back");
  EXPECT_EQ(scheduled[1].content.smallIcon, "Icon_Crown");
  EXPECT_EQ(scheduled[1].content.smallIconColor, Color(1, 0.3f, 0.15f, 1));
  EXPECT_DOUBLE_EQ(scheduled[1].dueEpoch, kStart + kDay);
  // Ids stay fresh across runs.
  const int third = later.FreshId();
  EXPECT_GT(third, scheduled[0].id);
  EXPECT_GT(third, scheduled[1].id);
  later.CancelAll();
  EXPECT_TRUE(RecordedNotifications(Record(), kStart).Scheduled().empty());
  // The id counter stays in the record even when the schedule is empty, so cancelling everything
  // doesn't make old ids available again.
  EXPECT_NE(RecordText().find("nextId="), std::string::npos);
}

TEST_F(Notifications, OneFallingDueWhileTheGameRunsIsShownOnceElseLogged) {
  std::vector<int> shown;
  auto presenter = std::make_unique<FakePresenter>(&shown);
  // Taken before the move; it stays usable because the service owns the presenter until the end of
  // the test.
  FakePresenter* fake = presenter.get();
  RecordedNotifications service(Record(), kStart, std::move(presenter));
  service.Schedule(1, kStart, 100, Reminder("First"));
  service.Schedule(2, kStart, 200, Reminder("Second"));
  // Told of each as it is scheduled (a web page asks the player's permission then).
  EXPECT_EQ(fake->scheduled, (std::vector<int>{1, 2}));
  // The due time itself counts as due: nothing at 99.9, shown at 100, and not a second time at
  // 150.
  service.Poll(kStart + 99.9);
  EXPECT_TRUE(shown.empty());
  service.Poll(kStart + 100);
  service.Poll(kStart + 150);
  EXPECT_EQ(shown, std::vector<int>{1});
  ASSERT_EQ(service.Scheduled().size(), 1u);
  // No daemon: the notification is logged instead, and unscheduled all the same.
  fake->refuse = "no notification daemon runs";
  service.Poll(kStart + 500);
  EXPECT_EQ(shown, std::vector<int>{1});
  EXPECT_TRUE(service.Scheduled().empty());
  EXPECT_TRUE(Log::Contains("Notification 2 is due (no notification daemon runs): Second"));
  // Read with the clock back at kStart, when notification 2 would still lie 200 s ahead, so an
  // empty schedule means it was removed from the file and not dropped as overdue.
  EXPECT_TRUE(RecordedNotifications(Record(), kStart).Scheduled().empty());
}

TEST_F(Notifications, OnesThatFellDueWhileTheGameWasNotRunningAreDropped) {
  {
    RecordedNotifications service(Record(), kStart);
    service.Schedule(1, kStart, 100, Reminder());
    service.Schedule(2, kStart, kDay, Reminder());
  }
  std::vector<int> shown;
  // At 1000 s the first (due at 100) is past and the second (due at 86,400) is still ahead.
  RecordedNotifications later(Record(), kStart + 1000, std::make_unique<FakePresenter>(&shown));
  later.Poll(kStart + 1000);
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(later.Scheduled().size(), 1u);
  EXPECT_EQ(later.Scheduled()[0].id, 2);
  EXPECT_TRUE(Log::Contains("1 fell due while the game was not running"));
}

TEST_F(Notifications, ADamagedRecordIsKeptAsideAndNothingIsScheduled) {
  // Three kinds of damage: text that isn't XML, XML with another root, and the right root with a
  // due time that isn't a number.
  for (const char* text :
       {"not xml at all <", "<other/>",
        "<notifications><notification id=\"1\" due=\"soon\"/></notifications>"}) {
    folder.Write(RecordedNotifications::kRecordFile, text);
    RecordedNotifications service(Record(), kStart);
    EXPECT_TRUE(service.Scheduled().empty()) << text;
    fs::path aside = Record();
    // Appends to the file name without a separator, so the copy lies beside the record.
    aside += ".damaged";
    EXPECT_TRUE(fs::exists(aside)) << text;
    // After the damage a new schedule must still be written in a form the next run can read.
    service.Schedule(service.FreshId(), kStart, 5, Reminder());
    EXPECT_EQ(RecordedNotifications(Record(), kStart).Scheduled().size(), 1u) << text;
    // Removed so that the next text has to produce its own copy.
    fs::remove(aside);
  }
}

TEST_F(Notifications, TheEngineFacadePollsEachFrameOnItsClock) {
  EngineSetup setup;
  setup.clockStart = kStart;
  Engine engine(std::move(setup));
  eng::Notifications::Schedule(eng::Notifications::FreshId(), 1.0, Reminder());
  ASSERT_EQ(eng::Notifications::Scheduled().size(), 1u);
  EXPECT_DOUBLE_EQ(eng::Notifications::Scheduled()[0].dueEpoch, kStart + 1.0);
  // 30 frames of 0.02 s make 0.6 s, short of the 1 s delay; the next 30 reach 1.2 s and pass it.
  for (int i = 0; i < 30; ++i) engine.Frame(0.02);
  EXPECT_EQ(eng::Notifications::Scheduled().size(), 1u);
  for (int i = 0; i < 30; ++i) engine.Frame(0.02);
  EXPECT_TRUE(eng::Notifications::Scheduled().empty());
  EXPECT_TRUE(Log::Contains("is due (no notification daemon is used): The princess is waiting."));
}

class RecordingOpener : public UrlOpener {
 public:
  std::vector<std::string>* opened;
  bool refuse = false;
  explicit RecordingOpener(std::vector<std::string>* o) : opened(o) {}
  bool Open(const std::string& url, std::string* error) override {
    if (refuse) {
      *error = "no browser";
      return false;
    }
    opened->push_back(url);
    return true;
  }
};

TEST(OpenUrl, HandedToTheDesktopWhereThereIsOneElseOnlyLogged) {
  Log::SetCapture(true);
  Log::SetQuiet(true);
  {
    // Without an opener in its setup the engine only notes and logs the URL. The block ends this
    // engine before the second starts, as the static OpenURL call names no engine.
    Engine headless{EngineSetup{}};
    Application::OpenURL("mailto:a@b.example?subject=Hi%20there");
    EXPECT_EQ(headless.GetApp().openedUrls,
              std::vector<std::string>{"mailto:a@b.example?subject=Hi%20there"});
    EXPECT_TRUE(Log::Contains("Open URL: mailto:a@b.example?subject=Hi%20there"));
  }
  std::vector<std::string> opened;
  EngineSetup setup;
  auto opener = std::make_unique<RecordingOpener>(&opened);
  RecordingOpener* raw = opener.get();
  setup.urls = std::move(opener);
  Engine desktop(std::move(setup));
  Application::OpenURL("https://example.test/page");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/page"});
  raw->refuse = true;
  Application::OpenURL("https://example.test/other");
  EXPECT_TRUE(Log::Contains("https://example.test/other could not be opened: no browser"));
  // The refused URL is counted too: openedUrls holds what was asked for, `opened` only what the
  // opener accepted.
  EXPECT_EQ(desktop.GetApp().openedUrls.size(), 2u);
  // There is no fixture here to restore the log switches, so the test does it itself.
  Log::SetQuiet(false);
  Log::SetCapture(false);
}

}  // namespace
}  // namespace eng
