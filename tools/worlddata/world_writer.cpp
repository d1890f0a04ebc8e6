/*
 * Builds the default world by turning the text sources of a data folder into the files of a world
 * folder. WriteDefaultWorld runs the builders one after another: parsers fill plain structures,
 * builders turn those into bytes, and its emit helper writes the bytes and records the path or the
 * failure. A failed step adds to the error list and the later steps still run, so one run can
 * report several faults. Order matters in places: the landscape has to be on disk before the
 * online maps read it back, and the shared atmosphere sheet waits in memory until the camera's and
 * the weather's parts are both there.
 */
#include "tools/worlddata/world_writer.h"
#include "tools/worlddata/music_writer.h"
#include "tools/worlddata/sound_writer.h"
#include "game/help/helpdudecontrol.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "game/boot/gestures.h"
#include "tools/worlddata/frontend_art.h"
#include "tools/worlddata/rainbow_writer.h"
#include "tools/worlddata/adviser_sprite_writer.h"
#include "tools/worlddata/gesture_icons.h"
#include "tools/worlddata/gesture_symbols.h"
#include "tools/worlddata/templeroom_writer.h"
#include "tools/cameradata/camera_pictures.h"
#include "tools/cameradata/camera_writer.h"
#include "game/world/onlinemaps.h"
#include "tools/landbuild/land_writer.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tools/meshbuild/hand_mesh.h"
#include "tools/creaturebuild/creature_build.h"
#include "tools/meshbuild/eye_meshes.h"
#include "tools/meshbuild/temple_outside.h"
#include "tools/meshbuild/intro_files.h"
#include "tools/meshbuild/world_anims.h"
#include "tools/meshbuild/world_meshes.h"
#include "tools/worlddata/sky_writer.h"
#include "tools/worlddata/weather_writer.h"
#include "tools/worlddata/blob_writer.h"
#include "tools/worlddata/dance_writer.h"
#include "tools/worlddata/fall_writer.h"
#include "tools/worlddata/leash_writer.h"
#include "tools/worlddata/logo_writer.h"
#include "tools/worlddata/screen_fonts.h"
#include "tools/worlddata/text_fonts.h"
#include "tools/worlddata/inetweather_writer.h"
#include "tools/worlddata/symbol_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAtmosphereSheet = "Data/Textures/atmos.raw";
constexpr const char* kAtmosphereSheetAlpha = "Data/Textures/atmosa.raw";
// The game's effects bank (bank 1), through which the advisers' row cues play.
constexpr const char* kAdviserCueBank = "audio/sfx/game/ingame.sad";

// One atmosphere sheet from two writers: the camera's interface pieces stay
// as drawn; the weather's shapes (keyed "<name>+") fill the texels the
// interface leaves transparent.
bool LayerAtmosphereSheet(std::map<std::string, std::vector<uint8_t>>* sheets) {
  // The brackets make an empty entry for a sheet that is absent, and references into a std::map
  // stay valid while further entries are inserted, so all four can be held at once.
  auto& rgb = (*sheets)[kAtmosphereSheet];
  auto& alpha = (*sheets)[kAtmosphereSheetAlpha];
  const auto& overRgb = (*sheets)[std::string(kAtmosphereSheet) + "+"];
  const auto& overAlpha = (*sheets)[std::string(kAtmosphereSheetAlpha) + "+"];
  // Three colour bytes go with each alpha byte: a sheet of 256 x 256 has 65536 alpha bytes and
  // 196608 colour bytes. The loop below indexes all four buffers by the first alpha's size, so a
  // mismatch has to stop here.
  if (rgb.size() != alpha.size() * 3 || overRgb.size() != rgb.size() || overAlpha.size() != alpha.size()) return false;
  for (size_t i = 0; i < alpha.size(); ++i) {
    // Only an alpha of exactly 0 counts as free; a faint 1 keeps the interface's texel. The colour
    // moves together with the alpha, since the colour under a transparent texel need not suit the
    // new shape. With alpha[10] at 0 and 180 laid over it, alpha[10] becomes 180 and colour bytes
    // 30 to 32 are copied.
    if (alpha[i] != 0 || overAlpha[i] == 0) continue;
    alpha[i] = overAlpha[i];
    for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = overRgb[i * 3 + c];
  }
  return true;
}

