// Lightning: the targets a bolt finds (ground points when the world has
// nothing, the manager's points within reach), what its forks strike and
// report, the ground and the shields that stop them, the close-down, the
// weather's strikes and a running bolt saved and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/particles/save.h"
#include "game/particles/shield.h"
#include "tests/game_particles/particle_fixture.h"
#include "tools/effectbuild/effect_writer.h"

namespace {

using psystest::ParticleTest;

// Records what bolts do to the game. A strike arrives as event 3 when the effect has a spell and
// as an effect row when it has none; both ways add to strikes, so a test can check the places
// without caring which was used.
class LightningLink : public psystest::TestLink {
 public:
  int SpellEvent(GameThing* spell, const PSysSpellEvent& event) override {
    // The base's event counts are kept going as well, since tests read them through events.
    psystest::TestLink::SpellEvent(spell, event);
    if (event.kind == 3) {
      strikes.push_back(event.position);
      strikeSpells.push_back(spell);
      strikeValues.push_back(event.value);
    }
    if (event.kind == 4) shieldHits.push_back(event.position);
    // For a shield hit the answer decides the bolt's fate: 0 means that the shield holds, 1 that
    // it gives way and the bolt goes on.
    return event.kind == 4 ? shieldAnswer : 1;
  }
  void ApplyEffectRow(int32_t row, const TW3DVector& at) override {
    rows.push_back(row);
    strikes.push_back(at);
  }
  int shieldAnswer = 1;
  std::vector<TW3DVector> strikes;
  std::vector<TW3DVector> shieldHits;
  std::vector<GameThing*> strikeSpells;
  std::vector<float> strikeValues;
  std::vector<int32_t> rows;
};

class LightningTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&link_);
  }
  void TearDown() override {
    manager_.reset();
    file_.reset();
    // The shields live in a list outside the fixture, so one left behind would stop bolts in the
    // next test.
    DeleteAllDefensiveShields();
    ParticleTest::TearDown();
  }
  // One bolt in group 0 with its forks in group 1; `extra` adds properties.
  void Build(const std::string& extra) {
    // The bolt's group exists from the start; the fork group is left for the rule to fill. The
    // extra text comes after the fixed properties, so a property named again there takes the place
    // of the earlier value.
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(
        0, "bolt.txt",
        "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 2 1 0 ENDPROPERTIES\n"
        "BEGINCLASS ParticleChainCreator Fork BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_Lightning Bolt BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Fork "
        "PROPERTY ForkGroup INTEGER 1 PROPERTY CastingFromHand BOOL 0 PROPERTY MaxJointsPerFork INTEGER 5 " +
            extra + " ENDPROPERTIES ENDCLASS\n"))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    // The bolt starts 40 above the flat ground, at x 100 and z 100, the centre the reach of the
    // search is measured from.
    manager_->SetPosition(TW3DVector{100, 40, 100});
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  int Step(bool enabled = true) {
    // A copy, so that a disabled step does not leave the stored parameters disabled.
    PSysUpdateParams params = params_;
    params.enabled = enabled ? 1 : 0;
    PSysRandomSource::SelectSynchronised();
    ++data_.gameTurn;
    const int r = manager_->Step(params, 100);
    PSysRandomSource::SelectNull();
    return r;
  }
  // Looks through the first collection, the bolt's own, and gives null when the rule has not made
  // its data yet.
  UR_Lightning::CollectionData* Data() {
    for (BaseCollectionModifierData* d = manager_->collections->collectionData; d != nullptr; d = d->next)
      if (auto* l = dynamic_cast<UR_Lightning::CollectionData*>(d)) return l;
    return nullptr;
  }
  PSysUpdateParams params_;
  // Hides the fixture's link of the same name, which is why SetUp has to install this one itself.
  LightningLink link_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

