// The set-up files' create commands make real things of the world's classes
// (mobile objects, mobile statics, base-only objects); lines naming
// impossible positions, records or footprints are refused one by one and the
// run goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/features/townartifact.h"
#include "game/world/things/abode.h"
#include "game/world/things/footpath.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/thinglists.h"
#include "game/world/things/waypoint.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_map/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class SetupThingsTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->data.SetupDataTables();
    SetLandscapeQuery(&land_);
    game_->InstallSetupWorld();
  }
  void TearDown() override {
    GFootpath::RemoveAll();
    DeleteAllWorldThings();
    game_->RemoveSetupWorld();
    delete game_;
    SetLandscapeQuery(nullptr);
  }
  std::string Errors() const {
    std::string out;
    for (const SetupLineError& e : SetupLastErrors()) out += std::to_string(e.line) + ": " + e.message + "\n";
    return out;
  }
  // The written lands go to the working folder: this test's own.
  testsupport::WorkingDir work_{"veldmark-setup-things"};
  GameState* game_ = nullptr;
  FlatLand land_;
};

}  // namespace

TEST_F(SetupThingsTest, CreateCommandsMakeRealThings) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_MOBILEOBJECT(\"100,100\", 2, 500, 1500)\n"
                         "CREATE_MOBILESTATIC(\"120,120\", 9, 0.5, 2.0)\n"
                         "CREATE_MOBILE_STATIC(\"140,140\", 10, 1.0, 0.1, 0.2, 0.3, 1.5)\n"
                         "CREATE_BASE(\"160,160\", 0)\n"),
            1);
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(MobileObjectList().count, 1);
  auto* ball = static_cast<MobileObject*>(MobileObjectList().head->thing);
  EXPECT_EQ(ball->info, &MobileObjectInfoTable()[2]);
  EXPECT_FLOAT_EQ(ball->GetAngle(), 0.5f);
  EXPECT_FLOAT_EQ(ball->GetScale(), 1.5f);
  EXPECT_EQ(ball->IsInMap(), 1);
  EXPECT_EQ(TheGameMap(), &game_->map);
  EXPECT_EQ(ball->IsInOwnCell(), 1);  // on the list its record's type names

  ASSERT_EQ(MultiMapFixedList().count, 2);
  auto* oriented = static_cast<MobileStatic*>(MultiMapFixedList().head->thing);  // newest first
  EXPECT_FLOAT_EQ(oriented->position.height, 1.0f);
  EXPECT_FLOAT_EQ(oriented->tilt1, 0.1f);
  EXPECT_FLOAT_EQ(oriented->GetAngle(), 0.2f);
  EXPECT_FLOAT_EQ(oriented->tilt2, 0.3f);
  EXPECT_FLOAT_EQ(oriented->GetScale(), 1.5f);
  auto* plain = static_cast<MobileStatic*>(MultiMapFixedList().head->next->thing);
  EXPECT_FLOAT_EQ(plain->GetAngle(), 0.5f);
  EXPECT_FLOAT_EQ(plain->GetScale(), 2.0f);
  EXPECT_EQ(plain->IsLinkedInAllCells(), 1);
  ASSERT_NE(GBaseOnly::ListHead(), nullptr);
  EXPECT_EQ(GBaseOnly::ListHead()->IsInMap(), 0);
}

