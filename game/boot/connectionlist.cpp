/*
 * Keeps the list of ways this machine can connect: a LAN entry and the system's dial-up entries,
 * reached through a replaceable dial-up interface. `Build` fills the list once and notes which
 * dial-ups were already connected. Later calls refresh the live state, find a usable entry, dial
 * or hang up. That first note lets the final hang-up end only connections that were not up when
 * the list was built.
 */
#include "game/boot/connectionlist.h"

#include <cstring>

#include "platform/twlog/tw_debug_printf.h"

namespace {

// Adapts the library's `Dialup` to the interface the list uses, by plain forwarding to a member it
// owns; another `DialupLink` can be passed to the list instead.
class PhonelinkDialup final : public DialupLink {
 public:
  int Initialise() override { return dialup_.Initialise(); }
  unsigned long GetNoDialUpConnections() override { return dialup_.GetNoDialUpConnections(); }
  int GetDefaultEntryIndex() override { return dialup_.GetDefaultEntryIndex(); }
  int GetDialupProperties(int index, DIALUP_PROPERTIES* properties) override {
    return dialup_.GetDialupProperties(index, properties);
  }
  int Connect(int index, DialupStateCallback callback, const char16_t* userName, const char16_t* password,
              void* userData) override {
    return dialup_.Connect(index, callback, userName, password, userData);
  }
  void Disconnect(int index) override { dialup_.Disconnect(index); }
  void Release() override { dialup_.Release(); }

 private:
  Dialup dialup_;
};

// A text of the properties' fixed field, up to its terminator.
std::u16string FieldText(const char16_t* text, size_t size) {
  // The size bounds the scan because a completely filled field need not have a terminator.
  size_t n = 0;
  while (n < size && text[n] != 0) ++n;
  return std::u16string(text, n);
}

}  // namespace

std::unique_ptr<DialupLink> MakePhonelinkDialup() { return std::make_unique<PhonelinkDialup>(); }

// Pairs each dial state with a game text number and two flags. Opening, authenticating,
// authenticated and logging on set neither flag; expired password, retry and failure set the
// first; connected sets both. An unknown state gives the default outcome.
DialStateOutcome DialStateText(int state) {
  switch (state) {
    case kDialupOpening: return {3478, false, false};
    case kDialupAuthenticating: return {3479, false, false};
    case kDialupAuthenticated: return {3481, false, false};
    case kDialupLoggingOn: return {3483, false, false};
    case kDialupConnected: return {3480, true, true};
    case kDialupPasswordExpired: return {3486, true, false};
    case kDialupRetryAuthentication: return {3482, true, false};
    case kDialupFailed: return {3485, true, false};
    default: return {};
  }
}

ConnectionList::ConnectionList(std::unique_ptr<DialupLink> dialup) : dialup_(std::move(dialup)) {}

ConnectionList::~ConnectionList() { ReleaseDialup(); }

bool ConnectionList::ReadEntry(int index, bool isDefault, MPFEConnectionEntry* out) {
  DIALUP_PROPERTIES p{};
  // On failure `out` is left untouched, so the caller must not add it to the list.
  if (dialup_ == nullptr || dialup_->GetDialupProperties(index, &p) == 0) return false;
  out->kind = kConnectionDialup;
  out->properties = p;
  out->index = index;
  out->isDefault = isDefault;
  out->name = FieldText(p.entryName, sizeof p.entryName / sizeof p.entryName[0]);
  // Only a state of exactly 1 counts as connected, while the address below is filled for any state
  // other than 0.
  out->connected = p.connected == 1;
  // Taken once, when the entry is read, and not updated by a refresh: `HangUpOwnDialups` uses it
  // to spare connections that were already up.
  out->wasConnected = out->connected;
  out->address.clear();
  if (p.connected != 0)
    for (char16_t c : FieldText(p.ipAddress, sizeof p.ipAddress / sizeof p.ipAddress[0]))
      out->address.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return true;
}

