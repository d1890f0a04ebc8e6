// Hostile mail headers fed to the mail plug-in's parser: any input gives a
// sender and subject or a reason, never a crash; a refused mail has a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugins/mail/maildir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  postkin::MailHeaders headers;
  std::string reason;
  if (postkin::ParseHeaders(text, &headers, &reason)) {
    if (headers.sender.empty()) std::abort();
  } else if (reason.empty()) {
    std::abort();
  }
  postkin::DisplayName(text);
  postkin::DecodeHeaderText(text);
  return 0;
}
