// The creature's mind file: a mind written and read back into another
// creature writes the same bytes again (the script switch reads back as 1,
// lessons past a tree's 16th are dropped); older versions read by their own
// field rules (hand-made files of versions 20 and 10); damaged files are
// refused with their reason and change nothing; the owner's files every 600
// turns of age; a saved game's mind file per creature; the physique file;
// the creature's record keeps what the mind file carries beside the mind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/core/state/savegame.h"
#include "game/world/creature/creaturefile.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creatures.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A little-endian file written field by field, as an older game wrote it.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& U32(uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
    return *this;
  }
  Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Bytes& U16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& F(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    return U32(u);
  }
};

// The fields every version shares up to the trees, for a creature named
// "Ivo" with one desire and one lesson of desire 0's target tree.
void OlderHead(Bytes& f, int32_t version) {
  f.I32(version).U32(2);  // kind 2
  f.I32(3).U16('I').U16('v').U16('o');
  for (int32_t i = 0; i < (version >= 17 ? 7 : 6); ++i) f.I32(i + 1);
  f.U32(1);  // one desire
  f.U32(1).F(0.5f).F(0.75f).F(0.01f);
  if (version >= 9) f.I32(1).F(0.2f).F(0.3f).U32(7);
  if (version >= 9 && version <= 14) f.U32(99);
  f.U32(1);  // one pair of trees
  f.I32(0).I32(0).I32(0).I32(1);
  f.U32(2).U32(0).U32(5).U32(20).I32(0).I32(0).I32(0).F(-0.8f);  // a context belief
  f.I32(1).I32(0).I32(0).I32(0);
}

}  // namespace

class CreatureMindFile : public CreatureTest {};

TEST_F(CreatureMindFile, AMindReadBackWritesTheSameBytes) {
  Creature* a = Make(kTemple, 0);
  ASSERT_NE(a, nullptr);
  a->mind.desires.value[4] = 0.625f;
  a->mind.desires.sourceCount[4] = 1;
  a->mind.desires.sources[4][0] = {0.25f, 0.5f, 0.0f, 12};
  CreatureLearningEpisode lesson;
  lesson.context.kind = kLearnObjectToActOn;
  lesson.context.desire = 4;
  lesson.context.action = 17;
  lesson.context.description.MakeForType(objecttype::kVillager);
  lesson.context.description.SetValueAt(0, 1);
  lesson.feedback = -0.6f;
  for (int32_t i = 0; i < 20; ++i) a->mind.learning.TargetTree(4).AddEpisode(lesson);
  a->mind.learning.TargetTree(4).Rebuild();
  a->actions.liking[300] = -0.5f;
  a->mind.learning.known.Add(1, 41);
  a->mind.learning.magicPractices[41] = 3;
  a->mind.attitude.desireBoosts[39].value = 0.125f;
  a->mind.scriptSwitch = 0;
  a->alignment.Set(-0.25f);
  a->developmentStage = 7;
  a->physique.age = 4321;
  a->physique.displayedFatness = a->physique.fatness;
  a->UpdateMorphWeights();
  a->leashModes[3] = 1;
  a->mindBlock = {6, 0, 0, 0, 0xAB, 0xCD};
  a->guest = 1;
  a->guestOf = 1;
  const std::string path = Path("mindA");
  ASSERT_TRUE(CreatureSaveMindFile(*a, path));
  const std::vector<uint8_t> first = ReadBytes(path);
  ASSERT_EQ(first[0], 33u) << "the file begins with its version word";

  Creature* b = Make(kField, 1);
  ASSERT_NE(b, nullptr);
  std::string error;
  ASSERT_TRUE(CreatureLoadMindFile(*b, path, &error)) << error;
  EXPECT_EQ(std::u16string(b->name), std::u16string(a->name));
  EXPECT_EQ(b->mind.desires.value[4], 0.625f);
  EXPECT_EQ(b->mind.desires.sources[4][0].source, 12);
  EXPECT_EQ(b->mind.learning.TargetTree(4).Episodes().size(), 16u) << "a tree keeps 16 lessons";
  EXPECT_EQ(b->actions.liking[300], -0.5f);
  EXPECT_TRUE(b->mind.learning.known.IsKnown(1, 41));
  EXPECT_EQ(b->mind.scriptSwitch, 1) << "the script switch always reads back as 1";
  EXPECT_EQ(b->alignment.value, -0.25f);
  EXPECT_EQ(b->developmentStage, 7);
  EXPECT_EQ(b->physique.age, 4321);
  EXPECT_EQ(b->mindBlock, a->mindBlock);
  EXPECT_EQ(b->guestOf, 1);

  // Written again from the creature that read it: the same bytes, once the
  // two dropped items are what they read back as.
  a->mind.scriptSwitch = 1;
  std::vector<CreatureLearningEpisode> kept(a->mind.learning.TargetTree(4).Episodes().begin(),
                                            a->mind.learning.TargetTree(4).Episodes().begin() + 16);
  a->mind.learning.TargetTree(4).Init(0, 4);
  for (const CreatureLearningEpisode& e : kept) a->mind.learning.TargetTree(4).AppendEpisode(e);
  ASSERT_TRUE(CreatureSaveMindFile(*a, Path("mindA2")));
  ASSERT_TRUE(CreatureSaveMindFile(*b, Path("mindB")));
  const std::vector<uint8_t> fromA = ReadBytes(Path("mindA2")), fromB = ReadBytes(Path("mindB"));
  ASSERT_EQ(fromB.size(), fromA.size());
  size_t differs = 0;
  while (differs < fromA.size() && fromA[differs] == fromB[differs]) ++differs;
  EXPECT_EQ(differs, fromA.size()) << "the bytes differ from " << differs;
  // The online store's bytes are the file's.
  EXPECT_EQ(CreatureSerialiseMindToMemory(*b), ReadBytes(Path("mindB")));
}

