// The creature room over the default world's room files: its four scrolls
// each show their own page and fly the camera up when clicked, a drag
// sounds once for each continuous movement, the fight and magic scrolls
// list what the creature knows (the magic scroll's best four, equal shares
// in their order of type), and the trophies follow the mind's alignment
// and the miracles learnt; the room is ready only with a creature, and in
// the temple it is drawn in its own haze.
#include "game/temple/creatureroom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/temple/templemanager.h"
#include "game/temple/templescrolltext.h"
#include "tools/meshbuild/world_meshes.h"
#include "tw3dlib/effects/smoke_plume.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/object/object.h"
#include "tests/game_temple/box_font.h"
#include "tests/game_temple/room_files.h"
#include "tests/support/temp_dir.h"
#include "tests/tw3dlib_core/core_fixture.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/meshdraw/haze.h"

namespace {

constexpr float kPi = 3.14159265358979f;

std::u16string Numbered(int32_t n) {
  const std::string s = "T" + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

bool Has(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

// The room over the default room files, with the creature's services
// answered by the fixture; on a plain test or on the renderer's.
template <class Base>
class CreatureRoomFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    templetest::WriteDefaultRoomFiles(work_.Path());
    if (::testing::Test::HasFatalFailure()) return;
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
using CreatureRoomTest = CreatureRoomFixture<::testing::Test>;
using CreatureRoomDrawTest = CreatureRoomFixture<coretest::RendererTest>;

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
    EXPECT_EQ(room->IconObjectAt(m.object)->GetMesh(), room->GetIconMesh(m.icon)) << m.object;
  }
}

// A glowing medal (the whole miracle's, frame 0) is drawn brighter than the
// same medal drawn plainly, wherever it shows; a dull one (the wooden
// average's, frame -1) exactly as plainly.
TEST_F(CreatureRoomDrawTest, AGlowingMedalShinesOverItsPlainLookAndADullOneIsPlain) {
  magic_ = {{1, 1.5f, 2001, 11}, {2, 0.5f, 2002, 12}, {3, 0.5f, 2003, 13},
            {4, 1.0f, 0, 14},    {5, 0.25f, 2005, 15}, {6, 0.75f, 2006, 16}};
  auto room = Make();
  const struct {
    int32_t object;
    bool glows;
    float away;
  } medals[] = {{8, true, 8.0f}, {8, true, -8.0f}, {6, false, 8.0f}, {6, false, -8.0f}};
  for (const auto& m : medals) {
    SCOPED_TRACE(testing::Message() << m.object << " seen from " << m.away);
    ASSERT_EQ(room->Icon(m.object).frame >= 0, m.glows);
    const TW3DObject* icon = room->IconObjectAt(m.object);
    ASSERT_TRUE(icon != nullptr && icon->GetMesh() != nullptr);
    // Seen from eight units in front of it, towards the room's middle
    // (the renderer's near distance is 3.5), and from behind, where its two
    // sides show it too.
    const TW3DVector at = icon->Position(), centre = room->Scene().centre;
    const float dx = centre.x - at.x, dz = centre.z - at.z, d = std::sqrt(dx * dx + dz * dz);
    TW3DCamera::SetLookAt({at.x + m.away * dx / d, at.y, at.z + m.away * dz / d}, at);
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
    ClearAll(0xFF000000u);
    room->DrawIcons();
    const std::vector<uint16_t> drawn = Pixels();
    // The same mesh, place and colours through the plain draw.
    ClearAll(0xFF000000u);
    TW3DObject* plain = TW3DObject::Create(0);
    ASSERT_NE(plain, nullptr);
    plain->SetMesh(icon->GetMesh());
    plain->matrix = icon->matrix;
    plain->SetColours(icon->colour, icon->specular);
    plain->Draw();
    const std::vector<uint16_t> alone = Pixels();
    plain->Release();
    Dev().EndScene();
    int shown = 0, brighter = 0, same = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
      if (alone[i] == 0) continue;  // not the medal (a neighbour may show there)
      ++shown;
      const coretest::Rgb a = coretest::Widen565(alone[i]), b = coretest::Widen565(drawn[i]);
      same += drawn[i] == alone[i];
      brighter += (b.r + b.g + b.b) * 2 >= (a.r + a.g + a.b) * 3;
    }
    std::printf("medal %d from %g: %d pixels, %d brighter by half, %d the same\n", m.object, static_cast<double>(m.away),
                shown, brighter, same);
    ASSERT_GE(shown, 40) << "the medal in view";
    if (m.glows) EXPECT_GE(brighter, shown * 9 / 10) << "the glow adds the medal's colour";
    else EXPECT_EQ(same, shown) << "a dull medal as its plain draw";
  }
}

