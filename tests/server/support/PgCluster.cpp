/*
 * Keeps one throwaway PostgreSQL server for the test process and makes databases on it. The first
 * call of Shared() finds the programs, makes a folder, runs initdb to its end, then starts
 * postgres and polls it until it answers. A step that fails leaves its reason in _why and
 * _available false, so callers look at those before they ask for a database. Both programs append
 * to one log, whose end goes into the failure message. The destructor stops the server before it
 * removes the folder the server works in.
 */
#include "support/PgCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace qmtest {

namespace {

namespace fs = std::filesystem;

// The folder holding initdb and postgres: $QM_PG_BIN, Debian's newest
// /usr/lib/postgresql/<version>/bin, or the PATH.
std::string FindBinaries() {
  // Taken without a look inside: a folder with no initdb shows up later as "initdb failed (status
  // 127)". Set but empty, it counts as not installed.
  if (const char* given = std::getenv("QM_PG_BIN")) return given;
  std::vector<fs::path> found;
  std::error_code error;
  // With the error code, a missing folder gives an empty loop instead of an exception, and the
  // search goes on to the PATH.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    if (fs::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
  }
  if (!found.empty()) {
    // Versions are compared as numbers: as text, "9" would sort after "15". The version is the
    // name of the folder above bin.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
      return std::atoi(a.parent_path().filename().c_str()) <
             std::atoi(b.parent_path().filename().c_str());
    });
    return found.back().string();
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const fs::path folder(std::string(rest.substr(0, colon)));
      // Both programs must be in the same folder, since Start() runs both from the one it gets.
      if (fs::exists(folder / "initdb") && fs::exists(folder / "postgres")) return folder.string();
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return {};
}

// Binds to port 0, so the kernel picks a free port, and reads the number back. The port is free
// again on return and another process may take it first, which is why Start() makes several
// attempts.
int FreePort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket);
  return ntohs(address.sin_port);
}

struct Account {
  bool change = false;  // run as another user (we are root)
  uid_t uid = 0;
  gid_t gid = 0;
};

// Starts argv as the account; output goes to logFile. With dieWithParent the child gets
// SIGQUIT (PostgreSQL's immediate shutdown) when the calling thread ends: call it from the
// main thread.
pid_t Spawn(const std::vector<std::string>& argv, const Account& account,
            const std::string& logFile, bool dieWithParent) {
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log >= 0) {
    dup2(log, 1);
    dup2(log, 2);
  }
  const int null = ::open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  if (account.change) {
    // The groups go first, while the process is still root: after setuid it would no longer have
    // the right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0) _exit(126);
  }
  if (dieWithParent) {
    // Set after the change of user, because the kernel clears this setting when the credentials
    // change. It survives the execv below.
    prctl(PR_SET_PDEATHSIG, SIGQUIT);
    // A parent that ended between fork and prctl sends no signal any more; the changed parent pid
    // gives that away.
    if (getppid() != parent) _exit(0);
  }
  execv(args[0], args.data());
  // Reached only when execv fails. _exit leaves alone the exit handlers and stdio buffers copied
  // from the parent.
  _exit(127);
}

// Folds both ways of ending into one number: exit(1) gives 1, a death by signal 9 gives 137.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The end of a log file, for a failure message (the folder goes when the process ends).
std::string Tail(const std::string& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

std::string Url(int port, const std::string& database) {
  return fmt::format("postgresql://qm@127.0.0.1:{}/{}", port, database);
}

}  // namespace

// The static is built once, at the first call, and destroyed at a normal exit. That first call
// also spawns the server, so the thread making it must outlive the server's use.
PgCluster& PgCluster::Shared() {
  static PgCluster cluster;
  return cluster;
}

PgCluster::PgCluster() { Start(); }

