/*
 * Sends game service calls as HTTP requests and hands back their answers from Poll. Send only
 * queues a request with its completion in _pending; Poll runs the completions of finished requests
 * on its caller's thread, so no answer arrives without polling.
 */
#include "engine/services/ServerGameService.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/services/HttpClient.h"

namespace eng {

ServerGameService::ServerGameService(std::string baseUrl) : _baseUrl(std::move(baseUrl)) {
  if (_baseUrl.empty() || _baseUrl.back() != '/') _baseUrl += '/';
}

std::string ServerGameService::Describe() const {
  return "the game service at " + _baseUrl;
}

void ServerGameService::Send(Call call, std::function<void(Answer)> done) {
  // A call without a method sends nothing; Poll treats its null request as finished and delivers a
  // default Answer.
  if (call.method.empty()) {
    _pending.push_back({nullptr, std::move(done)});
    return;
  }
  HttpCall http;
  http.method = call.method;
  http.url = _baseUrl + call.path;
  http.body = call.body;
  http.timeoutSeconds = kTimeoutSeconds;
  if (!call.token.empty())
    http.headers.push_back(fmt::format("{}: {}", kSessionHeader, call.token));
  _pending.push_back({Http::Send(http), std::move(done)});
}

void ServerGameService::Poll() {
  // Answers that came in; a completion may start new calls, which wait for the next poll.
  std::vector<Pending> finished;
  std::erase_if(_pending, [&](Pending& pending) {
    if (pending.request && !pending.request->IsDone()) return false;
    finished.push_back(std::move(pending));
    return true;
  });
  // Completions run only after _pending is settled, because one that calls Send appends to that
  // vector and could invalidate a loop over it.
  for (Pending& pending : finished) {
    Answer answer;
    if (pending.request) {
      answer.status = static_cast<int>(pending.request->Status());
      answer.body = pending.request->Text();
      if (answer.status == 0) answer.error = pending.request->Error();
    }
    if (pending.done) pending.done(std::move(answer));
  }
}

}  // namespace eng
