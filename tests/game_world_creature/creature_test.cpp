// The creature object: made by the land's set-up line for a player (one a
// player, on the map, at home by its temple's pen), saved and loaded into
// the same bytes, refused when its record is damaged, written back as the
// set-up line it came from, its mind files written on removal unless told
// not to; its teleport and fade as they are timed, its size and mass, and
// two creatures stepping round each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/creaturecommands.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturemindfile.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A set-up line makes player 0's creature at home by its temple's pen; the
// same line again, a place off the map, or a temple without its pen's point
// make none and leave nothing behind. The first creature is the debug
// creature until it goes; an ownerless one is at home where it was made.
TEST_F(CreatureTest, TheSetupLineMakesOneCreatureAPlayerAndRefusesTheRest) {
  const int32_t livings = LivingCount();
  SetupRunText("CREATE_CREATURE(\"500.00,500.00\", 2, 0)\n"
               "CREATE_CREATURE(\"520.00,500.00\", 2, 0)\n"
               "CREATE_CREATURE(\"99999.00,500.00\", 2, 1)\n");
  ASSERT_EQ(game_->creatures.Count(), 1);
  Creature* c = game_->creatures.At(0);
  EXPECT_EQ(game_->players[0].creature, c);
  EXPECT_EQ(game_->players[1].creature, nullptr);
  EXPECT_EQ(LivingCount(), livings + 1);
  EXPECT_EQ(c->KindIndex(), 2);
  EXPECT_EQ(c->OwnerNumber(), 0);
  EXPECT_EQ(c->body.moveState, kBodyStanding);
  EXPECT_EQ(std::u16string(c->name), u"Ann");
  EXPECT_EQ(game_->creatures.DebugCreature(), c);
  EXPECT_TRUE(game_->creatures.deliberation);
  // Home: the pen's point, in map units truncated, on the ground.
  TW3DVector heart;
  game_->temples.Of(0)->GetHeartPosition().ToWorld(&heart);
  EXPECT_EQ(c->homePoint.x, static_cast<int32_t>(heart.x * 6553.6f));
  EXPECT_EQ(c->homePoint.z, static_cast<int32_t>((heart.z + 40.0f) * 6553.6f));
  EXPECT_EQ(c->creationPoint.x, MapCoords::FromText("500.00,500.00").x);

  // Off the map no creature is made (the reader refuses the line; made
  // directly it is refused too).
  EXPECT_EQ(Make(MapCoords::FromText("99999.00,500.00"), 1), nullptr);
  EXPECT_EQ(Make(MapCoords::FromText("99999.00,500.00"), -1), nullptr);
  EXPECT_EQ(LivingCount(), livings + 1);

  // Player 1's temple has lost its heart (and so its pen): no creature, and
  // the half-made one is gone again.
  ASSERT_EQ(Citadel::Create(MapCoords::FromCell(80, 80), &CitadelHeartInfoTable()[0], 1, 0.0f), 1);
  CitadelHeart* heartOf1 = game_->temples.Of(1)->heart;
  game_->temples.Of(1)->heart = nullptr;
  const int32_t before = LivingCount();
  EXPECT_EQ(Make(kField, 1), nullptr);
  game_->temples.Of(1)->heart = heartOf1;
  EXPECT_EQ(LivingCount(), before);
  EXPECT_EQ(game_->creatures.Count(), 1);
  EXPECT_EQ(game_->players[1].creature, nullptr);

  Creature* wild = Make(kField, -1);
  ASSERT_NE(wild, nullptr);
  EXPECT_TRUE(wild->homePoint.Equals(kField));
  EXPECT_EQ(std::u16string(wild->name), u"Moss");  // the default names cycle by the list's count
  c->Remove(false);
  EXPECT_EQ(game_->players[0].creature, c);  // until the deferred deletion
  EXPECT_EQ(game_->creatures.DebugCreature(), nullptr);
  EXPECT_EQ(game_->creatures.Count(), 1);
  // A removed creature no longer counts: the player may have a new one, which
  // the old one's deletion leaves in place.
  Creature* next = Make(kField, 0);
  ASSERT_NE(next, nullptr);
  ProcessDeferredDeletions(false);
  ProcessDeferredDeletions(false);
  EXPECT_EQ(game_->players[0].creature, next);
  EXPECT_EQ(game_->creatures.DebugCreature(), next);
}

