#include "game/world/creature/creaturephysique.h"

#include "game/world/creature/creaturefile.h"

namespace {
constexpr char kPhysiqueMagic[4] = {'V', 'C', 'P', 'F'};
}  // namespace

bool CreaturePhysique::SavePhysique(const std::string& path) const {
  CreatureFileWriter out(kPhysiqueMagic);
  out.Int(age);
  for (float v : {strength, fatness, displayedFatness, energy, poo, exhaustion, dehydration, scale}) out.Float(v);
  return out.WriteTo(path);
}

bool CreaturePhysique::LoadPhysique(const std::string& path) {
  CreatureFileReader in(path, kPhysiqueMagic);
  CreaturePhysique read = *this;
  read.age = in.Int();
  for (float* v : {&read.strength, &read.fatness, &read.displayedFatness, &read.energy, &read.poo, &read.exhaustion,
                   &read.dehydration, &read.scale})
    *v = in.Float();
  if (!in.Ok()) return false;
  *this = read;
  return true;
}
