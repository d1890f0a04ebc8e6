// The hub's five check boxes over the default world's room files: each
// flag's checked box shows while it is on and its unchecked box while it is
// off; a click on the shown box switches the flag with its sound (62 on, 63
// off, at the box's pitch), influence also telling the game's copy; the
// hidden box of a pair takes no click; the shown box's tool tip; and a hub
// without the game's flags shows its boxes checked and changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/temple/hubroom.h"
#include "game/temple/templedoors.h"
#include "game/temple/templescrolltext.h"
#include "tests/game_temple/box_font.h"
#include "tests/game_temple/room_files.h"
#include "tests/support/temp_dir.h"

namespace {

struct Played {
  int32_t sample, pitch;
  bool operator==(const Played&) const = default;
};

class HubBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    templetest::WriteDefaultRoomFiles(work_.Path());
    if (HasFatalFailure()) return;
    shared_.services.helpExists = [] { return true; };
    shared_.services.frameSeconds = [] { return 0.05f; };
  }
  std::unique_ptr<TempleHubRoom> MakeRoom(bool withFlags) {
    TempleHubServices s;
    if (withFlags) s.displayFlags = [this] { return &flags_; };
    s.playSample = [this](int32_t sample, int32_t pitch) { played_.push_back({sample, pitch}); };
    s.influenceShown = [this](bool on) { influence_.push_back(on); };
    auto room = std::make_unique<TempleHubRoom>("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, std::move(s));
    room->Load();
    EXPECT_TRUE(room->Loaded()) << room->LastError();
    return room;
  }
  void Frame(TempleHubRoom& room, int32_t subMesh, int32_t kind = kTempleNoButton) {
    room.Tick(0.05f);
    room.UpdateControlStates();
    room.NotePicked(subMesh, {0, 0, 0});
    room.HandleMouse(320, 240, kind);
  }
  int32_t SubMesh(TempleHubRoom& room, const std::string& name) { return room.Scene().SubMeshes().IndexOf(name); }
  void Click(TempleHubRoom& room, const std::string& name) {
    const int32_t subMesh = SubMesh(room, name);
    ASSERT_GE(subMesh, 0) << name;
    Frame(room, subMesh);
    Frame(room, subMesh, kTemplePress);
    Frame(room, subMesh, kTempleRelease);
  }
  // The shown mode of a box this frame (-1: no such control).
  int32_t Shown(TempleHubRoom& room, const std::string& name) {
    room.UpdateControlStates();
    const int32_t subMesh = SubMesh(room, name);
    for (const TempleControlDrawState& s : room.DrawStates())
      if (s.subMesh == subMesh) return s.displayMode;
    return -1;
  }

  testsupport::WorkingDir work_{"veldmark-hub-boxes"};
  TempleRoomShared shared_;
  WorldRoomDisplayFlags flags_;
  std::vector<Played> played_;
  std::vector<bool> influence_;
};

struct Box {
  int32_t flag;
  const char* name;
  int32_t pitch;
  int32_t toolTip;
};

const Box kBoxes[] = {
    {WorldRoomDisplayFlags::kTemples, "Citadel", 100, 3729},
    {WorldRoomDisplayFlags::kCreatures, "Creature", 110, 3727},
    {WorldRoomDisplayFlags::kMagicActivity, "MagicActivity", 95, 3731},
    {WorldRoomDisplayFlags::kInfluence, "Influence", 105, 3730},
    {WorldRoomDisplayFlags::kChallenges, "Challenges", 108, 3728},
};

