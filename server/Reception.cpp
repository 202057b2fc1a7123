/*
 * Serves HTTP connections with one epoll thread that gathers whole requests and a set of worker
 * threads that answer them. A socket given to Take passes to the loop, which reads it until
 * RequestEnd finds the end of a request; HandOn and Dispatch queue that request for Work, and its
 * outcome comes back through TakeBack, to wait for the next request or to Linger. While a worker
 * has a connection it is marked busy and is out of epoll, so the loop leaves its socket alone.
 * Lists that cross threads are guarded by _mutex, and an eventfd wakes the loop. Stop ends the
 * loop before the workers.
 */
#include "server/Reception.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace qmsrv {

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True also when poll reports an error or hangup rather than readiness; the send that follows then
// fails and tells the caller. An interrupted wait begins again with the full time.
bool Waits(int fd, short events, std::chrono::milliseconds time) {
  pollfd one{fd, events, 0};
  for (;;) {
    const int got = ::poll(&one, 1, static_cast<int>(time.count()));
    if (got < 0 && errno == EINTR) continue;
    return got > 0;
  }
}

// For a family other than IPv4 and IPv6 the text is empty and port keeps its value. That is also
// the outcome when getpeername or getsockname fails, as the callers pass a zeroed address.
std::string AddressText(const sockaddr_storage& address, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  return text;
}

// A connection's request as the HTTP parser reads it: the bytes received first, then (should
// it want more) the socket itself; answers are written to the socket.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int fd, std::string bytes, std::size_t end, const ReceptionSettings& settings)
      : _fd(fd), _bytes(std::move(bytes)), _end(end), _settings(settings) {}

  bool is_readable() const override { return _at < _end; }
  bool is_writable() const override { return Waits(_fd, POLLOUT, _settings.writeTime); }
  // Stops at _end even if _bytes holds more: what lies beyond belongs to the next request and is
  // kept for Leftover.
  ssize_t read(char* ptr, size_t size) override {
    // The request is all there is to read: a parser that wants more (of a request handed on
    // as too large) finds its end at once, and the connection ends with this answer.
    if (_at >= _end) {
      _readPastBytes = true;
      return 0;
    }
    const std::size_t n = std::min(size, _end - _at);
    std::memcpy(ptr, _bytes.data() + _at, n);
    _at += n;
    return static_cast<ssize_t>(n);
  }
  // The socket is non-blocking, so a full send buffer leads back to Waits, and -1 is returned once
  // writeTime passes without room. The count may be less than size. MSG_NOSIGNAL turns a write to
  // a closed peer into an error instead of a SIGPIPE that would end the process.
  ssize_t write(const char* ptr, size_t size) override {
    for (;;) {
      if (!Waits(_fd, POLLOUT, _settings.writeTime)) return -1;
      const ssize_t sent = ::send(_fd, ptr, size, MSG_NOSIGNAL);
      if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return sent;
    }
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getpeername(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    ip = AddressText(address, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    ip = AddressText(address, port);
  }
  socket_t socket() const override { return _fd; }

  // The bytes after the request (a next request sent before the answer); whether the parser
  // read other than the request's bytes (or not all of them), so that where the next
  // request begins is not known.
  std::string Leftover() const { return _bytes.substr(std::max(_at, _end)); }
  bool ReadPastBytes() const { return _readPastBytes || _at < _end; }

 private:
  int _fd;
  std::string _bytes;
  // One past the request's last byte in _bytes. It must not exceed _bytes.size(), or read would
  // copy beyond the string.
  std::size_t _end;
  std::size_t _at = 0;
  bool _readPastBytes = false;
  const ReceptionSettings& _settings;
};

}  // namespace