// Leaves the height out, since targets and strikes are compared by their place on the map.
float Horizontal(const TW3DVector& a, const TW3DVector& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(LightningTest, AnEmptyWorldGivesGroundPointsAndEveryStrikeHitsOneOfThem) {
  Build("PROPERTY MinLightningObjects INTEGER 4 PROPERTY DefaultSearchRadius FLOAT 30 PROPERTY RenewSearchEvery FLOAT 0");
  Step();
  UR_Lightning::CollectionData* d = Data();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->targets.size(), 4u) << "the ground fill, nothing else found";
  EXPECT_EQ(d->forks.size(), 8u) << "two forks a target";
  EXPECT_EQ(d->strikeLimit, 4);
  for (const LightningTarget& t : d->targets) {
    EXPECT_EQ(t.isObject, 0);
    // The random ground points keep to the inner part of the reach: 0.6 * 30 = 18 units.
    EXPECT_LT(Horizontal(t.position, TW3DVector{100, 0, 100}), 0.6f * 30.0f);
    EXPECT_FLOAT_EQ(t.position.y, 2.0f) << "two above the flat ground";
  }
  for (int i = 0; i < 30; ++i) Step();
  ASSERT_FALSE(link_.strikes.empty()) << "thirty bolts strike something";
  for (const TW3DVector& s : link_.strikes) {
    bool isTarget = false;
    // Strikes from all the steps are compared with a single list of targets, which holds only
    // while the targets found in the first step are kept.
    for (const LightningTarget& t : d->targets) isTarget |= Horizontal(s, t.position) < 1e-3f;
    EXPECT_TRUE(isTarget) << "a strike lands on a target, never at a fork's split point";
  }
  for (int32_t row : link_.rows) EXPECT_EQ(row, 11) << "without a spell the general row 11 is applied";
  // An effect row adds to both lists but an event of kind 3 to strikes alone, so equal sizes prove
  // that no strike went out as an event.
  EXPECT_TRUE(link_.strikes.size() == link_.rows.size()) << "no spell: no event, the row at the point";
}

TEST_F(LightningTest, PropertiesAndTheManagersPoints) {
  Build("PROPERTY TakeTargetsFromManager BOOL 1 PROPERTY DefaultSearchRadius FLOAT 20 "
        "PROPERTY MinLightningObjects INTEGER 1");
  // The children stand in the order of the text: the fork creator is 0 and the bolt is 1.
  auto* rule = dynamic_cast<UR_Lightning*>(file_->Children()[1]);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->maxLightningObjects, 50) << "unset: 50 though its range ends at 30";
  // Two within reach, one beyond it (taken from the list and lost).
  manager_->targets.AddPosition(TW3DVector{110, 0, 100});
  manager_->targets.AddPosition(TW3DVector{90, 0, 105});
  manager_->targets.AddPosition(TW3DVector{150, 0, 100});
  GameThing spell;
  // Having a spell is what turns the strikes from effect rows into events.
  manager_->spell = &spell;
  Step();
  UR_Lightning::CollectionData* d = Data();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->targets.size(), 2u);
  EXPECT_EQ(manager_->targets.Count(), 0) << "the list consumed";
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_GT(link_.events[3], 0) << "strikes go to the spell as event 3";
  EXPECT_TRUE(link_.rows.empty());
  for (const TW3DVector& s : link_.strikes) EXPECT_LT(Horizontal(s, TW3DVector{100, 0, 100}), 20.0f);
  const int32_t before = link_.events[3];
  for (int i = 0; i < 5; ++i) Step(false);
  EXPECT_EQ(link_.events[3], before) << "a disabled effect throws no bolt";
}

