/*
 * Turns the adviser's text source into checked data, and that data into a mesh and one block of
 * animation frames per row. Reading loads the text and parses it in two passes: the hand's parser
 * takes the body, then the lines held back from it are read, since they name the body's bones.
 * Cues are checked against the sound samples in a separate call, because the parser does not know
 * which samples exist. The writers make no checks of their own and rely on the ranges and bone
 * numbers that parsing has established.
 */
#include "tools/meshbuild/adviser_mesh.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace meshbuild {
namespace {

// Low byte first whatever the machine's own order: 0x0102 becomes 02 01 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  Put32(out, bits);
}

// A bone's rest place turned by `angle` about one of its own axes.
std::array<float, 12> Turned(const std::array<float, 12>& rest, int axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // Nine floats of rotation in threes, then the place in 9..11. Only the place comes from rest;
  // the rotation is built anew from the angle. A quarter turn about axis 2 makes the first three
  // 0, 1, 0, so x turns onto y.
  std::array<float, 12> m = {1, 0, 0, 0, 1, 0, 0, 0, 1, rest[9], rest[10], rest[11]};
  if (axis == 0) m = {1, 0, 0, 0, c, s, 0, -s, c, rest[9], rest[10], rest[11]};
  if (axis == 1) m = {c, 0, -s, 0, 1, 0, s, 0, c, rest[9], rest[10], rest[11]};
  if (axis == 2) m = {c, s, 0, -s, c, 0, 0, 0, 1, rest[9], rest[10], rest[11]};
  return m;
}

}  // namespace

