#pragma once
// The built quillmoor-backup-server run as a child process with a configuration of the
// test's own, on a free port of 127.0.0.1; its standard error is collected.
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qmtest {

class ServerProcess {
 public:
  // Starts the server with these arguments (e.g. {"--config", file}).
  explicit ServerProcess(std::vector<std::string> arguments);
  ~ServerProcess();  // kills it if still running

  // Waits for the start-up line and returns the port it names; 0 if the server exited or
  // said nothing within the time.
  int WaitUntilListening(int timeoutSeconds = 20);
  void Signal(int signal);
  // Waits for the exit and returns its status (128 + n for signal n); -1 on time-out.
  int WaitForExit(int timeoutSeconds = 20);
  bool Running();
  pid_t Pid() const { return _pid; }
  // Everything written to standard error (and standard output) so far.
  std::string Output() const;

  static std::string Executable();

 private:
  void Collect();

  pid_t _pid = -1;
  int _pipe = -1;
  int _status = -1;
  bool _exited = false;
  std::thread _reader;
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::string _output;
  bool _closed = false;
};

// Writes a configuration file for a test server: port 0 on 127.0.0.1, fast hashes, and
// the storage (a data folder, or a PostgreSQL URL when given), plus any extra TOML lines
// of the [server] table.
std::string WriteConfig(const std::string& folder, const std::string& databaseUrl,
                        const std::string& extraServerLines = "");

}  // namespace qmtest
