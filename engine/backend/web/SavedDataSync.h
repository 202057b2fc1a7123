#pragma once
// The store's file, copied to the browser's IndexedDB: in a web page the file system is in
// memory, and only the copy outlives the page. A write that reaches the database file is
// copied within a second (writes close together go in one copy, started a quarter second
// after the first of them); the folder's other files (the notification record, the local
// game service) are looked at once a second; when the page is hidden or left, what was
// written is copied at once, whether or not a copy is under way (the page may be gone before
// that one ends). Each copy that completes writes one line, "Saved data synced ... (write N)":
// a write is kept by the browser only once such a line covers it.
#include <cstdint>
#include <deque>

namespace eng {

class PrefStore;

class SavedDataSync {
 public:
  static constexpr double kBatchMs = 250;           // from the first write not copied to the copy
  static constexpr double kRetryMs = 1000;          // after a copy that failed, at first
  static constexpr double kLongestRetryMs = 30000;  // doubling up to this
  // How often the folder's other files are looked at for a change.
  static constexpr double kFolderCheckMs = 1000;

  // The one copier of the page (the browser answers a copy with a callback).
  static SavedDataSync& Instance();

  // Each frame: starts a copy when writes are waiting for one and their time has come.
  void Poll(const PrefStore& store, double nowMs);
  // Starts a copy now of everything written (the page is being hidden or left), also while
  // another is under way: the browser completes them in order.
  void Flush(const PrefStore& store);

  // Writes of the store (PrefStore::WritesOnDisk) that the browser holds a copy of.
  std::uint64_t Synced() const { return _synced; }

 private:
  void Start(const PrefStore& store);
  static void Done(bool ok);

  const PrefStore* _store = nullptr;
  std::uint64_t _synced = 0;  // covered by the last copy that completed
  std::uint64_t _issued = 0;  // covered by the last copy started (and not failed)
  std::deque<std::uint64_t> _underWay;  // what each copy under way covers, oldest first
  double _dueMs = -1;  // when the waiting writes are copied; -1: none waiting
  double _retryMs = kRetryMs;
  double _nextFolderCheckMs = 0;
  bool _failing = false;  // the last copy failed (said once for each stretch of failures)
};

}  // namespace eng