TEST_F(LightningTest, TheGroundAndAHoldingShieldStopABolt) {
  struct Case {
    const char* what;
    TW3DVector target;
    bool shield;
    int answer;
    int strikes;  // 1: some strike lands, 0: none
    int shieldHits;
  };
  // The last two numbers are yes or no, not counts. The target is 4 units to the side of the
  // bolt's foot. With a shield it is also the sphere's centre, so a bolt has to cross the surface
  // to reach it.
  const Case cases[] = {
      {"open sky", {104, 0, 100}, false, 1, 1, 0},
      {"a target under the ground", {104, -30, 100}, false, 1, 0, 0},
      {"a shield that holds", {104, 0, 100}, true, 0, 0, 1},
      {"a shield that gives way", {104, 0, 100}, true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // Assigning in place clears the records but keeps the link at the same address, so the pointer
    // installed in SetUp stays good.
    link_ = LightningLink();
    link_.shieldAnswer = c.answer;
    Build("PROPERTY TakeTargetsFromManager BOOL 1 PROPERTY MinLightningObjects INTEGER 1");
    GameThing spell;
    manager_->spell = &spell;
    manager_->targets.AddPosition(c.target);
    PSysFileData shieldFile;
    ASSERT_TRUE(shieldFile.LoadText(0, "s.txt", "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"));
    // A bare effect that does nothing but own the shield; the hits are put into its target list,
    // where the check below looks for them.
    PSysManager owner(&shieldFile);
    if (c.shield) CreateDefensiveSphere(&owner, c.target, 6.0f);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(link_.strikes.empty() ? 0 : 1, c.strikes) << c.what;
    EXPECT_EQ(link_.shieldHits.empty() ? 0 : 1, c.shieldHits) << c.what;
    if (c.shield) {
      EXPECT_GT(owner.targets.PositionCount(), 0) << c.what << ": the hit is the shield's";
      for (const TW3DVector& h : link_.shieldHits)
        EXPECT_NEAR(std::sqrt((h.x - 104) * (h.x - 104) + h.y * h.y + (h.z - 100) * (h.z - 100)), 8.5f, 0.05f)
            << c.what << ": met at the surface with the margin";
    }
    if (c.shield && c.answer == 0) {
      AtomCollection* fork = Data()->forks[0].collection;
      AtomCore* last = fork->atoms;
      while (last->next != nullptr) last = last->next;
      const TW3DVector end = last->GetWorldPosition();
      const TW3DVector first = fork->atoms->GetWorldPosition();
      // The test takes whichever end of the chain lies nearer the target as the tip, so it does
      // not depend on the order of the fork's atoms.
      const TW3DVector* tip = Horizontal(end, c.target) < Horizontal(first, c.target) ? &end : &first;
      EXPECT_NEAR(std::sqrt((tip->x - 104) * (tip->x - 104) + tip->y * tip->y + (tip->z - 100) * (tip->z - 100)),
                  8.5f, 0.05f)
          << "the bolt ends on the shield";
    }
    // The bolt and the shields go while the spell and the shield's owner, both locals of this
    // pass, still exist.
    manager_.reset();
    DeleteAllDefensiveShields();
  }
}

TEST_F(LightningTest, TwoHandCastsAimedAtOneAreaJoinAtAGlowPoint) {
  // CastingFromHand is given again as 1 and overrides the 0 that Build writes ahead of it.
  Build("PROPERTY CastingFromHand BOOL 1 PROPERTY CommonGlowGroup INTEGER 2 PROPERTY DefaultSearchRadius FLOAT 40 "
        "PROPERTY RenewSearchEvery FLOAT 0 PROPERTY MinLightningObjects INTEGER 4");
  params_.castPosition = TW3DVector{100, 2, 100};
  params_.emitDirection = TW3DVector{1, 0, 0};
  GameThing older, newer;
  manager_->spell = &older;
  Step();  // the older cast searches in the turn before the newer exists
  UR_Lightning::CollectionData* first = Data();
  ASSERT_NE(first, nullptr);
  auto second = std::make_unique<PSysManager>(file_.get());
  second->spell = &newer;
  PSysRandomSource::SelectSynchronised();
  second->Start();
  PSysRandomSource::SelectNull();
  // The older cast steps first in each round. Its bolt of round 0 is thrown before the join exists
  // and has the single value, so the records are emptied at round 1; everything counted after that
  // comes from a joined bolt.
  for (int i = 0; i < 12; ++i) {
    // The join forms in the newer cast's first step, after the older's bolt.
    if (i == 1) link_ = LightningLink();
    Step();
    PSysUpdateParams p = params_;
    PSysRandomSource::SelectSynchronised();
    second->Step(p, 100);
    PSysRandomSource::SelectNull();
  }
  UR_Lightning::CollectionData* joined = nullptr;
  for (BaseCollectionModifierData* d = second->collections->collectionData; d != nullptr; d = d->next)
    joined = dynamic_cast<UR_Lightning::CollectionData*>(d);
  ASSERT_NE(joined, nullptr);
  // The link runs both ways: the older cast holds the newer as its partner, and the newer holds
  // the older as what it joined.
  EXPECT_EQ(first->partner, joined) << "the newer cast joined the older";
  EXPECT_EQ(joined->joinedTo, first);
  ASSERT_FALSE(first->forks.empty());
  // The join's glow hangs on the last atom of the older cast's first fork, as a sub-collection.
  AtomCore* glow = first->forks[0].collection->atoms;
  while (glow->next != nullptr) glow = glow->next;
  ASSERT_NE(glow->subCollections, nullptr) << "the glow atom got its glow group";
  EXPECT_EQ(glow->subCollections->group, 2);
  int forNewer = 0;
  ASSERT_FALSE(link_.strikeSpells.empty());
  for (std::size_t i = 0; i < link_.strikeSpells.size(); ++i) {
    EXPECT_FLOAT_EQ(link_.strikeValues[i], 2.0f) << "a joined bolt strikes with twice the value";
    forNewer += link_.strikeSpells[i] == &newer;
  }
  // A strike is recorded twice, once for each spell, so the newer spell must account for exactly
  // half of the entries.
  EXPECT_EQ(2 * forNewer, static_cast<int>(link_.strikeSpells.size())) << "each strike reported to both spells";
  // Ending the newer cast must clear the older one's pointer to it, or the older would go on using
  // deleted data. The glow's sub-collection goes too, while the atom that carried it stays.
  second.reset();
  EXPECT_EQ(first->partner, nullptr) << "the newer cast's end releases the join";
  EXPECT_EQ(glow->subCollections, nullptr);
  EXPECT_EQ(LightningDataCount(), 1);
}

TEST_F(LightningTest, CloseDownEmptiesTheBoltAndTheDataLeavesTheList) {
  Build("");
  Step();
  EXPECT_EQ(LightningDataCount(), 1);
  EXPECT_GT(manager_->liveAtomCount, 0);
  // The signal takes effect in the next step, which removes the bolt's atoms and then leaves the
  // collection without rules.
  manager_->Signal(kSignalCloseDown);
  Step();
  EXPECT_EQ(manager_->collections->atomCount, 0);
  EXPECT_TRUE(manager_->collections->rules.empty()) << "the rule is done with its collection";
  // The rule's data stay listed until the manager is gone, even though its rule has already
  // finished.
  manager_.reset();
  EXPECT_EQ(LightningDataCount(), 0);
}

TEST_F(LightningTest, WeatherStrikesBecomeShortAtomsUpToFifty) {
  file_ = std::make_unique<PSysFileData>();
  ASSERT_TRUE(file_->LoadText(0, "strike.txt",
                              "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                              "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                              "BEGINCLASS UR_LightningStrike S BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                              "PROPERTY PCreator PERSIS_PNTR P ENDPROPERTIES ENDCLASS\n"))
      << file_->LastError();
  manager_ = std::make_unique<PSysManager>(file_.get());
  // The queue belongs to no effect: strikes can be put in before any manager has started, and they
  // wait there for the first step of the rule.
  for (int i = 0; i < 60; ++i) QueueLightningStrike(TW3DVector{static_cast<float>(i), 0, 5}, 0);
  EXPECT_EQ(QueuedLightningStrikes(), 60);
  PSysRandomSource::SelectSynchronised();
  manager_->Start();
  PSysRandomSource::SelectNull();
  Step();
  EXPECT_EQ(QueuedLightningStrikes(), 0);
  // One step takes the whole queue, makes 50 atoms and throws the other 10 away; they are not kept
  // for a later step.
  EXPECT_EQ(manager_->collections->atomCount, 50) << "the surplus dropped";
  // Ten more steps of 0.1 s add a full second, past the longest life of 0.8 s.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(manager_->collections->atomCount, 0) << "each lives under 0.8 s";
  QueueLightningStrike(TW3DVector{1, 2, 3}, 0);
  ResetLightningQueues();
  EXPECT_EQ(QueuedLightningStrikes(), 0) << "a game's reset empties the queue";
}

TEST_F(LightningTest, TheDefaultWorldsBoltSavedMidCastRunsOnAlike) {
  const TW3DVector at{100, 0, 100};
  RZPSysInterface* bolt = CreateParticleEffect(nullptr, 7, &at, nullptr, 1.0f, 1);
  ASSERT_NE(bolt, nullptr) << "the lightning miracle's effect file is in the world";
  RunTurns(bolt, 6);
  const std::string path = Scratch("bolt.sav").string();
  {
    // The saving file has a scope of its own, so it is closed and gone before the same path is
    // opened for reading.
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    ASSERT_TRUE(SaveParticleEffect(&file, bolt));
    file.Close();
  }
  // Taken after the save and before the run goes on. Putting both back later gives the loaded bolt
  // the same random numbers and the same turns as the first run had.
  const uint32_t seed = data_.syncSeed;
  const int32_t turn = data_.gameTurn;
  // Drops the strikes from before the save, since the loaded bolt cannot repeat them.
  link_.strikes.clear();
  RunTurns(bolt, 8);
  const uint64_t digest = psystest::Digest(bolt->manager);
  const std::vector<TW3DVector> strikes = link_.strikes;
  EXPECT_FALSE(strikes.empty()) << "the bolt strikes the ground around its foot";
  // The first bolt has to go before the load, so that the count of 1 below can come from the
  // loaded bolt alone.
  delete bolt;
  EXPECT_EQ(LightningDataCount(), 0);
  data_.syncSeed = seed;
  data_.gameTurn = turn;
  link_.strikes.clear();
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
  GameOSFile::BeginLoad();
  RZPSysInterface* loaded = LoadParticleEffect(&file);
  // Read before the file is closed, so the reason is at hand should the load have failed.
  const std::string why = file.LastError();
  file.Close();
  ASSERT_NE(loaded, nullptr) << why;
  EXPECT_EQ(LightningDataCount(), 1);
  RunTurns(loaded, 8);
  // Equal digests mean that the two runs ended in the same state; the strikes are compared as
  // well, because they leave through the link and are no part of the manager.
  EXPECT_EQ(psystest::Digest(loaded->manager), digest);
  ASSERT_EQ(link_.strikes.size(), strikes.size());
  for (std::size_t i = 0; i < strikes.size(); ++i) EXPECT_LT(Horizontal(strikes[i], link_.strikes[i]), 1e-4f);
  delete loaded;
}

TEST_F(LightningTest, ADamagedBoltFileIsRefusedWithItsFileAndLine) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // Binary, so that the text is changed and written back byte for byte, with its line ends as they
  // were.
  std::ifstream in(std::filesystem::path(source) / "data/spells/SF_LightningBolt.txt", std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  // Makes sure that the text to be damaged is there: replace throws when find has given npos.
  ASSERT_NE(text.find("PROPERTY ForkGroup INTEGER 2"), std::string::npos);
  // The line of the fork group's property, 1-based.
  const auto lineOf = [&](const std::string& needle) {
    const std::size_t at = text.find(needle);
    // Counts the line ends ahead of the match, so a match on the first line gives 1.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  };
  const int forkLine = lineOf("PROPERTY ForkGroup INTEGER 2");
  const struct {
    const char* what;
    std::string from, to;
    int line;  // 0: any line
  } cases[] = {
      {"a word where a number belongs", "PROPERTY ForkGroup INTEGER 2", "PROPERTY ForkGroup INTEGER two", forkLine},
      {"a fork group no effect has", "PROPERTY ForkGroup INTEGER 2", "PROPERTY ForkGroup INTEGER 40",
       lineOf("BEGINCLASS UR_Lightning Bolt")},
      {"a property the bolt does not have", "PROPERTY ForkGroup INTEGER 2", "PROPERTY ForkGroups INTEGER 2",
       forkLine},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A directory for each case, so that output from one cannot be mistaken for output from the
    // next.
    const std::filesystem::path dir = Scratch(("damaged" + std::to_string(n++)).c_str());
    std::filesystem::create_directories(dir / "spells");
    std::string damaged = text;
    damaged.replace(damaged.find(c.from), c.from.size(), c.to);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before WriteEffects reads it.
    std::ofstream(dir / "spells/SF_LightningBolt.txt", std::ios::binary) << damaged;
    const effectbuild::Result r = effectbuild::WriteEffects((dir / "spells").string(), (dir / "world").string());
    ASSERT_FALSE(r.Ok()) << c.what;
    EXPECT_NE(r.errors.front().find("SF_LightningBolt.txt"), std::string::npos) << c.what << ": " << r.errors.front();
    if (c.line != 0) {
      EXPECT_NE(r.errors.front().find(":" + std::to_string(c.line) + ":"), std::string::npos)
          << c.what << ": " << r.errors.front();
    }
    // A refused effect must leave no output behind, not even a partly written file.
    EXPECT_FALSE(std::filesystem::exists(dir / "world/Data/Spells/ZSpellFiles/SF_LightningBolt.txt")) << c.what;
  }
}

}  // namespace
