/*
 * Keeps the land commands it receives in memory and writes them back as setup lines.
 * RecordingSetupWorld stores each request in things_ in order of arrival and answers look-ups by
 * searching that list; the pointers it returns come back in later requests as their town or
 * target. WriteSetup hands the list to a Writer, which walks it once per group, so that things
 * come out in a set order rather than as they arrived. Where a part writer is set, it is called in
 * place of the recorded lines of its group. Write turns one record into its line, taking numbers
 * and names from the things it points to.
 */
#include "game/core/setup/mapsetupstandin.h"

#include <algorithm>
#include <cstdio>

#include "game/core/balance/tribes.h"
#include "game/core/setup/mapsetup.h"
#include "game/world/gmap.h"
#include "game/world/landload.h"

namespace {

bool IsOneOf(int32_t command, std::initializer_list<int32_t> list) {
  return std::find(list.begin(), list.end(), command) != list.end();
}

// Commands whose first argument is the town they belong to and which the
// town's writer writes in its group.
bool IsTownBound(int32_t c) {
  // Write puts the town's number into number[0] for each of these, and Player writes them under
  // their town. A command added here must therefore have its town as the first argument, and one
  // left out is not written by the town loop.
  return IsOneOf(c, {kLandSetTownBelief, kLandSetTownBeliefCap, kLandSetTownUninhabitable,
                     kLandSetTownCongregationPos, kLandCreateAbode, kLandCreatePlannedAbode, kLandCreateTownCentre,
                     kLandCreateTownSpell, kLandCreateNewTownSpell, kLandCreateTownCentreSpellIcon,
                     kLandCreatePlannedSpellIcon, kLandCreateTownVillager, kLandCreateSpecialTownVillager,
                     kLandCreateTownField, kLandCreateTownFishFarm, kLandCreateTownTemporaryPots,
                     kLandCreateScaffold, kLandTownDesireBoost, kLandCreateNewTownField, kLandCreateSpellDispenser,
                     kLandSetTownBalanceBeliefScale});
}

// The things written cell by cell, and their order within a cell.
int CellRank(const RecordedThing& t) {
  // -1 means that the thing is not written cell by cell. All() also uses the numbers themselves:
  // ranks 1 to 3 give way to a cell writer, and ranks below 2 go before it in a cell.
  switch (t.request.command) {
    case kLandCreateFeature: case kLandCreateNewFeature: return 0;
    case kLandCreatePot: return 1;
    case kLandCreateMobileObject: return 2;
    case kLandCreateMobilestatic: case kLandCreateMobileStatic: return 3;
    case kLandCreateOneShotSpell: case kLandCreateOneShotSpellPu: return 4;
    // A tree with a forest is written after its forest line, so giving it a rank as well would
    // write it twice. Animals with a flock are treated the same way below.
    case kLandCreateTree: case kLandCreateNewTree: return t.request.target == nullptr ? 5 : -1;
    case kLandCreateBigForest: case kLandCreateNewBigForest: return 6;
    case kLandCreateAnimal: case kLandCreateNewAnimal: return t.request.target == nullptr ? 7 : -1;
    // Things that share a rank keep the order they were recorded in, because the sort in All() is
    // stable.
    case kLandCreateVillager: case kLandCreateVillagerPos: case kLandCreateFlowers: case kLandCreateDeadTree:
    case kLandCreateCreature: case kLandCreateBonfire:
      return 7;
    default: return -1;
  }
}

// A feature line that placed a feature (not a plan): with a cell writer the
// game's own feature is written instead.
bool IsPlacedFeature(const RecordedThing& t) {
  return (t.request.command == kLandCreateFeature || t.request.command == kLandCreateNewFeature) &&
         t.request.args.number[4] == 0;
}

// An unchecked cast, valid only for things made by this world. Null stays null, which
// CanBeArtifact relies on.
const RecordedThing* AsRecorded(const SetupThing* t) { return static_cast<const RecordedThing*>(t); }

// Good for one run of All(): the footpath count and the flock numbers build up as lines are
// written. It holds references to the list and the output, so both must outlive it.
class Writer {
 public:
  // Each writer is paired with the context it is called with; a null writer means that the
  // recorded lines are used. WriteSetup fills these by position, so a new pair must go in at the
  // same place in both.
  struct Parts {
    RecordingSetupWorld::PartWriter mists = nullptr;
    void* mistContext = nullptr;
    RecordingSetupWorld::PartWriter bases = nullptr;
    void* baseContext = nullptr;
    RecordingSetupWorld::CellWriter cells = nullptr;
    void* cellContext = nullptr;
    RecordingSetupWorld::PartWriter rings = nullptr;
    void* ringContext = nullptr;
    RecordingSetupWorld::TownWriter towns = nullptr;
    void* townContext = nullptr;
    RecordingSetupWorld::PartWriter waypoints = nullptr;
    void* waypointContext = nullptr;
    RecordingSetupWorld::PartWriter trees = nullptr;
    void* treeContext = nullptr;
    RecordingSetupWorld::PartWriter climates = nullptr;
    void* climateContext = nullptr;
    RecordingSetupWorld::PartWriter flocks = nullptr;
    void* flockContext = nullptr;
    RecordingSetupWorld::PartWriter streams = nullptr;
    void* streamContext = nullptr;
    RecordingSetupWorld::PartWriter lanterns = nullptr;
    void* lanternContext = nullptr;
    RecordingSetupWorld::PartWriter farms = nullptr;
    void* farmContext = nullptr;
    RecordingSetupWorld::PartWriter animated = nullptr;
    void* animatedContext = nullptr;
    RecordingSetupWorld::PartWriter arenas = nullptr;
    void* arenaContext = nullptr;
    RecordingSetupWorld::PartWriter fireflies = nullptr;
    void* fireflyContext = nullptr;
  };
  Writer(const std::vector<std::unique_ptr<RecordedThing>>& things, SetupWriter& out, const Parts& parts)
      : things_(things), out_(out), mists_(parts.mists), mistContext_(parts.mistContext), parts_(parts) {}

