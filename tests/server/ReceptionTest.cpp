// The reception: where a request ends in the bytes a connection has sent (head, body by
// length or in chunks, too large ones handed on at once), and a client that waits for
// "100 Continue" before its body.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "BackendFixture.h"
#include "server/Reception.h"

namespace qmtest {
namespace {

using qmsrv::Reception;

// Runs RequestEnd directly on byte strings, without a server: first a table of single calls, then
// one request judged twice as its body arrives.
TEST(Reception, WhereARequestEnds) {
  qmsrv::ReceptionSettings settings;
  // Small limits keep the oversized cases short: 1105 bytes without a blank line exceed the head
  // limit, a length of 101 exceeds the body limit by one, and so does the chunk size 65, which is
  // hexadecimal for 101.
  settings.maxHeadBytes = 1024;
  settings.maxBodyBytes = 100;
  const std::string head = "POST /a HTTP/1.1\r\nHost: x\r\n";
  const std::string get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
  constexpr size_t kMore = Reception::kNeedMore;
  // Ends are counted from the start of the bytes. In "a whole body" the length line takes 20
  // bytes, the line breaks 4 and the body 10, hence head.size() + 34; the "++" after it belongs to
  // the next request.
  struct Case {
    const char* name;
    std::string bytes;
    size_t end;  // kMore, or where the request ends; 0: all of the bytes
  } cases[] = {
      {"a head cut short", "GET /a HTTP/1.1\r\nHo", kMore},
      {"a whole head", get, get.size()},
      {"a request and the next one", get + "GET /b", get.size()},
      {"a body on its way", head + "Content-Length: 10\r\n\r\n12345", kMore},
      {"a whole body", head + "content-length:  10 \r\n\r\n0123456789++", head.size() + 34},
      {"a body over the limit", head + "Content-Length: 101\r\n\r\n", 0},
      {"a length beyond any number", head + "Content-Length: 99999999999999999999\r\n\r\n", 0},
      {"a length that is no number", head + "Content-Length: 1O\r\n\r\n", 0},
      {"two lengths", head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab", 0},
      {"a head over the limit", "GET /" + std::string(1100, 'a'), 0},
      {"chunks on their way", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", kMore},
      {"whole chunks", head + "Transfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\n0\r\n\r\nGET",
       head.size() + 49},
      {"chunks with a trailer", head + "Transfer-Encoding: chunked\r\n\r\n0\r\nA: b\r\n\r\n",
       head.size() + 41},
      {"chunks over the limit", head + "Transfer-Encoding: chunked\r\n\r\n65\r\n", 0},
      {"a chunk size that is no number", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 0},
  };
  // The reference is not const because RequestEnd may edit the bytes it is given.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts true so that the check below shows the call itself clears it, whatever the outcome.
    bool wantsContinue = true;
    const size_t end = Reception::RequestEnd(c.bytes, settings, wantsContinue);
    EXPECT_EQ(end, c.end == 0 ? c.bytes.size() : c.end);
    EXPECT_FALSE(wantsContinue);
  }

  // An expectation of "100 Continue" leaves the head; the body is then awaited.
  std::string expecting = head + "Expect: 100-continue\r\nContent-Length: 3\r\n\r\n";
  // Starts false here, so a true result can only come from the call.
  bool wantsContinue = false;
  EXPECT_EQ(Reception::RequestEnd(expecting, settings, wantsContinue), kMore);
  EXPECT_TRUE(wantsContinue);
  EXPECT_EQ(expecting, head + "Content-Length: 3\r\n\r\n");
  expecting += "abc";
  // The second call sees a head already rid of its Expect line, so it asks for no further "100
  // Continue" and finds the end after the three body bytes.
  EXPECT_EQ(Reception::RequestEnd(expecting, settings, wantsContinue), expecting.size());
  EXPECT_FALSE(wantsContinue);
}

using ReceptionOnServer = OnEachBackend;

// A client that waits for "100 Continue" gets it once, sends its body, and gets the answer.
TEST_P(ReceptionOnServer, AnUploadThatWaitsForContinue) {
  auto& server = StartServer();
  const std::string document = "<rows><MyGold Value=\"5\"/></rows>";
  const std::string body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
                           "Content-Type: text/plain\r\n\r\n" + document + "\r\n--b--\r\n";
  // "Connection: close" is what lets the reading loop below run until the server closes.
  const std::string head =
      "POST /usergamedata/dataupload.php?saveid=abc&savepw=pw&filename=abc.txt&hash=" +
      Client().Hash("abc") + " HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nConnection: close\r\n"
      "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(server.Port()));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
  // Bounds each recv to five seconds, so a silent server fails the checks instead of hanging the
  // test.
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  char buffer[4096];
  // The body is still unsent, so only the interim response can arrive here.
  const ssize_t first = ::recv(fd, buffer, sizeof buffer, 0);
  ASSERT_GT(first, 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(first)), "HTTP/1.1 100 Continue\r\n\r\n");
  ::send(fd, body.data(), body.size(), MSG_NOSIGNAL);
  std::string answer;
  for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  // Starting with the 200 line also shows that no second "100 Continue" came before the answer.
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with("Uploaded!")) << answer;
  EXPECT_EQ(Client().Restore("abc", "pw").body, document);
}

QM_ON_EACH_BACKEND(ReceptionOnServer);

}  // namespace
}  // namespace qmtest