TEST_F(SetupThingsTest, ImpossibleLinesAreRefusedOneByOneAndTheRunGoesOn) {
  const std::string text =
      "VERSION(2.3)\n"
      "CREATE_MOBILE_STATIC(\"99999,10\", 10, 0.0, 0.0, 0.0, 0.0, 1.0)\n"  // 2: off the map
      "CREATE_MOBILE_STATIC(\"140,140\", 61, 0.0, 0.0, 0.0, 0.0, 1.0)\n"   // 3: no such record
      "CREATE_MOBILE_STATIC(\"140,140\", -1, 0.0, 0.0, 0.0, 0.0, 1.0)\n"   // 4: no such record
      "CREATE_MOBILE_STATIC(\"140,140\", 10, 0.0, 0.0, 0.0, 0.0, 0.0)\n"   // 5: no footprint
      "CREATE_MOBILE_STATIC(\"140,140\", 10, 0.0, 0.0, 0.0, 0.0, 1e9)\n"   // 6: no footprint
      "CREATE_MOBILESTATIC(\"140,140\", 10, 0.0, -2.0)\n"                  // 7: no footprint
      "CREATE_MOBILEOBJECT(\"100,100\", 32, 0, 1000)\n"                    // 8: no such record
      "CREATE_MOBILEOBJECT(\"100,100\", 2, 0, 0)\n"                        // 9: no footprint
      "CREATE_MOBILEOBJECT(\"nowhere\", 2, 0, 1000)\n"                     // 10: no position
      "CREATE_MOBILE_STATIC(\"150,150\", 10, 0.0, 0.0, 0.0, 0.0, 1.0)\n"   // 11: good
      "CREATE_MOBILEOBJECT(\"100,100\", 2, 0, 1000)\n";                    // 12: good
  SetupRunText(text);  // answers 0: some lines were refused
  const auto& errors = SetupLastErrors();
  ASSERT_EQ(errors.size(), 9u) << Errors();
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].line, static_cast<int32_t>(i + 2)) << Errors();
  EXPECT_EQ(MultiMapFixedList().count, 1);
  EXPECT_EQ(MobileObjectList().count, 1);
}

namespace {
void NameAbode(int32_t index, const char* name, int32_t kind) {
  GAbodeInfo& r = AbodeInfoTable()[index];
  std::memset(r.own.bytes + 8, 0, 32);
  std::memcpy(r.own.bytes + 8, name, std::strlen(name));
  r.own.SetI32(0, kind);
}
}  // namespace

// Abodes and town centres come from the abode factory into the town the line
// names; without a town nothing is made (the line is still recorded).
TEST_F(SetupThingsTest, AbodeLinesGoThroughTheFactoryIntoTheirTown) {
  NameAbode(0, "TOWN_CENTRE", kAbodeKindTownCentre);
  NameAbode(1, "HUT", 0);
  NameAbode(2, "STORAGE_PIT", kAbodeKindStoragePit);
  // No town yet: the line is refused and nothing is made.
  EXPECT_EQ(SetupRunText("VERSION(2.3)\nCREATE_ABODE(5, \"300,300\", \"CELTIC_HUT\", 0, 1000, 1, 2)\n"), 0);
  EXPECT_NE(Errors().find("no town 5"), std::string::npos);
  EXPECT_EQ(MultiMapFixedList().count, 0);
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(3, \"1000,1000\", \"PLAYER_TWO\", 0, \"CELTIC\")\n"
                         "CREATE_ABODE(3, \"1020,1020\", \"CELTIC_HUT\", 1500, 1200, 10, 20)\n"
                         "CREATE_ABODE(3, \"1120,1020\", \"CELTIC_STORAGE_PIT\", 0, 1000, 30, 40)\n"
                         "CREATE_TOWN_CENTRE(3, \"1040,1140\", \"CELTIC_TOWN_CENTRE\", 0, 1000, 2500)\n"),
            1);
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(SetupTownStandIns().size(), 1u);
  TownStandIn* town = SetupTownStandIns()[0];
  ASSERT_EQ(town->buildings.size(), 3u);
  auto* hut = static_cast<Abode*>(town->buildings[0]);
  EXPECT_EQ(hut->GetSaveType(), 7);
  EXPECT_FLOAT_EQ(hut->GetAngle(), 1.5f);
  EXPECT_FLOAT_EQ(hut->GetScale(), 1.2f);
  EXPECT_EQ(hut->stock[0], 10.0f);
  EXPECT_EQ(hut->stock[1], 20.0f);
  EXPECT_EQ(town->buildings[1]->GetSaveType(), 8);
  auto* centre = town->buildings[2];
  EXPECT_EQ(centre->GetSaveType(), 96);
  EXPECT_EQ(town->centre, centre);
  EXPECT_FLOAT_EQ(town->totemHeight, 2.5f);
  EXPECT_EQ(static_cast<Abode*>(centre)->stock[0], 0.0f);
  // Still recorded (the written land takes the buildings themselves).
  EXPECT_EQ(game_->setupWorld.Recorder().OfCommand(kLandCreateAbode).size(), 2u);
}

