#include "engine/services/Md5.h"

#include <openssl/evp.h>

#include <array>

#include "engine/core/Log.h"

namespace eng {

std::string Md5::HexDigest(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != 16) {
    // Only a libcrypto built without MD5 refuses; a peer then refuses the empty digest.
    Log::Error("MD5: libcrypto cannot compute an MD5 digest");
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

}  // namespace eng
