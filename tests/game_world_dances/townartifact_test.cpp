// Town artifacts: villagers dance round a town's artifact, a finished dance
// charges it by the formula with diminishing returns, a charged artifact
// shows its spot visual, a detach sends the dancers away, the land line,
// and the artifact's saved record; dancers walking to their places; the
// town's Relaxation sending its villagers there, a foreign artifact's
// impression and a worship site's artifacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/state/standins/noparticlesteps.h"
#include "game/player/player.h"
#include "game/world/dances/dance.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const MapCoords kCentre = MapCoords::FromCell(200, 200);

// Effects that exist (the particle system is not built here).
class Effects : public NoParticleSteps {
 public:
  GameThing* CreateEffect(int32_t, const TW3DVector&, float) override { return new (__FILE__, __LINE__) GameThing(); }
  int StopEffect(GameThing*) override { return 1; }
  void ReleaseEffect(GameThing* effect) override { delete effect; }
};

MapCoords Near(float dx, float dz) {
  MapCoords at = kCentre;
  at.x += static_cast<int32_t>(dx * 6553.6f);
  at.z += static_cast<int32_t>(dz * 6553.6f);
  return at;
}

class ArtifactTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    previous_ = CurrentGame().Install(static_cast<ParticleSteps*>(&effects_));
    for (int32_t kind : {15, 16, 18}) {
      GDanceInfo& r = DanceInfoTable()[kind];
      r.own.SetI32(0, 20);    // 20 turns
      r.own.SetI32(136, 1);   // waits for dancers
      r.own.SetI32(152, 6);   // six wanted
    }
    MobileStaticInfoTable()[9].SetObjectType(28);
    GSpotVisualInfo& glow = SpotVisualInfoTable()[kArtifactSpotVisual];
    glow.own.SetI32(32, 1);        // an effect
    glow.own.SetI32(36, 100000);   // that lasts
    town_ = MakeTown(kCentre, 0);
    stone_ = dynamic_cast<Fixed*>(
        MobileStatic::CreateOriented(Near(5.0f, 0.0f), &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f));
  }
  std::vector<Villager*> Dancers(int32_t n) {
    std::vector<Villager*> made;
    for (int32_t i = 0; i < n; ++i) {
      Villager* v = Make(Near(-6.0f + 2.0f * static_cast<float>(i), 8.0f));
      town_->AddVillager(v);
      made.push_back(v);
    }
    return made;
  }
  void TearDown() override {
    DeleteAllWorldThings();
    CurrentGame().Install(previous_);
    PeopleTest::TearDown();
  }
  void Advance(int32_t turns) { data_->gameTurn += turns; }
  Effects effects_;
  ParticleSteps* previous_ = nullptr;
  Town* town_ = nullptr;
  Fixed* stone_ = nullptr;
};

}  // namespace

TEST_F(ArtifactTest, AFinishedDanceChargesTheArtifactByTheFormula) {
  ASSERT_NE(stone_, nullptr);
  TownArtifact* a = TownAddArtifact(town_, stone_, town_->GetPlayer());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ArtifactOf(stone_), a);
  ASSERT_EQ(town_->artifacts.size(), 1u);
  EXPECT_EQ(TownAddArtifact(town_, stone_, town_->GetPlayer()), a);  // once in the list
  EXPECT_EQ(town_->artifacts.size(), 1u);
  EXPECT_EQ(a->power, kArtifactInitialPower);
  EXPECT_FALSE(a->IsCharged());
  a->SetPower(1.0f);  // exactly 1.0 is not charged
  EXPECT_EQ(a->spotVisual, nullptr);
  a->SetPower(kArtifactInitialPower);

  for (Villager* v : Dancers(6)) {
    EXPECT_GT(a->GetAttraction(v), 0.0f);
    ASSERT_EQ(a->AddVisitor(v), 1);
  }
  ASSERT_NE(a->dance, nullptr);
  EXPECT_EQ(a->dance->MemberCount(), 6);
  EXPECT_EQ(a->GetFreePlaceFraction(), 0.0f);  // six of six wanted
  Advance(1);
  a->dance->ProcessTurn();  // starts: enough dancers
  EXPECT_EQ(a->dance->waiting, 0);
  a->ProcessTurn();
  EXPECT_EQ(a->dancing, 1);
  EXPECT_EQ(a->danceStart, data_->gameTurn);
  Villager* someone = Dancers(1)[0];
  EXPECT_EQ(a->GetAttraction(someone), 0.0f);  // while dancing

  // Not over yet: nothing charged.
  Advance(10);
  a->ProcessTurn();
  EXPECT_EQ(a->dancing, 1);
  EXPECT_EQ(a->GetTurnsLeft(), 10);
  // Over: t 1 (the town's factor at least 1), r, n = 6/6, c = 1, K = 1.
  Advance(10);
  a->ProcessTurn();
  EXPECT_EQ(a->dancing, 0);
  EXPECT_EQ(a->dance->waiting, 1);
  EXPECT_FLOAT_EQ(a->power, kArtifactInitialPower + 300.0f * kArtifactChargeRate);
  EXPECT_TRUE(a->IsCharged());
  ASSERT_NE(a->spotVisual, nullptr);  // shown once charged, at the thing
  EXPECT_EQ(a->spotVisual->strength, a->power);  // made at 1.0, set to the power
  EXPECT_EQ(a->glow, 0);  // no player to glow for
  EXPECT_FLOAT_EQ(ArtifactFactorOf(stone_), a->power + 1.0f);

  // Diminishing returns: at power 4 a charge of x adds 75 x.
  a->SetPower(4.0f);
  EXPECT_EQ(a->spotVisual->strength, 4.0f);  // the visual follows the power
  a->AddCharge(1.0f);
  EXPECT_FLOAT_EQ(a->power, 79.0f);
  a->SetPower(1.0f);
  EXPECT_FALSE(a->IsCharged());
  a->AddCharge(0.5f);
  EXPECT_FLOAT_EQ(a->power, 151.0f);
}

