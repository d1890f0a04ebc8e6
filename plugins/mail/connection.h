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
// From the registry (kPostkinKey), defaults under $HOME.
MailSettings LoadMailSettings();

bool Init();                 // InitOutlookInterface
unsigned char Scan();        // ScanForNewEmails
PostkinMailList* Mails();    // GetMails
PostkinNameList* SomeNames(std::uint32_t n);  // GetSomeNames
void Close();                // CloseOutlookInterface

}  // namespace postkin
