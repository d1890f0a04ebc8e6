/*
 * Reads the temple's source line by line and turns each word into meshes, pictures or camera and
 * glow data, appended to the caller's list. A room is gathered over several lines between room and
 * end, and its files are made only at end, when its keys, glows, shell and water are all known.
 * Lines for shared pictures, icons, markers and the movement mesh stand outside a room and yield
 * their files at once. The exception is the icon picture, which needs every belt and medal colour
 * and so comes last. Files added before a fault stay in the list.
 */
#include "tools/worlddata/templeroom_writer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/temple/templecamerapath.h"
#include "game/temple/templeglows.h"
#include "tools/meshbuild/temple_icons.h"
#include "tools/meshbuild/temple_markers.h"
#include "tools/meshbuild/temple_meshes.h"

namespace {

struct RoomSource {
  std::string name;
  TW3DVector centre{};
  uint32_t durationMs = 0;
  // Eye and target are held with the room's centre already added.
  std::vector<TempleCameraKey> keys;
  std::vector<TempleGlow> glows;
  // Set by the shell line. The lines for parts, doors, signs, the ring and the water are refused
  // while it is false.
  bool hasShell = false;
  meshbuild::TempleRoomShape shape;
  bool hasWater = false;
  float waterRadius = 0.0f, waterHeight = 0.0f;
  float waterX = 0.0f, waterZ = 0.0f;  // the pool's middle off the room's centre
  uint32_t waterRgb = 0;
};

// The rest of the line after the words read so far, without its leading
// and trailing blanks.
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  // The end set also holds the carriage return, so a name from a file with CRLF line ends doesn't
  // keep one.
  const size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : rest.substr(a, b - a + 1);
}

bool ReadRgb(std::istringstream& in, uint32_t* rgb) {
  std::string word;
  if (!(in >> word) || word.size() != 6) return false;
  size_t used = 0;
  try {
    *rgb = static_cast<uint32_t>(std::stoul(word, &used, 16));
  } catch (...) {
    return false;
  }
  // stoul stops quietly at the first character that is no hex digit, so "FF80zz" uses only 4
  // characters and is refused here. By then rgb has been written, so callers must not use it after
  // a failure.
  return used == 6;
}

// A name pattern holds exactly one number conversion: %d, %02d or %03d.
bool NumberPattern(const std::string& pattern) {
  const size_t at = pattern.find('%');
  if (at == std::string::npos || pattern.find('%', at + 1) != std::string::npos) return false;
  const std::string conv = pattern.substr(at, 4);
  // The two-character test accepts a plain %d whatever follows it, while the padded forms must
  // match all four characters. Other widths such as %5d are refused, as the expansion of a parts
  // line knows only these three.
  return pattern.compare(at, 2, "%d") == 0 || conv == "%02d" || conv == "%03d";
}

// An icon's colour name becomes part of its file's name: capital letters
// only, so that it names a file in the icons' folder and nothing else.
bool IconName(const std::string& name) {
  return !name.empty() && name.size() <= 20 &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

TW3DVector Plus(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

std::vector<uint8_t> EmptyFramePicture(uint32_t good, uint32_t evil, uint32_t inside, int32_t border) {
  constexpr int32_t kSize = 256, kHalf = 128;
  std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      // Folding x into one half gives both frames the same border test. With a border of 10,
      // columns 0-9 and 118-127 take the evil colour, and 128-137 and 246-255 the good one.
      const int32_t hx = x % kHalf;
      const bool edge = hx < border || hx >= kHalf - border || y < border || y >= kSize - border;
      const uint32_t c = !edge ? inside : x < kHalf ? evil : good;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kSize + x) * 3];
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
    }
  return rgb;
}

