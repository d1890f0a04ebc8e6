// The body file: the content tool's bodies load whole, write back to the
// same bytes, and every damaged field is refused with its reason.
#include <cstring>
#include <functional>

#include "tests/tw3dlib_creature/creature_fixture.h"
#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/mesh/mesh.h"

namespace creaturetest {
namespace {

using BodyFile = CreatureFiles;

// Checks that a body written by the content tool loads with its animations, saves back unchanged,
// and is refused with an exact message when the body or its specification is wrong. Each test
// starts from files the fixture has just written into a working folder, so it can overwrite the
// specification or add bodies of its own. LoadBody takes a bare name and reads both the body and
// the specification from that folder, which is why the tests write files first and load
// afterwards. Layout finds the fields that the damage cases overwrite.
TEST_F(BodyFile, TheToolsBodyLoadsWithEveryAnimationItsSlotsAskFor) {
  MorphSpec spec;
  ASSERT_EQ(spec.Read("data\\ctrspec27.txt"), 1) << spec.Error();
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  EXPECT_EQ(body.boneCount, 20);
  EXPECT_EQ(body.currentForm, 0);
  EXPECT_EQ(body.posed, 0);
  for (int form = 0; form < kMorphForms; ++form) EXPECT_NE(body.formMesh[static_cast<std::size_t>(form)], nullptr) << form;
  // The id runs on across the parts because slots are numbered in one sequence: if the first part
  // has 24 items, item 0 of the second part is id 24.
  int id = 0, stored = 0;
  for (int p = 0; p < spec.partCount; ++p)
    for (int i = 0; i < spec.parts[p].itemCount; ++i, ++id) {
      const bool wanted = spec.parts[p].itemKinds[i] != 0;
      EXPECT_EQ(body.GetFormAnimation(id, 1) != nullptr, wanted) << spec.parts[p].itemNames[i];
      stored += wanted ? 1 : 0;
    }
  // Without this floor, a specification that asks for almost nothing would pass the loop above and
  // prove little.
  EXPECT_GT(stored, 150);
  // The morphed form blends from the stored ones; faces last 250 ms.
  ASSERT_NE(body.GetAnimation(1), nullptr);
  EXPECT_EQ(body.GetFormAnimation(20, 3)->duration, 250);
  EXPECT_EQ(body.keys.rightHand, 12);
  // Bones 12 and 9 are twins on opposite sides, while bone 0 has no other side and is its own
  // twin.
  EXPECT_EQ(body.GetMirrorBone(body.keys.rightHand), 9);
  EXPECT_EQ(body.GetMirrorBone(0), 0);
  EXPECT_STREQ(body.keys.soundBank.data(), "bape");
  ASSERT_EQ(body.animEvents[1].size(), 2U);
  EXPECT_EQ(body.animEvents[1][0].position, 400) << "a list holds its events in the reverse of file order";

  // Every kind's body is there, and an appearing body starts in its state.
  TW3DCreature gorilla;
  ASSERT_EQ(gorilla.LoadBody("bgorilla", 1), 1) << Morphable::LoadErrorText();
  EXPECT_EQ(gorilla.moveState, TW3DCreature::kAppearingState);
}

// Every static animation the creature's actions play (rest, dropping, dust,
// sitting, the cast from the hand, conjuring, the cast at the ground) has its
// start, loop and end (a body refuses a static animation that lacks one).
TEST_F(BodyFile, EveryStaticAnimationTheActionsPlayHasItsThreeParts) {
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  // Each number is the middle of three neighbours, so 29 checks 28, 29 and 30. The middles lie
  // three apart, and together they cover ids 28 to 48 without a gap.
  for (const int a : {29, 32, 35, 38, 41, 44, 47})
    for (const int part : {a - 1, a, a + 1}) EXPECT_NE(body.GetFormAnimation(part, 1), nullptr) << "static animation " << a << ": " << part;
}

TEST_F(BodyFile, SaveLoadSaveIsByteIdentical) {
  const std::vector<std::uint8_t> tool = Read("Data/CTR/bape.cbn");
  TW3DCreature first;
  ASSERT_EQ(first.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  ASSERT_EQ(first.SaveBody("Data/CTR/again.cbn"), 1) << Morphable::LoadErrorText();
  EXPECT_FALSE(first.bodyFile.IsOpen()) << "saving reads every animation and closes the body file";
  TW3DCreature second;
  ASSERT_EQ(second.LoadBody("again", 0), 1) << Morphable::LoadErrorText();
  ASSERT_EQ(second.SaveBody("Data/CTR/third.cbn"), 1);
  const std::vector<std::uint8_t> again = Read("Data/CTR/again.cbn"), third = Read("Data/CTR/third.cbn");
  // Read gives an empty vector for a file it can't open, so two missing files would compare equal
  // below.
  ASSERT_FALSE(again.empty());
  // Equality with the third file shows that a saved body loads without loss; equality with the
  // tool's file shows that the first load lost nothing either.
  EXPECT_TRUE(again == third);
  EXPECT_TRUE(again == tool) << "the tool writes through the same writer";
}

// Where the fields of the tool's body lie: the animation sets follow the
// names; the hair count follows the sets and the extra word; the body
// fields end the segment (173 words for 20 bones, two markings enabled).
struct Layout {
  // Three version words and seven mesh names of 32 bytes come first, which puts the table at 44 +
  // 12 + 224 = 280 in the file.
  std::size_t firstTable = kSegmentStart + 12 + 7 * 32;
  std::size_t hairCount = 0;
  std::size_t events = 0;
  std::size_t keys = 0;
  std::size_t mirror = 0;
  std::size_t strikeBone = 0;
  // Each set opens with a table of 233 words, and word 232 holds the set's end as an offset from
  // the segment's start, where the next table begins. Five hops pass all the sets without reading
  // an animation. The bytes must be an undamaged body, since the offsets are followed as they
  // stand.
  explicit Layout(const std::vector<std::uint8_t>& b) {
    std::size_t at = firstTable;
    for (int set = 0; set < 5; ++set) at = kSegmentStart + Get32(b, at + 232 * 4);
    hairCount = at + 4;
    events = at + 8;
    // These fields are measured back from the file's end: 173 words are 692 bytes, and the mirror
    // table is the last 20 words, one for each bone. A body with another bone count needs other
    // numbers here.
    keys = b.size() - 173 * 4;
    mirror = b.size() - 20 * 4;
    // 73 words back from the end and one word forward again, so 288 bytes before the end.
    strikeBone = b.size() - (20 + 1 + 16 + 36) * 4 + 4;
  }
};

TEST_F(BodyFile, DamagedFilesAreRefusedWithTheirReason) {
  const std::vector<std::uint8_t> good = Read("Data/CTR/bape.cbn");
  const Layout at(good);
  // These two checks prove that Layout points at the right words before anything is damaged. The
  // hair event case also needs the count to be 0, so that whatever patch an event names is one the
  // body lacks.
  ASSERT_EQ(Get32(good, at.hairCount), 0U);
  ASSERT_EQ(static_cast<std::int32_t>(Get32(good, at.keys)), 12) << "the right hand leads the body fields";
  using Edit = std::function<void(std::vector<std::uint8_t>&)>;
  // Animation offsets count from the segment's start, so segment + 1 is the smallest end offset
  // that lies past it.
  const std::uint32_t segment = static_cast<std::uint32_t>(good.size() - kSegmentStart);
  struct Case {
    const char* what;
    Edit edit;
    const char* message;
  };
  const Case cases[] = {
      {"creature version 22", [](auto& b) { Put32(b, kSegmentStart, 22); }, "Unknown creature version : "},
      {"creature version 20", [](auto& b) { Put32(b, kSegmentStart, 20); }, "Unknown creature version : "},
      {"data version 28", [](auto& b) { Put32(b, kSegmentStart + 4, 28); }, "Unknown data version : "},
      {"morph version 5", [](auto& b) { Put32(b, kSegmentStart + 8, 5); }, "Unknown morph version : "},
      {"a mesh name reaching into a folder",
       [](auto& b) { std::memcpy(&b[kSegmentStart + 12], "..\\..\\x", 8); }, "Mesh name invalid : "},
      {"a mesh name without its end",
       [](auto& b) { std::memset(&b[kSegmentStart + 12], 'a', 32); }, "Mesh name invalid : "},
      {"an animation offset past its segment",
       [&](auto& b) { Put32(b, at.firstTable + 4, segment + 100); }, "Animation offset past its segment : "},
      {"an animation offset inside its own table",
       [&](auto& b) { Put32(b, at.firstTable + 4, 40); }, "Animation offset past its segment : "},
      {"a set's end offset past its segment",
       [&](auto& b) { Put32(b, at.firstTable + 232 * 4, segment + 1); }, "Animation offset past its segment : "},
      {"an animation for more bones than the body has",
       [&](auto& b) { Put32(b, kSegmentStart + Get32(b, at.firstTable) + 32, 21); }, "Animation record invalid : "},
      {"an animation whose frames reach past the segment",
       [&](auto& b) { Put32(b, kSegmentStart + Get32(b, at.firstTable) + 28, 0x10000000); }, "Animation record invalid : "},
      {"an animation of no length",
       [&](auto& b) { Put32(b, kSegmentStart + Get32(b, at.firstTable + 4), 0); }, "Animation record invalid : "},
      {"nine hair patches", [&](auto& b) { Put32(b, at.hairCount, 9); }, "Too many hair patches : "},
      {"a hair event for a patch the body lacks",
       [&](auto& b) { Put32(b, at.events + 8, 1); }, "Hair patch event out of range : "},
      {"the right hand past the bones", [&](auto& b) { Put32(b, at.keys, 20); }, "Bone number out of range : "},
      {"a strike bone past the bones", [&](auto& b) { Put32(b, at.strikeBone, 0x7FFFFFFF); }, "Bone number out of range : "},
      {"a mirror twin below zero", [&](auto& b) { Put32(b, at.mirror + 8, 0xFFFFFFFFu); }, "Bone number out of range : "},
      {"a skin point past the vertices", [&](auto& b) { Put32(b, at.keys + 21 * 4 + 4, 100000); }, "Mesh point out of range : "},
      {"a cut body", [&](auto& b) {
         // The size word in the header, at byte 40, is lowered by the same 8 bytes, so that header
         // and file still agree and the refusal comes from reading the body fields.
         b.resize(b.size() - 8);
         Put32(b, 8 + 32, segment - 8);
       }, "Body data cut short : "},
  };
  for (const Case& c : cases) {
    // Every case damages its own copy, so one edit can't hide or cause the refusal of the next.
    std::vector<std::uint8_t> bytes = good;
    c.edit(bytes);
    Write("Data/CTR/bad.cbn", bytes);
    TW3DCreature body;
    EXPECT_EQ(body.LoadBody("bad", 0), 0) << c.what;
    // The whole text is compared, because a return of 0 alone wouldn't show which check refused
    // the file.
    EXPECT_EQ(Morphable::LoadErrorText(), std::string(c.message) + "data\\ctr\\bad.cbn") << c.what;
  }
  // A name that would reach out of the body folder is never opened.
  TW3DCreature body;
  // The path leads back to the existing bape.cbn, so the refusal comes from the name and not from
  // an absent file.
  EXPECT_EQ(body.LoadBody("..\\CTR\\bape", 0), 0);
  EXPECT_EQ(Morphable::LoadErrorText().rfind("Can't open creature : ", 0), 0U);
}

TEST_F(BodyFile, ASpecificationThatDoesNotFitTheBodyIsRefused) {
  std::string text = "27\n- many\n";
  // Nine parts of 24 slots and one of 17 make 216 + 17 = 233, one more than a body's table can
  // hold.
  for (int part = 0; part < 10; ++part) {
    if (part > 0) text += "= more" + std::to_string(part) + "\n";
    for (int i = 0; i < (part < 9 ? 24 : 17); ++i) text += "  N slot" + std::to_string(part * 24 + i) + "\n";
  }
  text += "E\n";
  MorphSpec spec;
  // The specification reads well by itself; the limit is met only when a body is loaded against
  // it.
  ASSERT_EQ(spec.ReadText(text), 1) << spec.Error();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadBody reads it.
  std::ofstream("Data/ctrspec27.txt") << text;
  TW3DCreature body;
  EXPECT_EQ(body.LoadBody("bape", 0), 0);
  EXPECT_EQ(Morphable::LoadErrorText(), "Specification holds more than 232 animations : data\\ctr\\bape.cbn");
  // A shorter one leaves the body's later animations without a slot.
  std::ofstream("Data/ctrspec27.txt") << "27\n- few\n C stand\n C walk\n C run\nE\n";
  // Three slots have ids 0 to 2, so an animation stored under a later id has nowhere to go.
  EXPECT_EQ(body.LoadBody("bape", 0), 0);
  EXPECT_EQ(Morphable::LoadErrorText(), "Animation beyond the specification : data\\ctr\\bape.cbn");
  // And a missing one names its file.
  std::filesystem::remove("Data/ctrspec27.txt");
  EXPECT_EQ(body.LoadBody("bape", 0), 0);
  EXPECT_EQ(Morphable::LoadErrorText(), "Can't read : data\\ctrspec27.txt");
}

TEST_F(BodyFile, ASlotToDiscardLoadsAndIsDroppedWithItsEventsInEveryForm) {
  // SetUp has already asserted that this variable is set, and a fatal failure there keeps the test
  // body from running, so it can't be null here.
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream sourceIn(std::string(source) + "/data/world/creature.txt");
  const std::string creatureText{std::istreambuf_iterator<char>(sourceIn), std::istreambuf_iterator<char>()};
  std::ifstream specIn("Data/ctrspec27.txt");
  std::string specText{std::istreambuf_iterator<char>(specIn), std::istreambuf_iterator<char>()};
  const std::size_t slot = specText.find("- unused_9");
  ASSERT_NE(slot, std::string::npos);
  // Only the kind letter in front of the name changes, so the slot keeps its id, 9, and the later
  // slots keep theirs.
  specText[slot] = 'D';
  std::ofstream("Data/ctrspec27.txt") << specText;
  creaturebuild::CreatureSource creature;
  std::string error;
  ASSERT_TRUE(creaturebuild::ParseCreatureSource(creatureText, &creature, &error)) << error;
  MorphSpec spec;
  ASSERT_EQ(spec.ReadText(specText), 1);
  {
    TW3DCreature made;
    ASSERT_TRUE(creaturebuild::BuildBody(creature, spec, "bape", &made, &error)) << error;
    ASSERT_NE(made.animSet[1].anim[9], nullptr);
    made.animEvents[9] = {{0, 1, 5, 0}};
    // Form 3 gets a stored copy of its own, so that the drop is tested beyond the base form. State
    // 0 marks a derived animation, which isn't saved, hence the 2.
    made.animSet[3].anim[9] = std::make_unique<TW3DJointAnim>(*made.animSet[1].anim[9]);
    made.animSet[3].state[9] = 2;
    ASSERT_EQ(made.SaveBody("Data/CTR/discard.cbn"), 1);
  }
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("discard", 0), 1) << Morphable::LoadErrorText();
  // A form without a stored animation can derive one from form 1, so each form is asked, not only
  // the two that were given one.
  for (int form = 1; form <= 5; ++form) EXPECT_EQ(body.GetFormAnimation(9, form), nullptr) << form;
  EXPECT_TRUE(body.animEvents[9].empty());
  // The neighbouring slot must survive the drop.
  EXPECT_NE(body.GetFormAnimation(8, 1), nullptr);
}

}  // namespace
}  // namespace creaturetest
