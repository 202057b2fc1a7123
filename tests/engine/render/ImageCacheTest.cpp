// The image cache: least recently used first out once over its bound of pixels, the newest
// entry kept even alone over it, entries unused for some frames dropped, and entries handed
// back out of it.
#include "engine/backend/sdl/ImageCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng::test {
namespace {

// An entry of width x 1 pixels (4 bytes each), holding nothing to free.
ImageCache::Entry Pixels(int width) {
  ImageCache::Entry e;
  e.width = width;
  e.height = 1;
  return e;
}

std::vector<std::string> Kept(ImageCache& cache, const std::vector<std::string>& keys) {
  std::vector<std::string> kept;
  for (const std::string& key : keys) {
    if (cache.Find(key)) kept.push_back(key);
  }
  return kept;
}

TEST(ImageCache, DropsTheLeastRecentlyUsedOnceOverItsBound) {
  ImageCache cache(40);  // ten pixels
  cache.Put("a", Pixels(4));
  cache.Put("b", Pixels(4));
  cache.Find("a");            // b is now the oldest
  cache.Put("c", Pixels(2));  // 10 pixels: all fit
  EXPECT_EQ(cache.Count(), 3u);
  cache.Put("d", Pixels(3));  // 13: b goes
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
  cache.Put("huge", Pixels(50));  // alone over the bound: it stays, the rest goes
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_NE(cache.Find("huge"), nullptr);
}

TEST(ImageCache, ALowerBoundEvictsAtOnceAndATakenEntryNoLongerCounts) {
  ImageCache cache(400);
  for (const char* key : {"a", "b", "c", "d"}) cache.Put(key, Pixels(10));
  cache.SetLimit(80);  // room for two
  EXPECT_EQ(Kept(cache, {"a", "b", "c", "d"}), (std::vector<std::string>{"c", "d"}));

  const auto taken = cache.Take("c");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->width, 10);
  EXPECT_FALSE(cache.Take("c"));
  cache.Put("e", Pixels(10));  // d and e: 80 bytes, nothing over
  EXPECT_EQ(Kept(cache, {"c", "d", "e"}), (std::vector<std::string>{"d", "e"}));
}

TEST(ImageCache, PuttingAKeyAgainReplacesItsEntry) {
  ImageCache cache(80);
  cache.Put("a", Pixels(15));
  cache.Put("b", Pixels(4));
  cache.Put("a", Pixels(2));  // 6 pixels in all now, not 21
  cache.Put("c", Pixels(10));
  EXPECT_EQ(Kept(cache, {"a", "b", "c"}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(cache.Find("a")->width, 2);
}

TEST(ImageCache, DropsWhatGoesUnusedForTheGivenFrames) {
  ImageCache cache(1000);
  cache.Put("shown", Pixels(1));
  cache.Put("left behind", Pixels(1));
  for (int frame = 1; frame <= 3; ++frame) {
    cache.Find("shown");
    cache.EndFrame(2);
    EXPECT_EQ(cache.Count(), frame <= 2 ? 2u : 1u) << "frame " << frame;
  }
  EXPECT_NE(cache.Find("shown"), nullptr);
}

}  // namespace
}  // namespace eng::test
