// Online and local maps: the map file N.map (a land set-up script and its
// landscape in one file), the thumbnail file N.thm (a small picture of the
// island, the players' temples and towns and a description), the two map
// lists ".\Online Maps\GlobalList.txt" (offered by the service) and
// ".\Online Maps\localmaps.txt" (the player's own), the map sets players
// exchange as one text, and the unpacking of a map next to the program so
// that a multiplayer game can run its script.
//
// Contract: main thread; the global list of map sets is module state.
// Local-only: nothing here decides game state by itself; a map's script and
// landscape feed it only through the land set-up files it is unpacked into,
// which every machine of a session unpacks from the same map.
// Every file and list line here is outside input (maps and lists come from
// the service and from other players): every count and length is checked
// against the bytes really present before use, a file that lies is refused
// whole with a reason (LastError), and a map's file name must be a plain name
// (IsSafeMapName) before it becomes part of any path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr char kOnlineMapsFolder[] = ".\\Online Maps";
inline constexpr char kGlobalMapListFile[] = ".\\Online Maps\\GlobalList.txt";
inline constexpr char kLocalMapListFile[] = ".\\Online Maps\\localmaps.txt";
inline constexpr char kThumbnailCreationFolder[] = ".\\Online Maps\\Creation";
inline constexpr char kDefaultOnlineMap[] = "mpm_2p_1";
inline constexpr char kThumbnailText[] = "TaRnWiCk server_map_file";
inline constexpr uint32_t kThumbnailTextBytes = 24;

// Limits on what a map or thumbnail file may claim.
inline constexpr uint32_t kMaxMapFileBytes = 64u << 20;
inline constexpr uint32_t kMaxThumbnailBytes = 4u << 20;
inline constexpr uint32_t kMaxThumbnailDescription = 4096;
inline constexpr uint32_t kMaxThumbnailMarkers = 1024;
inline constexpr uint32_t kMaxThumbnailSide = 256;  // 512 cells at one pixel for two
inline constexpr uint32_t kMapMarkerBytes = 9;
inline constexpr size_t kMaxMapNameLength = 64;

// A temple or town on the thumbnail picture: row and column in picture
// pixels (map cells from the picture's first cell, halved), and its player
// (0..7; 255 before it is set).
struct MapMarker {
  int32_t row = 0;
  int32_t column = 0;
  uint8_t player = 255;
};

// True for a name that may become a file name: 1..64 characters of letters,
// digits, '_', '-', ' ' and '.', not beginning with '.' or ' '.
bool IsSafeMapName(const std::string& name);

class ServerLandscapeMap {
 public:
  // Clears everything; with a path (without extension), reads path.thm and
  // path.map when they exist.
  explicit ServerLandscapeMap(const char* path = nullptr);

  // Frees the map data, the thumbnail data and both marker lists.
  void Clear();
  // Frees the old thumbnail, then reads the file: the thumbnail text and the
  // body, or the compressed form the map-making dialog writes (a 32-bit
  // length and the zlib stream of that body). False, with nothing loaded,
  // when the file is missing, does not begin with the thumbnail text or lies
  // about a count.
  bool ReadThumbnail(const char* path);
  // Frees the old map data, then reads the file and splits it into the
  // script text and the landscape data. False, with nothing loaded, when the
  // file is missing or its two lengths do not add up to its size.
  bool ReadMap(const char* path);

  // folder\N.txt and folder\N.dat, N the map file's name without folder and
  // extension.
  std::string GetScriptPath(const char* folder) const;
  std::string GetLandscapePath(const char* folder) const;
  // Writes the landscape data into folder\N.dat (the old file replaced in
  // one step). False when no map is loaded or the file cannot be written.
  bool WriteLandscape(const char* folder);
  // Writes the landscape (as above), then the script into folder\N.txt with
  // the path in its LOAD_LANDSCAPE command replaced by folder\N.dat. False
  // when no map is loaded, a write fails or the script has no quoted
  // LOAD_LANDSCAPE command.
  bool WriteScript(const char* folder);

