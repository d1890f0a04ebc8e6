// Saving and loading running effects: a reload keeps every list in its saved
// order (a second save writes the same bytes) and re-attaches the rules;
// every particle save type is built by the factory; classes that are not
// saved come back as none; and damaged saves are refused whole, leaving
// nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/core/kernel/gameosfile.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/rule_data.h"
#include "game/particles/rules/hand_heal_rules.h"
#include "game/particles/save.h"
#include "game/particles/sound.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// The tests write with SaveAll and read back with LoadAll, in the same order and with a matching
// count. Both use one file per test, and each save replaces the previous one.
class SaveTest : public ParticleTest {
 protected:
  void TearDown() override {
    std::filesystem::remove(path_);
    ParticleTest::TearDown();
  }
  // The effects saved into the test's file; its bytes.
  std::string SaveAll(const std::vector<RZPSysInterface*>& effects) {
    // All effects go through one BeginSave session and are written one after another. The file has
    // to be closed before Bytes reads it through a separate stream, or the end of the data might
    // not be there yet.
    GameOSFile file;
    EXPECT_EQ(file.Open(path_.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    for (RZPSysInterface* e : effects) EXPECT_TRUE(SaveParticleEffect(&file, e));
    file.Close();
    return Bytes();
  }
  // The caller says how many effects to read. A refused effect appears as a null entry, not as a
  // shorter list, and the caller has to delete what it gets.
  std::vector<RZPSysInterface*> LoadAll(int count) {
    GameOSFile file;
    EXPECT_EQ(file.Open(path_.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    GameOSFile::BeginLoad();
    std::vector<RZPSysInterface*> out;
    for (int i = 0; i < count; ++i) out.push_back(LoadParticleEffect(&file));
    file.Close();
    return out;
  }
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the file's contents entirely. Without truncation a shorter, damaged save could keep
  // the tail of the longer good one.
  void Write(const std::string& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string path_ = Scratch("save.sav").string();
};

TEST_F(SaveTest, AReloadKeepsListOrderReattachesRulesAndSavesTheSameBytes) {
  const TW3DVector at{40, 0, 40};
  RZPSysInterface* fountain = CreateParticleEffect(nullptr, 134, &at, nullptr, 1.0f, 1);
  RZPSysInterface* fireworks = CreateParticleEffect(nullptr, 2, &at, nullptr, 1.0f, 1);
  ASSERT_NE(fountain, nullptr);
  ASSERT_NE(fireworks, nullptr);
  RunTurns(fountain, 25);
  // Turns the game clock back so that the second effect runs over the same 25 turns as the first
  // and both are saved at the same moment.
  data_.gameTurn -= 25;
  RunTurns(fireworks, 25);
  // Gives the manager's target list something to save; the count of 1 is checked after loading.
  fountain->AddTargetPosition({1, 2, 3});
  const std::string first = SaveAll({fountain, fireworks});
  // Only the number of entries is used after the effects are deleted; the pointers themselves are
  // dead by then. The order is compared through the digest.
  std::vector<AtomCore*> order;
  psystest::ForEachAtom(fireworks->manager->collections, [&](AtomCore* a) { order.push_back(a); });
  const uint64_t digest = psystest::Digest(fireworks->manager);
  // The rule belongs to the effect file, which outlives the effects, so the pointer can still be
  // used after both are deleted. Its count must fall to 0 then and climb back to the old number on
  // loading.
  auto* jet = dynamic_cast<AtomCollectionModifier*>(fountain->manager->effectFile->Children()[1]);
  const int attached = jet->attachCount;
  delete fountain;
  delete fireworks;
  EXPECT_EQ(jet->attachCount, 0);

  std::vector<RZPSysInterface*> loaded = LoadAll(2);
  ASSERT_NE(loaded[0], nullptr);
  ASSERT_NE(loaded[1], nullptr);
  EXPECT_EQ(jet->attachCount, attached) << "rules count the loaded collections again";
  EXPECT_EQ(psystest::Digest(loaded[1]->manager), digest) << "same atoms in the same order";
  EXPECT_EQ(psystest::CountAtoms(loaded[1]->manager), static_cast<int32_t>(order.size()));
  EXPECT_EQ(loaded[0]->manager->targets.PositionCount(), 1);
  // This overwrites the file, so the comparison is against the bytes kept in memory from the first
  // save.
  EXPECT_EQ(SaveAll(loaded), first) << "a second save writes the first one's bytes";
  for (RZPSysInterface* e : loaded) delete e;
}

TEST_F(SaveTest, TheFactoryBuildsEveryParticleTypeAndUnsavedClassesComeBackAsNone) {
  for (int32_t type = 162; type <= 182; ++type) {
    PSysBase* object = MakeParticleObject(type);
    ASSERT_NE(object, nullptr) << type;
    EXPECT_EQ(object->GetSaveType(), type);
    EXPECT_STREQ(object->GetDebugName(), "##a_class:");
    delete object;
  }
  int rules = 0;
  // Of these 89 numbers some have no data class and give null, which is allowed; the total below
  // guards against one being lost. A new rule with saved data changes that total.
  for (int32_t type = 183; type <= 271; ++type) {
    if (PSysBase* object = MakeRuleData(type)) {
      EXPECT_EQ(object->GetSaveType(), type);
      delete object;
      ++rules;
    }
  }
  EXPECT_EQ(rules, 67) << "the data of every built rule that saves any";
  PSysBase* sound = MakeParticleObject(22);
  ASSERT_NE(sound, nullptr);
  EXPECT_STREQ(sound->GetDebugName(), "SpellSound:");
  delete sound;
  EXPECT_EQ(MakeParticleObject(0), nullptr);
  EXPECT_EQ(MakeParticleObject(9999), nullptr);

  // An atom whose render particle is an editable mesh (not saved) reloads without one.
  const TW3DVector at{0, 0, 0};
  RZPSysInterface* effect = CreateParticleEffect(nullptr, 134, &at, nullptr, 1.0f, 1);
  ASSERT_NE(effect, nullptr);
  RunTurns(effect, 3);
  AtomCore* atom = effect->manager->collections->atoms;
  // The atom owns its render particle, so the old one is freed before the other is put in its
  // place.
  delete atom->renderParticle;
  atom->renderParticle = PSYS_NEW RenderParticleRZMesh();
  SaveAll({effect});
  delete effect;
  std::vector<RZPSysInterface*> loaded = LoadAll(1);
  ASSERT_NE(loaded[0], nullptr);
  int without = 0;
  // Adds 1 for each atom without a render particle. Exactly one is expected: the other atoms must
  // get theirs back, even though one record in the file had nothing to restore.
  psystest::ForEachAtom(loaded[0]->manager->collections, [&](AtomCore* a) { without += a->renderParticle == nullptr; });
  EXPECT_EQ(without, 1);
  delete loaded[0];
}

TEST_F(SaveTest, DamagedSavesAreRefusedWholeAndLeaveNothing) {
  const TW3DVector at{10, 0, 10};
  RZPSysInterface* effect = CreateParticleEffect(nullptr, 2, &at, nullptr, 1.0f, 1);
  ASSERT_NE(effect, nullptr);
  RunTurns(effect, 30);
  const std::string good = SaveAll({effect});
  delete effect;
  // The offsets cut and patched below reach byte 54, so a good save has to be longer than that for
  // the damage to hit the intended fields.
  ASSERT_GT(good.size(), 200u);
  // Taken after the effect is deleted, so anything a refused load leaves behind shows as a higher
  // count.
  const int32_t live = PSysPool::LiveCount();

  auto refused = [&](const std::string& bytes, const char* what) {
    SCOPED_TRACE(what);
    Write(bytes);
    std::vector<RZPSysInterface*> loaded = LoadAll(1);
    EXPECT_EQ(loaded[0], nullptr);
    EXPECT_EQ(GameOSFile::readOk, 0);
    EXPECT_EQ(PSysPool::LiveCount(), live) << "nothing built is left";
    // Does nothing for the expected null; if a damaged save is accepted after all, the effect is
    // freed here and does not spoil the counts of later cases.
    delete loaded[0];
  };
  // Cut anywhere.
  for (std::size_t cut : {std::size_t{3}, std::size_t{40}, good.size() / 2, good.size() - 1}) {
    refused(good.substr(0, cut), "truncated");
  }
  // Works on a copy of the good bytes, so each case has exactly one damaged field. The value is
  // written lowest byte first.
  auto patched = [&](std::size_t at, uint32_t value) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return b;
  };
  // The interface record: ref (4), type 165 (4), instance (4), check (4), state (4),
  // flags (1), then the manager's reference, type and record.
  refused(patched(4, 164), "the interface's type names a manager");
  refused(patched(4, 7777), "an unknown type");
  refused(patched(0, 5), "a reference past the things read");
  // The manager's record: its reference (4 at 21), type, instance, check,
  // state (16), flags (1), then the live count, the player, the collection count.
  const std::size_t collections = 21 + 4 + 17 + 8;
  refused(patched(collections, 0x7FFFFFFF), "a count past any list");
  refused(patched(collections, 0xFFFFFFFFu), "a negative count");
  refused(patched(collections, 7), "a count past the collections saved");
  // The good save still loads.
  Write(good);
  std::vector<RZPSysInterface*> loaded = LoadAll(1);
  ASSERT_NE(loaded[0], nullptr);
  delete loaded[0];
}

TEST_F(SaveTest, AtomsKeepTheirSoundsAndHealDataThroughASaveMidEffect) {
  // The fountain's droplets sound as they land; a heal rule's data rides on
  // its atom beside them.
  const TW3DVector at{40, 0, 40};
  RZPSysInterface* fountain = CreateParticleEffect(nullptr, 134, &at, nullptr, 1.0f, 1);
  ASSERT_NE(fountain, nullptr);
  RunTurns(fountain, 30);
  int32_t sounds = 0;
  psystest::ForEachAtom(fountain->manager->collections, [&](AtomCore* a) { sounds += a->soundCount; });
  ASSERT_GT(sounds, 0) << "landings sounded";
  AtomCore* carrier = fountain->manager->collections->atoms;
  // (held by one of the file's rules: a saved rule datum names its rule)
  auto* heal = PSYS_NEW UR_HealSpellChakra::AtomData(
      dynamic_cast<AtomCollectionModifier*>(fountain->manager->effectFile->Children()[1]));
  // Distinct values, so a field lost or swapped in the save shows up in the checks at the end.
  heal->turnStamp = 77;
  heal->soundPlayed = 1;
  heal->radius = 2.5f;
  // From here the atom holds the data and the test does not delete it.
  carrier->AddAtomData(heal);
  const std::string first = SaveAll({fountain});
  const uint64_t digest = psystest::Digest(fountain->manager);
  delete fountain;
  // Deleting the effect need not empty the live list, so the sounds still in it are counted first.
  // After loading, the list must have grown by exactly the saved number.
  const int32_t detached = PSysSoundList::Count();

  std::vector<RZPSysInterface*> loaded = LoadAll(1);
  ASSERT_NE(loaded[0], nullptr);
  EXPECT_EQ(psystest::Digest(loaded[0]->manager), digest);
  int32_t again = 0;
  bool linked = true;
  psystest::ForEachAtom(loaded[0]->manager->collections, [&](AtomCore* a) {
    again += a->soundCount;
    // One broken link anywhere turns the result false for good: each sound must point back to the
    // atom whose list it is in and be marked as listed.
    for (PSysSound* s = a->sounds; s != nullptr; s = s->next) linked = linked && s->atom == a && s->listed;
  });
  EXPECT_EQ(again, sounds);
  EXPECT_TRUE(linked) << "every loaded sound on its atom and in the live list";
  EXPECT_EQ(PSysSoundList::Count(), detached + sounds);
  const UR_HealSpellChakra::AtomData* back = nullptr;
  psystest::ForEachAtom(loaded[0]->manager->collections, [&](AtomCore* a) {
    for (BaseAtomModifierData* d = a->atomData; d != nullptr; d = d->next)
      if (auto* h = dynamic_cast<UR_HealSpellChakra::AtomData*>(d)) back = h;
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->turnStamp, 77);
  EXPECT_EQ(back->soundPlayed, 1);
  EXPECT_EQ(back->radius, 2.5f);
  EXPECT_EQ(back->registered, nullptr) << "not in the healing list again";
  EXPECT_EQ(SaveAll(loaded), first) << "the reload saves the same bytes";
  delete loaded[0];
}

}  // namespace