// A small integer hash: the same mottle on every machine.
uint32_t Mix(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Smoothed noise in 0..255 on a grid of `cell` pixels, wrapping every 256
// pixels both ways (the parchment repeats as it scrolls).
int32_t Mottle(int32_t x, int32_t y, int32_t cell, uint32_t seed) {
  // The cell size must divide 256, or the grid would not close on itself at the picture's edge.
  // With 32 there are 8 cells, and the neighbour of cell 7 is cell 0 again.
  const int32_t cells = 256 / cell;
  const int32_t gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
  const auto at = [&](int32_t i, int32_t j) {
    return static_cast<int32_t>(Mix(static_cast<uint32_t>(i % cells), static_cast<uint32_t>(j % cells), seed) & 255u);
  };
  // Blends the four surrounding grid values by nearness in whole numbers. At x = 255 with a cell
  // of 32, cell 7 weighs 1 and the wrapped cell 0 weighs 31, so column 0 follows without a seam.
  const int32_t top = at(gx, gy) * (cell - fx) + at(gx + 1, gy) * fx;
  const int32_t bottom = at(gx, gy + 1) * (cell - fx) + at(gx + 1, gy + 1) * fx;
  // The weights add up to cell * cell, so dividing by it brings the result back to 0..255.
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// The scrolls' parchment: a 256 x 256 RGB picture between the light and
// the dark colour, mottled in coarse and fine grain and darkening towards
// its left and right edges over `edge` pixels. It repeats from its last
// row to its first, as the scrolls lay it.
std::vector<uint8_t> ParchmentPicture(uint32_t light, uint32_t dark, int32_t edge) {
  constexpr int32_t kSize = 256;
  std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      // Darkness 0 (light) .. 256 (dark): a quarter from the grain, the
      // rest from the edges.
      const int32_t grain = (Mottle(x, y, 32, 1) * 3 + Mottle(x, y, 4, 2)) / 4;
      const int32_t fromEdge = std::min(x, kSize - 1 - x);
      // Falls from 192 at the outermost column to 0 at edge pixels in. With an edge of 40, column
      // 10 gets 30 * 192 / 40 = 144.
      const int32_t toEdge = fromEdge >= edge ? 0 : (edge - fromEdge) * 192 / edge;
      const int32_t darkness = std::min(256, grain / 4 + toEdge);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kSize + x) * 3];
      for (int c = 0; c < 3; ++c) {
        const int32_t shift = 16 - 8 * c;
        const int32_t l = static_cast<int32_t>((light >> shift) & 255u), d = static_cast<int32_t>((dark >> shift) & 255u);
        // The mix is done in signed numbers, since the dark colour's channel may be above or below
        // the light one's. For l = 240, d = 100 and a darkness of 128 it gives 240 - 70 = 170.
        p[c] = static_cast<uint8_t>(l + (d - l) * darkness / 256);
      }
    }
  return rgb;
}

}  // namespace

