// Two players' creatures on the default land swap minds through the game's
// command (96, sent by player one for its own creature): each body keeps its
// name, size and alignment and takes the other's desires, the players take
// each other's creature, no mind file is left behind; the game saved after
// the swap and loaded goes on turn by turn with the same saved state. A
// swap named for another player's creature, or for the sender's own, is
// refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/player/computer/computerplayer.h"
#include "tests/support/default_land.h"

namespace {

class CreatureSwap : public testsupport::DefaultLandTest {
 protected:
  Creature* Of(int32_t player) {
    return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(player));
  }
  // The rival's creature, of another kind, by its temple. The
  // rival god is played by the test alone (its computer player would send
  // its creature at player one's, and the swap is the test's subject).
  Creature* MakeRivals() {
    if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
    Citadel* temple = game_->temples.Of(1);  // the land gives the rival its temple
    if (temple == nullptr) return nullptr;
    MapCoords at = temple->GetHeartPosition();
    at.z += static_cast<int32_t>(40.0f * kCreatureMapUnitsPerWorldUnit);
    return Creature::CreateForPlayer(at, CreatureKindRecord(5), &game_->players[1]);
  }
  void Swap(Creature* target, int32_t player) {
    ASSERT_TRUE(game_->packet.SendThingAndValue(kCmdPlayerDebug, HeapOffsetOf(target), player));
    RunTurns(1);
  }
};

struct Kept {
  std::u16string name;
  float scale, alignment;
  std::vector<float> desires;
};

Kept KeepOf(const Creature* c) {
  Kept k{c->name, c->physique.scale, c->alignment.value, {}};
  for (float v : c->mind.desires.value) k.desires.push_back(v);
  return k;
}

}  // namespace

TEST_F(CreatureSwap, TwoCreaturesSwapMindsKeepTheirBodiesAndGoOnAlikeAfterALoad) {
  Creature* mine = Of(0);
  ASSERT_NE(mine, nullptr);
  Creature* rivals = MakeRivals();
  ASSERT_NE(rivals, nullptr);
  RunTurns(200);
  // Bodies and minds told apart.
  mine->SetScale(1.25f);
  mine->alignment.value = 0.4f;
  rivals->SetScale(0.75f);
  rivals->alignment.value = -0.3f;
  mine->mind.desires.value[3] = 0.9f;
  rivals->mind.desires.value[3] = 0.1f;
  rivals->mind.magicCharges[7] = 4;
  const Kept a = KeepOf(mine), b = KeepOf(rivals);
  ASSERT_NE(a.desires, b.desires);

  // Refused alike: the sender naming another player, and its own creature.
  Swap(rivals, 1);
  Swap(mine, 0);
  EXPECT_EQ(Of(0), mine);
  EXPECT_EQ(Of(1), rivals);
  EXPECT_NEAR(mine->mind.desires.value[3], 0.9f, 0.05f);

  Swap(rivals, 0);
  // The bodies keep their own name, size and alignment.
  for (const auto& [c, kept] : {std::pair{mine, a}, std::pair{rivals, b}}) {
    EXPECT_EQ(std::u16string(c->name), kept.name);
    EXPECT_EQ(c->physique.scale, kept.scale);
    EXPECT_FLOAT_EQ(c->alignment.value, kept.alignment);
  }
  // Each mind came over (the turn after moved the desires a little).
  EXPECT_NEAR(mine->mind.desires.value[3], 0.1f, 0.05f);
  EXPECT_NEAR(rivals->mind.desires.value[3], 0.9f, 0.05f);
  EXPECT_EQ(mine->mind.magicCharges[7], 4);
  // The minds remember the bodies they came from.
  EXPECT_EQ(mine->mind.previousBodyScale, 0.75f);
  EXPECT_EQ(rivals->mind.previousBodyScale, 1.25f);
  EXPECT_FLOAT_EQ(rivals->mind.previousBodyAlignment, 0.4f);
  // The players took each other's creature, and the owner records followed.
  EXPECT_EQ(Of(0), rivals);
  EXPECT_EQ(Of(1), mine);
  EXPECT_EQ(rivals->OwnerNumber(), 0);
  EXPECT_EQ(mine->OwnerNumber(), 1);
  EXPECT_EQ(mine->reactionReady, 0);
  EXPECT_EQ(rivals->reactionReady, 1);
  // No mind file is left in the game's folder.
  EXPECT_FALSE(std::filesystem::exists(work_.Path() / "temp1"));
  EXPECT_FALSE(std::filesystem::exists(work_.Path() / "temp2"));

  const std::string file = (work_.Path() / "swap.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&]() {
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < 60; ++i) {
      RunTurns(1);
      hashes.push_back(ComputeSavedStateHash(*game_));
    }
    return hashes;
  };
  const std::vector<uint64_t> whole = run();
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // The loaded creatures keep what the swap left.
  EXPECT_EQ(Of(0)->mind.previousBodyScale, 1.25f);
  EXPECT_EQ(Of(1)->mind.magicCharges[7], 4);
  const std::vector<uint64_t> again = run();
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