// In the temple the room is drawn in its own haze, 40 to 150, from its
// first frame after the hub's (a plain room's 30 to 80), and the hub has
// its own again once it is current.
TEST_F(CreatureRoomDrawTest, InTheTempleItsHazeIsItsOwnFromItsFirstFrame) {
  struct Host final : TempleHost {
    bool GameOver() override { return false; }
    int32_t BoundAction(int32_t, int32_t) override { return 0; }
    void LeaveTemple() override {}
  } host;
  Temple temple(host);
  temple.SetShared(&shared_);
  temple.SetRoom(kTempleCreatureRoom, Make());
  temple.Enter(kTempleHub, true);
  const struct {
    int32_t room;
    float start, end;
  } frames[] = {{kTempleHub, 30.0f, 80.0f}, {kTempleCreatureRoom, 40.0f, 150.0f}, {kTempleHub, 30.0f, 80.0f}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "room " << f.room);
    if (f.room != temple.CurrentRoom()) ASSERT_TRUE(temple.GoToRoom(f.room));
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
    temple.Render();
    Dev().EndScene();
    EXPECT_FLOAT_EQ(TW3DHaze::Start(), f.start);
    EXPECT_FLOAT_EQ(TW3DHaze::End(), f.end);
  }
}

TEST_F(CreatureRoomTest, ThePlinthsCarryTheBestFourMiraclesOnceMade) {
  struct Drawn {
    const void* key;
    TW3DVector at;
    int32_t seed;
  };
  std::vector<Drawn> drawn;
  services_.drawSeedGraphic = [&drawn](const void* key, const TW3DVector& at, int32_t seed, float scale, int32_t) {
    EXPECT_FLOAT_EQ(scale, 1.0f);
    drawn.push_back({key, at, seed});
  };
  magic_ = {{1, 0.5f, 2001, 11}, {2, 1.0f, 2002, 12}};
  auto room = Make();
  const TempleSubMeshTable& table = room->Scene().SubMeshes();
  // The best first: the whole spell on the first plinth, the half one on
  // the second; the others bare.
  const int32_t seeds[4] = {12, 11, -1, -1};
  for (int32_t k = 0; k < 4; ++k) {
    const CreatureRoom::PlinthIcon& p = room->Plinth(k);
    EXPECT_EQ(p.made, seeds[k] != -1) << k;
    if (!p.made) continue;
    EXPECT_EQ(p.seedType, seeds[k]);
    // A unit clear of the plinth's face, into the room.
    const TempleSubMeshEntry& e = table.At(static_cast<size_t>(CreatureRoom::kPlinthSubMeshes[k]));
    const float* m = e.matrix.m;
    const float out = -e.boxMin.x + 1.0f;
    EXPECT_NEAR(p.at.x, m[9] - out * m[0], 1e-4f) << k;
    EXPECT_NEAR(p.at.y, m[10] - out * m[1], 1e-4f) << k;
    EXPECT_NEAR(p.at.z, m[11] - out * m[2], 1e-4f) << k;
    const float fromCentre = std::hypot(p.at.x - room->Scene().centre.x, p.at.z - room->Scene().centre.z);
    EXPECT_LT(fromCentre, std::hypot(m[9] - room->Scene().centre.x, m[11] - room->Scene().centre.z)) << k;
  }
  room->DrawScene();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(room->PlinthsDrawn(), 2);
  EXPECT_EQ(drawn[0].seed, 12);
  EXPECT_EQ(drawn[1].seed, 11);
  EXPECT_NE(drawn[0].key, drawn[1].key) << "each plinth its own graphic";
  // A made icon stays while the room is open: a new best miracle fills the
  // bare plinth only.
  magic_ = {{3, 1.0f, 2003, 13}, {1, 0.5f, 2001, 11}, {2, 0.25f, 2002, 12}};
  room->BuildMagicScroll(false);
  room->Tick(0.1f);
  EXPECT_EQ(room->Plinth(0).seedType, 12);
  EXPECT_EQ(room->Plinth(1).seedType, 11);
  EXPECT_EQ(room->Plinth(2).seedType, 12) << "the third best";
  EXPECT_FALSE(room->Plinth(3).made);
  room->Unload();
  EXPECT_FALSE(room->Plinth(0).made) << "gone with the room";
}

