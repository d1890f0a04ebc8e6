// The advisers' body: a small skinned figure of boxes on a skeleton (the
// hand's "bone" and "box" lines) and its animation rows, each a run of
// frames in which named bones turn about one of their axes. The adviser
// file carries both embedded: the mesh image, then per row an animation
// record of i32 frame count, i32 bone count and frames x bones
// parent-relative matrices of twelve floats (data/world/adviser.txt
// describes the source).
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/meshbuild/hand_mesh.h"

namespace meshbuild {

inline constexpr int kAdviserRows = 80;

struct AdviserTurn {
  int bone = 0;
  int axis = 0;  // 0 x, 1 y, 2 z
  float from = 0, to = 0;
};

// A bone's place moving from its rest by (x, y, z) over a row, in its
// parent's space: on the root, the figure's root motion.
struct AdviserMove {
  int bone = 0;
  float x = 0, y = 0, z = 0;
};

struct AdviserRow {
  int row = 0;
  int frames = 1;
  std::vector<AdviserTurn> turns;
  std::vector<AdviserMove> moves;
};

// A sound cue of a row: the sample of the game's sound bank heard when the
// row's phase (0..1) passes `time` ("cue <row> <sample> <time> [flat]").
struct AdviserCue {
  int row = 0;
  int sample = 0;
  float time = 0;
  bool flat = false;
  std::size_t line = 0;  // its line in the source
};

struct AdviserSource {
  HandSource body;  // the mesh and its bone names (no poses)
  std::vector<AdviserRow> rows;
  // The glow behind the figure: its size (0: none) and place in the body's
  // space ("glow <size> <x> <y> <z>").
  float glowSize = 0.0f;
  std::array<float, 3> glowOffset{0.0f, 0.0f, 0.0f};
  // The adviser file's seven bone numbers ("eyes <seven bone names>": the
  // left eye's ball, pupil and lid, the right eye's, one more); all 0
  // without the line.
  std::array<int, 7> eyeBones{};
  // The eight moods' records ("mood <0..7> <16 values>": blink interval
  // minimum and maximum, blink length; each eye's size, two pupil values
  // and lid closure; hover speed; two values nothing reads; the look-around
  // amplitudes of yaw and pitch); a mood the source does not give keeps
  // `moodGiven` false.
  std::array<std::array<float, 16>, 8> moods{};
  std::array<bool, 8> moodGiven{};
  std::vector<AdviserCue> cues;
};

// False with "line N: ..." on a malformed line, an unknown bone, a row
// outside 0..79 or given twice, a glow given twice or of a negative size,
// an eyes line given twice or not naming seven bones, a mood outside 0..7,
// given twice, not of 16 finite values or with a blink interval or length,
// an eye size or the hover speed below 0, a cue of a row the source does
// not give, of a sample below 1 or at a time outside 0..1, or no row 0.
bool ParseAdviserSource(const std::string& text, AdviserSource* source, std::string* error);
// The mesh image (padded to 4 bytes) and the 80 rows' animation records
// (empty for a row the source does not give).
std::vector<std::uint8_t> WriteAdviserMesh(const AdviserSource& source);
std::array<std::vector<std::uint8_t>, kAdviserRows> WriteAdviserRows(const AdviserSource& source);
// False with "line N: ..." when a cue names a sample that is not one of
// `samples` (the samples the game's sound bank is built with), so that a
// missing cue sound is refused when the files are built, never at play.
bool CheckAdviserCues(const AdviserSource& source, const std::set<int>& samples, std::string* error);
// Reads <dataDir>/world/adviser.txt; false with the reason.
bool ReadAdviserSource(const std::string& dataDir, AdviserSource* source, std::string* error);

}  // namespace meshbuild
