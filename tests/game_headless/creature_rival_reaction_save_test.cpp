// Two players with creatures on the default land, the rival's creature
// arriving by player one's village: the villagers there take up its arrival
// and name it in their reactions, so a load reads the rival's creature inside
// a villager's record, while the records around it (the towns among them)
// are only part read. The game saved then loads cleanly and goes on turn by
// turn with the same saved state as the game that was never interrupted; the
// towns' totems show their owners' creatures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kAfterSave = 40;

class RivalCreatureReaction : public testsupport::DefaultLandTest {
 protected:
  Creature* Of(int32_t player) {
    return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(player));
  }
  Town* TownOf(int32_t player) {
    const auto& towns = game_->players[player].townList;
    return towns.empty() ? nullptr : dynamic_cast<Town*>(towns[0]);
  }
  // The rival's creature, of another kind, born by player one's town centre.
  // Its computer player is off: the test alone plays the rival god.
  Creature* MakeRivals() {
    if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
    if (game_->temples.Of(1) == nullptr) return nullptr;  // the land gives the rival its temple
    Town* town = TownOf(0);
    if (town == nullptr || town->centre == nullptr) return nullptr;
    MapCoords at = town->centre->position;
    at.x += static_cast<int32_t>(20.0f * kCreatureMapUnitsPerWorldUnit);
    return Creature::CreateForPlayer(at, CreatureKindRecord(5), &game_->players[1]);
  }
  static int32_t TotemMesh(Town* town) {
    auto* c = town != nullptr ? dynamic_cast<TownCentre*>(town->centre) : nullptr;
    return c != nullptr && c->statue != nullptr ? c->statue->figureMesh : -1;
  }
  static int32_t Naming(const Creature* c) {
    int32_t n = 0;
    for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
      n += dynamic_cast<Villager*>(l) != nullptr && c != nullptr && l->reactingTo == c ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(RivalCreatureReaction, VillagersNamingTheRivalsCreatureSaveAndLoadAndGoOnAlike) {
  ASSERT_NE(Of(0), nullptr);
  Creature* rivals = MakeRivals();
  ASSERT_NE(rivals, nullptr);
  RunTurns(3);
  const int32_t naming = Naming(rivals);
  ASSERT_GT(naming, 0) << "no villager took up the rival creature's arrival";
  for (int32_t p : {0, 1}) ASSERT_EQ(TotemMesh(TownOf(p)), game_->players[p].GetCreatureTotemMesh());

  const std::vector<uint64_t> whole = SaveRunAndLoad("rival_reaction.sav", kAfterSave);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kAfterSave));
  ASSERT_NE(Of(1), nullptr);
  EXPECT_EQ(Of(1)->OwnerNumber(), 1);
  EXPECT_EQ(Naming(Of(1)), naming);
  // The totems were set once every record was read: each shows its owner's.
  for (int32_t p : {0, 1}) EXPECT_EQ(TotemMesh(TownOf(p)), game_->players[p].GetCreatureTotemMesh()) << "player " << p;
  ExpectTurnsAlike(whole);
}
