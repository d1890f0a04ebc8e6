// What the mail driver sees of the e-mail plug-in it loads: the names of its
// exports and the layout of the lists and mail records they hand out. The
// plug-in builds these with its own types; the driver reads them through
// this plain mirror of the same layout (the plug-in's tests hold the two
// equal).
//
// Contract: plain data; the lists and records belong to the plug-in and are
// valid until its next call. LOCAL: mail never feeds game state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace twmail_abi {

// One unseen mail, 1060 bytes; texts UTF-8, zero-terminated in their fields.
struct MailRecord {
  char sender[300];
  char subject[500];
  char entryId[252];
  std::uint32_t received;
  std::uint8_t flag;
  std::uint8_t reserved[3];
};
static_assert(sizeof(MailRecord) == 1060);
static_assert(offsetof(MailRecord, subject) == 300 && offsetof(MailRecord, entryId) == 800 &&
              offsetof(MailRecord, received) == 1052 && offsetof(MailRecord, flag) == 1056);

// The plug-in's list: its first node and its number of nodes; a node is the
// next node and the item.
struct ListNode {
  ListNode* next;
  void* item;
};
struct List {
  ListNode* head;
  std::int32_t count;
};

using InitFn = unsigned char (*)();
using ScanFn = unsigned char (*)();
using GetMailsFn = void* (*)();  // a List
using CloseFn = unsigned char (*)();
// Optional: names the Maildir to open (null or empty: the plug-in's own
// setting) for the InitOutlookInterface calls that follow.
using UseMailboxFn = void (*)(const char* maildir);

inline constexpr const char* kInit = "InitOutlookInterface";
inline constexpr const char* kScan = "ScanForNewEmails";
inline constexpr const char* kGetMails = "GetMails";
inline constexpr const char* kClose = "CloseOutlookInterface";
inline constexpr const char* kUseMailbox = "UseMailbox";
// ScanForNewEmails: the pass ended, and no mailbox (or it failed).
inline constexpr unsigned char kScanPassEnded = 1;
inline constexpr unsigned char kScanNoMailbox = 255;

}  // namespace twmail_abi
