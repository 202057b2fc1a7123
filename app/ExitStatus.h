#pragma once
// The exit statuses of the quillmoor program.
namespace qm {

enum class ExitStatus {
  Ok = 0,            // the run (or the script) went to its end
  ExpectFailed = 1,  // a script expectation failed, or an `until` timed out
  Malformed = 2,     // bad command line, configuration or script, or a required object is missing
  // The preference store cannot be used (held by another game, no permission, another
  // program's file...), or a write to it failed during the run (a full disk, a lock).
  StoreUnavailable = 3,
};

inline int ToInt(ExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace qm
