#include "game/core/state/statemagicrewards.h"

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/magic/reward.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/scaffold.h"

namespace {

constexpr float kSeedHeight = 2.0f;
constexpr int32_t kBeliefSpotVisual = 9;
constexpr int32_t kCentreIconSlots = 6;
// The chest's sounds: the click of the owner's hand (the current bank) and
// the opening's two (bank 2, heard wherever the listener is).
constexpr int32_t kClickSample = 173;
constexpr int32_t kOpenSampleBank = 2;
constexpr int32_t kOpenSamples[2] = {40, 41};

// The radius a chest's gesture is drawn at.
constexpr float kGestureRadius = 30.0f;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

Town* LiveTown(GameThing* thing) {
  auto* town = dynamic_cast<Town*>(thing);
  return town != nullptr && !Gone(town) ? town : nullptr;
}

bool PlayerHas(GPlayer* player, int32_t spell) { return player != nullptr && player->IsSpellAvailable(spell); }

void MakeOneOffSeed(Reward& chest, int32_t seedKind) {
  MapCoords at = chest.GetMapPosition();
  at.height += kSeedHeight;
  OneOffSpellSeed::Create(at, seedKind, -1, 1.0f);
}

// The miracle's gesture drawn at the chest, as a script's PLAY_GESTURE
// draws one: a sight on each machine, no game state.
void ShowGesture(Reward& chest, int32_t magicType) {
  GMagicInfo* record = GetMagicInfo(magicType);
  if (record == nullptr || record->GestureNumber() == 0) return;
  TW3DVector at{0, 0, 0};
  chest.GetMapPosition().ToWorld(&at);
  CurrentGame().Control().DrawGesture(record->GestureNumber(), at, kGestureRadius);
}

// A miracle: a one-off seed of the kind, the town's new spell (shown by a
// seed graphic above the chest), or the next power-up the player lacks.
void GiveMiracle(Reward& chest, int32_t seedKind, int32_t gesture) {
  GSpellSeedInfo* row = seedinfo::Row(seedKind);
  if (row == nullptr) {
    if (gesture != 0) ShowGesture(chest, gesture);
    return;
  }
  GPlayer* owner = chest.GetPlayer();
  Town* home = LiveTown(chest.town);
  const int32_t main = seedinfo::GetSpellForValue(*row, 0);
  if (!PlayerHas(owner, main)) {
    if (home != nullptr && home->AddSpell(main) != 0) {
      chest.graphicKind = seedKind;
      return;
    }
    MakeOneOffSeed(chest, seedKind);
    return;
  }
  int32_t missing = 0;
  const int32_t levels = seedinfo::CountLevels(*row);
  for (int32_t level = 0; level <= levels - 2; ++level) {
    const int32_t spell = seedinfo::GetSpellAtLevel(*row, level);
    if (!PlayerHas(owner, spell)) {
      missing = spell;
      break;
    }
  }
  if (missing == 0) {
    MakeOneOffSeed(chest, seedKind);
    return;
  }
  if (home != nullptr) home->AddSpell(missing);
  else owner->ChangeSpellCount(missing, true);
  ShowGesture(chest, missing);
}

bool TableIsGood(const GPlayer& owner) {
  const float alignment = owner.GetAlignment();
  if (alignment > 0.0f) return true;
  if (alignment < 0.0f) return false;
  return GameRand(2, __FILE__, __LINE__) != 0;
}

// The progress reward: the first miracle of the player's table it lacks on
// this land, else a random enabled row's miracle as a one-off seed.
void GiveProgress(Reward& chest) {
  GPlayer* owner = chest.GetPlayer();
  if (owner == nullptr) return;
  if (chest.town == nullptr) {
    for (GameThing* t = owner->GetNextTown(nullptr); t != nullptr; t = owner->GetNextTown(t)) {
      Town* candidate = LiveTown(t);
      auto* centre = candidate != nullptr ? dynamic_cast<TownCentre*>(candidate->centre) : nullptr;
      if (centre != nullptr && centre->CountSpellIcons() < kCentreIconSlots) {
        chest.town = candidate;
        break;
      }
    }
  }
  PlayerWorld* world = ThePlayerWorld();
  const int32_t land = world != nullptr ? world->LandNumber() : 0;
  const int32_t spell = owner->ChooseRewardSpell(land);
  if (spell != 0) {
    GiveMiracle(chest, seedinfo::FindKindForSpell(spell), chest.Record()->GestureType());
    return;
  }
  // The draws are bounded (a table without an enabled row would never end
  // the search); each draw is the synchronised generator's, alike everywhere.
  const bool good = TableIsGood(*owner);
  const int32_t rows = good ? kGoodRewardProgressCount : kEvilRewardProgressCount;
  for (int32_t tries = 0; tries < rows; ++tries) {
    const auto row = static_cast<int32_t>(GameRand(static_cast<uint32_t>(rows), __FILE__, __LINE__));
    const int32_t type = CurrentGame().Magic().RewardRowSpell(good, row, land);
    if (type > 0) {
      MakeOneOffSeed(chest, seedinfo::FindKindForSpell(type));
      return;
    }
  }
}

void GiveScaffold(Reward& chest, const MapCoords& at) {
  Town* home = LiveTown(chest.town);
  if (home == nullptr) return;
  Workshop* workshop = nullptr;
  for (GameThing* w : home->workshops) {
    workshop = dynamic_cast<Workshop*>(w);
    if (workshop != nullptr && !Gone(workshop)) break;
    workshop = nullptr;
  }
  if (workshop == nullptr) return;
  Scaffold* scaffold = Scaffold::Create(at, &ScaffoldInfoTable()[0], home, workshop, 0.0f, 1.0f);
  if (scaffold == nullptr) return;
  scaffold->SetSizeForWood(1);
  // It joins the workshop's scaffolds on a free spot (with none free it
  // stands where the chest gave it).
  const int32_t spot = workshop->FirstFreeSpot();
  if (spot < 0) return;
  workshop->scaffolds.insert(workshop->scaffolds.begin(), scaffold);
  workshop->scaffoldSpots.insert(workshop->scaffoldSpots.begin(), spot);
  ++workshop->scaffoldCount;
  workshop->ClaimScaffoldSpot(scaffold);
}

const HandOperations kRewardOperations = [] {
  HandOperations o;
  o.canInteract = [](Object* thing, GInterfaceStatus* status) {
    auto* chest = dynamic_cast<Reward*>(thing);
    return chest != nullptr && status != nullptr && chest->CanActivate(status->PlayerNumber()) ? 1 : 0;
  };
  o.interact = [](Object* thing, GInterfaceStatus* status) {
    auto* chest = dynamic_cast<Reward*>(thing);
    if (chest == nullptr || status == nullptr || !chest->CanActivate(status->PlayerNumber())) return 0;
    // The click is only the clicking machine's (it changes nothing shared).
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->LocalPlayer() == status->PlayerNumber())
      CurrentGame().Sound().PlayGameSample(kClickSample);
    OpenRewardChest(*chest);
    return 1;
  };
  o.isReward = [](Object*) { return 1; };
  return o;
}();

}  // namespace

