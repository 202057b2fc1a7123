/*
 * Answers the game's backup requests: an upload stores a document under an id and password, an id
 * check opens a limited time for fetching it, the fetch serves it, and a report marks it restored.
 * Requests with query keys first pass Authenticate, which yields either credentials or a finished
 * refusal. The work then runs inside Guarded, which turns exceptions into an answer. Accounts,
 * locks and fetch grants are kept through the store, so one step of a restore reaches the next
 * only by way of it.
 */
#include "server/BackupService.h"

#include <fmt/format.h>

#include "server/WireFormat.h"

namespace qmsrv {

namespace {

// Returns null for a key given twice as well as for a missing one, so id=a&id=b is refused instead
// of one value being picked. The pointer leads into `query` and is valid only as long as that is.
const std::string* Single(const QueryKeys& query, std::string_view key) {
  auto [first, last] = query.equal_range(std::string(key));
  if (first == last || std::next(first) != last) return nullptr;
  return &first->second;
}

Reply BadRequest(std::string_view why) { return Reply::Text(fmt::format("Bad request: {}", why), 400); }

const char* ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

}  // namespace

Reply Reply::Text(std::string_view text, int status) {
  return Reply{status, std::string(text), "text/plain; charset=utf-8"};
}

// The reason appears twice, hence the numbered placeholders: 404 gives the title "404 Not Found"
// and the heading "Not Found". A status without a phrase of its own reads "Error".
Reply Reply::ErrorPage(int status) {
  const char* reason = ReasonPhrase(status);
  return Reply{status,
               fmt::format("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{0} {1}"
                           "</title></head><body><h1>{1}</h1></body></html>\n",
                           status, reason),
               "text/html; charset=utf-8"};
}

BackupService::BackupService(Store& store, PasswordHasher& hasher, const Clock& clock,
                             ServiceSettings settings, std::function<void(std::string_view)> log)
    : _store(store), _hasher(hasher), _clock(clock), _settings(std::move(settings)),
      _log(std::move(log)) {}

// Checks the form of the id, then of the password, and only then the request hash, which is
// computed from an id already known to be well formed. Without `withPassword` a password in the
// query is ignored and the credentials carry an empty one.
std::variant<BackupService::Credentials, Reply> BackupService::Authenticate(
    const QueryKeys& query, bool withPassword) const {
  const std::string* id = Single(query, key::kId);
  const std::string* password = withPassword ? Single(query, key::kPassword) : nullptr;
  const std::string* hash = Single(query, key::kHash);
  if (!id || !IsValidIdOrPassword(*id)) return BadRequest("the id is missing or not allowed");
  if (withPassword && (!password || !IsValidIdOrPassword(*password))) {
    return BadRequest("the password is missing or not allowed");
  }
  if (!hash || !SameHash(*hash, RequestHash(*id, _settings.sharedKey))) {
    return Reply::Text("Forbidden: wrong request hash", 403);
  }
  return Credentials{*id, withPassword ? *password : std::string()};
}

// Wraps the part of a request that uses the store or the hasher. The error's text goes to the log,
// while the client gets only a general 500.
Reply BackupService::Guarded(const char* what, const std::function<Reply()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    // Store and hashing errors name no secret (see Store.h); the request's keys are not logged.
    _log(fmt::format("{} failed: {}", what, error.what()));
    return Reply::Text("Server error", 500);
  }
}

// The first upload of an id creates its account with the given password; later ones must match
// that password and replace the document. The request's form is checked in full before the store
// is touched.
Reply BackupService::Upload(const QueryKeys& query, const std::vector<UploadedPart>& parts,
                            std::string_view address) {
  auto checked = Authenticate(query, true);
  if (auto* refusal = std::get_if<Reply>(&checked)) return std::move(*refusal);
  const auto& [id, password] = std::get<Credentials>(checked);

  const UploadedPart* file = nullptr;
  for (const auto& part : parts) {
    if (part.field != key::kFileField) continue;
    if (file) return BadRequest("more than one file part");
    file = &part;
  }
  if (!file) return BadRequest("no file part \"file\"");
  // An empty document would replace a backup with nothing the game can read back.
  if (file->content.empty()) return BadRequest("the file is empty");

  return Guarded("upload", [&]() -> Reply {
    // Read once, so the lock test, a recorded failure and the stored backup share the same time.
    const std::int64_t now = _clock.NowMs();
    if (_store.IsLocked(id, address, now)) return Reply::Text(answer::kLocked, 429);
    // Two rounds at most: a new id taken by a concurrent upload is then an existing id.
    for (int round = 0; round < 2; ++round) {
      // Looked up again in each round, because a second round means the account has changed since
      // the first look.
      auto account = _store.FindAccount(id);
      if (!account) {
        auto hash = _hasher.Hash(password);
        if (!hash) return Reply::Text("Busy", 503);
        if (_store.CreateAccountWithBackup(id, *hash, file->content, now)) {
          return Reply::Text(answer::kUploaded);
        }
        continue;
      }
      switch (_hasher.Verify(account->passwordHash, password)) {
        case PasswordHasher::Verdict::Busy:
          return Reply::Text("Busy", 503);
        case PasswordHasher::Verdict::Mismatch:
          // True when this failure brings on the lock. The current request still gets the ordinary
          // answer; the lock test at the top stops the following ones.
          if (_store.RecordFailure(id, address, now, _settings.lockout)) {
            _log(fmt::format("an id is locked after failed passwords from {}", address));
          }
          // For an upload a mismatch means that the id is already taken, so the answer differs
          // from the one CheckId gives.
          return Reply::Text(answer::kAlreadyName);
        case PasswordHasher::Verdict::Match:
          break;
      }
      // Stays empty when no new hash is needed or the hasher is busy. Renewing the hash is
      // optional here, so a busy hasher does not fail the upload as it does for a new account.
      std::string rehash;
      if (_hasher.NeedsRehash(account->passwordHash)) {
        auto hash = _hasher.Hash(password);
        if (hash) rehash = std::move(*hash);
      }
      // Passes the hash that was just verified, so the store can refuse if the account has changed
      // in the meantime; a refusal leads to another round, or after the second to the error below.
      if (_store.PutBackup(id, account->passwordHash, rehash, file->content, now)) {
        return Reply::Text(answer::kUploaded);
      }
    }
    return Reply::Text("Server error: the account changed during the upload; try again", 500);
  });
}

