// The multiplayer library's mail driver as the gathering room's poll calls
// it: a check interval, a check-now flag, the check, and the queue of mails
// that arrived (sender and subject), taken one at a time.
// Stand-in: no mailbox is read in this build (the mail account's reader is
// not built): CheckMails only counts the checks, and the queue holds what
// its owner (or a test) puts into it.
// Contract: main thread only. Owned by the local game object. LOCAL: mail
// never feeds game state.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

struct TWMailItem {
  std::u16string sender;
  std::u16string subject;
};

class TWMailDriver {
 public:
  // Milliseconds between the poll's checks.
  uint32_t CheckInterval() const { return checkIntervalMs_; }
  void SetCheckInterval(uint32_t milliseconds) { checkIntervalMs_ = milliseconds; }
  // 1: check at the next poll, whatever the interval.
  int32_t checkNow = 0;

  // Looks for new mail (stand-in: none is read) and clears the check-now flag.
  void CheckMails();
  uint32_t ChecksMade() const { return checks_; }
  bool HasQueuedMail() const { return !queue_.empty(); }
  // The mail at the queue's head (still queued); false when none is.
  bool GetNextMail(TWMailItem* out) const;
  void DeleteMailFromQ();
  void QueueMail(TWMailItem mail) { queue_.push_back(std::move(mail)); }

 private:
  uint32_t checkIntervalMs_ = 300000;
  uint32_t checks_ = 0;
  std::deque<TWMailItem> queue_;
};
