#include "beastpost/upload_flow.h"

#include <algorithm>

#include "beastpost/creature_files.h"

namespace beastpost {

std::string UrlHost(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of(":/", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

UploadFlow::UploadFlow(const CfgTable& cfg, ServiceSettings settings, std::string gameFolder)
    : cfg_(cfg), gameFolder_(std::move(gameFolder)), settings_(std::move(settings)) {}

void UploadFlow::Fail() {
  running_ = false;
  succeeded_ = false;
  result_ = {cfg_.Get("IDC_APPTITLE"), cfg_.Get("IDC_ERROR_BOX") + "\n" + cfg_.Get(job_->Status()), true};
  statusLine_ = cfg_.Get(job_->Status());
}

bool UploadFlow::Begin(const std::u16string& profile, const std::string& loginName, const std::string& password) {
  succeeded_ = false;
  running_ = false;
  if (loginName.empty() || password.empty()) {
    result_ = {cfg_.Get("ERROR_TITLE"), cfg_.Get(loginName.empty() ? "ERROR_NO_PROFILES" : "ERROR_NO_PASSWORD"),
               true};
    return false;
  }
  job_ = std::make_unique<UploadJob>(settings_);
  loginName_ = loginName;

  // The files first: nothing connects unless all three are there and sound.
  statusLine_ = cfg_.Get("IDC_INFO_OPEN_FILE");
  CreatureFiles files;
  if (!CreatureFilesFor(profile, gameFolder_, &files) || !job_->ReadFiles(files)) {
    if (job_->Status().empty()) job_->ReadFiles(CreatureFiles{});  // sets the file error
    Fail();
    return false;
  }

  statusLine_ = cfg_.Get("IDC_INFO_VALIDATING");
  if (job_->Login(loginName, password) != StepResult::Done) {
    Fail();
    return false;
  }
  statusLine_ = FormatCfgText(cfg_.Get("IDC_INFO_SENDING"), UrlHost(settings_.uploadUrl));
  if (job_->StartUpload() != StepResult::Running) {
    Fail();
    return false;
  }
  running_ = true;
  return true;
}

bool UploadFlow::Tick(int waitMs) {
  if (!running_) return false;
  StepResult r = job_->Step(waitMs);
  if (r == StepResult::Running) return true;
  if (r != StepResult::Done) {
    Fail();
    return false;
  }
  running_ = false;
  succeeded_ = true;
  std::string lower = loginName_;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  result_ = {cfg_.Get("IDC_APPTITLE"), FormatCfgText(cfg_.Get("IDC_INFO_SENDOK"), lower), false};
  statusLine_ = cfg_.Get("IDC_INFO_SENTTOSERVER");
  return false;
}

std::uint64_t UploadFlow::Progress() const {
  if (job_ == nullptr) return 0;
  return std::min(job_->BytesTransferred(), ProgressRange());
}

std::uint64_t UploadFlow::ProgressRange() const { return job_ != nullptr ? 2 * job_->RawBodySize() : 0; }

}  // namespace beastpost
