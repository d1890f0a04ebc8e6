/*
 * Keeps a small part of a creature's mind in a file of its own: the running plan's desire, action
 * and priority, four more integers, then the desires' values and the magic charges. SaveMindFile
 * and LoadMindFile must go through the fields in the same order, because nothing in the stream
 * names a field. Beliefs, learning and the plan's object pointers are not written, so a load
 * leaves them as they were.
 */
#include "game/world/creature/creaturemind.h"

#include <cmath>

#include "game/world/creature/creaturefile.h"

namespace {
constexpr char kMindMagic[4] = {'V', 'C', 'M', 'F'};
}  // namespace

void CreatureMind::Reset() { *this = CreatureMind{}; }

bool CreatureMind::SaveMindFile(const std::string& path) const {
  CreatureFileWriter out(kMindMagic);
  out.Int(plan.desire);
  out.Int(plan.action);
  out.Float(plan.priority);
  out.Int(forced);
  out.Int(onlyDesire);
  out.Int(lessonsGiven);
  out.Int(cellsNoted);
  // The later section: the desires the mind has grown and its magic charges
  // (a file without it, written before, still reads).
  for (int32_t d = 0; d < kDesires; ++d) {
    out.Int(desires.activated[d]);
    out.Float(desires.value[d]);
    out.Float(desires.increaseTime[d]);
    out.Float(desires.decay[d]);
    out.Float(desires.maximum[d]);
    out.Float(desires.period[d]);
  }
  for (float c : desires.character) out.Float(c);
  for (int32_t t = 1; t <= kMindMagicTypes; ++t) out.Int(magicCharges[t]);
  return out.WriteTo(path);
}

bool CreatureMind::LoadMindFile(const std::string& path) {
  CreatureFileReader in(path, kMindMagic);
  // The copy starts as the present mind, so fields the file lacks keep their values and a failed
  // read changes nothing.
  CreatureMind read = *this;
  read.plan.desire = in.Int();
  read.plan.action = in.Int();
  read.plan.priority = in.Float();
  read.forced = in.Int();
  read.onlyDesire = in.Int();
  read.lessonsGiven = in.Int();
  read.cellsNoted = in.Int();
  if (!in.Ok()) return false;
  // Ending after the seven leading values is allowed; the present desires and charges then stay.
  if (in.More()) {
    for (int32_t d = 0; d < kDesires; ++d) {
      // Any nonzero word is stored as 1.
      read.desires.activated[d] = in.Int() != 0 ? 1 : 0;
      read.desires.value[d] = in.Float();
      read.desires.increaseTime[d] = in.Float();
      read.desires.decay[d] = in.Float();
      read.desires.maximum[d] = in.Float();
      read.desires.period[d] = in.Float();
    }
    for (float& c : read.desires.character) c = in.Float();
    for (int32_t t = 1; t <= kMindMagicTypes; ++t) read.magicCharges[t] = in.Int();
    // A cut or foreign section, or a value that is no number, keeps the mind.
    if (!in.Ok()) return false;
    for (int32_t d = 0; d < kDesires; ++d)
      for (float v : {read.desires.value[d], read.desires.increaseTime[d], read.desires.decay[d],
                      read.desires.maximum[d], read.desires.period[d]})
        if (!std::isfinite(v)) return false;
    for (float c : read.desires.character)
      if (!std::isfinite(c)) return false;
  }
  *this = read;
  return true;
}
