// The fireball and the explosion on the default land, headless. A fireball
// cast at a villager falls as a burning thing of the world that follows its
// atom, reaches the ground, hurts what is there and goes with its atom; an
// explosion with no spell breaks and destroys the things its front reaches,
// one a turn, never breaking a creature into pieces, and none at all with
// both limits 0; a game saved mid-fall or mid-blast goes on, loaded, with
// the same saved state turn by turn, and a load mid-spell leaves nothing of
// the going game's particle queues or fireballs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/collection.h"
#include "game/particles/effect_file.h"
#include "game/particles/interface.h"
#include "game/particles/target_list.h"
#include "game/particles/manager.h"
#include "game/particles/rules/explosion_rules.h"
#include "game/particles/rules/belief_rules.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/particles/rules/vortex_rules.h"
#include "game/world/magic/spell.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/gmap.h"
#include "game/world/things/living.h"
#include "game/particles/render_particle.h"
#include "tests/support/default_land.h"

namespace {

// Two kinds of run are checked here. The first two tests cast through the game's magic system and
// let RunTurns move the whole land, while the other three build a small particle effect from text
// and step only that effect. Those three raise game_->data.gameTurn by hand before each step,
// since nothing else advances the turn for them. Targets come from the land itself, through the
// global living list or the map cells, and each test asserts that it found one before using it.
// The save tests record state hashes around a save and a load and compare them.
constexpr int32_t kFireball = 1;

using FireballCast = testsupport::DefaultLandTest;

// Walks the global living list and returns the first entry that is a villager, so the choice
// depends on list order. Returns null when there is none, which callers must check.
Villager* FirstVillager() {
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (auto* v = dynamic_cast<Villager*>(l)) return v;
  return nullptr;
}

// The hash is taken after each run, so entry 0 is the state one turn on, not the starting state.
// The callback must advance exactly one turn for the entries to line up by turn, and it may also
// make checks of its own.
std::vector<uint64_t> Hashes(GameState& game, int32_t turns, const std::function<void()>& run) {
  std::vector<uint64_t> out;
  for (int32_t i = 0; i < turns; ++i) {
    run();
    out.push_back(ComputeSavedStateHash(game));
  }
  return out;
}

}  // namespace

