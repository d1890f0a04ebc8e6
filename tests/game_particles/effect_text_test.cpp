// Effect files: every file of the default world loads, saves byte for byte
// as read and reloads with its references resolved; the format's edge cases
// and the faults a file may not carry; every registered class round-trips;
// the property kinds' syntax; the effect table and save-game references.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/particles/class_registry.h"
#include "game/particles/creator.h"
#include "game/particles/rules/create_rules.h"
#include "game/particles/rules/emitter_rules.h"
#include "game/particles/rules/motion_rules.h"
#include "game/particles/rules/orientation_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// The stream is binary so that line ends arrive unchanged; a text-mode read may translate them on
// some platforms, and the byte-for-byte comparison would then test something else. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loads a text; on failure `error` holds the message.
bool Load(PSysFileData& file, const std::string& text, std::string* error = nullptr) {
  // The name passed here is what the fault cases look for in the message, so "test.txt" must stay
  // the same in both places. LastError is copied on success as well as on failure.
  const bool ok = file.LoadText(0, "test.txt", text);
  if (error != nullptr) *error = file.LastError();
  return ok;
}

// Uses EXPECT_TRUE because an ASSERT macro returns without a value and so cannot stand in a
// function that returns a string. After a failed write the caller still gets whatever text was
// produced, and its own comparison runs as well.
std::string Saved(PSysFileData& file) {
  std::string out;
  EXPECT_TRUE(file.WriteText(&out));
  return out;
}

TEST_F(ParticleTest, EveryEffectFileOfTheWorldLoadsSavesIdenticallyAndReloadsResolved) {
  int files = 0;
  // The path is relative, so the test depends on a working directory that holds Data. If the
  // directory is missing the iterator throws, and the test fails rather than passing over nothing.
  for (const auto& entry : std::filesystem::directory_iterator("Data/Spells/ZSpellFiles")) {
    SCOPED_TRACE(entry.path().string());
    const std::string text = ReadAll(entry.path());
    PSysFileData file;
    std::string error;
    // ASSERT ends the whole test at the first file that will not load; the trace above tells which
    // file it was, and the streamed error gives the loader's reason.
    ASSERT_TRUE(Load(file, text, &error)) << error;
    // An empty text loads successfully with no objects, so this line is what catches an effect
    // file that could not be opened or has nothing in it.
    ASSERT_GT(file.ChildCount(), 0);
    EXPECT_EQ(Saved(file), text) << "the canonical text comes back byte for byte";
    // A reference the text names but cannot resolve refuses the file, so a
    // loaded file has all of them; the reloaded text is the same again.
    PSysFileData again;
    // The reload starts from the written text and not from the file's own, so the writer's output
    // has to be valid input for the loader even if the comparison before it failed.
    ASSERT_TRUE(Load(again, Saved(file)));
    EXPECT_EQ(Saved(again), text);
    ++files;
  }
  // Guards the loop itself: with an empty directory not one check in it would run and the test
  // would pass without having tested a file.
  EXPECT_GE(files, 10);
  // The world's effects the preload and the built subsystems name are there.
  for (int32_t index : {2, 16, 22, 24, 26, 29, 30, 35, 37, 48, 67, 115, 120, 134, 145}) {
    // EffectFileName yields the bare name, without folder or extension, so both are added here.
    // Only existence is tested; the contents of every file in the folder are covered by the loop
    // above.
    EXPECT_TRUE(std::filesystem::exists("Data/Spells/ZSpellFiles/" + std::string(EffectFileName(index)) + ".txt"))
        << index;
  }
}

