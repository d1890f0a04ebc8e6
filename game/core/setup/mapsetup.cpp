/*
 * Runs set-up scripts (start-up files, land files, single lines) through command tables and
 * handlers, and writes lands back as the same kind of text. The state of a run, such as offset,
 * last object, errors and nesting depth, sits in the per-game record behind Run(); entry points
 * prepare it, handlers and ReadPosition work from it, and the accessors read it afterwards. The
 * lookup helpers turn names in a script into record numbers, and the OrRefuse and InRange helpers
 * report a bad argument on its line. Saving goes through SetupWriter, which remembers a failure
 * until the end.
 */
#include "game/core/setup/mapsetup.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/numbertext.h"
#include "game/core/setup/mapsetup_internal.h"
#include "game/world/gmap.h"
#include "game/world/landload.h"
#include "game/world/onlinemaps.h"
#include "platform/win/file.h"
#include "twfile/tw_os_file.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/footpaths.h"
#include "game/core/kernel/systems/magic.h"

namespace mapsetup {

namespace {
// The set-up run of the game.
const PerGame<RunState> kRun;
}  // namespace

RunState& Run() { return *kRun; }

namespace {

// A path named by a set-up file: relative, inside the game's folders.
bool SafeGamePath(const std::string& path) {
  if (path.empty() || path.size() > kLandFileNameMax) return false;
  // A leading slash or, below, a drive colon would make the path absolute and leave the game's
  // folders.
  if (path[0] == '/' || path[0] == '\\') return false;
  if (path.size() > 1 && path[1] == ':') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    // Just a whole component equal to ".." is refused: "a\..\b" fails, while "a..b" passes.
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Gives the index of the first record whose name matches without regard to case, or -1 for a null
// table or no match. Records without a name are skipped, so an empty search name finds nothing.
template <class Record>
int32_t FindByName(Record* table, int32_t count, const std::string& name) {
  if (table == nullptr) return -1;
  for (int32_t i = 0; i < count; ++i) {
    const char* own = table[i].GetName();
    if (own != nullptr && own[0] != '\0' && SameText(name, own)) return i;
  }
  return -1;
}

// "<TRIBE>_<name>" among the tribe's `perTribe` records.
template <class Record, class NameOf>
int32_t FindTribeRecord(Record* table, int32_t count, int32_t perTribe, const std::string& name, NameOf nameOf) {
  // The table is laid out in blocks, one per tribe: with 7 records per tribe, tribe 2 owns records
  // 14 to 20. The search stays inside the block of the tribe named by the prefix.
  for (int32_t tribe = 0; tribe < kTribeCount; ++tribe) {
    const std::size_t length = std::strlen(kTribeNames[tribe]);
    // The size test must come first, as it makes name[length] a valid character and leaves at
    // least the underscore after the prefix.
    if (name.size() <= length || name[length] != '_' || !SameText(name.substr(0, length), kTribeNames[tribe])) continue;
    const std::string rest = name.substr(length + 1);
    for (int32_t i = tribe * perTribe; i < (tribe + 1) * perTribe && i < count; ++i) {
      const char* own = nameOf(table[i]);
      if (own != nullptr && own[0] != '\0' && SameText(rest, own)) return i;
    }
  }
  return -1;
}

}  // namespace

// Indexed by player number, so the order is part of the meaning; index 7 is the neutral player.
const char* const kPlayerNames[8] = {"PLAYER_ONE",  "PLAYER_TWO", "PLAYER_THREE", "PLAYER_FOUR",
                                     "PLAYER_FIVE", "PLAYER_SIX", "PLAYER_SEVEN", "NEUTRAL"};

// b must not be null; the lookups test their record names before they call this.
bool SameText(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // The casts matter because toupper is undefined for negative values, which a plain char above
    // 127 can be.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Reads "x,z[,h]" (world units) strictly; the run's offset is added and the
// result must lie on the map.
bool ReadPosition(const std::string& text, MapCoords* out) {
  int n = 0;
  const char* p = text.c_str();
  while (true) {
    const char* end = nullptr;
    while (*p == ' ') ++p;
    const double d = ReadDecimalNumber(p, &end);
    // end == p means no number was found, as in "10,,20" or after a trailing comma.
    if (end == p || !std::isfinite(d) || std::fabs(d) > 100000.0) return false;
    ++n;
    p = end;
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    // A comma after the third number is refused here, so "1,2,3,4" fails.
    if (*p != ',' || n == 3) return false;
    ++p;
  }
  if (n < 2) return false;
  // The loop above just checks the form; the values themselves come from a second reading of the
  // same text.
  MapCoords pos = MapCoords::FromText(text.c_str());
  // A position written with two decimals can round up onto the far edge
  // (5120.00); it stands for the last map unit, not for the cell beyond.
  constexpr int32_t kEdge = static_cast<int32_t>(kMapSide << 16);
  if (pos.x == kEdge) pos.x = kEdge - 1;
  if (pos.z == kEdge) pos.z = kEdge - 1;
  // The offset is added before the map test, so it is the shifted position that must lie on the
  // map. On failure *out keeps its old value.
  if (Run().hasOffset) pos.Add(Run().offset);
  if (pos.CellRow() >= kMapSide || pos.CellColumn() >= kMapSide) return false;
  *out = pos;
  return true;
}

bool RecordInRange(const SetupArgs& a, int k, int32_t count, const char* what, SetupLine& line) {
  if (a.number[k] >= 0 && a.number[k] < count) return true;
  line.Refuse(std::string(what) + " record " + std::to_string(a.number[k]) + " is not in 0.." +
              std::to_string(count - 1));
  return false;
}

// Callers that index kPlayerNames by player need this to have passed.
bool PlayerInRange(int32_t player, SetupLine& line) {
  if (player >= 0 && player < 8) return true;
  line.Refuse("player number " + std::to_string(player) + " is not in 0..7");
  return false;
}

int32_t AbodeByName(const std::string& name) {
  // The tribe form is tried first; a plain name is then compared with the records after the tribe
  // blocks.
  const int32_t tribal = FindTribeRecord(AbodeInfoTable(), kAbodeInfoCount, kAbodeRecordsPerTribe, name,
                                         [](GAbodeInfo& r) { return r.AbodeName(); });
  if (tribal >= 0) return tribal;
  // The records past the tribes' (the ruins, the football pitch) belong to no
  // tribe and go by their own name alone.
  for (int32_t i = kTribeCount * kAbodeRecordsPerTribe; i < kAbodeInfoCount; ++i) {
    const char* own = AbodeInfoTable()[i].AbodeName();
    if (own != nullptr && own[0] != '\0' && SameText(name, own)) return i;
  }
  return -1;
}
int32_t VillagerByName(const std::string& name) {
  // The records' own names carry the tribe prefix; compare the whole name.
  return FindTribeRecord(VillagerInfoTable(), kVillagerInfoCount, 7, name, [](GVillagerInfo& r) {
    // FindTribeRecord has already taken the tribe off the wanted name, so the record's own prefix,
    // up to its first underscore, must come off as well. A name without an underscore is compared
    // whole.
    const char* full = r.GetName();
    const char* under = full != nullptr ? std::strchr(full, '_') : nullptr;
    return under != nullptr ? under + 1 : full;
  });
}
int32_t SpellSeedByName(const std::string& name) { return FindByName(SpellSeedInfoTable(), kSpellSeedInfoCount, name); }
int32_t FeatureByName(const std::string& name) { return FindByName(FeatureInfoTable(), kFeatureInfoCount, name); }
int32_t AnimatedStaticByName(const std::string& name) {
  return FindByName(AnimatedStaticInfoTable(), kAnimatedStaticInfoCount, name);
}
// Failure is reported as kMagicTypeCount, not -1 as in the lookups above. Entry 0 is not searched,
// so its name counts as unknown.
int32_t MagicByName(const std::string& name) {
  const char* const* magicNames = CurrentGame().Magic().MagicTypeNames();
  if (magicNames == nullptr) return kMagicTypeCount;
  for (int32_t i = 1; i < kMagicTypeCount; ++i) {
    if (magicNames[i] != nullptr && SameText(name, magicNames[i])) return i;
  }
  return kMagicTypeCount;
}
int32_t TownDesireByName(const std::string& name) { return FindTownDesireByName(name.c_str()); }

// A file named by a set-up line must be a path inside the game's folders.
bool GamePathOrRefuse(const std::string& path, const char* what, SetupLine& line) {
  if (SafeGamePath(path)) return true;
  line.Refuse(std::string(what) + " \"" + path + "\" is not a path inside the game's folders");
  return false;
}

// Computer-player commands need the player to have one.
bool ComputerPlayerOrRefuse(bool has, int32_t player, SetupLine& line) {
  if (has) return true;
  line.Refuse(std::string("player ") + kPlayerNames[player] + " has no computer player");
  return false;
}

namespace {

// Appends rather than replaces, so a land read from inside another adds to the errors gathered so
// far.
void Collect(const SetupRunResult& result) {
  Run().errors.insert(Run().errors.end(), result.errors.begin(), result.errors.end());
}

SetupRunResult RunLand(const std::string& path, const SetupHandler& handler) {
  return RunSetupFile(path, LandCommandTable(), kLandCommandCount, handler);
}

}  // namespace

int ReadLandFile(const std::string& path) {
  // These resets apply to a nested read as well: the inner file's path, version and last object
  // take the place of the outer one's, and positions are read without an offset.
  Run().landPath = path;
  Run().multiplayerDebug = false;
  Run().hasOffset = false;
  Run().version = 0.0f;
  Run().last = nullptr;
  ResetGlobalLandBalance();
  // A land starts at noon with the day running (its own lines may say
  // otherwise); a land read from inside another keeps the outer one's day.
  if (Run().depth == 0) GetGameDate().SetLandDefaults();
  // Raised around the run so that a land file read by a command of this one sees a depth above 0
  // and leaves the day and the error list alone.
  ++Run().depth;
  const SetupRunResult result = RunLand(path, HandleLandCommand);
  --Run().depth;
  // A file that cannot be read is reported by whoever named it.
  if (result.opened) Collect(result);
  // The world is told even when the file could not be opened.
  if (Run().world != nullptr) Run().world->AfterLandFile();
  const std::string footpaths = SetupFootpathFile(path);
  // The tests run left to right, so Load is tried only for a footpath file that exists; a land
  // without one simply has the flag off.
  Run().footpathsLoaded = !footpaths.empty() && TWOSFile::Exists(footpaths.c_str()) == TW_OK &&
                      CurrentGame().Footpaths().Load(footpaths.c_str()) == 1;
  return result.opened ? 1 : 0;
}

}  // namespace mapsetup

using namespace mapsetup;

// The world may be null: reading and saving a land then skip their calls to it.
void SetSetupWorld(SetupWorld* world) { Run().world = world; }
SetupWorld* GetSetupWorld() { return Run().world; }

int SetupNewLand() { return SetupNewLandFrom(kSetupStartupFile); }

int SetupNewLandFrom(const std::string& path) {
  // Errors are cleared once per start-up run, and Collect adds this file's own errors after the
  // run.
  Run().errors.clear();
  const SetupRunResult result = RunSetupFile(path, StartupCommandTable(), kStartupCommandCount, HandleStartupCommand);
  Collect(result);
  return result.opened ? 1 : 0;
}

int SetupOnlineMapLand(const std::string& name, std::string* error) {
  std::string script, landscape;
  if (!UnpackOnlineMap(name, ".", &script, &landscape, error)) return 0;
  const int read = SetupReadLandFile(script);
  // Both unpacked files are deleted before the result is looked at, so a failed read leaves none
  // behind.
  platform::FileDelete(script.c_str());
  platform::FileDelete(landscape.c_str());
  // error must point to a string, as it is written without a null test.
  if (read == 0) *error = "the map's script " + script + " could not be read";
  return read;
}

int SetupReadLandFile(const std::string& path) {
  // A nested read must not wipe the errors the outer file has already gathered.
  if (Run().depth == 0) Run().errors.clear();
  const int read = ReadLandFile(path);
  if (read == 0) Run().errors.push_back({path, 0, "cannot be read"});
  return read;
}

// Adds a land file's contents to the present land, shifted by offset. Unlike ReadLandFile it
// leaves the land path, the balance values, the day and the footpaths as they are.
int SetupReadLandFileAt(const std::string& path, const MapCoords& offset, int32_t /*owner*/) {
  Run().errors.clear();
  Run().offset = offset;
  Run().hasOffset = true;
  Run().last = nullptr;
  const SetupRunResult result = RunLand(path, HandleLandCommand);
  Collect(result);
  // Switched off again so that positions read later are not shifted.
  Run().hasOffset = false;
  return result.opened ? 1 : 0;
}

// Runs the file through the land command table with a handler that acts on the brush size alone,
// so nothing else in the file takes effect through it.
int SetupReadBrushSize(const std::string& path) {
  Run().errors.clear();
  const SetupRunResult result = RunLand(path, [](int command, const SetupArgs& a, SetupLine&) {
    if (command != kLandBrushSize) return 0;
    Run().brush.width = a.real[0];
    Run().brush.depth = a.real[1];
    // Half the shorter side: a brush of 30 by 20 gets a radius of 10, which fits inside both
    // sides.
    Run().brush.radius = (a.real[0] < a.real[1] ? a.real[0] : a.real[1]) / 2.0f;
    return 2;
  });
  Collect(result);
  return result.opened ? 1 : 0;
}

SetupBrushExtent SetupBrush() { return Run().brush; }

int SetupRunText(const std::string& text) {
  Run().errors.clear();
  const SetupRunResult result = RunSetupText(text, "(text)", LandCommandTable(), kLandCommandCount, HandleLandCommand);
  ReportSetupErrors(result);
  Collect(result);
  // Succeeds only without errors, which is stricter than the file readers: those return 1 as soon
  // as the file opened.
  return result.errors.empty() ? 1 : 0;
}

SetupThing* SetupRunSingleLine(const std::string& line, const MapCoords& offset) {
  Run().errors.clear();
  Run().offset = offset;
  Run().hasOffset = true;
  Run().last = nullptr;
  // Anything after the first line break is dropped; without one, find gives npos and the whole
  // text is kept.
  const std::string first = line.substr(0, line.find('\n'));
  const SetupRunResult result = RunSetupText(first, "(line)", LandCommandTable(), kLandCommandCount, HandleLandCommand);
  ReportSetupErrors(result);
  Collect(result);
  Run().hasOffset = false;
  // Cleared before the run, so null here means that the line set no last object.
  return Run().last;
}

std::string GetSetupText(int32_t command) {
  if (command < 0 || command >= kLandCommandCount) return "";
  return FormatSetupSignature(LandCommandTable()[command]);
}

// Writes one command as script text, led by its letters: N is an integer, F a real with six
// decimals, L a quoted text, and other letters a bare text. Argument k is taken from index k of
// the array for its kind, so letters "NF" with number[0] = 3 and real[1] = 0.5 give "(3,
// 0.500000)" after the keyword. An unknown command gives an empty string.
std::string FormatSetupLine(int32_t command, const SetupArgs& v) {
  if (command < 0 || command >= kLandCommandCount) return "";
  const SetupCommand& row = LandCommandTable()[command];
  std::string out = row.keyword;
  out += "(";
  // Large enough for the longest float in %f form: a sign, 39 digits, the point and six decimals.
  char buffer[64];
  for (int k = 0; k < kSetupMaxArgs && row.letters[k] != '\0'; ++k) {
    if (k > 0) out += ", ";
    switch (row.letters[k]) {
      case 'N':
        std::snprintf(buffer, sizeof buffer, "%d", v.number[k]);
        out += buffer;
        break;
      case 'F':
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v.real[k]));
        out += buffer;
        break;
      case 'L':
        out += "\"" + v.text[k] + "\"";
        break;
      default:
        out += v.text[k];
        break;
    }
  }
  out += ")\n";
  return out;
}