// Tells the game whether a backup can be restored and, if so, opens the fetch. The order of the
// tests matters: a lock is met before any password is hashed, and a backup already used is
// reported only to a caller whose password matched.
Reply BackupService::CheckId(const QueryKeys& query, std::string_view address) {
  auto checked = Authenticate(query, true);
  if (auto* refusal = std::get_if<Reply>(&checked)) return std::move(*refusal);
  const auto& [id, password] = std::get<Credentials>(checked);

  return Guarded("id check", [&]() -> Reply {
    const std::int64_t now = _clock.NowMs();
    if (_store.IsLocked(id, address, now)) return Reply::Text(answer::kLocked, 429);
    auto account = _store.FindAccount(id);
    // An unknown id and an account without a backup get the same answer, and neither counts as a
    // failed password.
    if (!account || !account->hasBackup) return Reply::Text(answer::kNoData);
    switch (_hasher.Verify(account->passwordHash, password)) {
      case PasswordHasher::Verdict::Busy:
        return Reply::Text("Busy", 503);
      case PasswordHasher::Verdict::Mismatch:
        if (_store.RecordFailure(id, address, now, _settings.lockout)) {
          _log(fmt::format("an id is locked after failed passwords from {}", address));
        }
        return Reply::Text(answer::kWrongPassword);
      case PasswordHasher::Verdict::Match:
        break;
    }
    if (account->restored) return Reply::Text(answer::kAlreadyUsed);
    // Reads the clock again so that time spent on verifying does not shorten the window: at
    // 1,000,000 ms, a window of 60,000 ends at 1,060,000.
    _store.GrantFetch(id, address, _clock.NowMs() + _settings.fetchWindowMs);
    return Reply::Text(answer::kDownloadOk);
  });
}

// Needs the id and its request hash, and hands the store the earliest serving time that still
// counts: at 500,000 ms with a window of 120,000, that is 380,000.
Reply BackupService::ReportRestore(const QueryKeys& query, std::string_view address) {
  auto checked = Authenticate(query, false);
  if (auto* refusal = std::get_if<Reply>(&checked)) return std::move(*refusal);
  const auto& id = std::get<Credentials>(checked).id;
  return Guarded("restore report", [&]() -> Reply {
    // The report carries no password: it counts only right after the document was served,
    // so nobody can mark another player's backup used. The answer is the same either way.
    _store.MarkRestored(id, _clock.NowMs() - _settings.restoreReportWindowMs);
    return Reply::Text(answer::kReportReceived);
  });
}

// The name is the id followed by the suffix. No password or hash comes with it; id, address and
// time go to the store, matching what CheckId granted. A wrong suffix, a malformed id and a
// document the store does not hand out all give the same 404.
Reply BackupService::FetchDocument(std::string_view fileName, std::string_view address) {
  if (!fileName.ends_with(route::kDocumentSuffix)) return Reply::ErrorPage(404);
  const std::string_view id = fileName.substr(0, fileName.size() - route::kDocumentSuffix.size());
  if (!IsValidIdOrPassword(id)) return Reply::ErrorPage(404);
  return Guarded("document fetch", [&]() -> Reply {
    auto document = _store.TakeDocument(id, address, _clock.NowMs());
    if (!document) return Reply::ErrorPage(404);
    return Reply{200, std::move(*document), "text/plain; charset=utf-8"};
  });
}

// Has no request to answer, so it catches errors itself instead of using Guarded; a failed
// clean-up is logged and does not reach the caller.
void BackupService::Prune() {
  try {
    _store.Prune(_clock.NowMs(), _settings.lockout);
  } catch (const std::exception& error) {
    _log(fmt::format("clean-up failed: {}", error.what()));
  }
}

}  // namespace qmsrv
