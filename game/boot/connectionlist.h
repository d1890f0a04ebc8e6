// The connection choice's list: the local network (when the machine has an
// address on one, or the settings force it), then the dial-up library's
// phonebook entries, the default one first. An entry can be dialled and hung
// up; the connections the game dialled are hung up when the player backs
// out, those that were up before are never touched. On a machine with no
// modem (the dial-up library finds no phonebook) no dial-up entry is listed.
//
// Contract: main thread; the dial's progress call-back would run on the
// dial-up library's thread, and only hands its state on. The list owns its
// dial-up link for the whole run. LOCAL-only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/dialup/dialup.h"

inline constexpr int32_t kConnectionDialup = 0;
inline constexpr int32_t kConnectionLan = 1;

// The dial-up library's calls the list makes (a test hands its own).
class DialupLink {
 public:
  virtual ~DialupLink() = default;
  virtual int Initialise() = 0;
  virtual unsigned long GetNoDialUpConnections() = 0;
  virtual int GetDefaultEntryIndex() = 0;
  virtual int GetDialupProperties(int index, DIALUP_PROPERTIES* properties) = 0;
  virtual int Connect(int index, DialupStateCallback callback, const char16_t* userName, const char16_t* password,
                      void* userData) = 0;
  virtual void Disconnect(int index) = 0;
  virtual void Release() = 0;
};

// The library the game links against.
std::unique_ptr<DialupLink> MakePhonelinkDialup();

struct MPFEConnectionEntry {
  int32_t kind = kConnectionLan;
  DIALUP_PROPERTIES properties{};
  int32_t index = -1;
  std::u16string name;
  bool connected = false;
  bool isDefault = false;
  bool wasConnected = false;
  // The machine's address on the local network, or the address the dial-up
  // connection obtained (empty while it is down).
  std::string address;
};

// What a dial's state shows: its text, and whether the dial is over (the
// message box closes and shows the text with an OK button) and succeeded.
struct DialStateOutcome {
  int32_t text = 0;  // 0: nothing to show
  bool finished = false;
  bool succeeded = false;
};
DialStateOutcome DialStateText(int state);

class ConnectionList {
 public:
  explicit ConnectionList(std::unique_ptr<DialupLink> dialup);
  ~ConnectionList();
  ConnectionList(const ConnectionList&) = delete;
  ConnectionList& operator=(const ConnectionList&) = delete;

  // Builds the list once (nothing when it holds entries already).
  void Build(const std::string& machineAddress, bool forceLan);
  void RefreshDialupStates();
  MPFEConnectionEntry* FindLanConnection();
  MPFEConnectionEntry* FindConnectedDialup();
  bool HasLanConnection() const;
  bool HasDialup() const { return dialup_ != nullptr; }
  // Whether the dial-up library found a phonebook (false: no modem).
  bool DialupReady() const { return dialupReady_; }
  // Starts a dial; non-zero when it was started.
  int Dial(MPFEConnectionEntry& entry, DialupStateCallback callback, void* statusTarget);
  void HangUp(const MPFEConnectionEntry& entry);
  void HangUpOwnDialups();
  void ReleaseDialup();

  std::vector<MPFEConnectionEntry> entries;

 private:
  bool ReadEntry(int index, bool isDefault, MPFEConnectionEntry* out);
  std::unique_ptr<DialupLink> dialup_;
  bool dialupReady_ = false;
  bool built_ = false;
};
