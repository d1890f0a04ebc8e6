// One creature upload: the login to the online service, the creature's three
// files read and checked, and the upload request, driven step by step so the
// window can show progress.
//
// Contract: main thread. The password lives only in memory (escaped, as the
// service's protocol carries it in the request path) and is never logged or
// written; the service URLs come from the settings (https works where the
// service offers it). Every file is read whole and checked before any
// connection opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http.h"

namespace beastpost {

// Where the services are: "scheme://host:port" without a path.
struct ServiceSettings {
  std::string loginUrl;
  std::string uploadUrl;
  long timeoutMs = 60000;
};
// From the registry (key kBeastpostKey, values "LoginURL", "UploadURL"),
// defaults for what is missing.
ServiceSettings LoadServiceSettings();
inline constexpr const char* kBeastpostKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\Beastpost";
inline constexpr const char* kDefaultLoginUrl = "http://login.veldmark.net:80";
inline constexpr const char* kDefaultUploadUrl = "http://creatures.veldmark.net:8189";

// The largest creature file sent (the body carries 32-bit lengths).
inline constexpr std::uint64_t kMaxCreatureFileBytes = 32u << 20;

// Results as the dialog tells them: done, refused by the service, failed.
enum class StepResult { Done, Running, Refused, Failed };

// The three files of one creature.
struct CreatureFiles {
  std::string picture;   // <game>/Profiles/<key>/creature.twp
  std::string mind;      // <game>/Scripts/CreatureMind/<file>
  std::string physique;  // <game>/Scripts/CreatureMind/Physique<file>
};

// Letters and digits stay; every other byte becomes "%" and two upper-case
// hexadecimal digits. The text is first cut to 32 bytes.
std::string EscapeCredential(const std::string& text);

// The upload body: each file as a 32-bit little-endian length and its bytes.
std::string BuildUploadBody(const std::vector<std::string>& files);

class UploadJob {
 public:
  explicit UploadJob(ServiceSettings settings);
  ~UploadJob();

  // Reads the three files whole (none empty, none too large). False with the
  // status "ERROR_OPEN_CREATUREFILE" when one cannot be had.
  bool ReadFiles(const CreatureFiles& files);

  // Logs in (blocking). Done keeps the escaped credentials; Refused sets the
  // status "ERROR_USER_NOT_FOUND", "ERROR_USER_WRONG_PASSWORD" or none (an
  // answer without a user id); Failed sets the transfer's error status.
  StepResult Login(const std::string& loginName, const std::string& password);

  // Opens the upload request with the files read (after a successful login).
  // Failed with "ERROR_CONNECT" or "ERROR_SENDING_DATA".
  StepResult StartUpload();
  // One transfer step, waiting at most `waitMs`: Running, Done (the service
  // answered 1 with status 200), or Failed ("ERROR_TIMEOUT",
  // "ERROR_SENDING_DATA", "ERROR_RETRIEVING_DATA", "ERROR_VALIDATION").
  StepResult Step(int waitMs);

  // The status text's key in the cfg table ("" for none).
  const std::string& Status() const { return status_; }
  std::uint64_t RawBodySize() const { return rawBody_.size(); }
  std::uint64_t BytesTransferred() const;

 private:
  ServiceSettings settings_;
  std::string status_;
  std::vector<std::string> files_;
  std::string rawBody_;
  std::string escapedName_, escapedPassword_;
  std::unique_ptr<platform::http::HttpTransfer> transfer_;
};

}  // namespace beastpost
