#include "plugins/dialup/dialup.h"

#include <cstring>

// The entry table of a phonebook: empty, since none can be read here.
struct DialupEntryTable {
  unsigned long count = 0;
  int defaultIndex = -1;
};

Dialup::Dialup() : table_(nullptr), initialised_(0) {}

// The caller releases the table (Release), as copies may share it.
Dialup::~Dialup() = default;

Dialup& Dialup::operator=(const Dialup& other) {
  table_ = other.table_;
  initialised_ = other.initialised_;
  return *this;
}

int Dialup::Initialise() {
  Release();
  // No remote-access service exists on this platform: no phonebook, no entries.
  return 0;
}

bool Dialup::Valid(int index) const {
  return initialised_ != 0 && table_ != nullptr && index >= 0 && static_cast<unsigned long>(index) < table_->count;
}

unsigned long Dialup::GetNoDialUpConnections() { return initialised_ != 0 && table_ != nullptr ? table_->count : 0; }

int Dialup::GetDefaultEntryIndex() { return initialised_ != 0 && table_ != nullptr ? table_->defaultIndex : -1; }

int Dialup::GetDialupProperties(int index, DIALUP_PROPERTIES* properties) {
  if (properties == nullptr || !Valid(index)) return 0;
  std::memset(properties, 0, sizeof *properties);
  return 1;
}

// No entry exists to dial.
int Dialup::Connect(int, DialupStateCallback, const char16_t*, const char16_t*, void*) { return 0; }

void Dialup::Disconnect(int) {}

void Dialup::Release() {
  delete table_;
  table_ = nullptr;
  initialised_ = 0;
}

void Dialup::FreeResources() { Release(); }

int Dialup::GetNoConnected() { return 0; }

const char* Dialup::GetInfoString(int index, int kind) {
  if (!Valid(index) || kind < 0 || kind > 12) return nullptr;
  return nullptr;
}
