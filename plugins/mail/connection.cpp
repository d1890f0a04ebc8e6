#include "plugins/mail/connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_registry.h"
#include "plugins/mail/address_book.h"
#include "plugins/mail/maildir.h"

namespace postkin {
namespace {

constexpr int kItemsPerStep = 5;

struct FolderRecord {
  MailFolder folder;
  std::vector<MailItem> items;  // as found when the folder was collected
  std::size_t scanned = 0;
  bool finished = false;
};

struct Connection {
  MailSettings settings;
  int state = 0;
  PostkinMailList mails;
  PostkinNameList names;
  std::vector<FolderRecord> folders;
  // The malformed mails reported: each is told once and not read again.
  std::set<std::string> refused;

  ~Connection() {
    FreeNames();
    while (mails.Count > 0) {
      PostkinMail* m = mails.Head.Get()->Element;
      mails.RemoveNode(m, true);
      delete m;
    }
  }
  void FreeNames() {
    while (names.Count > 0) {
      PostkinName* n = names.Head.Get()->Element;
      names.RemoveNode(n, true);
      delete n;
    }
  }
};

std::unique_ptr<Connection> g_connection;
bool g_error = false;
std::string g_namedMaildir;

// Copies UTF-8 text into a fixed field, cut at a character boundary.
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  std::size_t n = std::min(text.size(), N - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

bool Known(const Connection& c, const std::string& entryId) {
  for (auto* node = c.mails.Head.Get(); node != nullptr; node = node->Next) {
    if (std::strncmp(node->Element->entryId, entryId.c_str(), sizeof node->Element->entryId - 1) == 0) return true;
  }
  return false;
}

void CollectFolders(Connection& c) {
  c.folders.clear();
  for (MailFolder& f : ListFolders(c.settings.maildir)) {
    FolderRecord r;
    r.folder = std::move(f);
    r.items = ListItems(r.folder);
    if (CountUnseen(r.items) > 0) c.folders.push_back(std::move(r));
  }
}

void ScanFolder(Connection& c, FolderRecord& r) {
  int taken = 0;
  while (r.scanned < r.items.size() && taken < kItemsPerStep) {
    const MailItem& item = r.items[r.scanned++];
    ++taken;
    if (!item.unseen || c.refused.count(item.uniqueName) != 0) continue;
    MailHeaders headers;
    std::string reason;
    if (!ReadHeaders(item, &headers, &reason)) {
      c.refused.insert(item.uniqueName);
      // The file's name and why: never its contents.
      TWLogger::LogS("Postkin", __FILE__, __LINE__, "Postkin: skipped the malformed mail \"%s\" in %s: %s\n",
                     item.uniqueName.c_str(), r.folder.name.c_str(), reason.c_str());
      continue;
    }
    if (Known(c, item.uniqueName)) continue;
    auto* mail = new PostkinMail{};
    CopyField(mail->sender, headers.sender);
    CopyField(mail->subject, headers.subject);
    CopyField(mail->entryId, item.uniqueName);
    mail->received = headers.received;
    if (!c.mails.AddHead(mail)) delete mail;
  }
  if (r.scanned >= r.items.size()) r.finished = true;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

}  // namespace

MailSettings LoadMailSettings() {
  MailSettings s{Home() + "/Maildir", Home() + "/Contacts"};
  char text[1024];
  int previous = TWRegistryGetCurrentKey();
  TWRegistrySetCurrentKey(1);
  if (RegistryRetrieveString(kPostkinKey, "Maildir", text, sizeof text) == TW_OK && text[0] != '\0') s.maildir = text;
  if (RegistryRetrieveString(kPostkinKey, "AddressBook", text, sizeof text) == TW_OK && text[0] != '\0') {
    s.addressBook = text;
  }
  TWRegistrySetCurrentKey(previous);
  if (!g_namedMaildir.empty()) s.maildir = g_namedMaildir;
  return s;
}

void UseMailbox(const std::string& maildir) { g_namedMaildir = maildir; }

bool Init() {
  g_connection.reset();
  auto c = std::make_unique<Connection>();
  c->settings = LoadMailSettings();
  if (!IsMaildir(c->settings.maildir)) {
    g_error = true;
    return false;
  }
  g_connection = std::move(c);
  g_error = false;
  return true;
}

unsigned char Scan() {
  if (g_connection == nullptr || g_error) return 255;
  Connection& c = *g_connection;
  switch (c.state) {
    case 0:
      c.state = 1;
      break;
    case 1:
      if (!IsMaildir(c.settings.maildir)) {
        g_error = true;  // the mailbox went away: the scan stays idle until a new Init
        return 0;
      }
      CollectFolders(c);
      c.state = 2;
      break;
    case 2: {
      auto it = std::find_if(c.folders.begin(), c.folders.end(),
                             [](const FolderRecord& r) { return !r.finished && r.scanned != r.items.size(); });
      if (it == c.folders.end()) {
        c.state = 3;
      } else {
        ScanFolder(c, *it);
      }
      break;
    }
    default:
      c.state = 0;
      break;
  }
  return c.state == 3 ? 1 : 0;
}

PostkinMailList* Mails() {
  if (g_connection == nullptr || g_error) return nullptr;
  return &g_connection->mails;
}

PostkinNameList* SomeNames(std::uint32_t n) {
  if (g_connection == nullptr || g_error) return nullptr;
  Connection& c = *g_connection;
  c.FreeNames();
  std::vector<AddressList> lists = ReadAddressBook(c.settings.addressBook);
  bool any = std::any_of(lists.begin(), lists.end(), [](const AddressList& l) { return !l.empty(); });
  if (!any) return nullptr;
  std::vector<std::string> picked = PickNames(lists, n, static_cast<std::uint32_t>(std::time(nullptr)));
  for (const std::string& name : picked) {
    auto* item = new PostkinName{};
    CopyField(item->name, name);
    if (!c.names.AddHead(item)) delete item;
  }
  return &c.names;
}

void Close() {
  if (g_connection == nullptr || g_error) return;
  g_connection.reset();
}

}  // namespace postkin