  void All() {
    Game();
    // The footpaths go before the players: a town's buildings name them in
    // their LINK_FOOTPATH lines, which must find them when read back.
    for (const auto& t : things_) {
      // Footpaths are numbered from 0 as they are written, and a node belongs to the one whose
      // index is in its number[0]: nodes with 1 follow the second CREATE_FOOTPATH.
      if (t->request.command != kLandCreateFootpath) continue;
      Write(*t);
      const int32_t index = footpaths_++;
      for (const auto& n : things_) {
        if (n->request.command == kLandCreateFootpathNode && n->request.args.number[0] == index) Write(*n);
      }
    }
    for (int32_t p = 0; p < 8; ++p) Player(p);
    int32_t flock = 0;
    if (parts_.flocks != nullptr) parts_.flocks(out_, parts_.flockContext);
    for (const auto& t : things_) {
      // With a flock writer no recorded flock is written or numbered; the loose animals are then
      // dropped from the cells further down as well.
      if (parts_.flocks != nullptr || t->request.command != kLandCreateFlock) continue;
      // The number must be noted before the members are written, because Write looks it up for
      // each animal. Counting from 0 in recorded order agrees with FindFlock.
      flockNumber_.emplace_back(t.get(), flock++);
      Write(*t);
      for (const auto& m : things_) {
        if (IsOneOf(m->request.command, {kLandCreateAnimal, kLandCreateNewAnimal}) && m->request.target == t.get())
          Write(*m);
      }
    }
    if (parts_.bases != nullptr)
      parts_.bases(out_, parts_.baseContext);
    else
      Each({kLandCreateBase});
    for (const auto& t : things_) {
      if (t->request.command != kLandCreateForest) continue;
      // The trees are gathered first because a forest without any gets no line.
      std::vector<const RecordedThing*> trees;
      for (const auto& m : things_) {
        if (IsOneOf(m->request.command, {kLandCreateTree, kLandCreateNewTree}) && m->request.target == t.get())
          trees.push_back(m.get());
      }
      // With a tree writer the game's own trees are written instead.
      if (trees.empty() || parts_.trees != nullptr) continue;
      Write(*t);
      for (const RecordedThing* m : trees) Write(*m);
    }
    if (parts_.farms != nullptr) {
      parts_.farms(out_, parts_.farmContext);
    } else {
      // Only the fields and fish farms made without a town; those of towns are written by Player.
      Each({kLandCreateField});
      Each({kLandCreateFishFarm});
    }
    if (parts_.animated != nullptr)
      parts_.animated(out_, parts_.animatedContext);
    else
      Each({kLandCreateAnimatedStatic});
    if (parts_.streams != nullptr) parts_.streams(out_, parts_.streamContext);
    for (const auto& t : things_) {
      if (parts_.streams != nullptr) break;
      if (t->request.command != kLandCreateStream) continue;
      const int32_t number = t->request.args.number[0];
      // Points belong to a stream number, not to one CREATE_STREAM line. If stream 2 is recorded
      // twice, both stream lines are written but its points follow only the first; otherwise each
      // point would come out twice.
      bool first = true;
      for (const auto& s : things_) {
        if (s.get() == t.get()) break;
        if (s->request.command == kLandCreateStream && s->request.args.number[0] == number) first = false;
      }
      Write(*t);
      if (!first) continue;
      for (const auto& p : things_) {
        if (p->request.command == kLandCreateStreamPoint && p->request.args.number[0] == number) Write(*p);
      }
    }
    if (parts_.arenas != nullptr)
      parts_.arenas(out_, parts_.arenaContext);
    else
      Each({kLandCreateArena});
    if (parts_.rings != nullptr)
      parts_.rings(out_, parts_.ringContext);
    else
      Each({kLandCreateInfluenceRing});
    if (parts_.fireflies != nullptr) {
      parts_.fireflies(out_, parts_.fireflyContext);
    } else {
      Each({kLandCreateFireFly});
      // Covers the magic types 0 to 41 and keeps only the last line recorded for each: two lines
      // for type 5 leave the later one.
      for (int32_t magic = 0; magic < 42; ++magic) {
        const RecordedThing* latest = nullptr;
        for (const auto& t : things_) {
          if (t->request.command == kLandFireFlySpellRewardProb && t->request.other == magic) latest = t.get();
        }
        if (latest != nullptr) Write(*latest);
      }
    }
    std::vector<const RecordedThing*> cells;
    for (const auto& t : things_) {
      // With a cell writer the game's own pots, mobile objects, statics,
      // dead trees and creatures are written instead.
      if (parts_.cells != nullptr && ((CellRank(*t) >= 1 && CellRank(*t) <= 3) ||
                                      t->request.command == kLandCreateCreature ||
                                      t->request.command == kLandCreateDeadTree ||
                                      t->request.command == kLandCreateFlowers || t->request.command == kLandCreateBonfire ||
                                      IsPlacedFeature(*t)))
        continue;
      // With a tree writer the game's own big forests go with the forests.
      if (parts_.trees != nullptr && IsOneOf(t->request.command, {kLandCreateTree, kLandCreateNewTree,
                                                                  kLandCreateBigForest, kLandCreateNewBigForest}))
        continue;
      // With a town writer the game's villagers are written with their towns.
      if (parts_.towns != nullptr && IsOneOf(t->request.command, {kLandCreateVillager, kLandCreateVillagerPos}))
        continue;
      // With a flock writer the game's animals are written with their flocks.
      if (parts_.flocks != nullptr && IsOneOf(t->request.command, {kLandCreateAnimal, kLandCreateNewAnimal}))
        continue;
      if (CellRank(*t) >= 0) cells.push_back(t.get());
    }
    // Sorts by cell, row before column: row 2, column 3 has the key 2 * kMapSide + 3. Within a
    // cell CellRank decides, and the stable sort keeps recorded order between equals.
    std::stable_sort(cells.begin(), cells.end(), [](const RecordedThing* a, const RecordedThing* b) {
      const uint32_t ca = a->request.pos.CellRow() * kMapSide + a->request.pos.CellColumn();
      const uint32_t cb = b->request.pos.CellRow() * kMapSide + b->request.pos.CellColumn();
      if (ca != cb) return ca < cb;
      return CellRank(*a) < CellRank(*b);
    });
    if (parts_.cells == nullptr) {
      for (const RecordedThing* t : cells) Write(*t);
    } else {
      // next moves once through the sorted list while the loops visit the cells in the same order.
      // The merge works only as long as cellOf and the sort use the same key.
      std::size_t next = 0;
      auto cellOf = [](const RecordedThing* t) {
        return t->request.pos.CellRow() * kMapSide + t->request.pos.CellColumn();
      };
      for (uint32_t row = 0; row < kMapSide; ++row) {
        for (uint32_t column = 0; column < kMapSide; ++column) {
          const uint32_t here = row * kMapSide + column;
          while (next < cells.size() && cellOf(cells[next]) < here) Write(*cells[next++]);
          // Ranks 0 and 1 go before the cell writer. Higher ranks wait until the next cell, where
          // their key is below here: with ranks 0, 4 and 7 in a cell, 0 is written, then the cell
          // writer runs, then 4 and 7 follow. Those of the last cell are written after the loops.
          while (next < cells.size() && cellOf(cells[next]) == here && CellRank(*cells[next]) < 2)
            Write(*cells[next++]);
          // Called for every cell of the map, including cells with nothing recorded.
          parts_.cells(out_, parts_.cellContext, row, column);
        }
      }
      while (next < cells.size()) Write(*cells[next++]);
    }
    if (parts_.trees != nullptr) parts_.trees(out_, parts_.treeContext);
    if (mists_ != nullptr)
      mists_(out_, mistContext_);
    else
      Each({kLandCreateMist});
    Each({kLandCreateArea});
    if (parts_.climates != nullptr) parts_.climates(out_, parts_.climateContext);
    for (const auto& t : things_) {
      if (parts_.climates != nullptr) break;
      if (t->request.command != kLandCreateWeatherClimate) continue;
      Write(*t);
      // A climate's values and storms are found by their target pointer and follow its own line,
      // grouped by command in this order rather than as recorded.
      for (int32_t c : {kLandCreateWeatherClimateRain, kLandCreateWeatherClimateTemp, kLandCreateWeatherClimateWind,
                        kLandCreateWeatherStorm}) {
        for (const auto& m : things_) {
          if (m->request.command == c && m->request.target == t.get()) Write(*m);
        }
      }
    }
    if (parts_.lanterns != nullptr) {
      parts_.lanterns(out_, parts_.lanternContext);
    } else {
      Each({kLandCreateStreetLantern});
      Each({kLandCreateStreetLight});
    }
    if (parts_.waypoints != nullptr)
      parts_.waypoints(out_, parts_.waypointContext);
    else
      Each({kLandCreateDrinkWaypoint});
  }

