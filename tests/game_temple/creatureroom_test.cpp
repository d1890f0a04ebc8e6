// The creature room over the default world's room files: its four scrolls
// each show their own page and fly the camera up when clicked, a drag
// sounds once for each continuous movement, the fight and magic scrolls
// list what the creature knows (the magic scroll's best four, equal shares
// in their order of type), and the trophies follow the mind's alignment
// and the miracles learnt; the room is ready only with a creature.
#include "game/temple/creatureroom.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/temple/templescrolltext.h"
#include "tests/game_temple/box_font.h"
#include "tests/game_temple/room_files.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string Numbered(int32_t n) {
  const std::string s = "T" + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

bool Has(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

class CreatureRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    templetest::WriteDefaultRoomFiles(work_.Path());
    if (HasFatalFailure()) return;
    services_.hasCreature = [this] { return creature_; };
    services_.hubVisited = [] { return true; };
    services_.text = Numbered;
    services_.moveKnown = [](int32_t move) { return move == 2 || move == 5; };
    services_.magic = [this] { return magic_; };
    services_.mindAlignment = [this] { return alignment_; };
    shared_.services.playPageSound = [this](int32_t sample) { sounds_.push_back(sample); };
    shared_.cameraServices.tickCount = [] { return 1003u; };
    shared_.services.startTempleScript = [this](const std::string& s) {
      scripts_.push_back(s);
      return true;
    };
  }
  std::unique_ptr<CreatureRoom> Make() {
    auto room = std::make_unique<CreatureRoom>(shared_, services_);
    room->SetScrollFont(&font_);
    room->Load();
    EXPECT_TRUE(room->Loaded()) << room->LastError();
    return room;
  }

  testsupport::WorkingDir work_{"veldmark-creatureroom"};
  TempleRoomShared shared_;
  CreatureRoomServices services_;
  BoxFont font_;
  bool creature_ = true;
  float alignment_ = 0.0f;
  std::vector<CreatureRoomMagic> magic_;
  std::vector<int32_t> sounds_;
  std::vector<std::string> scripts_;
};

TEST_F(CreatureRoomTest, EachScrollShowsItsOwnPageAndAClickFliesToIt) {
  auto room = Make();
  room->UpdateControlStates();
  const struct {
    int32_t kind;
    const char* name;
    const char* script;
  } scrolls[] = {
      {CreatureRoom::kAttributes, "TW_SCROLL_CREATURE", "CitadelCreatureRoomAttributesScroll"},
      {CreatureRoom::kFight, "TW_SCROLL_FIGHT", "CitadelCreatureRoomActionsLearntScroll"},
      {CreatureRoom::kLikes, "TW_SCROLL_LIKES", "CitadelCreatureRoomLikesScroll"},
      {CreatureRoom::kMagic, "TW_SCROLL_MAGIC", "CitadelCreatureRoomMagicScroll"},
  };
  for (const auto& s : scrolls) {
    SCOPED_TRACE(s.name);
    const int32_t subMesh = room->Scene().SubMeshes().IndexOf(s.name);
    ASSERT_GE(subMesh, 0);
    const void* shown = nullptr;
    for (const TempleControlDrawState& d : room->DrawStates())
      if (d.subMesh == subMesh) shown = d.texture;
    ASSERT_NE(room->ScrollPage(s.kind).Material(), nullptr);
    EXPECT_EQ(shown, room->ScrollPage(s.kind).Material());
    int yellow = 0;
    for (int32_t x = 0; x < kScrollSize; ++x) yellow += room->ScrollPage(s.kind).PixelAt(x, 0) == kScrollTextColour;
    EXPECT_GT(yellow, 0) << "the title on the first line";
    room->ScrollClick(s.kind, subMesh);
    EXPECT_EQ(room->ReadScroll(), s.kind);
    EXPECT_EQ(room->Camera()->focusedSubMesh, subMesh);
    EXPECT_EQ(scripts_.back(), s.script);
  }
  EXPECT_TRUE(Has(room->ScrollText(CreatureRoom::kAttributes), u"T1158"));
  EXPECT_TRUE(Has(room->ScrollText(CreatureRoom::kAttributes), u"T1176"));
  room->Unload();
  EXPECT_EQ(room->ScrollPage(CreatureRoom::kMagic).Material(), nullptr) << "the pages go with the room";
}

