// The game's animation table from the world's animation pack
// "Data\AllAnims.anm": each animation's frame count, length and stride, read
// from the pack's "Body" segment (the 84-byte headers alone; the frames are
// the drawing's). The game's steps wait for these animations, so the table is
// game state: it comes from the file alone, read the same way headless and
// drawn, once for the game (on the first question).
//
// An animation number outside the table answers the table's first
// animation, as the drawing shows it. Without a pack the table answers as the
// stand-in does (no frame, no stride, no length); a damaged pack (not a
// segmented file, no readable "Body", a header cut short or a count, length
// or stride that cannot be) is refused whole with a message naming the file
// and the fault, and the table then answers as without one: every machine
// refuses the same file alike.
//
// Contract: main (game) thread. GAME STATE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/systems/animations.h"

class PackAnimationTable final : public AnimationTable {
 public:
  struct Entry {
    int32_t frames = 0;
    int32_t length = 0;  // milliseconds
    float stride = 0.0f;
  };

  // The pack the game reads ("Data\AllAnims.anm" in the world folder).
  static const char* const kPackFile;

  explicit PackAnimationTable(std::string path = kPackFile) : path_(std::move(path)) {}

  int32_t AnimationFrameCount(int32_t animation) override { return At(animation).frames; }
  float AnimationStride(int32_t animation) override { return At(animation).stride; }
  int32_t AnimationLength(int32_t animation) override { return At(animation).length; }

  // Reads the pack now when it has not been read. False when there is none
  // or it was refused (the message in `Error`).
  bool Load();
  int32_t Count() {
    Load();
    return static_cast<int32_t>(entries_.size());
  }
  // Why the pack was refused; empty when it was read or is missing.
  const std::string& Error() const { return error_; }

  // The table of a "Body" segment's bytes; false with the fault in `error`.
  static bool ParseBodySegment(const uint8_t* data, uint32_t size, std::vector<Entry>* entries, std::string* error);

 private:
  const Entry& At(int32_t animation);

  std::string path_;
  bool read_ = false;
  std::vector<Entry> entries_;
  std::string error_;
};
