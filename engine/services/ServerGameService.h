#pragma once
// The game service of our backup server ("[game_service] base_url"), over HTTP. Each call is
// one request with the session token in the X-Quillmoor-Session header (never in the URL),
// no redirects, and a time-out of kTimeoutSeconds.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/GameService.h"

namespace eng {

class HttpRequest;

class ServerGameService final : public GameService {
 public:
  static constexpr long kTimeoutSeconds = 30;
  static constexpr const char* kSessionHeader = "X-Quillmoor-Session";

  // baseUrl: the server's base, ending in "/" (one is added when missing).
  explicit ServerGameService(std::string baseUrl);

  std::string Describe() const override;
  void Poll() override;

 protected:
  void Send(Call call, std::function<void(Answer)> done) override;

 private:
  struct Pending {
    std::shared_ptr<HttpRequest> request;  // null: answered at the next poll
    std::function<void(Answer)> done;
  };
  std::string _baseUrl;
  std::vector<Pending> _pending;
};

}  // namespace eng