TEST_F(CreatureRoomTest, ADragSoundsOnceForEachContinuousMovement) {
  auto room = Make();
  const int32_t height = room->ScrollPage(CreatureRoom::kAttributes).Height();
  ASSERT_GT(height, kScrollPageHeight + 40) << "a text longer than a page";
  const auto drag = [&](int32_t delta) {
    TempleControlRecord r;
    r.dragDelta = delta;
    room->ScrollState(CreatureRoom::kAttributes, r);
  };
  // Three frames of one movement, a still frame, then another movement;
  // last a drag against the text's end, which moves nothing.
  drag(-10), drag(-10), drag(-10);
  EXPECT_EQ(sounds_.size(), 1u);
  EXPECT_EQ(room->ScrollPage(CreatureRoom::kAttributes).Offset(), 30);
  drag(0);
  drag(-5);
  ASSERT_EQ(sounds_.size(), 2u);
  EXPECT_EQ(sounds_[0], 54 + 1003 % 6);
  drag(-10000);
  drag(-10);
  EXPECT_EQ(room->ScrollPage(CreatureRoom::kAttributes).Offset(), height - kScrollPageHeight);
  drag(-10);
  EXPECT_EQ(sounds_.size(), 2u) << "a drag at the end moves nothing and sounds nothing";
  drag(10);
  EXPECT_EQ(sounds_.size(), 3u) << "the way back is a new movement";
}

TEST_F(CreatureRoomTest, TheFightScrollListsTheMovesKnown) {
  auto room = Make();
  const std::u16string& fight = room->ScrollText(CreatureRoom::kFight);
  EXPECT_TRUE(Has(fight, u"T1181"));
  for (int32_t move = 1; move <= 5; ++move) {
    const bool known = move == 2 || move == 5;
    EXPECT_EQ(Has(fight, Numbered(876 + move)), known) << move;
    EXPECT_EQ(Has(fight, Numbered(888 + move)), !known) << move;
  }
}

TEST_F(CreatureRoomTest, TheMagicScrollListsTheMiraclesAndKeepsTheBestFour) {
  // Type 4 has no name text: not listed, counted or ranked. Types 2 and 3
  // share 50%: they keep their order of type.
  magic_ = {{1, 1.5f, 2001, 11}, {2, 0.5f, 2002, 12}, {3, 0.5f, 2003, 13},
            {4, 1.0f, 0, 14},    {5, 0.25f, 2005, 15}, {6, 0.75f, 2006, 16}};
  auto room = Make();
  const std::u16string& text = room->ScrollText(CreatureRoom::kMagic);
  EXPECT_TRUE(Has(text, u"T1182"));
  for (const char16_t* part : {u"T2001", u"100%", u"T2002", u"50%", u"T2005", u"25%", u"T2006", u"75%"})
    EXPECT_TRUE(Has(text, part)) << std::string(part, part + std::char_traits<char16_t>::length(part));
  EXPECT_EQ(ScrollLines(text).size(), 3u + 5u * 5u) << "the heading, then five rows for each named spell";
  const auto& top = room->TopFour();
  const int32_t seeds[4] = {11, 16, 12, 13};
  const float shares[4] = {100, 75, 50, 50};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(top[k].seedType, seeds[k]) << k;
    EXPECT_FLOAT_EQ(top[k].percent, shares[k]) << k;
  }
  EXPECT_FLOAT_EQ(room->MagicAverage(), 300.0f / 42.0f) << "over every magic type";
  // The medals: the average (level 1, wooden and dull), then the best
  // four (the whole spell a level-25 medal that glows).
  const struct {
    int32_t object, icon, frame;
  } medals[] = {{6, 28, -1}, {8, 52, 0}, {10, 45, 0}, {12, 39, 0}, {14, 39, 0}};
  for (const auto& m : medals) {
    EXPECT_EQ(room->Icon(m.object).icon, m.icon) << m.object;
    EXPECT_EQ(room->Icon(m.object).frame, m.frame) << m.object;
  }
}