void PgCluster::Start() {
  _binaries = FindBinaries();
  if (_binaries.empty()) {
    _why = "PostgreSQL's programs (initdb, postgres) are not installed: the PostgreSQL cases are "
           "skipped; tools/install-deps.sh installs Debian's postgresql package";
    return;
  }
  // From here on a failure means a broken installation, not a missing one, so the cases fail
  // instead of being skipped.
  _installed = true;
  Account account;
  if (geteuid() == 0) {
    const passwd* user = getpwnam("postgres");
    if (!user) {
      _why = "running as root and there is no \"postgres\" user to run PostgreSQL as";
      return;
    }
    account = {true, user->pw_uid, user->pw_gid};
  }
  char folder[] = "/tmp/qm-pg-XXXXXX";
  if (!mkdtemp(folder)) {
    _why = "cannot make a temporary folder";
    return;
  }
  _folder = folder;
  // mkdtemp makes the folder for its owner alone, so the postgres user could not even enter it as
  // root's.
  if (account.change && chown(folder, account.uid, account.gid) != 0) {
    _why = "cannot give the temporary folder to the postgres user";
    return;
  }
  const std::string data = _folder + "/data";
  const std::string log = _folder + "/log";
  // "trust" lets the user qm in without a password, which is why Url() carries none. Nothing here
  // has to survive a crash of the machine, so the sync is left out.
  const int initdb = Wait(Spawn({_binaries + "/initdb", "-D", data, "-A", "trust", "-U", "qm",
                                 "-E", "UTF8", "--no-locale", "--no-sync"},
                                account, log, false));
  if (initdb != 0) {
    _why = fmt::format("initdb failed (status {}):\n{}", initdb, Tail(log));
    return;
  }
  // Each attempt takes a new port and has 15 seconds; the data folder made by initdb is used
  // again.
  for (int attempt = 0; attempt < 3 && !_available; ++attempt) {
    _port = FreePort();
    // The Unix socket goes into the cluster's own folder too, so it needs no system folder and
    // leaves with the rest.
    _serverPid = Spawn({_binaries + "/postgres", "-D", data, "-p", std::to_string(_port), "-k",
                        _folder, "-c", "listen_addresses=127.0.0.1", "-c",
                        sDurable ? "fsync=on" : "fsync=off", "-c",
                        sDurable ? "full_page_writes=on" : "full_page_writes=off", "-c",
                        sDurable ? "shared_buffers=128MB" : "shared_buffers=16MB", "-c",
                        "max_connections=100"},
                       account, log, true);
    const std::string probe = Url(_port, "postgres");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      // A server still starting up answers with another status than PQPING_OK, so this waits until
      // it accepts connections.
      if (PQping(probe.c_str()) == PQPING_OK) {
        _available = true;
        break;
      }
      int status = 0;
      if (waitpid(_serverPid, &status, WNOHANG) == _serverPid) break;  // it gave up (port taken)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!_available) {
      kill(_serverPid, SIGQUIT);
      waitpid(_serverPid, nullptr, 0);
      _serverPid = 0;
    }
  }
  if (!_available) _why = fmt::format("the PostgreSQL server did not start:\n{}", Tail(log));
}

// Names count up within the process: qm_test_1, qm_test_2. The statement needs a connection to an
// existing database, hence "postgres". The new databases are not dropped one by one; they go with
// the folder.
std::string PgCluster::NewDatabase() {
  const std::string name = fmt::format("qm_test_{}", ++_databases);
  PGconn* connection = PQconnectdb(Url(_port, "postgres").c_str());
  PGresult* result = PQexec(connection, fmt::format("CREATE DATABASE {}", name).c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  // Copied before PQfinish, which frees the message. A failed connection ends up here as well: its
  // result does not count as PGRES_COMMAND_OK.
  const std::string error = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + error);
  return Url(_port, name);
}

PgCluster::~PgCluster() {
  // 0 means no server is running; kill with pid 0 would signal the test's own process group.
  if (_serverPid > 0) {
    kill(_serverPid, SIGQUIT);
    waitpid(_serverPid, nullptr, 0);
  }
  if (!_folder.empty()) {
    std::error_code error;
    std::filesystem::remove_all(_folder, error);
  }
}

}  // namespace qmtest
