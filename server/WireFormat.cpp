/*
 * Checks the form of ids and passwords, derives a lowercase hex MD5 from an id followed by the
 * shared key, and compares hashes in constant time.
 */
#include "server/WireFormat.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace qmsrv {

bool IsValidIdOrPassword(std::string_view text) {
  if (text.size() < kMinIdLength || text.size() > kMaxIdLength) return false;
  for (char c : text) {
    // Explicit ASCII ranges keep the answer independent of the locale, unlike isalnum.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string RequestHash(std::string_view id, std::string_view sharedKey) {
  std::string input;
  input.reserve(id.size() + sharedKey.size());
  input.append(id).append(sharedKey);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 is not available");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: byte 0x3f becomes "3f", so the 16-byte digest gives 32 characters.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

bool SameHash(std::string_view received, std::string_view expected) {
  // CRYPTO_memcmp reads the same count from both buffers, so unequal lengths must end here.
  if (received.size() != expected.size()) return false;
  return CRYPTO_memcmp(received.data(), expected.data(), expected.size()) == 0;
}

}  // namespace qmsrv