// Reads the whole file in binary, so carriage returns survive and Lines has to strip them. The
// output is assigned only once the file is open: after a failure it still holds its former
// content. An empty file is a success with an empty string.
bool ReadFile(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// Whether the file at the path holds exactly these bytes.
bool HoldsAlready(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::string held;
  // The sizes are compared before the content, so a file of another length is told apart without
  // being read. An error while asking for the type or the size counts as not holding the bytes,
  // which leads to a fresh write.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() || ec || !ReadFile(path, &held))
    return false;
  // The size is compared again because the file is read after it was measured. The test for empty
  // keeps memcmp from being handed the pointer of an empty vector, which may be null.
  return held.size() == bytes.size() && (bytes.empty() || std::memcmp(held.data(), bytes.data(), bytes.size()) == 0);
}

// Writes through a temporary file so that a failed write leaves no file, half
// or temporary; false with the system's reason (a full disk says so). A file
// that already holds the bytes is left as it is: a build that changes nothing
// of it then touches nothing a running game or a test copying the world reads.
bool WriteFileWhole(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* why) {
  if (HoldsAlready(path, bytes)) return true;
  std::error_code ec;
  // The result is not looked at here: if the folder could not be made, opening the temporary file
  // below fails and gives the reason.
  fs::create_directories(path.parent_path(), ec);
  // The temporary file stands beside its target, so the rename stays within one file system and
  // needs no copy.
  const fs::path temp = path.string() + ".tmp";
  int failure = 0;
  // Cleared so that an older failure's number is not reported as the reason. Where the library
  // sets none, the code falls back to EIO, which keeps failure from staying 0 after an error.
  errno = 0;
  std::FILE* out = std::fopen(temp.string().c_str(), "wb");
  if (out == nullptr) failure = errno != 0 ? errno : EIO;
  if (out != nullptr && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
    failure = errno != 0 ? errno : EIO;
  // The last of the bytes reach the disk at the close: a full disk can fail it.
  if (out != nullptr && std::fclose(out) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
  if (failure == 0) {
    // The target changes only here, after the close has succeeded; until then an older file under
    // that name stays whole.
    fs::rename(temp, path, ec);
    if (!ec) return true;
    *why = ec.message();
  } else {
    *why = std::strerror(failure);
  }
  // The reason is already stored, so ec can be used again. Removing a temporary file that was
  // never created is no error.
  fs::remove(temp, ec);
  return false;
}

// The one recipe for the island, used both for the landscape file and for the heights behind the
// online maps' thumbnails. A change made here reaches both; a second copy of these arguments could
// make the pictures differ from the land.
landbuild::Landscape DefaultIsland() {
  const int* t = kDefaultPitchTerrace;
  return landbuild::MakeIsland(kDefaultLandSeed, 110, {{kDefaultPondCellX, kDefaultPondCellZ, kDefaultPondRadius}},
                               {{t[0], t[1], t[2], t[3]}});
}

// The same for the landscape file, which the land builder writes itself.
bool WriteLandWhole(const fs::path& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path temp = path.string() + ".tmp";
  // The land builder takes a path, not bytes, so nothing is compared with the file already there:
  // unlike WriteFileWhole, each successful run replaces the landscape.
  if (!landbuild::Write(temp.string().c_str(), DefaultIsland(), error)) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (!ec) return true;
  *error = "cannot be written (" + ec.message() + ")";
  fs::remove(temp, ec);
  return false;
}

// Appends the text as 16-bit units, low byte first, one unit per decoded character. The bytes C3
// A9 give (3 << 6) | 0x29 = 0xE9 and are stored as E9 00; E2 82 AC give 0x20AC, stored as AC 20.
void PutUtf16(std::vector<uint8_t>* out, const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = b;
    std::size_t len = 1;
    // The length tests keep the decoder from reading past the end. A sequence cut off by the end
    // of the text is taken byte by byte, so i moves on by at least one and the loop ends.
    if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = ((b & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      cp = ((b & 0x0Fu) << 12) | ((static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu) << 6) |
           (static_cast<uint8_t>(utf8[i + 2]) & 0x3Fu);
      len = 3;
    }
    out->push_back(static_cast<uint8_t>(cp & 0xFF));
    out->push_back(static_cast<uint8_t>((cp >> 8) & 0xFF));
    i += len;
  }
}

// Shifting puts the low byte first whatever the machine's own byte order is.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Stores the float's bit pattern, not its rounded value: 1.0 is 0x3F800000 and comes out as 00 00
// 80 3F.
void PutFloat(std::vector<uint8_t>* out, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  Put32(out, bits);
}

// Splits a text into lines without their line ends. Empty lines are kept, which makes index n the
// file's line n + 1; the parsers' error messages rest on that. A newline at the very end adds no
// further line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string LineError(std::size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

// Makes a map file, a thumbnail and a list line for each entry of the map list. A missing source
// ends the work with no files at all; a bad entry is reported and skipped while the others are
// still made. The errors go into the caller's list.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildOnlineMapFiles(const fs::path& data,
                                                                               const fs::path& world,
                                                                               std::vector<std::string>* errors) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string list, script, landscape;
  if (!ReadFile(data / "world" / "onlinemaps.txt", &list)) {
    errors->push_back("world/onlinemaps.txt: missing");
    return files;
  }
  std::string additions;
  // The two set-up texts come from the data folder but the landscape comes from the world folder,
  // so WriteLandWhole has to have run before.
  if (!ReadFile(data / "world" / "Land2.txt", &script) || !ReadFile(data / "world" / "Land2Multiplayer.txt", &additions) ||
      !ReadFile(world / kDefaultLandscapeFile, &landscape)) {
    errors->push_back("world/onlinemaps.txt: the land set-up files or the land is missing");
    return files;
  }
  // The maps are the default land with what a game of several gods adds
  // (player two's creature pen).
  if (!script.empty() && script.back() != '\n') script += '\n';
  // The newline put in above, where needed, keeps the last command of the first text and the first
  // of the second from running together on one line.
  script += additions;
  // The thumbnail shows the island the land builder makes.
  const landbuild::Landscape land = DefaultIsland();
  ThumbnailSource source;
  source.heights = land.heights;
  // Room for 512 x 512 colours of three bytes. The loop below writes a colour at i * 3 for each
  // height, so the land may have no more than 262144 heights.
  source.overview.resize(512 * 512 * 3);
  for (size_t i = 0; i < land.heights.size(); ++i) ThumbnailHeightColour(land.heights[i], &source.overview[i * 3]);
  std::string globalList;
  const std::vector<std::string> lines = Lines(list);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    MapEntry entry;
    if (!entry.ParseLine(line)) {
      errors->push_back("world/onlinemaps.txt: " + LineError(n + 1, "not a map list line"));
      continue;
    }
    ThumbnailContent thumbnail;
    std::string error;
    if (!MakeThumbnail(source, entry.name, &thumbnail, &error)) {
      errors->push_back("world/onlinemaps.txt: " + LineError(n + 1, error));
      // Nothing has been added for this entry yet, so a failed thumbnail leaves neither a map
      // without a picture nor a list line without a map.
      continue;
    }
    const std::string folder = "Online Maps/";
    files.emplace_back(folder + entry.file + ".map",
                       BuildMapFile(script, std::vector<uint8_t>(landscape.begin(), landscape.end())));
    files.emplace_back(folder + entry.file + ".thm", BuildThumbnailFile(thumbnail));
    // The line is formatted anew from the parsed entry, so comments, blank lines and refused
    // entries of the source do not reach the global list.
    globalList += entry.FormatLine();
  }
  // Written even when no entry was accepted; the list is then an empty file.
  files.emplace_back("Online Maps/GlobalList.txt", std::vector<uint8_t>(globalList.begin(), globalList.end()));
  return files;
}

