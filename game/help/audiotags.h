// Audio tags: the stage directions inside the advisers' spoken lines. A
// line's WAVE image has cue points whose text labels hold bracketed tags
// ("[G A Hover]", "[B LS Camera] [T E Sad25]"): who (the speaker, the other
// adviser, the good one, the evil one, both), what (play, start or release an
// animation row, take an expression, look somewhere, look back) and a value
// 1..99 (100 when none). ReadAudioTags reads them with their times;
// ApplyAudioTag applies one to an advisor character when the line's play
// time passes it.
//
// Contract: main thread; pure reading of the caller's image (every chunk
// size checked against it, labels cut at 511 characters, at most 1024 tags a
// line). LOCAL-ONLY: the advisers' looks, nothing of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class HelpDude;

struct AudioTag {
  float time = 0.0f;      // seconds from the start of the line
  int32_t talker = 0;     // 0 speaker, 1 other, 2 good, 3 evil, 4 both
  int32_t type = 0;       // 1 A, 2 AS, 3 AR, 4 E, 5 L, 6 LS, 7 LR
  int32_t name = 0;       // animation, expression or look target
  int32_t value = 100;    // 1..99, else 100
};

inline constexpr int32_t kAudioTagMaxLabel = 511;
inline constexpr std::size_t kAudioTagMaxTags = 1024;

// The tags of a WAVE image (none for a damaged image or one without cue
// points and labels).
std::vector<AudioTag> ReadAudioTags(const uint8_t* image, uint32_t size);
// Parses one tag from the start of `text` into `tag`; answers where the next
// one may start (the end of the text when there is none). Errors leave 0 in
// the field and count in AudioTagErrors.
const char* ParseAudioTag(AudioTag* tag, const char* text);
int32_t AudioTagErrors();
// Applies the tag to `dude` (and, by the talker, the other adviser) when
// `select` is set; to `dude` alone otherwise.
void ApplyAudioTag(AudioTag* tag, HelpDude* dude, bool select, bool apply);
