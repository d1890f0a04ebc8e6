// The creature's body driven by the game turn on the default land, headless:
// player one's creature is shaken, given a look point, a face and skin marks
// about to age, or sent walking; the game is saved mid-run and loaded, and
// the loaded run goes on turn by turn with the same saved state (the body's
// included) as the run that was never interrupted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandrecord.h"
#include "game/world/creature/creature.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tw3dlib/path/route_follower.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kAfterSave = 30;

class CreatureBodySaved : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
  // Each turn's saved-state hash, and the body's shake and look angle.
  struct Turn {
    uint64_t hash;
    float shake, look;
  };
  std::vector<Turn> Run(int32_t turns) {
    std::vector<Turn> out;
    for (int32_t i = 0; i < turns; ++i) {
      RunTurns(1);
      Creature* c = PlayerCreature();
      out.push_back({ComputeSavedStateHash(*game_), c->body.shakeIntensity, c->body.lookRelativeHeading});
    }
    return out;
  }
};

}  // namespace

TEST_F(CreatureBodySaved, TheBodyGoesOnAlikeAfterASaveAndLoad) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  // The headless game reads the kind's body file: a skeleton, its
  // animations and a pose of every bone.
  ASSERT_GT(c->body.BoneCount(), 0) << c->body.BodyFileError();
  ASSERT_NE(c->body.Animation(1), nullptr);
  RunTurns(5);
  EXPECT_EQ(c->body.currentPose.size(), static_cast<std::size_t>(c->body.BoneCount()));
  EXPECT_GT(c->body.GetHeadPosition().y, c->body.position.y);
  TW3DVector at = c->body.position;
  // The mind's vision would turn the head to what holds its eye: off, the
  // body keeps the point given it.
  c->mind.vision = 0;
  c->body.SetShake(1.0f);
  c->body.SetLookPoint({at.x + 40.0f, at.y + 10.0f, at.z + 30.0f});
  c->body.SetFaceExpression(5, 1500);
  c->body.marks.bloodCount = 1;
  c->body.marks.blood[0] = 7u | 63u << 16;
  c->body.marksClock = 590;
  RunTurns(4);
  // The turn drives the body: the shake decays and the head turns.
  EXPECT_LT(c->body.shakeIntensity, 1.0f);
  EXPECT_GT(c->body.shakeIntensity, 0.3f);
  EXPECT_NE(c->body.lookRelativeHeading, 0.0f);

  const std::string file = (work_.Path() / "body.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // With VELDMARK_WRITE_SAVE_SEEDS set to a folder, the save is the save
  // reader's fuzz seed of a creature whose body carries state.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "creature_body",
                               std::filesystem::copy_options::overwrite_existing);
  const std::vector<Turn> whole = Run(kAfterSave);
  // Over those turns the shake ran out, the mark aged away and the face
  // ended (the faces its sub-actions show since are 16..25).
  c = PlayerCreature();
  EXPECT_EQ(c->body.shakeIntensity, 0.0f);
  EXPECT_EQ(c->body.marks.bloodCount, 0u);
  EXPECT_NE(c->body.wantedFaceExpression, 5);

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const std::vector<Turn> again = Run(kAfterSave);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(again[i].hash, whole[i].hash) << "turn " << i + 1 << " after the load";
    EXPECT_EQ(again[i].shake, whole[i].shake) << "turn " << i + 1;
    EXPECT_EQ(again[i].look, whole[i].look) << "turn " << i + 1;
  }
}

// Saved mid-walk, with its route found and half walked: the loaded game's
// creature walks on along the same route, turn by turn alike.
TEST_F(CreatureBodySaved, AWalkSavedHalfwayGoesOnAlikeAfterALoad) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;  // the walk is not interrupted by a choice of the mind
  RunTurns(3);
  c->StopAction(1, 1);
  RunTurns(2);
  // A free place 40 units away.
  const TW3DVector at = c->body.position;
  TW3DVector goal{};
  bool found = false;
  for (int k = 0; k < 16 && !found; ++k) {
    const float a = static_cast<float>(k) * 0.3926991f;
    goal = {at.x + 40.0f * std::sin(a), at.y, at.z - 40.0f * std::cos(a)};
    found = CreatureIsPositionClear(goal, kCreaturePlaceRadius);
  }
  ASSERT_TRUE(found);
  ASSERT_EQ(c->body.WalkToPoint(goal, 1.0f, 2.0f, 0), 4);
  RunTurns(12);
  ASSERT_EQ(c->body.moveState, kBodyStateMoving);
  ASSERT_NE(c->body.Follower(), nullptr);
  ASSERT_NE(c->body.Follower()->FirstSegment(), nullptr);

  const std::string file = (work_.Path() / "walk.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // The save reader's fuzz seed of a creature walking a route.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "creature_walk",
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<TW3DVector> places;
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 40; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      places.push_back(PlayerCreature()->body.position);
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const std::vector<TW3DVector> walked = places;
  places.clear();
  const float dx = walked.back().x - goal.x, dz = walked.back().z - goal.z;
  const float ax = at.x - goal.x, az = at.z - goal.z;
  EXPECT_LT(dx * dx + dz * dz, ax * ax + az * az) << "the walk came nearer its goal";

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
    EXPECT_EQ(places[i].x, walked[i].x) << "turn " << i + 1;
    EXPECT_EQ(places[i].z, walked[i].z) << "turn " << i + 1;
  }
}

