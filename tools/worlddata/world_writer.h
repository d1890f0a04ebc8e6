// The default world's first files, written from the sources in data/: the
// text table "scripts/InfoScript2.txt" (from data/text/english.txt), the
// gestures ".\Data\Gestures.kst" (from data/world/gestures.txt) with their
// outlines ("Data/Symbols/PathSymbol<n>.cam"), the
// start-up file ".\Scripts\Map.txt" and the land set-up file it names (from
// data/world/), the land itself (kDefaultLandscapeFile) and the
// balance-table sources (data/scripts/Info*.txt). The game spells its script
// folder in several letter cases; every script file goes into the one folder
// "scripts", which the file layer finds for all.
// Contract: a build tool, one thread. Every output is written whole or not
// at all, and every source error is reported with its file and line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct WorldWriteResult {
  std::vector<std::string> errors;
  std::vector<std::string> written;  // output paths relative to the world folder
  bool Ok() const { return errors.empty(); }
};

// The land of the default world, relative to the world folder: an island of
// the land builder (tools/landbuild) from this seed. data/world/Land2.txt must
// name it in its LOAD_LANDSCAPE line.
inline constexpr char kDefaultLandscapeFile[] = "Data/Landscape/Land2.dat";
inline constexpr uint32_t kDefaultLandSeed = 1;
// The first village's fishing pond (cell x, cell z, radius in cells): the sea
// lies past the reach of its fishermen. Its middle is world (2335, 2085);
// Land2.txt puts the fish farm on its bank, where fishermen can stand.
inline constexpr int kDefaultPondCellX = 233;
inline constexpr int kDefaultPondCellZ = 208;
inline constexpr int kDefaultPondRadius = 2;
// The second village's level ground for its football pitch (map points
// x0, z0, x1, z1): world (2660..2720, 2540..2580), the pitch's middle at
// (2690, 2560) as Land2.txt places it.
inline constexpr int kDefaultPitchTerrace[4] = {266, 254, 272, 258};

// The online maps listed in data/world/onlinemaps.txt ("Online Maps/N.map"
// from the land set-up file Land2.txt and the written land, "N.thm" in the
// form the lists read, and "GlobalList.txt"), as (relative path, bytes);
// the land must already be written into `world`.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildOnlineMapFiles(const std::filesystem::path& data,
                                                                               const std::filesystem::path& world,
                                                                               std::vector<std::string>* errors);

// The clans' badges listed in data/world/clanlogos.txt, each "Clan
// Logos/<name>.bmp" (64 x 64, 24 bits, bottom-up), as (relative path,
// bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildClanLogoFiles(const std::filesystem::path& data,
                                                                              std::vector<std::string>* errors);

// Writes the world from `dataDir` (the repository's data/) into `worldDir`.
WorldWriteResult WriteDefaultWorld(const std::string& dataDir, const std::string& worldDir);

// Text source: "number<TAB>text" lines ('#' starts a comment line); a text
// may use \n. False (with "line N: ...") on a malformed or repeated number.
bool ParseTextSource(const std::string& source, std::map<int32_t, std::string>* texts, std::string* error);
// The UTF-16LE text table (with its byte-order mark, CR LF lines): one
// NUM_ENTRIES line for the highest number + 1, then an ADD_TEXT line for
// every entry in order, empty where the source has no text.
std::vector<uint8_t> BuildTextTable(const std::map<int32_t, std::string>& texts);

// A help text: spoken by the good spirit (speaker kind 2), the evil one (3)
// or no spirit (0); drawn on the help line.
struct HelpTextSource {
  int32_t speaker = 0;
  std::string text;
};
// Help text source: "number<TAB>speaker<TAB>text" lines, the speaker "good",
// "evil" or "-" ('#' starts a comment line). False (with "line N: ...") on a
// malformed line, an unknown speaker, a repeated number or one `taken`
// already holds.
bool ParseHelpTextSource(const std::string& source, const std::map<int32_t, std::string>& taken,
                         std::map<int32_t, HelpTextSource>* texts, std::string* error);
// The table with the help texts too: ADD_TEXT(number, speaker kind, 1, text)
// for each help text (the 1: drawn on the help line).
std::vector<uint8_t> BuildTextTable(const std::map<int32_t, std::string>& texts,
                                    const std::map<int32_t, HelpTextSource>& help);

struct GesturePoint {
  float x = 0, y = 0, turn = 0;
  int32_t direction = 0;
};
struct GestureDef {
  uint8_t number = 0;
  uint8_t placeKind = 0;
  int32_t directionCheck = 0, mirrorAllowed = 0, aspectCheck = 0;
  float aspect = 1.0f;
  std::vector<GesturePoint> points;  // at most 80
  // A drawn form: a polyline (0..1, screen y downwards) the game's own stroke
  // recorder turns into the key points.
  std::vector<std::pair<float, float>> line;
};
// The key points the game's recorder finds in the polyline drawn 200 pixels
// across in about 60 samples.
std::vector<GesturePoint> KeyPointsOfLine(const std::vector<std::pair<float, float>>& line);
// Physics source: '#' comment lines, then one line a material in table
// order: its number, its name (words), six numbers. The game's file:
// "1 24", then the rows of six numbers. False (with "line N: ...") unless
// there are exactly 24 rows numbered 0..23 of six numbers each.
bool BuildPhysicsConstantsFile(const std::string& source, std::string* file, std::string* error);

// Gesture source: "gesture number place dircheck mirror aspectcheck aspect",
// then "point x y turn direction" lines, then "end".
bool ParseGestureSource(const std::string& source, std::vector<GestureDef>* gestures, std::string* error);
// The little-endian file: a 32-bit count, then 1628-byte records.
std::vector<uint8_t> BuildGestureFile(const std::vector<GestureDef>& gestures);
