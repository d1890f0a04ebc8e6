#include "tools/worlddata/templeroom_writer.h"

#include <sstream>

#include "game/temple/templecamerapath.h"
#include "game/temple/templeglows.h"

namespace {

struct RoomSource {
  std::string name;
  TW3DVector centre{};
  uint32_t durationMs = 0;
  std::vector<TempleCameraKey> keys;
  std::vector<TempleGlow> glows;
};

TW3DVector Plus(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

bool BuildTempleRoomFiles(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* files,
                          std::string* error) {
  std::istringstream lines(source);
  std::string line;
  size_t number = 0;
  RoomSource room;
  bool open = false;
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
      room = RoomSource{};
      if (!(in >> room.name >> room.centre.x >> room.centre.y >> room.centre.z >> room.durationMs) ||
          room.durationMs == 0)
        return fail("room needs a name, a centre and a flight of at least 1 ms");
      open = true;
    } else if (word == "key") {
      TempleCameraKey key;
      if (!open || !(in >> key.eye.x >> key.eye.y >> key.eye.z >> key.target.x >> key.target.y >> key.target.z))
        return fail("key needs a room and six numbers");
      room.keys.push_back({Plus(room.centre, key.eye), Plus(room.centre, key.target)});
    } else if (word == "glow") {
      TempleGlow glow;
      if (!open || !(in >> glow.kind >> glow.colour.x >> glow.colour.y >> glow.colour.z >> glow.position.x >>
                     glow.position.y >> glow.position.z >> glow.sizeFactor))
        return fail("glow needs a room, a kind, a colour, a place and a size");
      std::string cone;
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
    } else if (word == "end") {
      if (!open) return fail("end without a room");
      if (room.keys.size() < 2) return fail("room " + room.name + " has fewer than two camera keys");
      const std::string base = "Data/Citadel/Engine/" + room.name;
      files->push_back({base + ".cam", TempleCameraPath::Write(room.durationMs, room.keys)});
      files->push_back({base + ".glw", WriteTempleGlows(room.glows)});
      open = false;
    } else {
      return fail("unknown word " + word);
    }
  }
  if (open) return fail("room " + room.name + " has no end");
  return true;
}
