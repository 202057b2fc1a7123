#pragma once
// What the game sends and expects back: the id and password rule, the request hash, the
// request paths and query keys, and the plain-text answers it compares whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace qmsrv {

// Ids and passwords: 2 to 32 characters, each an ASCII letter, a digit or "_".
inline constexpr std::size_t kMinIdLength = 2;
inline constexpr std::size_t kMaxIdLength = 32;
bool IsValidIdOrPassword(std::string_view text);

// The request hash: MD5 of the UTF-8 bytes of id + shared key, as 32 lowercase hex digits.
std::string RequestHash(std::string_view id, std::string_view sharedKey);
// Compares a received hash with the expected one in time independent of where they differ.
bool SameHash(std::string_view received, std::string_view expected);

// Paths below the server's base path.
namespace route {
inline constexpr std::string_view kUpload = "usergamedata/dataupload.php";
inline constexpr std::string_view kIdCheck = "usergamedata/dataidcheck.php";
inline constexpr std::string_view kRestoreReport = "usergamedata/downloadcheck.php";
inline constexpr std::string_view kDocumentFolder = "usergamedata/data/";  // + id + ".txt"
inline constexpr std::string_view kDocumentSuffix = ".txt";
}  // namespace route

// Query keys and the upload's form field.
namespace key {
inline constexpr std::string_view kId = "saveid";
inline constexpr std::string_view kPassword = "savepw";
inline constexpr std::string_view kFileName = "filename";
inline constexpr std::string_view kHash = "hash";
inline constexpr std::string_view kFileField = "file";
}  // namespace key

// The answers, letter for letter.
namespace answer {
inline constexpr std::string_view kUploaded = "Uploaded!";
inline constexpr std::string_view kAlreadyName = "AlreadyName";
inline constexpr std::string_view kNoData = "There is no data.";
inline constexpr std::string_view kWrongPassword = "The password is incorrect.";
inline constexpr std::string_view kAlreadyUsed = "It is already used data.";
inline constexpr std::string_view kDownloadOk = "download_ok";
// Not one the game knows, so it shows its generic error rather than "wrong password".
inline constexpr std::string_view kLocked = "Locked";
inline constexpr std::string_view kReportReceived = "OK";
}  // namespace answer

}  // namespace qmsrv
