#pragma once
// A PostgreSQL server of the test's own: initdb on a temporary folder, the server on a free
// port of 127.0.0.1, stopped (and the folder removed) when the process ends, and also when
// it dies (the server gets a signal when its parent goes). Run as root, the cluster belongs
// to the "postgres" user, since PostgreSQL refuses to run as root.
#include <string>

namespace qmtest {

class PgCluster {
 public:
  // The cluster of this process, started at the first call. Never null.
  static PgCluster& Shared();
  // Before the first Shared(): run with fsync on, as a real server does (for benchmarks;
  // tests kill the backup server, never PostgreSQL, and run faster without).
  static void UseDurableSettings() { sDurable = true; }

  // True when the cluster runs. Otherwise Why() says why: PostgreSQL's programs are not
  // installed (Installed() is false: the PostgreSQL cases are skipped), or they are and the
  // cluster could not start (a failure).
  bool Available() const { return _available; }
  bool Installed() const { return _installed; }
  const std::string& Why() const { return _why; }

  // A new, empty database; returns its connection URL.
  std::string NewDatabase();

  ~PgCluster();

 private:
  PgCluster();
  void Start();

  static inline bool sDurable = false;
  bool _available = false;
  bool _installed = false;
  std::string _why;
  std::string _folder;
  std::string _binaries;
  int _port = 0;
  int _serverPid = 0;
  int _databases = 0;
};

}  // namespace qmtest
