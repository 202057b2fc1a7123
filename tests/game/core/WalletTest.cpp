// The wallet: bounded additions, refused spending, and the held copy and the store kept in
// step.
#include <limits>

#include "game/core/Amounts.h"
#include "game/core/Wallet.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class WalletTest : public test::CoreTest {};

TEST_F(WalletTest, AdditionsStopAtTheLimitsOfAStoredAmount) {
  struct Case {
    int held;
    long long amount;
    int expected;
  };
  const Case cases[] = {
      {0, 5, 5},
      {7, -5, 2},  // a negative addition is not refused: it lowers the amount
      {kMax, 1, kMax},
      {kMax - 10, 1'000'000'000'000LL, kMax},
      {2, -1'000'000'000'000LL, kMin},
  };
  for (const Case& c : cases) {
    int held = c.held;
    Wallet::Add(Currency::Gold, held, c.amount);
    EXPECT_EQ(held, c.expected) << c.held << " + " << c.amount;
    EXPECT_EQ(keys::kMyGold.Get(), c.expected) << "stored with the copy";

    keys::kMyRuby.Set(c.held);
    EXPECT_EQ(Wallet::AddToStored(Currency::Ruby, c.amount), c.expected);
    EXPECT_EQ(keys::kMyRuby.Get(), c.expected);
  }
}

TEST(AmountsTest, MultiplicationsAndFloatConversionsStopAtTheirLimits) {
  constexpr long long kMax64 = std::numeric_limits<long long>::max();
  constexpr long long kMin64 = std::numeric_limits<long long>::min();
  EXPECT_EQ(SaturatingMultiply(2147483647, 900), 1932735282300LL);
  EXPECT_EQ(SaturatingMultiply(kMax64 / 2, 3), kMax64);
  EXPECT_EQ(SaturatingMultiply(kMax64 / 2, -3), kMin64);
  EXPECT_EQ(SaturatingMultiply(-5, -7), 35);
  EXPECT_EQ(SaturatingAdd(1, kMin64), kMin);  // no overflow inside the 64-bit sum either

  struct Case {
    double value;
    int expected;
  } cases[] = {
      {12.9, 12},     {-12.9, -12},          {1e20, kMax},
      {1e30, kMax},   {-1e30, kMin},         {2147483647.5, kMax},
      {-2147483648.0, kMin},                 {std::numeric_limits<double>::infinity(), kMax},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncatedToInt(c.value), c.expected) << c.value;
}

TEST_F(WalletTest, SpendingMoreThanIsHeldChangesNothing) {
  int held = 29;
  keys::kMyRuby.Set(29);
  EXPECT_FALSE(Wallet::Spend(Currency::Ruby, held, 30));
  EXPECT_EQ(held, 29);
  EXPECT_EQ(keys::kMyRuby.Get(), 29);
  EXPECT_TRUE(Wallet::Spend(Currency::Ruby, held, 29));
  EXPECT_EQ(held, 0);
  EXPECT_EQ(keys::kMyRuby.Get(), 0);

  keys::kUserAp.Set(1);
  EXPECT_TRUE(Wallet::SpendStored(Currency::Energy, 1));
  EXPECT_FALSE(Wallet::SpendStored(Currency::Energy, 1));
  EXPECT_EQ(keys::kUserAp.Get(), 0);
}

// The lobby works on the copy it loaded: a store write behind its back is overwritten by the
// next change of the copy, as it always was.
TEST_F(WalletTest, AHeldCopyWinsOverAStoreWriteBehindItsBack) {
  int held = 100;
  Wallet::SetStored(Currency::Gold, 5000);
  Wallet::Add(Currency::Gold, held, 1);
  EXPECT_EQ(keys::kMyGold.Get(), 101);
}

}  // namespace
}  // namespace qm
