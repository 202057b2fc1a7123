/*
 * Answers JSON requests about accounts, sessions, scores, saved games and achievements, turning
 * each into store and hasher calls and the result into a Reply. A handler first checks names and
 * body fields, where it has any, and answers 400 without touching the store; the rest runs inside
 * Guarded, so an exception from the store or hasher becomes a 500. Signing in or creating an
 * account ends in NewSession, which issues the token that the other handlers resolve through
 * SessionOf or OwnAccount. Helpers that can refuse return a variant, and the handler passes a
 * Reply found in it straight back. The object itself changes no member after construction: lasting
 * state lives in the store.
 */
#include "server/GameService.h"

#include <fmt/format.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "server/GameServiceWire.h"
#include "server/WireFormat.h"

namespace qmsrv {

namespace {

using nlohmann::json;
namespace err = service::error;

// NewSession draws this many bytes and IsTokenForm expects twice as many digits, so changing it
// makes tokens already issued fail the form check.
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kMaxNameLength = 64;
// Scores and progress are whole numbers the game counts; far past anything it can reach.
constexpr std::int64_t kMaxCount = std::int64_t{1} << 53;

Reply Json(const json& value, int status = 200) {
  return Reply{status, value.dump(), "application/json"};
}

Reply Refuse(int status, std::string_view code, std::string_view message) {
  return Json({{"error", code}, {"message", message}}, status);
}

Reply BadRequest(std::string_view why) {
  return Refuse(400, err::kBadRequest, why);
}

// The body as a JSON object, or nullopt when it is none.
std::optional<json> Object(const std::string& body) {
  // The third argument turns exceptions off, so malformed text comes back as a discarded value.
  // Handlers call this outside Guarded, where a parse exception would escape them.
  json value = json::parse(body, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// The pointer refers into the object, so the object must outlive it. A missing field and one that
// is not text both give null.
const std::string* TextField(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

// A number written with a fraction or exponent, such as 5.0, is stored as floating point and
// refused. Integers too large for the signed type turn negative on conversion and fail the range
// check: 18446744073709551615 becomes -1.
std::optional<std::int64_t> CountField(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < 0 || value > kMaxCount) return std::nullopt;
  return value;
}

json Place(const BoardEntry& entry) {
  return {{"rank", entry.rank}, {"account", entry.accountId}, {"score", entry.score}};
}

json Meta(const SavedGameRecord& save) {
  return {{"name", save.name},
          {"playTimeMs", save.playTimeMs},
          {"modifiedMs", save.modifiedMs},
          {"description", save.description},
          {"bytes", save.bytes}};
}

json Achievement(const AchievementRecord& record) {
  json value = {{"id", record.id},
                {"progress", record.progress},
                {"target", record.target},
                {"unlocked", record.unlockedMs.has_value()}};
  // The key is present even while the achievement is locked, with null as its value, so a reader
  // can tell the state without testing for the key.
  value["unlockedMs"] = record.unlockedMs ? json(*record.unlockedMs) : json(nullptr);
  return value;
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex also writes a terminating NUL, so the buffer needs one extra character, which
  // pop_back then drops: 32 bytes need 65 characters and give 64 digits.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

std::string Base64(std::string_view bytes) {
  // The encoded length counts the terminating NUL: 5 bytes give 9 here, and the text returned has
  // 8 characters.
  const std::size_t size = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string text(size, '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(size - 1);  // without the terminating NUL
  return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
  // Decoding shrinks the text, four characters giving at most three bytes, so a buffer as long as
  // the text is enough; it is cut to the real length afterwards.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Because an end pointer is passed, libsodium reports success even when it stops at a foreign
  // character, so the end must be compared too. For "AAAA!" it decodes four characters, leaves end
  // at the "!", and the text is refused.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

GameService::GameService(Store& store, PasswordHasher& hasher, const Clock& clock,
                         GameServiceSettings settings, std::function<void(std::string_view)> log)
    : _store(store),
      _hasher(hasher),
      _clock(clock),
      _settings(std::move(settings)),
      _log(std::move(log)) {
  // sodium_init returns 1 when the library was already initialised, so only a negative result is a
  // failure. It has to succeed before NewSession draws random bytes.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// The hash covers the 64 hexadecimal characters, not the 32 bytes behind them. It has no salt, so
// the same token gives the same hash and can be looked up by it; any change here would leave
// stored sessions unfindable.
std::string GameService::TokenHash(std::string_view token) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return Hex(digest, sizeof digest);
}

// Capital digits are refused because Hex writes small ones, and a token in capitals would hash to
// something else. SessionOf asks this first, so malformed text costs no store lookup.
bool GameService::IsTokenForm(std::string_view token) {
  if (token.size() != kTokenBytes * 2) return false;
  for (char c : token) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool GameService::IsName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  // Names arrive as path parts, where these two mean the current and the parent directory. Other
  // names made of dots, such as "...", pass.
  return name != "." && name != "..";
}

// The exception's text goes to the log alone, and the client gets a fixed message. Only exceptions
// derived from std::exception are caught. The work runs before this returns, so handlers may
// capture their locals by reference.
Reply GameService::Guarded(const char* what, const std::function<Reply()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    // Store and hashing errors name no secret; no request value is logged.
    _log(fmt::format("game service: {} failed: {}", what, error.what()));
    return Refuse(500, err::kServerError, "server error");
  }
}

// The three refusals share one status and code, and differ only in the message. The store call may
// throw, so callers run this inside Guarded.
std::variant<std::string, Reply> GameService::SessionOf(const ServiceRequest& request) {
  if (request.token.empty()) return Refuse(401, err::kNoSession, "no session token");
  if (!IsTokenForm(request.token)) return Refuse(401, err::kNoSession, "not a session token");
  auto account = _store.SessionAccount(TokenHash(request.token), _clock.NowMs());
  if (!account) return Refuse(401, err::kNoSession, "the session has ended or never began");
  return *account;
}

// The id's form is checked before the session, so a malformed id gets 400 even without a token. A
// valid session for another account gets 403, not 401, since signing in again to the same account
// would not help.
std::variant<std::string, Reply> GameService::OwnAccount(const ServiceRequest& request) {
  if (!IsValidIdOrPassword(request.account)) return BadRequest("the account id is not allowed");
  auto session = SessionOf(request);
  if (auto* refusal = std::get_if<Reply>(&session)) return std::move(*refusal);
  if (std::get<std::string>(session) != request.account) {
    return Refuse(403, err::kOtherAccount, "the session belongs to another account");
  }
  return std::get<std::string>(session);
}

// The reply is the one place the token itself leaves the server; the store receives its hash. The
// session is stored before the reply is built, so a failed write sends out no token. With the
// default sessionMs of 2,592,000,000, a session begun at 1,700,000,000,000 expires at
// 1,702,592,000,000.
Reply GameService::NewSession(const std::string& account) {
  unsigned char bytes[kTokenBytes];
  randombytes_buf(bytes, sizeof bytes);
  const std::string token = Hex(bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  const std::int64_t now = _clock.NowMs();
  const std::int64_t expires = now + _settings.sessionMs;
  _store.PutSession(TokenHash(token), account, now, expires);
  return Json({{"account", account}, {"token", token}, {"expiresMs", expires}});
}

namespace {

struct IdAndPassword {
  std::string id, password;
};

// The strings are copied into the result because the pointers refer into the parsed object, which
// ends with this call.
std::variant<IdAndPassword, Reply> Credentials(const std::string& body) {
  auto object = Object(body);
  if (!object) return BadRequest("the body must be a JSON object");
  const std::string* id = TextField(*object, "id");
  const std::string* password = TextField(*object, "password");
  if (!id || !IsValidIdOrPassword(*id)) return BadRequest("the id is missing or not allowed");
  if (!password || !IsValidIdOrPassword(*password)) {
    return BadRequest("the password is missing or not allowed");
  }
  return IdAndPassword{*id, *password};
}

}  // namespace

Reply GameService::CreateAccount(const ServiceRequest& request) {
  auto credentials = Credentials(request.body);
  if (auto* refusal = std::get_if<Reply>(&credentials)) return std::move(*refusal);
  const auto& [id, password] = std::get<IdAndPassword>(credentials);
  return Guarded("account creation", [&]() -> Reply {
    // This early look spares the cost of hashing a password for an id already taken. It does not
    // settle the matter, as another request may create the id in the meantime.
    if (_store.FindAccount(id)) return Refuse(409, err::kTaken, "the id is taken");
    auto hash = _hasher.Hash(password);
    if (!hash) return Refuse(503, err::kBusy, "busy");
    // When two requests for one id both pass the look above, the store's answer decides: the one
    // that gets false receives the same 409 as if the id had been found at first.
    if (!_store.CreateAccount(id, *hash, _clock.NowMs())) {
      return Refuse(409, err::kTaken, "the id is taken");
    }
    return NewSession(id);
  });
}

Reply GameService::SignIn(const ServiceRequest& request) {
  auto credentials = Credentials(request.body);
  if (auto* refusal = std::get_if<Reply>(&credentials)) return std::move(*refusal);
  const auto& [id, password] = std::get<IdAndPassword>(credentials);
  return Guarded("sign-in", [&]() -> Reply {
    const std::int64_t now = _clock.NowMs();
    // The backup's lock: failed passwords here and there count together.
    if (_store.IsLocked(id, request.address, now)) {
      return Refuse(429, err::kLocked, "locked after failed passwords");
    }
    auto account = _store.FindAccount(id);
    if (!account) return Refuse(404, err::kNoAccount, "there is no account of this id");
    switch (_hasher.Verify(account->passwordHash, password)) {
      // Busy means the password was not judged, so it returns without recording a failure;
      // otherwise a loaded server could lock out a player with the right password.
      case PasswordHasher::Verdict::Busy:
        return Refuse(503, err::kBusy, "busy");
      case PasswordHasher::Verdict::Mismatch:
        // A true result means this failure set the lock. The attempt itself still gets 401; the
        // 429 comes from the check above on later attempts.
        if (_store.RecordFailure(id, request.address, now, _settings.lockout)) {
          _log(fmt::format("an id is locked after failed passwords from {}", request.address));
        }
        return Refuse(401, err::kWrongPassword, "the password is incorrect");
      case PasswordHasher::Verdict::Match:
        break;
    }
    return NewSession(id);
  });
}

Reply GameService::SignOut(const ServiceRequest& request) {
  return Guarded("sign-out", [&]() -> Reply {
    // Checking the session first means an unknown or ended token gets 401 instead of a 204 that
    // deleted nothing.
    auto session = SessionOf(request);
    if (auto* refusal = std::get_if<Reply>(&session)) return std::move(*refusal);
    _store.DeleteSession(TokenHash(request.token));
    return Reply{204, "", "application/json"};
  });
}

Reply GameService::ReportScore(const ServiceRequest& request) {
  if (!IsName(request.name)) return BadRequest("the board name is not allowed");
  auto object = Object(request.body);
  if (!object) return BadRequest("the body must be a JSON object");
  const std::string* account = TextField(*object, "account");
  const auto score = CountField(*object, "score");
  if (!account) return BadRequest("the account is missing");
  if (!score) return BadRequest("the score must be a whole number from 0");
  return Guarded("score report", [&]() -> Reply {
    // Here the account comes from the body, while OwnAccount reads it from the request, so a copy
    // carries it over. It is only a claim until OwnAccount has matched it with the token's
    // account.
    ServiceRequest named = request;
    named.account = *account;
    auto own = OwnAccount(named);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    const ScoreReport report =
        _store.ReportScore(request.name, *account, *score, _clock.NowMs(),
                           _settings.scoreReportLimit, _settings.scoreReportWindowMs);
    if (report.outcome == ScoreReport::Outcome::RateLimited) {
      return Refuse(429, err::kRateLimited, "too many score reports; try again in a minute");
    }
    // A score that does not beat the stored one is still a success: the reply is 200 with raised
    // false and the best score that stands.
    return Json(
        {{"best", report.best}, {"raised", report.outcome == ScoreReport::Outcome::Raised}});
  });
}

Reply GameService::ReadBoard(const ServiceRequest& request) {
  if (!IsName(request.name)) return BadRequest("the board name is not allowed");
  int top = 10;
  if (!request.query.empty()) {
    top = 0;
    for (char c : request.query) {
      // Testing top before it grows keeps it from overflowing, however long the query. With a
      // maximum of 100, "1000" reaches 1000 and is refused after the loop, while "10000" is
      // refused at its fifth digit. Leading zeros are harmless: "007" gives 7.
      if (c < '0' || c > '9' || top > _settings.boardTopMax) return BadRequest("top: 1 to 100");
      top = top * 10 + (c - '0');
    }
    if (top < 1 || top > _settings.boardTopMax) return BadRequest("top: 1 to 100");
  }
  return Guarded("board read", [&]() -> Reply {
    // A board belongs to no account, so a valid session is enough here. Its account selects the
    // "own" entry, which is null when the store has none.
    auto session = SessionOf(request);
    if (auto* refusal = std::get_if<Reply>(&session)) return std::move(*refusal);
    const BoardView view = _store.ReadBoard(request.name, std::get<std::string>(session), top);
    json places = json::array();
    for (const auto& entry : view.top) places.push_back(Place(entry));
    return Json({{"board", request.name},
                 {"top", std::move(places)},
                 {"own", view.own ? Place(*view.own) : json(nullptr)}});
  });
}

Reply GameService::ListSaves(const ServiceRequest& request) {
  return Guarded("saved-game list", [&]() -> Reply {
    auto own = OwnAccount(request);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    json saves = json::array();
    // Each entry carries the description of a save without its data; a client fetches the data by
    // name through ReadSave.
    for (const auto& save : _store.ListSaves(request.account, _settings.savesListedMax)) {
      saves.push_back(Meta(save));
    }
    return Json({{"saves", std::move(saves)}});
  });
}

Reply GameService::ReadSave(const ServiceRequest& request) {
  if (!IsName(request.name)) return BadRequest("the saved game's name is not allowed");
  return Guarded("saved-game read", [&]() -> Reply {
    auto own = OwnAccount(request);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    auto save = _store.ReadSave(request.account, request.name);
    if (!save) return Refuse(404, err::kNotFound, "no saved game of this name");
    json value = Meta(*save);
    // JSON text cannot hold arbitrary bytes, so the data travels as Base64, about a third larger,
    // while the "bytes" field keeps the size before encoding.
    value["data"] = Base64(save->data);
    return Json(value);
  });
}

Reply GameService::CommitSave(const ServiceRequest& request) {
  if (!IsName(request.name)) return BadRequest("the saved game's name is not allowed");
  auto object = Object(request.body);
  if (!object) return BadRequest("the body must be a JSON object");
  const std::string* data = TextField(*object, "data");
  const auto playTime = CountField(*object, "playTimeMs");
  // The description is optional: when it is missing or not text, the save is stored with an empty
  // one, and the request is not refused.
  const std::string* description = TextField(*object, "description");
  if (!data) return BadRequest("data (base64) is missing");
  if (!playTime) return BadRequest("playTimeMs must be a whole number from 0");
  auto bytes = FromBase64(*data);
  if (!bytes) return BadRequest("data is not base64");
  return Guarded("saved-game commit", [&]() -> Reply {
    auto own = OwnAccount(request);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    SavedGameRecord save{request.name,
                         std::move(*bytes),
                         *playTime,
                         _clock.NowMs(),
                         description ? *description : std::string(),
                         0};
    // The size is taken from save.data because the decoded bytes were moved there; the 0 above
    // only fills the field until now.
    save.bytes = static_cast<std::int64_t>(save.data.size());
    const SaveCommit commit = _store.CommitSave(request.account, save);
    // The status is 200 whether or not the save was written, so a client must read "written". The
    // details returned are those of the save the store kept, which need not be the one just sent.
    return Json({{"written", commit.written}, {"save", Meta(commit.kept)}});
  });
}

Reply GameService::DeleteSave(const ServiceRequest& request) {
  if (!IsName(request.name)) return BadRequest("the saved game's name is not allowed");
  return Guarded("saved-game deletion", [&]() -> Reply {
    auto own = OwnAccount(request);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    // The store reports whether there was something to delete, so deleting the same name twice
    // gives 204 and then 404.
    if (!_store.DeleteSave(request.account, request.name)) {
      return Refuse(404, err::kNotFound, "no saved game of this name");
    }
    return Reply{204, "", "application/json"};
  });
}

Reply GameService::ReportAchievement(const ServiceRequest& request) {
  if (!IsName(request.name)) return BadRequest("the achievement id is not allowed");
  auto object = Object(request.body);
  if (!object) return BadRequest("the body must be a JSON object");
  const auto progress = CountField(*object, "progress");
  const auto target = CountField(*object, "target");
  // The two null tests must come before the target is read. A target of 0 is refused, but progress
  // is not compared with the target here: 12 of 10 goes on to the store.
  if (!progress || !target || *target < 1) {
    return BadRequest("progress (from 0) and target (from 1) must be whole numbers");
  }
  return Guarded("achievement report", [&]() -> Reply {
    auto own = OwnAccount(request);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    // The reply is built from the record the store returns, not from the numbers sent, so the
    // client sees the state that now holds.
    return Json(Achievement(_store.ReportAchievement(request.account, request.name, *progress,
                                                     *target, _clock.NowMs())));
  });
}

Reply GameService::ListAchievements(const ServiceRequest& request) {
  return Guarded("achievement list", [&]() -> Reply {
    auto own = OwnAccount(request);
    if (auto* refusal = std::get_if<Reply>(&own)) return std::move(*refusal);
    json list = json::array();
    // Unlike the saved-game list, this one passes no maximum to the store.
    for (const auto& record : _store.ListAchievements(request.account)) {
      list.push_back(Achievement(record));
    }
    return Json({{"achievements", std::move(list)}});
  });
}

}  // namespace qmsrv