// CREATE_MIST makes a mist on the game's list; a written land carries every
// mist of the list (a script's too) as CREATE_MIST lines the reader takes back.
TEST_F(SetupThingsTest, MistLinesMakeMistsAndEveryMistIsWrittenBack) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_MIST(\"100,120\", 2.5, 1107296256, 6.0, 0.75)\n"),
            1);
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(game_->lists.mistCount, 1);
  const Mist* set = game_->lists.mistHead;
  EXPECT_EQ(set->colour, 1107296256u);
  EXPECT_FLOAT_EQ(set->size, 6.0f);
  EXPECT_FLOAT_EQ(set->strength, 0.75f);
  EXPECT_FLOAT_EQ(set->position.height, 2.5f);
  EXPECT_EQ(set->shownAlpha, 1107296256 >> 24);
  Mist::Create(MapCoords::FromCell(40, 50), 3.0f, 0xFF102030u, 1.0f);  // as a script makes one
  ASSERT_EQ(SetupSaveLand("saved_mists.txt"), 1);
  std::FILE* f = std::fopen("saved_mists.txt", "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  std::remove("saved_mists.txt");
  EXPECT_NE(text.find("CREATE_MIST(\"100.00,120.00\", 2.500000, 1107296256, 6.000000, 0.750000)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(", -15720400, 3.000000, 1.000000)\n"), std::string::npos) << text;  // 0xFF102030
  // Read back into an empty world: the same two mists.
  DeleteAllWorldThings();
  ASSERT_EQ(SetupRunText(text), 1);
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(game_->lists.mistCount, 2);
  EXPECT_EQ(game_->lists.mistHead->colour, 1107296256u);  // written newest first, so read back oldest first
  EXPECT_EQ(game_->lists.mistHead->next->colour, 0xFF102030u);
}

// A written land carries the mobile statics and base-only things as they
// are in the world (each written by the thing itself), not as the set-up
// lines asked: a static moved since is written at its new place, exact
// duplicates once, and what the land writes reads back into the same things.
TEST_F(SetupThingsTest, MobileStaticsAndBaseOnlyThingsAreWrittenByThemselves) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_MOBILESTATIC(\"120,120\", 9, 0.5, 2.0)\n"
                         "CREATE_MOBILESTATIC(\"120,120\", 9, 0.5, 2.0)\n"
                         "CREATE_MOBILESTATIC(\"200,200\", 9, 0.5, 2.0)\n"
                         "CREATE_BASE(\"160,160\", 0)\n"),
            1);
  EXPECT_EQ(Errors(), "");
  MobileStatic* moved = nullptr;
  for (Object* o = game_->map.GetCell(MapCoords::FromCell(20, 20))->fixedHead; o != nullptr;
       o = o->GetNextInCell(game_->map.GetCell(MapCoords::FromCell(20, 20))))
    moved = dynamic_cast<MobileStatic*>(o);
  ASSERT_NE(moved, nullptr);
  moved->SetPositionInCell(MapCoords::FromCell(30, 31));
  ASSERT_EQ(SetupSaveLand("saved_statics.txt"), 1);
  std::FILE* f = std::fopen("saved_statics.txt", "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  std::remove("saved_statics.txt");
  EXPECT_EQ(text.find("CREATE_MOBILESTATIC("), std::string::npos) << text;
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("CREATE_MOBILE_STATIC(\"120.00,120.00\", 9, "), 1u) << text;
  EXPECT_EQ(count("CREATE_MOBILE_STATIC(\"305.00,315.00\", 9, "), 1u) << text;  // where it lies now
  EXPECT_EQ(count("CREATE_MOBILE_STATIC("), 2u) << text;
  EXPECT_EQ(count("CREATE_BASE(\"160.00,160.00\""), 1u) << text;
  DeleteAllWorldThings();
  ASSERT_EQ(SetupRunText(text), 1);
  EXPECT_EQ(Errors(), "");
  ASSERT_NE(GBaseOnly::ListHead(), nullptr);
  EXPECT_EQ(GBaseOnly::ListHead()->next, nullptr);
  std::set<Object*> statics;
  for (uint32_t i = 0; i < kMapCellCount; ++i)
    for (Object* o = game_->map.cells[i].fixedHead; o != nullptr; o = o->GetNextInCell(&game_->map.cells[i]))
      if (dynamic_cast<MobileStatic*>(o) != nullptr) statics.insert(o);
  EXPECT_EQ(statics.size(), 2u);
}