TEST_F(CreatureRoomTest, TheCreatureStandsBetweenTheRoomsPlacesByItsScale) {
  const TW3DVector places[3] = {{10, 1, 20}, {0, 0, 0}, {20, 3, 40}};
  const struct {
    float scale;
    TW3DVector at;
  } cases[] = {{4.0f, {10, 1, 20}}, {2.0f, {10, 1, 20}}, {1.0f, {15, 1, 30}}, {0.5f, {17.5f, 1, 35}}, {0.05f, {19.75f, 1, 39.5f}}};
  for (const auto& c : cases) {
    const TW3DVector at = CreatureRoom::CreaturePlace(places, c.scale);
    EXPECT_FLOAT_EQ(at.x, c.at.x) << c.scale;
    EXPECT_FLOAT_EQ(at.y, c.at.y) << "on the first place's floor";
    EXPECT_FLOAT_EQ(at.z, c.at.z) << c.scale;
  }
  // Drawn where it stands, in the room's light; not without a creature or
  // before the places are read.
  std::vector<TW3DVector> drawn;
  bool placesRead = false;
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return placesRead;
  };
  services_.creatureScale = [] { return 1.0f; };
  services_.drawCreature = [&](const TW3DVector& at, uint32_t) {
    drawn.push_back(at);
    return true;
  };
  auto room = Make();
  room->DrawScene();
  EXPECT_TRUE(drawn.empty()) << "no places yet";
  placesRead = true;
  room->DrawScene();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0].x, 15.0f);
  EXPECT_TRUE(room->CreatureDrawn());
  creature_ = false;
  room->DrawScene();
  EXPECT_EQ(drawn.size(), 1u) << "no creature, no body";
  EXPECT_FALSE(room->CreatureDrawn());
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
    for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(room->Plinth(k).made) << "no plinth icon";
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
      // Each shown belt's object holds its icon's mesh; a spent one none.
      for (const auto& [object, icon] : {std::pair{CreatureRoom::kBeltRowA + colour, c.rowA[colour]},
                                         std::pair{CreatureRoom::kBeltRowB + colour, c.rowB[colour]}}) {
        ASSERT_NE(room->IconObjectAt(object), nullptr) << object;
        EXPECT_EQ(room->IconObjectAt(object)->GetMesh(), icon == n ? nullptr : room->GetIconMesh(icon))
            << c.alignment << " " << object;
      }
    }
  }
}

TEST_F(CreatureRoomTest, TheIconMeshesAreNamedByColourAndGrade) {
  const struct {
    int32_t icon;
    const char* name;
  } cases[] = {
      {0, "I_BELT_WHITE_01.t3d"},   {7, "I_BELT_YELLOW_04.t3d"}, {24, "I_BELT_BLACK_01.t3d"},
      {27, "I_BELT_BLACK_04.t3d"},  {28, "I_MEDAL_WOOD01.t3d"},  {37, "I_MEDAL_BRONZE05.t3d"},
      {38, "I_MEDAL_SILVER01.t3d"}, {47, "I_MEDAL_GOLD05.t3d"},  {52, "I_MEDAL_GEM05.t3d"},
      {-1, ""},                     {53, ""},
  };
  auto room = Make();
  for (const auto& c : cases) {
    EXPECT_EQ(CreatureRoom::IconMeshName(c.icon), c.name) << c.icon;
    // Every icon the room can show is written by the room tool.
    EXPECT_EQ(room->GetIconMesh(c.icon) != nullptr, c.name[0] != 0) << c.icon;
  }
}