  bool ThumbnailLoaded() const { return thumbnailLoaded_; }
  bool MapLoaded() const { return mapLoaded_; }
  const std::string& Script() const { return script_; }
  const std::vector<uint8_t>& Landscape() const { return landscape_; }
  const std::string& Description() const { return description_; }
  // The picture: side x side pixels of red, green, blue, row by row.
  const std::vector<uint8_t>& Picture() const { return picture_; }
  uint32_t PictureSide() const { return pictureSide_; }
  const std::vector<MapMarker>& Temples() const { return temples_; }
  const std::vector<MapMarker>& Towns() const { return towns_; }
  // Players that own towns, as the thumbnail file says (0 when none read).
  uint32_t TownPlayerCount() const { return townPlayers_; }
  int32_t PlayerCount() const { return playerCount_; }
  const std::string& MapPath() const { return mapPath_; }
  const std::string& ThumbnailPath() const { return thumbnailPath_; }
  const std::string& LastError() const { return error_; }

 private:
  void ClearThumbnail();
  void ClearMap();
  std::string MapFileName() const;

  bool thumbnailLoaded_ = false;
  bool mapLoaded_ = false;
  std::string script_;
  std::vector<uint8_t> landscape_;
  std::string description_;
  std::vector<uint8_t> picture_;
  uint32_t pictureSide_ = 0;
  uint32_t townPlayers_ = 0;
  std::string mapPath_;
  std::string thumbnailPath_;
  std::vector<MapMarker> temples_;
  std::vector<MapMarker> towns_;
  int32_t playerCount_ = 0;
  std::string error_;
};

// The map file's bytes: u32 script length, u32 landscape length, the script,
// the landscape.
std::vector<uint8_t> BuildMapFile(const std::string& script, const std::vector<uint8_t>& landscape);

// A thumbnail's content, for writing.
struct ThumbnailContent {
  uint32_t townPlayers = 0;
  std::string description;
  std::vector<MapMarker> temples;
  std::vector<MapMarker> towns;
  uint32_t side = 0;
  std::vector<uint8_t> picture;  // side x side x 3
};
// The uncompressed thumbnail file: the thumbnail text, the counts, the
// description, the markers and the picture.
std::vector<uint8_t> BuildThumbnailFile(const ThumbnailContent& content);
// The form the map-making dialog writes: u32 the uncompressed length, then
// the uncompressed form compressed with zlib (default level).
std::vector<uint8_t> BuildCompressedThumbnailFile(const ThumbnailContent& content);

// What a thumbnail is made from: the landscape's 512 x 512 cells (row = cell
// x, column = cell z) and the players' temples and towns in cells.
struct ThumbnailSource {
  std::string landName;                  // the landscape file's name (N)
  std::vector<uint8_t> heights;          // 512 x 512 height bytes, row by row
  std::vector<uint8_t> overview;         // 512 x 512 x 3 red, green, blue, row by row
  struct Place {
    int32_t player = 0;                  // 0..7
    int32_t row = 0, column = 0;         // cells
    bool temple = false;
  };
  std::vector<Place> places;
};
// The thumbnail of a land (the square holding all land at half resolution,
// the markers, the description); false when the source's maps are not
// 512 x 512.
bool MakeThumbnail(const ThumbnailSource& source, const std::string& description, ThumbnailContent* out,
                   std::string* error);
// The thumbnail colour (red, green, blue) of a cell of a height: the sea
// blue, the land from green at the shore to pale stone at the peaks.
void ThumbnailHeightColour(uint8_t height, uint8_t* rgb);
// The source of the land loaded now: its file name, its ground's heights and
// those cells coloured by height; no temples or towns (none are built).
ThumbnailSource LandThumbnailSource();
// Makes ".\Online Maps\Creation\N.thm" for the source's land (the folder made
// when needed), compressed, written to a temporary file and renamed over the
// old one. False with a reason when the land cannot be pictured or the file
// cannot be written.
bool CreateThumbnailFile(const ThumbnailSource& source, const std::string& description, std::string* error);