TEST_F(ArtifactTest, ADetachSendsTheDancersAwayAndAGoneThingTakesItsArtifact) {
  TownArtifact* a = TownAddArtifact(town_, stone_, town_->GetPlayer());
  ASSERT_NE(a, nullptr);
  std::vector<Villager*> dancers = Dancers(3);
  for (Villager* v : dancers) ASSERT_EQ(a->AddVisitor(v), 1);
  Advance(1);
  a->dance->ProcessTurn();
  a->ProcessTurn();
  ASSERT_EQ(a->dancing, 1);
  for (Villager* v : dancers) EXPECT_EQ(v->GetEffectiveState(), kArtifactDancingState);
  a->Detach();
  EXPECT_EQ(a->dancing, 0);
  EXPECT_TRUE(town_->artifacts.empty());
  EXPECT_EQ(a->town, town_);  // the fields keep their values
  for (Villager* v : dancers) EXPECT_NE(v->GetEffectiveState(), kArtifactDancingState);
  // Its thing removed, the artifact and its dance go at the next pass.
  Dance* dance = a->dance;
  EXPECT_EQ(ArtifactCount(), 1);
  stone_->Remove(false);
  ArtifactsRemoveIfObjectGone();
  EXPECT_NE(a->flags & kThingRemoved, 0);
  EXPECT_NE(dance->flags & kThingRemoved, 0);
  EXPECT_EQ(ArtifactCount(), 0);
}

TEST_F(ArtifactTest, TheLandLineAndTheSavedRecord) {
  TownArtifact* a = MakeArtifactFromSetup(stone_, town_, nullptr, 2.5f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->power, 2.5f);
  std::string line;
  EXPECT_FALSE(a->WriteSetupLine(&line, false, "PLAYER_ONE"));  // no player: no line
  EXPECT_TRUE(line.empty());
  a->player = reinterpret_cast<GPlayer*>(stone_);  // any player will do for the line
  EXPECT_TRUE(a->WriteSetupLine(&line, false, "PLAYER_ONE"));
  EXPECT_EQ(line, "MAKE_LAST_OBJECT_ARTIFACT(1, \"PLAYER_ONE\", 2.500000)\n");
  line.clear();
  a->WriteSetupLine(&line, true, "PLAYER_ONE");
  EXPECT_EQ(line, "MAKE_LAST_OBJECT_ARTIFACT(-1, \"PLAYER_ONE\", 2.500000)\n");
  a->player = nullptr;

  RegisterWorldSaveClasses();
  testsupport::TempDir tmp("veldmark-artifact");
  const std::string path = (tmp.Path() / "artifact.sav").string();
  a->dancing = 1;
  a->danceStart = 77;
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(a);
    ASSERT_NE(GameOSFile::writeOk, 0);
    file.Close();
  }
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  auto* loaded = dynamic_cast<TownArtifact*>(file.ReadThingRef());
  ASSERT_NE(GameOSFile::readOk, 0);
  ASSERT_NE(loaded, nullptr);
  file.FixUpAfterLoad();
  EXPECT_EQ(loaded->power, 2.5f);
  EXPECT_EQ(loaded->dancing, 1);
  EXPECT_EQ(loaded->danceStart, 77);
  EXPECT_EQ(loaded->GetSaveType(), 259);
  loaded->Delete();
  ClearInfoRegistry();
}

// Dancers of a script's dance walk to their places on the figure: a ring of
// four, each ending within a world unit of its place.
TEST_F(ArtifactTest, DancersWalkToTheirPlacesOnTheFigure) {
  Dance* d = Dance::Make(kCentre, 0, nullptr, 0, false);
  ASSERT_NE(d, nullptr);
  d->Start();
  std::vector<Villager*> dancers = Dancers(4);
  for (Villager* v : dancers) {
    ASSERT_EQ(d->TryJoin(v), 1);
    v->SetState(kVillagerStateScriptGroup);
    const MapCoords place = d->PlacePosition(d->position, d->groups[0], v->placeInGroup);
    EXPECT_GT(MapDistance(v->position, place), 4.0f);  // far from it at first
  }
  for (int32_t t = 0; t < 400; ++t) {
    Turn();
    d->ProcessTurn();
  }
  for (Villager* v : dancers) {
    const MapCoords place = d->PlacePosition(d->position, d->groups[0], v->placeInGroup);
    EXPECT_LT(MapDistance(v->position, place), 1.0f) << "dancer " << static_cast<int>(v->placeInGroup);
    // On the ring: 10 world units from the middle (size 20).
    EXPECT_NEAR(MapDistance(place, d->position), 10.0f, 0.05f);
  }
}