void ConnectionList::Build(const std::string& machineAddress, bool forceLan) {
  // The flag stops a second build even when the first found nothing, and a list that already has
  // entries is left as it is.
  if (built_ || !entries.empty()) return;
  built_ = true;
  dialupReady_ = dialup_ != nullptr && dialup_->Initialise() != 0;
  // A loopback address means no network address was found, so the LAN entry is left out unless the
  // caller forces it.
  if (machineAddress != "127.0.0.1" || forceLan) {
    MPFEConnectionEntry lan;
    lan.kind = kConnectionLan;
    lan.address = machineAddress;
    entries.push_back(std::move(lan));
  }
  if (!dialupReady_) {
    DebugPrintf("No dial-up connections: no modem or phonebook on this machine\n");
    return;
  }
  const int count = static_cast<int>(dialup_->GetNoDialUpConnections());
  const int defaultIndex = dialup_->GetDefaultEntryIndex();
  MPFEConnectionEntry e;
  // The default entry goes ahead of the others and the loop skips its index, so it is not listed
  // twice: with four entries and default 2 the order is 2, 0, 1, 3.
  if (defaultIndex != -1 && ReadEntry(defaultIndex, true, &e)) entries.push_back(e);
  for (int i = 0; i < count; ++i)
    if (i != defaultIndex && ReadEntry(i, false, &e)) entries.push_back(e);
}

void ConnectionList::RefreshDialupStates() {
  for (MPFEConnectionEntry& e : entries) {
    if (e.kind != kConnectionDialup) continue;
    DIALUP_PROPERTIES p{};
    // An entry that cannot be queried keeps its last known state and address.
    if (dialup_ == nullptr || dialup_->GetDialupProperties(e.index, &p) == 0) continue;
    e.connected = p.connected == 1;
    e.address.clear();
    if (p.connected != 0)
      for (char16_t c : FieldText(p.ipAddress, sizeof p.ipAddress / sizeof p.ipAddress[0]))
        e.address.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
}

MPFEConnectionEntry* ConnectionList::FindLanConnection() {
  for (MPFEConnectionEntry& e : entries)
    if (e.kind == kConnectionLan) return &e;
  return nullptr;
}

bool ConnectionList::HasLanConnection() const {
  for (const MPFEConnectionEntry& e : entries)
    if (e.kind == kConnectionLan) return true;
  return false;
}

// Refreshes first, so the answer reflects the present state and not that of the build. The pointer
// refers into `entries` and is valid only until that list is changed.
MPFEConnectionEntry* ConnectionList::FindConnectedDialup() {
  RefreshDialupStates();
  for (MPFEConnectionEntry& e : entries)
    if (e.kind == kConnectionDialup && e.connected) return &e;
  return nullptr;
}

// Returns 0 without dialling when dial-up did not initialise or the entry is not a dial-up. The
// user name and password are those read when the list was built, and `statusTarget` is passed
// along as the callback's user data.
int ConnectionList::Dial(MPFEConnectionEntry& entry, DialupStateCallback callback, void* statusTarget) {
  if (dialup_ == nullptr || !dialupReady_ || entry.kind != kConnectionDialup) return 0;
  return dialup_->Connect(entry.index, callback, entry.properties.userName, entry.properties.password, statusTarget);
}

void ConnectionList::HangUp(const MPFEConnectionEntry& entry) {
  if (dialup_ != nullptr && entry.kind == kConnectionDialup) dialup_->Disconnect(entry.index);
}

void ConnectionList::HangUpOwnDialups() {
  // The refresh must come first: a connection dialled since the build is recognised by being
  // connected now but not then.
  RefreshDialupStates();
  for (MPFEConnectionEntry& e : entries) {
    if (e.kind != kConnectionDialup || !e.connected || e.wasConnected) continue;
    dialup_->Disconnect(e.index);
    e.connected = false;
    e.wasConnected = false;
  }
}

void ConnectionList::ReleaseDialup() {
  // Resetting the pointer below makes a repeated call do nothing, so the destructor may follow an
  // explicit release.
  if (dialup_ == nullptr) return;
  dialup_->Release();
  dialup_.reset();
}
