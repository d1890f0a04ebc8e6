#include "game/world/creature/creaturemind.h"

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
  return out.WriteTo(path);
}

bool CreatureMind::LoadMindFile(const std::string& path) {
  CreatureFileReader in(path, kMindMagic);
  CreatureMind read = *this;
  read.plan.desire = in.Int();
  read.plan.action = in.Int();
  read.plan.priority = in.Float();
  read.forced = in.Int();
  read.onlyDesire = in.Int();
  read.lessonsGiven = in.Int();
  read.cellsNoted = in.Int();
  if (!in.Ok()) return false;
  *this = read;
  return true;
}
