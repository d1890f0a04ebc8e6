// Reading a Maildir: its folders, their unseen mails and a mail's headers.
//
// Contract: pure file reading, any thread; never writes to the Maildir (a
// mail stays unseen for the player's mail program).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace postkin {

struct MailFolder {
  std::string path;  // the folder holding "cur" and "new"
  std::string name;  // "INBOX" for the root, else the folder's name without its dot
};

// The root and its Maildir++ sub-folders (".Name"), in name order. Empty when
// `root` is no Maildir.
std::vector<MailFolder> ListFolders(const std::string& root);
bool IsMaildir(const std::string& folder);

struct MailItem {
  std::string file;    // the file's path
  std::string uniqueName;  // its name up to the ":" of the flags
  bool unseen = false;
};
// Every mail of a folder: "new" first, then "cur", each in name order.
std::vector<MailItem> ListItems(const MailFolder& folder);
int CountUnseen(const std::vector<MailItem>& items);

struct MailHeaders {
  std::string sender;   // display name (or address when it has none), decoded
  std::string subject;  // decoded
  std::uint32_t received = 0;
};

// Reads the mail's header. False, with `reason` set, for a malformed mail: no
// header, a header without a blank line ending it within its limit, a
// missing "From", NUL bytes in the header.
bool ReadHeaders(const MailItem& item, MailHeaders* headers, std::string* reason);

// The same rules over the mail's first bytes (at most kMaxHeaderBytes); the
// received time is left to the caller.
inline constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
bool ParseHeaders(const std::string& head, MailHeaders* headers, std::string* reason);

// Decodes RFC 2047 encoded words (UTF-8 and ISO-8859-1; others stay as written).
std::string DecodeHeaderText(const std::string& text);
// The display name of a "From" value.
std::string DisplayName(const std::string& from);

}  // namespace postkin