namespace {

// Where a chunked body that begins at `at` ends, as RequestEnd tells it.
std::size_t ChunkedEnd(const std::string& bytes, std::size_t at, const ReceptionSettings& settings) {
  // Sum of the chunk sizes so far, without size lines and line ends. Example with at = 0: in
  // "5\r\nhello\r\n0\r\n\r\n" the size 5 moves at to 3 and then to 10, the size 0 moves it to 13,
  // and the empty line there gives the end 15.
  std::size_t body = 0;
  for (;;) {
    const std::size_t lineEnd = bytes.find("\r\n", at);
    if (lineEnd == std::string::npos) {
      return bytes.size() - at > settings.maxHeadBytes ? bytes.size() : Reception::kNeedMore;
    }
    std::string_view sizeText(bytes.data() + at, lineEnd - at);
    // A chunk extension is cut off at the semicolon: "1a;x=y" leaves "1a", which is 26 bytes.
    sizeText = Trimmed(sizeText.substr(0, sizeText.find(';')));
    std::size_t size = 0;
    const auto [ptr, error] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
    // The ptr test refuses text with a readable beginning only, such as "5g". Returning the whole
    // buffer hands the request on, so that the parser meets the bad chunk itself.
    if (error != std::errc() || ptr != sizeText.data() + sizeText.size() || sizeText.empty()) {
      return bytes.size();
    }
    at = lineEnd + 2;
    if (size == 0) {  // the last chunk; then trailer lines up to an empty one
      if (bytes.size() < at + 2) return Reception::kNeedMore;
      if (bytes.compare(at, 2, "\r\n") == 0) return at + 2;
      const std::size_t end = bytes.find(kHeadEnd, at);
      if (end == std::string::npos) {
        return bytes.size() - at > settings.maxHeadBytes ? bytes.size() : Reception::kNeedMore;
      }
      return end + kHeadEnd.size();
    }
    // The size is tested alone before it is added, so a huge value can neither wrap the sum nor
    // the offsets computed below.
    if (size > settings.maxBodyBytes || (body += size) > settings.maxBodyBytes) return bytes.size();
    // The 2 is the line end that follows the chunk's data.
    if (bytes.size() < at + size + 2) return Reception::kNeedMore;
    at += size + 2;
  }
}

}  // namespace

// Gives the offset just past the first request in bytes, kNeedMore while it is incomplete, or
// bytes.size() when it breaks a limit or can't be read, so that all of it goes to the parser. It
// may shorten bytes by removing the Expect line, so offsets taken before the call no longer hold.
// As that line is then gone, wantsContinue is true only in the call that removes it.
std::size_t Reception::RequestEnd(std::string& bytes, const ReceptionSettings& settings,
                                  bool& wantsContinue) {
  wantsContinue = false;
  std::size_t headEnd = bytes.find(kHeadEnd);
  if (headEnd == std::string::npos) {
    return bytes.size() >= settings.maxHeadBytes ? bytes.size() : kNeedMore;
  }
  if (headEnd + kHeadEnd.size() > settings.maxHeadBytes) return bytes.size();
  bool chunked = false;
  std::optional<std::size_t> length;
  std::size_t expectStart = 0, expectEnd = 0;
  // The header lines, after the request line.
  for (std::size_t at = bytes.find("\r\n"); at < headEnd;) {
    // at stands on the line end before a header, so the loop doesn't run for a head with only a
    // request line. The search for end succeeds because the line end at headEnd closes the last
    // header.
    const std::size_t start = at + 2;
    const std::size_t end = bytes.find("\r\n", start);
    const std::string_view line(bytes.data() + start, end - start);
    at = end;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trimmed(line.substr(0, colon));
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (SameLetters(name, "Content-Length")) {
      std::size_t n = 0;
      const auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      // Unreadable, given twice differently or too large: the parser refuses it as it stands.
      if (error != std::errc() || ptr != value.data() + value.size() || value.empty() ||
          (length && *length != n) || n > settings.maxBodyBytes) {
        return bytes.size();
      }
      length = n;
    } else if (SameLetters(name, "Transfer-Encoding")) {
      // Only the last coding counts: "gzip, chunked" has 13 characters, and its last 7 match.
      chunked = value.size() >= 7 && SameLetters(value.substr(value.size() - 7), "chunked");
    } else if (SameLetters(name, "Expect") && SameLetters(value, "100-continue")) {
      expectStart = start;
      expectEnd = end + 2;
    }
  }
  // The expectation is met here: its line leaves the head, so that the parser does not
  // answer it a second time.
  if (expectEnd > expectStart) {
    bytes.erase(expectStart, expectEnd - expectStart);
    // Example with Expect as the last header: the line starts at 40 and its 20 characters end at
    // 60, which is headEnd. Erasing 22 bytes gives 38, where the previous line's end now meets the
    // empty line.
    headEnd -= expectEnd - expectStart;
    wantsContinue = true;
  }
  const std::size_t bodyStart = headEnd + kHeadEnd.size();
  // Chunked is asked first, so a Content-Length given beside it does not decide the end.
  if (chunked) return ChunkedEnd(bytes, bodyStart, settings);
  if (length) return bytes.size() >= bodyStart + *length ? bodyStart + *length : kNeedMore;
  return bodyStart;
}