namespace {

std::string SaveLand(const char* path) {
  if (SetupSaveLand(path) != 1) return "";
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return "";
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  std::remove(path);
  return text;
}

std::multiset<std::string> Lines(const std::string& text) {
  std::multiset<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    out.insert(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// Every thing the set-up kinds built here make, as what a set-up line can
// say of it: class, record, place, orientation, size and the kind's own
// values. Sorted, so two worlds compare whatever order their lists run in.
std::multiset<std::string> WorldThings(GameState* game) {
  std::multiset<std::string> out;
  char text[320];
  auto object = [&](Object* o, const std::string& extra) {
    std::snprintf(text, sizeof text, "%s %p x%d z%d h%.3f a%.3f s%.3f %s", o->GetDebugName(),
                  static_cast<void*>(o->info), o->position.x, o->position.z, static_cast<double>(o->position.height),
                  static_cast<double>(o->GetAngle()), static_cast<double>(o->GetScale()), extra.c_str());
    out.insert(text);
  };
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next) object(static_cast<Object*>(n->thing), "");
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next) {
    auto* thing = static_cast<Object*>(n->thing);
    char extra[160] = "";
    if (auto* s = dynamic_cast<MobileStatic*>(thing)) {
      std::snprintf(extra, sizeof extra, "tilts %.3f %.3f", static_cast<double>(s->tilt1), static_cast<double>(s->tilt2));
    } else if (auto* a = dynamic_cast<Abode*>(thing)) {
      std::snprintf(extra, sizeof extra, "town %d stocks %.1f %.1f totem %.3f", a->town != nullptr ? a->town->number : -2,
                    static_cast<double>(a->stock[0]), static_cast<double>(a->stock[1]),
                    static_cast<double>(a->town != nullptr ? a->town->totemHeight : -1.0f));
    }
    object(thing, extra);
  }
  for (GBaseOnly* b = GBaseOnly::ListHead(); b != nullptr; b = b->next) object(b, "");
  for (const Mist* m = game->lists.mistHead; m != nullptr; m = m->next) {
    std::snprintf(text, sizeof text, "Mist x%d z%d h%.3f c%u s%.3f p%.3f", m->position.x, m->position.z,
                  static_cast<double>(m->position.height), m->colour, static_cast<double>(m->size),
                  static_cast<double>(m->strength));
    out.insert(text);
  }
  for (WayPoint* w = WayPointListHead(); w != nullptr; w = w->next) {
    std::snprintf(text, sizeof text, "WayPoint x%d z%d", w->position.x, w->position.z);
    out.insert(text);
  }
  return out;
}

}  // namespace

