// PhonelinkR: the dial-up connection library the game links against.
//
// Dial-up networking through a phonebook of remote-access entries does not
// exist on this platform, so there is never a phonebook to read: Initialise
// answers 0 (as the library does on a machine without remote access) and
// every other member answers as "not initialised". The class keeps its whole
// interface so the game's login box and connection choice need no special
// case: they offer the local network (and the internet) only.
//
// Contract: main thread, except the state call-back of Connect, which would
// run on the remote-access thread (it never runs here). Copies of a Dialup
// share one entry table; only one of them may Release it.
#pragma once

#include <cstddef>
#include <cstdint>

// What GetDialupProperties fills: 2108 bytes, texts UTF-16 and zero-terminated.
struct DIALUP_PROPERTIES {
  std::uint32_t connected;   // 1: the entry has a connection in the connected state
  std::uint32_t isDefault;   // 1: the default entry
  std::uint32_t reserved;
  std::uint32_t protocols;   // 1 TCP/IP, 2 IPX, 4 NetBEUI
  char16_t entryName[257];
  char16_t ipAddress[17];    // only when connected with TCP/IP
  char16_t userName[257];
  char16_t password[257];
  char16_t phoneNumber[129];
  char16_t deviceName[129];
};
static_assert(sizeof(DIALUP_PROPERTIES) == 2108);
static_assert(offsetof(DIALUP_PROPERTIES, entryName) == 16);
static_assert(offsetof(DIALUP_PROPERTIES, ipAddress) == 530);
static_assert(offsetof(DIALUP_PROPERTIES, userName) == 564);
static_assert(offsetof(DIALUP_PROPERTIES, password) == 1078);
static_assert(offsetof(DIALUP_PROPERTIES, phoneNumber) == 1592);
static_assert(offsetof(DIALUP_PROPERTIES, deviceName) == 1850);

// Connection states reported to the state call-back.
enum DialupState : int {
  kDialupOther = 0,
  kDialupOpening = 1,
  kDialupConnected = 2,
  kDialupAuthenticating = 3,
  kDialupAuthenticated = 4,
  kDialupLoggingOn = 5,
  kDialupPasswordExpired = 6,
  kDialupFailed = -1,
  kDialupRetryAuthentication = -3,
  kDialupHangingUp = -4,
};

using DialupStateCallback = void (*)(int state, void* userData);

struct DialupEntryTable;

class __attribute__((visibility("default"))) Dialup {
 public:
  Dialup();
  ~Dialup();
  Dialup& operator=(const Dialup& other);

  // 1 when the phonebook was read and holds entries; 0 otherwise (always
  // here: there is no remote-access service). A second call first releases
  // the previous table.
  int Initialise();
  unsigned long GetNoDialUpConnections();
  int GetDefaultEntryIndex();
  int GetDialupProperties(int index, DIALUP_PROPERTIES* properties);
  int Connect(int index, DialupStateCallback callback, const char16_t* userName, const char16_t* password,
              void* userData);
  void Disconnect(int index);
  void Release();
  void FreeResources();
  int GetNoConnected();
  // A descriptive line about an entry, valid until the next call; null for
  // an invalid index or kind.
  const char* GetInfoString(int index, int kind);

 private:
  bool Valid(int index) const;

  DialupEntryTable* table_;
  int initialised_;
};