TEST_F(CreatureMindFile, OwnerNamesAreEncipheredAndDefaultWithoutARecord) {
  Creature* owned = Make(kTemple, 0);
  Creature* wild = Make(kField, -1);
  ASSERT_NE(owned, nullptr);
  ASSERT_NE(wild, nullptr);
  MindFileData read;
  std::string error;
  const std::vector<uint8_t> wildBytes = CreatureSerialiseMindToMemory(*wild);
  ASSERT_TRUE(ReadMindFileBytes(wildBytes.data(), static_cast<uint32_t>(wildBytes.size()), &read, &error)) << error;
  EXPECT_EQ(read.owner, "Aldric");
  const std::vector<uint8_t> ownedBytes = CreatureSerialiseMindToMemory(*owned);
  ASSERT_TRUE(ReadMindFileBytes(ownedBytes.data(), static_cast<uint32_t>(ownedBytes.size()), &read, &error)) << error;
  EXPECT_EQ(read.owner, CreatureSafeFileName(owned->name));
  // The file does not hold the name as plain text.
  const std::string name = CreatureSafeFileName(owned->name);
  EXPECT_EQ(std::search(ownedBytes.begin(), ownedBytes.end(), name.begin(), name.end()), ownedBytes.end());
}

TEST_F(CreatureMindFile, OlderVersionsReadByTheirOwnFields) {
  // Version 20: no names, the kind is followed by the creature's name; the
  // physical block ends after the effect levels.
  Bytes v20;
  OlderHead(v20, 20);
  v20.U32(2);
  for (int i = 0; i < 2; ++i) v20.F(0.25f);  // two action weights
  v20.F(0.4f).I32(77);                       // the learner's pair
  v20.U32(1).I32(5).I32(6);                  // one skill counter
  v20.U32(0);
  v20.I32(9).F(0.3f);
  for (int i = 0; i < 57; ++i) v20.F(0.0f);
  v20.I32(1).I32(3);  // known action 3
  v20.I32(0);
  v20.F(0.5f);                       // the alignment
  v20.I32(2).U32(4);                 // the stage words
  v20.U32(10).I32(600).F(0.6f).F(0.5f).F(0.5f).F(0.9f).F(0.0f).U16(3);
  for (int i = 0; i < 6; ++i) v20.F(0.0f);
  v20.U32(0);  // no audio discs
  MindFileData d;
  std::string error;
  ASSERT_TRUE(ReadMindFileBytes(v20.b.data(), static_cast<uint32_t>(v20.b.size()), &d, &error)) << error;
  EXPECT_FALSE(d.hasNames);
  EXPECT_EQ(d.name, u"Ivo");
  EXPECT_EQ(d.words[6], 7);
  EXPECT_EQ(d.knownActions, std::vector<int32_t>{3});
  EXPECT_EQ(d.alignment, 0.5f);
  EXPECT_EQ(d.age, 600);
  EXPECT_FALSE(d.hasSizeAndHighlight);
  EXPECT_EQ(d.trees.size(), 2u);
  EXPECT_EQ(d.trees[0].episodes.size(), 1u);
  EXPECT_EQ(d.trees[0].episodes[0].feedback, -0.8f);

  // Version 10: six words, a word after each desire's sources, a further
  // int after each known entry, no action weights, no attitude boosts, an alignment list dropped (alignment 0), a
  // further float after the starting fatness, no discs.
  Bytes v10;
  OlderHead(v10, 10);
  v10.F(0.4f).I32(77);
  v10.U32(0).U32(0);
  v10.I32(9).F(0.3f);
  v10.I32(1).I32(2).I32(99).I32(0);  // known action 2 with its further int
  v10.I32(3).F(9.0f).F(9.0f).F(9.0f);  // the alignment list
  v10.I32(2).U32(4);
  v10.U32(10).I32(601).F(0.6f).F(0.5f).F(0.5f).F(123.0f).F(0.9f).F(0.0f).U16(3);
  for (int i = 0; i < 6; ++i) v10.F(0.0f);
  ASSERT_TRUE(ReadMindFileBytes(v10.b.data(), static_cast<uint32_t>(v10.b.size()), &d, &error)) << error;
  EXPECT_EQ(d.name, u"Ivo");
  EXPECT_EQ(d.wordCount, 6);
  EXPECT_FALSE(d.hasActionWeights);
  EXPECT_EQ(d.alignment, 0.0f);
  EXPECT_EQ(d.energy, 0.9f) << "the dropped float after the starting fatness";
  EXPECT_EQ(d.age, 601);
  EXPECT_EQ(d.desires[0].sources.size(), 1u);
  EXPECT_EQ(d.knownActions, std::vector<int32_t>{2});
  EXPECT_FALSE(d.hasDiscs);

  // Read into a creature: the version-10 alignment is 0, what the file
  // lacks is kept.
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  c->alignment.Set(0.75f);
  c->actions.liking[5] = 0.5f;
  ASSERT_TRUE(ApplyMindFileData(d, *c, &error)) << error;
  EXPECT_EQ(c->alignment.value, 0.0f);
  EXPECT_EQ(c->actions.liking[5], 0.5f);
  EXPECT_EQ(c->mind.learning.TargetTree(0).Episodes().size(), 1u);
}

