// The HTTP client against servers of the test's own: answers and their final status after
// redirects, refused schemes, a multipart file upload, requests the caller gives up on, and
// certificate checking on HTTPS.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/services/HttpClient.h"
#include "support/LocalHttpServer.h"

namespace eng {
namespace {

using qm::test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using namespace std::chrono_literals;

// Polls the way frames do until the request is done or the real time runs out.
bool PollUntilDone(HttpClient& client, const HttpRequest& request,
                   std::chrono::milliseconds limit = 5000ms) {
  // The steady clock is not moved by changes to the system time, so the limit holds in real time.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
    client.Poll();
    std::this_thread::sleep_for(2ms);
  }
  // False means that time ran out, so a stuck request fails the caller's assertion instead of
  // hanging the run.
  return request.IsDone();
}

// Polls for a while, whatever happens.
void PollFor(HttpClient& client, std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    client.Poll();
    std::this_thread::sleep_for(2ms);
  }
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The server is declared first and so destroyed last: the client ends its requests while the
  // server is still there.
  LocalHttpServer server;
  HttpClient client;
};

TEST_F(HttpClientTest, GetEndsWithTheFinalAnswerAfterRedirects) {
  server.Serve("/file", Reply::File("<?xml version=\"1.0\"?>_7_"));
  server.Serve("/missing", Reply::Status(404, "<?xml version=\"1.0\"?><error/>"));
  server.Serve("/broken", Reply::Status(500, "oops"));
  server.Serve("/moved", Reply::Redirect(301, "/file"));
  server.Serve("/hop", Reply::Redirect(302, "/moved"));
  server.Serve("/moved-away", Reply::Redirect(302, "/missing"));
  server.Serve("/loop", Reply::Redirect(302, "/loop"));
  // Each row names the outcome at the end of its chain. For example /hop leads to /moved, then to
  // /file, and reports 200, not 302. The loop has no final answer, so it keeps the status of its
  // last redirect and fails with an error about redirects.
  struct Case {
    const char* path;
    long status;
    const char* text;
    const char* error;  // a part of the error text; "" for success
  } cases[] = {
      {"/file", 200, "<?xml version=\"1.0\"?>_7_", ""},
      {"/missing", 404, "<?xml version=\"1.0\"?><error/>", "HTTP status 404"},
      {"/broken", 500, "oops", "HTTP status 500"},
      {"/moved", 200, "<?xml version=\"1.0\"?>_7_", ""},
      {"/hop", 200, "<?xml version=\"1.0\"?>_7_", ""},
      {"/moved-away", 404, "<?xml version=\"1.0\"?><error/>", "HTTP status 404"},
      {"/loop", 302, "", "redirect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = client.Get(server.Url(c.path));
    // Get returns before any answer is in; the request is finished by the polling that follows.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(client.PendingCount(), 1);
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(client.PendingCount(), 0);
    EXPECT_EQ(request->Status(), c.status);
    // An error status makes the request fail but keeps the body, so the caller can still read what
    // a 404 or 500 said.
    EXPECT_EQ(request->Text(), c.text);
    EXPECT_EQ(request->Succeeded(), std::string(c.error).empty());
    EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
  }
}

TEST_F(HttpClientTest, NetworkFailuresAndForeignSchemesEndDoneWithAnError) {
  // A port that was free a moment ago: nobody listens there any more.
  std::string closedUrl;
  {
    LocalHttpServer gone;
    closedUrl = gone.Url("/file");
  }
  // This address starts as plain HTTP and turns to a file only by the redirect, so the scheme has
  // to be checked on each hop and not just on the address given to Get.
  server.Serve("/to-file", Reply::Redirect(302, "file:///etc/hostname"));
  for (const std::string& url :
       {closedUrl, std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x"),
        std::string("not a url"), server.Url("/to-file")}) {
    SCOPED_TRACE(url);
    auto request = client.Get(url);
    // Even an address that cannot be parsed gives a request that ends as done with an error, so
    // callers have a single way to handle failure.
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(request->Text(), "");
  }
}

TEST_F(HttpClientTest, PostSendsOneFilePartOfAMultipartForm) {
  server.Serve("/upload", Reply::File("OK"));
  const std::string bytes("<?xml version=\"1.0\"?>\n<rows a=\"\xed\x95\x9c\"/>\0tail", 35);
  auto request = client.PostFile(server.Url("/upload"), {"file", "save.xml", "text/xml", bytes});
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->Text(), "OK");

  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  const auto& post = received[0];
  EXPECT_EQ(post.method, "POST");
  const std::string& type = post.headers.at("content-type");
  // Asserted rather than expected, because the boundary is cut out of this text next.
  ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
  // The client picks the boundary, so it is read back from the header. In the body each delimiter
  // is "--" plus the boundary, and the last one has another "--" after it: for a boundary of abc,
  // "--abc" and then "--abc--".
  const std::string boundary = "--" + type.substr(type.find('=') + 1);
  const std::string expected = boundary +
                               "\r\nContent-Disposition: form-data; name=\"file\"; "
                               "filename=\"save.xml\"\r\nContent-Type: text/xml\r\n\r\n" +
                               bytes + "\r\n" + boundary + "--\r\n";
  EXPECT_EQ(post.body, expected);
}

