#pragma once
// A program run as a child process for the reliability tests: its standard output and error
// go to a file, it may run as another user (so that file permissions bind a test run as the
// superuser), and it can be killed at any moment and waited for with a time limit.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qm::test {

class ChildProcess {
 public:
  struct Options {
    std::vector<std::pair<std::string, std::string>> environment;  // added to ours
    std::optional<uid_t> user;       // run as this user (and its group of the same number)
    std::filesystem::path output;    // standard output and error; empty: /dev/null
  };

  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const Options& options) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string output = options.output.empty() ? "/dev/null" : options.output.string();
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    _pid = ::fork();
    if (_pid == 0) {
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      const int in = ::open("/dev/null", O_RDONLY);
      if (in >= 0) ::dup2(in, STDIN_FILENO);
      for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
      if (options.user) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(*options.user) != 0 ||
            ::setuid(*options.user) != 0) {
          ::_exit(126);
        }
      }
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    if (out >= 0) ::close(out);
  }
  ~ChildProcess() {
    if (!_status) {
      Kill(SIGKILL);
      Wait(std::chrono::seconds(10));
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return _pid > 0; }
  void Kill(int signal) {
    if (_pid > 0 && !_status) ::kill(_pid, signal);
  }
  // Its exit status, 128 + the signal that ended it, or nullopt while it still runs after
  // `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!_status && _pid > 0) {
      int raw = 0;
      const pid_t done = ::waitpid(_pid, &raw, WNOHANG);
      if (done == _pid) {
        _status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        break;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return _status;
  }
  // Whether it has ended by now (without waiting).
  bool Ended() { return Wait(std::chrono::milliseconds(0)).has_value(); }

  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  pid_t _pid = -1;
  std::optional<int> _status;
};

// The user a test that runs as the superuser gives a child whose permissions must bind it
// ("nobody"); nullopt for an ordinary user, whose own permissions already bind.
inline std::optional<uid_t> UnprivilegedUser() {
  if (::geteuid() != 0) return std::nullopt;
  return static_cast<uid_t>(65534);
}

}  // namespace qm::test