// A creature saved and loaded through the factory gives the same saved
// bytes; a damaged record (a kind past the 17, an owner that is no player, a
// fade that is no number, a cut file) is refused naming what is wrong.
TEST_F(CreatureTest, ASavedCreatureLoadsIntoTheSameBytesAndADamagedRecordIsRefused) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->physique.age = 12;
  c->physique.strength = 0.75f;
  c->alignment.value = -0.5f;
  c->SetScale(1.5f);
  c->SetFadeTarget(0.375f, 0.0f, 0);
  c->onwardPoint = MapCoords::FromCell(62, 61);
  c->TeleportTo(MapCoords::FromCell(70, 70));
  std::strcpy(c->debugName, "trainee");
  c->mind.destination = MapCoords::FromCell(63, 64);
  c->mind.reactionPosition = MapCoords::FromCell(65, 66);
  c->plantedTrees.next = 7;
  c->plantedTrees.count = 9;
  const std::string bytes = Save(c, "good.sav");
  c->Remove(true);
  ASSERT_EQ(game_->players[0].creature, nullptr);

  std::string error;
  Creature* loaded = Load("good.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(game_->players[0].creature, loaded);
  EXPECT_EQ(game_->creatures.At(0), loaded);
  EXPECT_EQ(loaded->physique.age, 12);
  EXPECT_FLOAT_EQ(loaded->GetScale(), 1.5f);
  EXPECT_FLOAT_EQ(loaded->GetFade(), 0.375f);
  EXPECT_EQ(loaded->agenda.count, 3);
  EXPECT_EQ(loaded->mind.teleportControl, 1);
  EXPECT_STREQ(loaded->debugName, "trainee");
  EXPECT_TRUE(loaded->mind.destination.Equals(MapCoords::FromCell(63, 64)));
  EXPECT_TRUE(loaded->mind.reactionPosition.Equals(MapCoords::FromCell(65, 66)));
  EXPECT_EQ(loaded->plantedTrees.next, 7);
  EXPECT_EQ(loaded->plantedTrees.count, 9);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  loaded->Remove(true);

  // The kind and owner stand right before the name.
  const char ann[] = {'A', 0, 'n', 0, 'n', 0, 0, 0};
  const size_t name = bytes.find(std::string(ann, sizeof ann));
  ASSERT_NE(name, std::string::npos);
  const float quarter = 0.375f;
  std::string fadeBytes(reinterpret_cast<const char*>(&quarter), 4);
  const size_t fade = bytes.find(fadeBytes + fadeBytes);
  ASSERT_NE(fade, std::string::npos);
  const float nan = std::nanf("");
  struct Case {
    size_t at;
    int32_t value;
    const char* says;
  };
  int32_t nanWord = 0;
  std::memcpy(&nanWord, &nan, 4);
  // The planted trees' next entry and count, the record's last words.
  const int32_t ringWords[2] = {7, 9};
  const size_t ring = bytes.rfind(std::string(reinterpret_cast<const char*>(ringWords), sizeof ringWords));
  ASSERT_NE(ring, std::string::npos);
  const Case cases[] = {{name - 8, 99, "creature kind 99 is not 0..16"},
                        {name - 4, 12, "creature owner 12 is not a player"},
                        {fade, nanWord, "creature fade is not in 0..1"},
                        {ring, 10, "creature planted trees are not in their ring"},
                        {ring + 4, 11, "creature planted trees are not in their ring"}};
  for (const Case& k : cases) {
    std::string bad = bytes;
    std::memcpy(&bad[k.at], &k.value, 4);
    Write(bad, "bad.sav");
    EXPECT_EQ(Load("bad.sav", &error), nullptr) << k.says;
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
    EXPECT_EQ(game_->players[0].creature, nullptr);
    EXPECT_EQ(game_->creatures.Count(), 0);
  }
  Write(bytes.substr(0, bytes.size() / 2), "cut.sav");
  EXPECT_EQ(Load("cut.sav", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(game_->players[0].creature, nullptr);
}

// Removing an owned creature writes its mind and physique files into the
// game's mind folder under its name, unless it may not be saved.
TEST_F(CreatureTest, RemovalWritesTheMindFilesUnlessTheCreatureMayNotBeSaved) {
  Creature* kept = Make(kField, 0);
  ASSERT_NE(kept, nullptr);
  kept->doNotSave = 1;
  const std::string keptPath = kept->MindFilePath();
  kept->Remove(true);
  EXPECT_FALSE(std::filesystem::exists(keptPath));

  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->physique.age = 9;
  c->physique.strength = 0.375f;
  const std::string mind = c->MindFilePath();
  const std::string physique = c->PhysiqueFilePath();
  EXPECT_EQ(mind, game_->creatures.mindFolder + "/Ann");
  c->Remove(true);
  MindFileData read;
  std::string error;
  ASSERT_TRUE(ReadMindFile(mind, &read, &error)) << error;
  EXPECT_EQ(read.age, 9);
  PhysiqueFileData body;
  ASSERT_TRUE(ReadPhysiqueFile(physique, &body, &error)) << error;
  EXPECT_EQ(body.strength, 0.375f);
  // A name that would leave the folder stays in it.
  Creature* odd = Make(kField, 0);
  ASSERT_NE(odd, nullptr);
  std::memcpy(odd->name, u"../../x", sizeof u"../../x");
  EXPECT_EQ(odd->MindFilePath(), game_->creatures.mindFolder + "/______x");
}

// The land written with a creature holds its set-up line (position with two
// decimals, kind, owner); read again it makes an equal creature.
TEST_F(CreatureTest, TheWrittenSetupLineReadsBackIntoAnEqualCreature) {
  Creature* c = Make(MapCoords::FromText("512.25,498.75"), 0);
  ASSERT_NE(c, nullptr);
  const std::string land = Path("land.txt");
  ASSERT_EQ(SetupSaveLand(land), 1);
  const std::string text = ReadText(land);
  const size_t at = text.find("CREATE_CREATURE(");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find('\n', at) - at + 1);
  EXPECT_EQ(line, "CREATE_CREATURE(\"512.25,498.75\", 2, 0)\n");
  EXPECT_EQ(text.find("CREATE_CREATURE(", at + 1), std::string::npos);  // written once
  const MapCoords was = c->position;
  c->Remove(true);
  SetupRunText(line);
  ASSERT_EQ(game_->creatures.Count(), 1);
  Creature* again = game_->creatures.At(0);
  EXPECT_TRUE(again->position.Equals(was));
  EXPECT_EQ(again->KindIndex(), 2);
  EXPECT_EQ(again->Owner(), &game_->players[0]);
  EXPECT_EQ(std::u16string(again->name), u"Ann");
}

// The teleport queues its three steps at once, fades the creature out for 20
// turns and moves it on the 21st; the stop clears the teleport control after
// the fade in and the walk on. A fade
// with a duration steps by its rate each turn to its target; a locked
// record ignores later targets; a fade at its target or without a
// duration changes at once.
TEST_F(CreatureTest, TeleportAndFadeRunAsTheyAreTimed) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  // No other plan replaces the teleport's, and no nursery area calls the
  // creature back after it.
  game_->creatures.deliberation = false;
  c->developmentStage = 5;
  // Alive and rested: past the nursery a creature without life or energy dies.
  c->SetLife(1.0f);
  c->physique.energy = 1.0f;
  c->physique.exhaustion = 0.0f;
  c->confinementRadius = 0.0f;
  const MapCoords to = MapCoords::FromCell(90, 85);
  c->onwardPoint = MapCoords::FromCell(91, 85);
  EXPECT_EQ(c->TeleportTo(to), 1);
  EXPECT_TRUE(c->position.Equals(kField));
  ASSERT_EQ(c->agenda.count, 3);
  EXPECT_EQ(c->agenda.slots[0].kind, kSubActionTransportedByTeleport);
  EXPECT_EQ(c->agenda.slots[1].kind, kSubActionMoveToPos);
  EXPECT_FLOAT_EQ(c->agenda.slots[1].value, 5.0f);
  EXPECT_EQ(c->agenda.slots[1].faceExpression, 16);
  EXPECT_EQ(c->agenda.slots[2].kind, kSubActionStopControlledByTeleport);
  EXPECT_EQ(c->mind.plan.desire, kDesireForced);
  EXPECT_EQ(c->mind.plan.action, kActionMoveToPos);
  EXPECT_EQ(c->mind.teleportControl, 1);
  // Twenty turns fading out where it stands, moved on the 21st, then twenty
  // fading in; the walk on and the stop of the teleport's control follow.
  for (int turn = 0; turn < 20; ++turn) UpdateAllLivings();
  EXPECT_TRUE(c->position.Equals(kField));
  EXPECT_GT(c->GetFade(), 0.9f);
  UpdateAllLivings();
  EXPECT_EQ(c->position.CellRow(), to.CellRow());
  EXPECT_EQ(c->position.CellColumn(), to.CellColumn());
  EXPECT_NEAR(c->body.position.x, CreatureWorldPoint(to).x, 0.001f);
  EXPECT_EQ(c->mind.teleportControl, 1);
  for (int turn = 0; turn < 400 && c->agenda.count != 0; ++turn) UpdateAllLivings();
  EXPECT_EQ(c->mind.teleportControl, 0);
  EXPECT_EQ(c->GetFade(), 0.0f);
  EXPECT_EQ(c->agenda.count, 0);

  c->SetFadeTarget(1.0f, 2.0f, 1);
  EXPECT_FLOAT_EQ(c->GetFadeRate(), 0.5f);
  EXPECT_EQ(c->GetFadeLock(), 1);
  c->SetFadeTarget(0.0f, 0.0f, 0);  // locked: ignored
  EXPECT_FLOAT_EQ(c->GetFadeTarget(), 1.0f);
  for (int turn = 0; turn < 10; ++turn) UpdateAllLivings();
  EXPECT_NEAR(c->GetFade(), 0.5f, 1e-5f);
  for (int turn = 0; turn < 10; ++turn) UpdateAllLivings();
  EXPECT_FLOAT_EQ(c->GetFade(), 1.0f);
  EXPECT_FLOAT_EQ(c->GetFadeRate(), 0.0f);

  struct Case {
    float start, target, seconds, fade, rate;
  };
  const Case cases[] = {{0.0f, -3.0f, 0.0f, 0.0f, 0.0f},  // clamped, at once
                        {0.0f, 0.5f, 4.0f, 0.0f, 0.25f},
                        {0.5f, 0.5f, 4.0f, 0.5f, 0.0f},   // at its target already
                        {0.0f, 7.0f, 0.0f, 1.0f, 0.0f}};
  for (const Case& k : cases) {
    Creature* f = Make(kField, -1);
    ASSERT_NE(f, nullptr);
    f->SetFadeTarget(k.start, 0.0f, 0);
    f->SetFadeTarget(k.target, k.seconds, 0);
    EXPECT_FLOAT_EQ(f->GetFade(), k.fade) << k.target;
    EXPECT_FLOAT_EQ(f->GetFadeRate(), k.rate) << k.target;
    f->Remove(true);
  }
}

