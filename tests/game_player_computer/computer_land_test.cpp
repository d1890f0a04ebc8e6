// The rival god on the default land, headless: the land hands player two
// to its computer player, which looks after its village through its hand
// (its field's food carried to its store, which then holds more); a game saved while it works
// goes on alike after the load, with the desire weights a script set; a
// damaged computer player's record in a saved game is refused with its
// reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/interfacestatus.h"
#include "tests/support/default_land.h"

namespace {

using RivalGod = testsupport::DefaultLandTest;

// The hand actions its queue held, turn by turn.
struct Watch {
  std::set<int32_t> actions;
  int32_t busyTurns = 0;
  void Look(const GComputerPlayer& cp) {
    if (cp.ActionState() == nullptr || !cp.ActionState()->HasCurrentAction()) return;
    ++busyTurns;
    for (const PlayerSubAction& s : cp.ActionState()->Queue()) actions.insert(s.action);
  }
};

TEST_F(RivalGod, TheLandsRivalLooksAfterItsVillageWithItsHand) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->IsEnabled()) << "the land's TOGGLE_COMPUTER_PLAYER line";
  EXPECT_EQ(game_->players[1].type, kPlayerComputer);
  EXPECT_FALSE(game_->computerPlayers.ComputerPlayerActive(game_->players[0]));
  Watch watch;
  // A drop on a thing after a pick-up: the thing and its food as the drop
  // began; the turn a drop first left it with more food.
  Object* store = nullptr;
  int32_t storeFood = 0, fedAt = -1;
  bool pickedUp = false;
  for (int32_t i = 0; i < 3000; ++i) {
    RunTurns(1);
    watch.Look(*cp);
    const auto& queue = cp->ActionState()->Queue();
    const int32_t head = queue.empty() ? -1 : queue.front().action;
    if (head == 0) pickedUp = true;
    if (store != nullptr && head != 24) {
      if (fedAt < 0 && CurrentGame().Towns().ResourceAmount(store, 0) > storeFood) fedAt = i + 1;
      store = nullptr;
    }
    if (store == nullptr && head == 24 && pickedUp && !queue.front().arguments.empty()) {
      store = dynamic_cast<Object*>(queue.front().arguments[0].object);
      if (store != nullptr) storeFood = CurrentGame().Towns().ResourceAmount(store, 0);
    }
  }
  EXPECT_GT(fedAt, 0) << "no drop after a pick-up left its store with more food";
  EXPECT_TRUE(cp->SetUpDone());
  EXPECT_GT(cp->SeenCount(), 0) << "its hand saw the things about it";
  EXPECT_GT(watch.busyTurns, 0) << "it chose something to do";
  EXPECT_TRUE(watch.actions.count(0) == 1 && watch.actions.count(24) == 1)
      << "a pick-up and a drop on its store (food from its field)";
}

TEST_F(RivalGod, AGameSavedWhileItsHandWorksGoesOnAlikeAfterTheLoad) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  int32_t turns = 0;
  for (; turns < 3000 && !(cp->ActionState()->HasCurrentAction() && cp->ActionState()->Queue().size() >= 2); ++turns)
    RunTurns(1);
  ASSERT_TRUE(cp->ActionState()->HasCurrentAction()) << "no choice to save in the middle of";
  ASSERT_TRUE(cp->QueueNamedDesire("ExpandTown", nullptr, nullptr));
  // A weight a script set travels with the game.
  ASSERT_TRUE(cp->SetDesireWeight("ExpandTown", 0.75f));
  const std::string file = (work_.Path() / "rival.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 200; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
  cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->IsEnabled());
  EXPECT_FLOAT_EQ(cp->Tree()->FindByName("ExpandTown", 0)->weight, 0.75f);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";

  // The queued desire's name length, damaged: the load says why it stops.
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string name = "ExpandTown";
  const size_t at = bytes.find(name);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(at, 4u);
  ASSERT_EQ(static_cast<uint8_t>(bytes[at - 4]), 4u) << "the length 260 before the name";
  bytes[at - 4] = 3;
  const std::string damaged = (work_.Path() / "damaged.sav").string();
  std::ofstream(damaged, std::ios::binary) << bytes;
  const SaveGameResult refused = LoadGameFile(*game_, damaged.c_str());
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("queued desire"), std::string::npos) << refused.error;
}

// Saved the turn its hand has brought its field's food to the store and
// still holds it, about to drop it there, the game loads as it was saved
// (the loaded hand keeps what it holds: a fresh hand state let it go, and
// the food spilt as a free pile) and goes on alike.
TEST_F(RivalGod, AGameSavedWhileItsHandHoldsWhatItCarriesLoadsAsSaved) {
  GComputerPlayer* cp = game_->computerPlayers.Of(game_->players[1]);
  ASSERT_NE(cp, nullptr);
  int32_t turns = 0;
  for (; turns < 3000; ++turns) {
    RunTurns(1);
    const auto& queue = cp->ActionState()->Queue();
    if (!queue.empty() && queue.front().action == 24 &&
        game_->players[1].GetActiveInterfaceStatus()->GetHeldObject() != nullptr)
      break;
  }
  ASSERT_LT(turns, 3000) << "no drop on its store";
  ASSERT_NE(game_->players[1].GetActiveInterfaceStatus()->GetHeldObject(), nullptr) << "the hand holds the food";
  const std::string file = (work_.Path() / "dropped.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  std::vector<uint64_t> whole, again;
  for (int32_t i = 0; i < 50; ++i) {
    RunTurns(1);
    whole.push_back(ComputeSavedStateHash(*game_));
  }
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
  for (int32_t i = 0; i < 50; ++i) {
    RunTurns(1);
    again.push_back(ComputeSavedStateHash(*game_));
  }
  EXPECT_EQ(again, whole);
}

}  // namespace