void RegisterRewardHandOperations() { SetHandOperationsForType(kRewardObjectType, &kRewardOperations); }

void OpenRewardChest(Reward& chest) {
  if (!chest.Open()) return;
  for (const int32_t sample : kOpenSamples) CurrentGame().Sound().PlaySampleAt(kOpenSampleBank, sample, nullptr);
  GRewardInfo* record = chest.Record();
  if (record == nullptr) return;
  const MapCoords at = chest.GetMapPosition();
  // The first content the record names.
  if (record->FoodValue() > 0.0f) {
    const int32_t units = Reward::ResourceUnits(record->FoodValue());
    if (units > 0) CurrentGame().Towns().CreatePile(0, units, at);
  } else if (record->WoodValue() != 0) {
    if (record->WoodValue() > 0) CurrentGame().Towns().CreatePile(1, record->WoodValue(), at);
  } else if (record->Belief() != 0.0f) {
    Town* home = LiveTown(chest.town);
    if (home != nullptr && chest.PlayerNumber() >= 0) {
      GParticleContainer::CreateSpotVisualFor(at, kBeliefSpotVisual, 1.0f, 20, nullptr);
      home->AddBelief(chest.PlayerNumber(), record->Belief());
    }
  } else if (record->ObjectRow() != -1) {
    const int32_t row = record->ObjectRow();
    if (row >= 0 && row < kMobileStaticInfoCount)
      MobileStatic::Create(at, &MobileStaticInfoTable()[row], chest.player, 0, 0.0f, 1.0f);
  } else if (record->GivesScaffold()) {
    GiveScaffold(chest, at);
  } else if (record == &RewardInfoTable()[Reward::kProgressRow]) {
    GiveProgress(chest);
  } else {
    GiveMiracle(chest, record->SeedKind(), record->GestureType());
  }
}