const char* SetupPlayerName(int32_t player) {
  return player >= 0 && player < 8 ? kPlayerNames[player] : kPlayerNames[kSetupNeutralPlayer];
}

// A name that is not in the table counts as the neutral player, so callers cannot tell a misspelt
// name from "NEUTRAL".
int32_t SetupPlayerByName(const std::string& name) {
  for (int32_t i = 0; i < 8; ++i) {
    if (SameText(name, kPlayerNames[i])) return i;
  }
  return kSetupNeutralPlayer;
}

int WriteSetupBytes(TWOSFile* file, const void* bytes, uint32_t count) {
  if (file == nullptr) return 0;
  uint32_t done = 0;
  // A short write counts as a failure, even if Write itself reports success.
  return file->Write(bytes, count, &done) == TW_OK && done == count ? 1 : 0;
}

int SetupWriteVersion(TWOSFile* file) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "VERSION(%f)\n", static_cast<double>(kSetupWriteVersion));
  return WriteSetupBytes(file, line, static_cast<uint32_t>(n));
}

void SetupWriter::Line(int32_t command, const SetupArgs& values) {
  const std::string line = FormatSetupLine(command, values);
  // The flag is set and not cleared here, so a caller may write many lines and ask once at the
  // end.
  if (WriteSetupBytes(file_, line.data(), static_cast<uint32_t>(line.size())) == 0) failed_ = true;
}

