/*
 * Copies saved data in the background by comparing counts of writes: what the store has on disk,
 * what the last copy started covers and what a completed copy covers. Poll sets a due time and
 * starts the copy when it comes; Flush starts one regardless of the wait. Done matches each answer
 * to the oldest count in the queue, then either follows on with newer writes or sets a retry.
 */
#include "engine/backend/web/SavedDataSync.h"

#include <algorithm>

#include "engine/backend/web/WebPage.h"
#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"

namespace eng {

SavedDataSync& SavedDataSync::Instance() {
  static SavedDataSync sync;
  return sync;
}

void SavedDataSync::Poll(const PrefStore& store, double nowMs) {
  _store = &store;
  if (!_underWay.empty()) return;
  if (_dueMs < 0 && store.WritesOnDisk() != _synced) _dueMs = nowMs + kBatchMs;
  if (_dueMs < 0 && nowMs >= _nextFolderCheckMs) {
    _nextFolderCheckMs = nowMs + kFolderCheckMs;
    if (web::SavedDataChanged()) _dueMs = nowMs + kBatchMs;
  }
  if (_dueMs >= 0 && nowMs >= _dueMs) Start(store);
}

void SavedDataSync::Flush(const PrefStore& store) {
  _store = &store;
  // Compared with what was issued, not what completed, so a second flush does not repeat a copy
  // already under way.
  if (store.WritesOnDisk() != _issued || _dueMs >= 0 || web::SavedDataChanged()) Start(store);
}

void SavedDataSync::Start(const PrefStore& store) {
  _dueMs = -1;
  _issued = store.WritesOnDisk();
  // Queued before the copy begins, since Done takes its count from the front.
  _underWay.push_back(_issued);
  web::OnSavedDataSynced(&SavedDataSync::Done);
  web::SyncSavedData();
}

void SavedDataSync::Done(bool ok) {
  SavedDataSync& self = Instance();
  if (self._underWay.empty()) return;
  const std::uint64_t covered = self._underWay.front();
  self._underWay.pop_front();
  if (ok) {
    self._synced = std::max(self._synced, covered);
    self._failing = false;
    self._retryMs = kRetryMs;
    Log::Info("Saved data synced to the browser's storage (write {})", self._synced);
  } else {
    if (!self._failing) {
      Log::Warn(
          "Saved data: the copy to the browser's storage failed (is the browser's storage full, "
          "or off for this site?); it is tried again");
    }
    self._failing = true;
    self._issued = self._synced;  // a flush copies it again
    self._dueMs = web::NowMs() + self._retryMs;
    // Waits after failures in a row run 1000, 2000, 4000, 8000, 16000, then 30000 ms; a success
    // resets them.
    self._retryMs = std::min(self._retryMs * 2, kLongestRetryMs);
  }
  // Writes made while the copy ran wait no longer than they would have without it: they go
  // at once (after a failure, at the retry time).
  if (!self._underWay.empty() || !self._store || self._store->WritesOnDisk() == self._synced) {
    return;
  }
  if (ok) self.Start(*self._store);
}

}  // namespace eng
