#pragma once
// MD5 digests (OpenSSL's libcrypto underneath). MD5 is no protection against a forger; the
// game uses it only where a peer's wire format asks for it (the backup server's request
// hash).
#include <string>
#include <string_view>

namespace eng {

class Md5 {
 public:
  // The digest of the bytes as 32 lowercase hexadecimal digits, two per byte ("0" first
  // where a byte is below 16); empty (and logged) if libcrypto has no MD5.
  static std::string HexDigest(std::string_view bytes);
};

}  // namespace eng
