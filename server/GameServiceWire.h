#pragma once
// What the game's service client and the server say to each other: JSON bodies on these
// paths below the server's base path. Every answer is JSON; a refusal is
// {"error": <code below>, "message": <a sentence for the log>} with its HTTP status.
//
//   POST   service/accounts                  {"id","password"}        -> session
//   POST   service/sessions                  {"id","password"}        -> session
//   DELETE service/sessions                  (token)                  -> 204
//   POST   service/boards/<board>/scores     {"account","score"}      -> {"best","raised"}
//   GET    service/boards/<board>?top=N      (token)                  ->
//   {"top":[place],"own":place|null} GET    service/saves/<account>           (token) ->
//   {"saves":[meta]} GET    service/saves/<account>/<name>    (token)                  -> meta +
//   {"data"} PUT    service/saves/<account>/<name>    {"data","playTimeMs","description"}
//                                                                     -> {"written","save":meta}
//   DELETE service/saves/<account>/<name>    (token)                  -> 204
//   GET    service/achievements/<account>    (token)                  -> {"achievements":[a]}
//   PUT    service/achievements/<account>/<id> {"progress","target"}  -> a
//
//   session: {"account","token","expiresMs"}   place: {"rank","account","score"}
//   meta: {"name","playTimeMs","modifiedMs","description","bytes"}  ("data": base64)
//   a: {"id","progress","target","unlocked","unlockedMs"}
#include <string_view>

namespace qmsrv::service {

// The header that carries the session token.
inline constexpr std::string_view kSessionHeader = "X-Quillmoor-Session";

inline constexpr std::string_view kAccounts = "service/accounts";
inline constexpr std::string_view kSessions = "service/sessions";
inline constexpr std::string_view kBoards = "service/boards/";
inline constexpr std::string_view kScoresSuffix = "/scores";
inline constexpr std::string_view kSaves = "service/saves/";
inline constexpr std::string_view kAchievements = "service/achievements/";

namespace error {
inline constexpr std::string_view kBadRequest = "bad_request";
inline constexpr std::string_view kNoSession = "no_session";          // 401: absent or ended
inline constexpr std::string_view kWrongPassword = "wrong_password";  // 401
inline constexpr std::string_view kOtherAccount = "other_account";    // 403
inline constexpr std::string_view kNoAccount = "no_account";          // 404
inline constexpr std::string_view kNotFound = "not_found";            // 404
inline constexpr std::string_view kTaken = "taken";                   // 409
inline constexpr std::string_view kLocked = "locked";                 // 429
inline constexpr std::string_view kRateLimited = "rate_limited";      // 429
inline constexpr std::string_view kBusy = "busy";                     // 503
inline constexpr std::string_view kServerError = "server_error";      // 500
}  // namespace error

}  // namespace qmsrv::service
