#pragma once
// Argon2id password hashes (libsodium), computed by a bounded number of workers at once.
// One hash at the interactive limits takes 64 MiB, so requests beyond the worker count wait
// for a free worker (up to a limit) instead of all hashing together and exhausting memory.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qmsrv {

struct HashCost {
  unsigned long long opsLimit = 0;
  std::size_t memLimitBytes = 0;
  // libsodium's interactive limits: the server's setting.
  static HashCost Interactive();
  // The smallest cost Argon2id allows: only for tests that do not measure the hash itself.
  static HashCost TestMinimal();
};

class PasswordHasher {
 public:
  enum class Verdict { Match, Mismatch, Busy };

  // workers: hashes computed at once; queueWait: how long a request waits for a worker.
  PasswordHasher(int workers, HashCost cost, std::chrono::milliseconds queueWait);
  PasswordHasher(const PasswordHasher&) = delete;
  PasswordHasher& operator=(const PasswordHasher&) = delete;

  // A new salted hash of the password in libsodium's string form (which records the
  // algorithm and cost); nullopt when no worker became free in time. Throws when the hash
  // cannot be computed (out of memory).
  std::optional<std::string> Hash(std::string_view password);
  // Checks a password against a stored hash (at the cost recorded in that hash).
  Verdict Verify(std::string_view storedHash, std::string_view password);
  // The stored hash was made at another cost than the configured one.
  bool NeedsRehash(std::string_view storedHash) const;

  int Workers() const { return _workers; }
  const HashCost& Cost() const { return _cost; }

 private:
  bool Acquire();
  void Release();

  const int _workers;
  const HashCost _cost;
  const std::chrono::milliseconds _queueWait;
  std::mutex _mutex;
  std::condition_variable _freed;
  int _busy = 0;
};

}  // namespace qmsrv