 private:
  void Game() {
    // Writes only the last recorded line of a setting, the one in force at the end, and nothing if
    // it was never given.
    auto latest = [this](int32_t command) {
      const RecordedThing* found = nullptr;
      for (const auto& t : things_) {
        if (t->request.command == command) found = t.get();
      }
      if (found != nullptr) Write(*found);
    };
    latest(kLandSetLandNumber);
    latest(kLandLoadLandscape);
    latest(kLandStartCameraPos);
    // The global balance goes straight to the file; recorded SET_GLOBAL_LAND_BALANCE lines are not
    // used by this writer.
    WriteGlobalLandBalanceSetup(out_.File());
    latest(kLandFlyByFile);
    latest(kLandSetTownInfluenceMultiplier);
    latest(kLandSetPlayerInfluenceMultiplier);
    latest(kLandSetNighttime);
    latest(kLandSetInteractDesire);
    latest(kLandSetLostTownScale);
    // Balances that name no player belong here; those with one are written by Player. All of them
    // are kept, not only the last.
    for (const auto& t : things_) {
      if (t->request.command == kLandSetLandBalance && t->request.player < 0) Write(*t);
    }
  }

  // Writes a player's settings, then each town with what belongs to it, then the temple with its
  // buildings, then planned temples. The heading comes out even for a player with nothing
  // recorded.
  void Player(int32_t p) {
    char line[128];
    std::snprintf(line, sizeof line, "\nrem *********************** %s ***********************\n", SetupPlayerName(p));
    out_.Text(line);
    for (const auto& t : things_) {
      if (t->request.player == p &&
          IsOneOf(t->request.command, {kLandToggleComputerPlayer, kLandSetComputerPlayerCreatureLike,
                                       kLandLoadComputerPlayerPersonality, kLandSetComputerPlayerPersonality,
                                       kLandSetLandBalance, kLandCreateCreatureFromFile}))
        Write(*t);
    }
    for (const auto& town : things_) {
      if (town->request.command != kLandCreateTown || town->request.player != p) continue;
      std::snprintf(line, sizeof line, "rem ---------------- Town: %d ----------------\n", town->request.args.number[0]);
      out_.Text(line);
      Write(*town);
      if (parts_.towns != nullptr) parts_.towns(out_, parts_.townContext, town.get());
      for (const auto& t : things_) {
        // Compares the town itself, not the number in the line. An abode that named a missing town
        // and was given the nearest one, say town 4, is written under town 4 and with that number.
        if (t->request.town != town.get() || !IsTownBound(t->request.command)) continue;
        // With a farm writer the game's own fields and fish farms are written with their towns.
        if (parts_.farms != nullptr && parts_.towns != nullptr &&
            IsOneOf(t->request.command, {kLandCreateTownField, kLandCreateNewTownField, kLandCreateTownFishFarm}))
          continue;
        // With a town writer the game's own values, buildings and villagers are written instead.
        if (parts_.towns != nullptr &&
            IsOneOf(t->request.command,
                    {kLandCreateAbode, kLandCreatePlannedAbode, kLandCreateTownCentre, kLandCreateTownVillager, kLandCreateSpecialTownVillager,
                     kLandSetTownBelief, kLandSetTownBeliefCap, kLandSetTownUninhabitable, kLandSetTownCongregationPos,
                     kLandSetTownBalanceBeliefScale, kLandCreateTownSpell, kLandCreateNewTownSpell,
                     kLandCreateTownCentreSpellIcon, kLandTownDesireBoost, kLandCreateScaffold}))
          continue;
        // With a town writer, what still comes from the records is planned spell icons, temporary
        // pots and spell dispensers, and also the town fields and fish farms if there is no farm
        // writer.
        Write(*t);
      }
    }
    for (const auto& heart : things_) {
      if (heart->request.command != kLandCreateCitadel || heart->request.player != p) continue;
      // The temple goes before its pens and worship sites because CreateTempleBuilding refuses a
      // building whose player has no temple yet.
      Write(*heart);
      for (const auto& t : things_) {
        if (IsOneOf(t->request.command, {kLandCreateCreaturePen, kLandCreateWorshipSite}) &&
            t->request.target == heart.get())
          Write(*t);
      }
    }
    for (const auto& t : things_) {
      if (t->request.command == kLandCreatePlannedCitadel && t->request.player == p) Write(*t);
    }
  }