TEST_F(CreatureMindFile, DamagedFilesAreRefusedWithTheirReasonAndChangeNothing) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  const std::vector<uint8_t> good = CreatureSerialiseMindToMemory(*c);
  MindFileData d;
  std::string error;
  // Every cut of the file is refused.
  for (size_t n = 0; n < good.size(); ++n)
    ASSERT_FALSE(ReadMindFileBytes(good.data(), static_cast<uint32_t>(n), &d, &error)) << "cut at " << n;
  EXPECT_NE(error.find("ends early"), std::string::npos) << error;

  // A damaged word at a place: what is said.
  const size_t nameAt = 8 + 1 + good[8] + 1 + good[9 + good[8]];
  struct Case {
    size_t at;
    uint32_t value;
    const char* says;
  } cases[] = {
      {0, 34, "mind version 34"},
      {0, 0, "mind version 0"},
      {4, 17, "creature kind 17"},
      {nameAt, 64, "name count 64"},
      {nameAt, 0xFFFFFFFFu, "name count -1"},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[k.at + static_cast<size_t>(i)] = static_cast<uint8_t>(k.value >> (8 * i));
    EXPECT_FALSE(ReadMindFileBytes(bad.data(), static_cast<uint32_t>(bad.size()), &d, &error)) << k.says;
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
  }
  // A desire level that is no number, and too many desires.
  MindFileData data = GatherMindFileData(*c);
  data.desires[3].level = std::numeric_limits<float>::quiet_NaN();
  std::vector<uint8_t> bad = MindFileBytes(data);
  EXPECT_FALSE(ReadMindFileBytes(bad.data(), static_cast<uint32_t>(bad.size()), &d, &error));
  EXPECT_NE(error.find("level is not a number"), std::string::npos) << error;
  data = GatherMindFileData(*c);
  data.desires.resize(41);
  bad = MindFileBytes(data);
  EXPECT_FALSE(ReadMindFileBytes(bad.data(), static_cast<uint32_t>(bad.size()), &d, &error));
  EXPECT_NE(error.find("desire count 41"), std::string::npos) << error;
  // A data block whose first word is not its size.
  data = GatherMindFileData(*c);
  data.block = {9, 0, 0, 0, 1};
  bad = MindFileBytes(data);
  EXPECT_FALSE(ReadMindFileBytes(bad.data(), static_cast<uint32_t>(bad.size()), &d, &error));
  EXPECT_NE(error.find("data block"), std::string::npos) << error;

  // Through the creature: a damaged file, a missing one and one of another
  // kind leave it as it was.
  c->physique.age = 55;
  Write(std::string(bad.begin(), bad.end()), "bad");
  EXPECT_FALSE(CreatureLoadMindFile(*c, Path("bad"), &error));
  EXPECT_NE(error.find("is refused"), std::string::npos) << error;
  EXPECT_FALSE(CreatureLoadMindFile(*c, Path("missing"), &error));
  data = GatherMindFileData(*c);
  data.kind = 3;
  data.age = 1;
  bad = MindFileBytes(data);
  Write(std::string(bad.begin(), bad.end()), "otherkind");
  EXPECT_FALSE(CreatureLoadMindFile(*c, Path("otherkind"), &error));
  EXPECT_EQ(c->physique.age, 55);
}