// Turns each logo, a heading line and 16 rows of 16 characters, into a 64 x 64 picture by drawing
// every character as a square of 4 x 4 pixels. Faults are added to the caller's list, and a logo
// with a bad row gives no file.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildClanLogoFiles(const fs::path& data,
                                                                              std::vector<std::string>* errors) {
  constexpr int kCells = 16, kCell = 4, kSide = kCells * kCell;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string text;
  if (!ReadFile(data / "world" / "clanlogos.txt", &text)) {
    errors->push_back("world/clanlogos.txt: missing");
    return files;
  }
  const std::vector<std::string> lines = Lines(text);
  // Overwrites four bytes at a fixed place in the header, low byte first, where Put32 would append
  // them.
  auto put32 = [](std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    // A length of 5 is the word and its space with no name behind them.
    if (line.rfind("logo ", 0) != 0 || line.size() == 5) {
      errors->push_back("world/clanlogos.txt: " + LineError(n + 1, "not a \"logo <name>\" line"));
      continue;
    }
    const std::string name = line.substr(5);
    // The name becomes the file's name as it stands, so capital letters, dots, spaces and path
    // separators are refused.
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos) {
      errors->push_back("world/clanlogos.txt: " + LineError(n + 1, "a logo's name is letters, digits, '_' and '-'"));
      continue;
    }
    // The rows are lines n + 1 to n + 16, and the last of them must exist: a heading at index 0
    // needs 17 lines. A later heading would have fewer lines left still, so the loop ends here.
    if (n + kCells >= lines.size()) {
      errors->push_back("world/clanlogos.txt: " + LineError(n + 1, "the logo's rows end early"));
      break;
    }
    // 54 bytes of headers, then the rows from the bottom, 3 bytes a pixel
    // (a row of 192 bytes needs no padding).
    const uint32_t rowBytes = kSide * 3, size = 54 + rowBytes * kSide;
    std::vector<uint8_t> bmp(size, 0);
    // The fields of the BMP format: file size at 2, start of the pixels at 10, header length at
    // 14, width at 18, height at 22, one plane at 26, 24 bits a pixel at 28 and the pixels' size
    // at 34. Here that is 12288 bytes of pixels and 12342 in all. The bytes left at zero include
    // the compression field, which means none.
    bmp[0] = 'B', bmp[1] = 'M';
    put32(&bmp, 2, size);
    put32(&bmp, 10, 54);
    put32(&bmp, 14, 40);
    put32(&bmp, 18, kSide);
    put32(&bmp, 22, kSide);
    bmp[26] = 1, bmp[28] = 24;
    put32(&bmp, 34, rowBytes * kSide);
    bool ok = true;
    for (int r = 0; r < kCells && ok; ++r) {
      const std::string& row = lines[n + 1 + static_cast<std::size_t>(r)];
      if (row.size() != kCells || row.find_first_not_of("#+.") != std::string::npos) {
        errors->push_back("world/clanlogos.txt: " + LineError(n + 2 + static_cast<std::size_t>(r), "not a row of 16 cells"));
        ok = false;
        break;
      }
      for (int c = 0; c < kCells; ++c) {
        const uint8_t grey = row[static_cast<size_t>(c)] == '#' ? 255 : row[static_cast<size_t>(c)] == '+' ? 160 : 0;
        for (int y = 0; y < kCell; ++y)
          for (int x = 0; x < kCell; ++x) {
            // A positive height in the header means that the bottom row is stored first, so the
            // picture is turned over here: row 0 of the source at y = 0 goes to stored row 63, and
            // row 15 at y = 3 goes to stored row 0.
            const int pixelRow = kSide - 1 - (r * kCell + y);
            const size_t at = 54 + static_cast<size_t>(pixelRow) * rowBytes + static_cast<size_t>(c * kCell + x) * 3;
            // All three channels are equal, so the format's order of blue, green, red plays no
            // part.
            bmp[at] = bmp[at + 1] = bmp[at + 2] = grey;
          }
      }
    }
    // Steps over the rows after a bad row too; otherwise the remaining rows would be read as
    // headings and each reported. With n = 4 this gives 20, and the loop's own step goes on to 21,
    // the first line behind the rows.
    n += kCells;
    if (ok) files.emplace_back("Clan Logos/" + name + ".bmp", std::move(bmp));
  }
  return files;
}

// Reads lines of a number, a tab and a text into the map and stops at the first bad one. The
// entries read before it stay in the map, so a caller should use the map only after a true result.
// An empty text is allowed.
bool ParseTextSource(const std::string& source, std::map<int32_t, std::string>* texts, std::string* error) {
  const std::vector<std::string> lines = Lines(source);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    // The number has to end exactly at the tab, which refuses "12a" before it. A tab at the very
    // start is refused by itself, because strtol skips white space and could find a number in the
    // text.
    if (tab == std::string::npos || end != line.c_str() + tab || tab == 0 || number < 0 || number > 65535) {
      *error = LineError(n + 1, "expected a text number, a tab and the text");
      return false;
    }
    const std::string text = line.substr(tab + 1);
    // BuildTextTable puts the text between double quotes and escapes nothing, so a quote inside
    // would end the entry early.
    if (text.find('"') != std::string::npos) {
      *error = LineError(n + 1, "a text may not hold a double quote");
      return false;
    }
    // A failed emplace leaves the first entry untouched, which is how a number given twice is
    // noticed.
    if (!texts->emplace(static_cast<int32_t>(number), text).second) {
      *error = LineError(n + 1, "text " + std::to_string(number) + " is given twice");
      return false;
    }
  }
  return true;
}

