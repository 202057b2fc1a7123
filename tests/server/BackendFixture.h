#pragma once
// Tests that run once per storage back end: SQLite, and PostgreSQL where its programs are
// installed (skipped with the reason otherwise).
#include <gtest/gtest.h>

#include <memory>

#include "support/TestServer.h"

namespace qmtest {

class OnEachBackend : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string why;
    auto place = NewStorePlace(GetParam(), &why);
    if (!place) GTEST_SKIP() << why;
    _place = std::move(*place);
  }

  // Starts the in-process server on this test's storage.
  TestServer& StartServer(qmsrv::HttpSettings http = {},
                          qmsrv::ServiceSettings service = TestServer::DefaultService()) {
    _server.reset();
    _server = std::make_unique<TestServer>(_place, std::move(http), std::move(service));
    _client = std::make_unique<GameClient>(_server->Port());
    return *_server;
  }
  TestServer& Server() { return *_server; }
  GameClient& Client() { return *_client; }
  const StorePlace& Place() const { return _place; }

 private:
  StorePlace _place;
  std::unique_ptr<TestServer> _server;
  std::unique_ptr<GameClient> _client;
};

#define QM_ON_EACH_BACKEND(Suite)                                                       \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                             \
                           ::testing::Values(::qmtest::Backend::Sqlite,                 \
                                             ::qmtest::Backend::Postgres),              \
                           [](const auto& info) { return ::qmtest::BackendName(info.param); })

}  // namespace qmtest