// Answers up to 1 MiB arrive whole; a larger one ends the request as failed, its text empty.
TEST_F(HttpClientTest, AnAnswerLargerThanOneMebibyteIsRefused) {
  // The limit is inclusive: 1048576 bytes pass and 1048577 do not. The last size, 33554431 bytes,
  // is refused with the same message.
  const std::pair<size_t, bool> cases[] = {
      {1u << 20, true}, {(1u << 20) + 1, false}, {(32u << 20) - 1, false}};
  for (const auto& [bytes, accepted] : cases) {
    SCOPED_TRACE(bytes);
    server.Serve("/big", Reply::File(std::string(bytes, 'w')));
    auto request = client.Get(server.Url("/big"));
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Succeeded(), accepted) << request->Error();
    // A refused answer gives no text at all, not its first mebibyte.
    EXPECT_EQ(request->Text().size(), accepted ? bytes : 0u);
    if (!accepted) {
      EXPECT_NE(request->Error().find("larger than 1048576 bytes"), std::string::npos);
    }
  }
}

TEST_F(HttpClientTest, AnAnswerTakesAsManyPollsAsItNeeds) {
  server.Serve("/slow", Reply::Slow(0.3, "late"));
  auto request = client.Get(server.Url("/slow"));
  // The server holds the answer back for 0.3 s, so after 150 ms of polling the request must still
  // be pending.
  PollFor(client, 150ms);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(client.PendingCount(), 1);
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->Text(), "late");
}

TEST_F(HttpClientTest, ARequestTheCallerGivesUpOnStopsPending) {
  server.Serve("/hang", Reply::Hang());

  auto disposed = client.Get(server.Url("/hang"));
  // The polling lets this first request reach the server, which the count at the end of the test
  // relies on.
  PollFor(client, 100ms);
  ASSERT_FALSE(disposed->IsDone());
  // Dispose takes effect at once: the request is done and no longer pending without another Poll.
  disposed->Dispose();
  EXPECT_TRUE(disposed->IsDone());
  EXPECT_EQ(disposed->Error(), "disposed");
  EXPECT_EQ(client.PendingCount(), 0);
  disposed->Dispose();  // twice is harmless

  // A request nobody holds any more is cancelled at the next step.
  client.Get(server.Url("/hang"));
  // The returned pointer was dropped at the end of its statement, yet the request stays in the
  // count until Poll notices that nobody holds it.
  EXPECT_EQ(client.PendingCount(), 1);
  client.Poll();
  EXPECT_EQ(client.PendingCount(), 0);
  EXPECT_EQ(server.CountFor("/hang"), 1);  // the first; the second never got to connect
}

