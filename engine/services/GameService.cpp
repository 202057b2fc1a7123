/*
 * Talks to an account service that answers in JSON: sessions, leaderboards, achievements and saved
 * games. Calls made on behalf of a session build a path and body and go through `Start`, which
 * adds the session's token. `Request` then hands the call to `Send` and turns the answer into a
 * status plus the raw body, which the callbacks parse into typed results for `done`. Signing in,
 * signing out and creating an account use `Request` directly. The shared state is `_session`: set
 * by `Resume` or a successful sign-in, cleared by signing out or when the service no longer knows
 * its token.
 */
#include "engine/services/GameService.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

using nlohmann::json;

// A path part as it goes into a URL: letters, digits, "_", "-", "." as they are, anything
// else percent-encoded (the game's names never need it; nothing else can change the path).
std::string PathPart(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 still give table indexes from 0 to 15. A '/' is 0x2F: "a/b"
  // becomes "a%2Fb" and stays a single path part.
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // Dots pass through the loop unencoded, so a part made of nothing but one or two dots is
  // replaced here as a whole. A longer name such as "v1.2" keeps its dot.
  if (out == "." || out == "..") out = out == "." ? "%2E" : "%2E%2E";
  return out;
}

std::string Base64(const std::string& bytes) {
  // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock also writes a
  // terminating zero, hence the extra 1. For 5 bytes that is 4 * 2 + 1 = 9, cut back to the 8 it
  // returns.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  text.resize(length < 0 ? 0 : static_cast<size_t>(length));
  return text;
}