TEST_F(ParticleTest, FaultyTextsAreRefusedWithTheirLineAndNothingIsKept) {
  const std::string head = "BEGINPROPERTIES\nENDPROPERTIES\n";
  const std::string creator = "BEGINCLASS ParticlePointCreator P\nBEGINPROPERTIES\nENDPROPERTIES\nENDCLASS\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // part of the error
    const char* line;     // ":N:" of the error
  };
  const Case cases[] = {
      {"misspelt property", head + "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nPROPERTY Misspelt FLOAT 1.5\nPROPERTY StartX FLOAT 2\nENDPROPERTIES\nENDCLASS\n",
       "has no property 'Misspelt'", ":5:"},
      {"text before BEGINCLASS", "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nENDPROPERTIES\nENDCLASS\n",
       "expected BEGINPROPERTIES", ":1:"},
      {"stray word between objects", head + "ENDCLASS\n", "expected BEGINCLASS", ":3:"},
      {"unknown class", head + "BEGINCLASS UR_Nothing N\nBEGINPROPERTIES\nENDPROPERTIES\nENDCLASS\n",
       "unknown class 'UR_Nothing'", ":3:"},
      {"wrong keyword", head + "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nPROPERTY StopTime INTEGER 2\nENDPROPERTIES\nENDCLASS\n",
       "is FLOAT, not 'INTEGER'", ":5:"},
      {"word for a number", head + "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nPROPERTY StopTime FLOAT fast\nENDPROPERTIES\nENDCLASS\n",
       "needs a number", ":5:"},
      {"unresolved reference", head + "BEGINCLASS EmitterRuleSimple E\nBEGINPROPERTIES\nPROPERTY PCreator PERSIS_PNTR Nobody\nENDPROPERTIES\nENDCLASS\n",
       "'Nobody' names no creator", ":5:"},
      {"reference to the wrong kind", head + "BEGINCLASS ConstFloatProvider C\nBEGINPROPERTIES\nENDPROPERTIES\nENDCLASS\n" +
           "BEGINCLASS EmitterRuleSimple E\nBEGINPROPERTIES\nPROPERTY PCreator PERSIS_PNTR C\nENDPROPERTIES\nENDCLASS\n",
       "'C' names no creator", ":9:"},
      {"bool array with COUNT", "BEGINPROPERTIES\nPROPERTY InitiallyCreated ARRAY COUNT 2 1 0\nENDPROPERTIES\n",
       "expected SIZE, found 'COUNT'", ":2:"},
      {"bool array of 26 groups", [] {
         // Builds an array one element longer than the 25 groups a file has. The size word and the
         // number of zeros agree, so the length is the only fault in the text. The expected line
         // is just a colon, which means this row does not pin the line number.
         std::string t = "BEGINPROPERTIES\nPROPERTY Hierarchies ARRAY SIZE 26";
         for (int i = 0; i < 26; ++i) t += " 0";
         return t + "\nENDPROPERTIES\n";
       }(),
       "Hierarchies has 26 elements", ":"},
      {"group 25", head + "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nPROPERTY Group INTEGER 25\nENDPROPERTIES\nENDCLASS\n",
       "Group 25 is outside -1..24", ":3:"},
      {"group -2", head + "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nPROPERTY Group INTEGER -2\nENDPROPERTIES\nENDCLASS\n",
       "Group -2 is outside -1..24", ":3:"},
      {"next group 30", head + creator + "BEGINCLASS CreateRuleSphere S\nBEGINPROPERTIES\nPROPERTY NextGroups ARRAY SIZE 2 1 30\nENDPROPERTIES\nENDCLASS\n",
       "NextGroups element 30", ":7:"},
      {"burst group of a later rule", head + "BEGINCLASS UR_Tornado T\nBEGINPROPERTIES\nPROPERTY GroupDebris INTEGER 25\nENDPROPERTIES\nENDCLASS\n",
       "GroupDebris 25", ":3:"},
      {"negative array size", head + creator + "BEGINCLASS CreateRuleSphere S\nBEGINPROPERTIES\nPROPERTY NextGroups ARRAY SIZE -3\nENDPROPERTIES\nENDCLASS\n",
       "of -3 elements", ":9:"},
      {"atom count past any run", head + creator + "BEGINCLASS CreateRuleSphere S\nBEGINPROPERTIES\nPROPERTY NumAtoms INTEGER 5000000\nENDPROPERTIES\nENDCLASS\n",
       "NumAtoms 5000000", ":7:"},
      {"firework counts the wrong way", head + "BEGINCLASS UR_FireWorkSimple F\nBEGINPROPERTIES\nPROPERTY NumAtomsMin INTEGER 9\nPROPERTY NumAtomsMax INTEGER 3\nENDPROPERTIES\nENDCLASS\n",
       "NumAtomsMax 3 is outside 9..", ":3:"},
      {"key points that do not rise", head + "BEGINCLASS UR_KPStretchHeight K\nBEGINPROPERTIES\nPROPERTY KeyPoints ARRAY SIZE 4 1 1 1 2\nENDPROPERTIES\nENDCLASS\n",
       "KeyPoints times must rise", ":3:"},
      {"one key point", head + "BEGINCLASS UR_KPStretchHeight K\nBEGINPROPERTIES\nPROPERTY KeyPoints ARRAY SIZE 2 0 1\nENDPROPERTIES\nENDCLASS\n",
       "at least two key points", ":3:"},
      {"forest path height of one knot", head + "BEGINCLASS UR_ForestPath F\nBEGINPROPERTIES\nPROPERTY HeightSpline ARRAY SIZE 2 0 1\nENDPROPERTIES\nENDCLASS\n",
       "HeightSpline needs at least two key points", ":3:"},
      {"forest path radius going back", head + "BEGINCLASS UR_ForestPath F\nBEGINPROPERTIES\nPROPERTY RadiusSpline ARRAY SIZE 6 0 1 5 1 5 2\nENDPROPERTIES\nENDCLASS\n",
       "RadiusSpline times must rise", ":3:"},
      {"frame width 0", head + "BEGINCLASS ParticleMeshCreatorAnimTextured T\nBEGINPROPERTIES\nPROPERTY TextureWidth INTEGER 0\nENDPROPERTIES\nENDCLASS\n",
       "TextureWidth 0", ":3:"},
      {"chain of 0 texture pieces", head + "BEGINCLASS ParticleChainCreator C\nBEGINPROPERTIES\nPROPERTY NumTexturesForWholeChain INTEGER 0\nENDPROPERTIES\nENDCLASS\n",
       "NumTexturesForWholeChain 0", ":3:"},
      {"not a finite number", head + "BEGINCLASS UR_MoveAtom M\nBEGINPROPERTIES\nPROPERTY StopTime FLOAT nan\nENDPROPERTIES\nENDCLASS\n",
       "needs a number", ":5:"},
      {"sound rule's sound misspelt", head + "BEGINCLASS AddSoundToAtom A\nBEGINPROPERTIES\nPROPERTY Delay FLOAT 1\nPROPERTY Sound FLOAT 2\nENDPROPERTIES\nENDCLASS\n",
       "SOUND_ACTION", ":6:"},
      {"heal rule with a word for its colour", head + "BEGINCLASS UR_HealSpellChakra H\nBEGINPROPERTIES\nPROPERTY SpecularColorG INTEGER green\nENDPROPERTIES\nENDCLASS\n",
       "'SpecularColorG' needs an integer", ":5:"},
      {"sprinkle's key points that do not rise", head + "BEGINCLASS UR_HandSprinkle S\nBEGINPROPERTIES\nPROPERTY KeyPoints ARRAY SIZE 4 1 1 1 2\nENDPROPERTIES\nENDCLASS\n",
       "KeyPoints times must rise", ":3:"},
  };
  for (const Case& c : cases) {
    // Names the row in each failure message, since all rows share the same checks.
    SCOPED_TRACE(c.what);
    PSysFileData file;
    std::string error;
    // The checks are EXPECT and not ASSERT so that one failing row does not hide the results of
    // the rows after it.
    EXPECT_FALSE(Load(file, c.text, &error));
    EXPECT_NE(error.find("test.txt"), std::string::npos) << error;
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(file.ChildCount(), 0) << "a refused text keeps no objects";
  }
}

