/*
 * Answers game-service calls out of one JSON document held in memory, with a top-level table each
 * for accounts, sessions, boards, score reports, saves and achievements. Send only queues a call;
 * Poll takes the queue, passes the calls in order to Handle and hands each answer to its
 * completion. Handle splits the path, deals with accounts and sessions first, then demands a valid
 * session before it touches any other table. Branches that change a table call Save before they
 * answer, and the constructor's Load brings the same document back. The helpers in front check
 * ids, names, tokens and base64, hash passwords and build the JSON answers.
 */
#include "engine/services/LocalGameService.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"

namespace eng {

namespace {

using nlohmann::json;

// Two digits per byte, high half first: 0x3f gives "3f". The digits must stay lower case, since
// IsToken accepts no capitals.
std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Gives 64 hex digits. Sessions are stored and looked up under this value, so the token itself is
// not in the document.
std::string Sha256(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return Hex(digest, length);
}

// The text is twice as long as the byte count: 32 bytes make the 64 digits IsToken asks for, 16
// bytes a salt of 32. It is empty when the random generator fails.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) return {};
  return Hex(buffer.data(), bytes);
}

// scrypt at N = 2^14, r = 8, p = 1 (16 MiB), over a random salt: "scrypt$salt$key".
std::string Scrypt(const std::string& password, const std::string& salt) {
  unsigned char key[32];
  // The salt goes in as its hex text, not as decoded bytes. The stored string does not carry N, r
  // or p, so changing them here would make every password hashed earlier fail to match. The 64 MiB
  // is only the ceiling the library may use, above the 16 MiB this cost needs.
  if (EVP_PBE_scrypt(password.data(), password.size(),
                     reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), 1 << 14, 8,
                     1, 64 * 1024 * 1024, key, sizeof key) != 1) {
    // An empty result counts as a mismatch in PasswordMatches, because a stored hash with two '$'
    // is longer than that.
    return {};
  }
  return "scrypt$" + salt + "$" + Hex(key, sizeof key);
}