  void Each(std::initializer_list<int32_t> commands) {
    for (const auto& t : things_) {
      if (IsOneOf(t->request.command, commands)) Write(*t);
    }
  }

  // Gives -1 for null or a flock not yet written, so an animal outside any flock is written with
  // -1.
  int32_t FlockNumber(const SetupThing* flock) const {
    for (const auto& [thing, number] : flockNumber_) {
      if (thing == flock) return number;
    }
    return -1;
  }

  // One thing's line from what was recorded, names and numbers re-derived
  // from the things they resolved to; then its footpath link and artifact.
  void Write(const RecordedThing& t) {
    const SetupRequest& r = t.request;
    // Works on a copy, so the record stays as it was read and can be written again.
    SetupArgs a = r.args;
    const int32_t c = r.command;
    const char* letters = LandCommandTable()[c].letters;
    for (int k = 0; letters[k] != '\0'; ++k) {
      // Only A arguments get quotes; L arguments are written bare. This must run before the
      // positions and names are filled in, since those replace the whole text.
      if (letters[k] == 'A') a.text[k] = "\"" + a.text[k] + "\"";
    }
    char pos[64];
    const int p0 = SetupPositionArg(c, 0);
    const int p1 = SetupPositionArg(c, 1);
    if (p0 >= 0) a.text[p0] = r.pos.ToText(pos, sizeof pos);
    // pos can be used twice because the text argument takes its own copy at each assignment.
    if (p1 >= 0) a.text[p1] = r.pos2.ToText(pos, sizeof pos);
    // Reads a thing's own number, its first argument. The pointer must not be null, hence the
    // tests before most calls; the climate lines rely on their target being set.
    auto number = [](const SetupThing* thing) { return AsRecorded(thing)->request.args.number[0]; };
    if (r.town != nullptr && IsTownBound(c)) a.number[0] = number(r.town);
    switch (c) {
      case kLandCreateTown:
        a.text[2] = SetupPlayerName(r.player);
        a.text[4] = kTribeNames[r.tribe];
        break;
      case kLandSetTownBelief: case kLandSetTownBeliefCap: case kLandCreateDeadTree:
        a.text[1] = SetupPlayerName(r.player);
        break;
      case kLandCreateCitadel: case kLandCreateCreaturePen:
        a.text[2] = SetupPlayerName(r.player);
        break;
      case kLandCreateWorshipSite:
        a.text[2] = SetupPlayerName(r.player);
        a.text[3] = kTribeNames[r.tribe];
        break;
      case kLandCreatePlannedCitadel:
        a.text[3] = SetupPlayerName(r.player);
        break;
      case kLandCreateAnimal: case kLandCreateNewAnimal:
        a.number[2] = FlockNumber(r.target);
        if (r.town != nullptr) a.number[3] = number(r.town);
        break;
      case kLandCreateFlock:
        // A flock recorded while the version was below 2.1 is rewritten in the later form: 30 goes
        // into number[4] and the old number[4] moves to number[5]. A recorded 7 thus becomes 30
        // and 7. If the flock has a town, the town's number then takes number[5].
        if (t.created && t.version < 2.1f) {
          a.number[4] = 30;
          a.number[5] = r.args.number[4];
        }
        if (r.town != nullptr) a.number[5] = number(r.town);
        break;
      case kLandCreateTree: case kLandCreateNewTree:
        // A tree without a forest keeps the number it was recorded with.
        if (r.target != nullptr) a.number[0] = number(r.target);
        break;
      case kLandCreateWeatherClimateRain: case kLandCreateWeatherClimateTemp: case kLandCreateWeatherClimateWind:
      case kLandCreateWeatherStorm:
        a.number[0] = number(r.target);
        break;
      case kLandToggleComputerPlayer: case kLandSetComputerPlayerPersonality: case kLandCreateCreatureFromFile:
        a.text[0] = SetupPlayerName(r.player);
        break;
      case kLandSetComputerPlayerCreatureLike:
        a.text[0] = SetupPlayerName(r.player);
        // For this command r.other holds the second player; for spells the same field holds a
        // magic type.
        a.text[1] = SetupPlayerName(r.other);
        break;
      case kLandSetLandBalance:
        // A negative player means that the line named none, so its recorded text is kept.
        if (r.player >= 0) a.text[0] = SetupPlayerName(r.player);
        break;
      default:
        break;
    }
    out_.Line(c, a);
    // These lines act on the thing made just before them, so they must follow its line directly,
    // with nothing written in between.
    for (const auto& m : things_) {
      if (m->request.target == &t &&
          IsOneOf(m->request.command, {kLandLinkFootpath, kLandMakeLastObjectArtifact})) {
        // They do not pass through Write, so the artifact's player and town are put back into the
        // copy here.
        SetupArgs b = m->request.args;
        if (m->request.command == kLandMakeLastObjectArtifact) {
          b.text[1] = SetupPlayerName(m->request.player);
          if (m->request.town != nullptr) b.number[0] = number(m->request.town);
        }
        out_.Line(m->request.command, b);
      }
    }
  }

