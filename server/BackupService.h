#pragma once
// The backup service behind the game's four requests, independent of HTTP: the front end
// hands it the query keys, the uploaded file parts and the client's address, and sends back
// the reply. Every check the game's wire format allows is made here, in this order: the id
// and password rule (and the 32-character limit), the request hash, the lock, the account,
// the password.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/Clock.h"
#include "server/PasswordHasher.h"
#include "server/Store.h"

namespace qmsrv {

struct ServiceSettings {
  std::string sharedKey;                        // mixed into the request hash; never logged
  std::int64_t fetchWindowMs = 60'000;          // a document may be fetched this long after
                                                // a successful id check, once per check
  std::int64_t restoreReportWindowMs = 600'000; // a restore report counts this long after
                                                // the document was served
  LockoutPolicy lockout;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain; charset=utf-8";

  static Reply Text(std::string_view text, int status = 200);
  // An HTML page beginning "<!DOCTYPE html>", which the game reads as "no document".
  static Reply ErrorPage(int status);
};

using QueryKeys = std::multimap<std::string, std::string>;

struct UploadedPart {
  std::string field;  // the form field's name
  std::string content;
};

class BackupService {
 public:
  // log receives one line per server fault (never a secret).
  BackupService(Store& store, PasswordHasher& hasher, const Clock& clock, ServiceSettings settings,
                std::function<void(std::string_view)> log);

  // POST usergamedata/dataupload.php?saveid=&savepw=&filename=&hash= with the file part.
  Reply Upload(const QueryKeys& query, const std::vector<UploadedPart>& parts,
               std::string_view address);
  // GET usergamedata/dataidcheck.php?saveid=&savepw=&hash=
  Reply CheckId(const QueryKeys& query, std::string_view address);
  // GET usergamedata/downloadcheck.php?saveid=&hash=
  Reply ReportRestore(const QueryKeys& query, std::string_view address);
  // GET usergamedata/data/<fileName>, fileName being id + ".txt".
  Reply FetchDocument(std::string_view fileName, std::string_view address);

  // Deletes what can no longer matter (old failures, ended locks and windows).
  void Prune();

  const ServiceSettings& Settings() const { return _settings; }

 private:
  struct Credentials {
    std::string id;
    std::string password;  // empty for a request without one
  };
  // The id (and password when wanted) of a request that passed the rule and the hash, or
  // the reply refusing it.
  std::variant<Credentials, Reply> Authenticate(const QueryKeys& query, bool withPassword) const;
  Reply Guarded(const char* what, const std::function<Reply()>& work);

  Store& _store;
  PasswordHasher& _hasher;
  const Clock& _clock;
  ServiceSettings _settings;
  std::function<void(std::string_view)> _log;
};

}  // namespace qmsrv
