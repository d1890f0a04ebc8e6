/*
 * Packs and unpacks two kinds of map file, a thumbnail and a script joined to its landscape, and
 * keeps the lists that name them. A thumbnail goes from a ThumbnailSource through MakeThumbnail,
 * the byte layout and zlib to disk; ReadThumbnail takes that layout back, compressed or plain.
 * ReadMap splits a map file in memory, and WriteScript writes the two parts out with the script
 * pointed at the new landscape path. List lines become MapEntry objects in a MapSet, and sets
 * given to MapSet::Add live in one process-wide list until ClearAll.
 */
#include "game/world/onlinemaps.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "game/world/landground.h"
#include "game/world/landload.h"
#include "platform/win/file.h"

namespace {

constexpr uint32_t kMapSide = 512;
constexpr uint32_t kThumbnailHeadBytes = kThumbnailTextBytes + 16;
constexpr size_t kMaxEntryName = 199;
constexpr size_t kMaxEntryFile = 599;

// Least significant byte first, assembled by shifts, so the value does not depend on the machine's
// byte order or on p being aligned. The caller must have checked that four bytes are there.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put32At(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes the bytes to path.tmp, puts them on the disk and renames the
// temporary over the path, so the old file is either kept or replaced whole.
bool WriteWhole(const std::string& path, const void* bytes, size_t count, std::string* error) {
  const std::string tmp = path + ".tmp";
  platform::FileHandle f = platform::FileOpen(tmp.c_str(), platform::FileAccess::ReadWrite,
                                              platform::FileCreation::CreateAlways);
  if (f == nullptr) {
    if (error) *error = "cannot create " + tmp;
    return false;
  }
  uint32_t done = 0;
  // An empty buffer skips the write and still ends as an empty file. A short write counts as a
  // failure even when FileWrite itself reports success.
  const bool wrote = count == 0 || (platform::FileWrite(f, bytes, static_cast<uint32_t>(count), &done) && done == count);
  const bool flushed = wrote && platform::FileFlush(f);
  // Closed whether or not the write worked, and before the replace, so that this handle is no
  // longer open on the temporary when it is renamed.
  const bool closed = platform::FileClose(f);
  if (!wrote || !flushed || !closed || !platform::FileReplace(tmp.c_str(), path.c_str())) {
    platform::FileDelete(tmp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  uint32_t attributes = 0;
  return platform::FileGetAttributes(path.c_str(), &attributes) && (attributes & platform::kFileAttributeDirectory) == 0;
}

// A decimal number of at most ten digits that fits in 32 bits.
bool ParseNumber(const std::string& text, uint32_t* out) {
  // Ten digits reach at most 9,999,999,999, which the 64-bit sum holds with room to spare; the
  // range test below then accepts 4294967295 and refuses 4294967296.
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// The map file name of a path: the last component without its extension.
std::string BaseName(const std::string& path) {
  size_t start = path.find_last_of("\\/");
  start = start == std::string::npos ? 0 : start + 1;
  std::string name = path.substr(start);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes: "maps/isle.old.map" gives "isle.old". A dot in first place is
  // kept, since cutting there would leave an empty name.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Built on first use. The sets are held by pointer, so a MapSet* handed out by the finders
// survives growth of the vector and ends only with ClearAll.
std::vector<std::unique_ptr<MapSet>>& GlobalSets() {
  static std::vector<std::unique_ptr<MapSet>> sets;
  return sets;
}

}  // namespace

// An accepted name holds no slash, backslash or colon, so it stays one path component and cannot
// split a colon-separated list line. Two dots in a row are refused anywhere in the name, not just
// at its start.
bool IsSafeMapName(const std::string& name) {
  if (name.empty() || name.size() > kMaxMapNameLength) return false;
  if (name[0] == '.' || name[0] == ' ') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == ' ' || c == '.';
    if (!ok) return false;
  }
  return name.find("..") == std::string::npos;
}

// ---- ServerLandscapeMap ----

ServerLandscapeMap::ServerLandscapeMap(const char* path) {
  if (path == nullptr) return;
  const std::string base(path);
  if (FileExists(base + ".thm")) ReadThumbnail((base + ".thm").c_str());
  if (FileExists(base + ".map")) ReadMap((base + ".map").c_str());
}

// Both halves can be dropped separately, as each reader drops only its own. None of the three
// touches error_, so the last message outlives a Clear.
void ServerLandscapeMap::Clear() {
  ClearMap();
  ClearThumbnail();
}

void ServerLandscapeMap::ClearThumbnail() {
  thumbnailLoaded_ = false;
  description_.clear();
  picture_.clear();
  pictureSide_ = 0;
  townPlayers_ = 0;
  temples_.clear();
  towns_.clear();
  thumbnailPath_.clear();
}

void ServerLandscapeMap::ClearMap() {
  mapLoaded_ = false;
  script_.clear();
  landscape_.clear();
  mapPath_.clear();
}

// The old thumbnail is dropped before anything is read, and the members are filled only after the
// last check. A refused file therefore leaves the thumbnail half empty with the reason in error_,
// never partly filled.
bool ServerLandscapeMap::ReadThumbnail(const char* path) {
  ClearThumbnail();
  error_.clear();
  std::vector<uint8_t> file;
  if (path == nullptr || !platform::FileReadAll(path, kMaxThumbnailBytes, &file)) {
    error_ = std::string("cannot read the thumbnail file ") + (path ? path : "");
    return false;
  }
  auto refuse = [&](const char* why) {
    error_ = std::string("the thumbnail file ") + path + " is refused: " + why;
    return false;
  };
  const auto begins = [](const std::vector<uint8_t>& b) {
    return b.size() >= kThumbnailTextBytes && std::memcmp(b.data(), kThumbnailText, kThumbnailTextBytes) == 0;
  };
  if (!begins(file)) {
    // The compressed form: its length word, then the zlib stream of a body
    // that must itself begin with the thumbnail text.
    if (file.size() < 4) return refuse("it does not begin with the thumbnail text");
    const uint32_t length = Get32(file.data());
    // The length word is bounded before it sizes the buffer, so a wrong word cannot ask for more
    // than kMaxThumbnailBytes.
    if (length < kThumbnailHeadBytes || length > kMaxThumbnailBytes)
      return refuse("it does not begin with the thumbnail text");
    std::vector<uint8_t> body(length);
    // got goes in as the room in body and comes back as the bytes produced; a stream that yields
    // fewer than the length word promised is refused.
    uLongf got = length;
    if (uncompress(body.data(), &got, file.data() + 4, static_cast<uLong>(file.size() - 4)) != Z_OK || got != length ||
        !begins(body))
      return refuse("it does not begin with the thumbnail text");
    // From here on both forms are the same plain body, and size is taken after the swap.
    file.swap(body);
  }
  const uint8_t* p = file.data();
  const uint64_t size = file.size();
  if (size < kThumbnailHeadBytes) return refuse("it is cut short");
  // These four words are the ones BuildThumbnailFile puts straight after the text, so the fixed
  // offsets hold only while kThumbnailTextBytes is 24.
  const uint32_t players = Get32(p + 24), templeCount = Get32(p + 28), townCount = Get32(p + 32),
                 descriptionLength = Get32(p + 36);
  if (players > 7) return refuse("more than 7 players own towns");
  // The counts are bounded before they are added and multiplied below; the sum of the two is taken
  // in 32 bits.
  if (templeCount > kMaxThumbnailMarkers || townCount > kMaxThumbnailMarkers) return refuse("too many markers");
  if (descriptionLength > kMaxThumbnailDescription) return refuse("the description is too long");
  uint64_t at = kThumbnailHeadBytes;
  // This one test covers the description, the markers and the picture's count word, so the reads
  // up to that word need no test of their own.
  const uint64_t markersEnd = at + descriptionLength + uint64_t{kMapMarkerBytes} * (templeCount + townCount);
  if (markersEnd + 4 > size) return refuse("it is cut short");
  std::string description(reinterpret_cast<const char*>(p + at), descriptionLength);
  at += descriptionLength;
  std::vector<MapMarker> temples, towns;
  // Advances the shared offset at, so the temples must be read before the towns, in the order the
  // builder writes them. Each record is a row word, a column word and a player byte.
  auto readMarkers = [&](uint32_t count, std::vector<MapMarker>* out) {
    for (uint32_t i = 0; i < count; ++i, at += kMapMarkerBytes) {
      MapMarker m;
      m.row = static_cast<int32_t>(Get32(p + at));
      m.column = static_cast<int32_t>(Get32(p + at + 4));
      m.player = p[at + 8];
      if (m.row < 0 || m.column < 0 || m.row >= static_cast<int32_t>(kMaxThumbnailSide) ||
          m.column >= static_cast<int32_t>(kMaxThumbnailSide) || m.player > 7)
        return false;
      out->push_back(m);
    }
    return true;
  };
  if (!readMarkers(templeCount, &temples) || !readMarkers(townCount, &towns))
    return refuse("a marker lies off the picture or names no player");
  const uint32_t pictureBytes = Get32(p + at);
  at += 4;
  // The picture must end exactly at the end of the file; trailing bytes are refused as well as
  // missing ones.
  if (pictureBytes != size - at) return refuse("the picture's byte count does not match the file");
  // The side is not stored but found from the byte count: 12 bytes give side 2, while 13 bytes
  // stop at side 3, whose 27 bytes do not match, and are refused. An empty picture passes with
  // side 0.
  uint32_t side = 0;
  while (side <= kMaxThumbnailSide && 3u * side * side < pictureBytes) ++side;
  if (side > kMaxThumbnailSide || 3u * side * side != pictureBytes) return refuse("the picture is not square");
  description_ = std::move(description);
  temples_ = std::move(temples);
  towns_ = std::move(towns);
  picture_.assign(p + at, p + at + pictureBytes);
  pictureSide_ = side;
  townPlayers_ = players;
  thumbnailPath_ = path;
  thumbnailLoaded_ = true;
  return true;
}

bool ServerLandscapeMap::ReadMap(const char* path) {
  ClearMap();
  error_.clear();
  std::vector<uint8_t> file;
  if (path == nullptr || !platform::FileReadAll(path, kMaxMapFileBytes, &file)) {
    error_ = std::string("cannot read the map file ") + (path ? path : "");
    return false;
  }
  if (file.size() < 8) {
    error_ = std::string("the map file ") + path + " is refused: it is cut short";
    return false;
  }
  // Held in 64 bits so that two large 32-bit lengths cannot wrap round to the file's size. A
  // 100-byte script with a 5000-byte landscape needs a file of exactly 5108 bytes.
  const uint64_t scriptLength = Get32(file.data()), landscapeLength = Get32(file.data() + 4);
  if (8 + scriptLength + landscapeLength != file.size()) {
    error_ = std::string("the map file ") + path + " is refused: its lengths do not match its size";
    return false;
  }
  script_.assign(reinterpret_cast<const char*>(file.data() + 8), scriptLength);
  landscape_.assign(file.begin() + static_cast<std::ptrdiff_t>(8 + scriptLength), file.end());
  mapPath_ = path;
  mapLoaded_ = true;
  return true;
}

// The name comes from the path given to the last successful ReadMap, and both output paths are
// built on it. They are meaningful only while a map is loaded.
std::string ServerLandscapeMap::MapFileName() const { return BaseName(mapPath_); }

std::string ServerLandscapeMap::GetScriptPath(const char* folder) const {
  return std::string(folder) + "\\" + MapFileName() + ".txt";
}

std::string ServerLandscapeMap::GetLandscapePath(const char* folder) const {
  return std::string(folder) + "\\" + MapFileName() + ".dat";
}

bool ServerLandscapeMap::WriteLandscape(const char* folder) {
  if (!mapLoaded_) {
    error_ = "no map is loaded";
    return false;
  }
  return WriteWhole(GetLandscapePath(folder), landscape_.data(), landscape_.size(), &error_);
}

bool ServerLandscapeMap::WriteScript(const char* folder) {
  if (!mapLoaded_) {
    error_ = "no map is loaded";
    return false;
  }
  static constexpr char kCommand[] = "LOAD_LANDSCAPE(";
  // Only the first occurrence is looked at, and the quote must follow the bracket directly. open
  // ends up on the opening quote and close on the next one; a failed step hands npos on to the
  // single test below.
  const size_t command = script_.find(kCommand);
  const size_t open = command == std::string::npos ? command : command + std::strlen(kCommand);
  const size_t close = open == std::string::npos || open >= script_.size() || script_[open] != '"'
                           ? std::string::npos
                           : script_.find('"', open + 1);
  if (close == std::string::npos) {
    error_ = "the map's script has no quoted LOAD_LANDSCAPE command";
    return false;
  }
  // The landscape goes first, so the script is not written to name a landscape whose write failed.
  // The script's form was checked before that, so a script without the command writes neither
  // file.
  if (!WriteLandscape(folder)) return false;
  // Keeps the text up to and including the opening quote and resumes at the closing one, so only
  // the path between them changes.
  std::string text = script_.substr(0, open + 1);
  text += GetLandscapePath(folder);
  text += script_.substr(close);
  return WriteWhole(GetScriptPath(folder), text.data(), text.size(), &error_);
}

// ---- Building files ----

std::vector<uint8_t> BuildMapFile(const std::string& script, const std::vector<uint8_t>& landscape) {
  std::vector<uint8_t> out;
  out.reserve(8 + script.size() + landscape.size());
  Put32(&out, static_cast<uint32_t>(script.size()));
  Put32(&out, static_cast<uint32_t>(landscape.size()));
  out.insert(out.end(), script.begin(), script.end());
  out.insert(out.end(), landscape.begin(), landscape.end());
  return out;
}

// The limits are not tested here: content with too many markers or too long a description builds a
// file that ReadThumbnail refuses. The side is left out, as the reader derives it from the
// picture's size.
std::vector<uint8_t> BuildThumbnailFile(const ThumbnailContent& c) {
  std::vector<uint8_t> out(kThumbnailText, kThumbnailText + kThumbnailTextBytes);
  Put32(&out, c.townPlayers);
  Put32(&out, static_cast<uint32_t>(c.temples.size()));
  Put32(&out, static_cast<uint32_t>(c.towns.size()));
  Put32(&out, static_cast<uint32_t>(c.description.size()));
  out.insert(out.end(), c.description.begin(), c.description.end());
  for (const std::vector<MapMarker>* list : {&c.temples, &c.towns}) {
    for (const MapMarker& m : *list) {
      Put32(&out, static_cast<uint32_t>(m.row));
      Put32(&out, static_cast<uint32_t>(m.column));
      out.push_back(m.player);
    }
  }
  Put32(&out, static_cast<uint32_t>(c.picture.size()));
  out.insert(out.end(), c.picture.begin(), c.picture.end());
  return out;
}

// The uncompressed length goes in front because uncompress needs to know how much room to give. An
// empty result means failure and cannot be mistaken for a file, since a good one has at least its
// four length bytes.
std::vector<uint8_t> BuildCompressedThumbnailFile(const ThumbnailContent& content) {
  const std::vector<uint8_t> body = BuildThumbnailFile(content);
  uLongf bound = compressBound(static_cast<uLong>(body.size()));
  std::vector<uint8_t> out(4 + bound);
  Put32At(out.data(), static_cast<uint32_t>(body.size()));
  if (compress(out.data() + 4, &bound, body.data(), static_cast<uLong>(body.size())) != Z_OK) return {};
  // compress has replaced bound, the worst case, with the bytes really used; the spare room is cut
  // off so that it does not reach the file.
  out.resize(4 + bound);
  return out;
}

bool MakeThumbnail(const ThumbnailSource& source, const std::string& description, ThumbnailContent* out,
                   std::string* error) {
  // The loops below index both maps without further tests and rely on these exact sizes.
  if (source.heights.size() != kMapSide * kMapSide || source.overview.size() != kMapSide * kMapSide * 3) {
    if (error) *error = "the land's maps are not 512 x 512 cells";
    return false;
  }
  // The square holding every cell whose corner has a non-zero height.
  int32_t minRow = kMapSide, maxRow = -1, minColumn = kMapSide, maxColumn = -1;
  for (int32_t r = 0; r < static_cast<int32_t>(kMapSide); ++r) {
    for (int32_t c = 0; c < static_cast<int32_t>(kMapSide); ++c) {
      if (source.heights[static_cast<size_t>(r) * kMapSide + static_cast<size_t>(c)] == 0) continue;
      minRow = std::min(minRow, r);
      maxRow = std::max(maxRow, r);
      minColumn = std::min(minColumn, c);
      maxColumn = std::max(maxColumn, c);
    }
  }
  if (maxRow < 0) {
    if (error) *error = "the land has no cell above the sea";
    return false;
  }
  // Both ends even: d rounded down, a rounded up.
  const int32_t d = std::min(minRow, minColumn) & ~1;
  // One start d serves rows and columns alike, which keeps the picture square. Rows 101 to 140 and
  // columns 90 to 151 give d = 90, a = 152 and side 31.
  const int32_t a = (std::max(maxRow, maxColumn) + 1) & ~1;
  const int32_t side = (a - d + 1) / 2;
  ThumbnailContent c;
  c.description = description;
  c.side = static_cast<uint32_t>(side);
  c.picture.resize(static_cast<size_t>(side) * static_cast<size_t>(side) * 3);
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      // Each pixel takes one cell of a 2 x 2 block, so side 31 from d = 90 samples 90, 92 and so
      // on to 150. The last sample is a - 2, at most 510, and so stays on the map.
      const size_t from = (static_cast<size_t>(d + 2 * y) * kMapSide + static_cast<size_t>(d + 2 * x)) * 3;
      const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 3;
      std::memcpy(&c.picture[to], &source.overview[from], 3);
    }
  }
  bool townOwners[7] = {};
  for (const ThumbnailSource::Place& place : source.places) {
    if (place.player < 0 || place.player > 7) continue;
    MapMarker m;
    // Markers use the picture's scale: with d = 90 a place on row 121 lands on picture row 15.
    // Those outside the square are dropped, because they would point past the picture.
    m.row = (place.row - d) / 2;
    m.column = (place.column - d) / 2;
    m.player = static_cast<uint8_t>(place.player);
    if (m.row < 0 || m.column < 0 || m.row >= side || m.column >= side) continue;
    (place.temple ? c.temples : c.towns).push_back(m);
    // Player 7 may have markers but is not counted as a town owner. That keeps the index inside
    // townOwners and the count at 7 or less, the most ReadThumbnail accepts.
    if (!place.temple && place.player < 7) townOwners[place.player] = true;
  }
  for (bool owner : townOwners) c.townPlayers += owner ? 1u : 0u;
  *out = std::move(c);
  return true;
}

// Height 0 gets the sea colour, apart from the ramp: height 1 gives 60, 140, 50 and height 255
// gives 210, 200, 200, so no channel overflows its byte.
void ThumbnailHeightColour(uint8_t height, uint8_t* rgb) {
  if (height == 0) {
    rgb[0] = 30, rgb[1] = 70, rgb[2] = 140;
    return;
  }
  rgb[0] = static_cast<uint8_t>(60 + height * 150 / 255);
  rgb[1] = static_cast<uint8_t>(140 + height * 60 / 255);
  rgb[2] = static_cast<uint8_t>(50 + height * 150 / 255);
}

// Adds no places, so the thumbnail has no markers unless the caller fills them in before
// MakeThumbnail.
ThumbnailSource LandThumbnailSource() {
  ThumbnailSource source;
  source.landName = GetLandFileName();
  source.heights.assign(kMapSide * kMapSide, 0);
  source.overview.assign(kMapSide * kMapSide * 3, 0);
  const LandGround& ground = TheLandGround();
  for (uint32_t row = 0; row < kMapSide; ++row) {
    for (uint32_t column = 0; column < kMapSide; ++column) {
      LandscapeCell cell;
      const size_t at = static_cast<size_t>(row) * kMapSide + column;
      // Where the ground has no cell the height stays 0, which colours it as sea and leaves it out
      // of the land square.
      if (ground.GetCell(row, column, &cell)) source.heights[at] = cell.altitude;
      ThumbnailHeightColour(source.heights[at], &source.overview[at * 3]);
    }
  }
  return source;
}

bool CreateThumbnailFile(const ThumbnailSource& source, const std::string& description, std::string* error) {
  // The name is tested before the picture is made and before a folder is created, so a refused
  // name leaves nothing on disk.
  const std::string name = BaseName(source.landName);
  if (!IsSafeMapName(name)) {
    if (error) *error = "the land's name cannot name a thumbnail file";
    return false;
  }
  ThumbnailContent content;
  if (!MakeThumbnail(source, description, &content, error)) return false;
  // No result is looked at here; a folder that is not there in the end shows up as WriteWhole
  // failing to create its temporary.
  platform::DirectoryCreate(kOnlineMapsFolder);
  platform::DirectoryCreate(kThumbnailCreationFolder);
  const std::vector<uint8_t> file = BuildCompressedThumbnailFile(content);
  if (file.empty()) {
    if (error) *error = "the thumbnail could not be compressed";
    return false;
  }
  return WriteWhole(std::string(kThumbnailCreationFolder) + "\\" + name + ".thm", file.data(), file.size(), error);
}

// ---- MapEntry ----

bool MapEntry::ParseLine(const std::string& line) {
  std::string fields[4];
  size_t at = 0;
  for (std::string& field : fields) {
    const size_t colon = line.find(':', at);
    if (colon == std::string::npos) return false;
    field = line.substr(at, colon - at);
    at = colon + 1;
  }
  fields[2].erase(std::remove(fields[2].begin(), fields[2].end(), '\n'), fields[2].end());
  MapEntry e;
  if (!ParseNumber(fields[0], &e.identifier) || !ParseNumber(fields[3], &e.number)) return false;
  if (fields[1].size() > kMaxEntryName || fields[1].find('\0') != std::string::npos) return false;
  if (fields[2].size() > kMaxEntryFile || !IsSafeMapName(fields[2])) return false;
  e.name = fields[1];
  e.file = fields[2];
  // The line carries no flag, so the entry's present one is kept across the assignment below.
  e.flag = flag;
  // HasFile reads e.file, so it must come after the file name is set. Presence is a snapshot of
  // the disk at parse time and is not kept up to date.
  e.thumbnailPresent = e.HasFile(false) ? 1 : 0;
  e.mapPresent = e.HasFile(true) ? 1 : 0;
  *this = std::move(e);
  return true;
}

std::string MapEntry::FormatLine() const {
  return std::to_string(identifier) + ":" + name + ":" + file + ":" + std::to_string(number) + ":\n";
}

bool MapEntry::HasFile(bool map) const {
  // Tested again here because Decode can fill file with a name that has not passed the test; such
  // an entry counts as having no file.
  if (!IsSafeMapName(file)) return false;
  return FileExists(std::string(kOnlineMapsFolder) + "\\" + file + (map ? ".map" : ".thm"));
}

void MapEntry::Encode(uint8_t out[kRecordBytes]) const {
  // The zero fill ends both texts: a name takes at most 199 of its 200 bytes and a file name 599
  // of its 600, and longer ones are cut. Decode reads the same offsets, so the two must change
  // together.
  std::memset(out, 0, kRecordBytes);
  std::memcpy(out, name.data(), std::min(name.size(), kMaxEntryName));
  std::memcpy(out + 200, file.data(), std::min(file.size(), kMaxEntryFile));
  Put32At(out + 800, number);
  Put32At(out + 804, identifier);
  out[808] = thumbnailPresent;
  out[809] = mapPresent;
  out[810] = flag;
}

MapEntry MapEntry::Decode(const uint8_t in[kRecordBytes]) {
  MapEntry e;
  // The length is capped, so a field without a zero byte does not run into the next one. The
  // presence bytes are taken from the record, not from the disk.
  e.name.assign(reinterpret_cast<const char*>(in), strnlen(reinterpret_cast<const char*>(in), kMaxEntryName));
  e.file.assign(reinterpret_cast<const char*>(in + 200), strnlen(reinterpret_cast<const char*>(in + 200), kMaxEntryFile));
  e.number = Get32(in + 800);
  e.identifier = Get32(in + 804);
  e.thumbnailPresent = in[808];
  e.mapPresent = in[809];
  e.flag = in[810];
  return e;
}

// ---- MapSet ----

bool MapSet::Contains(const MapEntry& entry) const {
  // Two entries are the same when their file names match exactly; name, number and identifier do
  // not count.
  return std::any_of(entries.begin(), entries.end(), [&](const MapEntry& e) { return e.file == entry.file; });
}

// Only the first character of the key is compared, and the set added first wins when two share it.
MapSet* MapSet::FindByKey(const char* key) {
  if (key == nullptr) return nullptr;
  for (const auto& set : GlobalSets())
    if (set->key == static_cast<uint8_t>(key[0])) return set.get();
  return nullptr;
}

MapSet* MapSet::FindByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& set : GlobalSets())
    if (set->text == name) return set.get();
  return nullptr;
}

