#include "game/world/people/specialvillagertable.h"

#include <algorithm>
#include <cstring>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gdata.h"

namespace {

void CopyName(char (&to)[SpecialVillagerEntry::kNameChars], const char* from, size_t length) {
  const size_t n = std::min(length, static_cast<size_t>(SpecialVillagerEntry::kNameChars - 1));
  std::memcpy(to, from, n);
  std::memset(to + n, 0, sizeof to - n);
}

}  // namespace

SpecialVillagerEntry FixedSpecialVillagerEntry(int32_t n) {
  SpecialVillagerEntry e;
  if (n < 0 || n >= kSpecialVillagerInfoCount) return e;
  const GSpecialVillagerInfo& info = SpecialVillagerInfoTable()[n];
  const char* name = info.own.Text(0);
  CopyName(e.name, name, strnlen(name, SpecialVillagerEntry::kNameChars));
  e.age = info.own.I32(48);
  e.sex = info.own.I32(52);
  e.category = info.own.I32(56);
  for (uint32_t i = 0; i < 4; ++i) e.spare[i] = info.own.I32(60 + 4 * i);
  return e;
}

void SpecialVillagerTable::Build(const std::vector<std::string>& contacts, const SpecialVillagerEntry* fixed,
                                 int32_t fixedCount) {
  for (SpecialVillagerEntry& e : entries_) e = SpecialVillagerEntry();
  // The contact list is read up to the table's room.
  const int32_t listed = static_cast<int32_t>(std::min(contacts.size(), static_cast<size_t>(kCapacity)));
  const int32_t total = listed + kFixedEntries;
  int32_t a = 0;
  for (int32_t i = 0; i < listed; ++i) {
    const std::string& name = contacts[static_cast<size_t>(i)];
    if (name.empty()) continue;
    SpecialVillagerEntry& e = entries_[a];
    CopyName(e.name, name.data(), name.size());
    e.inUse = 0;
    e.age = 11 + static_cast<int32_t>(GameQuickRand(40));
    e.sex = a % 2;
    e.category = 0;
    e.spare[0] = static_cast<int32_t>(GameQuickRand(2));
    e.spare[1] = -1;
    e.spare[2] = static_cast<int32_t>(GameQuickRand(31));
    e.spare[3] = 0;
    ++a;
  }
  if (a >= total - a) {
    count_ = a;
  } else {
    // Unnamed contacts still count towards the total; the copies stop at
    // the fixed entries there are and at the table's end.
    const int32_t copies = std::min({total - 2 * a, std::max(fixedCount, 0), kCapacity - a});
    for (int32_t i = 0; i < copies; ++i) {
      entries_[a + i] = fixed[i];
      entries_[a + i].inUse = 0;
    }
    count_ = a + copies;
  }
  built_ = true;
}

void SpecialVillagerTable::BuildFromInfo() {
  if (built_) return;
  std::vector<SpecialVillagerEntry> fixed;
  for (int32_t i = 0; i < kFixedEntries; ++i) fixed.push_back(FixedSpecialVillagerEntry(i));
  Build({}, fixed.data(), kFixedEntries);
}

int32_t SpecialVillagerTable::Count(bool networkGame) const { return networkGame ? kFixedEntries : count_; }

int32_t SpecialVillagerTable::Choose(int32_t sex, int32_t category, bool networkGame) {
  // A network game's count may be above the entries built: only built ones
  // can be chosen.
  const int32_t n = Count(networkGame);
  const auto fits = [&](int32_t i) {
    if (i >= count_) return false;
    const SpecialVillagerEntry& e = entries_[i];
    if (sex != -1 && sex != e.sex) return false;
    if (category != 0 && e.category != 0 && category != e.category) return false;
    return e.inUse == 0 && e.name[0] != 0;
  };
  // No draw when nothing fits: a table of unnamed entries leaves the
  // synchronised sequence as a game without special villagers has it.
  bool any = false;
  for (int32_t i = 0; i < n && !any; ++i) any = fits(i);
  if (!any) return -1;
  int32_t index = static_cast<int32_t>(GameRand(static_cast<uint32_t>(n), __FILE__, __LINE__));
  for (int32_t tries = 0; tries < n; ++tries, index = (index + 1) % n)
    if (fits(index)) return index;
  return -1;
}

void SpecialVillagerTable::ClearUse() {
  for (int32_t i = 0; i < count_; ++i) entries_[i].inUse = 0;
}

SpecialVillagerEntry* SpecialVillagerTable::Entry(int32_t n) { return n >= 0 && n < count_ ? &entries_[n] : nullptr; }
