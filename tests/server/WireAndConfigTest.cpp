// The pieces every request goes through: the id and password rule, the request hash, the
// client address behind proxies, the base path, and the configuration file.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fstream>

#include "server/HttpFront.h"
#include "server/ServerConfig.h"
#include "server/WireFormat.h"
#include "support/TestServer.h"

namespace qmtest {
namespace {

TEST(WireFormat, IdAndPasswordRule) {
  // Valid text has 2 to 32 characters, each an ASCII letter, digit or underscore: 32 times 'Z'
  // passes, 33 times 'a' does not. The percent-encoded dots are tested as plain text and fail on
  // '%'. The last string needs its explicit length of 3, or it would end at the null byte and test
  // only "a".
  const std::pair<std::string, bool> cases[] = {
      {"ab", true},   {"a_1", true},  {"__", true},     {std::string(32, 'Z'), true},
      {"a", false},   {"", false},    {std::string(33, 'a'), false},
      {"a b", false}, {"a-b", false}, {"a.b", false},   {"../x", false}, {"a/b", false},
      {"%2e%2e", false}, {"\xc3\xa9t\xc3\xa9", false}, {std::string("a\0b", 3), false},
  };
  for (const auto& [text, valid] : cases) {
    EXPECT_EQ(qmsrv::IsValidIdOrPassword(text), valid) << text;
  }
}

TEST(WireFormat, RequestHashIsLowercaseMd5OfIdThenKeyWithLeadingZeros) {
  // This hash begins with two zeros; formatting that dropped them would give 30 characters instead
  // of 32.
  EXPECT_EQ(qmsrv::RequestHash("abc12", "qmdk"), "00d483c0651d8f43a23b7172f8aafd75");
  EXPECT_EQ(qmsrv::RequestHash("Player_1", "qmdk"), "528cfaa040622bf6db679e8205354094");
  // An empty id still has a hash, that of the key alone. Refusing such an id is up to the id rule,
  // not to the hash.
  EXPECT_EQ(qmsrv::RequestHash("", "qmdk"), "72cbab0533f97666d2cc03bf0f530823");
  EXPECT_TRUE(qmsrv::SameHash("00d483c0651d8f43a23b7172f8aafd75", qmsrv::RequestHash("abc12", "qmdk")));
  // The same digits in capitals do not match, nor does an empty hash.
  EXPECT_FALSE(qmsrv::SameHash("00D483C0651D8F43A23B7172F8AAFD75", qmsrv::RequestHash("abc12", "qmdk")));
  EXPECT_FALSE(qmsrv::SameHash("", qmsrv::RequestHash("abc12", "qmdk")));
}

TEST(WireFormat, ClientAddressBehindTrustedProxiesOnly) {
  const std::vector<std::string> proxies = {"10.0.0.1", "10.0.0.2"};
  const struct {
    const char* peer;
    const char* forwarded;
    const char* client;
  } cases[] = {
      {"203.0.113.9", "", "203.0.113.9"},
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},  // not a proxy of ours: header ignored
      {"10.0.0.1", "", "10.0.0.1"},
      {"10.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"10.0.0.1", "6.6.6.6, 198.51.100.1", "198.51.100.1"},  // a forged first entry stays unused
      {"10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"},
      {"10.0.0.1", " 198.51.100.1 ,10.0.0.2 ", "198.51.100.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qmsrv::HttpFront::ClientAddress(c.peer, c.forwarded, proxies), c.client)
        << c.peer << " / " << c.forwarded;
  }
}

TEST(ServerConfiguration, TheSampleFileParsesToTheDefaults) {
  // The macro must be a string literal, as the compiler joins it to the file name.
  const auto sample = qmsrv::LoadConfig(QM_SERVER_SOURCE_DIR "/server.toml.sample");
  const auto defaults = qmsrv::DefaultConfig();
  EXPECT_EQ(sample.http.host, defaults.http.host);
  // The port is also checked as a number, so changing the sample and the default together still
  // fails here.
  EXPECT_EQ(sample.http.port, 8090);
  EXPECT_EQ(sample.http.port, defaults.http.port);
  EXPECT_EQ(sample.http.basePath, defaults.http.basePath);
  EXPECT_EQ(sample.http.threads, defaults.http.threads);
  EXPECT_EQ(sample.http.corsOrigins, defaults.http.corsOrigins);
  EXPECT_EQ(sample.dataDir, defaults.dataDir);
  EXPECT_EQ(sample.store.sqliteFile, defaults.store.sqliteFile);
  EXPECT_EQ(sample.store.databaseUrl, "");
  EXPECT_EQ(sample.service.sharedKey, qmsrv::kDefaultSharedKey);
  EXPECT_EQ(sample.hashWorkers, defaults.hashWorkers);
  EXPECT_FALSE(sample.testFastHashes);
  // Service hashes are interactive Argon2id unless a test asks otherwise.
  EXPECT_EQ(defaults.Cost().memLimitBytes, qmsrv::HashCost::Interactive().memLimitBytes);
  EXPECT_EQ(defaults.Cost().opsLimit, qmsrv::HashCost::Interactive().opsLimit);
}

TEST(ServerConfiguration, EveryKeyIsRead) {
  TempFolder folder;
  const std::string path = (folder.Path() / "server.toml").string();
  // Values such as port 9000 differ from the defaults, so a key that was accepted but not applied
  // would show up below.
  std::ofstream(path) << R"(
[server]
listen = "0.0.0.0"
port = 9000
base_path = "quillmoor"
threads = 4
queued_connections = 8
read_timeout_seconds = 3
write_timeout_seconds = 4
keep_alive_seconds = 5
cors_origins = ["https://play.example.org"]
trusted_proxies = ["127.0.0.1"]
[storage]
data_dir = "/srv/qm"
database_url = "postgresql://qm@db/quillmoor"
[backup]
shared_key = "k2x9"
[passwords]
hash_workers = 3
queue_wait_seconds = 7
test_fast_hashes = true
)";
  const auto config = qmsrv::LoadConfig(path);
  EXPECT_EQ(config.http.host, "0.0.0.0");
  EXPECT_EQ(config.http.port, 9000);
  // The file gives the path without slashes; NormalBasePath must add one at each end.
  EXPECT_EQ(qmsrv::HttpFront::NormalBasePath(config.http.basePath), "/quillmoor/");
  EXPECT_EQ(config.http.threads, 4);
  EXPECT_EQ(config.http.queuedConnections, 8);
  EXPECT_EQ(config.http.readTimeoutSeconds, 3);
  EXPECT_EQ(config.http.writeTimeoutSeconds, 4);
  EXPECT_EQ(config.http.keepAliveSeconds, 5);
  EXPECT_EQ(config.http.corsOrigins, std::vector<std::string>{"https://play.example.org"});
  EXPECT_EQ(config.http.trustedProxies, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(config.dataDir, "/srv/qm");
  EXPECT_EQ(config.store.databaseUrl, "postgresql://qm@db/quillmoor");
  // The file has no key for this, so the 5 is a value the configuration supplies by itself.
  EXPECT_EQ(config.store.connections, 5);
  EXPECT_EQ(config.service.sharedKey, "k2x9");
  EXPECT_EQ(config.hashWorkers, 3);
  EXPECT_EQ(config.hashQueueWaitSeconds, 7);
  EXPECT_TRUE(config.testFastHashes);
}

TEST(ServerFrontEnd, ServesBelowItsBasePathWithItsConfiguredKey) {
  auto place = NewStorePlace(Backend::Sqlite, nullptr);
  // Unlike the PostgreSQL test, this one does not skip: SQLite storage must be available.
  ASSERT_TRUE(place);
  qmsrv::HttpSettings http;
  http.basePath = "/quillmoor/";
  // Starts from the usual test settings, so only the key differs.
  auto service = TestServer::DefaultService();
  service.sharedKey = "k2x9";
  TestServer server(*place, http, service);
  GameClient defaultKey(server.Port());
  GameClient configuredKey(server.Port(), "k2x9");
  // The hash comes from the client passed in, so each one signs with its own key. The base is put
  // directly before "usergamedata" and has to end in a slash.
  const auto upload = [&](GameClient& game, const std::string& base) {
    return game.PostFile(fmt::format("{}usergamedata/dataupload.php?saveid=abc&savepw=pw&filename=abc.txt&hash={}",
                                     base, game.Hash("abc")),
                         "file", "doc");
  };
  // The key is right here, so only the path can cause the 404. The next request has the right path
  // and the wrong key, so its 403 comes from the hash.
  EXPECT_EQ(upload(configuredKey, "/").status, 404) << "outside the base path";
  EXPECT_EQ(upload(defaultKey, "/quillmoor/").status, 403);
  EXPECT_EQ(upload(configuredKey, "/quillmoor/").body, qmsrv::answer::kUploaded);
  EXPECT_EQ(configuredKey
                .Get(fmt::format("/quillmoor/usergamedata/dataidcheck.php?saveid=abc&savepw=pw&hash={}",
                                 configuredKey.Hash("abc")))
                .body,
            qmsrv::answer::kDownloadOk);
  // The document's own address lies below the base path as well, and this request carries no hash.
  EXPECT_EQ(configuredKey.Get("/quillmoor/usergamedata/data/abc.txt").body, "doc");
}

}  // namespace
}  // namespace qmtest
