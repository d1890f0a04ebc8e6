#include "platform/net/maildriver.h"

void TWMailDriver::CheckMails() {
  ++checks_;
  checkNow = 0;
}

bool TWMailDriver::GetNextMail(TWMailItem* out) const {
  if (queue_.empty()) return false;
  *out = queue_.front();
  return true;
}

void TWMailDriver::DeleteMailFromQ() {
  if (!queue_.empty()) queue_.pop_front();
}
