// MD5 in a web page: libmd (the browser has no MD5 of its own, and no libcrypto is built
// for the page).
#include <md5.h>

#include "engine/services/Md5.h"

namespace eng {

std::string Md5::HexDigest(std::string_view bytes) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  unsigned char digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * MD5_DIGEST_LENGTH);
  for (unsigned char byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xf];
  }
  return hex;
}

}  // namespace eng