// --- the reception ---

Reception::Reception(ReceptionSettings settings, Serve serve)
    : _settings(settings), _serve(std::move(serve)) {
  _epoll = ::epoll_create1(EPOLL_CLOEXEC);
  _wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = _wake;
  ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &event);
  // At least one worker starts even with threads set to 0, since otherwise no request would be
  // answered. Epoll and the eventfd exist before the threads that use them.
  for (int i = 0; i < std::max(1, _settings.threads); ++i) _workers.emplace_back([this] { Work(); });
  _thread = std::thread([this] { Loop(); });
}

// The descriptors are closed only after Stop has joined the threads that use them.
Reception::~Reception() {
  Stop();
  ::close(_wake);
  ::close(_epoll);
}

// Takes ownership of the socket, which is closed here if stopping has begun. Setting it to -1
// marks it as queued, and the close and the wake happen outside the lock.
void Reception::Take(int socket) {
  {
    std::lock_guard lock(_mutex);
    if (!_stopping) {
      _incoming.push_back(socket);
      socket = -1;
    }
  }
  if (socket >= 0) {
    ::close(socket);
    return;
  }
  Wake();
}

// The order matters: the loop returns only when no connection is left, and busy ones need the
// workers to come back. So _finished, which lets idle workers leave, is set after the loop has
// been joined. A later call finds _finished set and returns.
void Reception::Stop() {
  {
    std::lock_guard lock(_mutex);
    if (_finished) return;
    _stopping = true;
  }
  Wake();
  if (_thread.joinable()) _thread.join();
  {
    std::lock_guard lock(_mutex);
    _finished = true;
  }
  _jobsReady.notify_all();
  for (auto& worker : _workers) worker.join();
  _workers.clear();
}

// Writes add up in the eventfd's counter, and one read in Loop resets it, so several wakes may end
// in a single pass.
void Reception::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof one);
}