// Like ParseTextSource, with a speaker column between number and text. The numbers in taken belong
// to plain texts and are refused: BuildTextTable looks in the help map first, so a shared number
// would hide the plain text.
bool ParseHelpTextSource(const std::string& source, const std::map<int32_t, std::string>& taken,
                         std::map<int32_t, HelpTextSource>* texts, std::string* error) {
  const std::vector<std::string> lines = Lines(source);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    // Without a first tab there is no second to look for; npos + 1 would wrap to 0 and search from
    // the start. A missing first tab thus shows as a missing second one, the only one tested
    // below.
    const std::size_t tab2 = tab == std::string::npos ? std::string::npos : line.find('\t', tab + 1);
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    if (tab2 == std::string::npos || end != line.c_str() + tab || tab == 0 || number < 0 || number > 65535) {
      *error = LineError(n + 1, "expected a text number, a tab, a speaker, a tab and the text");
      return false;
    }
    const std::string speaker = line.substr(tab + 1, tab2 - tab - 1);
    HelpTextSource entry;
    if (speaker == "good") entry.speaker = 2;
    else if (speaker == "evil") entry.speaker = 3;
    else if (speaker != "-") {
      *error = LineError(n + 1, "the speaker \"" + speaker + "\" is none of good, evil and -");
      return false;
    }
    // Everything behind the second tab is the text, further tabs included. Unlike a plain text it
    // may not be empty.
    entry.text = line.substr(tab2 + 1);
    if (entry.text.empty() || entry.text.find('"') != std::string::npos) {
      *error = LineError(n + 1, "a help text is empty or holds a double quote");
      return false;
    }
    if (taken.count(static_cast<int32_t>(number)) != 0 || !texts->emplace(static_cast<int32_t>(number), entry).second) {
      *error = LineError(n + 1, "text " + std::to_string(number) + " is given twice");
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> BuildTextTable(const std::map<int32_t, std::string>& texts) { return BuildTextTable(texts, {}); }

// Writes one line for every number from 0 to the highest in either map, since the count in the
// head covers the gaps too. Plain texts 0 and 3 with help text 5 give six entries, of which 1, 2
// and 4 are empty. With both maps empty a single empty entry is written.
std::vector<uint8_t> BuildTextTable(const std::map<int32_t, std::string>& texts,
                                    const std::map<int32_t, HelpTextSource>& help) {
  // The UTF-16 byte order mark for low byte first, the order in which PutUtf16 writes.
  std::vector<uint8_t> out = {0xFF, 0xFE};
  int32_t count = texts.empty() ? 1 : texts.rbegin()->first + 1;
  if (!help.empty()) count = std::max(count, help.rbegin()->first + 1);
  PutUtf16(&out, "// The game's English texts, one entry per text number.\r\n");
  PutUtf16(&out, "NUM_ENTRIES(" + std::to_string(count) + ")\r\n");
  for (int32_t i = 0; i < count; ++i) {
    const auto h = help.find(i);
    if (h != help.end()) {
      PutUtf16(&out, "ADD_TEXT(" + std::to_string(i) + ", " + std::to_string(h->second.speaker) + ", 1, \"" +
                         h->second.text + "\")\r\n");
      continue;
    }
    const auto it = texts.find(i);
    PutUtf16(&out, "ADD_TEXT(" + std::to_string(i) + ", 0, 0, \"" + (it != texts.end() ? it->second : "") + "\")\r\n");
  }
  return out;
}

// Draws the line as a stroke of closely set points and lets the game's own gesture code reduce it
// to key points, so a drawn shape passes through the same reduction as a stroke in the game. The
// line must hold at least one point; ParseGestureSource asks for two.
std::vector<GesturePoint> KeyPointsOfLine(const std::vector<std::pair<float, float>>& line) {
  constexpr float kSize = 200.0f, kOrigin = 100.0f;
  float total = 0.0f;
  for (std::size_t i = 1; i < line.size(); ++i)
    total += kSize * std::hypot(line[i].first - line[i - 1].first, line[i].second - line[i - 1].second);
  // Spaces the samples so that the whole stroke has about 60, but never closer than one unit. A
  // stroke 200 units long gets steps of about 3.3; one of 30 units would get 0.5 and is held at 1,
  // because put rounds to whole units and closer samples would often coincide.
  const float step = std::max(total / 60.0f, 1.0f);
  GestureSystem stroke;
  stroke.Reset();
  auto put = [&stroke](float x, float y) {
    stroke.AddPoint(TW3DVector{}, static_cast<int32_t>(std::lround(kOrigin + x * kSize)),
                    static_cast<int32_t>(std::lround(kOrigin + y * kSize)));
  };
  // The first point is put once; after that each segment adds its samples from k = 1 up to its own
  // end, so corners are reached exactly and are not put twice.
  put(line[0].first, line[0].second);
  for (std::size_t i = 1; i < line.size(); ++i) {
    const float dx = line[i].first - line[i - 1].first, dy = line[i].second - line[i - 1].second;
    // At least one step, so that a segment shorter than the spacing still adds its end point.
    const int n = std::max(1, static_cast<int>(kSize * std::hypot(dx, dy) / step));
    for (int k = 1; k <= n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      put(line[i - 1].first + dx * t, line[i - 1].second + dy * t);
    }
  }
  GestureSystemData shape;
  shape.BuildFromStroke(stroke);
  std::vector<GesturePoint> out;
  for (int32_t i = 0; i < shape.count; ++i)
    out.push_back(GesturePoint{shape.points[i].x, shape.points[i].y, shape.points[i].turn, shape.points[i].direction});
  return out;
}

// Reads gestures word by word with two pieces of state: the gesture being built, and whether one
// is open. A gesture line opens it, point or line lines fill it, and an end line checks it and
// appends it to the list. The first fault stops the reading, with the gestures finished so far
// left in the list.
bool ParseGestureSource(const std::string& source, std::vector<GestureDef>* gestures, std::string* error) {
  const std::vector<std::string> lines = Lines(source);
  GestureDef current;
  bool open = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::istringstream in(lines[n]);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "gesture") {
      int number = 0, place = 0;
      // Starts from an empty gesture so that the points and the line of the one before do not
      // carry over. Finding one still open here means its end line is missing.
      current = GestureDef{};
      if (open || !(in >> number >> place >> current.directionCheck >> current.mirrorAllowed >> current.aspectCheck >>
                    current.aspect) ||
          number < 0 || number > 23 || place < 0 || place > 2) {
        *error = LineError(n + 1, "bad gesture line");
        return false;
      }
      current.number = static_cast<uint8_t>(number);
      current.placeKind = static_cast<uint8_t>(place);
      open = true;
    } else if (word == "point") {
      GesturePoint p;
      // A gesture's record in the file has 80 places for points, so an 81st is refused.
      if (!open || !(in >> p.x >> p.y >> p.turn >> p.direction) || p.direction < 0 || p.direction > 7 ||
          current.points.size() >= 80) {
        *error = LineError(n + 1, "bad point line");
        return false;
      }
      current.points.push_back(p);
    } else if (word == "line") {
      float x = 0, y = 0;
      bool any = false;
      // Takes as many pairs as the line holds. Several such lines in one gesture continue the same
      // stroke, which lets a long drawing be split. A word that is not a number stops the reading
      // before the end of the line and is refused below.
      while (in >> x >> y) {
        current.line.emplace_back(x, y);
        any = true;
      }
      if (!open || !any || !in.eof()) {
        *error = LineError(n + 1, "bad line of points");
        return false;
      }
    } else if (word == "end") {
      if (open && !current.line.empty()) {
        if (!current.points.empty() || current.line.size() < 2) {
          *error = LineError(n + 1, "a gesture is drawn by one line of two or more points and no key points");
          return false;
        }
        // The points are derived only at the end line, when the whole stroke is known, and are cut
        // to the 80 places of the record.
        current.points = KeyPointsOfLine(current.line);
        if (current.points.size() > 80) current.points.resize(80);
      }
      // Comes after the derivation, so it also catches a drawn line that was reduced to fewer than
      // two key points.
      if (!open || current.points.size() < 2) {
        *error = LineError(n + 1, "a gesture needs at least two points");
        return false;
      }
      gestures->push_back(current);
      open = false;
    } else {
      *error = LineError(n + 1, "unknown word " + word);
      return false;
    }
  }
  if (open) {
    *error = "the last gesture has no end line";
    return false;
  }
  return true;
}