TEST_F(CreatureMindFile, TheOwnersFilesAreWrittenEvery600TurnsOfAge) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  const std::string mind = c->MindFilePath();
  for (int32_t age : {0, 599, 600, 601, 1200}) {
    fs::remove(mind);
    c->physique.turnsUpdated = age;
    c->WriteMindFileWhenDue();
    // The copy is written by the creature files' writer thread.
    EXPECT_TRUE(CreatureFileWritesWait());
    EXPECT_EQ(fs::exists(mind), age == 600 || age == 1200) << "age " << age;
  }
  MindFileData d;
  std::string error;
  ASSERT_TRUE(ReadMindFile(mind, &d, &error)) << error;
  EXPECT_EQ(d.turnCounter, 1200u);
  PhysiqueFileData p;
  ASSERT_TRUE(ReadPhysiqueFile(c->PhysiqueFilePath(), &p, &error)) << error;
  EXPECT_EQ(p.kind, static_cast<uint32_t>(c->KindIndex()));
  EXPECT_EQ(p.strength, c->physique.strength);
  // A creature that may not be saved writes nothing.
  fs::remove(mind);
  c->doNotSave = 1;
  c->physique.turnsUpdated = 1800;
  c->WriteMindFileWhenDue();
  EXPECT_TRUE(CreatureFileWritesWait());
  EXPECT_FALSE(fs::exists(mind));
}