// Each block uses its own PSysFileData, so that nothing loaded by one case, such as objects, group
// flags or defaults, can carry over into the next.
TEST_F(ParticleTest, TheFormatsAcceptedEdgeCases) {
  {  // The empty text: defaults, no objects.
    PSysFileData file;
    // A text with no words at all may leave out the file block. As soon as there is an object the
    // block is required: the fault cases refuse a text that begins with BEGINCLASS.
    ASSERT_TRUE(Load(file, ""));
    EXPECT_TRUE(file.deleteOnCloseDown);
    EXPECT_EQ(file.maxSpellAge, -1.0f);
    EXPECT_EQ(file.ChildCount(), 0);
  }
  {  // The six-word file block.
    PSysFileData file;
    // The whole block stands on one line, which shows that words are separated by any white space
    // and that line breaks carry no meaning beyond the numbers in error messages.
    ASSERT_TRUE(Load(file, "BEGINPROPERTIES PROPERTY MaxSpellAge FLOAT 2 ENDPROPERTIES"));
    EXPECT_EQ(file.maxSpellAge, 2.0f);
  }
  {  // 25 bools; hierarchy true stored as -2; a shorter array is accepted.
    PSysFileData file;
    std::string flags;
    // Sets every third flag, that is groups 0, 3, 6 and so on up to 24. A pattern is used instead
    // of all ones so that a shift by one group would be noticed.
    for (int i = 0; i < 25; ++i) flags += i % 3 == 0 ? " 1" : " 0";
    ASSERT_TRUE(Load(file, "BEGINPROPERTIES\nPROPERTY InitiallyCreated ARRAY SIZE 25" + flags +
                               "\nPROPERTY Hierarchies ARRAY SIZE 4 0 0 0 1\nENDPROPERTIES\n"));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(file.groups[i].initiallyCreated, i % 3 == 0) << i;
    // The fourth element of the array belongs to group 3. Group 4 has no element because the array
    // stops there, so it keeps the default of 0.
    EXPECT_EQ(file.groups[3].hierarchy, -2);
    EXPECT_EQ(file.groups[4].hierarchy, 0);
  }
  {  // Duplicate names: a reference names the first; the last object has no ENDCLASS;
     // the same property twice keeps the second; a reference written before its object.
    PSysFileData file;
    std::string error;
    // When E is read, neither Twin exists yet, so names can be resolved only after the objects
    // have been read. The two Twins differ in ColorR, 1 and 2, which is how the checks below tell
    // which one the reference found.
    ASSERT_TRUE(Load(file,
                     "BEGINPROPERTIES ENDPROPERTIES\n"
                     "BEGINCLASS EmitterRuleSimple E BEGINPROPERTIES PROPERTY PCreator PERSIS_PNTR Twin "
                     "PROPERTY Speed FLOAT 3 PROPERTY Speed FLOAT 4 ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS ParticlePointCreator Twin BEGINPROPERTIES PROPERTY ColorR INTEGER 1 ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS ParticlePointCreator Twin BEGINPROPERTIES PROPERTY ColorR INTEGER 2 ENDPROPERTIES",
                     &error))
        << error;
    ASSERT_EQ(file.ChildCount(), 3);
    // Children keeps the order of the text: E is at 0, the first Twin at 1 and the second at 2.
    auto* emitter = dynamic_cast<EmitterRuleSimple*>(file.Children()[0]);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->speed, 4.0f);
    ASSERT_NE(emitter->creator, nullptr);
    EXPECT_EQ(emitter->creator, file.Children()[1]);
    EXPECT_EQ(emitter->creator->colorR, 1);
  }
  {  // NULL_STRING: the empty text and no object; written back the same way.
    PSysFileData file;
    // NULL_STRING is the one way to write a reference to nothing. Any other word has to name an
    // object of the right kind, as the refused reference to Nobody shows.
    ASSERT_TRUE(Load(file,
                     "BEGINPROPERTIES ENDPROPERTIES\n"
                     "BEGINCLASS ParticleSpriteCreator S BEGINPROPERTIES PROPERTY TextureFileName STRING NULL_STRING "
                     "ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS EmitterRuleSimple E BEGINPROPERTIES PROPERTY PCreator PERSIS_PNTR NULL_STRING "
                     "PROPERTY Condition PERSIS_PNTR NULL_STRING ENDPROPERTIES ENDCLASS\n"));
    auto* sprite = dynamic_cast<ParticleSpriteCreator*>(file.Children()[0]);
    auto* emitter = dynamic_cast<EmitterRuleSimple*>(file.Children()[1]);
    EXPECT_TRUE(sprite->textureFileName.empty());
    EXPECT_EQ(emitter->creator, nullptr);
    const std::string saved = Saved(file);
    EXPECT_NE(saved.find("PROPERTY TextureFileName STRING NULL_STRING\n"), std::string::npos);
    EXPECT_NE(saved.find("PROPERTY PCreator PERSIS_PNTR NULL_STRING\n"), std::string::npos);
  }
  {  // Integer arrays: SIZE 2 3 5; float arrays take any label word and drop an odd last float.
    PSysFileData file;
    // Float arrays are read as pairs of time and value. Of the five numbers 0 1 1 2 9, the first
    // four make the points (0, 1) and (1, 2); the 9 has no partner and is dropped. The words LIST
    // COUNT pass here, whereas the same COUNT in a bool array refuses the file.
    ASSERT_TRUE(Load(file,
                     "BEGINPROPERTIES ENDPROPERTIES\n"
                     "BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY NextGroups ARRAY SIZE 2 3 5 "
                     "ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS UR_KPStretchHeight K BEGINPROPERTIES PROPERTY KeyPoints LIST COUNT 5 0 1 1 2 9 "
                     "ENDPROPERTIES ENDCLASS\n"));
    auto* sphere = dynamic_cast<CreateRuleSphere*>(file.Children()[0]);
    EXPECT_EQ(sphere->nextGroups, (std::vector<int32_t>{3, 5}));
    auto* kp = dynamic_cast<UR_KPStretchHeight*>(file.Children()[1]);
    EXPECT_EQ(kp->keyPoints.Get(), (std::vector<float>{0, 1, 1, 2}));
  }
  {  // SOUND_ACTION labels are not compared; its flags and the table's names.
    PSysFileData file;
    // The four flags are read by their position. Object A has its own labels and the values 1 0 1
    // 0, which set looping and soft release; saving replaces the labels with the standard ones, so
    // such a text does not come back byte for byte.
    ASSERT_TRUE(Load(file,
                     "BEGINPROPERTIES ENDPROPERTIES\n"
                     "BEGINCLASS CreateRuleSphere A BEGINPROPERTIES PROPERTY SoundOfCreate SOUND_ACTION SA_BANG "
                     "LOOP 1 ONLY 0 SOFT 1 SURF 0 ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS CreateRuleSphere B BEGINPROPERTIES PROPERTY SoundOfCreate SOUND_ACTION SA_NOTHING "
                     "LOOPING 0 ONLYONE 1 SOFTRELEASE 0 USESURFACE 1 ENDPROPERTIES ENDCLASS\n"));
    auto* a = dynamic_cast<CreateRuleSphere*>(file.Children()[0]);
    auto* b = dynamic_cast<CreateRuleSphere*>(file.Children()[1]);
    EXPECT_EQ(a->soundOfCreate.sample, 2);
    EXPECT_EQ(a->soundOfCreate.flags, SoundAction::kLooping | SoundAction::kSoftRelease);
    // The unknown name itself is not kept. On saving it becomes NO_SOUND, while the flags read
    // with it survive, here USESURFACE 1.
    EXPECT_EQ(b->soundOfCreate.sample, -1) << "a name missing from the table is no sound";
    const std::string saved = Saved(file);
    EXPECT_NE(saved.find("SOUND_ACTION SA_BANG LOOPING 1 ONLYONE 0 SOFTRELEASE 1 USESURFACE 0\n"), std::string::npos);
    EXPECT_NE(saved.find("SOUND_ACTION NO_SOUND LOOPING 0 ONLYONE 0 SOFTRELEASE 0 USESURFACE 1\n"), std::string::npos);
  }
  {  // Ranges are recorded, not enforced; get-set integers take either keyword; enums.
    PSysFileData file;
    // AxisChosen goes through a setter that may reject a value. In object B the second entry would
    // normally replace the first, but 7 is out of range, so the 0 set before it stays. A plain
    // field such as WindSpeed simply takes the number it is given.
    ASSERT_TRUE(Load(file,
                     "BEGINPROPERTIES ENDPROPERTIES\n"
                     "BEGINCLASS UR_GustyWind W BEGINPROPERTIES PROPERTY WindSpeed FLOAT 35 ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS UpdateRuleRotatePrincipalAxis A BEGINPROPERTIES PROPERTY AxisChosen INTEGER 2 "
                     "ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS UpdateRuleRotatePrincipalAxis B BEGINPROPERTIES PROPERTY AxisChosen FLOAT 0 "
                     "PROPERTY AxisChosen FLOAT 7 ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS ParticleMeshCreator M1 BEGINPROPERTIES PROPERTY MeshEnum ENUM MSH_RING ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS ParticleMeshCreator M2 BEGINPROPERTIES PROPERTY MeshEnum ENUM MSH_INVALID ENDPROPERTIES ENDCLASS\n"
                     "BEGINCLASS ParticleMeshCreator M3 BEGINPROPERTIES PROPERTY MeshEnum ENUM MSH_ELSEWHERE ENDPROPERTIES ENDCLASS\n"));
    EXPECT_EQ(dynamic_cast<UR_GustyWind*>(file.Children()[0])->windSpeed, 35.0f);
    EXPECT_EQ(dynamic_cast<UpdateRuleRotatePrincipalAxis*>(file.Children()[1])->axisChosen, 2);
    EXPECT_EQ(dynamic_cast<UpdateRuleRotatePrincipalAxis*>(file.Children()[2])->axisChosen, 0)
        << "the setter ignores values outside 0..2";
    EXPECT_EQ(dynamic_cast<ParticleMeshCreator*>(file.Children()[3])->meshEnum, 1);
    EXPECT_EQ(dynamic_cast<ParticleMeshCreator*>(file.Children()[4])->meshEnum, -1);
    // A mesh name that is not known loads without an error and gives -1, the same as MSH_INVALID,
    // so after loading the two can no longer be told apart.
    EXPECT_EQ(dynamic_cast<ParticleMeshCreator*>(file.Children()[5])->meshEnum, -1);
    const std::string saved = Saved(file);
    // The value was read with the keyword INTEGER, yet it is written with FLOAT: either word is
    // accepted on reading, but only one is produced on writing.
    EXPECT_NE(saved.find("PROPERTY AxisChosen FLOAT 2\n"), std::string::npos);
    EXPECT_NE(saved.find("PROPERTY MeshEnum ENUM MSH_RING\n"), std::string::npos);
    EXPECT_NE(saved.find("PROPERTY MeshEnum ENUM MSH_INVALID\n"), std::string::npos);
  }
}