TEST_F(HttpClientTest, ADoneRequestKeepsItsAnswerAfterDispose) {
  server.Serve("/file", Reply::File("kept"));
  auto request = client.Get(server.Url("/file"));
  ASSERT_TRUE(PollUntilDone(client, *request));
  // Dispose on a finished request must not replace its result with the "disposed" error.
  request->Dispose();
  EXPECT_TRUE(request->Succeeded());
  EXPECT_EQ(request->Text(), "kept");
}

// The caller's shared pointer outlives the client. The client therefore has to finish its open
// requests as it is destroyed, or code waiting for IsDone would wait forever.
TEST(HttpClientLifetime, PendingRequestsEndWhenTheClientGoes) {
  LocalHttpServer server;
  server.Serve("/hang", Reply::Hang());
  std::shared_ptr<HttpRequest> request;
  {
    HttpClient client;
    request = client.Get(server.Url("/hang"));
    PollFor(client, 50ms);
  }
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
}

TEST(HttpFacade, TheEngineStepsRequestsEachFrame) {
  LocalHttpServer server;
  server.Serve("/file", Reply::File("hello"));
  Engine engine{EngineSetup{}};
  auto request = Http::Get(server.Url("/file"));
  EXPECT_EQ(Http::PendingCount(), 1);
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
    // No Poll is called here; the request can only finish if Frame itself steps the HTTP client.
    engine.Frame(1.0 / 60);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(request->Text(), "hello");
  EXPECT_EQ(Http::PendingCount(), 0);
}

// Answers HTTPS with a certificate for 127.0.0.1 that no authority has signed. A client that
// skipped verification would get "200 unverified".
class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer() {
    _key = EVP_EC_gen("P-256");
    _cert = SelfSigned(_key);
    _ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(_ctx, _cert);
    SSL_CTX_use_PrivateKey(_ctx, _key);
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listener, 4);
    // The port was left at zero, so the system chose a free one in bind; it is read back here for
    // Url.
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, because Serve uses the context and the listening socket. A client that
    // connects before the first accept waits in the listen queue.
    _thread = std::thread([this] { Serve(); });
  }
  // Shutting the listener down wakes the blocked accept on Linux, so Serve returns and the join
  // can finish. The context is freed only after the join, since the thread may still be using it.
  ~SelfSignedTlsServer() {
    ::shutdown(_listener, SHUT_RDWR);
    ::close(_listener);
    _thread.join();
    SSL_CTX_free(_ctx);
    X509_free(_cert);
    EVP_PKEY_free(_key);
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(_port) + "/"; }

 private:
  // Subject and issuer are the same name and the certificate is signed with its own key, which
  // makes it self-signed. The caller owns the result and frees it.
  static X509* SelfSigned(EVP_PKEY* key) {
    X509* cert = X509_new();
    // Version numbers count from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago until an hour from now, so the dates give no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // The address is listed as a subject alternative name so that it matches the URL, leaving the
    // unknown authority as the reason for refusal.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(cert, san, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers all the fields set above.
    X509_sign(cert, key, EVP_sha256());
    return cert;
  }
  void Serve() {
    for (;;) {
      const int fd = ::accept(_listener, nullptr, nullptr);
      if (fd < 0) return;
      SSL* ssl = SSL_new(_ctx);
      SSL_set_fd(ssl, fd);
      // A client that rejects the certificate breaks off the handshake, so no answer is sent. The
      // connection is released either way and the loop takes the next one.
      if (SSL_accept(ssl) == 1) {
        char buffer[4096];
        SSL_read(ssl, buffer, sizeof buffer);
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nunverified";
        SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      ::close(fd);
    }
  }

  EVP_PKEY* _key = nullptr;
  X509* _cert = nullptr;
  SSL_CTX* _ctx = nullptr;
  int _listener = -1;
  int _port = 0;
  std::thread _thread;
};

TEST(HttpsCertificates, AnUnknownAuthorityIsRefused) {
  SelfSignedTlsServer server;
  HttpClient client;
  auto request = client.Get(server.Url());
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->Text(), "");
  // The error has to name the certificate; otherwise a mere connection failure would pass the test
  // as well.
  EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

}  // namespace
}  // namespace eng
