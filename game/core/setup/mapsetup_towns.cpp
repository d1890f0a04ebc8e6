// The land commands of towns: towns and their values, abodes and the town
// centre, temples and their buildings, and pots.
#include "game/core/balance/tribes.h"
#include "game/core/setup/mapsetup_internal.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"

namespace mapsetup {

int CreateTown(LandLine& l) {
  // A second town of a number would leave the lines naming it to whichever
  // the search meets first.
  if (l.w.FindTown(l.a.number[0]) != nullptr) return l.Refuse("town " + std::to_string(l.a.number[0]) + " is made already");
  // Random building placement's own runs give their towns their own owner.
  const int32_t owner = CurrentGame().Towns().PlacementTownOwner();
  l.r.player = owner >= 0 && owner < 8 ? owner : SetupPlayerByName(l.a.text[2]);
  GTribeInfo* tribe = GetTribeInfoByName(l.a.text[4].c_str());
  if (tribe == nullptr) return l.Refuse("no tribe \"" + l.a.text[4] + "\"");
  l.r.tribe = tribe->Kind();
  return l.Create();
}

int SetTownBelief(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[1]);
  return l.Apply();
}

int TownDesireBoost(LandLine& l) {
  if ((l.r.record = TownDesireByName(l.a.text[1])) < 0) return l.Refuse("no town desire \"" + l.a.text[1] + "\"");
  return l.Apply();
}

int CreateTownCentre(LandLine& l) {
  if (!l.w.PlacementTest(l.r.record, l.r.pos)) return l.Refuse("the abode does not fit at " + l.a.text[1]);
  return l.Create();
}

int CreateCitadel(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[2]);
  if (const char* why = l.w.RefuseTempleLine(l.r)) return l.Refuse(why);
  return l.Create();
}

int CreatePlannedCitadel(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[3]);
  return l.Create();
}

int CreateTempleBuilding(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[2]);
  if (l.command == kLandCreateWorshipSite) {
    GTribeInfo* tribe = GetTribeInfoByName(l.a.text[3].c_str());
    if (tribe == nullptr) return l.Refuse("no tribe \"" + l.a.text[3] + "\"");
    l.r.tribe = tribe->Kind();
  }
  if ((l.r.target = l.w.FindTemple(l.r.player)) == nullptr)
    return l.Refuse(std::string("player ") + kPlayerNames[l.r.player] + " has no temple");
  if (const char* why = l.w.RefuseTempleLine(l.r)) return l.Refuse(why);
  return l.Create();
}

int CreatePot(LandLine& l) {
  if (l.a.number[3] <= 0) return l.Refuse("pot amount " + std::to_string(l.a.number[3]) + " is not above 0");
  if (!l.w.GroundTest(l.r.pos)) return l.Refuse("no ground for a pot at " + l.a.text[0]);
  return l.Create();
}

}  // namespace mapsetup
