#pragma once
// The game service beside the backup: sign-in to the same accounts as the backup ids (one
// password, one lockout), session tokens, the leaderboards, saved games by name and the
// achievements, as JSON over HTTP (the paths and bodies are in GameServiceWire.h).
//
// A session token is 32 random bytes (libsodium) written as 64 hexadecimal digits; the
// database keeps only its SHA-256, and it ends after sessionMs. It travels in the header
// kSessionHeader, never in a URL. Every read and write names the account it is about, and
// the token's account must be that account.
//
// No cheat detection: any score a signed-in account reports is stored, but only from that
// account's own token and at most scoreReportLimit reports per window per account. Rate
// limits, sessions and lockouts are in the database, so several processes share them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/BackupService.h"
#include "server/Clock.h"
#include "server/PasswordHasher.h"
#include "server/Store.h"

namespace qmsrv {

struct GameServiceSettings {
  std::int64_t sessionMs = 30LL * 24 * 3600 * 1000;  // a token ends 30 days after sign-in
  int scoreReportLimit = 10;                         // reports per account ...
  std::int64_t scoreReportWindowMs = 60'000;         // ... within this time
  int boardTopMax = 100;                             // the most places one read returns
  int savesListedMax = 100;                          // the most saved games one list returns
  LockoutPolicy lockout;                             // the backup's: one lockout per id
};

// One request as the HTTP side hands it over.
struct ServiceRequest {
  std::string body;           // the JSON body (empty for GET and DELETE)
  std::string token;          // the session header's value, empty when absent
  std::string address;        // the client's address (lockouts)
  std::string account, name;  // path parts: the account and a board, save or achievement
  std::string query;          // for a board read: the "top" query value, when given
};

class GameService {
 public:
  GameService(Store& store, PasswordHasher& hasher, const Clock& clock,
              GameServiceSettings settings, std::function<void(std::string_view)> log);

  Reply CreateAccount(const ServiceRequest& request);
  Reply SignIn(const ServiceRequest& request);
  Reply SignOut(const ServiceRequest& request);
  Reply ReportScore(const ServiceRequest& request);  // name: the board
  Reply ReadBoard(const ServiceRequest& request);    // name: the board
  Reply ListSaves(const ServiceRequest& request);
  Reply ReadSave(const ServiceRequest& request);
  Reply CommitSave(const ServiceRequest& request);
  Reply DeleteSave(const ServiceRequest& request);
  Reply ReportAchievement(const ServiceRequest& request);
  Reply ListAchievements(const ServiceRequest& request);

  // The hash the database keeps of a token (SHA-256, hexadecimal).
  static std::string TokenHash(std::string_view token);
  // Whether a text has the form of a token.
  static bool IsTokenForm(std::string_view token);
  // Board, saved-game and achievement names: 1 to 64 letters, digits, "_", "-" or ".".
  static bool IsName(std::string_view name);

 private:
  // The account of the request's session, or the reply refusing it.
  std::variant<std::string, Reply> SessionOf(const ServiceRequest& request);
  // As SessionOf, and the session's account must be the one the path names.
  std::variant<std::string, Reply> OwnAccount(const ServiceRequest& request);
  Reply NewSession(const std::string& account);
  Reply Guarded(const char* what, const std::function<Reply()>& work);

  Store& _store;
  PasswordHasher& _hasher;
  const Clock& _clock;
  GameServiceSettings _settings;
  std::function<void(std::string_view)> _log;
};

}  // namespace qmsrv