TEST_F(FireballCast, TheBallFallsBurningHurtsWhereItLandsAndGoesOnAlikeAfterALoad) {
  Villager* villager = FirstVillager();
  ASSERT_NE(villager, nullptr);
  // Copied by value, so the target stays put even if the villager walks off or dies in the strike.
  const MapCoords at = villager->position;
  // Life of everything within 10 of the target, taken before the cast as the baseline for the
  // damage count. After the strike the stored pointers serve only as keys to look up, so an entry
  // whose living has gone is never followed.
  std::map<Living*, float> lifeBefore;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (l->position.Distance(at) < 10.0f) lifeBefore[l] = l->GetLife();
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[0], kFireball, at, at, nullptr, 1.0f));
  ASSERT_EQ(Spell::Count(), 1);
  RunTurns(2);
  ASSERT_EQ(MagicFireBall::Count(), 1) << "the ball is a thing of the world";
  MagicFireBall* ball = MagicFireBall::First();
  EXPECT_EQ(ball->GetPlayer(), &game_->players[0]) << "the caster's";
  EXPECT_GT(ball->GetTemperature(), 100.0f) << "hot";
  EXPECT_EQ(ball->IsInMap(), 0) << "in no map cell";
  EXPECT_EQ(ball->MayInterfaceAct(&game_->players[0]), 0) << "its own player's hand cannot catch it";
  EXPECT_EQ(ball->MayInterfaceAct(&game_->players[1]), 1);
  const float high = ball->position.height;
  EXPECT_GT(high, 30.0f);
  EXPECT_NEAR(ball->position.Distance(at), 0.0f, 0.5f) << "over the target";
  // The ball is fetched again through First() after these turns instead of through the earlier
  // pointer, and the starting height is kept as a plain number to compare with.
  RunTurns(5);
  ASSERT_EQ(MagicFireBall::Count(), 1);
  EXPECT_LT(MagicFireBall::First()->position.height, high) << "it falls with its atom";

  const std::string file = (work_.Path() / "fireball.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // The going game runs on from the moment of the save to give the reference hashes. Thirty turns
  // are also enough for the ball to land, which the next check needs.
  const std::vector<uint64_t> whole = Hashes(*game_, 30, [&] { RunTurns(1); });
  EXPECT_EQ(MagicFireBall::Count(), 0) << "it went with its atom at the ground";
  int32_t hurt = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    const auto before = lifeBefore.find(l);
    // Counts only those still on the list with less life than before; anything that has left the
    // list is picked up by the sum below.
    if (before != lifeBefore.end() && l->GetLife() < before->second) ++hurt;
  }
  int32_t alive = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) alive += lifeBefore.count(l) != 0 ? 1 : 0;
  // Adds the hurt to those that vanished. With 5 recorded, 4 still listed and 2 of these weakened,
  // it gives 2 + 5 - 4 = 3. All of this must be done before the load, as the recorded pointers
  // belong to the going game.
  EXPECT_GT(hurt + static_cast<int32_t>(lifeBefore.size()) - alive, 0) << "the strike reached what was there";

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // The going game had no ball left by now, so this one can only have come from the file.
  ASSERT_EQ(MagicFireBall::Count(), 1) << "the falling ball comes back with its atom";
  const std::vector<uint64_t> again = Hashes(*game_, 30, [&] {
    RunTurns(1);
    // The guard matters because the ball lands within these turns, after which there is no first
    // ball to look at.
    if (MagicFireBall::Count() == 1) EXPECT_NE(MagicFireBall::First()->atom, nullptr) << "bound to its atom again";
  });
  ASSERT_EQ(again.size(), whole.size());
  // The sizes were asserted equal above, so the index stays in range. Comparing turn by turn makes
  // the first failure name the turn where the two runs part.
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// A game loaded in the middle of a spell is the game saved: the fireball
// still falling comes back once (the game that goes lets go of its own),
// and the lightning strikes, arc candidates and belief sprites the going
// game had queued (no part of a save, and naming its things) are gone,
// so the loaded state hashes as the saved one did.
TEST_F(FireballCast, ALoadMidSpellClearsTheQueuesAndFireballsOfTheGameThatGoes) {
  Villager* villager = FirstVillager();
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[0], kFireball, at, at, nullptr, 1.0f));
  // Four turns fall between the 2 and 7 at which the test above finds the ball in flight, so the
  // save catches it still falling.
  RunTurns(4);
  ASSERT_EQ(MagicFireBall::Count(), 1) << "the ball is falling";
  TW3DVector where;
  at.ToWorld(&where);
  // One entry is put in each queue by hand, and the asserts below confirm they arrived. Without
  // that, the zero counts after the load would prove nothing.
  QueueLightningStrike(where, 1);
  AddObjectArcCandidate(villager);
  QueueBeliefSprite(where, 100, 0xFFFFFFFFu);
  ASSERT_EQ(QueuedLightningStrikes(), 1);
  ASSERT_EQ(ObjectArcCandidateCount(), 1);
  // At least one, not exactly one, so belief sprites queued by the game itself do not fail the
  // test.
  ASSERT_GE(QueuedBeliefSprites(), 1);
  const std::string file = (work_.Path() / "midspell.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // No turn runs between this hash and the one after the load, so the two must match exactly.
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // A ball left over from the going game would make this 2.
  EXPECT_EQ(MagicFireBall::Count(), 1) << "one falling ball, the loaded one";
  EXPECT_EQ(QueuedLightningStrikes(), 0);
  EXPECT_EQ(ObjectArcCandidateCount(), 0) << "no candidate names a thing of the game that went";
  EXPECT_EQ(QueuedBeliefSprites(), 0);
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
}

