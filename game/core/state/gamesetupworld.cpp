#include "game/core/state/gamesetupworld.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/forests.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/core/state/turnstandins.h"
#include "game/world/features/terrainmap.h"
#include "game/player/influencering.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/creaturepen.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/streams/stream.h"
#include "game/world/forests/bigforest.h"
#include "game/world/forests/deadtree.h"
#include "game/world/forests/forest.h"
#include "game/world/trees/tree.h"
#include "game/world/things/abode.h"
#include "game/world/people/totemstatue.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/pot.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/thinglists.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/fixed.h"
#include "game/world/things/footpath.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/setupfollowlines.h"
#include "game/world/things/thinglists.h"
#include "game/world/things/waypoint.h"
#include "game/world/things/streetlantern.h"
#include "game/world/things/plannedfeature.h"
#include "game/world/features/arena.h"
#include "game/world/features/firefly.h"
#include "game/world/features/bonfire.h"
#include "game/world/features/feature.h"
#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// A name that does not fit is dropped whole: a cut name would name another file.
template <std::size_t N>
void CopyName(char (&to)[N], const std::string& from) {
  if (from.size() >= N) {
    DebugPrintf("Set-up name too long for the game (%zu characters): %s\n", from.size(), from.c_str());
    to[0] = 0;
    return;
  }
  std::snprintf(to, N, "%s", from.c_str());
}

