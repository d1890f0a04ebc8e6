/*
 * Turns a text table of animation timings into a binary pack of still animations, one per number.
 * WriteWorldAnimPack drives it: it reads the source whole, has ParseWorldAnimSource build the full
 * table, maps each entry through WorldAnimation and writes the result. An entry's place in the
 * table is its animation number, so order is kept from parse to pack. Every step reports failure
 * by returning false with a message in the caller's error string, which must not be null.
 */
#include "tools/meshbuild/world_anims.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace meshbuild {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxName = 31;

bool Fail(std::string* error, int line, const std::string& why) {
  *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

bool ValidTiming(std::int32_t frames, std::int32_t duration) { return frames >= 2 && duration > 0; }

}  // namespace

// Lines are gathered first and the table is filled only after the last check, so a failure leaves
// it empty and the default line may stand anywhere.
bool ParseWorldAnimSource(const std::string& text, std::vector<WorldAnimEntry>* table, std::string* error) {
  table->clear();
  // Stays -1 until a count line is read, which is how an anim line ahead of the count gets
  // refused.
  std::int32_t count = -1;
  WorldAnimEntry fallback;
  bool haveDefault = false;
  std::map<std::int32_t, WorldAnimEntry> named;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Extraction by words treats a trailing carriage return as space, so either style of line
    // ending parses.
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    std::string rest;
    if (key == "count") {
      if (!(words >> count) || count <= 0 || (words >> rest)) return Fail(error, number, "malformed count");
    } else if (key == "default") {
      if (!(words >> fallback.frames >> fallback.duration) || !ValidTiming(fallback.frames, fallback.duration) ||
          (words >> rest))
        return Fail(error, number, "malformed default");
      haveDefault = true;
    } else if (key == "anim") {
      std::int32_t index = -1;
      WorldAnimEntry e;
      if (!(words >> index >> e.name >> e.frames >> e.duration >> e.stride) || !ValidTiming(e.frames, e.duration))
        return Fail(error, number, "malformed anim");
      // One more word is allowed, and it must be "cyclic" with nothing after it.
      if (words >> rest) {
        if (rest != "cyclic" || (words >> rest)) return Fail(error, number, "malformed anim");
        e.cyclic = true;
      }
      if (e.name.size() > kMaxName) return Fail(error, number, "name " + e.name + " is longer than 31 characters");
      if (count < 0 || index < 0 || index >= count)
        return Fail(error, number, "animation " + std::to_string(index) + " is outside the count");
      // emplace keeps the first entry and reports the clash, so a repeated number is an error, not
      // an override.
      if (!named.emplace(index, e).second)
        return Fail(error, number, "animation " + std::to_string(index) + " is named twice");
    } else {
      return Fail(error, number, "unknown word " + key);
    }
  }
  if (count < 0) {
    *error = "no count line";
    return false;
  }
  // Keys are unique, so with count 3 and numbers 0, 1 and 2 all named, no default is needed; with
  // only two named it is.
  if (!haveDefault && static_cast<std::int32_t>(named.size()) < count) {
    *error = "no default line for the numbers no anim line names";
    return false;
  }
  table->resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const auto it = named.find(i);
    WorldAnimEntry& e = (*table)[static_cast<std::size_t>(i)];
    if (it != named.end()) {
      e = it->second;
    } else {
      e = fallback;
      // The fallback has no name of its own, so unnamed number 7 becomes "anim7".
      e.name = "anim" + std::to_string(i);
    }
  }
  return true;
}

Anim WorldAnimation(const WorldAnimEntry& entry) {
  Anim a;
  a.name = entry.name;
  a.duration = entry.duration;
  a.travelDistance = entry.stride;
  a.travel = {0.0f, 0.0f, entry.stride};
  a.flags = entry.cyclic ? 0x100u : 0u;
  // Nested as frame, part, bone: each frame holds one part with a single identity matrix.
  a.frames.assign(static_cast<std::size_t>(entry.frames),
                  std::vector<std::vector<std::array<float, 12>>>(1, {Identity()}));
  return a;
}

bool WriteWorldAnimPack(const std::string& dataDir, const std::string& worldDir, std::string* error) {
  const fs::path sourcePath = fs::path(dataDir) / "world" / "animations.txt";
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    *error = sourcePath.string() + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<WorldAnimEntry> table;
  std::string why;
  if (!ParseWorldAnimSource(text.str(), &table, &why)) {
    *error = sourcePath.string() + ": " + why;
    return false;
  }
  std::vector<Anim> anims;
  anims.reserve(table.size());
  for (const WorldAnimEntry& e : table) anims.push_back(WorldAnimation(e));
  const fs::path path = fs::path(worldDir) / "Data" / "AllAnims.anm";
  // Written aside and moved into place, so that a game reading the folder
  // never meets half a pack.
  const fs::path temp = path.string() + ".tmp";
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::remove(temp, ec);
  if (!WriteAnimPack(temp.string(), anims, error)) return false;
  // This call sets ec afresh, so the check below speaks for the rename alone, not for the folder
  // or remove calls above.
  fs::rename(temp, path, ec);
  if (ec) {
    *error = "cannot write the animation pack " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace meshbuild
