#include "game/world/magic/spellwater.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/object.h"
#include "game/world/magic/reaction.h"
#include "game/world/trees/tree.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int32_t kReactToMagicWaterPuttingOutFire = 34;

MapCoords FlatMapOf(const TW3DVector& at) {
  return MapCoords(static_cast<int32_t>(at.x * 6553.6f), static_cast<int32_t>(at.z * 6553.6f), 0.0f);
}

}  // namespace

int SpellWater::Process() {
  const int answer = Spell::Process();
  // A reaction that ended is deleted with the turn's deferred deletions: the
  // kept one is looked up, never followed.
  if (fireReaction != nullptr && Reaction::FindFor(this, kReactToMagicWaterPuttingOutFire) != fireReaction)
    fireReaction = nullptr;
  if (stopped != 0) return answer;
  const GMagicInfo* info = GetMagicInfo();
  const float spread = info != nullptr ? info->GetWaterSpread() : 1.0f;
  // The point under the hand.
  TW3DVector under{0, 0, 0};
  sourcePosition.ToWorld(&under);
  // The drop point.
  const float distance = GameFloatRand(spread, __FILE__, __LINE__) * 0.7f + 0.3f;
  const float angle = GameFloatRand(kTwoPi, __FILE__, __LINE__);
  float sine = 0.0f, cosine = 1.0f;
  GameSinCos(angle, &sine, &cosine);
  TW3DVector drop{under.x + distance * cosine, 0.0f, under.z + distance * sine};
  drop.y = FlatMapOf(drop).GetWorldHeight() + 0.2f;
  lastDrop = drop;
  SpellEvent event;
  event.kind = kSpellEventAtPosition;
  event.position = drop;
  event.velocity = TW3DVector{0, 0, 0};
  event.scale = 1.0f;
  ApplyEvent(event);
  WaterAround(drop);
  // A splash, drawn alike on every machine whether or not this one shows it.
  if (age > lastSplash + GMagicInfo::GetWaterDropInterval()) {
    lastSplash = age;
    splashAngle = GameFloatRand(kTwoPi, __FILE__, __LINE__);
    splashColour = kSplashColours[GameRand(5, __FILE__, __LINE__)];
    ++splashes;
    // Stand-in: the splash's size (the record's power level), angle, colour, lifetime and scales go to no
    // ground-splash table: the display's water-splash marker shows it (the drawn game's ground splashes are
    // not reachable from the turn). Replaced by: the world display's ground splashes.
    CurrentGame().Display().WaterSplash(drop);
  }
  return answer;
}

// Stand-in: a watered thing's own watering (Object::Water: putting out its fire, a field's growth) is not
// built; a burning thing makes the spell post its fire reaction and a tree grows as rained on by a water spell
// (Tree::RainedOn). Replaced by: the things' watering.
void SpellWater::WaterAround(const TW3DVector& drop) {
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  const MapCoords centre = FlatMapOf(drop);
  const float reach = 2.5f * castSource.scale;
  MapCoords cell = centre;
  int32_t turn = 1, leg = 1;
  for (int32_t visited = 0; visited < 9; ++visited) {
    if (MapCell* here = cell.IsOnMap() != 0 ? map->GetCell(cell) : nullptr) {
      for (Object* head : {here->fixedHead, here->mobileHead}) {
        for (Object* o = head; o != nullptr; o = o->GetNextInCell(here)) {
          if (o->IsActive() == 0 || !(MapDistance(centre, o->position) - o->GetRadius() < reach)) continue;
          if (o->IsOnFire() != 0 && fireReaction == nullptr)
            fireReaction = CurrentGame().Reactions().CreateReaction(this, kReactToMagicWaterPuttingOutFire, owner);
          if (Tree* tree = o->AsTree()) tree->RainedOn(true, owner);
        }
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
}

void SpellWater::Archive(GameArchive& ar) {
  Spell::Archive(ar);
  ar.Field(lastSplash);
}

void SpellWater::AfterLoad() {
  Spell::AfterLoad();
  fireReaction = Reaction::FindFor(this, kReactToMagicWaterPuttingOutFire);
}