 private:
  const std::vector<std::unique_ptr<RecordedThing>>& things_;
  SetupWriter& out_;
  RecordingSetupWorld::PartWriter mists_;
  void* mistContext_;
  Parts parts_;
  int32_t footpaths_ = 0;
  std::vector<std::pair<const SetupThing*, int32_t>> flockNumber_;
};

}  // namespace

// Every record is held by its own unique_ptr, so the returned pointer stays valid while the vector
// grows. Later requests and Run().last depend on that. The version is stored per record because it
// can change between lines, and Write needs the one in force at the time.
RecordedThing* RecordingSetupWorld::Record(const SetupRequest& request, bool created) {
  auto thing = std::make_unique<RecordedThing>();
  thing->request = request;
  thing->serial = static_cast<int32_t>(things_.size());
  thing->created = created;
  thing->version = SetupVersion();
  things_.push_back(std::move(thing));
  return things_.back().get();
}

SetupThing* RecordingSetupWorld::Create(const SetupRequest& request) { return Record(request, true); }

// Recorded like a thing made, so that it can be written back, but marked as not created and with
// no pointer returned.
void RecordingSetupWorld::Apply(const SetupRequest& request) { Record(request, false); }

// The first match wins. CreateTown uses this to refuse a second town of the same number, which
// keeps the answer unambiguous.
SetupThing* RecordingSetupWorld::FindTown(int32_t number) {
  for (const auto& t : things_) {
    if (t->request.command == kLandCreateTown && t->request.args.number[0] == number) return t.get();
  }
  return nullptr;
}