TEST_F(CreatureMindFile, ASavedGameKeepsAMindFilePerCreature) {
  Creature* a = Make(kTemple, 0);
  Creature* b = Make(kField, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->physique.age = 11;
  b->physique.age = 22;
  fs::create_directories(Path("slot"));
  const std::string save = Path("slot") + "/1.sav";
  const SaveGameResult saved = SaveGameFile(*game_, save.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const Creatures& list = game_->creatures;
  ASSERT_EQ(list.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    MindFileData d;
    std::string error;
    ASSERT_TRUE(ReadMindFile(SavedCreatureMindPath(Path("slot"), i), &d, &error)) << error;
    EXPECT_EQ(d.age, list.At(i)->physique.age);
  }
  EXPECT_FALSE(fs::exists(SavedCreatureMindPath(Path("slot"), 2)));
}

TEST_F(CreatureMindFile, PhysiqueFilesRefuseDamage) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(CreatureSavePhysique(*c, Path("phys")));
  std::vector<uint8_t> bytes = ReadBytes(Path("phys"));
  PhysiqueFileData p;
  std::string error;
  ASSERT_TRUE(ReadPhysiqueFile(Path("phys"), &p, &error)) << error;
  EXPECT_STREQ(CreatureBaseMeshName(p.kind), "btiger");
  Write(std::string(bytes.begin(), bytes.end() - 1), "cut");
  EXPECT_FALSE(ReadPhysiqueFile(Path("cut"), &p, &error));
  EXPECT_NE(error.find("ends early"), std::string::npos) << error;
  bytes[0] = 40;
  Write(std::string(bytes.begin(), bytes.end()), "kind");
  EXPECT_FALSE(ReadPhysiqueFile(Path("kind"), &p, &error));
  EXPECT_NE(error.find("no creature kind"), std::string::npos) << error;
}

TEST_F(CreatureMindFile, TheCreaturesRecordKeepsTheMindFilesWords) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  c->leashModes[2] = 1;
  c->mindWords[7] = -4;
  c->mindWord = 9;
  c->mindBlock = {5, 0, 0, 0, 1};
  c->guest = 1;
  c->guestOf = 0;
  c->mind.scriptSwitch = 0;
  Save(c, "rec");
  c->Remove(true);
  std::string error;
  Creature* back = Load("rec", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->leashModes[2], 1u);
  EXPECT_EQ(back->mindWords[7], -4);
  EXPECT_EQ(back->mindWord, 9u);
  EXPECT_EQ(back->mindBlock, (std::vector<uint8_t>{5, 0, 0, 0, 1}));
  EXPECT_EQ(back->guestOf, 0);
  EXPECT_EQ(back->mind.scriptSwitch, 0);
}

// The fuzz seeds read, and every single damaged byte of them is refused with
// a reason or read into a mind that writes back to itself.
TEST_F(CreatureMindFile, TheSeedsReadAndTheirDamagedBytesNeverBreakTheReader) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const char* seed : {"v33.mind", "v20.mind", "v10.mind"}) {
    const std::vector<uint8_t> good = ReadBytes(std::string(source) + "/fuzz/seeds/game_mindfile/" + seed);
    ASSERT_FALSE(good.empty()) << seed;
    MindFileData d;
    std::string error;
    ASSERT_TRUE(ReadMindFileBytes(good.data(), static_cast<uint32_t>(good.size()), &d, &error)) << seed << error;
    EXPECT_EQ(d.name, u"Ivo") << seed;
    for (size_t at = 0; at < good.size(); ++at)
      for (uint8_t value : {uint8_t{0}, uint8_t{0x7F}, uint8_t{0xFF}}) {
        std::vector<uint8_t> bad = good;
        bad[at] = value;
        error.clear();
        if (!ReadMindFileBytes(bad.data(), static_cast<uint32_t>(bad.size()), &d, &error)) {
          ASSERT_FALSE(error.empty()) << seed << " at " << at;
          continue;
        }
        const std::vector<uint8_t> once = MindFileBytes(d);
        MindFileData again;
        ASSERT_TRUE(ReadMindFileBytes(once.data(), static_cast<uint32_t>(once.size()), &again, &error))
            << seed << " at " << at << ": " << error;
        ASSERT_EQ(MindFileBytes(again), once) << seed << " at " << at;
      }
  }
}

// A creature made from a mind: from the folder's file by name, from memory
// (a visiting one is never saved), refused for a name leaving the folder or
// damaged data, without overwriting the player's file.
TEST_F(CreatureMindFile, ACreatureIsMadeFromAMind) {
  Creature* model = Make(kTemple, 0);
  ASSERT_NE(model, nullptr);
  model->physique.age = 777;
  ASSERT_TRUE(CreatureSaveMindFile(*model, game_->creatures.mindFolder + "/Kept"));
  const std::vector<uint8_t> bytes = CreatureSerialiseMindToMemory(*model);
  std::string error;
  EXPECT_EQ(CreatureLoadFromMindFile("../Kept", kField, &game_->players[1], &error), nullptr);
  EXPECT_NE(error.find("not a plain file name"), std::string::npos) << error;
  Creature* made = CreatureLoadFromMindFile("Kept", kField, &game_->players[1], &error);
  ASSERT_NE(made, nullptr) << error;
  EXPECT_EQ(made->physique.age, 777);
  EXPECT_EQ(made->doNotSave, 0);
  made->Remove(true);
  Creature* visitor =
      CreatureCreateFromMind("", kField, &game_->players[1], bytes.data(), static_cast<uint32_t>(bytes.size()), &error);
  ASSERT_NE(visitor, nullptr) << error;
  EXPECT_EQ(visitor->doNotSave, 1);
  visitor->Remove(true);
  EXPECT_EQ(CreatureCreateFromMind("", kField, &game_->players[1], bytes.data(), 10, &error), nullptr);
  EXPECT_EQ(CreatureCreateFromMind("", kField, &game_->players[1], nullptr, 0, &error), nullptr);
}