// The bones stand as the last turn composed them, in the saved game and in
// the one loaded from it: the next turn's steps read them before composing
// its own pose (limb spheres switched on at a fight move's start, reaches).
// Saved mid-walk, and with its pose frozen a few turns earlier (the frozen
// bones are the ones asked then).
TEST_F(CreatureBodySaved, TheBonesStandAfterALoadWhereTheSavedGamesStood) {
  struct Case {
    const char* what;
    bool frozen;
  };
  const Case cases[] = {{"walking", false}, {"frozen mid-walk", true}};
  game_->creatures.deliberation = false;
  RunTurns(3);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = PlayerCreature();
    ASSERT_NE(c, nullptr);
    c->StopAction(1, 1);
    const TW3DVector at = c->body.position;
    TW3DVector goal{};
    bool found = false;
    for (int i = 0; i < 16 && !found; ++i) {
      const float a = static_cast<float>(i) * 0.3926991f;
      goal = {at.x + 40.0f * std::sin(a), at.y, at.z - 40.0f * std::cos(a)};
      found = CreatureIsPositionClear(goal, kCreaturePlaceRadius);
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(c->body.WalkToPoint(goal, 1.0f, 2.0f, 0), 4);
    RunTurns(6);
    if (k.frozen) {
      c->body.FreezePose();
      RunTurns(3);
    }
    const std::vector<TW3DMatrix> pose = c->body.currentPose;
    std::vector<TW3DVector> bones;
    for (int32_t b = 0; b < c->body.BoneCount(); ++b) bones.push_back(c->body.GetBonePosition(b));
    const std::string file = (work_.Path() / "pose.sav").string();
    const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
    ASSERT_TRUE(saved.ok) << saved.error;
    RunTurns(4);
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    c = PlayerCreature();
    ASSERT_EQ(c->body.currentPose.size(), pose.size());
    for (size_t b = 0; b < pose.size(); ++b)
      EXPECT_EQ(std::memcmp(c->body.currentPose[b].m, pose[b].m, sizeof pose[b].m), 0) << "bone " << b;
    for (int32_t b = 0; b < c->body.BoneCount(); ++b) {
      const TW3DVector now = c->body.GetBonePosition(b);
      EXPECT_TRUE(now.x == bones[static_cast<size_t>(b)].x && now.y == bones[static_cast<size_t>(b)].y &&
                  now.z == bones[static_cast<size_t>(b)].z)
          << "bone " << b << " asked";
    }
  }
}

// The body's record of an older format holds no pose: it still loads (the
// pose is composed by the next turn, as before). A pose of another number
// of bones than the body's is refused by name, the body left as it was.
TEST_F(CreatureBodySaved, AnOlderBodyWithoutAPoseLoadsAndAPoseOfOtherBonesIsRefused) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(5);
  c->StopAction(1, 1);
  RunTurns(2);
  // The body's own record alone: it names no other thing.
  c->body.actionTarget = nullptr;
  c->body.heldObject = nullptr;
  GameOSFile out;
  GameOSFile::BeginSave();
  out.StartMemoryOnly();
  {
    GameArchive ar(&out, GameArchive::Mode::kWrite);
    c->body.Archive(ar);
    ASSERT_TRUE(ar.Ok());
  }
  const std::vector<uint8_t> record = out.TakeBuffer();
  const size_t poseBytes = 4 + 48 * static_cast<size_t>(c->body.BoneCount());
  ASSERT_GT(record.size(), poseBytes);
  struct Case {
    const char* what;
    int32_t format;
    int32_t bones;  // the count written before the matrices; -1: none (the older record)
    const char* refusal;  // null: it loads
  };
  const Case cases[] = {
      {"an older record", kSaveFormatCreaturePose - 1, -1, nullptr},
      {"a pose of one bone more", kSaveFormatCreaturePose, c->body.BoneCount() + 1, "creature body pose has"},
      {"a pose of no bones", kSaveFormatCreaturePose, 0, "creature body pose has 0 bones"},
  };
  const std::vector<TW3DMatrix> pose = c->body.currentPose;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<uint8_t> bytes(record.begin(), record.end() - static_cast<std::ptrdiff_t>(poseBytes));
    if (k.bones >= 0) {
      const auto n = static_cast<uint32_t>(k.bones);
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
      bytes.insert(bytes.end(), record.end() - static_cast<std::ptrdiff_t>(poseBytes) + 4, record.end());
    }
    GameOSFile in;
    in.ReadFromImage(std::move(bytes), 0);
    in.formatVersion = k.format;
    GameOSFile::BeginLoad();
    GameArchive ar(&in, GameArchive::Mode::kRead);
    c->body.Archive(ar);
    if (k.refusal == nullptr) {
      EXPECT_TRUE(ar.Ok()) << in.LastError();
      EXPECT_EQ(in.ImagePosition(), in.ImageSize());
    } else {
      EXPECT_FALSE(ar.Ok());
      EXPECT_NE(in.LastError().find(k.refusal), std::string::npos) << in.LastError();
    }
    ASSERT_EQ(c->body.currentPose.size(), pose.size());
    for (size_t b = 0; b < pose.size(); ++b)
      EXPECT_EQ(std::memcmp(c->body.currentPose[b].m, pose[b].m, sizeof pose[b].m), 0) << "bone " << b;
  }
}

