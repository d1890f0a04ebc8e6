// Postkin: the e-mail reading plug-in that the multiplayer library's mail
// driver loads when a profile asks for it. It reads the player's local mail
// (a Maildir) for unseen mails and picks contact names from the address
// book (vCard files), behind the five plain exports below.
//
// Contract: one thread (the caller's); the connection, its lists and the
// error flag are the library's, process-wide and unguarded. The lists handed
// out live in the connection until CloseOutlookInterface (or the next
// InitOutlookInterface). Mail contents are never logged: a skipped mail is
// reported by its file name and the reason only. Local-only.
#pragma once

#include <cstdint>

#include "twlib/twlinkedlist.h"

// One unseen mail: 1060 bytes, texts UTF-8 and zero-terminated.
struct PostkinMail {
  char sender[300];    // the sender's display name (cut to 299 bytes)
  char subject[500];   // cut to 499 bytes
  char entryId[252];   // the mail's unique name in its folder (cut to 251 bytes)
  std::uint32_t received;  // delivery time, seconds since 1970
  std::uint8_t flag;       // 0 when made
  std::uint8_t reserved[3];
};
static_assert(sizeof(PostkinMail) == 1060);

// One contact name (cut to 249 bytes).
struct PostkinName {
  char name[250];
};

using PostkinMailList = TWLinkedList<PostkinMail*>;
using PostkinNameList = TWLinkedList<PostkinName*>;

// Where the mail and the contacts are: registry values "Maildir" and
// "AddressBook" under this key (current user); defaults "~/Maildir" and
// "~/Contacts". The address book is one ".vcf" file (one address list) or a
// folder whose ".vcf" files are the address lists.
inline constexpr const char* kPostkinKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\Mail";

extern "C" {
// Opens the mailbox: 1 when the Maildir exists (with its "cur" and "new"
// folders), else 0 and the error flag is set. Replaces an open connection.
unsigned char InitOutlookInterface();
// One step of the scan: 255 without a connection or with the error flag set;
// 1 when the step finished a whole pass over the folders, else 0.
unsigned char ScanForNewEmails();
// The unseen mails found so far (a PostkinMailList, newest first), or null.
// The lists cross the plain interface as untyped pointers.
void* GetMails();
// Up to n contact names (a PostkinNameList), or null (no connection, error,
// no address list).
void* GetSomeNames(std::uint32_t n);
// Frees the connection (unless the error flag is set); always 1.
unsigned char CloseOutlookInterface();
// Names the Maildir the next InitOutlookInterface opens, in place of the
// registry's (null or empty: the registry's again). The mail driver calls it
// with the mailbox the player's profile names.
void UseMailbox(const char* maildir);
}