// One line of a map list.
struct MapEntry {
  std::string name;        // at most 199 characters
  std::string file;        // the map's file name without folder and extension
  uint32_t number = 0;
  uint32_t identifier = 0;
  uint8_t thumbnailPresent = 0;
  uint8_t mapPresent = 0;
  uint8_t flag = 0;

  // "identifier:name:file:number:"; false (the entry unchanged) for a line
  // that lacks a field, has a number that is not one, a name or file too
  // long, or a file that is not a safe name. Sets both presence flags.
  bool ParseLine(const std::string& line);
  std::string FormatLine() const;
  // Whether ".\Online Maps\" + file + ".map" / ".thm" exists.
  bool HasFile(bool map) const;

  // The 812-byte record the game set-up options carry: name (200 bytes), file
  // (600), number, identifier, the two presence bytes, the flag and a spare
  // byte, field by field and little-endian; texts always terminated.
  static constexpr uint32_t kRecordBytes = 812;
  void Encode(uint8_t out[kRecordBytes]) const;
  static MapEntry Decode(const uint8_t in[kRecordBytes]);
};

struct MapSet {
  std::vector<MapEntry> entries;
  uint8_t flag = 0;
  uint8_t key = 0;
  std::string text;

  int32_t Count() const { return static_cast<int32_t>(entries.size()); }
  // True when an entry of the set has the same file name.
  bool Contains(const MapEntry& entry) const;
  void Empty() { entries.clear(); }

  // The global list of map sets (empty at start).
  static MapSet* FindByKey(const char* key);
  static MapSet* FindByName(const char* name);
  // The set of that name, or (in `made`, which owns it) a new empty one with
  // its text set to the name; a new set is not added to the global list.
  static MapSet* FindOrMake(const char* name, std::unique_ptr<MapSet>* made);
  static void Add(std::unique_ptr<MapSet> set);
  static void ClearAll();
};

namespace MapList {
// Empties the set, then appends every line of ".\Online Maps\GlobalList.txt"
// (or `path`) whose map file exists, in file order. False when the file
// cannot be read.
bool ReadGlobal(MapSet* set, const char* path = kGlobalMapListFile);
// Empties the set, then puts every line of ".\Online Maps\localmaps.txt" (or
// `path`) at the front of the set (so it holds them in reverse order), its
// further flag cleared; an empty line ends the list.
bool ReadLocal(MapSet* set, const char* path = kLocalMapListFile);
// Writes every entry as a list line, in set order, to a temporary file that
// then replaces the old list in one step; the old list is kept whole when
// the write fails.
bool WriteLocal(const MapSet& set, const char* path = kLocalMapListFile);
// The file names of all entries, each followed by ':'.
std::string Join(const MapSet& set);
// Empties the set, then makes one entry per ':'-separated piece (only its
// file name set; pieces that are not safe names are skipped); an empty piece
// ends the text.
void Split(MapSet* set, const std::string& text);
}  // namespace MapList

// The folder of the quest scripts: the word after QUESTDIR in the settings
// file (`file`, else `commandLineSettings`, the file named after SETTINGS:
// on the command line); ".\Scripts\Quests\" when there is none, the file
// cannot be read or names no folder. Lines whose first word begins with '/'
// or has '/' as its second character are comments.
namespace QuestDirectory {
inline constexpr char kDefault[] = ".\\Scripts\\Quests\\";
std::string Read(const char* file, const char* commandLineSettings);
}  // namespace QuestDirectory

// Unpacks ".\Online Maps\N.map" into `folder` as N.dat and N.txt for a
// multiplayer start. On success `scriptPath` and `landscapePath` name the
// two files, which the caller deletes after running the script. False with
// a reason when N is not a safe name or the map cannot be read or written.
bool UnpackOnlineMap(const std::string& name, const char* folder, std::string* scriptPath,
                     std::string* landscapePath, std::string* error);