// Whether the step under way sent the body on its walk is part of the saved
// game: a walk of its own that stood short fails that step after a load as
// it would have without one, and a goal an earlier step left does not.
TEST_F(CreatureBodySaved, WhetherTheStepUnderWaySentItsWalkIsKeptByASave) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  RunTurns(3);
  const std::string file = (work_.Path() / "ownwalk.sav").string();
  for (const int32_t own : {1, 0}) {
    SCOPED_TRACE(own);
    PlayerCreature()->agenda.ownWalk = own;
    const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
    ASSERT_TRUE(saved.ok) << saved.error;
    PlayerCreature()->agenda.ownWalk = 1 - own;
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(PlayerCreature()->agenda.ownWalk, own);
  }
}

// Saved while its desires are up and a plan they chose runs: the loaded
// game's creature wants, scores and switches alike, turn by turn.
TEST_F(CreatureBodySaved, TheMindGoesOnAlikeAfterASaveAndLoad) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(300);
  ASSERT_TRUE(c->mind.plan.IsValid());
  ASSERT_GT(c->mind.desires.value[c->mind.plan.desire], 0.0f);
  ASSERT_GT(c->mind.desires.sourceCount[c->mind.plan.desire], 0);
  const std::string file = (work_.Path() / "mind.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // The save reader's fuzz seed of a creature with its mind running.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "creature_mind",
                               std::filesystem::copy_options::overwrite_existing);
  struct Mind {
    uint64_t hash;
    int32_t desire, action, queued;
    float value;
  };
  auto run = [&]() {
    std::vector<Mind> out;
    for (int32_t i = 0; i < 120; ++i) {
      RunTurns(1);
      Creature* p = PlayerCreature();
      out.push_back({ComputeSavedStateHash(*game_), p->mind.plan.desire, p->CurrentAction(),
                     p->mind.plans.queueCount, p->mind.desires.value[35]});
    }
    return out;
  };
  const std::vector<Mind> whole = run();
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const std::vector<Mind> again = run();
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(again[i].hash, whole[i].hash) << "turn " << i + 1 << " after the load";
    EXPECT_EQ(again[i].desire, whole[i].desire) << "turn " << i + 1;
    EXPECT_EQ(again[i].action, whole[i].action) << "turn " << i + 1;
    EXPECT_EQ(again[i].queued, whole[i].queued) << "turn " << i + 1;
    EXPECT_EQ(again[i].value, whole[i].value) << "turn " << i + 1;
  }
}

// Led on its leash to a thing and slapped on the way, through the commands
// every machine runs: saved mid-walk, the loaded game's creature walks on,
// leashed, turn by turn alike.
TEST_F(CreatureBodySaved, ALeashedSlappedWalkGoesOnAlikeAfterALoad) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  RunTurns(5);
  c->StopAction(1, 1);
  // A villager 130 to 400 units off is the leash's end (beyond the rope's slack).
  Object* end = nullptr;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr && end == nullptr; l = l->nextLiving) {
    const float d = l->position.Distance(c->position);
    if (dynamic_cast<Villager*>(l) != nullptr && d > 130.0f && d < 400.0f) end = l;
  }
  ASSERT_NE(end, nullptr);
  auto send = [&](CommandRecord r) { game_->dispatcher.Dispatch(r, 0); };
  CommandRecord tie;
  tie.SetCode(kCmdLeashToObject);
  tie.SetObject(end);
  send(tie);
  ASSERT_TRUE(c->IsOnLeash());
  RunTurns(15);
  ASSERT_TRUE(c->body.IsMoving() || c->body.IsInPhysicalAction());
  CommandRecord slap;
  slap.SetCode(kCmdCreatureReaction);
  slap.SetObject(c);
  slap.SetInt32(16, 165);
  slap.SetInt32(20, 1);
  send(slap);
  EXPECT_EQ(c->body.currentAnim, 165);
  RunTurns(5);
  const std::string file = (work_.Path() / "leash.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&]() {
    std::vector<uint64_t> out;
    for (int32_t i = 0; i < 60; ++i) {
      RunTurns(1);
      out.push_back(ComputeSavedStateHash(*game_));
    }
    return out;
  };
  const std::vector<uint64_t> whole = run();
  const float walked = PlayerCreature()->position.Distance(end->position);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(PlayerCreature()->IsOnLeash()) << "the leash loads with its status";
  const std::vector<uint64_t> again = run();
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
  EXPECT_LT(walked, 400.0f);
}