// Cuts the salt out of the stored string, hashes the given password with it and compares the whole
// strings. In "scrypt$ab12$..." the marks are at 6 and 11, so the salt is the 4 characters from 7.
bool PasswordMatches(const std::string& stored, const std::string& password) {
  const size_t first = stored.find('$'), second = stored.find('$', first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  const std::string again = Scrypt(password, stored.substr(first + 1, second - first - 1));
  // CRYPTO_memcmp takes the same time wherever the texts differ, but reads the full length of
  // both, so the sizes must be compared first.
  return again.size() == stored.size() &&
         CRYPTO_memcmp(again.data(), stored.data(), stored.size()) == 0;
}

// One rule for account ids and passwords: 2 to 32 ASCII letters, digits or underscores. The ranges
// are spelled out so that the locale has no say.
bool IsIdOrPassword(const std::string& text) {
  if (text.size() < 2 || text.size() > 32) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The rule for board, save and achievement names: 1 to 64 characters, also allowing '-' and '.',
// but not the path names "." and "..".
bool IsName(const std::string& text) {
  if (text.empty() || text.size() > 64 || text == "." || text == "..") return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

// Tests only the shape RandomHex(32) produces; whether the session exists is for sessionAccount to
// find out.
bool IsToken(const std::string& text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Undoes percent escapes in one path part: "a%5Fb" becomes "a_b". It runs after the split at '/',
// so an escaped slash stays inside its part. A '%' with fewer than two characters behind it, or
// one like "%4g" where strtol stops early, is kept as it stands.
std::string Decoded(const std::string& part) {
  std::string out;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '%' && i + 2 < part.size()) {
      const std::string hex = part.substr(i + 1, 2);
      char* end = nullptr;
      const long value = std::strtol(hex.c_str(), &end, 16);
      if (end == hex.c_str() + 2) {
        out += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    out += part[i];
  }
  return out;
}

GameService::Answer Reply(int status, json body) {
  return {status, body.dump(), ""};
}
// The code is the fixed word for the program, the message the text for a reader; both travel in
// the JSON body beside the status.
GameService::Answer Refuse(int status, const char* code, const char* message) {
  return Reply(status, {{"error", code}, {"message", message}});
}
GameService::Answer BadRequest(const char* message) {
  return Refuse(400, "bad_request", message);
}

// Accepts whole numbers from 0 to 2^53, the range in which a double still holds every integer. A
// JSON 5.0 is a float and is refused. A value of 2^63 or more turns negative in the conversion and
// is refused too. The out value may be written even when the result is false, so use it only after
// true.
bool Count(const json& object, const char* key, std::int64_t& out) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return false;
  out = found->get<std::int64_t>();
  return out >= 0 && out <= (std::int64_t{1} << 53);
}

// Describes a save without its data, so a list of saves stays small.
json Meta(const std::string& name, const json& save) {
  const std::string data = save.value("data", "");
  // The stored text is base64: its byte count without padding.
  size_t bytes = data.size() / 4 * 3;
  // Each '=' stands for one byte less: "QQ==" starts at 3 and ends at 1, "QUI=" ends at 2.
  if (!data.empty() && data.back() == '=') --bytes;
  if (data.size() > 1 && data[data.size() - 2] == '=') --bytes;
  return {{"name", name},
          {"playTimeMs", save.value("playTimeMs", std::int64_t{0})},
          {"modifiedMs", save.value("modifiedMs", std::int64_t{0})},
          {"description", save.value("description", "")},
          {"bytes", bytes}};
}

// Empty text passes, so a save may hold no data. For anything longer the length test guarantees at
// least 4 characters, which keeps size() - 2 below from wrapping.
bool IsBase64(const std::string& text) {
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
    // '=' may stand last, or last but one when another follows: "QQ==" passes, "QQ=A" does not.
    const bool padding =
        c == '=' && i >= text.size() - 2 && (i == text.size() - 1 || text.back() == '=');
    if (!letter && !padding) return false;
  }
  return true;
}

}  // namespace

// The whole content of the file. Defined here so that the header needs no JSON library.
struct LocalGameService::State {
  json data = json::object();

  // Creates the table when it is missing or not an object, so callers can index it directly. JSON
  // objects are std::map by default, so a reference to one table stays valid when another is
  // added; Handle relies on this when it holds a board and then asks for the reports.
  json& At(const char* table) {
    if (!data.contains(table) || !data[table].is_object()) data[table] = json::object();
    return data[table];
  }
};

// Without a folder _file stays empty, and Load and Save return at once.
LocalGameService::LocalGameService(std::optional<std::filesystem::path> folder)
    : _state(std::make_unique<State>()) {
  if (folder) _file = *folder / kFileName;
  Load();
}

// Must stand where State is complete, or unique_ptr could not delete it.
LocalGameService::~LocalGameService() = default;

std::string LocalGameService::Describe() const {
  return _file ? "the local game service in " + _file->string()
               : std::string("the local game service (in memory)");
}

// The clock counts seconds; the fraction of a millisecond is cut off, so 1.2345 s gives 1234.
std::int64_t LocalGameService::NowMs() const {
  return static_cast<std::int64_t>(Clock::NowEpoch() * 1000.0);
}

void LocalGameService::Load() {
  if (!_file) return;
  std::error_code error;
  if (!std::filesystem::exists(*_file, error)) return;
  std::ifstream in(*_file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The last argument turns exceptions off: broken or empty text comes back as a discarded value,
  // tested next.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) {
    // The bad file gets a new name because the next Save would otherwise replace it.
    std::filesystem::path aside = *_file;
    aside += ".unreadable";
    std::filesystem::rename(*_file, aside, error);
    Log::Warn("Game service: {} could not be read; kept as {}, starting empty", _file->string(),
              aside.string());
    return;
  }
  _state->data = std::move(value);
}

void LocalGameService::Save() {
  if (!_file) return;
  std::filesystem::path temporary = *_file;
  temporary += ".tmp";
  {
    // The block closes the stream before the rename, which Windows needs.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << _state->data.dump();
    // Pushes buffered text out first, so that a full disk shows in the test below and the old file
    // stays in place.
    out.flush();
    if (!out) {
      Log::Error("Game service: {} could not be written", temporary.string());
      return;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, *_file, error);
  if (error)
    Log::Error("Game service: {} could not be replaced: {}", _file->string(), error.message());
}

// Does not call the completion even when the answer could be known at once, so a caller can finish
// its own work first.
void LocalGameService::Send(Call call, std::function<void(Answer)> done) {
  _queue.emplace_back(std::move(call), std::move(done));
}

void LocalGameService::Poll() {
  // Calls made by a completion wait for the next poll, as they would for a server.
  auto batch = std::move(_queue);
  // A moved-from deque has no promised content; clearing it makes it surely empty for new calls.
  _queue.clear();
  for (auto& [call, done] : batch) {
    // A call without a method skips Handle and completes with a default Answer. The others run in
    // the order sent, so each sees the changes of those before it.
    Answer answer = call.method.empty() ? Answer{} : Handle(call);
    if (done) done(std::move(answer));
  }
}

GameService::Answer LocalGameService::Handle(const Call& call) {
  std::string path = call.path, query;
  if (const size_t mark = path.find('?'); mark != std::string::npos) {
    query = path.substr(mark + 1);
    path.resize(mark);
  }
  std::vector<std::string> parts;
  // Paths carry no leading slash: "service/boards/main?top=5" gives the parts service, boards and
  // main. "/service/..." would begin with an empty part and be refused.
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    // At the last part slash is npos, the count becomes huge, and substr takes whatever is left.
    parts.push_back(Decoded(path.substr(start, slash - start)));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 2 || parts[0] != "service") return Refuse(404, "not_found", "no such path");
  const std::string& what = parts[1];
  const std::int64_t now = NowMs();
  // A missing body becomes null and a broken one a discarded value; neither is an object, so the
  // is_object tests below refuse both.
  json body = call.body.empty() ? json() : json::parse(call.body, nullptr, false);

  // --- accounts and sessions ---
  auto newSession = [&](const std::string& account) {
    // The caller receives the token here and nowhere else, since only its hash is stored.
    const std::string token = RandomHex(32);
    _state->At("sessions")[Sha256(token)] = {{"account", account}, {"expiresMs", now + kSessionMs}};
    // This also writes the new account that the "accounts" branch has just added without saving.
    Save();
    return Reply(200, {{"account", account}, {"token", token}, {"expiresMs", now + kSessionMs}});
  };
  auto sessionAccount = [&]() -> std::optional<std::string> {
    // Checks the shape first, then looks the token up by its hash. A session is over from the very
    // millisecond of expiresMs.
    if (!IsToken(call.token)) return std::nullopt;
    json& sessions = _state->At("sessions");
    auto found = sessions.find(Sha256(call.token));
    if (found == sessions.end() || found->value("expiresMs", std::int64_t{0}) <= now) {
      return std::nullopt;
    }
    return found->value("account", "");
  };
  if (what == "accounts" || what == "sessions") {
    if (parts.size() != 2) return Refuse(404, "not_found", "no such path");
    // Signing out removes only the session of this call; other sessions of the same account go on.
    if (what == "sessions" && call.method == "DELETE") {
      if (!sessionAccount()) return Refuse(401, "no_session", "the session has ended");
      _state->At("sessions").erase(Sha256(call.token));
      Save();
      return {204, "", ""};
    }
    if (call.method != "POST") return Refuse(405, "bad_request", "method not allowed");
    if (!body.is_object()) return BadRequest("the body must be a JSON object");
    // A missing id or one of another type becomes an empty string, which IsIdOrPassword then
    // refuses; the password is read the same way.
    const std::string id =
        body.value("id", json()).is_string() ? body["id"].get<std::string>() : "";
    const std::string password =
        body.value("password", json()).is_string() ? body["password"].get<std::string>() : "";
    if (!IsIdOrPassword(id)) return BadRequest("the id is missing or not allowed");
    if (!IsIdOrPassword(password)) return BadRequest("the password is missing or not allowed");
    json& accounts = _state->At("accounts");
    if (what == "accounts") {
      if (accounts.contains(id)) return Refuse(409, "taken", "the id is taken");
      // A fresh salt for each account, so equal passwords do not give equal hashes.
      accounts[id] = {{"passwordHash", Scrypt(password, RandomHex(16))},
                      {"failures", json::array()}};
      return newSession(id);
    }
    if (!accounts.contains(id)) return Refuse(404, "no_account", "there is no account of this id");
    json& account = accounts[id];
    // Tested before the password: during a lock even the right one gets 429, and further tries
    // neither count nor prolong it.
    if (account.value("lockedUntilMs", std::int64_t{0}) > now) {
      return Refuse(429, "locked", "locked after failed passwords");
    }
    // Keeps only the failures inside the window and adds this one. With failures at minutes 0, 1,
    // 2, 3 and 4 the fifth still answers 401 but locks until minute 14; by then all five have left
    // the ten-minute window and counting starts anew.
    if (!PasswordMatches(account.value("passwordHash", ""), password)) {
      json failures = json::array();
      for (const auto& at : account.value("failures", json::array())) {
        if (at.is_number_integer() && at.get<std::int64_t>() > now - kFailureWindowMs)
          failures.push_back(at);
      }
      failures.push_back(now);
      if (static_cast<int>(failures.size()) >= kFailureLimit)
        account["lockedUntilMs"] = now + kLockMs;
      account["failures"] = std::move(failures);
      Save();
      return Refuse(401, "wrong_password", "the password is incorrect");
    }
    return newSession(id);
  }

  // --- everything else needs a session ---
  const auto signedIn = sessionAccount();
  if (!signedIn) return Refuse(401, "no_session", "the session has ended or never began");
  // Refers into signedIn, which lives to the end of Handle.
  const std::string& me = *signedIn;

  if (what == "boards" && parts.size() >= 3) {
    const std::string& board = parts[2];
    if (!IsName(board)) return BadRequest("the board name is not allowed");
    // Indexing creates a board on first use, so any allowed name is a board; it reaches the file
    // with the next Save.
    json& scores = _state->At("boards")[board];
    if (!scores.is_object()) scores = json::object();
    if (parts.size() == 4 && parts[3] == "scores" && call.method == "POST") {
      std::int64_t score = 0;
      if (!body.is_object() || !body.value("account", json()).is_string()) {
        return BadRequest("the account is missing");
      }
      if (!Count(body, "score", score))
        return BadRequest("the score must be a whole number from 0");
      if (body["account"].get<std::string>() != me) {
        return Refuse(403, "other_account", "the session belongs to another account");
      }
      // The allowance is counted per account over all boards, and only after the checks above, so
      // a malformed report does not use it up.
      json& reports = _state->At("reports")[me];
      json kept = json::array();
      if (reports.is_array()) {
        for (const auto& at : reports) {
          if (at.is_number_integer() && at.get<std::int64_t>() > now - kScoreReportWindowMs)
            kept.push_back(at);
        }
      }
      // With 10 reports in the last minute the next is refused and not recorded itself, so a place
      // comes free as soon as the oldest is a minute old.
      if (static_cast<int>(kept.size()) >= kScoreReportLimit) {
        reports = std::move(kept);
        return Refuse(429, "rate_limited", "too many score reports; try again in a minute");
      }
      kept.push_back(now);
      reports = std::move(kept);
      bool raised = false;
      // Only a higher score replaces the old one. An equal score keeps the earlier reportedMs,
      // which decides ties in the ranking. A first score of 0 still counts as raised.
      if (!scores.contains(me) || scores[me].value("score", std::int64_t{0}) < score) {
        scores[me] = {{"score", score}, {"reportedMs", now}};
        raised = true;
      }
      Save();
      return Reply(200, {{"best", scores[me].value("score", std::int64_t{0})}, {"raised", raised}});
    }
    if (parts.size() != 3 || call.method != "GET") return Refuse(404, "not_found", "no such path");
    int top = 10;
    // Only a query that begins with "top=" is read. atoi stops at the first non-digit, so
    // "top=25&x=1" gives 25, and "top=abc" gives 0 and is refused below.
    if (query.rfind("top=", 0) == 0) top = std::atoi(query.c_str() + 4);
    if (top < 1 || top > 100) return BadRequest("top: 1 to 100");
    struct Row {
      std::string account;
      std::int64_t score, reportedMs;
    };
    std::vector<Row> rows;
    for (auto& [account, entry] : scores.items()) {
      rows.push_back({account, entry.value("score", std::int64_t{0}),
                      entry.value("reportedMs", std::int64_t{0})});
    }
    // Highest score first, then the earlier report, then the account name. Accounts are unique
    // keys, so the order is total: two scores of 50 reported at 5 and 10 get ranks 1 and 2, not a
    // shared rank.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      if (a.score != b.score) return a.score > b.score;
      if (a.reportedMs != b.reportedMs) return a.reportedMs < b.reportedMs;
      return a.account < b.account;
    });
    json list = json::array(), own = nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
      json place = {{"rank", i + 1}, {"account", rows[i].account}, {"score", rows[i].score}};
      // The loop runs past the top rows because the player's own place is reported wherever it
      // lies; it stays null without a score.
      if (static_cast<int>(i) < top) list.push_back(place);
      if (rows[i].account == me) own = place;
    }
    return Reply(200, {{"board", board}, {"top", std::move(list)}, {"own", std::move(own)}});
  }

  if ((what == "saves" || what == "achievements") && parts.size() >= 3) {
    const std::string& account = parts[2];
    if (!IsIdOrPassword(account)) return BadRequest("the account id is not allowed");
    if (account != me)
      return Refuse(403, "other_account", "the session belongs to another account");
    if (parts.size() == 4 && !IsName(parts[3])) return BadRequest("the name is not allowed");
    if (parts.size() > 4) return Refuse(404, "not_found", "no such path");
    // The path word is also the table name; inside it each account has its own object of names.
    json& mine = _state->At(what.c_str())[me];
    if (!mine.is_object()) mine = json::object();

    if (what == "saves") {
      if (parts.size() == 3 && call.method == "GET") {
        std::vector<std::pair<std::string, json>> saves;
        for (auto& [name, save] : mine.items()) saves.emplace_back(name, Meta(name, save));
        // Newest first; saves of the same millisecond go by name.
        std::sort(saves.begin(), saves.end(), [](const auto& a, const auto& b) {
          if (a.second["modifiedMs"] != b.second["modifiedMs"]) {
            return a.second["modifiedMs"] > b.second["modifiedMs"];
          }
          return a.first < b.first;
        });
        json list = json::array();
        for (auto& [name, meta] : saves) list.push_back(std::move(meta));
        return Reply(200, {{"saves", std::move(list)}});
      }
      if (parts.size() != 4) return Refuse(404, "not_found", "no such path");
      const std::string& name = parts[3];
      if (call.method == "GET") {
        if (!mine.contains(name)) return Refuse(404, "not_found", "no saved game of this name");
        json meta = Meta(name, mine[name]);
        meta["data"] = mine[name].value("data", "");
        return Reply(200, meta);
      }
      if (call.method == "DELETE") {
        if (!mine.contains(name)) return Refuse(404, "not_found", "no saved game of this name");
        mine.erase(name);
        Save();
        return {204, "", ""};
      }
      if (call.method != "PUT") return Refuse(404, "not_found", "no such path");
      std::int64_t playTime = 0;
      if (!body.is_object() || !body.value("data", json()).is_string()) {
        return BadRequest("data (base64) is missing");
      }
      if (!Count(body, "playTimeMs", playTime)) {
        return BadRequest("playTimeMs must be a whole number from 0");
      }
      const std::string data = body["data"].get<std::string>();
      if (!IsBase64(data)) return BadRequest("data is not base64");
      bool written = false;
      // Less play time does not overwrite more: with 5000 stored, 4000 is turned away and 5000 or
      // above is written. The answer is 200 either way; "written" tells which, and "save"
      // describes what is now kept.
      if (!mine.contains(name) || mine[name].value("playTimeMs", std::int64_t{0}) <= playTime) {
        mine[name] = {{"data", data},
                      {"playTimeMs", playTime},
                      {"modifiedMs", now},
                      {"description", body.value("description", json()).is_string()
                                          ? body["description"].get<std::string>()
                                          : std::string()}};
        written = true;
        Save();
      }
      return Reply(200, {{"written", written}, {"save", Meta(name, mine[name])}});
    }

    auto record = [](const std::string& id, const json& a) {
      // There is no stored flag: an achievement counts as unlocked when it has an integer
      // unlockedMs.
      const bool unlocked = a.contains("unlockedMs") && a["unlockedMs"].is_number_integer();
      return json{{"id", id},
                  {"progress", a.value("progress", std::int64_t{0})},
                  {"target", a.value("target", std::int64_t{0})},
                  {"unlocked", unlocked},
                  {"unlockedMs", unlocked ? a["unlockedMs"] : json(nullptr)}};
    };
    if (parts.size() == 3 && call.method == "GET") {
      json list = json::array();
      for (auto& [id, a] : mine.items()) list.push_back(record(id, a));  // sorted by id
      return Reply(200, {{"achievements", std::move(list)}});
    }
    if (parts.size() != 4 || call.method != "PUT") return Refuse(404, "not_found", "no such path");
    std::int64_t progress = 0, target = 0;
    if (!body.is_object() || !Count(body, "progress", progress) || !Count(body, "target", target) ||
        target < 1) {
      return BadRequest("progress (from 0) and target (from 1) must be whole numbers");
    }
    json& a = mine[parts[3]];
    if (!a.is_object()) a = json::object();
    // Progress does not fall: 7 stored and 3 sent stays 7. The target is taken from the latest
    // call.
    const std::int64_t best = std::max(a.value("progress", std::int64_t{0}), progress);
    a["progress"] = best;
    a["target"] = target;
    // Judged by the best progress, not the one sent: 7 stored, then 3 sent with target 5, unlocks.
    // The time is set once and survives a later, higher target.
    if (!(a.contains("unlockedMs") && a["unlockedMs"].is_number_integer()) && best >= target) {
      a["unlockedMs"] = now;
    }
    Save();
    return Reply(200, record(parts[3], a));
  }
  // Reached only with a valid session; without one an unknown path under "service" has already
  // answered 401.
  return Refuse(404, "not_found", "no such path");
}

}  // namespace eng