// A walking creature whose planner has no route yet adds every other
// creature that is on its way as a circle round that creature's body;
// creatures standing still, and a walker already following its route, add
// none.
TEST_F(CreatureTest, AWalkingCreatureStepsRoundTheOthersThatMove) {
  Creature* a = Make(kField, 0);
  Creature* b = Make(MapCoords::FromCell(63, 60), -1);
  Creature* still = Make(MapCoords::FromCell(57, 60), -1);
  ASSERT_TRUE(a != nullptr && b != nullptr && still != nullptr);
  a->body.planner.state = 1;
  b->body.planner.state = 3;
  still->body.planner.state = 1;
  a->body.planner.margin = 2.0f;
  a->AvoidOtherCreatures();
  ASSERT_EQ(a->body.planner.obstacles.size(), 1u);
  const CreatureRouteObstacle& o = a->body.planner.obstacles[0];
  EXPECT_FLOAT_EQ(o.x, b->body.position.x);
  EXPECT_FLOAT_EQ(o.z, b->body.position.z);
  EXPECT_FLOAT_EQ(o.margin, 1.15f * (b->GetRadius() + 2.0f));
  EXPECT_FLOAT_EQ(o.weight, 1.0f);
  // Apart: the circle holds b and keeps a's route off it.
  EXPECT_GT(o.margin, b->GetRadius());
  b->AvoidOtherCreatures();  // following its route: it steps round nobody
  EXPECT_TRUE(b->body.planner.obstacles.empty());
  EXPECT_EQ(a->CanPushCreature(a), 0);
}

