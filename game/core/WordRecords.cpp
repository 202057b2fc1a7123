/*
 * Keeps one comma-separated learning record per word in the key store and derives review lists
 * from them. An answer goes through Read, Answered and Write, where Answered does the calculation
 * without touching the store. The lists scan the word ids, read each record and order them with
 * Weaker. Bookmarks are a separate list of ids under a single key.
 */
#include "game/core/WordRecords.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"
#include "game/core/Amounts.h"
#include "game/core/DayNumber.h"
#include "game/core/StageNumbering.h"

namespace qm {

static_assert(records::kWordCount == stages::kGroupEndWord.back(),
              "one learning record per word of the stage map");

WordState WordRecord::State() const {
  // Tested before the box, so a word that was not asked is New whatever its box says.
  if (asked <= 0) return WordState::New;
  return box >= records::kKnownBox ? WordState::Known : WordState::Learning;
}

namespace records {
namespace {

constexpr int kFields = 7;

bool InRange(int wordId) {
  return wordId >= 0 && wordId < kWordCount;
}

// The entire field must be the number: "", "+1" and "12x" fail, as does a value too large for T. A
// minus sign passes, so ranges are left to the caller.
template <class T>
bool ParseField(std::string_view field, T& out) {
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
  return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

}  // namespace

// The field order is the storage format and must match Decode. A word asked 3 times, right twice,
// last answered at 1000 with a critical, in box 2, due on day 50 and not reviewed (0) gives
// "3,2,1000,1,2,50,0".
std::string Encode(const WordRecord& r) {
  return fmt::format("{},{},{},{},{},{},{}", r.asked, r.right, r.lastAnswer, r.lastCritical ? 1 : 0,
                     r.box, r.dueDay, r.reviewDay);
}

std::optional<WordRecord> Decode(std::string_view text) {
  std::array<std::string_view, kFields> fields;
  size_t count = 0;
  // Splits off at most kFields fields. Six fields leave the count short, and an eighth with
  // content leaves text over, so both are refused below.
  while (count < kFields) {
    const size_t comma = text.find(',');
    fields[count++] = text.substr(0, comma);
    if (comma == std::string_view::npos) {
      text = {};
      break;
    }
    text.remove_prefix(comma + 1);
  }
  if (count != kFields || !text.empty()) return std::nullopt;
  WordRecord r;
  int critical = 0;
  if (!ParseField(fields[0], r.asked) || !ParseField(fields[1], r.right) ||
      !ParseField(fields[2], r.lastAnswer) || !ParseField(fields[3], critical) ||
      !ParseField(fields[4], r.box) || !ParseField(fields[5], r.dueDay) ||
      !ParseField(fields[6], r.reviewDay)) {
    return std::nullopt;
  }
  // These ranges are what later code builds on; a box above kBoxCount, for example, would index
  // kBoxDays out of step. The two day fields are not limited.
  const bool sound = r.asked >= 0 && r.right >= 0 && r.right <= r.asked && r.lastAnswer >= 0 &&
                     (critical == 0 || critical == 1) && r.box >= 0 && r.box <= kBoxCount;
  if (!sound) return std::nullopt;
  r.lastCritical = critical == 1;
  return r;
}

WordRecord Read(int wordId) {
  if (!InRange(wordId)) return {};
  const keys::StringKey key = keys::WordRecordKey(wordId);
  if (!key.Has()) return {};
  const std::string text = key.Get();
  // An unreadable record stays in the store as it is until the next answer to that word overwrites
  // it.
  if (auto record = Decode(text)) return *record;
  eng::Log::Warn("Word {}: its learning record '{}' cannot be read; the word counts as new",
                 wordId, text);
  return {};
}

void Write(int wordId, const WordRecord& record) {
  if (!InRange(wordId)) {
    eng::Log::Error("Word {}: there is no learning record for this id", wordId);
    return;
  }
  keys::WordRecordKey(wordId).Set(Encode(record));
}

// Works on its own copy of the record and returns it, with the time and day passed in, so the same
// input gives the same result.
WordRecord Answered(WordRecord r, bool right, bool critical, long long now, int today,
                    bool inReview) {
  r.asked = SaturatingAdd(r.asked, 1);
  if (right) r.right = SaturatingAdd(r.right, 1);
  r.lastAnswer = now;
  r.lastCritical = right && critical;
  // One wrong answer sends the word back to box 1 from any box.
  if (!right) {
    r.box = 1;
    r.dueDay = today + kBoxDays[0];
  } else if (r.box == 0 || r.dueDay <= today) {
    // Only a new or due word moves up, so repeating a word early gains nothing. If it is due on
    // day 50, a right answer on day 48 changes neither box nor due day, while one on day 50 raises
    // the box by one, up to kBoxCount, and counts the wait from day 50. Box numbers start at 1,
    // hence the index box - 1.
    r.box = std::min(r.box + 1, kBoxCount);
    r.dueDay = today + kBoxDays[r.box - 1];
  }
  if (inReview) r.reviewDay = today;
  return r;
}

void RecordAnswer(int wordId, bool right, bool critical, bool inReview) {
  if (!InRange(wordId)) return;
  const auto now = static_cast<long long>(eng::Clock::NowEpoch());
  Write(wordId, Answered(Read(wordId), right, critical, now, days::Today(), inReview));
}

// The added 1 and 2 give a word without answers a share of one half. For 1 right of 2 against 3
// right of 4, shareA is 2 * 6 = 12 and shareB is 4 * 4 = 16, so a is weaker. The products need 64
// bits. Ties go to the lower box, then the older answer, then the smaller id, which gives distinct
// words a fixed order.
bool Weaker(int a, const WordRecord& ra, int b, const WordRecord& rb) {
  // (right + 1) / (asked + 2), compared without division.
  const long long shareA = (static_cast<long long>(ra.right) + 1) * (static_cast<long long>(rb.asked) + 2);
  const long long shareB = (static_cast<long long>(rb.right) + 1) * (static_cast<long long>(ra.asked) + 2);
  return std::tie(shareA, ra.box, ra.lastAnswer, a) < std::tie(shareB, rb.box, rb.lastAnswer, b);
}

void SortWeakestFirst(std::vector<int>& ids) {
  std::vector<std::pair<int, WordRecord>> rows;
  rows.reserve(ids.size());
  // Each record is read once up front, because reading inside the comparison would go to the store
  // again and again.
  for (int id : ids) rows.emplace_back(id, Read(id));
  std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
    return Weaker(x.first, x.second, y.first, y.second);
  });
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = rows[i].first;
}

// Word 150 lies in group 2 (140 to 409), so the lock key of group 1 must be above 0 and stage 150
// / 5 = 30 must not be locked. Group 0 has no group lock.
bool Playable(int wordId) {
  if (!InRange(wordId)) return false;
  int group = 0;
  while (group + 1 < stages::kGroupCount && wordId >= stages::kGroupFirstWord[group + 1]) ++group;
  if (group > 0 && keys::StageGroupLockKey(group - 1).Get() <= 0) return false;
  return keys::StageKey(wordId / stages::kWordsPerStage).Get() != keys::kStageLocked;
}

int ReviewedOn(int day) {
  int count = 0;
  for (int id = 0; id < kWordCount; ++id) {
    // Day 0 gives 0 for any records, so a reviewDay of 0 is not taken for a review.
    if (Read(id).reviewDay == day && day != 0) ++count;
  }
  return count;
}

std::vector<int> DueForReview(int today) {
  struct Due {
    int id;
    WordRecord record;
  };
  std::vector<Due> due;
  int reviewedToday = 0;
  for (int id = 0; id < kWordCount; ++id) {
    const WordRecord r = Read(id);
    // Counted before the due test, because a word already reviewed today uses up the daily
    // allowance even if it is no longer due.
    if (r.reviewDay == today) ++reviewedToday;
    if (r.DueOn(today) && Playable(id)) due.push_back({id, r});
  }
  std::sort(due.begin(), due.end(), [](const Due& x, const Due& y) {
    // The longest overdue come first, so the daily limit cuts off the most recently due.
    if (x.record.dueDay != y.record.dueDay) return x.record.dueDay < y.record.dueDay;
    return Weaker(x.id, x.record, y.id, y.record);
  });
  // The allowance spans the whole day, not one session; max keeps the room from going negative.
  const int room = std::max(0, kReviewsPerDay - reviewedToday);
  std::vector<int> ids;
  for (size_t i = 0; i < due.size() && static_cast<int>(i) < room; ++i) ids.push_back(due[i].id);
  return ids;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  // Both ends are clamped to existing ids: Range(-3, 2) gives 0, 1, 2, and a first above last
  // gives an empty list.
  for (int id = std::max(first, 0); id <= std::min(last, kWordCount - 1); ++id) ids.push_back(id);
  return ids;
}

// Tops a short list up to two with the weakest words of the pool that it does not hold yet. The
// result can still be shorter when the pool has too few.
std::vector<int> AtLeastTwo(std::vector<int> words, const std::vector<int>& pool) {
  if (words.size() >= 2) return words;
  std::vector<int> others;
  for (int id : pool) {
    const bool taken = std::find(words.begin(), words.end(), id) != words.end() ||
                       std::find(others.begin(), others.end(), id) != others.end();
    if (InRange(id) && !taken) others.push_back(id);
  }
  SortWeakestFirst(others);
  for (size_t i = 0; i < others.size() && words.size() < 2; ++i) words.push_back(others[i]);
  return words;
}

// --- bookmarks ---

std::vector<int> Bookmarks() {
  std::vector<int> ids;
  // The string needs a name of its own, since the view below points into it throughout the loop.
  const std::string stored = keys::kBookmarkWords.Get();
  std::string_view text = stored;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    int id = -1;
    // A bad entry is dropped without losing the rest: "4,x,4,9" gives 4 and 9.
    if (ParseField(text.substr(0, comma), id) && InRange(id) &&
        std::find(ids.begin(), ids.end(), id) == ids.end()) {
      ids.push_back(id);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return ids;
}

bool IsBookmarked(int wordId) {
  const std::vector<int> ids = Bookmarks();
  return std::find(ids.begin(), ids.end(), wordId) != ids.end();
}

void SetBookmarked(int wordId, bool on) {
  if (!InRange(wordId)) return;
  std::vector<int> ids = Bookmarks();
  const auto at = std::find(ids.begin(), ids.end(), wordId);
  // Nothing is written when the word is already as wanted. This also guarantees that erase below
  // gets a valid position.
  if (on == (at != ids.end())) return;
  if (on) {
    ids.push_back(wordId);
  } else {
    ids.erase(at);
  }
  // The list is rebuilt from what Bookmarks accepted, so entries it skipped disappear from the
  // store here.
  keys::kBookmarkWords.Set(fmt::format("{}", fmt::join(ids, ",")));
}

}  // namespace records
}  // namespace qm