// The town's Relaxation sends a villager to the pastime that attracts it
// most: the artifact's dance takes it in (state 253); nothing attracts while
// the dance is on, and Playtime itself serves nobody.
TEST_F(ArtifactTest, RelaxationSendsAVillagerToTheArtifactsDanceUnlessItIsOn) {
  Villager* first = Dancers(1)[0];
  EXPECT_EQ(first->IsAcceptedByTown(), 0) << "no pitch and no artifact: nothing to go to";
  TownArtifact* a = TownAddArtifact(town_, stone_, town_->GetPlayer());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(first->PlaytimeTask(), 0);
  EXPECT_EQ(first->IsAcceptedByTown(), 1);
  ASSERT_NE(a->dance, nullptr);
  EXPECT_EQ(a->dance->MemberCount(), 1);
  EXPECT_EQ(first->GetEffectiveState(), kArtifactDanceOnState);
  a->dancing = 1;
  EXPECT_EQ(Dancers(1)[0]->IsAcceptedByTown(), 0) << "while the dance is on it attracts nobody";
  EXPECT_EQ(a->dance->MemberCount(), 1);
}

// Another player's charged artifact danced round impresses the town: its
// belief in that player grows by the artifact's impression, once in an
// artifact period of the town's record.
TEST_F(ArtifactTest, AForeignArtifactsDanceImpressesTheTownOnceAPeriod) {
  GPlayer rival;
  rival.number = 1;
  TownInfoTable()[0].own.SetI32(96, 100);  // the artifact period
  TownArtifact* a = TownAddArtifact(town_, stone_, &rival);
  ASSERT_NE(a, nullptr);
  for (Villager* v : Dancers(3)) ASSERT_EQ(a->AddVisitor(v), 1);
  a->SetPower(2.0f);
  data_->gameTurn = 1000;
  a->dance->Start();
  const float impression = a->GetImpression();
  // i (1) x a (the power, 2) x dancers / people (3 of 3).
  EXPECT_FLOAT_EQ(impression, 2.0f);
  const float before = town_->belief.pending[1];
  a->ProcessTurn();  // the dance runs with dancers: the town is told
  EXPECT_FLOAT_EQ(town_->belief.pending[1] - before, impression);
  EXPECT_EQ(town_->players[1].lastArtifactTurn, 1000);
  Advance(1);
  a->ProcessTurn();
  EXPECT_FLOAT_EQ(town_->belief.pending[1] - before, impression) << "not again within the period";
  // Its own player's artifact never impresses the town.
  a->player = town_->GetPlayer();
  data_->gameTurn = 5000;
  town_->OnArtifactDance(a);
  EXPECT_FLOAT_EQ(town_->belief.pending[1] - before, impression);
  a->player = nullptr;
  TownInfoTable()[0].own.SetI32(96, 0);
}

// A worship site's artifacts: kept in the order taken, grown together by
// the site's charge (an artifact whose thing went is not), and let go when
// the site goes.
TEST_F(ArtifactTest, ASitesArtifactsGrowTogetherAndAreLetGoWithTheirSite) {
  Fixed* site = stone_;
  Fixed* other = dynamic_cast<Fixed*>(
      MobileStatic::CreateOriented(Near(-5.0f, 0.0f), &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f));
  Fixed* gone = dynamic_cast<Fixed*>(
      MobileStatic::CreateOriented(Near(0.0f, 5.0f), &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(gone, nullptr);
  TownArtifact* kept = WorshipSiteAddArtifact(site, other, nullptr);
  TownArtifact* lost = WorshipSiteAddArtifact(site, gone, nullptr);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(SiteArtifactsOf(site), (std::vector<TownArtifact*>{lost, kept}));
  EXPECT_EQ(WorshipSiteAddArtifact(site, other, nullptr), kept) << "once in the list";
  EXPECT_EQ(SiteArtifactsOf(site).size(), 2u);
  gone->Remove(false);
  GrowSiteArtifacts(site, 0.01f);
  EXPECT_FLOAT_EQ(kept->power, kArtifactInitialPower + 3.0f);
  EXPECT_FLOAT_EQ(lost->power, kArtifactInitialPower) << "its thing went";
  GrowSiteArtifacts(site, 0.0f);
  EXPECT_FLOAT_EQ(kept->power, kArtifactInitialPower + 3.0f);
  ForgetSiteArtifacts(site);
  EXPECT_TRUE(SiteArtifactsOf(site).empty());
  EXPECT_EQ(kept->worshipSite, nullptr);
  GrowSiteArtifacts(site, 0.01f);
  EXPECT_FLOAT_EQ(kept->power, kArtifactInitialPower + 3.0f) << "a site let go of grows it no more";
}