TEST_F(CreatureRoomTest, AnIconMeshThatDoesNotLoadLeavesItsObjectEmptyUntilItDoes) {
  // Yellow grade 4 (row A's second belt at alignment 0) damaged, blue grade
  // 4 (its third) gone: those objects show nothing, the white belt shows.
  const std::filesystem::path icons = work_.Path() / "Data/Citadel/Icons";
  const std::filesystem::path blue = icons / "I_BELT_BLUE_04.t3d", kept = icons / "kept.t3d";
  std::filesystem::rename(blue, kept);
  std::ofstream(icons / "I_BELT_YELLOW_04.t3d", std::ios::binary | std::ios::trunc) << "not a mesh";
  auto room = Make();
  EXPECT_NE(room->IconObjectAt(CreatureRoom::kBeltRowA)->GetMesh(), nullptr);
  EXPECT_EQ(room->IconObjectAt(CreatureRoom::kBeltRowA + 1)->GetMesh(), nullptr) << "a damaged mesh";
  EXPECT_EQ(room->IconObjectAt(CreatureRoom::kBeltRowA + 2)->GetMesh(), nullptr) << "a missing mesh";
  // Once the file is there again the next refresh loads it.
  std::filesystem::rename(kept, blue);
  room->Tick(0.1f);
  EXPECT_NE(room->IconObjectAt(CreatureRoom::kBeltRowA + 2)->GetMesh(), nullptr);
  room->Unload();
  EXPECT_EQ(room->IconObjectAt(CreatureRoom::kBeltRowA), nullptr) << "released with the room";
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

namespace {

TEST_F(CreatureRoomTest, TheRoomsCameraFollowsItsCreatureAndTheToolTipsNameTheHotSpot) {
  // The creature spot: beside the creature and over it, by its scale held
  // to 1..20 (scale x 15).
  const struct {
    float scale, t;
  } spots[] = {{0.05f, 1.0f}, {1.0f, 15.0f}, {2.0f, 20.0f}};
  for (const auto& c : spots) {
    TW3DVector eye{}, target{};
    CreatureRoom::CreatureSpot({10, 2, 30}, c.scale, &eye, &target);
    EXPECT_FLOAT_EQ(target.x, 10.0f);
    EXPECT_FLOAT_EQ(target.y, 2.0f + 0.5f * c.t) << c.scale;
    EXPECT_FLOAT_EQ(eye.x, 10.0f - 1.5f * c.t) << c.scale;
    EXPECT_FLOAT_EQ(eye.y, 2.0f + 0.75f * c.t) << c.scale;
    EXPECT_FLOAT_EQ(eye.z, 30.0f);
  }
  const TW3DVector places[3] = {{116, 0, -116}, {108, 0, -128}, {124, 0, -112}};
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return true;
  };
  services_.creatureScale = [] { return 1.0f; };
  auto room = Make();
  CreatureRoomCamera* camera = room->RoomCamera();
  ASSERT_NE(camera, nullptr) << "the room's own camera";
  EXPECT_EQ(room->Scene().floorPick, 0) << "the floor is not picked";
  room->DrawScene();
  TW3DVector eye{}, target{};
  CreatureRoom::CreatureSpot(room->CreatureAt(), 1.0f, &eye, &target);
  EXPECT_FLOAT_EQ(camera->creatureSpotTarget.y, target.y);
  EXPECT_FLOAT_EQ(camera->creatureSpotEye.x, eye.x);
  // At the creature's spot the view's points follow the creature.
  camera->spot = CreatureRoomCamera::kCreatureSpot;
  room->DrawScene();
  EXPECT_FLOAT_EQ(camera->spotEye.x, eye.x);
  EXPECT_FLOAT_EQ(camera->spotTarget.y, target.y);

  const struct {
    int32_t hotSpot, sector;
    float blendTarget;
    int32_t text;
  } tips[] = {{-1, -1, 0.0f, 3710}, {-1, 0, 0.0f, 3739}, {-1, -1, 1.0f, 3723}, {0, -1, 0.0f, 3807},
              {1, -1, 0.0f, 3701},  {3, -1, 0.0f, 3701}, {2, -1, 1.0f, 3723},  {4, -1, 0.0f, 3736}};
  for (const auto& c : tips) {
    camera->pointedHotSpot = c.hotSpot;
    camera->pointedSector = c.sector;
    camera->spotBlendTarget = c.blendTarget;
    room->PreDraw();
    EXPECT_EQ(shared_.toolTip.kind, 1);
    EXPECT_EQ(shared_.toolTip.text, c.text) << c.hotSpot << " " << c.sector << " " << c.blendTarget;
  }
}

// The creature panel: shown and refreshed every frame the camera stands
// at the creature; away from it, put away with the view sent back, but
// only while the panel is the current box (a box over it stays).
TEST_F(CreatureRoomTest, ThePanelShowsAtTheCreatureAndGoesAwayWithTheSpot) {
  int shown = 0, closed = 0;
  bool current = false;
  services_.showCreaturePanel = [&] {
    ++shown;
    current = true;
  };
  services_.closeCreaturePanel = [&] {
    ++closed;
    current = false;
  };
  services_.creaturePanelCurrent = [&] { return current; };
  auto room = Make();
  CreatureRoomCamera* camera = room->RoomCamera();
  ASSERT_NE(camera, nullptr);
  room->DrawScene();
  EXPECT_EQ(shown, 0) << "not at the creature";
  EXPECT_FALSE(room->PanelShown());
  camera->spot = CreatureRoomCamera::kCreatureSpot;
  camera->spotBlendTarget = 1.0f;
  room->DrawScene();
  room->DrawScene();
  EXPECT_EQ(shown, 2) << "refreshed each frame at the creature";
  EXPECT_TRUE(room->PanelShown());
  EXPECT_EQ(closed, 0);
  // The spot left (a camera key): the panel goes and the view blends back.
  camera->spot = CreatureRoomCamera::kNoSpot;
  room->DrawScene();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(room->PanelShown());
  EXPECT_FLOAT_EQ(camera->spotBlendTarget, 0.0f);
  room->DrawScene();
  EXPECT_EQ(closed, 1) << "put away once";
  // Another box current over the room (the game's menu) is not popped.
  camera->spot = CreatureRoomCamera::kCreatureSpot;
  room->DrawScene();
  current = false;
  camera->spot = CreatureRoomCamera::kNoSpot;
  camera->spotBlendTarget = 1.0f;
  room->DrawScene();
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(camera->spotBlendTarget, 1.0f);
  // Without a creature there is no panel, whatever the spot.
  creature_ = false;
  camera->spot = CreatureRoomCamera::kCreatureSpot;
  const int before = shown;
  room->DrawScene();
  EXPECT_EQ(shown, before);
}

// The fire and the pool: the flames flicker through the fire sheet by the
// tick count, the spray's colours run from pale blue to white, and the
// spray is thrown up about the pool's middle (the room file's pool, "water
// 6 0.1 2c6890 -2 -30" off the room's centre at 120 0 -120) every frame.
// None of it draws from the game's numbers: the quick seed, which a local
// save keeps, is where it was.
TEST_F(CreatureRoomTest, TheFireAndThePoolShowWithoutDrawingTheGamesNumbers) {
  const struct {
    int32_t flame;
    uint32_t ticks;
    int32_t frame;
  } frames[] = {{0, 0, 31}, {0, 31, 31}, {0, 32, 30}, {1, 0, 23}, {3, 32 * 31, 8}, {0, 32 * 32, 31}};
  for (const auto& f : frames)
    EXPECT_EQ(CreatureRoomEffects::FlameFrame(f.flame, f.ticks), f.frame) << f.flame << " " << f.ticks;
  const struct {
    int32_t plume;
    uint32_t colour;
  } colours[] = {{0, 0xD0EFFFu}, {8, 0xE7F6FFu}, {15, 0xFBFDFFu}};
  for (const auto& c : colours)
    EXPECT_EQ(CreatureRoomEffects::SprayColour(c.plume), c.colour) << std::hex << c.plume;

  GData data;
  data.quickSeed = 12345u;
  data.syncSeed = 777u;
  BindGameData(&data);
  shared_.services.frameSeconds = [] { return 0.05f; };
  const TW3DVector places[3] = {{116, 0, -116}, {108, 0, -128}, {124, 0, -112}};
  // The game reads the places only after the first room has opened.
  bool placesRead = false;
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return placesRead;
  };
  {
    auto room = Make();
    const CreatureRoomEffects& e = room->Effects();
    EXPECT_FLOAT_EQ(e.Fire().x, 120.0f) << "the room's middle before the places are read";
    placesRead = true;
    ASSERT_TRUE(e.WaterLoaded());
    EXPECT_NEAR(e.Pool().x, 118.0f, 1e-3f);
    EXPECT_NEAR(e.Pool().y, 0.1f, 1e-3f);
    EXPECT_NEAR(e.Pool().z, -150.0f, 1e-3f);
    room->DrawScene();
    EXPECT_FLOAT_EQ(e.Fire().x, 108.0f) << "the fire at the room's second place once read";
    std::vector<TW3DVector> first;
    for (int frame = 0; frame < 3; ++frame) {
      room->DrawScene();
      EXPECT_TRUE(e.LastDrawn().water);
      EXPECT_EQ(e.LastDrawn().spray, CreatureRoomEffects::kSprayPlumes);
      EXPECT_EQ(e.LastDrawn().firePlumes, CreatureRoomEffects::kFirePlumes);
      for (int32_t i = 0; i < CreatureRoomEffects::kSprayPlumes; ++i) {
        const TW3DSmokePlume* p = e.Spray(i);
        ASSERT_NE(p, nullptr);
        EXPECT_LE(std::fabs(p->source.x - 118.0f), 2.5f) << i;
        EXPECT_GE(p->source.y, 0.1f - 1e-4f) << i;
        EXPECT_LE(p->source.y, 4.1f + 1e-4f) << i;
        EXPECT_LE(std::fabs(p->source.z + 150.0f), 0.5f) << i;
        EXPECT_EQ(p->colour, CreatureRoomEffects::SprayColour(i));
        if (frame == 0) first.push_back(p->source);
      }
    }
    // Thrown anew each frame, not standing still.
    int moved = 0;
    for (int32_t i = 0; i < CreatureRoomEffects::kSprayPlumes; ++i)
      moved += e.Spray(i)->source.x != first[static_cast<size_t>(i)].x ? 1 : 0;
    EXPECT_GT(moved, CreatureRoomEffects::kSprayPlumes / 2);
    EXPECT_GT(e.WaterPhase(), 0.0f) << "the ripples drift";
    room->Unload();
    EXPECT_FALSE(room->Effects().WaterLoaded());
  }
  EXPECT_EQ(data.quickSeed, 12345u) << "the room drew the game's quick numbers";
  EXPECT_EQ(data.syncSeed, 777u) << "the room drew the game's synchronised numbers";
  BindGameData(nullptr);
}

