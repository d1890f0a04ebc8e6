// LoadInfoTables: fills every balance record, either from the compiled file
// "scripts\info.dat" or, when that is missing or older than its text
// sources, by compiling the sources (infotext.h) into "scripts\info.tmp",
// which replaces "scripts\info.dat" only when the compilation was clean.
// Contract: main thread, once at start-up before anything reads a balance
// value. GAME STATE: the records and their order in the info registry
// (through which saved games name records) are identical on every machine
// running the same compiled file. Faults are reported on the debugger
// output and in the result, with the source file and line where known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kInfoSectionCount = 102;
inline constexpr int32_t kInfoRecordCount = 2665;
inline constexpr uint32_t kInfoSegmentBytes = 582902;
inline constexpr char kInfoSegmentName[] = "Info";
inline constexpr int32_t kInfoSourceCount = 14;
extern const char kInfoSources[kInfoSourceCount][50];

struct InfoTablesResult {
  bool rebuilt = false;        // the sources were compiled
  bool written = false;        // a clean compilation became "scripts\info.dat"
  bool usedPrevious = false;   // a failed compilation fell back on the previous "scripts\info.dat"
  int32_t registered = 0;      // records in the info registry afterwards
  std::vector<std::string> errors;
  bool Ok() const { return errors.empty(); }
};

// The creature module's steps between the balance sections, run in both modes
// of a load: after the creature balance section (copy the balance values into
// the creature records) and after the desire-action section (place each
// creature action in the desire-action lists). The tables are shared by every
// game of the process, read once at start-up, so these steps belong to the
// load that asks for them, not to a game. The creature module is not built: a
// load without them runs neither step.
class CreatureBalanceSteps {
 public:
  virtual ~CreatureBalanceSteps() = default;
  virtual void AfterCreatureBalance() = 0;
  virtual void AfterDesireActions() = 0;
};

// The game's own call: the working folder holds "scripts".
void LoadInfoTables(CreatureBalanceSteps* creatureSteps = nullptr);
// `root` is the folder that holds "scripts" and "Balance.cpp" (empty: the
// working folder); `loadId` the load-id letters (null: "TW_LOADID" from the
// environment, or the built-in letters when that is unset).
InfoTablesResult LoadInfoTablesFrom(const std::string& root, const char* loadId = nullptr,
                                     bool useEnvironment = true, CreatureBalanceSteps* creatureSteps = nullptr);

// The sections of the compiled file in load order: name and record count
// (null and 0 outside 0..kInfoSectionCount-1).
const char* InfoSectionName(int32_t index);
int32_t InfoSectionRecords(int32_t index);

// Every record's blocks, in the order of the compiled file (so a clean load
// gives exactly the bytes of its "Info" segment).
std::vector<uint8_t> DumpInfoRecords();


// Empties every table and the info registry and frees the magic records, as
// at program start (a new run in tests and tools). The magic records live in
// the game heap: call this before the heap is destroyed.
void ResetInfoTables();
