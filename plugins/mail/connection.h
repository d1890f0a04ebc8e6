// The plug-in's one connection and its scan, behind the five exports.
//
// Contract: see postkin.h (one thread; process-wide state).
#pragma once

#include <cstdint>
#include <string>

#include "plugins/mail/postkin.h"

namespace postkin {

struct MailSettings {
  std::string maildir;
  std::string addressBook;
};
// From the registry (kPostkinKey), defaults under $HOME; the Maildir named by
// UseMailbox, when one is, in place of the registry's.
MailSettings LoadMailSettings();
void UseMailbox(const std::string& maildir);

bool Init();                 // InitOutlookInterface
unsigned char Scan();        // ScanForNewEmails
PostkinMailList* Mails();    // GetMails
PostkinNameList* SomeNames(std::uint32_t n);  // GetSomeNames
void Close();                // CloseOutlookInterface

}  // namespace postkin
