// The table of special villagers' entries: the personal names some
// villagers carry, with the age and sex a villager made from an entry takes
// and how many villagers use each entry. Contacts' names come first (from a
// setting; the game passes none), then the info file's fixed entries up to 48.
// Contract: main (game) thread. GAME STATE: the choice of an entry draws
// from the synchronised generator and the use counts are the game's; the
// contacts' own values come from the quick generator and feed only the
// entries' spare words. The table belongs to its game's People record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpecialVillagerEntry {
  static constexpr int32_t kNameChars = 48;
  char name[kNameChars] = {};  // at most 47 characters; empty: unusable
  int32_t age = 0;
  int32_t sex = 0;       // 0 or 1
  int32_t category = 0;  // 0 matches any request
  int32_t spare[4] = {};
  int32_t inUse = 0;  // villagers made from the entry; an entry in use is not chosen
};

class SpecialVillagerTable {
 public:
  static constexpr int32_t kCapacity = 148;
  static constexpr int32_t kFixedEntries = 48;

  // Fills the table: each named contact (cut to 47 characters), then the
  // fixed entries from the first on. Fewer than 48 contacts give 48 entries;
  // more give one entry per contact, at most the table's 148 (the contacts
  // beyond are not read).
  void Build(const std::vector<std::string>& contacts, const SpecialVillagerEntry* fixed, int32_t fixedCount);
  // Built from the info file's fixed entries and no contacts, once.
  void BuildFromInfo();
  bool Built() const { return built_; }

  // 48 in a network game, else the table's count.
  int32_t Count(bool networkGame) const;
  // A free entry that fits: from a synchronised random start, the first of
  // Count entries whose sex (unless -1) and category (both non-zero) match,
  // not in use and named. -1 when none.
  int32_t Choose(int32_t sex, int32_t category, bool networkGame);
  // Every entry free (a new world).
  void ClearUse();
  // Entry n (null out of 0..count-1).
  SpecialVillagerEntry* Entry(int32_t n);
  int32_t size() const { return count_; }

 private:
  SpecialVillagerEntry entries_[kCapacity];
  int32_t count_ = 0;
  bool built_ = false;
};

// The info file's fixed entry n (0..47) as a table entry.
SpecialVillagerEntry FixedSpecialVillagerEntry(int32_t n);
