// The land commands of the land itself and the game's values: the
// landscape, version, camera and fly-by, balances, the day's length,
// players' computer players, creatures and the last object as an artifact.
#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup_internal.h"
#include "game/world/landload.h"

namespace mapsetup {

// The path check comes first, so a refused path leaves the present landscape alone. The world's
// Apply runs after the load and so meets the new land.
int LoadLandscape(LandLine& l) {
  if (!GamePathOrRefuse(l.a.text[0], "landscape", l.line)) return 0;
  LoadLand(l.a.text[0].c_str());
  return l.Apply();
}

// The number goes to the run state, not to the world. CreateFlock reads it: from 2.1 on, a flock
// line's town is argument 5, below that argument 4, so this line must precede the flock lines it
// governs.
int SetVersion(LandLine& l) {
  Run().version = l.a.real[0];
  return 0;
}

int SetInteractDesire(LandLine& l) {
  // Without game data the value is not stored, yet the request still reaches the world.
  if (GetGameData() != nullptr) GetGameData()->interactDesire = l.a.real[0];
  return l.Apply();
}

int FlyByFile(LandLine& l) {
  if (!GamePathOrRefuse(l.a.text[0], "fly-by file", l.line)) return 0;
  return l.Apply();
}

int SetNighttime(LandLine& l) {
  GetGameDate().SetDayCycle(l.a.real[0], l.a.real[1], l.a.real[2]);
  return l.Apply();
}

int SetGlobalBalance(LandLine& l) {
  // The setter does the range check here and answers 0 for a bad kind; SetLandBalance below tests
  // the kind itself before anything is applied.
  if (SetGlobalLandBalance(l.a.number[0], l.a.real[1]) == 0)
    l.line.Refuse("land balance kind " + std::to_string(l.a.number[0]) + " is not in 0..7");
  return 0;
}

int SetLandBalance(LandLine& l) {
  if (l.a.number[1] < 0 || l.a.number[1] >= kGlobalLandBalanceCount)
    return l.Refuse("land balance kind " + std::to_string(l.a.number[1]) + " is not in 0..7");
  const std::string& who = l.a.text[0];
  // Only the first three letters are compared, so a longer word starting with ALL also gives -1.
  // An unknown name is not refused but becomes the neutral player, 7.
  l.r.player = who.size() >= 3 && SameText(who.substr(0, 3), "ALL") ? -1 : SetupPlayerByName(who);
  return l.Apply();
}

int CreateDeadTree(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[1]);
  return l.Create();
}

int CreateCreature(LandLine& l) {
  // A player given by number can be out of range, unlike one looked up by name, which is within
  // 0..7.
  if (!PlayerInRange(l.a.number[2], l.line)) return 0;
  l.r.player = l.a.number[2];
  return l.Create();
}

int CreateCreatureFromFile(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[0]);
  if (!GamePathOrRefuse(l.a.text[2], "file", l.line)) return 0;
  if (!ComputerPlayerOrRefuse(l.w.HasComputerPlayer(l.r.player), l.r.player, l.line)) return 0;
  return l.Apply();
}

int CreateInfluenceRing(LandLine& l) {
  if (!PlayerInRange(l.a.number[1], l.line)) return 0;
  l.r.player = l.a.number[1];
  return l.Create();
}

int ComputerPlayerSetting(LandLine& l) {
  l.r.player = SetupPlayerByName(l.a.text[0]);
  if (l.command == kLandSetComputerPlayerCreatureLike) l.r.other = SetupPlayerByName(l.a.text[1]);
  // The toggle asks only whether computer players are allowed, so it also works for a player who
  // has none yet; the other settings need an existing one.
  const bool has = l.command == kLandToggleComputerPlayer ? l.w.ComputerPlayersAllowed()
                                                          : l.w.HasComputerPlayer(l.r.player);
  if (!ComputerPlayerOrRefuse(has, l.r.player, l.line)) return 0;
  return l.Apply();
}

int LoadComputerPlayerPersonality(LandLine& l) {
  if (!PlayerInRange(l.a.number[0], l.line)) return 0;
  l.r.player = l.a.number[0];
  if (!GamePathOrRefuse(l.a.text[1], "file", l.line)) return 0;
  if (!ComputerPlayerOrRefuse(l.w.HasComputerPlayer(l.r.player), l.r.player, l.line)) return 0;
  return l.Apply();
}

int MakeLastObjectArtifact(LandLine& l) {
  SetupThing* last = Run().last;
  // The null test must stay first, so that CanBeArtifact is asked only about a real object.
  if (last == nullptr || !l.w.CanBeArtifact(last)) return l.Refuse("the last object cannot be an artifact");
  l.r.target = last;
  l.r.player = SetupPlayerByName(l.a.text[1]);
  // No town by number: the world tries the town nearest the thing when it
  // belongs to the named player, else makes a free artifact.
  l.r.town = l.w.FindTown(l.a.number[0]);
  return l.Apply();
}

}  // namespace mapsetup
