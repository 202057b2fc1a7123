/*
 * Runs the backup server as a child process and gathers what it prints. The constructor forks it
 * with both output streams on one pipe, and a reader thread runs Collect(), which appends to
 * _output under _mutex and wakes waiters until the pipe ends. WaitUntilListening() sleeps on that
 * text, while WaitForExit() polls Running(), which reaps the child and keeps its status.
 */
#include "support/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace qmtest {

std::string ServerProcess::Executable() {
  if (const char* given = std::getenv("QM_BACKUP_SERVER_EXE")) return given;
  return QM_BACKUP_SERVER_EXE;
}

ServerProcess::ServerProcess(std::vector<std::string> arguments) {
  // Inserted before the pointers are taken: growing the vector afterwards could leave them
  // dangling.
  arguments.insert(arguments.begin(), Executable());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int fds[2];
  // The pipe's own descriptors close at execv; the copies dup2 makes on 1 and 2 do not carry the
  // flag and stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  _pid = fork();
  if (_pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this end too, the reader would never see the end of the pipe.
  close(fds[1]);
  _pipe = fds[0];
  _reader = std::thread([this] { Collect(); });
}

ServerProcess::~ServerProcess() {
  if (Running()) {
    kill(_pid, SIGKILL);
    WaitForExit(10);
  }
  // The join returns once no process holds the write end. The pipe is closed after it, since
  // Collect() reads from it until then.
  _reader.join();
  close(_pipe);
}

void ServerProcess::Collect() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(_pipe, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Locked only after the read, which may block for long; Output() stays usable meanwhile.
    std::lock_guard lock(_mutex);
    if (got <= 0) {
      _closed = true;
      _changed.notify_all();
      return;
    }
    _output.append(buffer, static_cast<std::size_t>(got));
    _changed.notify_all();
  }
}

int ServerProcess::WaitUntilListening(int timeoutSeconds) {
  static const std::regex kListening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
  std::unique_lock lock(_mutex);
  std::smatch match;
  _changed.wait_for(lock, std::chrono::seconds(timeoutSeconds), [&] {
    return std::regex_search(_output, match, kListening) || _closed;
  });
  // The wait also ends on time-out or a closed pipe, so the text is searched once more. match
  // points into _output, so the lock is held until the port is read.
  if (!std::regex_search(_output, match, kListening)) return 0;
  return std::stoi(match[1].str());
}

void ServerProcess::Signal(int signal) { kill(_pid, signal); }

// waitpid reports an ended child only once, so the result is kept in _exited and _status for later
// calls.
bool ServerProcess::Running() {
  if (_exited) return false;
  int status = 0;
  if (waitpid(_pid, &status, WNOHANG) == _pid) {
    _exited = true;
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

int ServerProcess::WaitForExit(int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return _status;
}

std::string ServerProcess::Output() const {
  std::lock_guard lock(_mutex);
  return _output;
}

std::string WriteConfig(const std::string& folder, const std::string& databaseUrl,
                        const std::string& extraServerLines) {
  const std::string path = folder + "/server.toml";
  std::ofstream out(path);
  // The extra lines must come before [storage], or TOML would count them to that table.
  out << "[server]\nlisten = \"127.0.0.1\"\nport = 0\n" << extraServerLines << "\n";
  out << "[storage]\n" << fmt::format("data_dir = \"{}/data\"\n", folder);
  if (!databaseUrl.empty()) out << fmt::format("database_url = \"{}\"\n", databaseUrl);
  out << "\n[passwords]\nhash_workers = 4\ntest_fast_hashes = true\n";
  return path;
}

}  // namespace qmtest