// The mist's banks turn through their cells by the room's own frame time
// (as the spray's puffs move), whatever the engine's step, and the
// engine's step is theirs again once the room has drawn them.
TEST_F(CreatureRoomTest, TheMistAgesByTheRoomsFrameTime) {
  meshbuild::WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource("shape mist\n  sheet 0 0 0 7 3.5\nend\ndefault mist\n", &source, &error))
      << error;
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(source.shapes.at("mist"));
  std::filesystem::create_directories(work_.Path() / "data" / "Landscape");
  std::ofstream(work_.Path() / "data" / "Landscape" / "mist.t3d", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  shared_.services.frameSeconds = [] { return 0.2f; };
  const TW3DVector places[3] = {{116, 0, -116}, {108, 0, -128}, {124, 0, -112}};
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return true;
  };
  auto room = Make();
  room->DrawScene();
  const CreatureRoomEffects& e = room->Effects();
  std::vector<std::int32_t> before;
  for (int32_t n = 0; n < CreatureRoomEffects::kMists; ++n) {
    const auto* mist = static_cast<const TW3DMistObject*>(e.Mist(n));
    ASSERT_NE(mist, nullptr) << n;
    ASSERT_NE(mist->GetMesh(), nullptr) << n;
    before.push_back(mist->age);
  }
  room->DrawScene();
  // 200 ms a frame: 51 steps of the mist's 900.
  for (int32_t n = 0; n < CreatureRoomEffects::kMists; ++n)
    EXPECT_EQ(static_cast<const TW3DMistObject*>(e.Mist(n))->age, (before[static_cast<size_t>(n)] + 51) % 900) << n;
  // Drawn outside the room, a bank takes the engine's own step again (the
  // first millisecond of no frame: no step).
  auto* mist = const_cast<TW3DMistObject*>(static_cast<const TW3DMistObject*>(e.Mist(0)));
  const std::int32_t kept = mist->age;
  mist->Draw();
  EXPECT_EQ(mist->age, kept);
  room->Unload();
  TW3DMistObject::FreeSharedMesh();
}