// Size, scale and mass; a pinned creature keeps its map place while its body
// moves; a creature that may not die keeps its life and says it did not
// die; two creatures of equal age rank by the game heap, a younger one
// follows an older one.
TEST_F(CreatureTest, SizeMassPinningKillAndFollowingAnswerAsTheCreatureIs) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->SetSize(15.0f);
  EXPECT_FLOAT_EQ(c->GetScale(), 1.0f);
  EXPECT_NEAR(c->GetMass(), 57870.4f, 0.5f);
  EXPECT_FLOAT_EQ(c->GetDisplayHeight(), 15.0f);
  c->SetScale(10.0f);
  EXPECT_FLOAT_EQ(c->GetScale(), 4.0f);
  EXPECT_FLOAT_EQ(c->physique.scale, 10.0f);
  c->SetScale(std::nanf(""));
  EXPECT_FLOAT_EQ(c->GetScale(), kCreatureScaleMin);
  EXPECT_FLOAT_EQ(c->physique.scale, 10.0f);

  c->pinned = 1;
  const MapCoords to = MapCoords::FromCell(70, 60);
  c->SetCreaturePosition(to);
  EXPECT_TRUE(c->position.Equals(kField));
  EXPECT_NEAR(c->body.position.x, CreatureWorldPoint(to).x, 0.001f);
  c->pinned = 0;

  c->mortal = 0;
  c->SetLife(0.25f);
  EXPECT_EQ(c->Kill(), 0);
  EXPECT_FLOAT_EQ(c->GetLife(), 1.0f);
  EXPECT_EQ(c->dying, 0);
  c->mortal = 1;
  EXPECT_EQ(c->Kill(), 1);
  EXPECT_EQ(c->dying, 1);
  EXPECT_EQ(c->mind.plan.action, kActionDie);
  EXPECT_EQ(c->IsDead(), 1);

  Creature* d = Make(MapCoords::FromCell(62, 60), -1);
  ASSERT_NE(d, nullptr);
  c->physique.age = d->physique.age = 5;
  EXPECT_EQ(c->ShouldBeFollowed(d) + d->ShouldBeFollowed(c), 1);
  EXPECT_EQ(d->ShouldBeFollowed(c), HeapOffsetOf(c) < HeapOffsetOf(d) ? 1 : 0);
  d->physique.age = 16;
  EXPECT_EQ(c->ShouldBeFollowed(d), 0);
  EXPECT_EQ(d->ShouldBeFollowed(c), 1);
}

