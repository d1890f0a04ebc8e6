/*
 * Answers an animation's frame count, length and stride from a table filled by one read of the
 * pack. At calls Load before each lookup, so the first question opens the file and later ones use
 * memory. Load hands the segment's bytes to ParseBodySegment, which yields a whole table or an
 * error text.
 */
#include "game/core/state/packanimationtable.h"

#include <cmath>
#include <utility>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/anim/anim_image.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"

const char* const PackAnimationTable::kPackFile = "Data\\AllAnims.anm";

bool PackAnimationTable::ParseBodySegment(const uint8_t* data, uint32_t size, std::vector<Entry>* entries,
                                          std::string* error) {
  // Rows gather in a local table and move over only at the end, so a failure leaves the caller's
  // list empty, not half filled.
  entries->clear();
  std::vector<tw3danim::BodyEntry> body;
  if (!tw3danim::ParseBody(data, size, &body, error)) return false;
  std::vector<Entry> table;
  table.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    tw3danim::Header h;
    std::string why;
    const uint32_t at = body[i].header;
    // The offset is tested before the subtraction, which is unsigned: size 100 and offset 120
    // would leave 4294967276 bytes to read.
    if (at > size || !tw3danim::ParseHeader(data + at, size - at, &h, &why)) {
      *error = "animation " + std::to_string(i) + ": " + (at > size ? "header outside the segment" : why);
      return false;
    }
    // A length or stride that cannot be would stall or race the steps that
    // wait for the animation.
    if (h.duration < 0) {
      *error = "animation " + std::to_string(i) + " (" + h.name + "): negative length " + std::to_string(h.duration);
      return false;
    }
    if (!std::isfinite(h.travelDistance)) {
      *error = "animation " + std::to_string(i) + " (" + h.name + "): stride is not a number";
      return false;
    }
    table.push_back(Entry{h.frameCount, h.duration, h.travelDistance});
  }
  *entries = std::move(table);
  return true;
}

bool PackAnimationTable::Load() {
  if (read_) return !entries_.empty();
  // Set before any work, so a missing or refused pack is not tried again.
  read_ = true;
  TWReleasedFile file;
  if (file.SetName(path_.c_str()) != TW_OK) return false;
  // No pack at all: the game runs with the stand-in's answers, as a world
  // without animations does.
  if (TWOSFile::Exists(path_.c_str()) != TW_OK) return false;
  if (file.Open(TW_FILE_READ_ONLY) != TW_OK) {
    error_ = "not a readable segmented file";
  } else {
    TWFileSegmentInfo info;
    if (file.GetSegment("Body", &info, 1) != TW_OK) {
      error_ = "no readable \"Body\" segment";
    } else {
      std::string why;
      if (!ParseBodySegment(static_cast<const uint8_t*>(info.Data), info.Size, &entries_, &why)) error_ = why;
    }
    // The entries hold copied numbers, so the segment's bytes can go now.
    file.FreeSegmentBuffer();
    file.Close();
  }
  if (!error_.empty()) {
    entries_.clear();
    DebugPrintf("The animation pack %s is refused (%s): every animation plays through at once\n", path_.c_str(),
                error_.c_str());
    return false;
  }
  return !entries_.empty();
}

const PackAnimationTable::Entry& PackAnimationTable::At(int32_t animation) {
  static const Entry kNone{};
  Load();
  if (entries_.empty()) return kNone;
  // With three entries, -1 and 3 both give entry 0.
  if (animation < 0 || animation >= static_cast<int32_t>(entries_.size())) return entries_.front();
  return entries_[static_cast<std::size_t>(animation)];
}