// The fire's and the pool's looped samples start with the room's first
// frame at their places, once, and stop when the room is left; entered
// again, they start again.
TEST_F(CreatureRoomTest, TheFireAndThePoolSoundFromTheFirstFrameUntilTheRoomIsLeft) {
  shared_.services.frameSeconds = [] { return 0.05f; };
  const TW3DVector places[3] = {{116, 0, -116}, {108, 0, -128}, {124, 0, -112}};
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return true;
  };
  struct Played {
    int32_t sample;
    TW3DVector at;
    const void* owner;
  };
  std::vector<Played> played;
  std::vector<const void*> stopped;
  services_.loopSample = [&](int32_t sample, const TW3DVector& at, const void* owner) {
    played.push_back({sample, at, owner});
  };
  services_.stopSample = [&](const void* owner) { stopped.push_back(owner); };
  auto room = Make();
  EXPECT_TRUE(played.empty()) << "nothing before the room is drawn";
  for (int frame = 0; frame < 3; ++frame) room->DrawScene();
  ASSERT_EQ(played.size(), 2u) << "started once, looping";
  EXPECT_EQ(played[0].sample, CreatureRoom::kFireSample);
  EXPECT_FLOAT_EQ(played[0].at.x, 108.0f) << "at the fire's place";
  EXPECT_FLOAT_EQ(played[0].at.z, -128.0f);
  EXPECT_EQ(played[1].sample, CreatureRoom::kPoolSample);
  EXPECT_NEAR(played[1].at.z, -150.0f, 1e-3f) << "at the pool";
  EXPECT_NE(played[0].owner, played[1].owner);
  EXPECT_TRUE(stopped.empty());
  room->Unload();
  ASSERT_EQ(stopped.size(), 2u);
  EXPECT_EQ(stopped[0], played[0].owner);
  EXPECT_EQ(stopped[1], played[1].owner);
  room->Unload();
  EXPECT_EQ(stopped.size(), 2u) << "left once";
  room->Load();
  room->DrawScene();
  EXPECT_EQ(played.size(), 4u) << "entered again, they start again";
}

// A shot's number is one byte: outside it the shot is refused and nothing
// waits; a shot past the five captions keeps its picture but no caption,
// and a caption is kept to 250 characters. Its file is in the profile's
// folder.
TEST_F(CreatureRoomTest, ACreatureShotIsNumberedByOneByteAndItsCaptionKept) {
  services_.profileFolder = [] { return std::string("Profiles\\Alice"); };
  auto room = Make();
  for (const int32_t shot : {-1, 256}) {
    EXPECT_FALSE(room->RequestCreatureShot(shot, u"no")) << shot;
    EXPECT_FALSE(room->ShotWaiting()) << shot;
  }
  EXPECT_TRUE(room->RequestCreatureShot(7, u"seventh"));
  EXPECT_EQ(room->ShotPath(), "Profiles\\Alice\\creatureshot_7.jpg");
  for (int32_t k = 0; k < CreatureRoom::kShotCaptions; ++k) EXPECT_TRUE(room->ShotCaption(k).empty()) << k;
  const std::u16string longCaption(300, u'x');
  EXPECT_TRUE(room->RequestCreatureShot(4, longCaption));
  EXPECT_EQ(room->ShotCaption(4).size(), CreatureRoom::kShotCaptionChars);
  // No screen here: nothing was taken, so nothing is written.
  EXPECT_FALSE(room->WriteCreatureShot());
}

