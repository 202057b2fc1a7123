/*
 * Hashes and checks passwords with libsodium, holding a worker slot from Acquire to Release so
 * that _busy stays within _workers. A caller that gets no slot within _queueWait is turned away:
 * Hash gives nullopt and Verify gives Busy, which says nothing about the password. NeedsRehash
 * only reads the parameters in the stored string, so it takes no slot.
 */
#include "server/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qmsrv {

namespace {

// The static runs sodium_init once, even with several threads; it returns 1 when already
// initialised, so only a negative result fails.
void InitSodium() {
  static const int result = sodium_init();
  if (result < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

HashCost HashCost::Interactive() {
  return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

HashCost HashCost::TestMinimal() {
  return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(int workers, HashCost cost, std::chrono::milliseconds queueWait)
    : _workers(std::max(1, workers)), _cost(cost), _queueWait(queueWait) {
  InitSodium();
}

// The predicate is tested before waiting and again at the deadline, so a free slot is taken at
// once.
bool PasswordHasher::Acquire() {
  std::unique_lock lock(_mutex);
  if (!_freed.wait_for(lock, _queueWait, [this] { return _busy < _workers; })) return false;
  ++_busy;
  return true;
}

void PasswordHasher::Release() {
  {
    std::lock_guard lock(_mutex);
    --_busy;
  }
  _freed.notify_one();
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) {
  if (!Acquire()) return std::nullopt;
  std::vector<char> out(crypto_pwhash_STRBYTES);
  const int result =
      crypto_pwhash_str_alg(out.data(), password.data(), password.size(), _cost.opsLimit,
                            _cost.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13);
  // The slot goes back before the result is examined, so the throw below cannot leak it.
  Release();
  if (result != 0) throw std::runtime_error("a password hash could not be computed (memory)");
  return std::string(out.data());
}

PasswordHasher::Verdict PasswordHasher::Verify(std::string_view storedHash,
                                               std::string_view password) {
  // libsodium reads a NUL-terminated string of at most crypto_pwhash_STRBYTES.
  if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return Verdict::Mismatch;
  const std::string hash(storedHash);
  if (!Acquire()) return Verdict::Busy;
  const int result = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size());
  Release();
  return result == 0 ? Verdict::Match : Verdict::Mismatch;
}

bool PasswordHasher::NeedsRehash(std::string_view storedHash) const {
  const std::string hash(storedHash);
  return crypto_pwhash_str_needs_rehash(hash.c_str(), _cost.opsLimit, _cost.memLimitBytes) != 0;
}

}  // namespace qmsrv
