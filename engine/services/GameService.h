#pragma once
// The game-services platform: sign-in, leaderboards, achievements and saved games by name.
//
// The operations are the same whoever serves them; two implementations carry them:
//   ServerGameService  the game service of our backup server, over HTTP (ServerGameService.h)
//   LocalGameService   a stand-in in the data folder, for offline play and tests
//                      (LocalGameService.h), which answers exactly as the server does
// Both speak the server's requests (JSON bodies, paths of server/GameServiceWire.h); this
// class builds them and reads the answers, so the game sees one behaviour.
//
// Every operation ends by calling its completion once, on the main thread, from a later
// frame's Poll (never from inside the call). A session the service no longer knows (ended,
// signed out elsewhere) is forgotten as the answer says so, and the session observer hears
// of every change, so the game can keep the token where it keeps its state. The password
// is sent to sign in and create an account, and never kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class GameServiceStatus {
  Success,
  NotSignedIn,  // no session, or the service no longer knows it
  WrongPassword,
  NoAccount,
  NameTaken,     // an account of this id exists
  Locked,        // too many wrong passwords for this id: try later
  RateLimited,   // too many score reports in a minute
  OtherAccount,  // the session is another account's
  NotFound,      // no saved game of that name
  Conflict,      // the stored saved game has a longer play time and was kept
  BadRequest,
  Busy,
  NetworkError,  // no answer (no connection, a time-out)
  ServerError,
};
// "Success", "NotSignedIn", ... as logs write it.
const char* StatusName(GameServiceStatus status);

struct GameServiceSession {
  std::string account;
  std::string token;
  std::int64_t expiresMs = 0;
};

struct LeaderboardPlace {
  std::int64_t rank = 0;
  std::string account;
  std::int64_t score = 0;
};

struct Leaderboard {
  std::string board;
  std::vector<LeaderboardPlace> top;
  std::optional<LeaderboardPlace> own;  // the player's place, when it has a score
};

struct SavedGameMetadata {
  std::string name;
  std::string description;
  std::int64_t playTimeMs = 0;
  std::int64_t modifiedMs = 0;  // 0: not stored yet (a saved game opened new)
  std::int64_t bytes = 0;
  bool isOpen = false;  // opened (by OpenSavedGame) and not yet committed
};

struct Achievement {
  std::string id;
  std::int64_t progress = 0;
  std::int64_t target = 0;
  bool unlocked = false;
};

class GameService {
 public:
  template <class T>
  using Done = std::function<void(GameServiceStatus, T)>;
  using StatusDone = std::function<void(GameServiceStatus)>;
  using SessionObserver = std::function<void(const std::optional<GameServiceSession>&)>;

  virtual ~GameService() = default;

  // What serves the operations, for the log ("the game service at ...", "the local stand-in").
  virtual std::string Describe() const = 0;
  // Delivers the answers that have come in: the engine calls it once per frame.
  virtual void Poll() = 0;

  // --- the session ---
  bool IsSignedIn() const { return _session.has_value(); }
  const std::optional<GameServiceSession>& Session() const { return _session; }
  // Takes up a session kept from an earlier run (the service says later whether it still
  // knows it).
  void Resume(GameServiceSession session);
  void SetSessionObserver(SessionObserver observer) { _observer = std::move(observer); }

  void SignIn(const std::string& id, const std::string& password, Done<GameServiceSession> done);
  void CreateAccount(const std::string& id, const std::string& password,
                     Done<GameServiceSession> done);
  // Forgets the session at once, and ends it on the service.
  void SignOut(StatusDone done = {});

  // --- leaderboards and achievements (signed in) ---
  // The best score on the board after the report.
  void ReportScore(const std::string& board, std::int64_t score, Done<std::int64_t> done);
  void LoadLeaderboard(const std::string& board, int top, Done<Leaderboard> done);
  void ReportAchievement(const std::string& id, std::int64_t progress, std::int64_t target,
                         Done<Achievement> done);
  void LoadAchievements(Done<std::vector<Achievement>> done);

  // --- saved games (signed in) ---
  // Opens the saved game of that name: its metadata, or a new one (modifiedMs 0) when none
  // is stored.
  void OpenSavedGame(const std::string& name, Done<SavedGameMetadata> done);
  // The bytes of an opened saved game (none for a new one).
  void ReadSavedGame(const SavedGameMetadata& game, Done<std::string> done);
  // Stores the bytes with the player's total play time. When the stored version has a
  // longer play time it is kept (Conflict, with its metadata): the longest play wins.
  void CommitSavedGame(const SavedGameMetadata& game, const std::string& bytes,
                       std::int64_t playTimeMs, const std::string& description,
                       Done<SavedGameMetadata> done);
  // The player's saved games, the last modified first, at most `max`.
  void ListSavedGames(int max, Done<std::vector<SavedGameMetadata>> done);
  void DeleteSavedGame(const std::string& name, StatusDone done);

  // --- what the implementations carry ---
  struct Call {
    std::string method;  // GET, POST, PUT, DELETE
    std::string path;    // below the service's base, e.g. "service/boards/x?top=10"
    std::string body;    // JSON, or empty
    std::string token;   // the session header's value, or empty
  };
  struct Answer {
    int status = 0;     // the HTTP status; 0: no answer came
    std::string body;   // JSON
    std::string error;  // why no answer came
  };

 protected:
  // Sends the call; `done` runs from a later Poll with the answer.
  virtual void Send(Call call, std::function<void(Answer)> done) = 0;

 private:
  void Request(Call call, std::function<void(GameServiceStatus, const std::string&)> done);
  void Start(const std::string& method, const std::string& path, const std::string& body,
             std::function<void(GameServiceStatus, const std::string&)> done);
  void SetSession(std::optional<GameServiceSession> session);
  void SessionCall(const std::string& path, const std::string& id, const std::string& password,
                   Done<GameServiceSession> done);

  std::optional<GameServiceSession> _session;
  SessionObserver _observer;
};

// The running engine's game service, for game code.
class GameServices {
 public:
  static GameService& Get();
};

}  // namespace eng