SetupThing* RecordingSetupWorld::FindNearestTown(const MapCoords& pos) {
  SetupThing* best = nullptr;
  int64_t bestDistance = 0;
  for (const auto& t : things_) {
    if (t->request.command != kLandCreateTown) continue;
    // Widened before subtracting so that the squares do not overflow. Squared distances are enough
    // to compare: offsets of 3 and 4 give 25, which beats 5 and 1 with 26.
    const int64_t dx = static_cast<int64_t>(t->request.pos.x) - pos.x;
    const int64_t dz = static_cast<int64_t>(t->request.pos.z) - pos.z;
    const int64_t d = dx * dx + dz * dz;
    // The strict comparison leaves a tie with the town recorded first. Without any town the result
    // is null.
    if (best == nullptr || d < bestDistance) {
      best = t.get();
      bestDistance = d;
    }
  }
  return best;
}

SetupThing* RecordingSetupWorld::FindForest(int32_t number) {
  for (const auto& t : things_) {
    if (t->request.command == kLandCreateForest && t->request.args.number[0] == number) return t.get();
  }
  return nullptr;
}

SetupThing* RecordingSetupWorld::FindFlock(int32_t number) {
  int32_t n = 0;
  for (const auto& t : things_) {
    // Flocks are known by their place among the flocks, from 0, not by their first argument. The
    // && lets n count flock records only.
    if (t->request.command == kLandCreateFlock && n++ == number) return t.get();
  }
  return nullptr;
}