// Writes the count and then records of equal length: 80 points of 20 bytes and seven fields of 4
// bytes, 1628 bytes in all. Two gestures make 4 + 2 * 1628 = 3260 bytes. The order and width of
// the fields are the file's format, so a change here needs the same change in whatever reads it.
std::vector<uint8_t> BuildGestureFile(const std::vector<GestureDef>& gestures) {
  std::vector<uint8_t> out;
  Put32(&out, static_cast<uint32_t>(gestures.size()));
  for (const GestureDef& g : gestures) {
    for (std::size_t i = 0; i < 80; ++i) {
      // Places beyond the gesture's own points are filled with default points to keep the length;
      // the number of real ones follows after the 80.
      const GesturePoint p = i < g.points.size() ? g.points[i] : GesturePoint{};
      PutFloat(&out, p.x);
      // A point is stored with three coordinates, and the flat drawing leaves the middle one at
      // zero.
      PutFloat(&out, 0.0f);
      PutFloat(&out, p.y);
      PutFloat(&out, p.turn);
      Put32(&out, static_cast<uint32_t>(p.direction));
    }
    Put32(&out, static_cast<uint32_t>(g.points.size()));
    Put32(&out, g.number);
    Put32(&out, g.placeKind);
    Put32(&out, static_cast<uint32_t>(g.directionCheck));
    Put32(&out, static_cast<uint32_t>(g.mirrorAllowed));
    Put32(&out, static_cast<uint32_t>(g.aspectCheck));
    PutFloat(&out, g.aspect);
  }
  return out;
}

// Checks the materials line by line and writes only their six values, under a head with the
// counts. The output is set only when all 24 rows are right, so after a failure it is unchanged.
bool BuildPhysicsConstantsFile(const std::string& source, std::string* file, std::string* error) {
  std::istringstream lines(source);
  std::string line;
  std::string rows;
  int row = 0, lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first test also guards the second: on a line of blanks alone the search gives npos,
    // which may not be used as an index.
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (w.size() < 8) {
      *error = where + "a number, a name and six values are needed";
      return false;
    }
    // Compared as text, so the materials must come in order from 0 with none left out, and "03" is
    // not taken for 3.
    if (w[0] != std::to_string(row)) {
      *error = where + "material " + std::to_string(row) + " expected";
      return false;
    }
    std::string values;
    // The values are counted from the end of the line, so a name may be several words long: "3 Wet
    // stone" with six values has nine words, and the values begin at word 3.
    for (size_t i = w.size() - 6; i < w.size(); ++i) {
      char* end = nullptr;
      // The conversion only tests that the whole word is a number. The word itself is copied, so
      // the value reaches the file with the digits of the source.
      std::strtod(w[i].c_str(), &end);
      if (end == w[i].c_str() || *end != '\0') {
        *error = where + "\"" + w[i] + "\" is not a number";
        return false;
      }
      values += (values.empty() ? "" : " ") + w[i];
    }
    rows += values + "\r\n";
    ++row;
  }
  if (row != 24) {
    *error = std::to_string(row) + " materials; 24 are needed";
    return false;
  }
  *file = "1 24\r\n" + rows;
  return true;
}

