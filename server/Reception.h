#pragma once
// The connections of the HTTP side, held by one thread of their own until each has sent a
// whole request (its head, and its body as the head announces it); only then is the
// request handed to a request thread, which answers it and gives the connection back for
// the next request. A client that is slow or never finishes costs a socket and a buffer,
// never a request thread, and is dropped when its time is up: a request must arrive whole
// within its time from its first byte, and a kept-alive connection may wait so long for the
// next one. At most so many connections are held at once; more are closed as they come.
//
// A head longer than the limit, or a body announced larger than the limit, is handed on as
// far as it came, so that the HTTP parser refuses it at once. A client that waits for
// "100 Continue" before its body gets it here.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qmsrv {

struct ReceptionSettings {
  std::size_t maxConnections = 512;
  std::size_t maxHeadBytes = 16 * 1024;
  std::size_t maxBodyBytes = 64 * 1024;
  std::chrono::milliseconds requestTime{10'000};  // a whole request, from its first byte
  std::chrono::milliseconds idleTime{2'000};      // between the requests of a connection
  std::chrono::milliseconds writeTime{10'000};    // each write of an answer
  std::size_t requestsPerConnection = 100;
  int threads = 16;                               // request threads
  std::size_t queued = 64;                        // whole requests waiting for a thread
};

class Reception {
 public:
  // Answers one whole request read from stream (last: the connection closes after it);
  // false when the connection must close.
  using Serve = std::function<bool(httplib::Stream& stream, bool last)>;

  Reception(ReceptionSettings settings, Serve serve);
  ~Reception();
  Reception(const Reception&) = delete;
  Reception& operator=(const Reception&) = delete;

  // Takes an accepted socket; closes it at once when full or stopping.
  void Take(int socket);
  // Takes no more connections, closes those waiting for a request, gives those in the middle
  // of one their time to finish, answers every whole request, and returns when none is left.
  void Stop();

  // Where a request ends in `bytes`: kNeedMore while it is incomplete; else the number of
  // its bytes (all of `bytes` when it is handed on as it is, being too large). Removes a
  // "100-continue" expectation from the head, setting `wantsContinue`.
  static constexpr std::size_t kNeedMore = static_cast<std::size_t>(-1);
  static std::size_t RequestEnd(std::string& bytes, const ReceptionSettings& settings,
                                bool& wantsContinue);

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd = -1;
    std::string bytes;          // received, not yet handed on
    Clock::time_point deadline;
    bool started = false;       // a byte of the current request has come
    bool continued = false;     // "100 Continue" sent for the current request
    bool busy = false;          // a request thread has it
    bool lingering = false;     // answered and closing: what the client still sends is read
                                // and dropped, so that it gets the answer, not a reset
    std::size_t served = 0;
  };
  struct Job {
    int fd;
    std::string bytes;
    std::size_t end;  // where the request ends in bytes
    bool last;
  };
  struct Returned {
    int fd;
    std::string leftover;
    bool keep;
  };

  void Loop();
  void Wake();
  void Admit(int fd);
  void Read(Connection& connection);
  void Examine(Connection& connection);
  void HandOn(Connection& connection, std::size_t end);
  void TakeBack(Returned returned);
  void Linger(Connection& connection);
  void Close(int fd);
  void Dispatch();
  void Work();

  ReceptionSettings _settings;
  Serve _serve;
  int _epoll = -1;
  int _wake = -1;
  std::thread _thread;

  // Shared with the accepting thread and the request threads.
  std::mutex _mutex;
  std::condition_variable _jobsReady;
  std::vector<int> _incoming;
  std::vector<Returned> _returned;
  std::deque<Job> _jobs;
  std::size_t _working = 0;
  bool _stopping = false;
  bool _finished = false;
  std::vector<std::thread> _workers;

  // The reception thread's own.
  std::unordered_map<int, Connection> _connections;
  std::deque<Job> _ready;  // whole requests waiting for room in the queue
};

}  // namespace qmsrv