TEST_F(HubBoxes, EachBoxSwitchesOnlyItsFlagWithItsSoundAndShowsItsState) {
  auto room = MakeRoom(true);
  ASSERT_TRUE(room->Loaded());
  for (const Box& box : kBoxes) {
    SCOPED_TRACE(box.name);
    const std::string checked = std::string("TW_CheckBox_Display") + box.name + "_Checked";
    const std::string unchecked = std::string("TW_CheckBox_Display") + box.name + "_Unchecked";
    played_.clear();
    influence_.clear();
    EXPECT_EQ(Shown(*room, checked), 1);
    EXPECT_EQ(Shown(*room, unchecked), 0);
    // The shown box's tool tip.
    shared_.toolTip = {};
    Frame(*room, SubMesh(*room, checked));
    room->UpdateControlStates();
    EXPECT_EQ(shared_.toolTip.text, box.toolTip);
    // The hidden box of the pair takes no click.
    Click(*room, unchecked);
    EXPECT_EQ(flags_.flags[box.flag], 1);
    EXPECT_TRUE(played_.empty());

    Click(*room, checked);
    WorldRoomDisplayFlags expected;
    expected.flags[box.flag] = 0;
    EXPECT_EQ(flags_.flags, expected.flags) << "only its own flag";
    EXPECT_EQ(Shown(*room, checked), 0);
    EXPECT_EQ(Shown(*room, unchecked), 1);
    Click(*room, unchecked);
    EXPECT_EQ(flags_.flags[box.flag], 1);
    EXPECT_EQ(played_, (std::vector<Played>{{63, box.pitch}, {62, box.pitch}}));
    const std::vector<bool> told =
        box.flag == WorldRoomDisplayFlags::kInfluence ? std::vector<bool>{false, true} : std::vector<bool>{};
    EXPECT_EQ(influence_, told) << "the game's influence copy";
    EXPECT_EQ(Shown(*room, checked), 1);
  }
}

TEST_F(HubBoxes, WithoutTheGamesFlagsTheBoxesShowCheckedAndChangeNothing) {
  auto room = MakeRoom(false);
  ASSERT_TRUE(room->Loaded());
  EXPECT_EQ(Shown(*room, "TW_CheckBox_DisplayInfluence_Checked"), 1);
  Click(*room, "TW_CheckBox_DisplayInfluence_Checked");
  EXPECT_TRUE(played_.empty());
  EXPECT_TRUE(influence_.empty());
  EXPECT_EQ(Shown(*room, "TW_CheckBox_DisplayInfluence_Checked"), 1);
  // A flag out of range is no box's.
  room->SwitchDisplay(WorldRoomDisplayFlags::kCount, false);
  EXPECT_EQ(TempleHubRoom::SwitchPitch(-1), 0);
}

