// The animations' small sounds, "data\SmallSounds.SAS": for each animation
// named there, a value and a list of sound cues (three integers each, in the
// order the animation code reads them).
//
// The file is whitespace-separated text: the value flag; then, until the
// word END, an animation name, its value (only when the flag is non-zero)
// and groups "a b c more", repeated while `more` is non-zero. Names match the
// loaded animation records exactly; the groups of an unknown name are read
// and dropped.
//
// Contract: main thread, during the one-time start-up. The whole file is
// read before anything is applied: a missing file leaves every value 0, and
// a file that breaks off or holds a word where a number belongs is reported
// and changes nothing. Local-only (sound timing only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TW3DAnim;

inline constexpr char kSmallSoundsFile[] = "data\\SmallSounds.SAS";

struct SmallSoundCue {
  int32_t a = 0, b = 0, c = 0;
};

// The cues of every animation, by its position in the table read; a cue
// list runs from the cue read last to the cue read first.
struct SmallSoundTable {
  std::vector<std::vector<SmallSoundCue>> cues;
};

enum class SmallSoundsResult { Read, Missing, Corrupt };

struct SmallSoundsReport {
  SmallSoundsResult result = SmallSoundsResult::Missing;
  int32_t applied = 0;  // entries whose name was found
  int32_t dropped = 0;  // entries whose name was not
  std::string error;    // why a corrupt file was refused
};

// Parses the text and applies it to `anims` (count records): each record's
// value (spare[1]) is cleared and the first record's cyclic bit cleared
// before reading, as the animation code expects; found names get their value
// and cues. Nothing is changed when the text is corrupt.
SmallSoundsReport ApplySmallSounds(const std::string& text, TW3DAnim* const* anims, int32_t count,
                                   SmallSoundTable* table);
// Reads the file (a game path) and applies it; reports a corrupt file on the
// debugger output.
SmallSoundsReport ReadSmallSounds(const char* path, TW3DAnim* const* anims, int32_t count, SmallSoundTable* table);

// The value the file gave an animation record (0 when none).
int32_t SmallSoundValue(const TW3DAnim& anim);
