#include "platform/net/maildriver.h"

#include <cstring>
#include <vector>

#include "platform/net/mail_encoding.h"
#include "platform/net/mailplugin_abi.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_logger.h"
#include "platform/win/wide.h"

namespace {

// A pass over any real mailbox ends long before this; a plug-in whose scan
// never ends is not waited for.
constexpr int kMaxScanSteps = 1 << 20;

#define MAIL_LOG(...) TWLogger::LogS("Mail", __FILE__, __LINE__, __VA_ARGS__)

template <class Fn>
Fn As(void* p) {
  return reinterpret_cast<Fn>(p);
}

// A zero-terminated field read as UTF-16; false when it has no terminating
// zero inside the field or is no UTF-8.
template <std::size_t N>
bool ReadField(const char (&field)[N], std::u16string* out) {
  const void* end = std::memchr(field, 0, N);
  if (end == nullptr) return false;
  bool valid = true;
  *out = platform::Utf8ToUtf16(std::string_view(field, static_cast<const char*>(end) - field), &valid);
  return valid;
}

}  // namespace

TWMailSettings ReadProfileMailSettings() {
  TWMailSettings s;
  if (TWNetGetCurrentProfileUlong("GrabEmail", &s.grabEmail) != TW_OK) s.grabEmail = 0;
  if (TWNetGetCurrentProfileUlong("UseOutlook", &s.useOutlook) != TW_OK) s.useOutlook = 0;
  uint8_t stored[512];
  uint32_t length = sizeof stored;
  if (TWNetGetCurrentProfileData("POP3ServerName", stored, &length) == TW_OK &&
      !TWMail::DecodeMemory(stored, length, &s.server)) {
    s.server.clear();
  }
  return s;
}

bool TWMailDriver::InitDriver(const TWMailSettings& settings, const std::string& pluginPath) {
  Shutdown();
  if (settings.grabEmail != 1) return false;
  std::string maildir;
  if (settings.useOutlook == 1) {
    mailboxName_ = "the mail program's mailbox";
  } else {
    // The profile's own mailbox must be a local folder: a server name is not
    // read here, and a relative path would depend on the working folder.
    if (settings.server.empty() || settings.server[0] != '/') {
      MAIL_LOG("Mail: the profile's mail server \"%s\" is no local mailbox folder; no mail is checked\n",
               settings.server.c_str());
      return false;
    }
    maildir = settings.server;
    mailboxName_ = "the mailbox \"" + maildir + "\"";
  }
  plugin_ = platform::DynLibOpen(pluginPath.c_str());
  if (plugin_ == nullptr) {
    MAIL_LOG("Mail: the mail plug-in \"%s\" cannot be loaded (%s); no mail is checked\n", pluginPath.c_str(),
             platform::DynLibLastError().c_str());
    return false;
  }
  init_ = platform::DynLibSymbol(plugin_, twmail_abi::kInit);
  scan_ = platform::DynLibSymbol(plugin_, twmail_abi::kScan);
  getMails_ = platform::DynLibSymbol(plugin_, twmail_abi::kGetMails);
  close_ = platform::DynLibSymbol(plugin_, twmail_abi::kClose);
  void* useMailbox = platform::DynLibSymbol(plugin_, twmail_abi::kUseMailbox);
  if (init_ == nullptr || scan_ == nullptr || getMails_ == nullptr || close_ == nullptr ||
      (!maildir.empty() && useMailbox == nullptr)) {
    MAIL_LOG("Mail: the mail plug-in \"%s\" lacks an export it needs; no mail is checked\n", pluginPath.c_str());
    Shutdown();
    return false;
  }
  if (useMailbox != nullptr) As<twmail_abi::UseMailboxFn>(useMailbox)(maildir.c_str());
  if (!Open()) {
    MAIL_LOG("Mail: %s cannot be opened; no mail is checked\n", mailboxName_.c_str());
    Shutdown();
    return false;
  }
  // What waits in the mailbox is looked at by the first poll.
  checkNow = 1;
  return true;
}

bool TWMailDriver::Open() {
  mailboxOpen_ = As<twmail_abi::InitFn>(init_)() == 1;
  return mailboxOpen_;
}

void TWMailDriver::Shutdown() {
  if (plugin_ == nullptr) return;
  if (close_ != nullptr && mailboxOpen_) As<twmail_abi::CloseFn>(close_)();
  platform::DynLibClose(plugin_);
  plugin_ = nullptr;
  init_ = scan_ = getMails_ = close_ = nullptr;
  mailboxOpen_ = false;
}

void TWMailDriver::CheckMails() {
  ++checks_;
  checkNow = 0;
  if (plugin_ == nullptr) return;
  if (!mailboxOpen_ && !Open()) {
    ++skippedChecks_;
    MAIL_LOG("Mail: %s cannot be read; this check is skipped\n", mailboxName_.c_str());
    return;
  }
  const auto scan = As<twmail_abi::ScanFn>(scan_);
  for (int step = 0;; ++step) {
    const unsigned char result = scan();
    if (result == twmail_abi::kScanPassEnded) break;
    if (result == twmail_abi::kScanNoMailbox) {
      // The plug-in stays idle until it is opened again: the next check does.
      mailboxOpen_ = false;
      ++skippedChecks_;
      MAIL_LOG("Mail: %s cannot be read; this check is skipped\n", mailboxName_.c_str());
      return;
    }
    if (step == kMaxScanSteps) {
      ++skippedChecks_;
      MAIL_LOG("Mail: the scan of %s did not end; this check is cut short\n", mailboxName_.c_str());
      break;
    }
  }
  TakeMails();
}

void TWMailDriver::TakeMails() {
  const auto* list = static_cast<const twmail_abi::List*>(As<twmail_abi::GetMailsFn>(getMails_)());
  if (list == nullptr) return;
  // The list is newest first: the oldest new mail is queued first.
  std::vector<const twmail_abi::MailRecord*> records;
  const twmail_abi::ListNode* node = list->head;
  for (int32_t i = 0; node != nullptr && i < list->count; ++i, node = node->next) {
    if (node->item != nullptr) records.push_back(static_cast<const twmail_abi::MailRecord*>(node->item));
  }
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const twmail_abi::MailRecord& r = **it;
    const void* idEnd = std::memchr(r.entryId, 0, sizeof r.entryId);
    const std::string entry = idEnd != nullptr ? std::string(r.entryId, static_cast<const char*>(idEnd) - r.entryId)
                                               : std::string();
    if (!entry.empty() && reported_.count(entry) != 0) continue;
    TWMailItem mail;
    if (entry.empty() || !ReadField(r.sender, &mail.sender) || !ReadField(r.subject, &mail.subject)) {
      ++damaged_;
      MAIL_LOG("Mail: a damaged mail record in %s was skipped (%s)\n", mailboxName_.c_str(),
               entry.empty() ? "it has no readable entry name" : "its sender or subject is no text");
      // Refused once: a damaged record with a name is not reported again.
      if (!entry.empty()) reported_.insert(entry);
      continue;
    }
    reported_.insert(entry);
    queue_.push_back(std::move(mail));
  }
}

bool TWMailDriver::GetNextMail(TWMailItem* out) const {
  if (queue_.empty()) return false;
  *out = queue_.front();
  return true;
}

void TWMailDriver::DeleteMailFromQ() {
  if (!queue_.empty()) queue_.pop_front();
}