// A written land carries every thing of the kinds built here as the thing
// is now, written by the thing itself: read back into an empty world it
// makes the same things, and writing that world gives the same land again.
TEST_F(SetupThingsTest, AWrittenLandReadsBackIntoTheSameThings) {
  NameAbode(0, "TOWN_CENTRE", kAbodeKindTownCentre);
  NameAbode(1, "HUT", 0);
  NameAbode(2, "STORAGE_PIT", kAbodeKindStoragePit);
  NameAbode(3, "FIELD", kAbodeKindField);
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(3, \"1000,1000\", \"PLAYER_TWO\", 0, \"CELTIC\")\n"
                         "CREATE_ABODE(3, \"1020,1020\", \"CELTIC_HUT\", 1500, 1250, 10, 20)\n"
                         "CREATE_ABODE(3, \"1220,1220\", \"CELTIC_FIELD\", 500, 1000, 0, 0)\n"
                         "CREATE_ABODE(3, \"1120,1020\", \"CELTIC_STORAGE_PIT\", 0, 1000, 30, 40)\n"
                         "CREATE_TOWN_CENTRE(3, \"1040,1140\", \"CELTIC_TOWN_CENTRE\", 250, 1000, 2500)\n"
                         "CREATE_MOBILEOBJECT(\"100.50,100.25\", 2, 500, 1500)\n"
                         "CREATE_MOBILEOBJECT(\"101.00,102.00\", 3, -250, 750)\n"  // the same cell
                         "CREATE_MOBILEOBJECT(\"300,310\", 2, 0, 1000)\n"
                         "CREATE_MOBILESTATIC(\"120,120\", 9, 0.5, 2.0)\n"
                         "CREATE_MOBILE_STATIC(\"140,140\", 10, 1.0, 0.125, 0.25, 0.375, 1.5)\n"
                         "CREATE_BASE(\"160,160\", 0)\n"
                         "CREATE_MIST(\"100,120\", 2.5, 1107296256, 6.0, 0.75)\n"
                         "CREATE_DRINK_WAYPOINT(\"400,410\")\n"
                         "CREATE_DRINK_WAYPOINT(\"420,430\")\n"),
            1);
  ASSERT_EQ(Errors(), "");
  // Things move and change after the set-up: the land is written as they are now.
  auto* moved = static_cast<MobileObject*>(MobileObjectList().head->thing);  // the last one made
  moved->SetPositionInCell(MapCoords::FromCell(40, 41));
  moved->SetAngle(2.0f);
  auto* hut = static_cast<Abode*>(SetupTownStandIns()[0]->buildings[0]);
  hut->stock[0] = 15.0f;
  const std::multiset<std::string> before = WorldThings(game_);
  // Thirteen made by the lines, and the town centre's totem statue.
  ASSERT_EQ(before.size(), 14u);

  const std::string text = SaveLand("roundtrip_1.txt");
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("CREATE_MOBILEOBJECT("), 3u) << text;
  EXPECT_EQ(count("CREATE_MOBILEOBJECT(\"405.00,415.00\", 2, 2000, 1000)\n"), 1u) << text;  // where it lies now
  EXPECT_EQ(count("CREATE_ABODE(3, \"1020.00,1020.00\", \"CELTIC_HUT\", 1500, 1250, 15, 20)\n"), 1u) << text;
  EXPECT_EQ(count("CREATE_TOWN_CENTRE(3, \"1040.00,1140.00\", \"CELTIC_TOWN_CENTRE\", 250, 1000, 2500)\n"), 1u) << text;
  // The field made by the abode line is written as its town's field, its angle kept.
  EXPECT_EQ(count("CREATE_NEW_TOWN_FIELD(3, \"1220.00,1220.00\", 1, 0.500000)\n"), 1u) << text;
  EXPECT_EQ(count("CREATE_ABODE("), 2u) << text;
  EXPECT_EQ(count("CREATE_DRINK_WAYPOINT("), 2u) << text;
  // The town's buildings follow its own line.
  EXPECT_LT(text.find("CREATE_TOWN("), text.find("CREATE_ABODE(")) << text;

  DeleteAllWorldThings();
  game_->setupWorld.Clear();
  ASSERT_EQ(SetupRunText(text), 1);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(WorldThings(game_), before);
  // Written again, the same lines (the game-wide lists run newest first,
  // so mists and way points come in the other order), and two mobile
  // objects of one cell still in the order they were made.
  const std::string again = SaveLand("roundtrip_2.txt");
  EXPECT_EQ(Lines(again), Lines(text)) << again;
  for (const std::string* land : {&text, &again})
    EXPECT_LT(land->find("CREATE_MOBILEOBJECT(\"100.50,100.25\""), land->find("CREATE_MOBILEOBJECT(\"101.00,102.00\""));
}