// Ownership depends on the outcome. A found set stays with the global list and made is left
// untouched; a new one belongs to made, and the finders see it only once the caller passes it to
// Add.
MapSet* MapSet::FindOrMake(const char* name, std::unique_ptr<MapSet>* made) {
  if (MapSet* found = FindByName(name)) return found;
  *made = std::make_unique<MapSet>();
  if (name != nullptr) (*made)->text = name;
  return made->get();
}

void MapSet::Add(std::unique_ptr<MapSet> set) {
  if (set) GlobalSets().push_back(std::move(set));
}

void MapSet::ClearAll() { GlobalSets().clear(); }

// ---- Lists ----

namespace {

// The lines of a text file, at most `maxLine` characters each (longer lines
// are refused as lines); false when the file cannot be read.
bool ReadLines(const char* path, size_t maxLine, std::vector<std::string>* lines) {
  std::vector<uint8_t> file;
  if (path == nullptr || !platform::FileReadAll(path, 4u << 20, &file)) return false;
  std::string line;
  auto finish = [&](bool last) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line over the limit becomes a single \x01 so that it still counts as a non-empty line: it
    // does not end ReadLocal's list, and ParseLine refuses it for want of colons. An empty piece
    // after the final newline is not a line, so "a\nb\n" gives two.
    if (!(last && line.empty())) lines->push_back(line.size() > maxLine ? std::string(1, '\x01') : line);
    line.clear();
  };
  for (uint8_t b : file) {
    if (b == '\n') finish(false);
    else line.push_back(static_cast<char>(b));
  }
  finish(true);
  return true;
}

}  // namespace