// The creature command every machine runs: a kind at a cell makes the
// sender's creature there (a second is refused and the first kept), kind -1
// removes it (and with none, does nothing); a kind past the table is refused
// by the command's check. In a networked game it starts at stage 13.
TEST_F(CreatureTest, TheCreatureCommandMakesAndRemovesTheSendersCreature) {
  CommandDispatcher dispatcher;
  dispatcher.SetRules(GameCommandRules(true));
  InstallCreatureCommands(dispatcher);
  auto command = [&](int32_t sender, int16_t row, int16_t column, int32_t kind) {
    CommandRecord r;
    r.SetCode(kCmdCreateCreature);
    r.SetInt16(8, row);
    r.SetInt16(10, column);
    r.SetInt32(12, kind);
    dispatcher.Dispatch(r, sender);
  };
  command(1, 70, 64, 3);
  Creature* made = game_->players[1].creature;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->OwnerNumber(), 1);
  EXPECT_EQ(made->Kind(), CreatureKindRecord(3));
  EXPECT_EQ(made->position.CellRow(), 70u);
  EXPECT_EQ(made->position.CellColumn(), 64u);
  EXPECT_EQ(made->developmentStage, 0);
  EXPECT_EQ(game_->players[0].creature, nullptr);
  command(1, 72, 64, 2);
  EXPECT_EQ(game_->players[1].creature, made);
  EXPECT_EQ(game_->creatures.Count(), 1);
  command(1, 72, 64, kCreatureInfoCount);  // no such kind
  command(0, 72, 64, kCreatureInfoCount);
  EXPECT_EQ(game_->players[0].creature, nullptr);
  command(1, 0, 0, -1);
  EXPECT_EQ(game_->players[1].creature, nullptr);
  EXPECT_EQ(game_->creatures.Count(), 0);
  command(1, 0, 0, -1);
  EXPECT_EQ(game_->creatures.Count(), 0);
  game_->gameMode = 1;
  command(0, 70, 64, 2);
  ASSERT_NE(game_->players[0].creature, nullptr);
  EXPECT_EQ(game_->players[0].creature->developmentStage, 13);
  game_->gameMode = 0;
}
