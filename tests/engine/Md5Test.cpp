// MD5 digests against the test vectors of its definition, and the hex form the backup
// server compares with: lowercase, two digits per byte, a leading zero kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/Md5.h"

namespace eng {
namespace {

TEST(Md5Test, DigestsMatchTheReferenceVectors) {
  const struct {
    std::string input;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},  // begins with a byte below 16
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // bytes, not a C string
      {"\xed\x95\x9c", "f7ad7dea32e2e9f801a2e8472e4089a5"},          // UTF-8 of a Hangul letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Md5::HexDigest(c.input), c.hex);
  }
}

}  // namespace
}  // namespace eng