void SetupWriter::Text(const char* text) {
  if (WriteSetupBytes(file_, text, static_cast<uint32_t>(std::strlen(text))) == 0) failed_ = true;
}

int SetupSaveLand(const std::string& path) {
  TWOSFile file;
  if (file.Open(path.c_str(), TW_OSFILE_NEW) != TW_OK) return 0;
  // Changed only after the file has opened, so a failed save keeps the previous land path.
  Run().landPath = path;
  BeginThingPass();  // every thing is written once in this pass
  SetupWriter writer(&file);
  if (SetupWriteVersion(&file) == 0) writer.MarkFailed();
  if (Run().world != nullptr) Run().world->WriteSetup(writer);
  // Closed in a statement of its own, because inside the return expression a writer failure would
  // skip the call. A failed close also fails the save.
  const bool closed = file.Close() == TW_OK;
  return !writer.Failed() && closed ? 1 : 0;
}

SetupThing* SetupLastObject() { return Run().last; }
void SetupForgetLastObject() { Run().last = nullptr; }
float SetupVersion() { return Run().version; }
const std::string& SetupLandPath() { return Run().landPath; }

// Swaps the last four characters for ".fot", which assumes a three-letter extension:
// "scripts\land1.txt" gives "data\landscape\land1.fot". A name of four characters or fewer is kept
// whole, and a path without a slash gives "", which ReadLandFile takes as no footpaths.
std::string SetupFootpathFile(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return "";
  std::string name = path.substr(slash + 1);
  if (name.size() > 4) name = name.substr(0, name.size() - 4) + ".fot";
  return "data\\landscape\\" + name;
}

bool SetupFootpathsLoaded() { return Run().footpathsLoaded; }
const std::vector<SetupLineError>& SetupLastErrors() { return Run().errors; }
bool SetupCollideOutput() { return Run().collide; }
int32_t SetupKeyBindingSet() { return Run().keySet; }

// Writes a line for each balance value that differs from 1.0 and returns 1 when there was at least
// one. The result tells that a line was due, not that its bytes were written.
int WriteGlobalLandBalanceSetup(TWOSFile* file) {
  int wrote = 0;
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) {
    const float value = GetGlobalLandBalance(i);
    if (value == 1.0f) continue;
    SetupArgs values;
    // The index is argument 0 and the value argument 1, so they go to number[0] and real[1], where
    // FormatSetupLine looks for them.
    values.number[0] = i;
    values.real[1] = value;
    values.count = 2;
    const std::string line = FormatSetupLine(kLandSetGlobalLandBalance, values);
    WriteSetupBytes(file, line.data(), static_cast<uint32_t>(line.size()));
    wrote = 1;
  }
  return wrote;
}
