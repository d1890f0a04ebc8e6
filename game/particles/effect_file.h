// PSysFileData: one loaded effect file. It owns every object of the file (in
// file order), sorts the rules into the 25 groups and the float providers,
// creators and event conditions into their lists, and carries the file's own
// settings (initially created groups, hierarchical groups, delete on
// close-down, maximum spell age).
//
// Contract: main thread only; general heap. Loaded once per effect index and
// kept for the rest of the run (every running effect of the index shares it).
// A text with any fault is refused whole: Load gives false with the first
// fault as "<file>:<line>: <what>" and keeps no objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/persistent.h"

class ParticleCreator;

class PSysFileData : public PersistentOwner {
 public:
  struct Group {
    // Head first: the reverse of the file order.
    std::vector<AtomCollectionModifier*> rules;
    int32_t hierarchy = 0;  // -2 when set
    bool initiallyCreated = false;
  };

  PSysFileData();
  ~PSysFileData() override;

  void AfterLoad() override { SortObjects(); }
  void DeclareProperties(PropertyMap& map) override;
  void Clear() override;

  bool Load(int32_t effectIndex, const std::string& path);
  // Loads a text held in memory (named `name` in messages).
  bool LoadText(int32_t effectIndex, const std::string& name, std::string_view text);
  bool Save(const std::string& path);
  bool SaveAsCode(const std::string& path);
  // The text Save writes.
  bool WriteText(std::string* out);
  void PrepareCreators();
  void SortObjects();
  void AddRuleToGroup(int32_t group, AtomCollectionModifier* rule);
  void RemoveRulesFromGroup(int32_t group, int32_t mask);
  void SetAllHierarchies(int32_t value);

  const std::string& LastError() const { return lastError_; }

  bool deleteOnCloseDown = true;
  float maxSpellAge = -1.0f;
  int32_t index = 0;
  Group groups[kPSysGroups];
  std::vector<FloatProvider*> floatProviders;  // head first
  std::vector<ParticleCreator*> creators;
  std::vector<TEventCondition*> conditions;

  // The list of every effect file in existence, newest first.
  PSysFileData* newer = nullptr;
  PSysFileData* older = nullptr;
  static PSysFileData* Newest();
  static int32_t Count();
  // Deletes every effect file (the particle system's shut-down).
  static void DeleteAll();

 private:
  std::string lastError_;
};