// Clears *source first and fills it as it goes, so after a false return it may be partly filled
// and only *error is of use.
bool ParseAdviserSource(const std::string& text, AdviserSource* source, std::string* error) {
  *source = AdviserSource{};
  // The body's lines go to the hand's parser with the row lines blanked, so
  // that its line numbers stay those of the file.
  std::istringstream lines(text);
  std::string line, bodyText;
  std::vector<std::pair<std::size_t, std::string>> rowLines;
  std::size_t number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line. A line whose keyword is
    // commented out has no first word here and goes to the body.
    std::string bare = line.substr(0, line.find('#'));
    std::istringstream words(bare);
    std::string word;
    if (words >> word && (word == "row" || word == "glow" || word == "eyes" || word == "mood" || word == "cue")) {
      rowLines.emplace_back(number, bare);
      bodyText += "\n";
    } else {
      bodyText += line + "\n";
    }
  }
  // Must come before the held-back lines, whose bone names are looked up in body.boneNames.
  if (!ParseHandSource(bodyText, &source->body, error)) return false;
  bool seen[kAdviserRows] = {};
  bool glowSeen = false, eyesSeen = false;
  for (const auto& [at, rowText] : rowLines) {
    // Returns false so that a caller can report and leave in one statement. The line number is
    // captured by an initialiser because a structured binding cannot be captured directly before
    // C++20.
    auto fail = [&, at = at](const std::string& what) {
      *error = "line " + std::to_string(at) + ": " + what;
      return false;
    };
    std::istringstream words(rowText);
    std::string word;
    AdviserRow row;
    words >> word;
    if (word == "mood") {
      int mood = -1;
      std::array<float, 16> record{};
      if (!(words >> mood)) return fail("mood <0..7> <16 values>");
      if (mood < 0 || mood > 7) return fail("mood " + std::to_string(mood) + " is not 0..7");
      for (float& v : record)
        if (!(words >> v) || !std::isfinite(v)) return fail("mood <0..7> <16 values>");
      // A seventeenth value is an error, so a mood has exactly 16.
      std::string extra;
      if (words >> extra) return fail("mood <0..7> <16 values>");
      if (source->moodGiven[static_cast<size_t>(mood)]) return fail("mood " + std::to_string(mood) + " given twice");
      // Only these six values are held to zero or more; the others may be negative.
      for (size_t i : {0u, 1u, 2u, 3u, 7u, 11u})
        if (record[i] < 0.0f) return fail("a mood's blink times, eye sizes and hover speed are not negative");
      source->moods[static_cast<size_t>(mood)] = record;
      source->moodGiven[static_cast<size_t>(mood)] = true;
      continue;
    }
    if (word == "cue") {
      AdviserCue cue;
      std::string flat, extra;
      // With nothing after the time, reading flat fails and leaves the stream failed, so reading
      // extra fails too and the cue is accepted. "cue 3 12 0.5 loud" is refused by the second
      // test, "cue 3 12 0.5 flat x" by the third.
      if (!(words >> cue.row >> cue.sample >> cue.time) || (words >> flat && flat != "flat") || (words >> extra))
        return fail("cue <row> <sample> <time> [flat]");
      if (cue.row < 0 || cue.row >= kAdviserRows) return fail("row " + std::to_string(cue.row) + " is not 0..79");
      if (cue.sample < 1) return fail("a cue's sample is 1 or more");
      if (!(cue.time >= 0.0f && cue.time <= 1.0f)) return fail("a cue's time is 0..1 of its row");
      cue.flat = flat == "flat";
      // Kept for errors found later, when the text is no longer at hand.
      cue.line = at;
      source->cues.push_back(cue);
      continue;
    }
    if (word == "eyes") {
      if (eyesSeen) return fail("eyes given twice");
      eyesSeen = true;
      std::string bone;
      size_t k = 0;
      while (words >> bone) {
        // Tested before storing, so an eighth name is refused instead of being written past the
        // array. Too few names are caught after the loop.
        if (k == source->eyeBones.size()) return fail("eyes names seven bones");
        int found = -1;
        for (std::size_t b = 0; b < source->body.boneNames.size(); ++b)
          if (source->body.boneNames[b] == bone) found = static_cast<int>(b);
        if (found < 0) return fail("unknown bone " + bone);
        source->eyeBones[k++] = found;
      }
      if (k != source->eyeBones.size()) return fail("eyes names seven bones");
      continue;
    }
    if (word == "glow") {
      float size = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
      std::string extra;
      if (!(words >> size >> x >> y >> z) || (words >> extra)) return fail("glow <size> <x> <y> <z>");
      // Written as a negated comparison so that a NaN size is refused as well.
      if (!(size >= 0.0f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return fail("the glow's size is not negative and its place is finite");
      if (glowSeen) return fail("glow given twice");
      glowSeen = true;
      source->glowSize = size;
      source->glowOffset = {x, y, z};
      continue;
    }
    if (!(words >> row.row >> row.frames) || row.frames < 1)
      return fail("row <row> <frames> [<bone> <x|y|z> <from> <to> | <bone> move <x> <y> <z>]...");
    if (row.row < 0 || row.row >= kAdviserRows) return fail("row " + std::to_string(row.row) + " is not 0..79");
    if (seen[row.row]) return fail("row " + std::to_string(row.row) + " given twice");
    seen[row.row] = true;
    std::string bone, axis;
    AdviserTurn turn;
    while (words >> bone) {
      const auto& names = source->body.boneNames;
      int found = -1;
      for (std::size_t b = 0; b < names.size(); ++b)
        if (names[b] == bone) found = static_cast<int>(b);
      // An unknown bone is reported only after the rest of its turn or move has been read, so a
      // malformed one gets the syntax message first.
      if (!(words >> axis)) return fail("a turn is <bone> <x|y|z> <from> <to>");
      if (axis == "move") {
        AdviserMove move;
        if (!(words >> move.x >> move.y >> move.z) || !std::isfinite(move.x) || !std::isfinite(move.y) ||
            !std::isfinite(move.z))
          return fail("a move is <bone> move <x> <y> <z>");
        if (found < 0) return fail("unknown bone " + bone);
        move.bone = found;
        row.moves.push_back(move);
        continue;
      }
      if (!(words >> turn.from >> turn.to) || axis.size() != 1 || axis[0] < 'x' || axis[0] > 'z')
        return fail("a turn is <bone> <x|y|z> <from> <to>");
      if (found < 0) return fail("unknown bone " + bone);
      turn.bone = found;
      // x, y, z become 0, 1, 2, the axis numbers Turned expects.
      turn.axis = axis[0] - 'x';
      row.turns.push_back(turn);
    }
    source->rows.push_back(row);
  }
  if (!seen[0]) {
    *error = "no row 0 (the rest pose)";
    return false;
  }
  // A cue may come before or after its row's line, but its row is given.
  for (const AdviserCue& cue : source->cues)
    if (!seen[cue.row]) {
      *error = "line " + std::to_string(cue.line) + ": a cue of row " + std::to_string(cue.row) + ", which is not given";
      return false;
    }
  return true;
}

bool CheckAdviserCues(const AdviserSource& source, const std::set<int>& samples, std::string* error) {
  for (const AdviserCue& cue : source.cues)
    if (samples.count(cue.sample) == 0) {
      *error = "line " + std::to_string(cue.line) + ": row " + std::to_string(cue.row) + "'s cue names sample " +
               std::to_string(cue.sample) + ", which the game's sound bank does not hold";
      return false;
    }
  return true;
}

std::vector<std::uint8_t> WriteAdviserMesh(const AdviserSource& source) {
  // Padded with zeros to a multiple of four bytes: 10 bytes become 12, and 12 stay 12.
  std::vector<std::uint8_t> mesh = WriteMesh(source.body.mesh);
  while (mesh.size() % 4 != 0) mesh.push_back(0);
  return mesh;
}

// The result is indexed by row number, and rows the source does not give stay empty. A block is
// two counts, then 12 floats per bone per frame: 2 frames of 3 bones take 8 + 2 * 3 * 48 = 296
// bytes.
std::array<std::vector<std::uint8_t>, kAdviserRows> WriteAdviserRows(const AdviserSource& source) {
  std::array<std::vector<std::uint8_t>, kAdviserRows> out;
  const Part& part = source.body.mesh.parts[0];
  for (const AdviserRow& row : source.rows) {
    std::vector<std::uint8_t>& b = out[static_cast<std::size_t>(row.row)];
    Put32(b, static_cast<std::uint32_t>(row.frames));
    Put32(b, static_cast<std::uint32_t>(part.bones.size()));
    for (int f = 0; f < row.frames; ++f) {
      // Runs from 0 to 1 inclusive: 5 frames give 0, 0.25, 0.5, 0.75, 1. A single frame stays at
      // 0, which avoids dividing by zero and shows each turn at its from angle, with no move.
      const float t = row.frames > 1 ? static_cast<float>(f) / static_cast<float>(row.frames - 1) : 0.0f;
      for (std::size_t bone = 0; bone < part.bones.size(); ++bone) {
        // Bones without a turn or move are written too, at rest, so each frame has the same size.
        // A turn's bone number comes from boneNames and is compared with a position in part.bones,
        // so both must keep the same order.
        std::array<float, 12> m = part.bones[bone].rest;
        // Each turn starts again from rest, so of several turns of one bone the last one stands.
        for (const AdviserTurn& turn : row.turns)
          if (turn.bone == static_cast<int>(bone)) m = Turned(part.bones[bone].rest, turn.axis, turn.from + (turn.to - turn.from) * t);
        // Moves come after the turns, which would otherwise overwrite the place. Several moves of
        // one bone add up.
        for (const AdviserMove& move : row.moves)
          if (move.bone == static_cast<int>(bone)) {
            m[9] += move.x * t;
            m[10] += move.y * t;
            m[11] += move.z * t;
          }
        for (float v : m) PutF32(b, v);
      }
    }
  }
  return out;
}

bool ReadAdviserSource(const std::string& dataDir, AdviserSource* source, std::string* error) {
  const fs::path path = fs::path(dataDir) / "world" / "adviser.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!ParseAdviserSource(text.str(), source, &why)) {
    *error = path.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace meshbuild