void Reception::Loop() {
  std::vector<epoll_event> events(64);
  for (;;) {
    // The 50 ms limit lets deadlines be checked when no socket stirs and picks up entries queued
    // after a pass has taken its lists.
    const int got = ::epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), 50);
    std::vector<int> incoming;
    std::vector<Returned> returned;
    bool stopping;
    {
      std::lock_guard lock(_mutex);
      // Swapping _incoming and reading _stopping under one lock means that a pass which sees
      // stopping also has the last sockets Take accepted; Admit closes them, and none stays
      // behind.
      incoming.swap(_incoming);
      returned.swap(_returned);
      stopping = _stopping;
    }
    for (int fd : incoming) Admit(fd);
    for (Returned& back : returned) TakeBack(std::move(back));
    for (int i = 0; i < got; ++i) {
      const int fd = events[i].data.fd;
      if (fd == _wake) {
        std::uint64_t count;
        [[maybe_unused]] const auto read = ::read(_wake, &count, sizeof count);
        continue;
      }
      // Looked up anew for each event, because an earlier step of this pass may have closed the
      // connection or handed it on.
      const auto it = _connections.find(fd);
      if (it != _connections.end() && !it->second.busy) Read(it->second);
    }
    // Requests out of time, and when stopping, connections waiting for a request.
    const auto now = Clock::now();
    // Collected first, since Close erases from the map that is being walked.
    std::vector<int> expired;
    for (const auto& [fd, connection] : _connections) {
      if (connection.busy) continue;
      if (now >= connection.deadline || (stopping && !connection.started)) expired.push_back(fd);
    }
    for (int fd : expired) Close(fd);
    Dispatch();
    if (stopping && _connections.empty() && _ready.empty()) return;
  }
}

// Runs on the loop thread. Beyond maxConnections the socket is closed without an answer. Accepted
// sockets become non-blocking, because Read receives until EAGAIN and would otherwise hold up
// every connection.
void Reception::Admit(int fd) {
  bool stopping;
  {
    std::lock_guard lock(_mutex);
    stopping = _stopping;
  }
  if (stopping || _connections.size() >= _settings.maxConnections) {
    ::close(fd);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  Connection& connection = _connections[fd];
  connection = Connection{};
  connection.fd = fd;
  // The first request's time runs from the connection on.
  connection.deadline = Clock::now() + _settings.requestTime;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  event.data.fd = fd;
  ::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
}

void Reception::Read(Connection& connection) {
  char buffer[16 * 1024];
  // After the answer, input is only drained: the connection closes when the client ends its side
  // or fails, or else in Loop at its deadline.
  if (connection.lingering) {
    for (;;) {
      const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
      if (got > 0) continue;
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      Close(connection.fd);
      return;
    }
  }
  const std::size_t limit = _settings.maxHeadBytes + _settings.maxBodyBytes + 64 * 1024;
  for (;;) {
    const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      // The first byte of a request restarts the clock with requestTime; later bytes don't extend
      // it, so a slow sender can't prolong a request by trickling.
      if (!connection.started) {
        connection.started = true;
        connection.deadline = Clock::now() + _settings.requestTime;
      }
      connection.bytes.append(buffer, static_cast<std::size_t>(got));
      // Bounds what one connection can hold in memory. Epoll is level-triggered here, so bytes
      // left in the socket are reported again.
      if (connection.bytes.size() >= limit) break;
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got < 0 && errno == EINTR) continue;
    // Closed by the client (or failed): what came of a request is handed on only if whole.
    bool wantsContinue = false;
    const std::size_t end = connection.bytes.empty()
                                ? kNeedMore
                                : RequestEnd(connection.bytes, _settings, wantsContinue);
    if (end != kNeedMore && end <= connection.bytes.size()) {
      HandOn(connection, end);
    } else {
      Close(connection.fd);
    }
    return;
  }
  Examine(connection);
}