// The creature's own room body, as the room poses it.
struct FakeBody final : CreatureRoomBody {
  struct Log {
    std::vector<int32_t> poses, fidgets;
    int finished = 0;
    std::vector<float> turns;
    std::vector<bool> looking;  // a look point set (true) or cleared
    TW3DVector lookedAt{};
    int advanced = 0;
    float heading = 0.0f;
    bool busy = false;  // in a move of its own
  };
  explicit FakeBody(Log* log) : log_(log) {}
  void StartStaticAnimation(int32_t animation, bool) override { log_->poses.push_back(animation); }
  void FinishStaticAnimation() override { ++log_->finished; }
  float Heading() const override { return log_->heading; }
  void TurnToHeading(float heading) override {
    log_->turns.push_back(heading);
    log_->heading = heading;
  }
  bool InPhysicalAction() const override { return log_->busy; }
  void SetLookPoint(const TW3DVector* point) override {
    log_->looking.push_back(point != nullptr);
    if (point != nullptr) log_->lookedAt = *point;
  }
  void SetNextIndividualAnimation(int32_t animation) override { log_->fidgets.push_back(animation); }
  void Advance(int32_t) override { ++log_->advanced; }
  bool Draw(uint32_t) override { return true; }
  Log* log_;
};

// The room poses its own copy of the creature from its own numbers: the
// pose group (always 0 from scale 1.25 up) sets where it stands and which
// idle pose it plays facing the fire; at the camera's creature spot it
// turns to the camera and follows a held press with its eyes for 1.5 s;
// sent away it turns back to the fire and idles again. The game's seeds
// are never drawn.
TEST_F(CreatureRoomTest, TheCreaturesOwnBodyPosesByTheFireAndTurnsToTheCamera) {
  const TW3DVector places[3] = {{10, 1, 20}, {0, 0, 0}, {20, 3, 40}};
  const struct {
    float scale;
    int32_t group;
    TW3DVector at;
  } cases[] = {{1.0f, 0, {15, 1, 30}}, {1.0f, 1, {10, 1, 20}}, {0.5f, 1, {15, 1, 30}},
               {0.2f, 1, {18, 1, 36}}, {0.05f, 1, {19.5f, 1, 39}}, {1.5f, 0, {12.5f, 1, 25}}};
  for (const auto& c : cases) {
    const TW3DVector at = CreatureRoom::CreaturePlace(places, c.scale, c.group);
    EXPECT_FLOAT_EQ(at.x, c.at.x) << c.scale << " " << c.group;
    EXPECT_FLOAT_EQ(at.z, c.at.z) << c.scale << " " << c.group;
  }

  GData data;
  data.quickSeed = 99u;
  data.syncSeed = 55u;
  BindGameData(&data);
  shared_.services.frameSeconds = [] { return 0.05f; };
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return true;
  };
  float scale = 1.5f;
  services_.creatureScale = [&] { return scale; };
  FakeBody::Log log;
  TW3DVector madeAt{};
  services_.makeBody = [&](const TW3DVector& at, float) -> std::unique_ptr<CreatureRoomBody> {
    madeAt = at;
    return std::make_unique<FakeBody>(&log);
  };
  // A large creature stands in group 0 however often the room opens.
  auto room = Make();
  for (int visit = 0; visit < 8; ++visit) {
    room->Unload();
    room->Load();
    room->DrawScene();
    EXPECT_EQ(room->PoseGroup(), 0) << visit;
  }
  // At scale 1 both groups come up over the visits, each standing at its
  // own place and idling in its own pose, facing the fire.
  scale = 1.0f;
  bool seen[2] = {false, false};
  for (int visit = 0; visit < 16; ++visit) {
    log = {};
    room->Unload();
    room->Load();
    room->DrawScene();
    const int32_t group = room->PoseGroup();
    ASSERT_TRUE(group == 0 || group == 1);
    seen[group] = true;
    const TW3DVector at = CreatureRoom::CreaturePlace(places, 1.0f, group);
    EXPECT_FLOAT_EQ(madeAt.x, at.x);
    ASSERT_FALSE(log.poses.empty());
    EXPECT_EQ(log.poses[0], group == 1 ? 29 : 38);
    EXPECT_FLOAT_EQ(log.heading, CreatureRoomBody::HeadingTo(at, places[1])) << "facing the fire";
    EXPECT_EQ(!log.looking.empty() && log.looking[0], group == 0) << "group 0 looks at the fire";
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "both pose groups";

  // At the creature spot: it turns to the camera and follows a held press.
  log = {};
  room->Unload();
  room->Load();
  room->DrawScene();
  CreatureRoomCamera* camera = room->RoomCamera();
  ASSERT_NE(camera, nullptr);
  camera->spot = CreatureRoomCamera::kCreatureSpot;
  room->DrawScene();
  EXPECT_GE(log.finished, 1) << "its idle pose ended";
  EXPECT_FLOAT_EQ(log.heading, CreatureRoomBody::HeadingTo(camera->creatureSpotTarget, camera->creatureSpotEye));
  shared_.buttonDown = true;
  log.looking.clear();
  for (int frame = 0; frame < 40; ++frame) room->DrawScene();  // 2 s held
  ASSERT_EQ(log.looking.size(), 40u);
  int looked = 0;
  for (bool l : log.looking) looked += l ? 1 : 0;
  EXPECT_GE(looked, 29) << "about 1.5 s of looking";
  EXPECT_LE(looked, 31);
  EXPECT_FALSE(log.looking.back()) << "then ahead again while still held";
  shared_.buttonDown = false;
  room->DrawScene();
  EXPECT_FALSE(log.looking.back());
  // Sent away: back to the fire, then idling there.
  camera->spot = CreatureRoomCamera::kNoSpot;
  log.poses.clear();
  room->DrawScene();
  room->DrawScene();
  EXPECT_FLOAT_EQ(log.heading, CreatureRoomBody::HeadingTo(room->CreatureAt(), places[1]));
  ASSERT_EQ(log.poses.size(), 1u) << "idling once it faces the fire, not starting the pose every frame";
  EXPECT_GT(log.advanced, 40);
  room->Unload();
  EXPECT_EQ(room->Body(), nullptr);
  EXPECT_EQ(data.quickSeed, 99u) << "the room drew the game's quick numbers";
  EXPECT_EQ(data.syncSeed, 55u);
  BindGameData(nullptr);
}

