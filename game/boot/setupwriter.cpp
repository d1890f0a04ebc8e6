// GGame::WriteSetup: the game's own lines at the head of a land set-up file.
// Each line has the shape the set-up reader takes back: the keyword, the
// arguments by their letters (A as written, F "%f", L quoted, N "%d") and
// a line feed.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "game/boot/game.h"
#include "game/core/gamedate.h"

namespace {

// The printf format of a set-up command from its argument letters.
std::string SetupFormat(const char* keyword, const char* letters) {
  std::string format = std::string(keyword) + "(";
  for (const char* l = letters; *l != 0; ++l) {
    switch (*l) {
      case 'A': format += "%s, "; break;
      case 'F': format += "%f, "; break;
      case 'L': format += "\"%s\", "; break;
      case 'N': format += "%d, "; break;
      default: break;
    }
  }
  if (format.size() >= 2 && format.compare(format.size() - 2, 2, ", ") == 0) format.resize(format.size() - 2);
  return format + ")\n";
}

void WriteCommand(std::FILE* file, const char* keyword, const char* letters, ...) {
  const std::string format = SetupFormat(keyword, letters);
  std::va_list args;
  va_start(args, letters);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vfprintf(file, format.c_str(), args);
#pragma GCC diagnostic pop
  va_end(args);
}

}  // namespace

int GGame::WriteSetup(std::FILE* file, int /*flag*/) {
  if (file == nullptr) return 1;
  WriteCommand(file, "SET_LAND_NUMBER", "N", landNumber);
  if (landscapeFile[0] != 0) WriteCommand(file, "LOAD_LANDSCAPE", "L", outOfSyncReplay == 1 ? "oos.lnd" : landscapeFile);
  char position[64];
  WriteCommand(file, "START_CAMERA_POS", "A", cameraStart.ToText(position, sizeof position));
  // The land balance lines (with `flag`) join here once the land's balance
  // values exist.
  if (flyByFile[0] != 0) WriteCommand(file, "FLY_BY_FILE", "L", flyByFile);
  WriteCommand(file, "SET_TOWN_INFLUENCE_MULTIPLIER", "F", static_cast<double>(townInfluenceMultiplier));
  WriteCommand(file, "SET_PLAYER_INFLUENCE_MULTIPLIER", "F", static_cast<double>(playerInfluenceMultiplier));
  const GGameInfo& date = GetGameDate();
  WriteCommand(file, "SET_NIGHTTIME", "FFF", static_cast<double>(date.dayLength),
               static_cast<double>(date.firstLightFraction), static_cast<double>(date.secondLightFraction));
  return 1;
}