TEST_F(ParticleTest, EveryRegisteredClassIsDeclaredAndRoundTripsItsDefaults) {
  const ClassRegistry& registry = ClassRegistry::Get();
  // The four kinds below add up to this total: 13 + 7 + 21 + 112 = 153. Registering a class means
  // changing the total, the count of its kind and the child count expected after the reload.
  EXPECT_EQ(registry.Entries().size(), 153u);
  EXPECT_EQ(registry.CountOfKind(PersistentClassKind::Creator), 13);
  EXPECT_EQ(registry.CountOfKind(PersistentClassKind::FloatProvider), 7);
  EXPECT_EQ(registry.CountOfKind(PersistentClassKind::EventCondition), 21);
  EXPECT_EQ(registry.CountOfKind(PersistentClassKind::Rule), 112);
  std::set<std::string> names;
  PSysFileData file;
  for (const ClassEntry& e : registry.Entries()) {
    // The second member of the result is false when the name is already in the set, so two entries
    // with one name are caught here.
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    // The factory attaches the new object to the file given as owner. That is why Saved writes it
    // further down, and why nothing here deletes it.
    Persistent* object = e.factory(&file, e.name);
    ASSERT_NE(object, nullptr) << e.name;
    // Catches an entry whose factory makes an object of some other class than the entry's name
    // says.
    EXPECT_STREQ(object->ClassName(), e.name);
    object->SetDefaultName();
  }
  const std::string text = Saved(file);
  PSysFileData again;
  std::string error;
  // The loader applies its range checks to this text as to any other, so the defaults of every
  // class must pass them. A class whose default was refused by its own check could not be saved
  // untouched and read back.
  ASSERT_TRUE(Load(again, text, &error)) << error;
  EXPECT_EQ(again.ChildCount(), 153);
  EXPECT_EQ(Saved(again), text);
  // Default names count from 0 per class within the owner.
  EXPECT_EQ(file.Children()[0]->GetName(), "ParticleSpriteCreator0");
}