// The room's turns: one asked while the body is busy with a move of its own
// waits for it to end and is made once; with the creature's panel up at
// the creature spot no new turn is asked; away from the spot a heading
// within 0.01 of the fire's, measured the short way round (across the
// half turn), idles instead of turning.
TEST_F(CreatureRoomTest, ATurnWaitsForTheBodysOwnMoveAndTakesTheShortWayRound) {
  // A large creature (group 0) stands at (12.5, 25); the fire straight
  // down the floor's z from it: heading pi.
  const TW3DVector places[3] = {{10, 1, 20}, {12.5f, 0, 35}, {20, 3, 40}};
  shared_.services.frameSeconds = [] { return 0.05f; };
  services_.roomPlaces = [&](TW3DVector out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = places[i];
    return true;
  };
  services_.creatureScale = [] { return 1.5f; };
  bool panel = false;
  services_.creaturePanelCurrent = [&] { return panel; };
  FakeBody::Log log;
  services_.makeBody = [&](const TW3DVector&, float) -> std::unique_ptr<CreatureRoomBody> {
    return std::make_unique<FakeBody>(&log);
  };
  auto room = Make();
  room->DrawScene();
  ASSERT_NE(room->Body(), nullptr);
  CreatureRoomCamera* camera = room->RoomCamera();
  ASSERT_NE(camera, nullptr);

  // Busy: the turn to the camera waits, then is made once.
  log.turns.clear();
  log.busy = true;
  camera->spot = CreatureRoomCamera::kCreatureSpot;
  for (int frame = 0; frame < 3; ++frame) room->DrawScene();
  EXPECT_TRUE(log.turns.empty()) << "no turn while the body is busy";
  log.busy = false;
  room->DrawScene();
  const float toCamera = CreatureRoomBody::HeadingTo(camera->creatureSpotTarget, camera->creatureSpotEye);
  ASSERT_FALSE(log.turns.empty());
  EXPECT_FLOAT_EQ(log.turns.front(), toCamera);

  // With the panel up the pose is left as it is and no turn is asked.
  panel = true;
  log.turns.clear();
  const int finished = log.finished;
  log.heading = 1.0f;
  for (int frame = 0; frame < 3; ++frame) room->DrawScene();
  EXPECT_TRUE(log.turns.empty());
  EXPECT_EQ(log.finished, finished);
  panel = false;

  // Away from the spot, headings near the fire's on either side of the
  // half turn, or farther off.
  camera->spot = CreatureRoomCamera::kNoSpot;
  const struct {
    float heading;
    bool turns;
  } cases[] = {{kPi - 0.005f, false}, {-kPi + 0.004f, false}, {-kPi + 0.02f, true}, {0.0f, true}};
  for (const auto& c : cases) {
    room->Unload();
    room->Load();
    room->DrawScene();
    log = {};
    log.heading = c.heading;
    room->DrawScene();
    EXPECT_EQ(!log.turns.empty(), c.turns) << c.heading;
    if (c.turns) EXPECT_FLOAT_EQ(log.turns.front(), kPi) << c.heading;
  }
}

}  // namespace