namespace {

// The set-up indices of the footpaths a building is linked to, oldest link
// first, each with its nodes' places in whole world units, list order (the
// newest node first), as "index:x,z;x,z;".
std::vector<std::string> LinksOf(MultiMapFixed* building, const std::vector<GFootpath*>& byIndex) {
  std::vector<std::string> out;
  if (building->footpathLink == nullptr) return out;
  for (GFootpathLink::Entry* e = building->footpathLink->entries; e != nullptr; e = e->next) {
    std::string text = "?";
    for (size_t i = 0; i < byIndex.size(); ++i)
      if (byIndex[i] == e->footpath) text = std::to_string(i);
    text += ":";
    for (GFootpathNode* n = e->footpath->first; n != nullptr; n = n->next)
      text += std::to_string(std::lround(n->position.x / 6553.6)) + "," +
              std::to_string(std::lround(n->position.z / 6553.6)) + ";";
    out.insert(out.begin(), text);
  }
  return out;
}

// The game's footpaths in the order the set-up files made them (the list runs newest first).
std::vector<GFootpath*> FootpathsOldestFirst() {
  std::vector<GFootpath*> out;
  for (GFootpath* f = FootpathListHead(); f != nullptr; f = f->nextFootpath) out.insert(out.begin(), f);
  return out;
}

MobileStatic* StaticAt(const char* where) {
  const MapCoords at = MapCoords::FromText(where);
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next) {
    auto* s = dynamic_cast<MobileStatic*>(static_cast<Object*>(n->thing));
    if (s != nullptr && s->position.x == at.x && s->position.z == at.z) return s;
  }
  return nullptr;
}

}  // namespace

// LINK_FOOTPATH and MAKE_LAST_OBJECT_ARTIFACT act on the building the line
// before made; a written land puts them right after that building's line, so
// reading it back links the same footpaths and marks the same artifacts.
TEST_F(SetupThingsTest, LinksAndArtifactMarksFollowTheirThingThroughAWrittenLand) {
  NameAbode(1, "HUT", 0);
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(3, \"1000,1000\", \"PLAYER_TWO\", 0, \"CELTIC\")\n"
                         "CREATE_FOOTPATH(0)\n"
                         "CREATE_FOOTPATH_NODE(0, \"500,500\")\n"
                         "CREATE_FOOTPATH_NODE(0, \"520,500\")\n"
                         "CREATE_FOOTPATH(1)\n"
                         "CREATE_FOOTPATH_NODE(1, \"600,640\")\n"
                         "CREATE_ABODE(3, \"1020,1020\", \"CELTIC_HUT\", 0, 1000, 10, 20)\n"
                         "LINK_FOOTPATH(0)\n"
                         "LINK_FOOTPATH(1)\n"
                         "CREATE_MOBILE_STATIC(\"140,140\", 10, 1.0, 0.0, 0.0, 0.0, 1.0)\n"
                         "LINK_FOOTPATH(1)\n"
                         "MAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 5.0)\n"
                         "CREATE_MOBILE_STATIC(\"200,200\", 10, 1.0, 0.0, 0.0, 0.0, 1.0)\n"
                         "MAKE_LAST_OBJECT_ARTIFACT(9, \"PLAYER_ONE\", 2.5)\n"
                         "CREATE_MOBILE_STATIC(\"260,260\", 10, 1.0, 0.0, 0.0, 0.0, 1.0)\n"
                         "MAKE_LAST_OBJECT_ARTIFACT(9, \"PLAYER_TWO\", 1.5)\n"),
            1);
  ASSERT_EQ(Errors(), "");
  auto* hut = static_cast<Abode*>(SetupTownStandIns()[0]->buildings[0]);
  MobileStatic* linked = StaticAt("140,140");
  ASSERT_NE(linked, nullptr);
  const std::vector<std::string> hutLinks = {"0:520,500;500,500;", "1:600,640;"};
  EXPECT_EQ(LinksOf(hut, FootpathsOldestFirst()), hutLinks);
  EXPECT_EQ(LinksOf(linked, FootpathsOldestFirst()), std::vector<std::string>{"1:600,640;"});
  // Each marked thing holds its artifact with the line's power.
  EXPECT_EQ(ArtifactPowerOf(linked), 5.0f);
  EXPECT_EQ(ArtifactPowerOf(StaticAt("200,200")), 2.5f);
  EXPECT_EQ(ArtifactPowerOf(StaticAt("260,260")), 1.5f);

  const std::string text = SaveLand("links_1.txt");
  EXPECT_NE(text.find("\"CELTIC_HUT\", 0, 1000, 10, 20)\nLINK_FOOTPATH(0)\nLINK_FOOTPATH(1)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("CREATE_MOBILE_STATIC(\"140.00,140.00\", 10, 1.000000, 0.000000, 0.000000, 0.000000, "
                      "1.000000)\nLINK_FOOTPATH(1)\nMAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 5.000000)\n"),
            std::string::npos)
      << text;
  // No town 9: the nearest town when the named player owns it, else none.
  EXPECT_NE(text.find("1.000000)\nMAKE_LAST_OBJECT_ARTIFACT(-1, \"PLAYER_ONE\", 2.500000)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("1.000000)\nMAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 1.500000)\n"), std::string::npos)
      << text;

  GFootpath::RemoveAll();
  DeleteAllWorldThings();
  game_->setupWorld.Clear();
  ASSERT_EQ(SetupRunText(text), 1);
  ASSERT_EQ(Errors(), "");
  ASSERT_EQ(SetupTownStandIns().size(), 1u);
  hut = static_cast<Abode*>(SetupTownStandIns()[0]->buildings[0]);
  linked = StaticAt("140,140");
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(LinksOf(hut, FootpathsOldestFirst()), hutLinks);
  EXPECT_EQ(LinksOf(linked, FootpathsOldestFirst()), std::vector<std::string>{"1:600,640;"});
  EXPECT_EQ(ArtifactPowerOf(linked), 5.0f);
  EXPECT_EQ(ArtifactPowerOf(StaticAt("200,200")), 2.5f);
  EXPECT_EQ(Lines(SaveLand("links_2.txt")), Lines(text));
}