// Writes the whole world and returns the paths written and the errors met; the world is complete
// only if there are no errors. The strings text and error are shared by the steps, each of which
// fills them again before use.
WorldWriteResult WriteDefaultWorld(const std::string& dataDir, const std::string& worldDir) {
  WorldWriteResult r;
  const fs::path data(dataDir), world(worldDir);
  // Takes a path relative to the world folder. A file that already held the same bytes is listed
  // as written as well, so the list names the world's files and not the changes.
  auto emit = [&](const std::string& relative, const std::vector<uint8_t>& bytes) {
    std::string why;
    if (WriteFileWhole(world / relative, bytes, &why)) r.written.push_back(relative);
    else r.errors.push_back(relative + ": cannot be written (" + why + ")");
  };
  std::string text, error;
  std::map<int32_t, std::string> texts;
  if (!ReadFile(data / "text" / "english.txt", &text)) r.errors.push_back("text/english.txt: missing");
  else if (!ParseTextSource(text, &texts, &error)) r.errors.push_back("text/english.txt: " + error);
  else {
    // The help texts are read only after the plain ones parsed, since they are checked against
    // those numbers and both go into one table. If either source fails, no table is written.
    std::map<int32_t, HelpTextSource> help;
    if (!ReadFile(data / "text" / "help.txt", &text)) r.errors.push_back("text/help.txt: missing");
    else if (!ParseHelpTextSource(text, texts, &help, &error)) r.errors.push_back("text/help.txt: " + error);
    else emit("scripts/InfoScript2.txt", BuildTextTable(texts, help));
  }

  std::vector<GestureDef> gestures;
  if (!ReadFile(data / "world" / "gestures.txt", &text)) r.errors.push_back("world/gestures.txt: missing");
  else if (!ParseGestureSource(text, &gestures, &error)) r.errors.push_back("world/gestures.txt: " + error);
  else if (gestures.empty()) r.errors.push_back("world/gestures.txt: no gesture");
  else {
    emit("Data/Gestures.kst", BuildGestureFile(gestures));
    // The icons the texts show a gesture with.
    for (const auto& [relative, bytes] : BuildGestureIconSheets(gestures)) emit(relative, bytes);
    // The outlines the effects lay a recognised gesture's symbol on the land with.
    for (const auto& [relative, bytes] : BuildPathSymbolFiles(gestures)) emit(relative, bytes);
  }

  // The physics materials.
  std::string physics;
  if (!ReadFile(data / "world" / "physics.txt", &text)) r.errors.push_back("world/physics.txt: missing");
  else if (!BuildPhysicsConstantsFile(text, &physics, &error)) r.errors.push_back("world/physics.txt: " + error);
  else emit("Data/physicsconstants.txt", std::vector<uint8_t>(physics.begin(), physics.end()));

  // The camera's positions, tracks and zone files.
  CameraSource camera;
  if (!ReadFile(data / "world" / "camera.txt", &text)) {
    r.errors.push_back("world/camera.txt: missing");
  } else if (!ParseCameraSource(text, &camera, &error)) {
    r.errors.push_back("world/camera.txt: " + error);
  } else {
    emit("Data/camera.edt", BuildCameraFile(camera));
    for (const auto& [name, zones] : camera.zoneFiles) emit("Data/Zones/" + name, BuildZoneFile(zones));
  }
  // The pictures of the camera icons' help bubbles, mouse and force-field wall.
  // The interface sheet is also the weather's atmosphere sheet: it is written
  // below, once the weather's shapes are laid into it.
  std::map<std::string, std::vector<uint8_t>> atmosphereSheet;
  // The two atmosphere sheets are moved aside under their own names; the weather's versions join
  // them later with a plus sign added to the name.
  for (auto& [name, bytes] : BuildCameraPictures()) {
    if (name == kAtmosphereSheet || name == kAtmosphereSheetAlpha) atmosphereSheet[name] = std::move(bytes);
    else emit(name, bytes);
  }

  // The temple rooms' camera flights and glows.
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> rooms;
    if (!ReadFile(data / "citadel" / "rooms.txt", &text)) r.errors.push_back("citadel/rooms.txt: missing");
    else if (!BuildTempleRoomFiles(text, &rooms, &error)) r.errors.push_back("citadel/rooms.txt: " + error);
    else
      for (const auto& [relative, bytes] : rooms) emit(relative, bytes);
  }

  // The set-up files are copied as they stand (TwoGods.txt: the small
  // skirmish land of two gods on the same island that tests play).
  for (const char* name : {"Map.txt", "Land2.txt", "TwoGods.txt"}) {
    if (!ReadFile(data / "world" / name, &text)) r.errors.push_back(std::string("world/") + name + ": missing");
    else emit(std::string("scripts/") + name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // The land: the island our land builder makes, under the name the land
  // set-up file gives it (the boot test loads it through that name).
  if (WriteLandWhole(world / kDefaultLandscapeFile, &error)) r.written.push_back(kDefaultLandscapeFile);
  else r.errors.push_back(std::string(kDefaultLandscapeFile) + ": " + error);

  // The online maps the lists offer, each the land set-up file and the land
  // in one file, with its thumbnail.
  for (const auto& [relative, bytes] : BuildOnlineMapFiles(data, world, &r.errors)) emit(relative, bytes);
  // The clans' badges the service's clans take as their pictures.
  for (const auto& [relative, bytes] : BuildClanLogoFiles(data, &r.errors)) emit(relative, bytes);
  // The mesh pack: a shape of our own for every mesh number the balance
  // tables name.
  if (meshbuild::WriteWorldMeshPack(dataDir, worldDir, &error)) r.written.push_back("Data/AllMeshes.g3d");
  else r.errors.push_back(error);
  // The animation pack: the frames and strides the game's steps wait for.
  if (meshbuild::WriteWorldAnimPack(dataDir, worldDir, &error)) r.written.push_back("Data/AllAnims.anm");
  else r.errors.push_back(error);
  // The god's hand: its skinned mesh and poses.
  if (meshbuild::WriteHandFile(dataDir, worldDir, &error)) {
    r.written.push_back("Data/CTR/hh.hbn");
    r.written.push_back("Data/hndspec5.txt");
  }
  else r.errors.push_back(error);
  // The hand picture's texture: 64 x 64 texels of skin (red, green, blue),
  // darker towards the edges.
  {
    std::vector<uint8_t> skin(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // The distance is 0 at texel (32, 32) and 64 at the corner (0, 0), so the shade runs from
        // 255 down to 191 and nothing leaves the range of a byte. The middle is 236, 188, 150 and
        // that corner 176, 140, 112.
        const int d = std::abs(x - 32) + std::abs(y - 32);  // 0..64
        const int shade = 255 - d;
        uint8_t* t = &skin[static_cast<size_t>((y * 64 + x) * 3)];
        t[0] = static_cast<uint8_t>(236 * shade / 255);
        t[1] = static_cast<uint8_t>(188 * shade / 255);
        t[2] = static_cast<uint8_t>(150 * shade / 255);
      }
    emit("Data/hand.raw", skin);
  }
  // The front end's button atlas.
  emit("Data/Textures/Front_end_buttons.raw", BuildFrontEndButtons());
  // The front end's flowing background (opaque) and its 2-D pointer.
  emit("Data/Textures/pin.raw", BuildFrontEndBackground());
  emit("Data/Textures/pina.raw", std::vector<uint8_t>(static_cast<size_t>(kFrontEndAtlasSize) * kFrontEndAtlasSize, 255));
  emit("Data/Textures/Front_end_pointer.raw", BuildFrontEndPointer());
  emit("Data/Textures/Front_end_pointera.raw", BuildFrontEndPointerAlpha());
  // The creature species: its meshes, animation slots and body files.
  if (!creaturebuild::WriteCreatureFiles(dataDir, worldDir, &r.written, &error)) r.errors.push_back(error);
  // The opening land's staged hand and boats.
  if (!meshbuild::WriteIntroFiles(dataDir, worldDir, &r.written, &error)) r.errors.push_back(error);
  // The eyes of people held close to the camera in scripted scenes.
  if (!meshbuild::WriteEyeMeshes(dataDir, worldDir, &r.written, &error)) r.errors.push_back(error);
  // The temples as they stand in the world.
  if (!meshbuild::WriteTempleOutsideFiles(dataDir, worldDir, &r.written, &error)) r.errors.push_back(error);

  // The sky palette and images, the sea's texture and the small textures.
  SkySource sky;
  if (!ReadFile(data / "world" / "sky.txt", &text)) r.errors.push_back("world/sky.txt: missing");
  else if (!ParseSkySource(text, &sky, &error)) r.errors.push_back("world/sky.txt: " + error);
  else
    for (const auto& [relative, bytes] : BuildSkyFiles(sky)) emit(relative, bytes);
  // The weather's textures, the storm's shadow and the snow noise.
  for (const auto& [relative, bytes] : BuildWeatherFiles()) {
    if (relative == kAtmosphereSheet || relative == kAtmosphereSheetAlpha) atmosphereSheet[relative + "+"] = bytes;
    else emit(relative, bytes);
  }
  // The logo screen's picture and particle sheet.
  std::vector<uint8_t> logo;
  if (!ReadFile(data / "world" / "logo.txt", &text)) r.errors.push_back("world/logo.txt: missing");
  else if (!BuildLogoPicture(text, &logo, &error)) r.errors.push_back("world/logo.txt: " + error);
  else emit("Data/twlogo.raw", logo);
  for (const auto& [relative, bytes] : BuildParticleSheet()) emit(relative, bytes);
  // The advisers' trail texture and its alpha.
  RainbowSource rainbow;
  if (!ReadFile(data / "world" / "rainbow.txt", &text)) r.errors.push_back("world/rainbow.txt: missing");
  else if (!ParseRainbowSource(text, &rainbow, &error)) r.errors.push_back("world/rainbow.txt: " + error);
  else {
    emit("Data/Textures/rainbow.raw", BuildRainbowPicture(rainbow));
    emit("Data/Textures/rainbowa.raw", BuildRainbowAlpha(rainbow));
  }
  // The advisers' glow sheet and puff cloud, white with their shapes in alpha.
  AdviserSpriteSource sprites;
  if (!ReadFile(data / "world" / "advisersprites.txt", &text)) r.errors.push_back("world/advisersprites.txt: missing");
  else if (!ParseAdviserSpriteSource(text, &sprites, &error))
    r.errors.push_back("world/advisersprites.txt: " + error);
  else {
    emit("Data/Textures/helpglow.raw", BuildWhitePicture());
    emit("Data/Textures/helpglowa.raw", BuildAdviserGlowAlpha(sprites));
    emit("Data/Textures/helppuff.raw", BuildWhitePicture());
    emit("Data/Textures/helppuffa.raw", BuildAdviserPuffAlpha(sprites));
    // The figure's eyes: opaque, so no alpha picture.
    if (sprites.eyeIris > 0.0f) emit("Data/Textures/helpeye.raw", BuildAdviserEyePicture(sprites));
  }
  // The sound banks, and the samples the game's effects bank holds for
  // the advisers' cues.
  std::map<std::string, std::set<int>> bankSamples;
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
    if (!ReadFile(data / "world" / "sounds.txt", &text)) r.errors.push_back("world/sounds.txt: missing");
    else if (!BuildSoundBanks(text, &banks, &error, &bankSamples)) r.errors.push_back("world/sounds.txt: " + error);
    // Runs after an error too: whatever banks the list holds by then are written.
    for (const auto& [relative, bytes] : banks) emit(relative, bytes);
  }
  // The two advisers' character files (the good one, then the evil one),
  // each with the spirits' skinned body and its rows embedded; a row's cue
  // of a sample the effects bank lacks is refused here, not heard as
  // nothing in the game.
  meshbuild::AdviserSource adviser;
  bool adviserRead = meshbuild::ReadAdviserSource(data.string(), &adviser, &error);
  if (!adviserRead) r.errors.push_back("world/adviser.txt: " + error);
  // If the sound source could not be read, the brackets give an empty set here, and the cues are
  // checked against no samples.
  if (adviserRead && !meshbuild::CheckAdviserCues(adviser, bankSamples[kAdviserCueBank], &error)) {
    r.errors.push_back("world/adviser.txt: " + error);
    adviserRead = false;
  }
  for (int32_t i = 0; adviserRead && i < 2; ++i) {
    const std::string relative = i == 0 ? "Data/HelpSprite/Good.Hd" : "Data/HelpSprite/Evil.Hd";
    std::error_code made;
    // The character file is written by its own function and not through emit, so its folder is
    // made here. A failure shows when the file is written.
    fs::create_directories((world / relative).parent_path(), made);
    // Both characters get the same body, rows, moods and cues from the one source; what sets them
    // apart comes from the defaults for their number.
    HelpDudeFile file = DefaultHelpDudeFile(i);
    file.meshImage = meshbuild::WriteAdviserMesh(adviser);
    const auto rows = meshbuild::WriteAdviserRows(adviser);
    for (const meshbuild::AdviserRow& row : adviser.rows) {
      file.frames[static_cast<size_t>(row.row)] = row.frames;
      // A row of the body is a row of the file: named, so that it is read.
      std::string& name = file.animations[static_cast<size_t>(row.row)];
      if (name.empty()) name = "Row" + std::to_string(row.row);
    }
    // Counted by the file's bones, so the source has to supply at least as many eye bones.
    for (size_t k = 0; k < file.bones.size(); ++k) file.bones[k] = adviser.eyeBones[k];
    // A mood the source does not give keeps the default of this character.
    for (size_t m = 0; m < file.moods.size(); ++m)
      if (adviser.moodGiven[m]) file.moods[m] = adviser.moods[m];
    for (size_t k = 0; k < rows.size(); ++k) file.rowImages[k] = rows[k];
    for (const meshbuild::AdviserCue& cue : adviser.cues)
      file.cueRows[static_cast<size_t>(cue.row)].cues.push_back(HelpDudeCue{cue.sample, cue.flat ? 1 : 0, cue.time});
    file.glowSize = adviser.glowSize;
    file.glowOffset = TW3DVector{adviser.glowOffset[0], adviser.glowOffset[1], adviser.glowOffset[2]};
    if (WriteHelpDudeFile((world / relative).string().c_str(), file)) r.written.push_back(relative);
    else r.errors.push_back(relative + ": cannot be written");
  }
  // The developer panels' bitmap fonts.
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fonts;
    if (!BuildScreenFonts(&fonts, &error)) r.errors.push_back("screen fonts: " + error);
    for (const auto& [relative, bytes] : fonts) emit(relative, bytes);
  }
  // The 3-D fonts of the world's labels, panels and help.
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fonts;
    if (!BuildTextFonts(&fonts, &error)) r.errors.push_back("text fonts: " + error);
    // BuildTextFonts adds each font as it is finished, so when one fails the fonts before it are
    // still written.
    for (const auto& [relative, bytes] : fonts) emit(relative, bytes);
  }
  // The built-in player symbols and the rival gods' symbols.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> symbols;
  if (!ReadFile(data / "world" / "symbols.txt", &text)) r.errors.push_back("world/symbols.txt: missing");
  else if (!BuildSymbolFiles(text, &symbols, &error)) r.errors.push_back("world/symbols.txt: " + error);
  else
    for (const auto& [relative, bytes] : symbols) emit(relative, bytes);
  // The internet weather's countries and weather kinds.
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> weather;
    if (!ReadFile(data / "world" / "inetweather.txt", &text)) r.errors.push_back("world/inetweather.txt: missing");
    else if (!BuildInetWeatherFiles(text, &weather, &error)) r.errors.push_back(error);
    else
      for (const auto& [relative, bytes] : weather) emit(relative, bytes);
  }
  // The blob sheet of drops, splashes and sparks.
  for (const auto& [relative, bytes] : BuildBlobFiles()) emit(relative, bytes);
  // The dance figures, the dance lights' textures and the ring dance.
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> dances;
    if (!ReadFile(data / "world" / "danceshapes.txt", &text)) r.errors.push_back("world/danceshapes.txt: missing");
    else if (!BuildDanceFiles(text, &dances, &error)) r.errors.push_back(error);
    for (const auto& [relative, bytes] : dances) emit(relative, bytes);
  }
  // The leash's rope.
  for (const auto& [relative, bytes] : BuildLeashFiles()) emit(relative, bytes);
  // The falling sequence's camera path and video.
  for (const auto& [relative, bytes] : BuildFallFiles()) emit(relative, bytes);
  // The music banks.
  {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
    if (!ReadFile(data / "world" / "music.txt", &text)) r.errors.push_back("world/music.txt: missing");
    else if (!BuildMusicBanks(text, &banks, &error)) r.errors.push_back("world/music.txt: " + error);
    for (const auto& [relative, bytes] : banks) emit(relative, bytes);
  }
  // Has to come after both the camera's pictures and the weather's files, which were only set
  // aside above. If the sizes differ, neither the sheet nor its alpha is written.
  if (!LayerAtmosphereSheet(&atmosphereSheet)) {
    r.errors.push_back(std::string(kAtmosphereSheet) + ": the camera's and the weather's sheets do not match in size");
  } else {
    emit(kAtmosphereSheet, atmosphereSheet[kAtmosphereSheet]);
    emit(kAtmosphereSheetAlpha, atmosphereSheet[kAtmosphereSheetAlpha]);
  }

  std::error_code ec;
  // If the folder cannot be opened, the iterator equals the end, the loop does not run, and ec
  // carries the reason to the check below.
  for (const auto& entry : fs::directory_iterator(data / "scripts", ec)) {
    const std::string name = entry.path().filename().string();
    // The balance texts and the page templates.
    const bool info = name.rfind("Info", 0) == 0 && entry.path().extension() == ".txt";
    // Folders are passed over; headers and quests have their own loop below. Of the rest, a .txt
    // is taken only if its name begins with "Info". These files go into the same folder as the
    // text table written above, so one named InfoScript2.txt would replace it.
    if (!entry.is_regular_file() || (!info && entry.path().extension() != ".tmpl")) continue;
    if (ReadFile(entry.path(), &text)) emit("scripts/" + name, std::vector<uint8_t>(text.begin(), text.end()));
    else r.errors.push_back("scripts/" + name + ": cannot be read");
  }
  if (ec) r.errors.push_back("scripts: " + ec.message());
  // The tables a game compiles from those sources on its first start go: a
  // copy of the world would keep the old ones newer than the sources.
  fs::remove(world / "scripts" / "info.dat", ec);
  // The outcome of the removal is not reported, and a missing file is no error.
  ec.clear();
  // The enumeration headers the script compiler reads and the story
  // scripts the game compiles when a game starts.
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"headers", "Headers"}, {"quests", "Quests"}}) {
    // Takes every regular file whatever its ending, but does not go into folders further down. The
    // target folder's name begins with a capital where the source's does not.
    for (const auto& entry : fs::directory_iterator(data / "scripts" / from, ec)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file()) continue;
      if (ReadFile(entry.path(), &text)) emit(std::string("scripts/") + to + "/" + name, std::vector<uint8_t>(text.begin(), text.end()));
      else r.errors.push_back(std::string("scripts/") + from + "/" + name + ": cannot be read");
    }
    if (ec) r.errors.push_back(std::string("scripts/") + from + ": " + ec.message());
  }
  return r;
}
