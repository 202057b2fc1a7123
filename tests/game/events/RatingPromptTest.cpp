// The rating prompt's answer on each platform, and the default it stores when it first runs.
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "tests/game/battle/BattleFixture.h"

namespace qm::test {
namespace {

TEST(RatingPrompt, StoresItsDefaultWhenFirstActive) {
  BattleRun run;
  // The key must be absent before the battle opens; otherwise the check after it could pass on a
  // value that was already there.
  ASSERT_FALSE(run.engine.GetStore().HasKey("RateIt"));
  run.Open({.stage = 3});
  run.Advance(0.1);
  EXPECT_TRUE(run.engine.GetStore().HasKey("RateIt"));
  EXPECT_EQ(run.Pref("RateIt"), 0);
}

TEST(RatingPrompt, RatingOpensTheStorePageOnAndroidAndIosOnly) {
  struct Case {
    const char* platform;
    // Compared as a whole list, so a page opened twice fails as well as a wrong one.
    std::vector<std::string> opened;
  } cases[] = {
      {"Android", {"https://play.google.com/store/apps/details?id=com.example.quillmoor"}},
      {"IPhonePlayer", {"https://apps.apple.com/app/quillmoor"}},
      {"Linux", {}},
  };
  // A page the configuration leaves empty opens nothing.
  {
    BattleRun run;
    run.Open({.stage = 3, .platform = "Android"});
    run.Advance(0.1);
    run.Click("Bn_RateNow");
    EXPECT_TRUE(run.engine.GetApp().openedUrls.empty());
  }
  for (const Case& c : cases) {
    // A new run for each platform keeps one case's opened pages out of the next case's list.
    BattleRun run;
    run.engine.GetApp().identifier = "com.example.quillmoor";
    for (const char* key : {"store.android_page", "store.ios_page"}) {
      // The fixture's own configuration opens no page, as the block above shows for Android, so
      // the shipped defaults are copied in before the battle opens.
      run.engine.GetConfig().Set(key, AppConfig::Defaults().Get(key));
    }
    run.Open({.stage = 3, .platform = c.platform});
    run.Advance(0.1);
    run.Click("Bn_RateNow");
    EXPECT_EQ(run.engine.GetApp().openedUrls, c.opened) << c.platform;
    // The popup leaves for x = -1500 on Linux too, where the press opens nothing.
    EXPECT_TRUE(run.Heading("Panel_RatePopup", {-1500, 0})) << c.platform;
  }
}

}  // namespace
}  // namespace qm::test