void Reception::Examine(Connection& connection) {
  if (connection.bytes.empty()) return;
  bool wantsContinue = false;
  const std::size_t end = RequestEnd(connection.bytes, _settings, wantsContinue);
  if (end != kNeedMore) {
    HandOn(connection, end);
    return;
  }
  // Sent only if the body is still missing; a request that is already whole was handed on above
  // without it.
  if (wantsContinue && !connection.continued) {
    connection.continued = true;
    ::send(connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
  }
}

// Passes the socket to the workers: it leaves epoll and is marked busy, so Loop neither reads it
// nor applies its deadline until TakeBack. With requestsPerConnection at 3, the third request is
// marked last.
void Reception::HandOn(Connection& connection, std::size_t end) {
  ::epoll_ctl(_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
  connection.busy = true;
  ++connection.served;
  bool stopping;
  {
    std::lock_guard lock(_mutex);
    stopping = _stopping;
  }
  const bool last = stopping || connection.served >= _settings.requestsPerConnection;
  _ready.push_back(Job{connection.fd, std::move(connection.bytes), end, last});
  connection.bytes.clear();
}

void Reception::Dispatch() {
  std::size_t moved = 0;
  {
    std::lock_guard lock(_mutex);
    // What doesn't fit stays in _ready for a later pass. With queued at 2, one job waiting and
    // three ready, one moves. The minimum of 1 keeps requests flowing when queued is 0.
    while (!_ready.empty() && _jobs.size() < std::max<std::size_t>(1, _settings.queued)) {
      _jobs.push_back(std::move(_ready.front()));
      _ready.pop_front();
      ++moved;
    }
  }
  for (std::size_t i = 0; i < moved; ++i) _jobsReady.notify_one();
}

void Reception::TakeBack(Returned returned) {
  const auto it = _connections.find(returned.fd);
  if (it == _connections.end()) return;
  Connection& connection = it->second;
  bool stopping;
  {
    std::lock_guard lock(_mutex);
    stopping = _stopping;
  }
  connection.busy = false;
  if (!returned.keep || stopping) {
    Linger(connection);
    return;
  }
  connection.continued = false;
  connection.bytes = std::move(returned.leftover);
  // Bytes of a next request that came along with the previous one count as its start, so
  // requestTime applies instead of idleTime.
  connection.started = !connection.bytes.empty();
  connection.deadline = Clock::now() + (connection.started ? _settings.requestTime : _settings.idleTime);
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  event.data.fd = connection.fd;
  ::epoll_ctl(_epoll, EPOLL_CTL_ADD, connection.fd, &event);
  // Epoll doesn't report bytes already received, so the leftover must be examined now. This comes
  // after the socket is back in epoll, because HandOn takes it out again.
  Examine(connection);
}

// The answer is out; the client may still be sending (a body refused as too large): its
// bytes are read and dropped for a moment before the socket closes, since closing on unread
// bytes would reset the connection before the client has read the answer.
void Reception::Linger(Connection& connection) {
  ::shutdown(connection.fd, SHUT_WR);
  connection.lingering = true;
  connection.started = false;
  connection.bytes.clear();
  // Limits how long a client that keeps sending can hold the connection.
  connection.deadline = Clock::now() + _settings.idleTime;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  event.data.fd = connection.fd;
  ::epoll_ctl(_epoll, EPOLL_CTL_ADD, connection.fd, &event);
}

// Erases the entry, so a Connection reference held by the caller is dead afterwards; Read returns
// right after calling this. A busy connection has already left epoll in HandOn.
void Reception::Close(int fd) {
  const auto it = _connections.find(fd);
  if (it == _connections.end()) return;
  if (!it->second.busy) ::epoll_ctl(_epoll, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  _connections.erase(it);
}

void Reception::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _jobsReady.wait(lock, [this] { return !_jobs.empty() || _finished; });
      // Queued jobs are still taken after _finished is set; a worker leaves only when the queue is
      // empty.
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
      ++_working;
    }
    ConnectionStream stream(job.fd, std::move(job.bytes), job.end, _settings);
    bool keep = false;
    // An exception leaving the thread would end the process. Caught here, it still leads to a
    // Returned entry, without which the connection would stay busy and Loop could not finish.
    try {
      keep = _serve(stream, job.last) && !job.last;
    } catch (...) {
      keep = false;
    }
    // Once the parser has read from the socket itself, the connection's bytes are no longer
    // known here: it ends with this answer.
    Returned back{job.fd, stream.Leftover(), keep && !stream.ReadPastBytes()};
    {
      std::lock_guard lock(_mutex);
      --_working;
      _returned.push_back(std::move(back));
    }
    Wake();
  }
}

}  // namespace qmsrv