namespace MapList {

// Entries whose map file is not on disk are left out, and the rest keep the file's order. A file
// that cannot be read leaves the set without its old entries and text.
bool ReadGlobal(MapSet* set, const char* path) {
  set->Empty();
  set->text.clear();
  std::vector<std::string> lines;
  if (!ReadLines(path, 512, &lines)) return false;
  for (const std::string& line : lines) {
    MapEntry e;
    if (e.ParseLine(line) && e.mapPresent != 0) set->entries.push_back(std::move(e));
  }
  return true;
}

bool ReadLocal(MapSet* set, const char* path) {
  set->Empty();
  std::vector<std::string> lines;
  // The longest line ParseLine takes in FormatLine's form is 822 characters, two numbers of 10, a
  // name of 199, a file of 599 and four colons, so 1000 does not cut a valid one.
  if (!ReadLines(path, 1000, &lines)) return false;
  for (const std::string& line : lines) {
    // An empty line ends the list, while a line that merely fails to parse is skipped.
    if (line.empty()) break;
    MapEntry e;
    if (!e.ParseLine(line)) continue;
    e.flag = 0;
    // Inserted at the front, so lines a, b, c become entries c, b, a. Unlike ReadGlobal, an entry
    // without its map file stays, with mapPresent 0.
    set->entries.insert(set->entries.begin(), std::move(e));
  }
  return true;
}

bool WriteLocal(const MapSet& set, const char* path) {
  std::string text;
  for (const MapEntry& e : set.entries) text += e.FormatLine();
  return WriteWhole(path, text.data(), text.size(), nullptr);
}

std::string Join(const MapSet& set) {
  std::string text;
  for (const MapEntry& e : set.entries) text += e.file + ":";
  return text;
}

void Split(MapSet* set, const std::string& text) {
  set->Empty();
  set->text.clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t colon = text.find(':', at);
    if (colon == std::string::npos) colon = text.size();
    // An empty field ends the list, so "a::b" gives only a, while a refused name is passed over.
    // The last name needs no colon after it.
    if (colon == at) break;
    MapEntry e;
    // Only the file name travels in this form; the entry's other fields keep their defaults, and
    // presence is not looked up.
    e.file = text.substr(at, colon - at);
    if (IsSafeMapName(e.file)) set->entries.push_back(std::move(e));
    at = colon + 1;
  }
}

}  // namespace MapList

