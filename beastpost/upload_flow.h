// The upload button's whole course, shared by the window and the command
// line: the input checks, the creature files, the login, the upload with its
// progress, and the message that ends it.
//
// Contract: main thread. Texts come from the cfg table by key; values are
// substituted with FormatCfgText only.
#pragma once

#include <memory>
#include <string>

#include "beastpost/cfg_text.h"
#include "beastpost/upload_job.h"

namespace beastpost {

struct Message {
  std::string caption;
  std::string text;
  bool error = false;
};

class UploadFlow {
 public:
  UploadFlow(const CfgTable& cfg, ServiceSettings settings, std::string gameFolder);

  // Starts an upload for the chosen profile. False when it ended at once
  // (bad input, unreadable files, a refused or failed login, no upload
  // connection): Result() then holds the message to show.
  bool Begin(const std::u16string& profile, const std::string& loginName, const std::string& password);
  // One timer step of a running upload; false once it has ended.
  bool Tick(int waitMs);
  bool Running() const { return running_; }

  // Progress against twice the raw body size, as the bar shows it.
  std::uint64_t Progress() const;
  std::uint64_t ProgressRange() const;
  // The status line (a cfg text) and the last outcome.
  const std::string& StatusLine() const { return statusLine_; }
  const Message& Result() const { return result_; }
  bool Succeeded() const { return succeeded_; }

 private:
  void Fail();

  const CfgTable& cfg_;
  std::string gameFolder_;
  std::unique_ptr<UploadJob> job_;
  ServiceSettings settings_;
  std::string loginName_;
  std::string statusLine_;
  Message result_;
  bool running_ = false;
  bool succeeded_ = false;
};

// The host part of a URL ("http://host:port/..." gives "host").
std::string UrlHost(const std::string& url);

}  // namespace beastpost
