#include "beastpost/upload_job.h"

#include <charconv>
#include <cstdio>

#include "platform/http/web_encoding.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/file.h"

namespace beastpost {
namespace http = platform::http;

ServiceSettings LoadServiceSettings() {
  ServiceSettings s{kDefaultLoginUrl, kDefaultUploadUrl};
  char text[1024];
  int previous = TWRegistryGetCurrentKey();
  TWRegistrySetCurrentKey(0);
  if (RegistryRetrieveString(kBeastpostKey, "LoginURL", text, sizeof text) == TW_OK && text[0] != '\0') {
    s.loginUrl = text;
  }
  if (RegistryRetrieveString(kBeastpostKey, "UploadURL", text, sizeof text) == TW_OK && text[0] != '\0') {
    s.uploadUrl = text;
  }
  TWRegistrySetCurrentKey(previous);
  while (!s.loginUrl.empty() && s.loginUrl.back() == '/') s.loginUrl.pop_back();
  while (!s.uploadUrl.empty() && s.uploadUrl.back() == '/') s.uploadUrl.pop_back();
  return s;
}

std::string EscapeCredential(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 32)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string BuildUploadBody(const std::vector<std::string>& files) {
  std::string body;
  for (const std::string& f : files) {
    const auto n = static_cast<std::uint32_t>(f.size());
    for (int i = 0; i < 4; ++i) body += static_cast<char>((n >> (8 * i)) & 0xFF);
    body += f;
  }
  return body;
}

UploadJob::UploadJob(ServiceSettings settings) : settings_(std::move(settings)) {}
UploadJob::~UploadJob() = default;

bool UploadJob::ReadFiles(const CreatureFiles& files) {
  files_.clear();
  rawBody_.clear();
  for (const std::string* path : {&files.picture, &files.mind, &files.physique}) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t attributes = 0;
    if (path->empty() || !platform::FileGetAttributes(path->c_str(), &attributes) ||
        !platform::FileReadAll(path->c_str(), kMaxCreatureFileBytes, &bytes) || bytes.empty()) {
      files_.clear();
      status_ = "ERROR_OPEN_CREATUREFILE";
      return false;
    }
    files_.emplace_back(bytes.begin(), bytes.end());
  }
  rawBody_ = BuildUploadBody(files_);
  status_.clear();
  return true;
}

StepResult UploadJob::Login(const std::string& loginName, const std::string& password) {
  const std::string name = EscapeCredential(loginName);
  const std::string pass = EscapeCredential(password);
  http::Request request;
  request.method = http::Method::Get;
  request.url = settings_.loginUrl + "/login/?username=" + name + "&userpassword=" + pass;
  request.transferTimeoutMs = settings_.timeoutMs;
  http::HttpTransfer transfer;
  status_ = "ERROR_CONNECT";
  if (!transfer.Start(request)) return StepResult::Failed;
  http::TransferState st = transfer.Finish();
  switch (st) {
    case http::TransferState::Done:
      break;
    case http::TransferState::ConnectFailed:
      status_ = "ERROR_CONNECT";
      return StepResult::Failed;
    case http::TransferState::SendFailed:
      status_ = "ERROR_SENDING_DATA";
      return StepResult::Failed;
    case http::TransferState::TimedOut:
      status_ = "ERROR_TIMEOUT";
      return StepResult::Failed;
    default:
      status_ = "ERROR_RETRIEVING_DATA";
      return StepResult::Failed;
  }
  status_.clear();
  const std::string& doc = transfer.Body();
  const std::string marker = "vdmuserid:";
  std::size_t at = doc.find(marker);
  if (at == std::string::npos) return StepResult::Refused;
  std::size_t begin = at + marker.size();
  std::size_t end = doc.find_first_of(" \r\n", begin);
  if (end == std::string::npos) end = doc.size();
  long long id = 0;
  auto [ptr, ec] = std::from_chars(doc.data() + begin, doc.data() + end, id);
  if (ec != std::errc() || ptr != doc.data() + end) return StepResult::Refused;  // no readable id
  if (id == -2) {
    status_ = "ERROR_USER_NOT_FOUND";
    return StepResult::Refused;
  }
  if (id == -1) {
    status_ = "ERROR_USER_WRONG_PASSWORD";
    return StepResult::Refused;
  }
  escapedName_ = name;
  escapedPassword_ = pass;
  return StepResult::Done;
}

StepResult UploadJob::StartUpload() {
  if (files_.empty() || escapedName_.empty()) {
    status_ = files_.empty() ? "ERROR_OPEN_CREATUREFILE" : "ERROR_VALIDATION";
    return StepResult::Failed;
  }
  http::Request request;
  request.method = http::Method::Post;
  request.url = settings_.uploadUrl + "/upload/" + escapedName_ + "/" + escapedPassword_ + "/";
  request.headers = {"Content-Type: text/plain"};
  request.body = http::WebEncode(rawBody_.data(), rawBody_.size());
  request.transferTimeoutMs = settings_.timeoutMs;
  transfer_ = std::make_unique<http::HttpTransfer>();
  if (!transfer_->Start(request)) {
    transfer_.reset();
    status_ = "ERROR_CONNECT";
    return StepResult::Failed;
  }
  status_.clear();
  return StepResult::Running;
}

StepResult UploadJob::Step(int waitMs) {
  if (transfer_ == nullptr) return StepResult::Failed;
  http::TransferState st = transfer_->Step(waitMs);
  StepResult result = StepResult::Failed;
  switch (st) {
    case http::TransferState::Sending:
    case http::TransferState::Receiving:
      return StepResult::Running;
    case http::TransferState::TimedOut:
      status_ = "ERROR_TIMEOUT";
      break;
    case http::TransferState::ConnectFailed:
      status_ = "ERROR_CONNECT";
      break;
    case http::TransferState::SendFailed:
      status_ = "ERROR_SENDING_DATA";
      break;
    case http::TransferState::ReceiveFailed:
      status_ = "ERROR_RETRIEVING_DATA";
      break;
    case http::TransferState::Done: {
      // Success is an answer of 1 with status 200.
      std::string doc = transfer_->Body();
      while (!doc.empty() && (doc.back() == '\n' || doc.back() == '\r' || doc.back() == ' ')) doc.pop_back();
      long long number = 0;
      auto [ptr, ec] = std::from_chars(doc.data(), doc.data() + doc.size(), number);
      bool ok = transfer_->StatusCode() == 200 && ec == std::errc() && ptr == doc.data() + doc.size() && number == 1;
      if (ok) {
        status_.clear();
        result = StepResult::Done;
      } else {
        status_ = "ERROR_VALIDATION";
      }
      break;
    }
    default:
      status_ = "ERROR_VALIDATION";
      break;
  }
  transfer_.reset();
  return result;
}

std::uint64_t UploadJob::BytesTransferred() const {
  return transfer_ != nullptr ? transfer_->BytesTransferred() : 2 * rawBody_.size();
}

}  // namespace beastpost