TEST_F(CreatureRoomTest, WithNothingKnownOrNoCreatureTheScrollsShowLittle) {
  for (const bool creature : {true, false}) {
    SCOPED_TRACE(creature);
    creature_ = creature;
    magic_ = creature ? std::vector<CreatureRoomMagic>{} : std::vector<CreatureRoomMagic>{{1, 1.0f, 2001, 11}};
    auto room = Make();
    EXPECT_EQ(ScrollLines(room->ScrollText(CreatureRoom::kMagic)), (std::vector<std::u16string>{u"T1182", u"", u""}))
        << "the title alone";
    for (const CreatureRoom::TopSpell& t : room->TopFour()) EXPECT_EQ(t.seedType, -1);
    EXPECT_FLOAT_EQ(room->MagicAverage(), 0.0f);
    for (int32_t object : CreatureRoom::kMedalObjects) EXPECT_EQ(room->Icon(object).icon, CreatureRoom::kNoIcon);
    // Without a creature the fight and likes scrolls stay blank, and the
    // attributes keep only their headings.
    EXPECT_EQ(room->ScrollText(CreatureRoom::kFight).empty(), !creature);
    EXPECT_EQ(room->ScrollText(CreatureRoom::kLikes).empty(), !creature);
    EXPECT_EQ(Has(room->ScrollText(CreatureRoom::kAttributes), u"T1160"), creature);
    EXPECT_TRUE(Has(room->ScrollText(CreatureRoom::kAttributes), u"T1158"));
  }
}

TEST_F(CreatureRoomTest, TheBeltsGrowWithTheMindsAlignment) {
  // Icon 4c + grade - 1 for colour c, none where the row's level is spent.
  const int32_t n = CreatureRoom::kNoIcon;
  const struct {
    float alignment;
    int32_t rowA[7], rowB[7];
  } cases[] = {
      {1.0f, {3, 7, 11, 15, 19, 23, 27}, {n, n, n, n, n, n, n}},
      {0.0f, {3, 7, 11, 13, n, n, n}, {3, 7, 11, 13, n, n, n}},
      {-1.0f, {n, n, n, n, n, n, n}, {3, 7, 11, 15, 19, 23, 27}},
      // Level 8 one way, 25 the other.
      {-0.5f, {3, 6, n, n, n, n, n}, {3, 7, 11, 15, 19, n, n}},
  };
  auto room = Make();
  for (const auto& c : cases) {
    alignment_ = c.alignment;
    room->Tick(0.1f);
    for (int32_t colour = 0; colour < 7; ++colour) {
      EXPECT_EQ(room->Icon(CreatureRoom::kBeltRowA + colour).icon, c.rowA[colour]) << c.alignment << " " << colour;
      EXPECT_EQ(room->Icon(CreatureRoom::kBeltRowB + colour).icon, c.rowB[colour]) << c.alignment << " " << colour;
      EXPECT_EQ(room->Icon(CreatureRoom::kBeltRowA + colour).colour, 0xFFA0A0A0u);
    }
  }
}

TEST_F(CreatureRoomTest, TheRoomIsReadyOnlyWithACreatureAndAVisitOrAGameWithOthers) {
  bool visited = false, multiplayer = false, skirmish = false;
  services_.hubVisited = [&] { return visited; };
  services_.multiplayer = [&] { return multiplayer; };
  services_.skirmish = [&] { return skirmish; };
  CreatureRoom room(shared_, services_);
  const struct {
    bool creature, visited, multiplayer, skirmish, ready;
  } cases[] = {
      {false, true, true, true, false}, {true, false, false, false, false}, {true, true, false, false, true},
      {true, false, true, false, true}, {true, false, false, true, true},
  };
  for (const auto& c : cases) {
    creature_ = c.creature, visited = c.visited, multiplayer = c.multiplayer, skirmish = c.skirmish;
    EXPECT_EQ(room.IsReady(), c.ready) << c.creature << c.visited << c.multiplayer << c.skirmish;
  }
}

}  // namespace