// The statistics scroll: the land's texts in their groups laid onto its
// page, a click flying the camera up to it (with its help script unless
// help is held back), and a drag reading on with one page sound a
// movement.
TEST_F(HubBoxes, TheStatisticsScrollShowsTheLandsTextsAndFliesTheCameraUp) {
  bool suppressed = false;
  std::vector<std::string> scripts;
  std::vector<int32_t> sounds;
  shared_.services.startTempleScript = [&](const std::string& s) {
    scripts.push_back(s);
    return true;
  };
  shared_.services.playPageSound = [&](int32_t sample) { sounds.push_back(sample); };
  TempleHubServices s;
  s.text = [](int32_t n) {
    const std::string t = "T" + std::to_string(n);
    return std::u16string(t.begin(), t.end());
  };
  s.helpSuppressed = [&] { return suppressed; };
  BoxFont font;
  TempleHubRoom room("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, std::move(s));
  room.SetScrollFont(&font);
  room.Load();
  ASSERT_TRUE(room.Loaded()) << room.LastError();

  std::vector<std::u16string> expected;
  const auto text = [&](int32_t n) {
    const std::string t = "T" + std::to_string(n);
    expected.push_back(std::u16string(t.begin(), t.end()));
    expected.push_back(u"");
  };
  for (const auto& group : {std::vector<int32_t>{1220, 1223, 1224}, {1225, 1226, 1227}, {6605, 1228, 1229}}) {
    text(group[0]);
    expected.push_back(u"");
    text(group[1]);
    text(group[2]);
  }
  expected.push_back(u"");
  for (int32_t n : {1230, 1231, 1232, 1233, 1234, 1235, 1237, 1238, 1239}) text(n);
  EXPECT_EQ(ScrollLines(room.ScrollText()), expected);
  EXPECT_EQ(room.ScrollPage().Height(), static_cast<int32_t>(expected.size()) * kScrollLineHeight);

  const int32_t scroll = SubMesh(room, "TW_Scroll_World");
  ASSERT_GE(scroll, 0);
  EXPECT_EQ(Shown(room, "TW_Scroll_World"), 1);
  const void* page = nullptr;
  for (const TempleControlDrawState& d : room.DrawStates())
    if (d.subMesh == scroll) page = d.texture;
  EXPECT_EQ(page, room.ScrollPage().Material()) << "the scroll shows its page";
  int yellow = 0;
  for (int32_t x = 0; x < kScrollSize; ++x) yellow += room.ScrollPage().PixelAt(x, 0) == kScrollTextColour;
  EXPECT_GT(yellow, 0) << "the first text on the page's first line";

  for (const bool held : {false, true}) {
    suppressed = held;
    scripts.clear();
    room.ScrollClick(scroll);
    EXPECT_EQ(room.Camera()->focusedSubMesh, scroll);
    EXPECT_EQ(scripts, held ? std::vector<std::string>{} : std::vector<std::string>{"CitadelWorldRoomScrollHelp"});
  }
  for (const int32_t delta : {-10, -10, 0, -10}) {
    TempleControlRecord r;
    r.dragDelta = delta;
    room.ScrollState(r);
  }
  EXPECT_EQ(room.ScrollPage().Offset(), 30);
  EXPECT_EQ(sounds.size(), 2u) << "two movements";
  room.Unload();
  EXPECT_EQ(room.ScrollPage().Material(), nullptr);
}

// The markers: every temple and creature at its whole map cell (ten world
// units a cell) and every unfinished challenge at its view, each at its
// point on the model, in the owner's colour a quarter of the way to white
// (black counting as white); a layer switched off shows none.
struct Plain final : LandModelSource {
  bool HasBlock(int32_t x, int32_t z) override { return x >= 4 && x < 12 && z >= 4 && z < 12; }
  BlockTexture TextureOf(int32_t, int32_t) override { return BlockTexture::kNoPixels; }
  uint16_t Sample(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  uint8_t HeightAt(int32_t i, int32_t j) override { return static_cast<uint8_t>(i + j); }
};

TEST_F(HubBoxes, TheMarkersShowTemplesCreaturesAndUnfinishedChallengesOnTheModel) {
  const struct {
    uint32_t owner, shown;
  } colours[] = {{0x000000u, 0xFFFFFFFFu}, {0xFF0000u, 0xFFFF3F3Fu}, {0x808080u, 0xFF9F9F9Fu}, {0xFF00FF00u, 0xFF3FFF3Fu}};
  for (const auto& c : colours) EXPECT_EQ(TempleHubRoom::MarkerColour(c.owner), c.shown) << std::hex << c.owner;

  Plain land;
  shared_.landSource = &land;
  ChallengeSnapshotList snapshots;
  const struct {
    int32_t id;
    float progress, x, z;
  } challenges[] = {{1, 0.5f, 500.0f, 600.0f}, {2, 1.0f, 700.0f, 700.0f}, {3, 0.99f, 800.0f, 900.0f}};
  for (const auto& c : challenges) {
    SnapshotInput in;
    in.id = c.id;
    in.progress = c.progress;
    in.cameraPosition = {c.x, 0.0f, c.z};
    snapshots.AddOrUpdate(in, 0, nullptr, nullptr, true, 0);
  }
  TempleHubServices s;
  s.displayFlags = [this] { return &flags_; };
  s.temples = [] { return std::vector<TempleHubMarkerSource>{{(12 << 16) + 0x8000, 9 << 16, 0xFF0000u}}; };
  s.creatures = [] {
    return std::vector<TempleHubMarkerSource>{{7 << 16, 8 << 16, 0}, {(10 << 16) + 0xFFFF, 11 << 16, 0x808080u}};
  };
  s.snapshots = [&] { return &snapshots; };
  TempleHubRoom room("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, std::move(s));
  room.Load();
  ASSERT_NE(room.Model(), nullptr);
  const LandModel& model = *room.Model();
  const auto at = [&](float x, float z) { return model.MapPoint(x, z); };
  const struct {
    int32_t layer;
    LandModelPoint point;
    uint32_t colour;
  } expected[] = {
      {WorldRoomDisplayFlags::kTemples, at(120.0f, 90.0f), 0xFFFF3F3Fu},
      {WorldRoomDisplayFlags::kCreatures, at(70.0f, 80.0f), 0xFFFFFFFFu},
      {WorldRoomDisplayFlags::kCreatures, at(100.0f, 110.0f), 0xFF9F9F9Fu},
      {WorldRoomDisplayFlags::kChallenges, at(500.0f, 600.0f), 0xFFFFFFFFu},
      {WorldRoomDisplayFlags::kChallenges, at(800.0f, 900.0f), 0xFFFFFFFFu},
  };
  std::vector<TempleHubMarker> markers = room.Markers();
  ASSERT_EQ(markers.size(), std::size(expected)) << "the finished challenge has none";
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(markers[i].layer, expected[i].layer) << i;
    EXPECT_FLOAT_EQ(markers[i].point.x, expected[i].point.x) << i;
    EXPECT_FLOAT_EQ(markers[i].point.y, expected[i].point.y) << i;
    EXPECT_FLOAT_EQ(markers[i].point.z, expected[i].point.z) << i;
    EXPECT_EQ(markers[i].colour, expected[i].colour) << i;
  }
  // Each layer switched off alone takes its own markers away.
  const struct {
    int32_t flag;
    size_t left;
  } off[] = {{WorldRoomDisplayFlags::kTemples, 4},
             {WorldRoomDisplayFlags::kCreatures, 3},
             {WorldRoomDisplayFlags::kChallenges, 3},
             {WorldRoomDisplayFlags::kMagicActivity, 5},
             {WorldRoomDisplayFlags::kInfluence, 5}};
  for (const auto& o : off) {
    flags_ = WorldRoomDisplayFlags{};
    flags_.flags[static_cast<size_t>(o.flag)] = 0;
    markers = room.Markers();
    EXPECT_EQ(markers.size(), o.left) << o.flag;
    for (const TempleHubMarker& m : markers) EXPECT_NE(m.layer, o.flag);
  }
  room.Unload();
  EXPECT_TRUE(room.Markers().empty()) << "no model, no markers";
  shared_.landSource = nullptr;
}

// Each marker is its layer's mesh from the icons' folder, in its colour
// times the temple's light; a marker file that does not read leaves its
// layer unmarked and the others drawn.
TEST_F(HubBoxes, EachLayersMarkerIsItsOwnMeshAndADamagedOneIsLeftOut) {
  const struct {
    uint32_t colour, light, drawn;
  } tints[] = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFEFEFEFEu},
               {0xFFFF3F3Fu, 0xFF808080u, 0xFE7F1F1Fu},
               {0x00FFFFFFu, 0xFFC08040u, 0xFEBF7F3Fu}};
  for (const auto& t : tints)
    EXPECT_EQ(TempleHubRoom::MarkerTint(t.colour, t.light), t.drawn) << std::hex << t.colour << " " << t.light;

  Plain land;
  shared_.landSource = &land;
  ChallengeSnapshotList snapshots;
  SnapshotInput in;
  in.id = 1;
  in.progress = 0.5f;
  in.cameraPosition = {500.0f, 0.0f, 600.0f};
  snapshots.AddOrUpdate(in, 0, nullptr, nullptr, true, 0);
  const auto services = [&] {
    TempleHubServices s;
    s.displayFlags = [this] { return &flags_; };
    s.temples = [] { return std::vector<TempleHubMarkerSource>{{12 << 16, 9 << 16, 0xFF0000u}}; };
    s.creatures = [] { return std::vector<TempleHubMarkerSource>{{7 << 16, 8 << 16, 0}, {10 << 16, 11 << 16, 0}}; };
    s.snapshots = [&] { return &snapshots; };
    return s;
  };
  {
    TempleHubRoom room("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, services());
    room.Load();
    for (const int32_t layer :
         {WorldRoomDisplayFlags::kTemples, WorldRoomDisplayFlags::kCreatures, WorldRoomDisplayFlags::kChallenges})
      EXPECT_TRUE(room.MarkerMeshLoaded(layer)) << layer;
    EXPECT_FALSE(room.MarkerMeshLoaded(WorldRoomDisplayFlags::kInfluence));
    room.DrawScene();
    EXPECT_EQ(room.MarkersDrawn(), 4);
    room.Unload();
    EXPECT_FALSE(room.MarkerMeshLoaded(WorldRoomDisplayFlags::kTemples)) << "released with the room";
  }
  // The creature's figure cut short on the disk.
  const std::filesystem::path creature = work_.Path() / "Data/Citadel/Icons/I_creature_on_map.t3d";
  const auto size = std::filesystem::file_size(creature);
  std::filesystem::resize_file(creature, size / 3);
  TempleHubRoom room("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, services());
  room.Load();
  EXPECT_TRUE(room.Loaded()) << "the room opens without it";
  EXPECT_FALSE(room.MarkerMeshLoaded(WorldRoomDisplayFlags::kCreatures));
  EXPECT_TRUE(room.MarkerMeshLoaded(WorldRoomDisplayFlags::kTemples));
  EXPECT_TRUE(room.MarkerMeshLoaded(WorldRoomDisplayFlags::kChallenges));
  room.DrawScene();
  EXPECT_EQ(room.MarkersDrawn(), 2) << "the temple's and the challenge's";
  EXPECT_EQ(room.Markers().size(), 4u) << "the creatures' places are still marked by their halos";
  room.Unload();
  shared_.landSource = nullptr;
}

TEST_F(HubBoxes, TheMagicLayerMarksEachRunningSpellWithItsSeedAboveItsPlace) {
  Plain land;
  shared_.landSource = &land;
  const int spellA = 0, spellB = 0, spellC = 0;
  struct Drawn {
    const void* key;
    TW3DVector at;
    int32_t seed;
    float scale;
  };
  std::vector<Drawn> drawn;
  TempleHubServices s;
  s.displayFlags = [this] { return &flags_; };
  s.temples = [] { return std::vector<TempleHubMarkerSource>{{12 << 16, 9 << 16, 0xFF0000u}}; };
  // The third names no seed kind: nothing to show.
  s.spells = [&] {
    return std::vector<TempleHubSpellSource>{{&spellA, 4, 300.0f, 400.0f}, {&spellB, 0, 90.0f, 60.0f}, {&spellC, -1, 1, 1}};
  };
  s.drawSeedGraphic = [&](const void* key, const TW3DVector& at, int32_t seed, float scale, int32_t) {
    drawn.push_back({key, at, seed, scale});
  };
  TempleHubRoom room("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, std::move(s));
  room.Load();
  ASSERT_NE(room.Model(), nullptr);
  const LandModelPoint a = room.Model()->MapPoint(300.0f, 400.0f), b = room.Model()->MapPoint(90.0f, 60.0f);
  room.DrawScene();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(room.SpellMarkersDrawn(), 2);
  const struct {
    const void* key;
    int32_t seed;
    LandModelPoint at;
  } expected[] = {{&spellA, 4, a}, {&spellB, 0, b}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(drawn[i].key, expected[i].key) << i;
    EXPECT_EQ(drawn[i].seed, expected[i].seed) << i;
    EXPECT_FLOAT_EQ(drawn[i].scale, 0.1f) << "a tenth of the seed's size";
    EXPECT_FLOAT_EQ(drawn[i].at.x, expected[i].at.x) << i;
    EXPECT_FLOAT_EQ(drawn[i].at.y, expected[i].at.y + 0.5f) << "half a unit over the model";
    EXPECT_FLOAT_EQ(drawn[i].at.z, expected[i].at.z) << i;
  }
  // The magic-activity layer switched off marks no spell.
  flags_.flags[WorldRoomDisplayFlags::kMagicActivity] = 0;
  drawn.clear();
  room.DrawScene();
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(room.SpellMarkers().empty());
  EXPECT_EQ(room.MarkersDrawn(), 1) << "the temple's marker stays";
  room.Unload();
  shared_.landSource = nullptr;
}

TEST_F(HubBoxes, SeenThroughAShutDoorOnlyTheRoomsMeshIsDrawnAndThroughAnOpenOneAll) {
  TempleDoors doors;
  shared_.doors = &doors;
  auto room = MakeRoom(true);
  room->DrawDoorLayer();
  EXPECT_EQ(room->DoorLayerDrawn(), 2) << "shut: the main mesh alone";
  EXPECT_FALSE(room->Visited()) << "the hub's own scene was not drawn";
  // Barely ajar counts as shut; past 0.01 the whole scene shows.
  const struct {
    float start;
    int32_t drawn;
  } doorsAt[] = {{0.01f, 2}, {0.5f, 1}};
  for (const auto& d : doorsAt) {
    doors.Close();
    doors.Update(1.0f);
    doors.Open(3, d.start, 0.0f);
    room->DrawDoorLayer();
    EXPECT_EQ(room->DoorLayerDrawn(), d.drawn) << d.start;
  }
  EXPECT_TRUE(room->Visited()) << "the whole scene drawn";
  shared_.doors = nullptr;
}

// The pool's two layers: their alphas sum to 255 and swing between 96 and
// 160 with the water's time, their colour the water's own times the
// temple's light at 13/16, the second raised a little and turned by an
// eighth of a turn, their texture offsets drifting each its own way.
TEST(HubWater, TheTwoLayersSwingAgainstEachOtherInTheTemplesLight) {
  constexpr float kPi = 3.14159265f;
  const struct {
    float t;
    uint32_t alpha;
  } cases[] = {{0.0f, 128}, {kPi / 2.0f, 160}, {3.0f * kPi / 2.0f, 96}, {1.0f, 154}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const std::array<HubWaterLayer, 2> layers = TempleHubRoom::WaterLayers(c.t, 0xFF80FF10u, 0xFFFFFFFFu);
    EXPECT_EQ(layers[0].colour, c.alpha << 24 | 0x68CF0Du);
    EXPECT_EQ(layers[1].colour, (255u - c.alpha) << 24 | 0x68CF0Du);
    EXPECT_FLOAT_EQ(layers[0].height, 0.0f);
    EXPECT_FLOAT_EQ(layers[1].height, 0.05f);
    EXPECT_FLOAT_EQ(layers[0].angle, 0.0f);
    EXPECT_FLOAT_EQ(layers[1].angle, kPi / 4.0f);
    EXPECT_FLOAT_EQ(layers[0].u, -0.01f * c.t);
    EXPECT_FLOAT_EQ(layers[0].v, 0.007f * c.t);
    EXPECT_FLOAT_EQ(layers[1].u, 0.01f * c.t);
    EXPECT_FLOAT_EQ(layers[1].v, 0.005f * c.t);
  }
}

// The layers' colour is the water's own tinted by the light, never the
// light alone: under white light the hub's blue water stays blue, a black
// light leaves it black, and the light's and the water's alphas play no part.
TEST(HubWater, TheLayersAreTheWatersOwnColourUnderTheLight) {
  const struct {
    uint32_t light, water, rgb;
  } cases[] = {
      {0xFFFFFFFFu, 0xFF3C78B4u, 0x306192u},  // white light: 13/16 of the water's blue
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xCFCFCFu},  // white water: the light at 13/16
      {0xFF80FF10u, 0xFF3C78B4u, 0x186109u},  // each channel its own product
      {0xFF000000u, 0xFF3C78B4u, 0x000000u},  // no light, no colour
      {0x00FFFFFFu, 0x00FFFFFFu, 0xCFCFCFu},  // the alphas are the layers' own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.light << " " << c.water);
    const std::array<HubWaterLayer, 2> layers = TempleHubRoom::WaterLayers(0.0f, c.light, c.water);
    EXPECT_EQ(layers[0].colour, 128u << 24 | c.rgb);
    EXPECT_EQ(layers[1].colour, 127u << 24 | c.rgb);
  }
}

// The exit's light shaft: none for the first 2.2 s of the flight out, then
// growing, faster past v = 2, and no more once v reaches 4 (about 4.42 s):
// opaque white, 14 wide at its outer end and 60 at its inner end.
TEST(HubExitShaft, ItAppearsAfterTwoSecondsGrowsAndStopsGrowingOpaqueWhite) {
  HubExitShaft shaft;
  for (const float t : {0.0f, 1.0f, 2.2f}) EXPECT_FALSE(TempleHubRoom::ExitShaft(t, 2, &shaft)) << t;
  const struct {
    float t, v;
    uint32_t colour;
    float fromWidth, toWidth, toHeight;
  } cases[] = {
      {2.8f, 0.9f, 0x43727272u, 0.0f, 13.5f, 29.0f},
      {3.5f, 1.95f, 0x92F7F7F7u, 0.0f, 29.25f, 39.5f},
      {4.0f, 3.05f, 0xE4FFFFFFu, 7.35f, 45.75f, 50.5f},
      {4.43f, 4.0f, 0xFFFFFFFFu, 14.0f, 60.0f, 60.0f},
      {9.0f, 4.0f, 0xFFFFFFFFu, 14.0f, 60.0f, 60.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ASSERT_TRUE(TempleHubRoom::ExitShaft(c.t, 2, &shaft));
    EXPECT_NEAR(shaft.v, c.v, 1e-3f);
    EXPECT_EQ(shaft.colour, c.colour);
    EXPECT_NEAR(shaft.fromWidth, c.fromWidth, 1e-3f);
    EXPECT_NEAR(shaft.toWidth, c.toWidth, 1e-3f);
    EXPECT_FLOAT_EQ(shaft.fromHeight, 20.0f);
    EXPECT_NEAR(shaft.toHeight, c.toHeight, 1e-3f);
    // Through the exit's way (direction 2, a quarter turn): from 80 out to
    // 60, at height 5.
    EXPECT_NEAR(shaft.from.x, 0.0f, 1e-4f);
    EXPECT_NEAR(shaft.from.z, 80.0f, 1e-4f);
    EXPECT_NEAR(shaft.to.z, 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(shaft.from.y, 5.0f);
  }
}

// In the room: the water loads with the hub and moves with the frames; the
// sign of the way under the pointer is highlighted (the gap beside the
// challenge way counting as the challenge's); the shaft is drawn only on
// the way out through the exit; the ways' tool tips.
TEST_F(HubBoxes, TheRoomDrawsItsWaterSignsAndShaftByItsCamera) {
  auto room = MakeRoom(true);
  ASSERT_TRUE(room->Loaded());
  EXPECT_TRUE(room->WaterLoaded());
  EXPECT_FALSE(room->Visited()) << "not drawn yet";
  WorldRoomCamera* camera = room->HubCamera();
  ASSERT_NE(camera, nullptr) << "the hub has its own camera";
  EXPECT_TRUE(camera->Path().Loaded());
  room->DrawScene();
  room->DrawScene();
  EXPECT_FLOAT_EQ(room->WaterTime(), 0.1f);
  EXPECT_TRUE(room->Visited());

  const struct {
    int32_t pick, sign, toolTip;
  } picks[] = {{0, 0, 3733}, {2, 2, 3736}, {5, 5, 3734}, {6, 6, 3710}, {7, 6, 3732}, {InnerCamera::kNoSector, -1, 3710}};
  camera->state = InnerCamera::kSettled;
  camera->place = 3;
  for (const auto& p : picks) {
    SCOPED_TRACE(p.pick);
    camera->pointedSector = p.pick;
    room->PreDraw();
    EXPECT_EQ(shared_.toolTip.text, p.toolTip);
    room->DrawScene();
    EXPECT_EQ(room->SelectedSign(), p.sign);
  }
  // Over the model: the orbit's and the jump's tips.
  camera->pointedSector = InnerCamera::kNoSector;
  camera->place = 1;
  camera->progress = 0.5f;
  room->PreDraw();
  EXPECT_EQ(shared_.toolTip.text, 3701);
  camera->press.place = 1;
  camera->progress = 1.0f;
  room->PreDraw();
  EXPECT_EQ(shared_.toolTip.text, 3821);

  HubExitShaft shaft;
  const struct {
    int32_t state, room;
    float time;
    bool drawn;
  } flights[] = {{InnerCamera::kLeaving, kNoTempleRoom, 3.0f, true},
                 {InnerCamera::kLeaving, kNoTempleRoom, 2.0f, false},
                 {InnerCamera::kLeaving, kTempleCreatureRoom, 3.0f, false},
                 {InnerCamera::kSettled, kNoTempleRoom, 3.0f, false}};
  for (const auto& f : flights) {
    camera->state = f.state;
    camera->targetRoom = f.room;
    camera->time = f.time;
    camera->chosenDirection = 2;
    room->DrawScene();
    EXPECT_EQ(room->ShaftDrawn(&shaft), f.drawn) << f.state << " " << f.room << " " << f.time;
  }
  room->Unload();
  EXPECT_FALSE(room->WaterLoaded());
  EXPECT_TRUE(room->Visited()) << "a visit counts for the rest of the run";
}

}  // namespace