// A follow line with no building before it, or naming no footpath, is
// refused on its own line and the lines after it still run.
TEST_F(SetupThingsTest, FollowLinesWithoutTheirThingAreRefused) {
  struct Case {
    const char* lines;
    const char* error;
  };
  const Case cases[] = {
      {"LINK_FOOTPATH(0)\n", "no last object to link"},
      {"CREATE_MOBILE_STATIC(\"140,140\", 10, 1.0, 0.0, 0.0, 0.0, 1.0)\nLINK_FOOTPATH(2)\n", "no footpath 2"},
      {"CREATE_MOBILE_STATIC(\"140,140\", 10, 1.0, 0.0, 0.0, 0.0, 1.0)\nLINK_FOOTPATH(-1)\n", "no footpath -1"},
      {"CREATE_MOBILEOBJECT(\"100,100\", 2, 0, 1000)\nLINK_FOOTPATH(0)\n", "cannot take a footpath"},
      {"MAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 1.0)\n", "cannot be an artifact"},
      {"CREATE_MOBILEOBJECT(\"100,100\", 2, 0, 1000)\nMAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 1.0)\n",
       "cannot be an artifact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    GFootpath::RemoveAll();
    DeleteAllWorldThings();
    game_->setupWorld.Clear();
    const std::string text = std::string("VERSION(2.3)\nCREATE_FOOTPATH(0)\n") + c.lines +
                             "CREATE_MOBILE_STATIC(\"300,300\", 10, 1.0, 0.0, 0.0, 0.0, 1.0)\nLINK_FOOTPATH(0)\n";
    EXPECT_EQ(SetupRunText(text), 0);
    ASSERT_EQ(SetupLastErrors().size(), 1u) << Errors();
    EXPECT_NE(SetupLastErrors()[0].message.find(c.error), std::string::npos) << Errors();
    // The run went on: the last building still took its footpath.
    MobileStatic* after = StaticAt("300,300");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(LinksOf(after, FootpathsOldestFirst()), std::vector<std::string>{"0:"});
    // Nothing refused is written back.
    const std::string written = SaveLand("refused.txt");
    size_t links = 0;
    for (size_t at = written.find("LINK_FOOTPATH("); at != std::string::npos; at = written.find("LINK_FOOTPATH(", at + 1))
      ++links;
    EXPECT_EQ(links, 1u) << written;
    EXPECT_EQ(written.find("MAKE_LAST_OBJECT_ARTIFACT"), std::string::npos) << written;
  }
}
