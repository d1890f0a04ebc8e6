// The five exports of the Postkin plug-in (postkin.h).
#include "plugins/mail/connection.h"
#include "plugins/mail/postkin.h"

#define POSTKIN_EXPORT extern "C" __attribute__((visibility("default")))

POSTKIN_EXPORT unsigned char InitOutlookInterface() { return postkin::Init() ? 1 : 0; }
POSTKIN_EXPORT unsigned char ScanForNewEmails() { return postkin::Scan(); }
POSTKIN_EXPORT void* GetMails() { return postkin::Mails(); }
POSTKIN_EXPORT void* GetSomeNames(std::uint32_t n) { return postkin::SomeNames(n); }
POSTKIN_EXPORT unsigned char CloseOutlookInterface() {
  postkin::Close();
  return 1;
}
POSTKIN_EXPORT void UseMailbox(const char* maildir) { postkin::UseMailbox(maildir != nullptr ? maildir : ""); }