// The animated statics of a written land are the game's own, oldest first.
void WriteGameAnimatedStatics(SetupWriter& out, void*) {
  std::string lines;
  WriteAnimatedStaticLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The street lanterns and lights of a written land are the game's own.
void WriteGameLanterns(SetupWriter& out, void*) {
  std::string lines;
  GStreetLantern::WriteAllSetupLines(&lines, nullptr);
  GStreetLight::WriteAllSetupLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

void WriteGameMists(SetupWriter& out, void*) {
  std::string lines;
  Mist::WriteAllSetupLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The base-only things of a written land are the game's
// own, each written by the thing itself.
void WriteGameBases(SetupWriter& out, void*) {
  std::string lines;
  GBaseOnly::WriteAllSetupLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The influence rings of a written land are the game's own (set-up, script
// or spell made); rings following a group are not written.
void WriteGameArenas(SetupWriter& out, void*) {
  std::string lines;
  GArena::WriteAllSetupLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

void WriteGameFireFlies(SetupWriter& out, void*) {
  std::string lines;
  FireFly::WriteAllSetupLines(&lines, nullptr);
  FireFly::WriteRewardLines(&lines);
  if (!lines.empty()) out.Text(lines.c_str());
}

void WriteGameRings(SetupWriter& out, void*) {
  std::string lines;
  InfluenceRing::WriteAllToSetup(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The mobile objects, mobile statics and creatures of a written land are
// the game's own, each written by the thing itself where it lies now.
void WriteGameCellThings(SetupWriter& out, void*, uint32_t row, uint32_t column) {
  std::string lines;
  WriteCellFeatureLines(row, column, &lines, nullptr);
  WriteCellMobileObjectLines(row, column, &lines, nullptr);
  WriteCellMobileStaticLines(row, column, &lines, nullptr);
  WriteCellCreatureLines(row, column, &lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The streams of a written land are the game's own, oldest first.
void WriteGameStreams(SetupWriter& out, void*) {
  std::string lines;
  GStream::WriteAllSetupLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The forests, big forests and trees of a written land are the game's own,
// oldest first, each as it stands now.
void WriteGameTrees(SetupWriter& out, void*) {
  std::string lines;
  // The forests first (the trees name them), then the big forests (whose
  // own forests take numbers above those), then the trees.
  Forest::WriteAllSetupLines(&lines, nullptr);
  BigForest::WriteAllSetupLines(&lines, nullptr);
  WriteAllTreeSetupLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The drink way points of a written land are the game's own, in list order.
void WriteGameWayPoints(SetupWriter& out, void*) {
  std::string lines;
  for (WayPoint* w = WayPointListHead(); w != nullptr; w = w->next) w->WriteSetup(&lines);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The climates of a written land are the game's own, as they are now.
void WriteGameClimates(SetupWriter& out, void*) {
  std::string lines;
  GClimate::WriteAllLandScript(&lines);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The climate a value or storm line names (0: the game-wide one, made
// when missing).
GClimate* SetupClimate(int32_t id) { return id == 0 ? GClimate::EnsureGameWide() : GClimate::FindById(id); }

// The buildings of a written land's towns are the game's own, oldest
// first, each written by the building itself.
void WriteGameTownBuildings(SetupWriter& out, void* context, const SetupThing* town) {
  TownStandIn* standIn = static_cast<GameSetupWorld*>(context)->TownFor(town);
  if (standIn == nullptr) return;
  std::string lines;
  // The town's values as they are now (beliefs change in play).
  if (auto* real = dynamic_cast<Town*>(standIn)) real->WriteSetupValues(&lines, nullptr);
  // Its buildings, its fields among them, oldest first; then its fish farms.
  for (MultiMapFixed* building : standIn->buildings) building->WriteSetupLine(&lines, nullptr);
  // Then its plans of homes, oldest first (the other plans have no line).
  for (PlannedMultiMapFixed* plan : standIn->plans)
    if (auto* home = dynamic_cast<PlannedAbode*>(plan)) home->WriteSetupLine(&lines, nullptr);
  for (MultiMapFixed* field : standIn->fields) field->WriteSetupLine(&lines, nullptr);
  for (MultiMapFixed* farm : standIn->fishFarms) farm->WriteSetupLine(&lines, nullptr);
  // Then its scaffolds, oldest first (the mobile list is newest first).
  if (auto* real = dynamic_cast<Town*>(standIn)) {
    std::vector<Scaffold*> scaffolds;
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      if (auto* s = AsScaffold(n->thing); s != nullptr && s->town == real) scaffolds.push_back(s);
    for (auto it = scaffolds.rbegin(); it != scaffolds.rend(); ++it) (*it)->WriteSetupLine(&lines, nullptr);
  }
  // Then its villagers as they are now, oldest first.
  if (auto* real = dynamic_cast<Town*>(standIn)) real->WriteVillagerLines(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The fields and fish farms of a written land are the game's own: here
// those of no numbered town, oldest first (the towns write their own).
void WriteGameFarms(SetupWriter& out, void*) {
  std::string lines;
  const std::vector<Field*> fields = GameFields();
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if ((*it)->town == nullptr || (*it)->town->number < 0) (*it)->WriteSetupLine(&lines, nullptr);
  const std::vector<FishFarm*> farms = GameFishFarms();
  for (auto it = farms.rbegin(); it != farms.rend(); ++it)
    if ((*it)->town == nullptr || (*it)->town->number < 0) (*it)->WriteSetupLine(&lines, nullptr);
  if (!lines.empty()) out.Text(lines.c_str());
}

// The flocks of a written land are the game's own, in making order: each
// flock's line (numbered as written), then its animals, leader first, so
// that reading them back (each newcomer of equal rank goes first) keeps
// the leader last.
void WriteGameFlocks(SetupWriter& out, void* context) {
  const auto& flocks = static_cast<GameState*>(context)->animals.Flocks();
  std::string lines;
  int32_t number = 0;
  for (Flock* f : flocks) {
    const std::size_t before = lines.size();
    f->WriteSetupLine(&lines, nullptr, number);
    if (lines.size() == before) continue;
    const std::vector<Living*>& members = f->Members();
    for (auto it = members.rbegin(); it != members.rend(); ++it)
      if (auto* a = dynamic_cast<Animal*>(*it)) a->WriteSetupLineInFlock(&lines, nullptr, number);
    ++number;
  }
  if (!lines.empty()) out.Text(lines.c_str());
}

}  // namespace

GameSetupWorld::GameSetupWorld(GameState& game) : game_(game) {
  recorder_.SetFlockWriter(&WriteGameFlocks, &game);
  recorder_.SetMistWriter(&WriteGameMists, nullptr);
  recorder_.SetBaseWriter(&WriteGameBases, nullptr);
  recorder_.SetCellWriter(&WriteGameCellThings, nullptr);
  recorder_.SetRingWriter(&WriteGameRings, nullptr);
  recorder_.SetArenaWriter(&WriteGameArenas, nullptr);
  recorder_.SetFireFlyWriter(&WriteGameFireFlies, nullptr);
  recorder_.SetTownWriter(&WriteGameTownBuildings, this);
  recorder_.SetWaypointWriter(&WriteGameWayPoints, nullptr);
  recorder_.SetLanternWriter(&WriteGameLanterns, nullptr);
  recorder_.SetAnimatedStaticWriter(&WriteGameAnimatedStatics, nullptr);
  recorder_.SetClimateWriter(&WriteGameClimates, nullptr);
  recorder_.SetTreeWriter(&WriteGameTrees, nullptr);
  recorder_.SetStreamWriter(&WriteGameStreams, nullptr);
  recorder_.SetFarmWriter(&WriteGameFarms, nullptr);
}

void GameSetupWorld::Clear() {
  SetupForgetLastObject();
  recorder_.Clear();
  placed_.clear();
  towns_.clear();
  flocks_.clear();
  footpaths_.clear();
  artifacts_.clear();
}

void GameSetupWorld::Apply(const SetupRequest& request) {
  const SetupArgs& a = request.args;
  switch (request.command) {
    case kLandSetLandNumber: game_.landNumber = a.number[0]; break;
    // The start-up file may name the landscape too; the later line wins.
    case kLandLoadLandscape:
    case kStartupRequestBase + kStartLoadLandscape: CopyName(game_.landscapeFile, a.text[0]); break;
    case kLandStartCameraPos:
      game_.cameraStart = request.pos;
      game_.cameraStartHeight = request.pos.height;
      break;
    case kStartupRequestBase + kStartConfig: game_.configRunRequested = 1; break;
    case kLandFlyByFile: CopyName(game_.flyByFile, a.text[0]); break;
    case kLandSetTownInfluenceMultiplier: game_.townInfluenceMultiplier = a.real[0]; break;
    case kLandSetPlayerInfluenceMultiplier: game_.playerInfluenceMultiplier = a.real[0]; break;
    case kLandCreateFootpath: footpaths_.push_back(GFootpath::Create()); break;
    // A stream is made by its line; its points join the stream their line
    // names (the latest of that number) and the streams are built after
    // the file.
    case kLandCreateStream: new (__FILE__, __LINE__) GStream(a.number[0]); break;
    case kLandCreateStreamPoint:
      if (GStream* stream = GStream::ByNumber(a.number[0])) {
        TW3DVector at;
        request.pos.ToWorld(&at);
        stream->AddPoint(at.x, at.y, at.z);
      }
      break;
    case kLandCreateFootpathNode:
      if (GFootpath* footpath = SetupFootpath(a.number[0])) footpath->AddNode(request.pos);
      break;
    case kLandLinkFootpath:
    case kLandMakeLastObjectArtifact: ApplyToPlaced(request); break;
    case kLandSetTownBelief:
    case kLandSetTownBeliefCap:
    case kLandSetTownUninhabitable:
    case kLandSetTownCongregationPos:
    case kLandSetTownBalanceBeliefScale:
    case kLandTownDesireBoost:
    case kLandCreateTownSpell:
    case kLandCreateNewTownSpell:
    case kLandCreateTownCentreSpellIcon: ApplyToTown(request); break;
    // Entry 0 is the chance of no reward, entry n that of magic kind n.
    case kLandFireFlySpellRewardProb: FireFly::SetRewardChance(request.other, a.real[1]); break;
    // The player is handed to its computer player (or taken back); a player
    // a person plays stays theirs, and a networked game's players are the
    // session's on every machine (each machine sees its own player and the
    // others' differently while the land is set up, so the line would hand
    // a player over on some machines only).
    case kLandToggleComputerPlayer:
      if (request.player >= 0 && request.player < 8 && !game_.IsMultiplayer() &&
          game_.players[request.player].type != kPlayerHuman)
        game_.players[request.player].SetComputerControlled(a.number[1] != 0);
      break;
    case kLandCreateWeatherClimateRain: {
      ClimateRain rain;
      rain.Clear();
      rain.desire = a.real[1];
      rain.dryDays = a.number[2];
      rain.rainUsed = a.number[3];
      rain.flags = static_cast<uint8_t>(a.number[4] & 0xFF);
      GClimate::SetRain(rain, a.number[0]);
      break;
    }
    case kLandCreateWeatherClimateTemp: {
      ClimateTemperature temperature;
      temperature.Clear();
      temperature.current = a.real[1];
      temperature.target = a.real[2];
      GClimate::SetTemperature(temperature, a.number[0]);
      break;
    }
    case kLandCreateWeatherClimateWind: {
      ClimateWind wind;
      wind.Clear();
      wind.x = a.real[1];
      wind.z = a.real[2];
      wind.heading = a.real[3];
      GClimate::SetWind(wind, a.number[0]);
      break;
    }
    default: break;
  }
  recorder_.Apply(request);
}

Object* GameSetupWorld::PlacedObject(const SetupThing* thing) const {
  for (const auto& p : placed_)
    if (p.get() == thing) return p->object;
  return nullptr;
}

// A footpath a reset or a load has taken away since is none.
GFootpath* GameSetupWorld::SetupFootpath(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(footpaths_.size()) || footpaths_[index] == nullptr) return nullptr;
  for (GFootpath* f = FootpathListHead(); f != nullptr; f = f->nextFootpath)
    if (f == footpaths_[index]) return f;
  return nullptr;
}

int32_t GameSetupWorld::SetupIndexOf(const GFootpath* footpath) const {
  for (std::size_t i = 0; i < footpaths_.size(); ++i)
    if (footpaths_[i] == footpath) return static_cast<int32_t>(i);
  return -1;
}

// The lines after a thing the game made act on that thing; the ones after a
// recorded thing stay with the record.
void GameSetupWorld::ApplyToPlaced(const SetupRequest& request) {
  Object* thing = PlacedObject(request.target);
  if (thing == nullptr) return;
  if (request.command == kLandLinkFootpath) {
    MultiMapFixed* building = thing->AsMultiMapFixed();
    GFootpath* footpath = SetupFootpath(request.args.number[0]);
    if (building != nullptr && footpath != nullptr) building->EnsureFootpathLink(footpath);
    return;
  }
  // No town by number: the town nearest the thing, when the named player owns it.
  const SetupThing* town = request.town;
  if (town == nullptr) {
    SetupThing* nearest = recorder_.FindNearestTown(thing->position);
    if (nearest != nullptr && recorder_.TownPlayer(nearest) == request.player) town = nearest;
  }
  // The thing's artifact: its town's when the town is one of the game's.
  if (Fixed* fixed = thing->AsFixed(); fixed != nullptr)
    MakeArtifactFromSetup(fixed, town != nullptr ? dynamic_cast<Town*>(TownFor(town)) : nullptr,
                          game_.Context().World().PlayerRecord(request.player), request.args.real[2]);
  // A later mark on the same thing replaces the earlier one.
  const ArtifactMark mark{thing, thing->serial, town, request.player, request.args.real[2]};
  for (ArtifactMark& m : artifacts_) {
    if (m.thing == thing && m.serial == thing->serial) {
      m = mark;
      return;
    }
  }
  artifacts_.push_back(mark);
}

bool GameSetupWorld::HasArtifactMark(const Object* thing) const {
  for (const ArtifactMark& m : artifacts_)
    if (m.thing == thing && thing != nullptr && m.serial == thing->serial) return true;
  return false;
}

bool GameSetupWorld::CanTakeFootpath(SetupThing* thing) {
  if (Object* object = PlacedObject(thing)) return object->AsMultiMapFixed() != nullptr;
  return true;
}

void GameSetupWorld::WriteSetup(SetupWriter& out) {
  SetSetupFollowLinesWriter(&GameSetupWorld::WriteFollowLines, this);
  recorder_.WriteSetup(out);
  SetSetupFollowLinesWriter(nullptr, nullptr);
}

// The links oldest first, so that reading them back (each pushed at the
// head) gives the same order; only usable footpaths the set-up files made
// (the ones the written land numbers). Then the artifact mark: the town's
// number, -1 without a town.
void GameSetupWorld::WriteFollowLines(Object* thing, std::string* out, void* context) {
  const auto* self = static_cast<const GameSetupWorld*>(context);
  MultiMapFixed* building = thing->AsMultiMapFixed();
  if (building != nullptr && building->footpathLink != nullptr) {
    std::vector<const GFootpath*> linked;
    for (GFootpathLink::Entry* e = building->footpathLink->entries; e != nullptr; e = e->next)
      if (e->footpath != nullptr && e->footpath->usable != 0) linked.push_back(e->footpath);
    for (auto it = linked.rbegin(); it != linked.rend(); ++it) {
      const int32_t index = self->SetupIndexOf(*it);
      if (index < 0 || self->SetupFootpath(index) == nullptr) continue;
      char line[64];
      std::snprintf(line, sizeof line, "LINK_FOOTPATH(%d)\n", index);
      *out += line;
    }
  }
  for (const ArtifactMark& m : self->artifacts_) {
    if (m.thing != thing || m.serial != thing->serial) continue;
    const auto* town = static_cast<const RecordedThing*>(m.town);
    char line[160];
    std::snprintf(line, sizeof line, "MAKE_LAST_OBJECT_ARTIFACT(%d, \"%s\", %f)\n",
                  town != nullptr ? town->request.args.number[0] : -1, SetupPlayerName(m.player),
                  static_cast<double>(m.power));
    *out += line;
  }
}

SetupThing* GameSetupWorld::Create(const SetupRequest& request) {
  SetupThing* recorded = recorder_.Create(request);
  const SetupArgs& a = request.args;
  Object* made = nullptr;
  switch (request.command) {
    case kLandCreateMobileObject:
      made = MobileObject::Create(request.pos, &MobileObjectInfoTable()[request.record], nullptr,
                                  static_cast<float>(a.number[2]) / 1000.0f, static_cast<float>(a.number[3]) / 1000.0f);
      break;
    case kLandCreatePot:
      // A free pot of the entry with the amount; it calls villagers to it.
      made = Pot::Create(request.pos, request.record, static_cast<float>(a.number[3]), nullptr, nullptr, 1, 0.0f, 1.0f,
                         true);
      break;
    case kLandCreateMobilestatic:
      made = MobileStatic::Create(request.pos, &MobileStaticInfoTable()[request.record], nullptr, 0, a.real[2],
                                  a.real[3]);
      break;
    case kLandCreateMobileStatic:
      made = MobileStatic::CreateOriented(request.pos, &MobileStaticInfoTable()[request.record], nullptr, 0,
                                          a.real[3], a.real[4], a.real[5], a.real[6]);
      break;
    case kLandCreateForest:
      // Not a placed object: the trees that follow name it by its number.
      Forest::Create(request.pos, a.number[0]);
      return recorded;
    case kLandCreateDeadTree:
      made = DeadTree::Create(request.pos, &TreeInfoTable()[request.record], game_.PlayerRecord(request.player),
                              a.real[3], a.real[4], a.real[5], a.real[6]);
      break;
    case kLandCreateFeature:
    case kLandCreateNewFeature: {
      // Angle and scale in thousandths; a planned one is a plan (its line is
      // written back as it was read).
      if (request.record < 0 || request.record >= kFeatureInfoCount) return recorded;
      GFeatureInfo* record = &FeatureInfoTable()[request.record];
      const float angle = static_cast<float>(a.number[2]) / 1000.0f;
      const float scale = static_cast<float>(a.number[3]) / 1000.0f;
      if (a.number[4] != 0) {
        new (__FILE__, __LINE__) PlannedFeature(request.pos, record, angle, scale);
        return recorded;
      }
      made = Feature::Create(request.pos, record, angle, scale, 1.0f, 0);
      break;
    }
    case kLandCreateAnimatedStatic:
      if (request.record < 0 || request.record >= kAnimatedStaticInfoCount) return recorded;
      made = AnimatedStatic::Create(request.pos, &AnimatedStaticInfoTable()[request.record],
                                    static_cast<float>(a.number[2]) / 1000.0f,
                                    static_cast<float>(a.number[3]) / 1000.0f, 1.0f, 0);
      break;
    case kLandCreateArena:
      // Not an object: no map cells, no mesh.
      GArena::Create(request.pos, a.real[1]);
      return recorded;
    case kLandCreateBonfire:
      // The temperature is kept as given; the bonfire writes its fire's.
      made = Bonfire::Create(request.pos, a.real[1], a.real[2], a.real[3]);
      break;
    case kLandCreateFlowers:
      if (request.record < 0 || request.record >= kFlowersInfoCount) return recorded;
      made = Flowers::Create(request.pos, &FlowersInfoTable()[request.record], a.real[2], a.real[3]);
      break;
    case kLandCreateBigForest:
      made = BigForest::Create(request.pos, &BigForestInfoTable()[request.record], a.real[2], a.real[3]);
      break;
    case kLandCreateNewBigForest:
      made = BigForest::Create(request.pos, &BigForestInfoTable()[request.record], a.real[3], a.real[4]);
      break;
    case kLandCreateTree:
    case kLandCreateNewTree: {
      GameThing* forest = CurrentGame().Forests().ForestByNumber(a.number[0]);
      GTreeInfo* kind = &TreeInfoTable()[request.record];
      if (request.command == kLandCreateTree) {
        const float size = static_cast<float>(a.number[4]) / 1000.0f;
        made = Tree::Create(request.pos, kind, forest, size, static_cast<float>(a.number[3]) / 1000.0f, size);
      } else {
        Tree* tree = Tree::Create(request.pos, kind, forest, a.real[6], a.real[4], a.real[5]);
        if (tree != nullptr && a.number[3] != 1) tree->treeFlags &= static_cast<uint8_t>(~kTreeTownTree);
        made = tree;
      }
      break;
    }
    case kLandCreateCreature:
    case kStartupRequestBase + kStartCreateCreature:
      // The player's creature (refused when the player has one already or
      // the place is off the map); the line is its own set-up text.
      made = Creature::CreateForPlayer(request.pos, CreatureKindRecord(request.record), game_.PlayerRecord(request.player));
      break;
    case kLandCreateScaffold:
      // Its town (none for -1), angle and scale in thousandths.
      made = Scaffold::Create(request.pos, &ScaffoldInfoTable()[request.record], dynamic_cast<Town*>(TownFor(request.town)),
                              nullptr, static_cast<float>(a.number[3]) / 1000.0f,
                              static_cast<float>(a.number[4]) / 1000.0f);
      break;
    case kLandCreateOneShotSpell:
    case kLandCreateOneShotSpellPu: {
      // A one-off seed lying on the land; the power-up line's seed holds the
      // named miracle's level (its row's power-up, else the main spell).
      int32_t level = -1;
      if (request.command == kLandCreateOneShotSpellPu)
        if (const GSpellSeedInfo* row = seedinfo::Row(request.record)) level = seedinfo::GetPowerUpIndex(*row, request.other);
      made = CurrentGame().Magic().CreateOneOffSpellSeed(request.record, level, request.pos, 1.0f);
      break;
    }
    case kLandCreateWaterfall: GWaterfall::Create(request.pos); return recorded;
    case kLandCreateFireFly: made = FireFly::Create(request.pos); break;
    case kLandCreateBase: made = GBaseOnly::Create(request.pos, &MobileObjectInfoTable()[6]); break;
    case kLandCreateTown:
      if (recorded != nullptr) {
        if (Town* town = MakeSetupTown(request.pos, request.player, request.tribe, a.number[0]))
          towns_.emplace_back(recorded, town);
      }
      return recorded;
    case kLandCreateFlock:
      if (recorded != nullptr) {
        if (Flock* flock = MakeFlock(request)) flocks_.emplace_back(recorded, flock);
      }
      return recorded;
    case kLandCreateAnimal:
    case kLandCreateNewAnimal:
      made = MakeAnimal(request);
      if (made == nullptr) return recorded;
      break;
    case kLandCreateVillager:
    case kLandCreateTownVillager:
    case kLandCreateSpecialTownVillager:
    case kLandCreateVillagerPos:
      made = MakeVillager(request);
      if (made == nullptr) return recorded;
      break;
    case kLandCreateAbode:
    case kLandCreateTownCentre:
      made = MakeAbode(request);
      if (made == nullptr) return recorded;
      break;
    case kLandCreatePlannedAbode:
      // Not a placed object: its town's plan list writes it back.
      MakePlannedAbode(request);
      return recorded;
    case kLandCreateField:
      made = Field::Create(request.pos, &FieldTypeInfoTable()[request.record], nullptr, 0.0f, 1.0f, 0);
      break;
    case kLandCreateTownField:
    case kLandCreateNewTownField: {
      TownStandIn* town = TownFor(request.town);
      if (town == nullptr) return recorded;
      const float angle = request.command == kLandCreateNewTownField ? a.real[3] : 0.0f;
      made = Field::Create(request.pos, &FieldTypeInfoTable()[request.record], town, angle, 1.0f, 0);
      break;
    }
    case kLandCreateFishFarm:
    case kLandCreateTownFishFarm:
      made = FishFarm::Create(request.pos, &FishFarmInfoTable()[request.record], TownFor(request.town));
      break;
    case kLandCreateCitadel:
      // The temple (with its heart) is the heart's placed object.
      if (Citadel::Create(request.pos, &CitadelHeartInfoTable()[request.record], request.player,
                          static_cast<float>(a.number[3]) / 1000.0f) == 0)
        return recorded;
      made = game_.temples.Of(request.player)->GetHeart();
      break;
    case kLandCreateCreaturePen: {
      // Bit 0 of the flags: a plan of the pen; else the pen, built. Angle
      // and scale in thousandths.
      Citadel* temple = game_.temples.Of(request.player);
      if (temple == nullptr || request.record < 0 || request.record >= kCreaturePenInfoCount) return recorded;
      GCreaturePenInfo* record = &CreaturePenInfoTable()[request.record];
      const float angle = static_cast<float>(a.number[3]) / 1000.0f;
      const float scale = static_cast<float>(a.number[4]) / 1000.0f;
      if ((a.number[5] & 1) != 0) {
        new (__FILE__, __LINE__) PlannedCreaturePen(request.pos, record, temple, angle, scale);
        return recorded;
      }
      made = CreaturePen::Create(request.pos, record, temple, angle, scale, 1.0f, 0);
      if (made == nullptr) return recorded;
      break;
    }
    case kLandCreateWorshipSite:
      if (Citadel* temple = game_.temples.Of(request.player); temple != nullptr && temple->GetHeart() != nullptr)
        temple->GetHeart()->CreateWorshipSiteForTribe(request.tribe);
      return recorded;
    case kLandCreateMist:
      // Not a placed object: the run's last object stays the recorded one.
      Mist::Create(request.pos, a.real[3], static_cast<uint32_t>(a.number[2]), a.real[4]);
      return recorded;
    case kLandCreateInfluenceRing:
      // Not a placed object: the game's ring list writes it back.
      InfluenceRing::Create(request.pos, game_.PlayerRecord(request.player), a.real[2], a.number[3]);
      return recorded;
    case kLandCreateStreetLantern:
      // The game's lantern list writes it back (a lantern too near another is refused).
      GStreetLantern::Create(request.pos, &MobileStaticInfoTable()[request.record]);
      return recorded;
    case kLandCreateStreetLight:
      GStreetLight::Create(request.pos);
      return recorded;
    case kLandCreateDrinkWaypoint:
      // Not a placed object: the game's way point list writes it back.
      WayPoint::Create(request.pos);
      return recorded;
    case kLandCreateWeatherClimate:
      // Not a placed object: the game's climate list writes it back.
      GClimate::Create(request.pos, &ClimateInfoTable()[request.record < 0 ? 0 : request.record], a.real[3],
                       a.real[4], 0.0f, a.number[0]);
      return recorded;
    case kLandCreateWeatherStorm:
      if (GClimate* climate = SetupClimate(a.number[0])) {
        TW3DStormParams params;
        float level = 0.0f;
        if (GClimate::ParseStormLine(request.pos, a.real[2], a.number[3], a.text[4].c_str(), a.text[5].c_str(),
                                     a.text[6].c_str(), a.real[7], &params, &level)) {
          params.size = static_cast<float>(climate->cloudSize);
          params.spare = climate->cloudSpread;
          if (TW3DStorm* cloud = TW3DStorm::Create(params)) {
            cloud->age = level;
            TW3DVector target;
            MapCoords::FromText(a.text[8].c_str()).ToWorld(&target);
            cloud->target = TW3DVector{target.x, params.position.y, target.z};
            climate->AddCloud(cloud);
          }
        }
      }
      return recorded;
    default: return recorded;
  }
  if (made == nullptr) return nullptr;
  placed_.push_back(std::make_unique<PlacedThing>(made));
  return placed_.back().get();
}

const char* GameSetupWorld::RefuseTempleLine(const SetupRequest& request) {
  if (request.player < 0 || request.player >= kTemplePlayers) return "no such player";
  Citadel* temple = game_.temples.Of(request.player);
  if (request.command == kLandCreateCitadel) {
    if (temple != nullptr) return "the player has a temple already";
    if (request.record < 0 || request.record >= kCitadelHeartInfoCount) return "no such temple heart";
    if (!Citadel::CanPlace(request.pos, &CitadelHeartInfoTable()[request.record])) return "the temple does not fit there";
    return nullptr;
  }
  if (request.command == kLandCreateWorshipSite) {
    if (temple == nullptr || temple->GetHeart() == nullptr) return "the player's temple has no heart";
    if (temple->FindWorshipSite(request.tribe) != nullptr) return nullptr;
    MapCoords point;
    float slotAngle = 0.0f;
    int32_t slot = 0;
    if (temple->FindFreeSiteSlot(request.pos, &point, &slotAngle, &slot) == 0)
      return "the temple's six worship-site slots are taken";
  }
  return nullptr;
}

TownStandIn* GameSetupWorld::TownFor(const SetupThing* town) const {
  for (const auto& [recorded, standIn] : towns_) {
    if (recorded != town) continue;
    // A reset or a load since took the town stand-ins away.
    for (TownStandIn* live : SetupTownStandIns())
      if (live == standIn) return standIn;
    return nullptr;
  }
  return nullptr;
}

// CREATE_ABODE: the factory with the line's angle and scale in thousandths,
// its two starting stocks, fully built, and the further value set for a
// storage pit. CREATE_TOWN_CENTRE: no stocks; a town centre made becomes its
// town's centre unless the town has one, and sets the town's totem height.
// Nothing is made without a town.
Object* GameSetupWorld::MakeAbode(const SetupRequest& request) {
  TownStandIn* town = TownFor(request.town);
  if (town == nullptr || request.record < 0 || request.record >= kAbodeInfoCount) return nullptr;
  const SetupArgs& a = request.args;
  GAbodeInfo* record = &AbodeInfoTable()[request.record];
  const float angle = static_cast<float>(a.number[3]) / 1000.0f;
  const float scale = static_cast<float>(a.number[4]) / 1000.0f;
  if (request.command == kLandCreateAbode) {
    const int32_t further = record->AbodeKind() == kAbodeKindStoragePit ? 1 : 0;
    return CreateAbode(request.pos, record, town, angle, scale, static_cast<float>(a.number[5]),
                       static_cast<float>(a.number[6]), 1.0f, 0, further);
  }
  Abode* made = CreateAbode(request.pos, record, town, angle, scale, 0.0f, 0.0f, 1.0f, 0, 0);
  if (made != nullptr && made->IsTownCentre() != 0) {
    if (town->centre == nullptr) town->centre = made;
    const float height = static_cast<float>(a.number[5]) / 1000.0f;
    town->SetTotemHeight(height);
    // The centre's statue (made as it joined its town) goes to the height.
    auto* centre = dynamic_cast<TownCentre*>(made);
    const float level = std::clamp(height, 0.0f, 1.0f);
    if (centre != nullptr && centre->statue != nullptr && level != centre->statue->GetHeight())
      centre->statue->SetTargetHeight(level);
  }
  return made;
}

// CREATE_PLANNED_ABODE: a plan on its town's plan list with the line's angle
// and scale in thousandths (its two stocks are not kept: a plan holds none);
// a town centre's kind makes a town centre's plan. Nothing is made without a
// town.
PlannedAbode* GameSetupWorld::MakePlannedAbode(const SetupRequest& request) {
  TownStandIn* town = TownFor(request.town);
  if (town == nullptr || request.record < 0 || request.record >= kAbodeInfoCount) return nullptr;
  const SetupArgs& a = request.args;
  GAbodeInfo* record = &AbodeInfoTable()[request.record];
  const float angle = static_cast<float>(a.number[3]) / 1000.0f;
  const float scale = static_cast<float>(a.number[4]) / 1000.0f;
  if (record->AbodeKind() == kAbodeKindTownCentre)
    return PlannedTownCentre::CreateForTown(request.pos, record, town, angle, scale);
  return PlannedAbode::CreateForTown(request.pos, record, town, angle, scale);
}

// The town-bound values of a town the game made (the line is recorded too).
void GameSetupWorld::ApplyToTown(const SetupRequest& request) {
  auto* town = dynamic_cast<Town*>(TownFor(request.town));
  if (town == nullptr) return;
  const SetupArgs& a = request.args;
  switch (request.command) {
    case kLandSetTownBelief: town->SetPlayerBelief(request.player, a.real[2]); break;
    case kLandSetTownBeliefCap: town->SetBeliefCap(request.player, a.real[2]); break;
    case kLandSetTownUninhabitable: town->uninhabitable = 1; break;
    case kLandSetTownCongregationPos: town->congregation = request.pos; break;
    case kLandSetTownBalanceBeliefScale: town->balanceBeliefScale = a.real[1]; break;
    case kLandTownDesireBoost: town->desires.SetBoost(request.record, a.real[2]); break;
    case kLandCreateTownSpell:
    case kLandCreateTownCentreSpellIcon:
      // The seed's main spell (its icon at the centre comes with it).
      if (request.record >= 0 && request.record < kSpellSeedInfoCount) {
        town->AddSpell(SpellSeedInfoTable()[request.record].MainMagicType());
        if (auto* centre = dynamic_cast<TownCentre*>(town->centre)) centre->AddSpellIcon(request.record);
      }
      break;
    case kLandCreateNewTownSpell: {
      // The magic type, and its seed's main spell when the town has not that yet.
      town->AddSpell(request.other);
      const int32_t kind = SeedKindOfSpell(request.other, nullptr);
      if (kind >= 0) town->AddSpell(SpellSeedInfoTable()[kind].MainMagicType());
      break;
    }
    default: break;
  }
}

// The abode of a set-up town whose door is at a position (within a world unit).
static Abode* SetupAbodeWithDoorAt(const MapCoords& at) {
  for (TownStandIn* t : SetupTownStandIns()) {
    for (MultiMapFixed* b : t->buildings) {
      Abode* abode = b->AsAbode();
      if (abode == nullptr) continue;
      MapCoords door;
      abode->GetInteractionPosition(&door);
      if (MapDistance(door, at) < 1.0f) return abode;
    }
  }
  return nullptr;
}

// The villager lines: the kind the line names, its age (a plain villager
// of the set-up is twenty), into the town the line names; a villager given
// a home's door joins that home and its town; one with neither looks for a
// town.
Object* GameSetupWorld::MakeVillager(const SetupRequest& request) {
  if (request.record < 0 || request.record >= kVillagerInfoCount) return nullptr;
  const SetupArgs& a = request.args;
  const int32_t age = request.command == kLandCreateVillager ? 20 : a.number[3];
  Villager* v = Villager::Create(request.pos, &VillagerInfoTable()[request.record],
                                 static_cast<uint32_t>(age > 0 ? age : 0), 0);
  if (v == nullptr) return nullptr;
  auto* town = dynamic_cast<Town*>(TownFor(request.town));
  if (request.command == kLandCreateVillagerPos) {
    if (Abode* home = SetupAbodeWithDoorAt(request.pos2)) {
      town = dynamic_cast<Town*>(home->town);
      if (town != nullptr) {
        v->home = home;
        home->LinkInhabitant(v);
      }
    }
  }
  if (town == nullptr || town->AddVillager(v) == 0) v->AddToHomeless();
  return v;
}

// A flock line: a flock of the line's number at its position, owned by the
// neutral player, centred on its second position, of the line's radius (80
// for 0) and spacing (30 before version 2.1), its town's when found.
Flock* GameSetupWorld::MakeFlock(const SetupRequest& request) {
  const SetupArgs& a = request.args;
  Flock* flock = Flock::Create(request.pos, kPeopleNeutralPlayer, a.number[0]);
  if (flock == nullptr) return nullptr;
  flock->SetCentre(request.pos2);
  flock->radius = static_cast<uint16_t>(a.number[3] == 0 ? Flock::kDefaultRadius : a.number[3]);
  flock->spacing = SetupVersion() >= 2.1f ? static_cast<uint16_t>(a.number[4] & 0xFFFF) : Flock::kDefaultSpacing;
  flock->town = dynamic_cast<Town*>(TownFor(request.town));
  return flock;
}

Flock* GameSetupWorld::FlockFor(const SetupThing* flock) const {
  for (const auto& [recorded, made] : flocks_) {
    if (recorded != flock) continue;
    // A reset or a load since took the flock away.
    for (Flock* live : game_.animals.Flocks())
      if (live == made) return made;
    return nullptr;
  }
  return nullptr;
}

// An animal line: the record's species in the flock the line names (a flock
// of its own for none), livestock of the town it names; CREATE_ANIMAL lets
// the factory draw the age.
Object* GameSetupWorld::MakeAnimal(const SetupRequest& request) {
  if (request.record < 0 || request.record >= kAnimalInfoCount) return nullptr;
  const int32_t age = request.command == kLandCreateNewAnimal ? request.args.number[4] : 0;
  return Animal::CreateInFlock(request.pos, &AnimalInfoTable()[request.record],
                               dynamic_cast<Town*>(TownFor(request.town)), FlockFor(request.target),
                               static_cast<uint32_t>(age > 0 ? age : 0));
}

bool GameSetupWorld::CanBeArtifact(SetupThing* thing) {
  for (const auto& p : placed_)
    if (p.get() == thing) return p->object->AsFixed() != nullptr;
  return recorder_.CanBeArtifact(thing);
}

void GameSetupWorld::AfterLandFile() {
  CopyName(game_.landFile, SetupLandPath());
  GStream::BuildAll();
  recorder_.AfterLandFile();
  // The land's towns count in their players' statistics and know the
  // forests that serve them, and the ground's materials follow what the
  // file made.
  game_.UpdatePlayerTowns();
  Town::RefreshAllForests();
  GTerrainMap::Rebuild();
}