// ---- Quest directory ----

std::string QuestDirectory::Read(const char* file, const char* commandLineSettings) {
  const char* path = file != nullptr ? file : commandLineSettings;
  std::vector<std::string> lines;
  if (path == nullptr || path[0] == '\0' || !ReadLines(path, 4096, &lines)) return kDefault;
  std::string target = kDefault;
  for (const std::string& line : lines) {
    std::vector<std::string> words;
    std::string word;
    // The added space closes the last word of the line, which would otherwise be lost.
    for (char c : line + " ") {
      if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word.push_back(c);
      }
    }
    if (words.empty()) continue;
    // A line is passed over when the first or the second character of its first word is a slash,
    // which covers "//" as well as a mark with one character before it.
    if (words[0][0] == '/' || (words[0].size() > 1 && words[0][1] == '/')) continue;
    // Later lines override earlier ones. A path of 260 characters or more is ignored and leaves
    // the target found so far.
    if (words[0] == "QUESTDIR" && words.size() > 1 && words[1].size() < 260) target = words[1];
  }
  return target;
}

// ---- Multiplayer start ----

bool UnpackOnlineMap(const std::string& name, const char* folder, std::string* scriptPath,
                     std::string* landscapePath, std::string* error) {
  // The name is tested before it becomes part of a path. Unlike the thumbnail functions, this one
  // writes error without a null test, so the caller must supply the string.
  if (!IsSafeMapName(name)) {
    *error = "the map name \"" + name + "\" is not a plain file name";
    return false;
  }
  ServerLandscapeMap map;
  // WriteScript also writes the landscape, so this one call produces both files. The two output
  // paths are set only when everything has worked.
  if (!map.ReadMap((std::string(kOnlineMapsFolder) + "\\" + name + ".map").c_str()) || !map.WriteScript(folder)) {
    *error = map.LastError();
    return false;
  }
  *scriptPath = map.GetScriptPath(folder);
  *landscapePath = map.GetLandscapePath(folder);
  return true;
}
