#pragma once
// The local stand-in for the game service: the server's accounts, sessions, leaderboards,
// saved games and achievements kept on this device, in one file of the data folder
// (kFileName) or only in memory. It answers the calls exactly as the server does (the same
// statuses, limits and rules), one frame later, so the game runs offline and in tests the
// way it runs against the server. Passwords are kept as salted scrypt hashes and session
// tokens as their SHA-256, as the server keeps them.
//
// The file is rewritten whole (to a temporary file, then renamed over the old one) after
// each change; one that cannot be read is moved aside and the stand-in starts empty.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/GameService.h"

namespace eng {

class LocalGameService final : public GameService {
 public:
  static constexpr const char* kFileName = "game-service.json";
  // The server's rules.
  static constexpr std::int64_t kSessionMs = 30LL * 24 * 3600 * 1000;
  static constexpr int kScoreReportLimit = 10;
  static constexpr std::int64_t kScoreReportWindowMs = 60'000;
  static constexpr int kFailureLimit = 5;
  static constexpr std::int64_t kFailureWindowMs = 600'000, kLockMs = 600'000;

  // folder: where the file lives; nullopt keeps everything in memory.
  explicit LocalGameService(std::optional<std::filesystem::path> folder = std::nullopt);
  ~LocalGameService() override;

  std::string Describe() const override;
  void Poll() override;

  // The stand-in's answer to one call, at once (what Poll delivers a frame later).
  Answer Handle(const Call& call);

 protected:
  void Send(Call call, std::function<void(Answer)> done) override;

 private:
  struct State;
  void Load();
  void Save();
  std::int64_t NowMs() const;

  std::optional<std::filesystem::path> _file;
  std::unique_ptr<State> _state;
  std::deque<std::pair<Call, std::function<void(Answer)>>> _queue;
};

}  // namespace eng