SetupThing* RecordingSetupWorld::FindClimate(int32_t number) {
  for (const auto& t : things_) {
    if (t->request.command == kLandCreateWeatherClimate && t->request.args.number[0] == number) return t.get();
  }
  return nullptr;
}

SetupThing* RecordingSetupWorld::FindTemple(int32_t player) {
  for (const auto& t : things_) {
    // Planned temples do not count, so a player with only a CREATE_PLANNED_CITADEL has no temple.
    if (t->request.command == kLandCreateCitadel && t->request.player == player) return t.get();
  }
  return nullptr;
}

int32_t RecordingSetupWorld::FootpathCount() {
  return static_cast<int32_t>(OfCommand(kLandCreateFootpath).size());
}

int32_t RecordingSetupWorld::TownPlayer(SetupThing* town) {
  return town != nullptr ? AsRecorded(town)->request.player : -1;
}

// No land is looked at: the flag answers for every position. When it is false, CreatePot refuses
// each pot; placementOk does the same for CreateTownCentre.
bool RecordingSetupWorld::GroundTest(const MapCoords&) { return groundOk; }
bool RecordingSetupWorld::PlacementTest(int32_t, const MapCoords&) { return placementOk; }
bool RecordingSetupWorld::HasComputerPlayer(int32_t) { return computerPlayers; }
bool RecordingSetupWorld::ComputerPlayersAllowed() { return computerPlayers; }

bool RecordingSetupWorld::CanBeArtifact(SetupThing* thing) {
  const RecordedThing* t = AsRecorded(thing);
  // Null gives false, as does a record that came through Apply. Planned abodes are not in the
  // list, so they cannot become artifacts.
  return t != nullptr && t->created &&
         IsOneOf(t->request.command, {kLandCreateAbode, kLandCreateTownCentre, kLandCreateFeature,
                                      kLandCreateNewFeature, kLandCreateAnimatedStatic, kLandCreateMobilestatic,
                                      kLandCreateMobileStatic});
}

void RecordingSetupWorld::WriteSetup(SetupWriter& out) {
  // The values are matched to Parts by position, and all contexts share one type, so a swapped
  // pair could go unnoticed by the compiler. The Writer copies the Parts, which last only for this
  // statement.
  Writer writer(things_, out, {mistWriter_, mistContext_, baseWriter_, baseContext_, cellWriter_, cellContext_,
                              ringWriter_, ringContext_, townWriter_, townContext_, waypointWriter_,
                              waypointContext_, treeWriter_, treeContext_, climateWriter_, climateContext_,
                              flockWriter_, flockContext_, streamWriter_, streamContext_, lanternWriter_,
                              lanternContext_, farmWriter_, farmContext_, animatedWriter_, animatedContext_,
                              arenaWriter_, arenaContext_, fireflyWriter_, fireflyContext_});
  writer.All();
}

// Frees every record, which ends the life of all pointers handed out by Create, the Find methods
// and OfCommand. The part writers stay set.
void RecordingSetupWorld::Clear() { things_.clear(); }

// In recorded order. The pointers are borrowed and hold until Clear.
std::vector<const RecordedThing*> RecordingSetupWorld::OfCommand(int32_t command) const {
  std::vector<const RecordedThing*> out;
  for (const auto& t : things_) {
    if (t->request.command == command) out.push_back(t.get());
  }
  return out;
}