TEST_F(ParticleTest, GroupsAndKindListsHoldTheReverseOfFileOrder) {
  PSysFileData file;
  // A and C share group 0 with B between them in the text. B has group -1, the lowest value
  // allowed, and must not show up in the list of rules.
  ASSERT_TRUE(Load(file,
                   "BEGINPROPERTIES ENDPROPERTIES\n"
                   "BEGINCLASS UR_MoveAtom A BEGINPROPERTIES PROPERTY Group INTEGER 0 ENDPROPERTIES ENDCLASS\n"
                   "BEGINCLASS UR_MoveAtom B BEGINPROPERTIES PROPERTY Group INTEGER -1 ENDPROPERTIES ENDCLASS\n"
                   "BEGINCLASS UR_MoveAtom C BEGINPROPERTIES PROPERTY Group INTEGER 0 ENDPROPERTIES ENDCLASS\n"
                   "BEGINCLASS ConstFloatProvider F BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                   "BEGINCLASS EventConditionNever N BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"));
  ASSERT_EQ(file.groups[0].rules.size(), 2u);
  // C was read last and stands first, so rules written later in a file come earlier in their
  // group. Code that walks the rules, or a file that depends on their order, has to reckon with
  // this.
  EXPECT_EQ(file.groups[0].rules[0]->GetName(), "C");
  EXPECT_EQ(file.groups[0].rules[1]->GetName(), "A");
  // Providers and conditions go into lists of their own. They still count as children: three
  // rules, one provider and one condition make the five expected below.
  EXPECT_EQ(file.floatProviders.size(), 1u);
  EXPECT_EQ(file.conditions.size(), 1u);
  EXPECT_EQ(file.ChildCount(), 5) << "a rule of group -1 is a child in no group";
}

TEST_F(ParticleTest, TheEffectTableLoadsOnceSharesNamesAndRefusesWhatItCannotRun) {
  // Indices without a runnable effect, here 0, 1, 146 and 150, yield a null pointer. Callers
  // therefore have to test the result before using it.
  EXPECT_EQ(CreateParticleEffect(nullptr, 0, nullptr, nullptr, 1.0f, 0), nullptr);
  EXPECT_EQ(CreateParticleEffect(nullptr, 1, nullptr, nullptr, 1.0f, 0), nullptr);
  EXPECT_EQ(CreateParticleEffect(nullptr, 146, nullptr, nullptr, 1.0f, 0), nullptr);
  EXPECT_EQ(CreateParticleEffect(nullptr, 150, nullptr, nullptr, 1.0f, 0), nullptr);
  EXPECT_EQ(GetEffectFile(21), GetEffectFile(136)) << "one file for two indices (both missing here)";
  // The pointer is kept to compare identities: two calls for index 134 must give effects that hold
  // this very object, not an equal copy read a second time.
  PSysFileData* fountain = GetEffectFile(134);
  ASSERT_NE(fountain, nullptr);
  RZPSysInterface* a = CreateParticleEffect(nullptr, 134, nullptr, nullptr, 1.0f, 0);
  RZPSysInterface* b = CreateParticleEffect(nullptr, 134, nullptr, nullptr, 1.0f, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->manager->effectFile, fountain);
  EXPECT_EQ(b->manager->effectFile, fountain) << "not read again";
  // The caller deletes the effects it created, but the file they share has to outlive them: the
  // reference checks below go on reading its children.
  delete a;
  delete b;
  // The gesture file: an effect of it is made.
  ASSERT_NE(GetEffectFile(35), nullptr);
  RZPSysInterface* gesture = CreateParticleEffect(nullptr, 35, nullptr, nullptr, 1.0f, 0);
  EXPECT_NE(gesture, nullptr);
  delete gesture;
  // References of saved games: (index, position).
  Persistent* third = fountain->Children()[2];
  // A saved reference is the file's index in the table and the object's position among the
  // children. Position 2 is the third object written in the file, so inserting or reordering
  // objects in a text changes what an existing reference points to.
  const PersistentRef ref = GetPersistentRef(third);
  EXPECT_EQ(ref.fileIndex, 134);
  EXPECT_EQ(ref.position, 2);
  EXPECT_EQ(FindPersistentByRef(134, 2), third);
  // Position -1 stands for the file object itself, which is not one of its own children.
  EXPECT_EQ(FindPersistentByRef(134, -1), fountain);
  EXPECT_EQ(FindPersistentByRef(0, 5), nullptr);
  // Positions past the last child and indices outside the table, negative or too large, come back
  // as null instead of being used to index.
  EXPECT_EQ(FindPersistentByRef(134, 99), nullptr);
  EXPECT_EQ(FindPersistentByRef(-4, 0), nullptr);
  EXPECT_EQ(FindPersistentByRef(4000, 0), nullptr);
}

TEST_F(ParticleTest, AMissingFileIsRefusedNamedAfterItsPath) {
  PSysFileData file;
  // The name is set even though loading fails, and it is the path exactly as passed, backslashes
  // included, so a failed file can still be identified.
  EXPECT_FALSE(file.Load(3, "Data\\Spells\\ZSpellFiles\\SF_NotThere.txt"));
  EXPECT_EQ(file.GetName(), "Data\\Spells\\ZSpellFiles\\SF_NotThere.txt");
  EXPECT_EQ(file.ChildCount(), 0);
  EXPECT_NE(file.LastError().find("cannot be read"), std::string::npos);
}

TEST_F(ParticleTest, PropertyTextsOfEachKind) {
  // Numbers are written with six significant digits and no trailing zeros, so 1234567 becomes
  // 1.23457e+06, which reads back as 1234570. A float with more digits than that changes on its
  // first save.
  EXPECT_EQ(FormatEffectFloat(0.5f), "0.5");
  EXPECT_EQ(FormatEffectFloat(100.0f), "100");
  EXPECT_EQ(FormatEffectFloat(1234567.0f), "1.23457e+06");
  EXPECT_EQ(FormatEffectFloat(-0.000125f), "-0.000125");
  EXPECT_EQ(FormatEffectFloat(1.0f / 3.0f), "0.333333");
  // A sound action of no sample with bits 0 and 3.
  PSysFileData file;
  // Constructing the rule with the file as its owner makes it a child, which is all Saved needs to
  // write it out. No text is loaded first, so the values come straight from the fields set here.
  auto* sphere = new CreateRuleSphere(&file);
  sphere->SetName("S");
  sphere->soundOfCreate.sample = -1;
  // The bit 0x40 has no label of its own in the text and so has no way to be written.
  sphere->soundOfCreate.flags = SoundAction::kLooping | SoundAction::kUseSurface | 0x40;
  const std::string text = Saved(file);
  EXPECT_NE(text.find("SoundOfCreate SOUND_ACTION NO_SOUND LOOPING 1 ONLYONE 0 SOFTRELEASE 0 USESURFACE 1\n"),
            std::string::npos);
  PSysFileData again;
  ASSERT_TRUE(Load(again, text));
  auto* back = dynamic_cast<CreateRuleSphere*>(again.Children()[0]);
  EXPECT_EQ(back->soundOfCreate.sample, -1);
  // The mask picks out the named flags under test, so the unnamed bit 0x40 set above plays no part
  // in the comparison.
  EXPECT_EQ(back->soundOfCreate.flags & (SoundAction::kLooping | SoundAction::kSoftRelease | SoundAction::kUseSurface),
            SoundAction::kLooping | SoundAction::kUseSurface);
}

}  // namespace