namespace {

// An explosion with no spell at the point: the system answers yes to every
// event, so the front breaks and destroys up to its limits.
class Blast {
 public:
  // The same number limits both destroying and breaking. Group 0 holds the explosion and group 1
  // the pieces, and the test looks both up by these numbers. If the text does not load, ok stays
  // false and manager stays null.
  Blast(const TW3DVector& at, int32_t limits) {
    const std::string text =
        "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 2 1 1 ENDPROPERTIES\n"
        "BEGINCLASS UR_Explosion Blast BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY InitialDelay FLOAT 0.15 "
        "PROPERTY MaxDistance FLOAT 15 PROPERTY SpreadSpeed FLOAT 30 PROPERTY MaxObjectsToDelete INTEGER " +
        std::to_string(limits) + " PROPERTY MaxObjectsToExplode INTEGER " + std::to_string(limits) +
        " ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_ExplodeObject Pieces BEGINPROPERTIES PROPERTY Group INTEGER 1 ENDPROPERTIES ENDCLASS\n";
    ok = file.LoadText(0, "blast.txt", text);
    if (!ok) return;
    manager = std::make_unique<PSysManager>(&file);
    manager->SetPosition(at);
    manager->Start();
  }
  void Step() {
    if (manager == nullptr) return;
    // The synchronised random source is selected just for the step and put back to the null source
    // afterwards, so the selection does not outlast the step.
    PSysRandomSource::SelectSynchronised();
    manager->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  // Declared before manager, which is given its address: members are destroyed in reverse order,
  // so the file outlives the manager.
  PSysFileData file;
  bool ok = false;
  std::unique_ptr<PSysManager> manager;
};

}  // namespace

TEST_F(FireballCast, AnExplosionDestroysWhatItsFrontReachesOneATurnUpToItsLimits) {
  Villager* villager = FirstVillager();
  ASSERT_NE(villager, nullptr);
  TW3DVector at;
  villager->position.ToWorld(&at);
  struct Case {
    int32_t limits;
    bool touches;
  };
  // The case with limits 0 runs first because it should leave the land as it was; the second case
  // destroys things. The count is taken afresh for each case.
  for (const Case c : {Case{0, false}, Case{20, true}}) {
    // Counts active livings within 15 of the villager, the same reach as MaxDistance in the effect
    // text. It is called again after the blast only in the case that touches nothing.
    auto countNear = [&] {
      int32_t n = 0;
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (l->IsActive() == 1 && l->position.Distance(villager->position) < 15.0f) ++n;
      return n;
    };
    const int32_t before = countNear();
    ASSERT_GT(before, 0);
    Blast blast(at, c.limits);
    ASSERT_TRUE(blast.ok) << blast.file.LastError();
    int32_t lastGone = 0;
    int32_t mostInOneTurn = 0;
    for (int32_t turn = 0; turn < 15; ++turn) {
      game_->data.gameTurn += 1;
      blast.Step();
      AtomCollection* c0 = blast.manager->FindCollection(0);
      for (BaseCollectionModifierData* d = c0 != nullptr ? c0->collectionData : nullptr; d != nullptr; d = d->next) {
        if (auto* e = dynamic_cast<UR_Explosion::CollectionData*>(d)) {
          // objectsDestroyed is a running total, so the difference from the last step is what this
          // step took: going from 3 to 4 gives 1. The largest difference over all steps is kept.
          mostInOneTurn = std::max(mostInOneTurn, e->objectsDestroyed - lastGone);
          lastGone = e->objectsDestroyed;
          EXPECT_LE(e->objectsBroken, e->objectsDestroyed) << "broken things are destroyed too";
        }
      }
    }
    if (!c.touches) {
      EXPECT_EQ(countNear(), before) << "limits 0: nothing is touched";
      EXPECT_EQ(lastGone, 0);
    } else {
      EXPECT_GT(lastGone, 0) << "the front reached things";
      // Equality checks both sides: some step took a thing, and no step took two. At that pace 15
      // steps take at most 15 things, below the limit of 20.
      EXPECT_EQ(mostInOneTurn, 1) << "one thing a step";
      EXPECT_GT(blast.manager->FindCollection(1)->atomCount, 0) << "broken things fly as fragments";
    }
  }
}

namespace {

// A tornado with no spell (the system lets it take anything it can lift)
// standing on a tree.
class Twister {
 public:
  // Unlike Blast, Step and Flying use manager without a null check, so a caller must see that ok
  // is true before calling either.
  explicit Twister(const TW3DVector& at) {
    ok = file.LoadText(0, "tornado.txt",
                       "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                       "BEGINCLASS ParticleSpriteCreator Dot BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                       "BEGINCLASS UR_Tornado Funnel BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator "
                       "PERSIS_PNTR Dot PROPERTY GroupFlying INTEGER 1 PROPERTY FadeInTime FLOAT 0.3 PROPERTY "
                       "TopHeight FLOAT 12 PROPERTY TopMoveAmp FLOAT 0 ENDPROPERTIES ENDCLASS\n");
    if (!ok) return;
    manager = std::make_unique<PSysManager>(&file);
    manager->SetPosition(at);
    manager->Start();
  }
  void Step() {
    PSysRandomSource::SelectSynchronised();
    manager->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  // Things in flight are atoms of a collection nested under the first atom of group 0. This
  // returns that atom's first subcollection, or null while there is no collection or no atom.
  AtomCollection* Flying() {
    AtomCollection* c = manager->FindCollection(0);
    return c != nullptr && c->atoms != nullptr ? c->atoms->subCollections : nullptr;
  }
  PSysFileData file;
  bool ok = false;
  std::unique_ptr<PSysManager> manager;
};

}  // namespace

TEST_F(FireballCast, ATornadoLiftsAThingOnAThirdTurnAndLetsItGoNearItsTop) {
  Object* tree = nullptr;
  GMap* map = TheGameMap();
  ASSERT_NE(map, nullptr);
  // Both loop conditions test tree as well, because the break below leaves only the walk through
  // one cell.
  for (uint32_t row = 0; row < 512 && tree == nullptr; ++row)
    for (uint32_t column = 0; column < 512 && tree == nullptr; ++column) {
      // A cell index goes in the upper 16 bits of a map coordinate, so row 3 becomes 196608. A
      // null cell is treated as an empty list.
      MapCell* cell = map->GetCell(MapCoords(static_cast<int32_t>(row << 16), static_cast<int32_t>(column << 16), 0.0f));
      for (Object* o = cell != nullptr ? cell->fixedHead : nullptr; o != nullptr; o = o->GetNextInCell(cell))
        if (o->CanBeThrown() != 0 && o->GetRadius() < 6.0f && o->IsActive() == 1) {
          tree = o;
          break;
        }
    }
  ASSERT_NE(tree, nullptr) << "a thing the funnel can lift";
  TW3DVector at;
  tree->position.ToWorld(&at);
  Twister twister(at);
  ASSERT_TRUE(twister.ok) << twister.file.LastError();
  int32_t liftedTurn = -1, goneTurn = -1;
  for (int32_t i = 0; i < 600 && goneTurn < 0; ++i) {
    game_->data.gameTurn += 1;
    twister.Step();
    AtomCollection* flying = twister.Flying();
    ASSERT_NE(flying, nullptr);
    // Worked out anew each turn from the flying atoms, so the turn the thing is let go shows up as
    // carried turning false again.
    bool carried = false;
    for (AtomCore* a = flying->atoms; a != nullptr; a = a->next) {
      auto* held = dynamic_cast<RenderParticleGameObject*>(a->renderParticle);
      if (held != nullptr && held->object == tree) carried = true;
    }
    if (carried && liftedTurn < 0) {
      // The game's turn is recorded, not the loop index, because the every-third-turn rule is
      // checked against the game's counter, which need not start at a multiple of 3.
      liftedTurn = game_->data.gameTurn;
      EXPECT_EQ(liftedTurn % 3, 0) << "things are taken on every third turn";
      EXPECT_GE(twister.manager->age, 0.3f) << "not before it has faded in";
      EXPECT_EQ(tree->IsInMap(), 0) << "out of the map's cells while carried";
    }
    // Reached only after a lift, so a thing not yet taken does not count as let go. If it is never
    // let go, goneTurn stays -1 and the last check fails.
    if (liftedTurn >= 0 && !carried) goneTurn = game_->data.gameTurn;
  }
  ASSERT_GE(liftedTurn, 0) << "the funnel took the thing at its foot";
  EXPECT_GT(goneTurn, liftedTurn) << "and let it go near the top";
}

namespace {

class TakerLog : public VortexTaker {
 public:
  // Keeps the pointers in the order they were handed over and does not own them; the test reads
  // how many there are.
  void TakeObject(GameThing* thing) override { taken.push_back(thing); }
  std::vector<GameThing*> taken;
};

}  // namespace

TEST_F(FireballCast, AVortexCarriesItsCaptureDownItsSpiralAndSwallowsIt) {
  GMap* map = TheGameMap();
  ASSERT_NE(map, nullptr);
  Object* thing = nullptr;
  for (uint32_t row = 0; row < 512 && thing == nullptr; ++row)
    for (uint32_t column = 0; column < 512 && thing == nullptr; ++column) {
      MapCell* cell = map->GetCell(MapCoords(static_cast<int32_t>(row << 16), static_cast<int32_t>(column << 16), 0.0f));
      for (Object* o = cell != nullptr ? cell->fixedHead : nullptr; o != nullptr; o = o->GetNextInCell(cell))
        if (o->CanBeThrown() != 0 && o->IsActive() == 1) {
          thing = o;
          break;
        }
    }
  ASSERT_NE(thing, nullptr);
  TW3DVector at;
  thing->position.ToWorld(&at);
  // The centre lies 30 along x from the thing, so the spiral starts at radius 30 and the first
  // measured radius should still be above 29.
  const TW3DVector centre{at.x + 30.0f, at.y, at.z};
  PSysFileData file;
  ASSERT_TRUE(file.LoadText(0, "vortex.txt",
                            "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                            "BEGINCLASS UR_VortexAttract Pull BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                            "ENDPROPERTIES ENDCLASS\n"))
      << file.LastError();
  auto* effect = PSYS_NEW RZPSysInterface();
  ASSERT_NE(effect, nullptr);
  // The manager is handed to the effect, and the test deletes only the effect at the end.
  effect->manager = PSYS_NEW PSysManager(&file);
  effect->SetPosition(centre);
  effect->manager->Start();
  TakerLog vortex;
  VortexCapture capture;
  capture.object = thing;
  capture.vortex = &vortex;
  // Elements 9 to 11 take the thing's world position, so the capture starts where the thing
  // stands.
  capture.matrix[9] = at.x;
  capture.matrix[10] = at.y;
  capture.matrix[11] = at.z;
  ASSERT_TRUE(AddVortexCapture(effect, capture));
  float firstRadius = -1.0f, lowest = 1e9f;
  bool swallowed = false;
  for (int32_t i = 0; i < 400 && !swallowed; ++i) {
    game_->data.gameTurn += 1;
    effect->UpdateOneTurn(nullptr);
    AtomCollection* c = effect->manager->FindCollection(0);
    ASSERT_NE(c, nullptr);
    if (c->atoms == nullptr) {
      // An empty collection on the first pass is not taken as the end. If no atom ever appeared,
      // the check on lowest would still fail, since it would keep its starting 1e9.
      swallowed = i > 0;
      continue;
    }
    // The atom's position is in the collection's own frame and must be turned into world
    // coordinates before it is compared with the centre.
    const TW3DVector p = c->FrameToWorld(c->atoms->position);
    // Level distance only; the height is left out and followed separately through lowest.
    const float r = std::sqrt((p.x - centre.x) * (p.x - centre.x) + (p.z - centre.z) * (p.z - centre.z));
    // A radius cannot be negative, so -1 marks that none has been measured, and these checks run
    // once, on the first turn with an atom.
    if (firstRadius < 0.0f) {
      firstRadius = r;
      EXPECT_GT(r, 29.0f) << "pulled in at an eighth of the rate at first";
      EXPECT_EQ(vortex.taken.size(), 1u) << "the vortex hears it was taken";
      EXPECT_EQ(thing->IsInMap(), 0) << "out of the map's cells while carried";
    }
    lowest = std::min(lowest, p.y - centre.y);
  }
  EXPECT_TRUE(swallowed) << "the atom reached the centre";
  EXPECT_LT(lowest, -20.0f) << "it sank below the ground near the centre";
  EXPECT_NE(thing->IsActive(), 1) << "the thing went with its atom";
  delete effect;
}