bool BuildTempleRoomFiles(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* files,
                          std::string* error) {
  std::istringstream lines(source);
  std::string line;
  size_t number = 0;
  RoomSource room;
  bool open = false;
  // The trophies' colours in the order given: their cells of the icon
  // picture.
  std::vector<uint32_t> iconColours;
  // Returns false so that a caller can set the message and leave in one statement.
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "room") {
      if (open) return fail("a room inside room " + room.name);
      // Starts from a fresh RoomSource, so no keys, glows, parts or flags carry over from the room
      // before.
      room = RoomSource{};
      if (!(in >> room.name >> room.centre.x >> room.centre.y >> room.centre.z >> room.durationMs) ||
          room.durationMs == 0)
        return fail("room needs a name, a centre and a flight of at least 1 ms");
      open = true;
    } else if (word == "key") {
      TempleCameraKey key;
      if (!open || !(in >> key.eye.x >> key.eye.y >> key.eye.z >> key.target.x >> key.target.y >> key.target.z))
        return fail("key needs a room and six numbers");
      // Keys are written relative to the room: with the centre at (100, 0, 50), an eye of (0, 5,
      // -10) is stored as (100, 5, 40).
      room.keys.push_back({Plus(room.centre, key.eye), Plus(room.centre, key.target)});
    } else if (word == "glow") {
      TempleGlow glow;
      if (!open || !(in >> glow.kind >> glow.colour.x >> glow.colour.y >> glow.colour.z >> glow.position.x >>
                     glow.position.y >> glow.position.z >> glow.sizeFactor))
        return fail("glow needs a room, a kind, a colour, a place and a size");
      std::string cone;
      // The cone is optional. A line that ends after the size leaves the flags as they were, but
      // any further word must be "cone" with both its numbers.
      if (in >> cone) {
        if (cone != "cone" || !(in >> glow.coneLength >> glow.coneAngle)) return fail("glow ends with cone <length> <angle>");
        glow.flags = 1;
      }
      // Upright: the identity orientation, placed at the glow.
      glow.orientation[0] = glow.orientation[4] = glow.orientation[8] = 1.0f;
      glow.orientation[9] = glow.position.x;
      glow.orientation[10] = glow.position.y;
      glow.orientation[11] = glow.position.z;
      room.glows.push_back(glow);
    } else if (word == "shell") {
      meshbuild::TempleRoomShape& shape = room.shape;
      if (!open || !(in >> shape.radius >> shape.height) || !ReadRgb(in, &shape.wallRgb) ||
          !ReadRgb(in, &shape.floorRgb) || shape.radius <= 0.0f || shape.height <= 0.0f)
        return fail("shell needs a room, a radius, a height and two RRGGBB colours");
      room.hasShell = true;
    } else if (word == "part" || word == "glowpart") {
      meshbuild::TempleRoomPart part;
      part.glow = word == "glowpart";
      // The order of the tests matters: the colour is read first, then Rest takes all that is
      // left, so a name may contain blanks.
      if (!room.hasShell || !ReadRgb(in, &part.rgb) || (part.name = Rest(in)).empty() || part.name.size() > 63)
        return fail(word + " needs a shell before it, an RRGGBB colour and a name of 1 to 63 characters");
      room.shape.parts.push_back(part);
    } else if (word == "parts") {
      meshbuild::TempleRoomPart part;
      int first = 0, last = -1;
      std::string pattern;
      // The limits keep each expanded name within the 63 characters a part line allows: a pattern
      // of 60 with %d and a three-digit number comes to 61.
      if (!room.hasShell || !ReadRgb(in, &part.rgb) || !(in >> first >> last) || first < 0 || last < first ||
          last > 999 || !NumberPattern(pattern = Rest(in)) || pattern.size() > 60)
        return fail("parts needs a shell before it, an RRGGBB colour, a first and last number and a name with one %d");
      const size_t at = pattern.find('%');
      // A width of 0 stands for plain %d, which is 2 characters long; the padded forms are 4 long
      // and carry their width as the third character.
      const size_t width = pattern[at + 1] == 'd' ? 0 : static_cast<size_t>(pattern[at + 2] - '0');
      const size_t length = width == 0 ? 2 : 4;
      for (int n = first; n <= last; ++n) {
        std::string digits = std::to_string(n);
        // Pads only short numbers. For 9 to 10, "Pillar %02d" gives "Pillar 09" and "Pillar 10",
        // while a number longer than the width keeps all its digits.
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        part.name = pattern.substr(0, at) + digits + pattern.substr(at + length);
        room.shape.parts.push_back(part);
      }
    } else if (word == "door") {
      meshbuild::TempleRoomPart part;
      part.door = true;
      if (!room.hasShell || !ReadRgb(in, &part.rgb) || !(in >> part.angle) || (part.name = Rest(in)).empty() ||
          part.name.size() > 61)
        return fail("door needs a shell before it, an RRGGBB colour, an angle and a name");
      room.shape.parts.push_back(part);
    } else if (word == "ring") {
      // A number that isn't finite is refused here, before it can reach the mesh.
      if (!room.hasShell || !(in >> room.shape.ringStart) || !std::isfinite(room.shape.ringStart))
        return fail("ring needs a shell before it and an angle");
    } else if (word == "sign") {
      meshbuild::TempleRoomPart part;
      part.overWay = true;
      if (!room.hasShell || !ReadRgb(in, &part.rgb) || !(in >> part.angle) || !std::isfinite(part.angle) ||
          (part.name = Rest(in)).empty() || part.name.size() > 63)
        return fail("sign needs a shell before it, an RRGGBB colour, its way's angle and a name of 1 to 63 characters");
      room.shape.parts.push_back(part);
    } else if (word == "water") {
      // Testing hasWater here makes a second water line in the same room a fault instead of a
      // silent replacement.
      bool read = room.hasShell && !room.hasWater && (in >> room.waterRadius >> room.waterHeight) &&
                  ReadRgb(in, &room.waterRgb);
      // An optional place off the centre: both of its numbers or none.
      room.waterX = room.waterZ = 0.0f;
      std::string dx;
      if (read && (in >> dx)) {
        // The word already taken is put back in front of the rest and both are parsed again. A
        // lone number then fails for want of a second, and anything after the second is found by
        // Rest.
        std::istringstream both(dx + " " + Rest(in));
        read = (both >> room.waterX >> room.waterZ) && std::isfinite(room.waterX) && std::isfinite(room.waterZ) &&
               Rest(both).empty();
      }
      // The farthest point of the pool from the room's middle: an offset of (3, 4) and a radius of
      // 2 reach 5 + 2 = 7, which the shell's radius must cover.
      const float reach = std::sqrt(room.waterX * room.waterX + room.waterZ * room.waterZ) + room.waterRadius;
      // Several tests are written as negated comparisons because a NaN makes every comparison
      // false and is thus refused too.
      if (!read || !(room.waterRadius > 0.0f) || !(reach <= room.shape.radius) || !(room.waterHeight >= 0.0f) ||
          room.waterHeight > room.shape.height)
        return fail("water needs a shell before it (once), a radius within the shell's, a height within it, an "
                    "RRGGBB colour and, if any, a place off the centre that keeps the pool within the shell");
      room.hasWater = true;
    } else if (word == "frames") {
      // The saved-games room's empty frame: a 256 x 256 RGB picture, the
      // evil frame in its left half and the good one in its right, each a
      // border round a plain inside.
      uint32_t good = 0, evil = 0, inside = 0;
      int32_t border = 0;
      // A border of at most 60 leaves at least 8 of each half's 128 columns for the inside.
      if (open || !ReadRgb(in, &good) || !ReadRgb(in, &evil) || !ReadRgb(in, &inside) || !(in >> border) ||
          border < 1 || border > 60)
        return fail("frames needs no room, three RRGGBB colours and a border of 1 to 60 pixels");
      files->push_back({"Data/Textures/PictureTexture.raw", EmptyFramePicture(good, evil, inside, border)});
    } else if (word == "parchment") {
      uint32_t light = 0, dark = 0;
      int32_t edge = 0;
      // An edge of at most 100 keeps the two dark sides apart: at least 56 columns in the middle
      // show the grain alone.
      if (open || !ReadRgb(in, &light) || !ReadRgb(in, &dark) || !(in >> edge) || edge < 1 || edge > 100)
        return fail("parchment needs no room, two RRGGBB colours and an edge of 1 to 100 pixels");
      files->push_back({"Data/Textures/ChallengeScroll.raw", ParchmentPicture(light, dark, edge)});
    } else if (word == "movement") {
      // Nine numbers, point by point. The test for an open room sits in the same condition as the
      // read, so it already stops the first one.
      float points[3][3];
      for (auto& point : points)
        for (float& v : point)
          if (open || !(in >> v) || !std::isfinite(v))
            return fail("movement needs no room and three points (nine numbers)");
      files->push_back({"Data/Citadel/Engine/movement.t3d", meshbuild::WriteMesh(meshbuild::TempleMovementMesh(points))});
    } else if (word == "belt" || word == "medal") {
      // One trophy colour: its four belt grades or five medal grades.
      std::string name;
      uint32_t rgb = 0;
      if (open || !(in >> name) || !IconName(name) || !ReadRgb(in, &rgb))
        return fail(word + " needs no room, a name of 1 to 20 capital letters and an RRGGBB colour");
      // Checked before the colour is added, so the cell number below stays within the picture's
      // cells.
      if (iconColours.size() >= static_cast<size_t>(meshbuild::kTempleIconCells))
        return fail("more than " + std::to_string(meshbuild::kTempleIconCells) + " belt and medal colours");
      // Belts and medals share one run of cells in the order of their lines: the third colour gets
      // cell 2. The meshes are built with this number, so the colours must reach the icon picture
      // in the same order.
      const int cell = static_cast<int>(iconColours.size());
      iconColours.push_back(rgb);
      const bool belt = word == "belt";
      const int grades = belt ? meshbuild::kTempleBeltGrades : meshbuild::kTempleMedalGrades;
      for (int g = 1; g <= grades; ++g) {
        // One fixed zero in front gives two digits, which holds for grades up to 9.
        const std::string grade = "0" + std::to_string(g);
        // The two names differ in form: belts have an underscore before the grade, as in
        // I_BELT_RED_01, and medals have none, as in I_MEDAL_RED01.
        const std::string file = belt ? "I_BELT_" + name + "_" + grade : "I_MEDAL_" + name + grade;
        const meshbuild::Mesh mesh = belt ? meshbuild::TempleBeltIconMesh(cell, g) : meshbuild::TempleMedalIconMesh(cell, g);
        files->push_back({"Data/Citadel/Icons/" + file + ".t3d", meshbuild::WriteMesh(mesh)});
      }
    } else if (word == "marker") {
      // One of the hub's map markers, by its kind and height.
      std::string kind;
      float height = 0.0f;
      meshbuild::TempleMarkerKind k{};
      // The kind must be a known name before it goes into the file's path below.
      if (open || !(in >> kind) || !meshbuild::TempleMarkerKindFromName(kind, &k) || !(in >> height) ||
          !std::isfinite(height) || height < 1.0f || height > 100.0f)
        return fail("marker needs no room, a kind (citadel, creature or challenge) and a height of 1 to 100");
      files->push_back({"Data/Citadel/Icons/I_" + kind + "_on_map.t3d",
                        meshbuild::WriteMesh(meshbuild::TempleMarkerMesh(k, height))});
    } else if (word == "end") {
      if (!open) return fail("end without a room");
      // Checked only at end, since key lines may come anywhere within the room.
      if (room.keys.size() < 2) return fail("room " + room.name + " has fewer than two camera keys");
      const std::string base = "Data/Citadel/Engine/" + room.name;
      files->push_back({base + ".cam", TempleCameraPath::Write(room.durationMs, room.keys)});
      // Written even when the room has no glows, unlike the shell and water meshes, which are made
      // only if their lines were given.
      files->push_back({base + ".glw", WriteTempleGlows(room.glows)});
      if (room.hasShell) {
        // The shape takes its centre only now, just before the mesh is built from it.
        room.shape.centre[0] = room.centre.x, room.shape.centre[1] = room.centre.y, room.shape.centre[2] = room.centre.z;
        files->push_back({base + ".t3d", meshbuild::WriteMesh(meshbuild::TempleRoomMesh(room.shape))});
      }
      if (room.hasWater) {
        // The pool's offset moves it in x and z alone. Its height is passed separately, with y
        // left at the room's centre.
        const float centre[3] = {room.centre.x + room.waterX, room.centre.y, room.centre.z + room.waterZ};
        files->push_back({base + "water.t3d", meshbuild::WriteMesh(meshbuild::TempleWaterMesh(
                                                  centre, room.waterRadius, room.waterHeight, room.waterRgb))});
      }
      // From here a new room may start, and the lines that need no room are accepted again.
      open = false;
    } else {
      return fail("unknown word " + word);
    }
  }
  // Without this test a source that breaks off inside a room would succeed with that room's files
  // left out.
  if (open) return fail("room " + room.name + " has no end");
  // Waits until all lines are read because one picture holds every colour; with no belts or medals
  // it is left out.
  if (!iconColours.empty()) files->push_back({"Data/Textures/icons.raw", meshbuild::TempleIconPicture(iconColours)});
  return true;
}