std::optional<std::string> FromBase64(const std::string& text) {
  // Padded Base64 comes in whole groups of 4 characters; any other length is refused before
  // decoding.
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes that padding stands for as zeros in its result, so they are
  // taken off here. "aGk=" decodes to 3 bytes, has one '=' and ends as the 2 bytes "hi".
  size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

// The error code in the body wins over the HTTP status, because it says more: a 401 with
// "wrong_password" is WrongPassword, not NotSignedIn, and only the latter makes `Request` drop the
// session. Status 0 stands for no answer at all. Conflict is not produced here; `CommitSavedGame`
// derives it from a successful answer.
GameServiceStatus StatusOf(const GameService::Answer& answer, const json& body) {
  if (answer.status == 0) return GameServiceStatus::NetworkError;
  if (answer.status >= 200 && answer.status < 300) return GameServiceStatus::Success;
  const std::string code = body.is_object() ? body.value("error", "") : "";
  static const std::pair<const char*, GameServiceStatus> kCodes[] = {
      {"no_session", GameServiceStatus::NotSignedIn},
      {"wrong_password", GameServiceStatus::WrongPassword},
      {"no_account", GameServiceStatus::NoAccount},
      {"taken", GameServiceStatus::NameTaken},
      {"locked", GameServiceStatus::Locked},
      {"rate_limited", GameServiceStatus::RateLimited},
      {"other_account", GameServiceStatus::OtherAccount},
      {"not_found", GameServiceStatus::NotFound},
      {"bad_request", GameServiceStatus::BadRequest},
      {"busy", GameServiceStatus::Busy},
      {"server_error", GameServiceStatus::ServerError},
  };
  for (const auto& [name, status] : kCodes) {
    if (code == name) return status;
  }
  // Reached with no code or one the table lacks. A 503 gives ServerError, while a 400, a 409 or an
  // unfollowed redirect ends as BadRequest.
  if (answer.status == 401) return GameServiceStatus::NotSignedIn;
  if (answer.status == 404) return GameServiceStatus::NotFound;
  if (answer.status == 429) return GameServiceStatus::RateLimited;
  if (answer.status >= 500) return GameServiceStatus::ServerError;
  return GameServiceStatus::BadRequest;
}

// Reads a whole number field; a missing or wrong one gives 0.
std::int64_t Count(const json& object, const char* key) {
  // `find` on a JSON value that is not an object gives `end()`, so the null from a failed `Parse`
  // reads as 0 here and as an empty string in `Text`.
  auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

std::string Text(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

LeaderboardPlace Place(const json& value) {
  return {Count(value, "rank"), Text(value, "account"), Count(value, "score")};
}

// The final false is `isOpen`: metadata from a listing or a commit is not open, and
// `OpenSavedGame` sets the flag itself.
SavedGameMetadata Meta(const json& value) {
  return {Text(value, "name"),        Text(value, "description"), Count(value, "playTimeMs"),
          Count(value, "modifiedMs"), Count(value, "bytes"),      false};
}

Achievement AchievementOf(const json& value) {
  auto unlocked = value.find("unlocked");
  return {Text(value, "id"), Count(value, "progress"), Count(value, "target"),
          unlocked != value.end() && unlocked->is_boolean() && unlocked->get<bool>()};
}

json Parse(const std::string& body) {
  // The false turns exceptions off: broken text comes back as a discarded value, which is swapped
  // for null so that callers see a body without fields.
  json value = json::parse(body, nullptr, false);
  return value.is_discarded() ? json() : value;
}

}  // namespace

// The names are string literals, so the pointer needs no freeing. A value outside the enumeration
// falls out of the switch and gives "Unknown".
const char* StatusName(GameServiceStatus status) {
  switch (status) {
    case GameServiceStatus::Success:
      return "Success";
    case GameServiceStatus::NotSignedIn:
      return "NotSignedIn";
    case GameServiceStatus::WrongPassword:
      return "WrongPassword";
    case GameServiceStatus::NoAccount:
      return "NoAccount";
    case GameServiceStatus::NameTaken:
      return "NameTaken";
    case GameServiceStatus::Locked:
      return "Locked";
    case GameServiceStatus::RateLimited:
      return "RateLimited";
    case GameServiceStatus::OtherAccount:
      return "OtherAccount";
    case GameServiceStatus::NotFound:
      return "NotFound";
    case GameServiceStatus::Conflict:
      return "Conflict";
    case GameServiceStatus::BadRequest:
      return "BadRequest";
    case GameServiceStatus::Busy:
      return "Busy";
    case GameServiceStatus::NetworkError:
      return "NetworkError";
    case GameServiceStatus::ServerError:
      return "ServerError";
  }
  return "Unknown";
}

void GameService::SetSession(std::optional<GameServiceSession> session) {
  _session = std::move(session);
  // The observer is told after the change, and also when the session is cleared; it then receives
  // an empty optional.
  if (_observer) _observer(_session);
}

void GameService::Resume(GameServiceSession session) {
  // A session lacking its account or token is ignored and the current one stays. Unlike
  // `SetSession`, this does not notify the observer. The expiry time is not checked here.
  if (session.account.empty() || session.token.empty()) return;
  _session = std::move(session);
}

void GameService::Request(Call call,
                          std::function<void(GameServiceStatus, const std::string&)> done) {
  // Copied because the call is moved into `Send` on the next line. When the answer arrives, it is
  // compared with the current token, so a late refusal of an old session cannot end a newer one.
  const std::string token = call.token;
  Send(std::move(call), [this, token, done = std::move(done)](Answer answer) {
    const json body = Parse(answer.body);
    GameServiceStatus status = StatusOf(answer, body);
    if (status == GameServiceStatus::NetworkError) {
      Log::Warn("Game service: no answer ({})", answer.error);
    }
    // The service no longer knows the session the call was made with: forget it.
    if (status == GameServiceStatus::NotSignedIn && !token.empty() && _session &&
        _session->token == token) {
      SetSession(std::nullopt);
    }
    // Runs after the session has been dropped, so a `done` that starts another call already finds
    // the signed-out state.
    if (done) done(status, answer.body);
  });
}

void GameService::Start(const std::string& method, const std::string& path, const std::string& body,
                        std::function<void(GameServiceStatus, const std::string&)> done) {
  if (!_session) {
    // Answered like every other call: from a later frame.
    Send({"", "", "", ""}, [done = std::move(done)](Answer) {
      if (done) done(GameServiceStatus::NotSignedIn, "");
    });
    return;
  }
  // The token is fixed when the call starts; a later sign-in does not change a request already
  // under way.
  Request({method, path, body, _session->token}, std::move(done));
}

void GameService::SessionCall(const std::string& path, const std::string& id,
                              const std::string& password, Done<GameServiceSession> done) {
  // Sent with an empty token, so a refused sign-in leaves any existing session in place.
  Request({"POST", path, json{{"id", id}, {"password", password}}.dump(), ""},
          [this, done = std::move(done)](GameServiceStatus status, const std::string& text) {
            GameServiceSession session;
            if (status == GameServiceStatus::Success) {
              const json body = Parse(text);
              session = {Text(body, "account"), Text(body, "token"), Count(body, "expiresMs")};
              // A success without a token is of no use for later calls, so it is reported as
              // ServerError and nothing is stored.
              if (session.token.empty()) {
                status = GameServiceStatus::ServerError;
              } else {
                // Stored before `done` runs, which can therefore make session calls straight away.
                SetSession(session);
              }
            }
            if (done) done(status, session);
          });
}

void GameService::SignIn(const std::string& id, const std::string& password,
                         Done<GameServiceSession> done) {
  SessionCall("service/sessions", id, password, std::move(done));
}

void GameService::CreateAccount(const std::string& id, const std::string& password,
                                Done<GameServiceSession> done) {
  SessionCall("service/accounts", id, password, std::move(done));
}

void GameService::SignOut(StatusDone done) {
  if (!_session) {
    Send({"", "", "", ""}, [done = std::move(done)](Answer) {
      if (done) done(GameServiceStatus::Success);
    });
    return;
  }
  // Must be copied first: clearing the session on the next line destroys the original.
  const std::string token = _session->token;
  // The player is signed out locally at once, whatever the service answers. Since `_session` is
  // then empty, a NotSignedIn answer to the request below does not notify the observer a second
  // time.
  SetSession(std::nullopt);
  Request({"DELETE", "service/sessions", "", token},
          [done = std::move(done)](GameServiceStatus status, const std::string&) {
            if (done) done(status);
          });
}

void GameService::ReportScore(const std::string& board, std::int64_t score,
                              Done<std::int64_t> done) {
  // Without a session this is empty, but then `Start` sends no request and answers NotSignedIn.
  // The other calls that read the account this way rely on the same check.
  const std::string account = _session ? _session->account : "";
  Start("POST", "service/boards/" + PathPart(board) + "/scores",
        json{{"account", account}, {"score", score}}.dump(),
        [done = std::move(done)](GameServiceStatus status, const std::string& text) {
          if (done)
            done(status, status == GameServiceStatus::Success ? Count(Parse(text), "best") : 0);
        });
}

void GameService::LoadLeaderboard(const std::string& board, int top, Done<Leaderboard> done) {
  Start("GET", "service/boards/" + PathPart(board) + "?top=" + std::to_string(top), "",
        [board, done = std::move(done)](GameServiceStatus status, const std::string& text) {
          // The board's name is captured so that the result carries it even on failure, when `top`
          // is empty and `own` unset.
          Leaderboard result{board, {}, std::nullopt};
          if (status == GameServiceStatus::Success) {
            const json body = Parse(text);
            // `contains` has to come before `[]`: on a const JSON object, `[]` requires the key to
            // exist.
            if (body.is_object() && body.contains("top") && body["top"].is_array()) {
              for (const auto& place : body["top"]) result.top.push_back(Place(place));
            }
            if (body.is_object() && body.contains("own") && body["own"].is_object()) {
              result.own = Place(body["own"]);
            }
          }
          if (done) done(status, std::move(result));
        });
}

void GameService::ReportAchievement(const std::string& id, std::int64_t progress,
                                    std::int64_t target, Done<Achievement> done) {
  const std::string account = _session ? _session->account : "";
  Start("PUT", "service/achievements/" + PathPart(account) + "/" + PathPart(id),
        json{{"progress", progress}, {"target", target}}.dump(),
        [done = std::move(done)](GameServiceStatus status, const std::string& text) {
          if (done)
            done(status,
                 status == GameServiceStatus::Success ? AchievementOf(Parse(text)) : Achievement{});
        });
}

void GameService::LoadAchievements(Done<std::vector<Achievement>> done) {
  const std::string account = _session ? _session->account : "";
  Start("GET", "service/achievements/" + PathPart(account), "",
        [done = std::move(done)](GameServiceStatus status, const std::string& text) {
          std::vector<Achievement> list;
          const json body = Parse(text);
          // A successful answer without an "achievements" array still reports Success, with an
          // empty list.
          if (status == GameServiceStatus::Success && body.is_object() &&
              body.contains("achievements") && body["achievements"].is_array()) {
            for (const auto& item : body["achievements"]) list.push_back(AchievementOf(item));
          }
          if (done) done(status, std::move(list));
        });
}

void GameService::OpenSavedGame(const std::string& name, Done<SavedGameMetadata> done) {
  const std::string account = _session ? _session->account : "";
  // The metadata is read with the bytes; only the metadata is handed on here.
  Start("GET", "service/saves/" + PathPart(account) + "/" + PathPart(name), "",
        [name, done = std::move(done)](GameServiceStatus status, const std::string& text) {
          SavedGameMetadata game;
          // Set up front for the case where nothing is stored: the caller then gets a usable name
          // to commit under. A stored game replaces the whole record with the service's own.
          game.name = name;
          if (status == GameServiceStatus::Success) {
            game = Meta(Parse(text));
          } else if (status == GameServiceStatus::NotFound) {
            status = GameServiceStatus::Success;  // a new saved game of that name
          }
          // Worked out after NotFound has become Success, so a new saved game counts as open too.
          game.isOpen = status == GameServiceStatus::Success;
          if (done) done(status, game);
        });
}

void GameService::ReadSavedGame(const SavedGameMetadata& game, Done<std::string> done) {
  const std::string account = _session ? _session->account : "";
  Start("GET", "service/saves/" + PathPart(account) + "/" + PathPart(game.name), "",
        [done = std::move(done)](GameServiceStatus status, const std::string& text) {
          std::string bytes;
          if (status == GameServiceStatus::NotFound) {
            status = GameServiceStatus::Success;  // nothing stored yet: no bytes
          } else if (status == GameServiceStatus::Success) {
            // Missing "data" reads as an empty text, which decodes to no bytes and stays a
            // Success; only text that is not valid Base64 becomes ServerError.
            auto decoded = FromBase64(Text(Parse(text), "data"));
            if (decoded) {
              bytes = std::move(*decoded);
            } else {
              status = GameServiceStatus::ServerError;
            }
          }
          if (done) done(status, std::move(bytes));
        });
}

void GameService::CommitSavedGame(const SavedGameMetadata& game, const std::string& bytes,
                                  std::int64_t playTimeMs, const std::string& description,
                                  Done<SavedGameMetadata> done) {
  const std::string account = _session ? _session->account : "";
  Start("PUT", "service/saves/" + PathPart(account) + "/" + PathPart(game.name),
        json{{"data", Base64(bytes)}, {"playTimeMs", playTimeMs}, {"description", description}}
            .dump(),
        [done = std::move(done)](GameServiceStatus status, const std::string& text) {
          SavedGameMetadata kept;
          if (status == GameServiceStatus::Success) {
            const json body = Parse(text);
            if (body.is_object() && body.contains("save")) kept = Meta(body["save"]);
            // The service can answer with success and yet not have written the bytes. Only a
            // "written" that is exactly true counts; otherwise the status becomes Conflict, and
            // `kept` holds the save that came back in the answer, if any.
            const bool written =
                body.is_object() && body.contains("written") && body["written"] == true;
            if (!written) status = GameServiceStatus::Conflict;
          }
          if (done) done(status, kept);
        });
}

void GameService::ListSavedGames(int max, Done<std::vector<SavedGameMetadata>> done) {
  const std::string account = _session ? _session->account : "";
  Start("GET", "service/saves/" + PathPart(account), "",
        [max, done = std::move(done)](GameServiceStatus status, const std::string& text) {
          std::vector<SavedGameMetadata> list;
          const json body = Parse(text);
          if (status == GameServiceStatus::Success && body.is_object() && body.contains("saves") &&
              body["saves"].is_array()) {
            for (const auto& item : body["saves"]) {
              // The limit is applied here, not sent to the service, and keeps the first `max`
              // entries in the order received. The cast keeps the comparison signed, so a `max` of
              // 0 or below gives an empty list.
              if (static_cast<int>(list.size()) >= max) break;
              list.push_back(Meta(item));
            }
          }
          if (done) done(status, std::move(list));
        });
}

void GameService::DeleteSavedGame(const std::string& name, StatusDone done) {
  const std::string account = _session ? _session->account : "";
  // NotFound is passed on as it is, unlike in `OpenSavedGame` and `ReadSavedGame`, where it means
  // a new, empty game.
  Start("DELETE", "service/saves/" + PathPart(account) + "/" + PathPart(name), "",
        [done = std::move(done)](GameServiceStatus status, const std::string&) {
          if (done) done(status);
        });
}

GameService& GameServices::Get() {
  // Asks the current engine on each call; no reference is cached here.
  return Engine::Current().GetGameService();
}

}  // namespace eng
