// The multiplayer library's mail driver as the gathering room's poll calls
// it: started from the player profile's mail settings, it loads the e-mail
// plug-in ("Plug Ins/Postkin.so") and opens the mailbox through it; then a
// check interval, a check-now flag, the check (a whole pass of the plug-in's
// scan), and the queue of the mails that arrived (sender and subject), taken
// one at a time. A mail is queued once: one the player already read is never
// queued, and one queued stays reported across checks and re-opens.
// A mail record the driver cannot read, or a mailbox that cannot be read at
// a check, is skipped with one log line naming why; what is queued stays.
// Mail contents never reach the log.
// Contract: main thread only. Owned by the local game object. LOCAL: mail
// never feeds game state.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "platform/win/dynlib.h"

struct TWMailItem {
  std::u16string sender;
  std::u16string subject;
};

// A profile's mail settings ("GrabEmail", "UseOutlook", "POP3ServerName").
struct TWMailSettings {
  uint32_t grabEmail = 0;   // 1: the game looks for the player's new mail
  uint32_t useOutlook = 0;  // 1: the mail program's own mailbox (the plug-in's setting)
  // Else the mailbox the profile names: a local Maildir folder, an absolute
  // path (this build reads no POP3 server over the network).
  std::string server;
};
// The current profile's mail settings (each 0 or empty when missing or
// unreadable).
TWMailSettings ReadProfileMailSettings();

inline constexpr const char* kMailPluginPath = "Plug Ins/Postkin.so";

class TWMailDriver {
 public:
  TWMailDriver() = default;
  TWMailDriver(const TWMailDriver&) = delete;
  TWMailDriver& operator=(const TWMailDriver&) = delete;
  ~TWMailDriver() { Shutdown(); }

  // Starts the driver: false, with a log line saying why, when the settings
  // ask for no mail, name no usable mailbox, the plug-in cannot be loaded or
  // lacks an export, or the mailbox cannot be opened. A started driver is
  // restarted; it checks at the next poll (its check-now flag set).
  bool InitDriver(const TWMailSettings& settings, const std::string& pluginPath = kMailPluginPath);
  bool Running() const { return plugin_ != nullptr; }
  // Closes the mailbox and unloads the plug-in; the queue is kept.
  void Shutdown();

  // Milliseconds between the poll's checks.
  uint32_t CheckInterval() const { return checkIntervalMs_; }
  void SetCheckInterval(uint32_t milliseconds) { checkIntervalMs_ = milliseconds; }
  // 1: check at the next poll, whatever the interval.
  int32_t checkNow = 0;

  // Looks for new mail (a whole pass over the mailbox) and queues what is
  // new; clears the check-now flag. A mailbox that failed is opened afresh
  // at the next check.
  void CheckMails();
  uint32_t ChecksMade() const { return checks_; }
  bool HasQueuedMail() const { return !queue_.empty(); }
  // The mail at the queue's head (still queued); false when none is.
  bool GetNextMail(TWMailItem* out) const;
  void DeleteMailFromQ();
  void QueueMail(TWMailItem mail) { queue_.push_back(std::move(mail)); }
  // Mail records refused as damaged, and checks skipped as the mailbox
  // could not be read, since the start.
  uint32_t DamagedMails() const { return damaged_; }
  uint32_t SkippedChecks() const { return skippedChecks_; }

 private:
  bool Open();
  void TakeMails();

  uint32_t checkIntervalMs_ = 300000;
  uint32_t checks_ = 0;
  uint32_t damaged_ = 0;
  uint32_t skippedChecks_ = 0;
  std::deque<TWMailItem> queue_;
  // The entry names of the mails queued (or refused) so far.
  std::set<std::string> reported_;
  platform::DynLibHandle plugin_ = nullptr;
  void* init_ = nullptr;
  void* scan_ = nullptr;
  void* getMails_ = nullptr;
  void* close_ = nullptr;
  bool mailboxOpen_ = false;
  std::string mailboxName_;  // for the log: the profile's folder or "the mail program's mailbox"
};