// The song memory rides in the mind file through the hooks: the owner's
// songs go out with the mind and come back into a memory, an entry both of
// whose values are 0 is not written and reads back as 0 (the record keeps
// its count), the 256 songs of a full memory read back, and a file read for
// a creature the hook does not keep songs for leaves the memory as it was.
TEST_F(CreatureMindFile, TheSongMemoryTravelsInTheMindFile) {
  Creature* a = Make(kTemple, 0);
  ASSERT_NE(a, nullptr);
  SongMemory out, in;
  std::vector<SongRecord> songs = {{21, 1700, {{0.0f, 0.0f}, {0.5f, -1.0f}, {0.0f, 0.0f}}}, {22, 1800, {{2.0f, 0.0f}}}};
  for (int32_t s = 0; static_cast<uint32_t>(songs.size()) < kSongMemoryRecords; ++s)
    songs.push_back({100 + s, s, {{static_cast<float>(s), 1.0f}}});
  out.Load(&songs, true);
  bool keep = true;
  MindFileSongHooks hooks;
  hooks.save = [&](const Creature&) { return out.Save(); };
  hooks.load = [&](const Creature&, const std::vector<SongRecord>& read) { in.Load(&read, keep); };
  SetMindFileSongHooks(hooks);
  const std::string path = Path("songs");
  ASSERT_TRUE(CreatureSaveMindFile(*a, path));

  Creature* b = Make(kField, 1);
  ASSERT_NE(b, nullptr);
  std::string error;
  ASSERT_TRUE(CreatureLoadMindFile(*b, path, &error)) << error;
  ASSERT_EQ(in.RecordCount(), kSongMemoryRecords);
  const SongRecord* first = in.Find(21);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lastHeard, 1700);
  ASSERT_EQ(first->entries.size(), 3u);
  EXPECT_FLOAT_EQ(first->entries[0].first, 0.0f);
  EXPECT_FLOAT_EQ(first->entries[1].first, 0.5f);
  EXPECT_FLOAT_EQ(first->entries[1].second, -1.0f);
  EXPECT_FLOAT_EQ(first->entries[2].second, 0.0f);
  ASSERT_NE(in.Find(22), nullptr);
  EXPECT_FLOAT_EQ(in.Find(22)->entries[0].first, 2.0f);

  // Read for another player's creature: the memory is not replaced.
  keep = false;
  const std::vector<SongRecord> other = {{5, 1, {{1.0f, 1.0f}}}};
  out.Load(&other, true);
  ASSERT_TRUE(CreatureSaveMindFile(*a, Path("other")));
  ASSERT_TRUE(CreatureLoadMindFile(*b, Path("other"), &error)) << error;
  EXPECT_EQ(in.RecordCount(), kSongMemoryRecords);
  EXPECT_EQ(in.Find(5), nullptr);
  SetMindFileSongHooks({});

  // A track numbered past its disc's count is dropped, the rest kept.
  MindFileDisc disc;
  disc.identity = 9;
  disc.count = 1;
  disc.tracks = {MindFileTrack{0, 1.0f, 2.0f}, MindFileTrack{5, 3.0f, 4.0f}, MindFileTrack{0xFFFFFFFFu, 5.0f, 6.0f}};
  const std::vector<SongRecord> read = SongRecordsFromDiscs({disc});
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(read[0].entries.size(), 1u);
  EXPECT_FLOAT_EQ(read[0].entries[0].second, 2.0f);
}
