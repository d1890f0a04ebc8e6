#include "game/world/display/fragmentdisplay.h"
#include "game/world/display/scaffolddisplay.h"
#include "game/world/things/scaffold.h"
#include "game/world/rocks/fragment.h"
#include "game/world/display/objectdisplay.h"

#include "game/world/animals/animal.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/creature/creature.h"
#include "game/world/display/creaturedisplay.h"
#include "game/world/display/citadelheartdisplay.h"
#include "game/world/temple/citadelheart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "game/world/features/football.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/worldpass.h"
#include "game/world/display/dancedisplay.h"
#include "game/world/display/fireflydisplay.h"
#include "game/world/display/firedisplay.h"
#include "game/world/display/treedisplay.h"
#include "game/world/things/whale.h"
#include "game/world/people/villager.h"
#include "game/world/display/villagerinfotext.h"
#include "game/world/display/workshopghosts.h"
#include "game/world/people/townspellicon.h"
#include "game/world/display/rewarddisplay.h"
#include "game/world/display/shielddisplay.h"
#include "game/world/magic/spellshield.h"
#include "game/world/display/vortexdisplay.h"
#include "game/world/display/seedgraphicdisplay.h"
#include "game/world/magic/reward.h"
#include "game/world/trees/tree.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/living.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/mobilestatic.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/object.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/pot.h"
#include "game/world/things/objectdisplay.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/sky/time_of_day.h"
#include "tw3dlib/effects/held_object.h"
#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/font/value_spinner.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "twlib/simd/float_to_int.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/widescreen.h"

namespace {

// The engine object of each display that has been drawn (null when its mesh
// was missing); each display also keeps its own entry's object in its drawn
// link, which a frame reads in place of this table.
std::unordered_map<const DisplayObject*, TW3DObject*> g_objects;

void KeepEngineObject(DisplayObject* display, TW3DObject* object) {
  auto [it, made] = g_objects.try_emplace(display, object);
  if (!made && it->second != object) {
    // An entry this display does not know of was a display at the same
    // address that went without its release: its object goes now.
    if (it->second != nullptr) TW3DObjectInHand::ReleaseFor(it->second);
    if (it->second != nullptr) it->second->Release();
    it->second = object;
  }
  display->drawnLink.object = object;
  display->drawnLink.known = true;
}
// Each drawn animal's roll: the frame's own run of the body-roll ease the
// game sets (the game's record is read, never advanced here).
std::unordered_map<const DisplayObject*, SmoothFloat> g_rolls;
// Each drawn villager's shown facing (radians, -pi..pi).
std::unordered_map<const DisplayObject*, float> g_shownAngles;
ObjectDisplayFrame g_frame;
ObjectDisplay::PickOffer g_pickOffer = nullptr;
ObjectDisplay::HeldByLocalHand g_heldByLocalHand = nullptr;
std::vector<ValueSpinner*> g_spinners;
// Whether the last display handed over through the drawing side was drawn.
bool g_submittedDrawn = false;
ObjectDisplay::AnimationSoundPlayer g_soundPlayer = nullptr;
ObjectDisplay::AnimationEventSource g_eventSource = nullptr;
// The windmills' one shared sail object and the game-wide sail angle.
TW3DObject* g_sails = nullptr;
TW3DObject* g_carriedItems[ObjectDisplay::kCarriedItemLooks] = {};
float g_sailAngle = 0.0f;
float g_gustPhase = 0.0f;
constexpr int32_t kSailMesh = 133;

// What the world's rules show on screen: the developer display's values and
// the sparkles.
class DrawSide final : public ObjectDrawSide {
 public:
  void ShowValue(const TW3DVector& point, int32_t /*textId*/, float value) override {
    auto* spinner = new ValueSpinner;
    spinner->InitFromFloat(point, value, 0);
    g_spinners.push_back(spinner);
  }
  void Sparkle(const TW3DVector& point, int32_t mode, float spread, uint32_t colour) override {
    TW3DEffect::CreateSparkle(point, mode, spread, colour);
  }
  void SubmitDisplay(DisplayObject* display, Object* thing) override;
  void SubmitDisplayNow(DisplayObject* display, Object* thing, bool offer) override;
  bool GroundColour(int32_t x, int32_t z, uint32_t* light, uint32_t* colour) override {
    TW3DLandscape::GetHeightAndColour(x, z, light, colour);
    return true;
  }
};
DrawSide g_drawSide;

// A ground light as a brightness 0..255 (its strongest channel).
int32_t BrightnessOf(std::uint32_t light) {
  std::uint32_t most = 0;
  for (int shift = 0; shift < 24; shift += 8) most = std::max(most, (light >> shift) & 0xFFu);
  return static_cast<int32_t>(most);
}

// The ground light at a point as a brightness.
int32_t GroundBrightness(const TW3DVector& at) {
  std::uint32_t light = 0, colour = 0;
  TW3DLandscape::GetColourAt(at, &light, &colour);
  return BrightnessOf(light);
}

// Scales the colour's red, green and blue by `num / den`.
std::uint32_t Dimmed(std::uint32_t colour, int32_t num, int32_t den) {
  if (den <= 0 || num >= den) return colour;
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto c = static_cast<int32_t>((colour >> shift) & 0xFFu);
    out |= static_cast<std::uint32_t>(c * (num < 0 ? 0 : num) / den) << shift;
  }
  return out;
}

constexpr int32_t kFlicker[8] = {0, 7, 3, 5, 4, 2, 6, 1};

// The fixed glow: a pale green tint and a touch of green light.
constexpr std::uint32_t kGlowTint = 0xFFE8FFDDu;
constexpr std::uint32_t kGlowLight = 0xFF001000u;
// The skeleton look: the body drained to bone white, a grey light of its own.
constexpr std::uint32_t kSkeletonTint = 0xFFF0ECE0u;
constexpr std::uint32_t kSkeletonLight = 0xFF303030u;

// The engine object's hand-over after its lighting: the on-screen test, the
// draw, and the offers of a thing seen.
bool DrawThenOffer(TW3DObject* e, Object* thing) {
  if (TW3DObject::IsOnScreen(e) == 0) return false;
  e->Render();
  if (thing != nullptr) {
    const TW3DObjectFlags& seen = TW3DObject::RenderFlags();
    const float distance = TW3DObject::ScreenTest().depth;
    CurrentGame().Help().ConsiderObjectInView(thing, distance);
    if (seen.underPointer != 0 && g_pickOffer != nullptr) g_pickOffer(thing, distance);
  }
  return true;
}

// Lit with a tint and an added light in place of the ground's refresh (a
// display marked unlit keeps white and no light), then handed over.
bool SubmitLit(TW3DObject* e, DisplayObject* display, Object* thing, std::uint32_t tint, std::uint32_t add) {
  if (display != nullptr && (display->flags & kDisplayNoLighting) != 0)
    e->SetColours(0xFFFFFFFFu, 0);
  else
    TW3DObject::UpdateLighting(e, tint, add);
  return DrawThenOffer(e, thing);
}

void Released(DisplayObject* display) {
  ScaffoldDisplay::Released(display);
  CreatureDisplay::DisplayReleased(display);
  g_rolls.erase(display);
  g_shownAngles.erase(display);
  display->drawnLink.object = nullptr;
  display->drawnLink.known = false;
  auto it = g_objects.find(display);
  if (it == g_objects.end()) return;
  // A scene's close-up record on the object goes first, giving it its own
  // meshes back, so none outlives the object it draws.
  if (it->second != nullptr) TW3DObjectInHand::ReleaseFor(it->second);
  if (it->second != nullptr) it->second->Release();
  g_objects.erase(it);
}

TW3DMatrix ToEngine(const DisplayMatrix& m) {
  return TW3DMatrix{{m.row[0][0], m.row[0][1], m.row[0][2], m.row[1][0], m.row[1][1], m.row[1][2], m.row[2][0],
                     m.row[2][1], m.row[2][2], m.t[0], m.t[1], m.t[2]}};
}

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 0.1f * 65536.0f), TWFloatToInt(z * 0.1f * 65536.0f));
}

TW3DVector WorldOf(const MapCoords& at) {
  const float x = static_cast<float>(at.x) * 0.000152587890625f, z = static_cast<float>(at.z) * 0.000152587890625f;
  return {x, TW3DLandscape::GetHeight(at.x, at.z) + at.height, z};
}

// The homes and town buildings drawn as abodes (lit windows, ambient
// sounds); fields, football pitches, totems and spell dispensers are
// abodes that draw as plain buildings.
bool TakesAbodeDisplay(Object* object) {
  if (object->AsAbode() == nullptr) return false;
  return dynamic_cast<Field*>(object) == nullptr && dynamic_cast<Football*>(object) == nullptr &&
         dynamic_cast<Totem*>(object) == nullptr && dynamic_cast<SpellDispenser*>(object) == nullptr;
}

// The classes the frame draws in their own way, one bit each. A thing's class
// never changes, so the casts are made once per class and their answers kept:
// the frame asks them of every thing it draws.
enum DisplayKind : std::uint32_t {
  kKindVillager = 1u << 0,
  kKindHeart = 1u << 1,
  kKindAnimal = 1u << 2,
  kKindAbodeDisplay = 1u << 3,
  kKindMobileStatic = 1u << 4,
  kKindTotem = 1u << 5,
  kKindWhale = 1u << 6,
  kKindWolf = 1u << 7,
  kKindFragment = 1u << 8,
  kKindTree = 1u << 9,
  kKindField = 1u << 10,
  kKindPile = 1u << 11,
  kKindPot = 1u << 12,
  kKindReward = 1u << 13,
  kKindShield = 1u << 14,
  kKindCentre = 1u << 15,
  kKindScaffold = 1u << 16,
  kKindWorkshop = 1u << 17,
  kKindWindmill = 1u << 18,
};

std::uint32_t CastKinds(Object* object) {
  std::uint32_t kinds = 0;
  const auto mark = [&kinds](bool is, DisplayKind kind) {
    if (is) kinds |= kind;
  };
  mark(dynamic_cast<Villager*>(object) != nullptr, kKindVillager);
  mark(dynamic_cast<CitadelHeart*>(object) != nullptr, kKindHeart);
  mark(dynamic_cast<Animal*>(object) != nullptr, kKindAnimal);
  mark(TakesAbodeDisplay(object), kKindAbodeDisplay);
  mark(dynamic_cast<MobileStatic*>(object) != nullptr, kKindMobileStatic);
  mark(dynamic_cast<Totem*>(object) != nullptr, kKindTotem);
  mark(dynamic_cast<Whale*>(object) != nullptr, kKindWhale);
  mark(dynamic_cast<SpellWolf*>(object) != nullptr, kKindWolf);
  mark(dynamic_cast<Fragment*>(object) != nullptr, kKindFragment);
  mark(dynamic_cast<Tree*>(object) != nullptr, kKindTree);
  mark(dynamic_cast<Field*>(object) != nullptr, kKindField);
  mark(dynamic_cast<PileResource*>(object) != nullptr, kKindPile);
  mark(dynamic_cast<Pot*>(object) != nullptr, kKindPot);
  mark(dynamic_cast<Reward*>(object) != nullptr, kKindReward);
  mark(dynamic_cast<MapShield*>(object) != nullptr, kKindShield);
  mark(dynamic_cast<TownCentre*>(object) != nullptr, kKindCentre);
  mark(dynamic_cast<Scaffold*>(object) != nullptr, kKindScaffold);
  mark(dynamic_cast<Workshop*>(object) != nullptr, kKindWorkshop);
  mark(dynamic_cast<Windmill*>(object) != nullptr, kKindWindmill);
  return kinds;
}

// Keyed by the class's type record: a class met through two libraries may have
// two records, and each keeps the same answer.
std::uint32_t KindsOf(Object* object) {
  thread_local std::unordered_map<const std::type_info*, std::uint32_t> kinds;
  auto [it, inserted] = kinds.try_emplace(&typeid(*object), 0u);
  if (inserted) it->second = CastKinds(object);
  return it->second;
}

template <class T>
T* AsKind(Object* object, std::uint32_t kinds, DisplayKind kind) {
  return (kinds & kind) != 0 ? static_cast<T*>(object) : nullptr;
}

// The standard placement: scale, then the turn about the vertical.
void Place(TW3DObject* e, const TW3DVector& p, float angle, float scale) {
  // No trigonometry for things that face the axes.
  const float c = angle == 0.0f ? 1.0f : std::cos(angle), s = angle == 0.0f ? 0.0f : std::sin(angle);
  e->matrix = TW3DMatrix{{scale * c, 0, scale * s, 0, scale, 0, -scale * s, 0, scale * c, p.x, p.y, p.z}};
  e->scale = scale;
}

// A living: placed between last turn's place and this one while it moves,
// the walk advanced by the distance covered; leaning with the slope.
void PlaceLiving(Living* living, TW3DObject* e, float facing) {
  const float scale = living->GetScale() > 0.0f ? living->GetScale() : 1.0f;
  const float angle = facing + 1.5707964f;
  const int32_t shown = living->DisplayedAnimation();
  TW3DAnim* anim = e->IsAnimated() && shown >= 0 && TW3DAnim::PackCount() > 0 ? TW3DAnim::PackAnim(shown) : nullptr;
  if (e->GetAnimation() != anim) {
    e->SetAnimation(anim);
    e->SetFrame(0);
  }
  // Slot 558: a walk under way.
  const bool moving = living->IsMoving() != 0;
  int32_t frame = e->GetFrame();
  ObjectDisplay::AnimationRecord record;
  if (anim != nullptr) {
    record.index = shown;
    record.length = anim->duration;
    record.stride = anim->travelDistance;
    record.looping = (anim->flags & TW3DAnim::kCyclic) != 0;
    if (g_eventSource != nullptr) record.eventCount = g_eventSource(record.index, &record.events);
  }
  if (moving && anim != nullptr && (anim->flags & TW3DAnim::kStationary) == 0 && anim->travelDistance > 0.0f) {
    const float distance = static_cast<float>(living->speed) * static_cast<float>(g_frame.frameMs) / (scale * 655350.0f);
    frame = ObjectDisplay::AdvanceAnimationByStride(living, record, frame, distance);
    const float f = g_frame.turnFraction;
    const TW3DVector a = WorldOf(living->startPosition), b = WorldOf(living->position);
    Place(e, {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, (1.0f - f) * a.z + f * b.z}, angle, scale);
  } else {
    frame = anim != nullptr ? ObjectDisplay::AdvanceAnimation(living, record, frame, g_frame.frameMs)
                            : frame + g_frame.frameMs;
    Place(e, WorldOf(living->position), angle, scale);
  }
  if (frame < 0) frame = 0;
  e->SetFrame(frame);
  // Lean with the slope while standing on the ground.
  if (living->position.height <= 0.2f) {
    const float* m = e->matrix.m;
    float d0 = GroundAt(m[9] + m[0], m[11] + m[2]) - m[10];
    float d2 = GroundAt(m[9] + m[6], m[11] + m[8]) - m[10];
    d0 = d0 < -0.3f ? -0.3f : (d0 > 0.3f ? 0.3f : d0);
    d2 = d2 < -0.3f ? -0.3f : (d2 > 0.3f ? 0.3f : d2);
    e->matrix.PreMultiply(TW3DMatrix{{1, d0, 0, 0, 1, 0, 0, d2, 1, 0, 0, 0}});
  }
}

// A villager is drawn turning towards the way it faces in the game, at
// 0.003 radians a millisecond while within a quarter turn of it and faster
// the further it has to go (twice the turn over a quarter times that); it
// faces the game's way at once when first drawn or within one step. The
// drawn angle is the frame's; the game's is only read.
float ShownVillagerAngle(const DisplayObject* display, float simulated) {
  constexpr float kQuarter = 1.5707964f;
  constexpr float kRate = 0.003f;
  const float target = TWWrapAngle(simulated);
  auto [it, made] = g_shownAngles.try_emplace(display, target);
  float& shown = it->second;
  if (made) return shown;
  const float diff = TWWrapAngle(target - shown);
  const float gap = std::fabs(diff);
  const float ms = static_cast<float>(g_frame.frameMs);
  const float step = ms * (gap <= kQuarter ? kRate : gap / kQuarter * 2.0f * kRate);
  shown = gap < step ? target : TWWrapAngle(shown + (diff > 0.0f ? step : -step));
  return shown;
}

// An animal rolls into its turns. The game sets the body roll's ease (a jump,
// or an ease to a new target over the kind's bank time); the frame runs its
// own copy of it by the frame time, from where the drawn roll stands, and
// turns the drawn rows 0 and 1 by the roll for this frame.
void RollAnimal(const Animal& animal, const DisplayObject* display, TW3DObject* e) {
  const SmoothFloat& set = animal.bodyRoll;
  auto [it, made] = g_rolls.try_emplace(display, set);
  SmoothFloat& drawn = it->second;
  if (!made) {
    if (set.duration < SmoothFloat::kMinimumDuration) {
      if (drawn.value != set.value || drawn.target != set.target) drawn.Reset(set.value);
    } else if (drawn.target != set.target || drawn.targetRate != set.targetRate) {
      drawn.SetTarget(set.target, set.targetRate, set.duration);
    }
  }
  drawn.Update(static_cast<float>(g_frame.frameMs) * 0.001f);
  const float roll = drawn.value;
  if (roll == 0.0f) return;
  float* m = e->matrix.m;
  const float c = std::cos(roll), sn = std::sin(roll);
  for (int k = 0; k < 3; ++k) {
    const float r0 = m[k], r1 = m[3 + k];
    m[k] = c * r0 - sn * r1;
    m[3 + k] = sn * r0 + c * r1;
  }
}

// A summoned wolf is lit as any living, then shows its fade (0..255, to the
// nearest whole) as its see-through colour (a, 255, 255, 255), blended while
// below 255: burning, the fire's tint is multiplied by that colour channel by
// channel; with an extra light of its own, the colour is that light's tint.
// Drawn and offered as any thing.
bool DrawWolf(TW3DObject* e, DisplayObject* display, SpellWolf* wolf) {
  const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(std::lround(wolf->fade.value), 0L, 255L));
  const std::uint32_t colour = a << 24 | 0x00FFFFFFu;
  const ObjectDisplay::Lighting lighting = ObjectDisplay::ChooseLighting(wolf);
  const bool unlit = display != nullptr && (display->flags & kDisplayNoLighting) != 0;
  std::uint32_t alpha = a;
  if (unlit) {
    e->SetColours(colour, 0);
  } else if (lighting == ObjectDisplay::Lighting::kBurning) {
    const std::uint32_t fire = CurrentGame().Fire().FireBurnTint(wolf->fire);
    std::uint32_t tint = 0;
    for (int shift = 0; shift < 32; shift += 8)
      tint |= ((fire >> shift & 0xFFu) * (colour >> shift & 0xFFu) / 255u) << shift;
    TW3DObject::UpdateLighting(e, tint, CurrentGame().Fire().FireFlickerLight(wolf->fire));
    alpha = tint >> 24;
  } else if (lighting == ObjectDisplay::Lighting::kExtra) {
    TW3DObject::UpdateLighting(e, colour, wolf->extraLight);
  } else if (lighting == ObjectDisplay::Lighting::kGlow) {
    TW3DObject::UpdateLighting(e, kGlowTint, kGlowLight);
  } else {
    ObjectDisplay::LightByGround(e, display);
  }
  e->colour = (e->colour & 0x00FFFFFFu) | alpha << 24;
  e->SetFaded(alpha != 255u);
  const bool drawn = DrawThenOffer(e, wolf);
  if (lighting == ObjectDisplay::Lighting::kBurning) wolf->UpdateFireGraphic();
  return drawn;
}

// A whale swims between last turn's place and this one, heading the way it
// moved, lit in the sea's deep blue and cut at the water line; it blows a
// spout when the whales' shared account says so.
bool DrawWhale(TW3DObject* e, DisplayObject* display, Whale* whale) {
  const float scale = whale->GetScale() > 0.0f ? whale->GetScale() : 1.0f;
  Place(e, whale->DrawnPosition(g_frame.turnFraction), whale->DrawnHeading(), scale);
  static constexpr float kWaterLine[4] = {0.0f, -1.0f, 0.0f, 0.0f};
  static constexpr float kOpen[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  TW3DCamera::SetClipPlane(kWaterLine);
  const bool drawn = SubmitLit(e, display, whale, 0xFF303070u, 0);
  // Stand-in: a spout adds no particle (the engine's simple particle array
  // is not built); the account still runs. Replaced by: the particle effects.
  (void)WhaleSpoutStep(g_frame.frameMs);
  TW3DCamera::SetClipPlane(kOpen);
  return drawn;
}

// A built totem rises out of the ground as its town's totem height grows
// to 1: drawn lowered by 1.3 x its height x (1 - level), opaque, in the
// ground's colour and light where it stands (no fog), or its fire's light.
// Only the drawing moves: the thing's own height is the game's. A totem
// without a town stands at its full height.
// A field's crop: hidden until it has grown a quarter of the way to its
// late stage and holds a food-pile hand portion; sunk by the share of its
// food it lacks, tinted by its stage, stretched when ripe. Drawing only.
bool DrawField(TW3DObject* e, DisplayObject* display, Field* field) {
  const FieldCropLook look = LookOfCrop(*field, CurrentGame().Towns().FoodPotHandPortion());
  if (!look.shown) return false;
  for (int i = 0; i < 3; ++i) {
    e->matrix.m[i] *= look.stretchX;
    e->matrix.m[6 + i] *= look.stretchZ;
  }
  const MeshBounds& bounds = MeshListEntry(field->GetMeshIndex());
  e->matrix.m[10] -= look.sink * 2.0f * bounds.halfExtent[1] * e->scale;
  if (field->fire != nullptr) return ObjectDisplay::LightAndSubmit(e, display, field);
  const std::uint32_t tint = 0xFF000000u | (static_cast<std::uint32_t>(look.tint[0]) << 16) |
                             (static_cast<std::uint32_t>(look.tint[1]) << 8) | look.tint[2];
  return SubmitLit(e, display, field, tint, 0);
}

bool DrawTotem(TW3DObject* e, DisplayObject* display, Totem* totem) {
  const float level = totem->town != nullptr ? totem->GetTownTotemHeight() : 1.0f;
  e->matrix.m[10] += 1.3f * totem->GetDisplayHeight() * (level - 1.0f);
  e->SetFaded(false);
  if (totem->fire != nullptr) return ObjectDisplay::LightAndSubmit(e, display, totem);
  std::uint32_t light = 0, colour = 0;
  TW3DLandscape::GetColourAt(e->Position(), &light, &colour);
  e->SetColours(colour, light);
  return DrawThenOffer(e, totem);
}

// A pot's lighting before it is drawn: its fire's when it burns (the fire
// graphic advances after the draw), the fixed glow when it glows and may,
// else the ground's refresh.
void LightPot(TW3DObject* e, DisplayObject* display, Pot* pot, bool mayGlow) {
  if (pot->fire != nullptr) {
    TW3DObject::UpdateLighting(e, CurrentGame().Fire().FireBurnTint(pot->fire),
                               CurrentGame().Fire().FireFlickerLight(pot->fire));
  } else if (mayGlow && pot->IsGlowing() != 0 && (display->flags & kDisplayNoLighting) == 0) {
    TW3DObject::UpdateLighting(e, kGlowTint, kGlowLight);
  } else {
    ObjectDisplay::LightByGround(e, display);
  }
}

bool DrawPotLit(TW3DObject* e, DisplayObject* display, Pot* pot, bool mayGlow) {
  LightPot(e, display, pot, mayGlow);
  const bool drawn = DrawThenOffer(e, pot);
  if (pot->fire != nullptr) pot->UpdateFireGraphic();
  return drawn;
}

// A heap: its sink curve advances by the frame time (the heap's own display
// state); sunk a display height or more it is under the ground and not
// drawn; else drawn at that depth, the game's display matrix left at its
// resting place for picking and physics. The food piles glow; a store's
// food and a free food heap fade as they sink.
bool DrawPile(TW3DObject* e, DisplayObject* display, PileResource* pile) {
  float* heap = pile->heap;
  ObjectDisplay::MotionCurve c;
  c.time = heap[PileResource::kHeapTime];
  c.duration = heap[PileResource::kHeapDuration];
  c.value = heap[PileResource::kHeapValue];
  c.rate = heap[PileResource::kHeapRate];
  c.start = heap[PileResource::kHeapStart];
  c.r = heap[PileResource::kHeapR];
  c.a = heap[PileResource::kHeapA];
  c.j = heap[PileResource::kHeapJ];
  c.k = heap[PileResource::kHeapK];
  c.endValue = heap[PileResource::kHeapEnd];
  c.endRate = heap[PileResource::kHeapEndRate];
  c.active = heap[PileResource::kHeapRunning] != 0.0f ? 1 : 0;
  ObjectDisplay::AdvanceMotionCurve(&c, static_cast<float>(g_frame.frameMs > 0 ? g_frame.frameMs : 0) * 0.001f);
  heap[PileResource::kHeapTime] = c.time;
  heap[PileResource::kHeapValue] = c.value;
  heap[PileResource::kHeapRate] = c.rate;
  heap[PileResource::kHeapRunning] = c.active != 0 ? 1.0f : 0.0f;
  const float h = c.value;
  const float height = pile->GetDisplayHeight();
  if (h <= -height) return false;
  e->matrix.m[10] += h - pile->position.height;
  const bool food = dynamic_cast<PileFood*>(pile) != nullptr;
  float fade = 0.0f;
  const int32_t entry = pile->PotEntry();
  if (food && (entry == kPotStoreFood || entry == kPotFreeFood) && height > 0.0f)
    fade = (1.0f - std::clamp(h / height + 1.0f, 0.0f, 1.0f)) * 0.25f;
  LightPot(e, display, pile, food);
  e->SetFaded(fade > 0.0f);
  if (fade > 0.0f) {
    const auto alpha = static_cast<std::uint32_t>(TWFloatToInt(255.0f * (1.0f - fade)));
    e->colour = (e->colour & 0x00FFFFFFu) | alpha << 24;
  }
  const bool drawn = DrawThenOffer(e, pile);
  if (pile->fire != nullptr) pile->UpdateFireGraphic();
  return drawn;
}

// A town centre's spell icons stand on no cell of their own: the centre
// draws each at its place, lit by the icon's own extra light and offered as
// the centre, while the centre belongs to a town and has life left.
void DrawCentreIcons(TownCentre& centre) {
  if (centre.town == nullptr) return;
  for (TownCentreSpellIcon* icon : centre.icons) {
    if (centre.GetLife() <= 0.0f) return;
    DisplayObject* display = icon != nullptr ? icon->GetDisplayObject() : nullptr;
    TW3DObject* e = ObjectDisplay::EngineObject(display, icon != nullptr ? icon->GetMeshIndex() : 0);
    if (e == nullptr) continue;
    e->matrix = ToEngine(display->DrawnMatrix());
    e->scale = display->scale > 0.0f ? display->scale : 1.0f;
    SubmitLit(e, display, &centre, 0xFFFFFFFFu, icon->extraLight);
  }
}

std::u16string LanguageText(int32_t number) { return CurrentGame().Front().LanguageText(number); }

// A villager's developer bubble, after it is drawn or refreshed, while the
// game's switch is on.
void ShowVillagerInfo(Object* thing) {
  if (!g_frame.villagerInfo || thing == nullptr || thing->IsVillager() == 0) return;
  if (auto* villager = dynamic_cast<Villager*>(thing)) VillagerInfoText::Show(villager, true, &LanguageText);
}

bool IsVillagerShown(Villager& villager) {
  if ((villager.villagerFlags & kVillagerInsideHome) != 0) return false;
  const GVillagerStateTableInfo* row = Villager::StateInfo(villager.GetEffectiveState());
  return row == nullptr || row->DefaultAnimation() != -4;
}

// The carried item rides on the villager: its placement at scale 1 of the
// villager's drawn matrix, the villager's colour and light, then drawn.
bool DrawCarriedItem(uint32_t look, const TW3DObject& bearer) {
  TW3DObject* item = look < static_cast<uint32_t>(ObjectDisplay::kCarriedItemLooks) ? g_carriedItems[look] : nullptr;
  if (item == nullptr) return false;
  item->matrix = bearer.matrix;
  item->scale = bearer.scale;
  item->colour = bearer.colour;
  item->specular = bearer.specular;
  item->Render();
  return true;
}

}  // namespace

namespace ObjectDisplay {

void Open() {
  SetObjectDrawSide(&g_drawSide);
  Landscape::SetBlockObjectSource(&AddBlockObjects);
  Landscape::SetBlockObjectStamp(&BlockObjectStamp);
  Landscape::SetObjectDisplayUpdate(&Update);
  SetDisplayObjectReleaseHook(&Released);
  FireDisplay::Open();
  CreatureDisplay::Open();
}

void Close() {
  TW3DObjectInHand::ReleaseAll();
  TreeDisplay::Reset();
  FireDisplay::Close();
  FireFlyDisplay::Close();
  RewardDisplay::Close();
  VortexDisplay::Close();
  SeedGraphicDisplay::Close();
  DanceDisplay::Close();
  ScaffoldDisplay::Close();
  WorkshopGhosts::Close();
  CreatureDisplay::Close();
  for (auto& [display, object] : g_objects) {
    // The display outlives the drawing side's close (a land kept across it).
    DisplayDrawnLink& link = const_cast<DisplayObject*>(display)->drawnLink;
    link.object = nullptr;
    link.known = false;
    if (object != nullptr) object->Release();
  }
  g_objects.clear();
  g_rolls.clear();
  g_shownAngles.clear();
  if (g_sails != nullptr) g_sails->Release();
  g_sails = nullptr;
  for (TW3DObject*& item : g_carriedItems) item = nullptr;
  CitadelHeartDisplay::ReleaseAll();
  g_sailAngle = 0.0f;
  g_gustPhase = 0.0f;
  for (ValueSpinner* spinner : g_spinners) spinner->Destroy();
  g_spinners.clear();
  if (&TheObjectDrawSide() == &g_drawSide) SetObjectDrawSide(nullptr);
  Landscape::SetBlockObjectSource(nullptr);
  Landscape::SetBlockObjectStamp(nullptr);
  Landscape::SetObjectDisplayUpdate(nullptr);
  SetDisplayObjectReleaseHook(nullptr);
}

void SetFrame(const ObjectDisplayFrame& frame) {
  g_frame = frame;
  FireDisplay::BeginFrame();
  WorkshopGhosts::StepClock(frame.frameMs);
  const TW3DCamera& camera = TW3DCamera::Get();
  TreeDisplay::StepSway(frame.frameMs, camera.target, camera.eye, camera.lightDirection);
  StepDebugValues(static_cast<float>(frame.frameMs) * 0.001f);
}

void AddBlockObjects(int32_t blockX, int32_t blockZ, FrameDisplayList& list) {
  MapSectorList* sector = MapSectorAt(blockX, blockZ);
  if (sector == nullptr) return;
  for (int32_t i = 0; i < sector->count; ++i)
    if (!list.Add(sector->entries[i]) && list.Count() >= FrameDisplayList::kCapacity) return;
  // Base-only things stand in no cell, so in no sector list: those whose
  // point lies in this block join the frame with the block's own things.
  for (GBaseOnly* base = GBaseOnly::ListHead(); base != nullptr; base = base->next) {
    if ((base->position.x >> 16) / 16 != blockX || (base->position.z >> 16) / 16 != blockZ) continue;
    if (!list.Add(base) && list.Count() >= FrameDisplayList::kCapacity) return;
  }
}

uint64_t BlockObjectStamp(int32_t blockX, int32_t blockZ) {
  const MapSectorList* sector = MapSectorAt(blockX, blockZ);
  const uint64_t held = sector != nullptr ? sector->changes : 0;
  return held << 32 | GBaseOnly::ListChanges();
}

TW3DObject* EngineObject(DisplayObject* display, int32_t meshHint) {
  if (display == nullptr) return nullptr;
  if (display->drawnLink.known) return static_cast<TW3DObject*>(display->drawnLink.object);
  const int32_t index = display->meshIndex != 0 ? display->meshIndex : meshHint;
  TW3DMesh* mesh = TW3DMesh::PackCount() > 0 ? TW3DMesh::PackMesh(index) : nullptr;
  TW3DObject* object = nullptr;
  if (mesh != nullptr) {
    object = TW3DObject::Create(display->kind == 2 ? 2 : 0);
    if (object != nullptr) {
      object->SetMesh(mesh);
      // Every thing's display casts a shadow.
      object->SetUserFlagD(true);
      // It starts in the ground colour and light its display set-up took.
      object->SetColours(display->groundColour, display->groundLight);
    }
    // A new display object starts at the light where it stands; from then
    // on its brightness follows the light gradually.
    display->brightness = GroundBrightness({display->matrix.t[0], display->matrix.t[1], display->matrix.t[2]});
  }
  KeepEngineObject(display, object);
  return object;
}

void SetAnimationSoundPlayer(AnimationSoundPlayer player) { g_soundPlayer = player; }

bool PlayAnimationSound(const AnimationSound& sound) {
  if (g_soundPlayer == nullptr) return false;
  g_soundPlayer(sound);
  return true;
}
void SetAnimationEventSource(AnimationEventSource source) { g_eventSource = source; }

int32_t AdvanceAnimation(Object* object, const AnimationRecord& anim, int32_t frame, int32_t step) {
  const int32_t length = anim.length;
  if (frame + step < length) {
    PlayAnimationSounds(object, anim, frame, frame + step);
    return frame + step;
  }
  PlayAnimationSounds(object, anim, frame, length);
  if (!anim.looping || length <= 0) return length > 0 ? length : frame + step;
  const int32_t next = (frame + step) % length;
  if (next != 0) PlayAnimationSounds(object, anim, 0, next);
  return next;
}

int32_t AdvanceAnimationByStride(Object* object, const AnimationRecord& anim, int32_t frame, float distance) {
  const int32_t step =
      anim.stride != 0.0f ? TWFloatToInt(distance / anim.stride * static_cast<float>(anim.length)) : 0;
  return AdvanceAnimation(object, anim, frame, step);
}

void PlayAnimationSounds(Object* object, const AnimationRecord& anim, int32_t from, int32_t to) {
  if (object == nullptr || g_soundPlayer == nullptr) return;
  for (int32_t i = 0; i < anim.eventCount; ++i) {
    const AnimationEvent& event = anim.events[i];
    if (event.frame < from || event.frame >= to) continue;
    TW3DVector at{0.0f, 0.0f, 0.0f};
    if (object->GetWorldPosition(&at) == 0) return;
    const TW3DVector eye = TW3DCamera::Get().eye;
    const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
    AnimationSound sound;
    sound.object = object;
    sound.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    sound.voice = anim.voice;
    sound.kind = event.kind;
    sound.parameter = event.parameter;
    Living* living = object->AsLiving();
    const bool villager = object->IsVillager() != 0;
    sound.variant = 2;
    if (anim.voice == 1) {
      // A voice needs a living, active speaker.
      if (!(object->GetLife() > 0.0f && object->IsActive() != 0)) return;
      sound.variant = !villager ? 3 : 2;
    }
    // Events counted by the villager's own frame counter (its turns in the state).
    const int32_t counter = living != nullptr ? (living->stateRecord[4] | living->stateRecord[5] << 8) : 0;
    if (event.kind == 146) {
      if (!villager) continue;
      sound.bank = 8;
      sound.atHome = true;
    } else if (event.kind == 147 || event.kind == 148) {
      sound.bank = 8;
    } else {
      if (event.kind == 4 && villager && (object->mapFlags & kObjectInHand) == 0 &&
          CurrentGame().Widescreen().FullyOn())
        return;
      if (anim.index == 399 && !(villager && counter < 15)) continue;
      if (anim.index == 401 && !(villager && counter < 10)) continue;
      sound.bank = 2;
    }
    g_soundPlayer(sound);
  }
}

int32_t EngineObjectCount() { return static_cast<int32_t>(g_objects.size()); }

void AdvanceMotionCurve(MotionCurve* c, float seconds) {
  if (c == nullptr || c->active == 0) return;
  c->time += seconds;
  if (c->time >= c->duration) {
    c->time = c->duration;
    c->value = c->endValue;
    c->rate = c->endRate;
    c->active = 0;
    return;
  }
  const float t = c->time;
  c->value = c->start + t * (c->r + t * (c->a / 2.0f + t * (c->j / 6.0f + t * c->k / 24.0f)));
  c->rate = c->r + t * (c->a + t * (c->j / 2.0f + t * c->k / 6.0f));
}

uint32_t WindowGlow(const float t[3], float hour, bool night) {
  if (!night) return 0;
  float x = t[2] + t[0];
  if (x < 0.0f) x = -x;
  x = x * 0.1f + t[1];
  const float d = (x - static_cast<float>(TWFloatToInt(x))) + hour;
  int32_t f = 0;
  if (d > 20.5f)
    f = TWFloatToInt((d - 20.5f) * 8192.0f);
  else if (d < 3.0f)
    f = TWFloatToInt((3.0f - d) * 8192.0f);
  if (f < 1) return 0;
  int32_t g = 224 + 4 * (kFlicker[(TWFloatToInt(d * 1000.0f) % 8 + 8) % 8] % 8);
  if (f < 256) g = g * f / 256;
  const auto k = static_cast<uint32_t>(g);
  return 0xFF000000u | k << 16 | k << 8 | k;
}

// The temple heart in its colour and the glow of its death, blended while it
// fades, not drawn in the death's last fifth of a second. The guidance value
// that brightens the glow is the local interface's guidance (not built: 0).
bool DrawHeart(TW3DObject* e, DisplayObject* display, CitadelHeart* heart) {
  const CitadelHeartDisplay::Look look =
      CitadelHeartDisplay::LookOf(*heart, CurrentGame().World().PlayerColour(heart->OwnerNumber()), 0.0f);
  if (look.hidden) {
    CitadelHeartDisplay::DrawExtras(*heart, e, g_frame.frameMs, 0.0f);
    return false;
  }
  e->SetFaded(look.blended);
  const bool drawn = SubmitLit(e, display, heart, look.colour, look.glow);
  // Its posts, entrance lamps, symbol and glow, after it.
  CitadelHeartDisplay::DrawExtras(*heart, e, g_frame.frameMs, 0.0f);
  return drawn;
}

bool Update(Object* object) {
  if (object == nullptr) return false;
  // A living in this machine's hand is drawn by the hand, not by the frame.
  if (object->AsLiving() != nullptr && g_heldByLocalHand != nullptr && g_heldByLocalHand(object)) return false;
  // A villager inside its home, or in a state its row marks as unseen
  // (animation -4), is not drawn; only its bubble shows.
  const std::uint32_t kinds = KindsOf(object);
  Villager* const villager = AsKind<Villager>(object, kinds, kKindVillager);
  if (villager != nullptr && !IsVillagerShown(*villager)) {
    ShowVillagerInfo(object);
    return false;
  }
  DisplayObject* display = object->GetDisplayObject();
  // A thing without a display object of its own (a base-only thing draws
  // through the one they share) places and hands over its display itself.
  if (display == nullptr || display == GBaseOnly::SharedDisplay()) {
    g_submittedDrawn = false;
    object->UpdateDisplay();
    return g_submittedDrawn;
  }
  // A temple heart stands as the temple's outside where the world holds it.
  CitadelHeart* const heart = AsKind<CitadelHeart>(object, kinds, kKindHeart);
  if (heart != nullptr && !display->drawnLink.known)
    if (TW3DObject* exterior = CitadelHeartDisplay::MakeExterior()) KeepEngineObject(display, exterior);
  TW3DObject* e = EngineObject(display, object->GetMeshIndex());
  if (e == nullptr) return false;
  if (Living* living = object->AsLiving(); living != nullptr) {
    const float facing =
        living->IsVillager() != 0 ? ShownVillagerAngle(display, living->GetAngle()) : living->GetAngle();
    PlaceLiving(living, e, facing);
    if (const auto* animal = AsKind<Animal>(object, kinds, kKindAnimal)) RollAnimal(*animal, display, e);
  } else {
    e->matrix = ToEngine(display->DrawnMatrix());
    e->scale = display->scale > 0.0f ? display->scale : 1.0f;
  }
  // The temple's outside takes its owner's look and the heart's progress.
  if (heart != nullptr) CitadelHeartDisplay::UpdateExterior(*heart, e);
  // Abodes light their windows at night (the mesh's alternate-coloured parts).
  const bool abode = (kinds & kKindAbodeDisplay) != 0;
  e->SetAlternateColour(abode ? WindowGlow(&e->matrix.m[9], g_frame.hour, g_frame.night) : 0);
  // The collectable pieces' displays carry the engine's user field set to 1.
  if (auto* piece = AsKind<MobileStatic>(object, kinds, kKindMobileStatic); piece != nullptr && piece->IsGroupBPiece())
    e->SetUserField(1);
  bool drawn = false;
  if (auto* totem = AsKind<Totem>(object, kinds, kKindTotem); totem != nullptr && totem->IsBuilt() == 1 &&
                                                   totem->HasBuildingSite() == 0) {
    drawn = DrawTotem(e, display, totem);
  } else if (Creature* creature = object->AsCreature(); creature != nullptr && CreatureDisplay::HandBody(creature) != nullptr) {
    // Drawn by its body; the engine object (the living's mesh, placed as any
    // living) takes the ground's light, the on-screen test and the offers.
    LightByGround(e, display);
    drawn = OfferDisplayToInterface(e, creature) && CreatureDisplay::Draw(creature, e, g_frame.turnFraction, g_frame.frameMs);
  } else if (auto* whale = AsKind<Whale>(object, kinds, kKindWhale); whale != nullptr) {
    drawn = DrawWhale(e, display, whale);
  } else if (auto* wolf = AsKind<SpellWolf>(object, kinds, kKindWolf); wolf != nullptr) {
    drawn = DrawWolf(e, display, wolf);
  } else if (auto* fragment = AsKind<Fragment>(object, kinds, kKindFragment); fragment != nullptr) {
    // Its triangles, not the rock's mesh; offered as any thing seen.
    drawn = OfferDisplayToInterface(e, fragment) && FragmentDisplay::Draw(*fragment, e->matrix);
  } else if (auto* tree = AsKind<Tree>(object, kinds, kKindTree); tree != nullptr) {
    drawn = TreeDisplay::Draw(e, display, tree, g_frame.frameMs);
  } else if (auto* field = AsKind<Field>(object, kinds, kKindField); field != nullptr && field->HasBuildingSite() == 0) {
    drawn = DrawField(e, display, field);
  } else if (heart != nullptr && heart->HasBuildingSite() == 0) {
    drawn = DrawHeart(e, display, heart);
  } else if (auto* pile = AsKind<PileResource>(object, kinds, kKindPile); pile != nullptr) {
    drawn = DrawPile(e, display, pile);
  } else if (auto* pot = AsKind<Pot>(object, kinds, kKindPot); pot != nullptr) {
    drawn = pot->amount != 0 && DrawPotLit(e, display, pot, true);
  } else if (auto* reward = AsKind<Reward>(object, kinds, kKindReward); reward != nullptr) {
    drawn = RewardDisplay::Draw(e, display, reward, g_frame.frameMs);
  } else if (auto* shield = AsKind<MapShield>(object, kinds, kKindShield); shield != nullptr) {
    drawn = ShieldDisplay::Draw(e, display, shield, g_frame.turnFraction);
  } else if (MultiMapFixed* building = object->AsMultiMapFixed();
             building != nullptr && (building->HasBuildingSite() != 0 || (totem != nullptr && totem->IsBuilt() != 1)))
    drawn = UpdateConstructionDisplay(e, building);
  else
    drawn = LightAndSubmit(e, display, object);
  // A town's centre draws the spell icons at its places while it stands.
  if (auto* centre = AsKind<TownCentre>(object, kinds, kKindCentre); centre != nullptr && drawn) DrawCentreIcons(*centre);
  // A villager shows what it carries by its carry look.
  if (villager != nullptr && drawn) DrawCarriedItem(villager->carryLook, *e);
  ShowVillagerInfo(object);
  // A scaffold's ghost of its plan (or its site's shrinking building).
  if (auto* scaffold = AsKind<Scaffold>(object, kinds, kKindScaffold); scaffold != nullptr && drawn)
    ScaffoldDisplay::DrawGhost(*scaffold, *e);
  // A workshop's ghost pieces go with the world's see-through things.
  if (auto* workshop = AsKind<Workshop>(object, kinds, kKindWorkshop); workshop != nullptr) {
    const TW3DVector eye = TW3DCamera::Get().eye;
    const float dx = e->matrix.m[9] - eye.x, dy = e->matrix.m[10] - eye.y, dz = e->matrix.m[11] - eye.z;
    WorkshopGhosts::Queue(workshop, dx * dx + dy * dy + dz * dz);
  }
  if (abode) {
    TryAmbientSound(object, g_frame.frameMs, g_frame.hour);
    if ((kinds & kKindWindmill) != 0) DrawSails(object);
  }
  return drawn;
}

int32_t AmbientEventKind(float hour) {
  const float phase = TimeOfDay::GetPhase(hour);
  if (phase < 0.7f) return 71;
  if (phase >= 1.3f) return 74;
  return hour >= 12.0f ? 72 : 73;
}

bool TryAmbientSound(Object* building, int32_t frameMs, float hour) {
  if (building == nullptr || frameMs <= 0 || g_soundPlayer == nullptr) return false;
  const int32_t n = TWFloatToInt(80000.0f / static_cast<float>(frameMs));
  if (n <= 0 || GameQuickRand(static_cast<uint32_t>(n)) != 1) return false;
  TW3DVector at{0.0f, 0.0f, 0.0f};
  if (building->GetWorldPosition(&at) == 0) return false;
  const TW3DVector eye = TW3DCamera::Get().eye;
  const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (distance >= 200.0f) return false;
  AnimationSound sound;
  sound.object = building;
  sound.distance = distance;
  sound.variant = 0;
  sound.voice = 19;
  sound.ambient = 0;
  sound.kind = AmbientEventKind(hour);
  sound.parameter = 0;
  sound.bank = 2;
  g_soundPlayer(sound);
  return true;
}

void SetCarriedItem(int32_t look, TW3DObject* item) {
  if (look >= 0 && look < kCarriedItemLooks) g_carriedItems[look] = item;
}
const TW3DObject* CarriedItem(int32_t look) {
  return look >= 0 && look < kCarriedItemLooks ? g_carriedItems[look] : nullptr;
}

void SetSailAngle(float angle) { g_sailAngle = angle; }
float SailAngle() { return g_sailAngle; }

void TurnSails(int32_t frameMs) {
  constexpr float kTwoPi = 6.28318531f;
  const auto t = static_cast<float>(frameMs);
  g_gustPhase += t * 0.00075075077f;
  while (g_gustPhase >= kTwoPi) g_gustPhase -= kTwoPi;
  g_sailAngle -= std::fabs(std::cos(g_gustPhase)) * 0.1f + t * 0.0022522523f;
}
const TW3DObject* SailObject() { return g_sails; }

bool DrawSails(Object* windmill) {
  DisplayObject* display = windmill != nullptr ? windmill->GetDisplayObject() : nullptr;
  if (display == nullptr || display->Mesh().namedParts < 1) return false;
  if (g_sails == nullptr) {
    const int32_t count = TW3DMesh::PackCount();
    TW3DMesh* mesh = count > 0 ? TW3DMesh::PackMesh(count > kSailMesh ? kSailMesh : 0) : nullptr;
    if (mesh == nullptr) return false;
    g_sails = TW3DObject::Create(0);
    if (g_sails == nullptr) return false;
    g_sails->SetMesh(mesh);
  }
  const float* p = display->Mesh().partPoint[0];
  TW3DVector at{0.0f, 0.0f, 0.0f};
  display->matrix.Transform(p[0], p[1], p[2], &at.x, &at.y, &at.z);
  g_sails->SetPosAngleScale(at, {display->angle, 0.0f, 0.0f}, display->scale > 0.0f ? display->scale : 1.0f);
  // Rows 0 and 1 turned by the sail angle.
  float* m = g_sails->matrix.m;
  const float c = std::cos(g_sailAngle), sn = std::sin(g_sailAngle);
  for (int k = 0; k < 3; ++k) {
    const float r0 = m[k], r1 = m[3 + k];
    m[k] = c * r0 - sn * r1;
    m[3 + k] = sn * r0 + c * r1;
  }
  TW3DObject::UpdateLighting(g_sails, 0xFFFFFFFFu, 0);
  g_sails->Render();
  return true;
}

int ReportOnScreen(Object* thing, const TW3DVector& point, float radius) {
  float x = 0.0f, y = 0.0f, depth = 0.0f;
  const int result = TW3DCamera::ProjectToScreenF(point, &x, &y, &depth);
  if (result == 0) return 0;
  // The camera's up axis: the view's second column.
  const TW3DMatrix& view = TW3DCamera::Get().view;
  const TW3DVector raised{point.x + radius * view.m[1], point.y + radius * view.m[4], point.z + radius * view.m[7]};
  float ux = 0.0f, uy = 0.0f, udepth = 0.0f;
  const float screenRadius = TW3DCamera::ProjectToScreenF(raised, &ux, &uy, &udepth) != 0 ? std::fabs(uy - y) : 0.0f;
  std::int32_t px = 0, py = 0;
  TW3DObject::GetPointer(&px, &py);
  const float dx = static_cast<float>(px) - x, dy = static_cast<float>(py) - y;
  if (thing != nullptr && dx * dx + dy * dy < screenRadius * screenRadius && g_pickOffer != nullptr)
    g_pickOffer(thing, depth);
  if (thing != nullptr && result == 2) CurrentGame().Help().ConsiderObjectInView(thing, depth);
  return result;
}

Lighting ChooseLighting(Object* object) {
  if (object == nullptr) return Lighting::kGround;
  if (object->fire != nullptr) return Lighting::kBurning;
  if (Living* living = object->AsLiving(); living != nullptr) {
    if (living->IsSkeleton()) return Lighting::kSkeleton;
    if (living->extraLight != 0) return Lighting::kExtra;
    if (living->IsGlowing() != 0) return Lighting::kGlow;
  }
  return Lighting::kGround;
}

bool LightAndSubmit(TW3DObject* e, DisplayObject* display, Object* object) {
  if (e == nullptr) return false;
  switch (ChooseLighting(object)) {
    case Lighting::kBurning: {
      const bool drawn =
          SubmitLit(e, display, object, CurrentGame().Fire().FireBurnTint(object->fire), CurrentGame().Fire().FireFlickerLight(object->fire));
      object->UpdateFireGraphic();
      return drawn;
    }
    case Lighting::kExtra:
      return SubmitLit(e, display, object, 0xFFFFFFFFu, object->AsLiving()->extraLight);
    case Lighting::kGlow:
      return SubmitLit(e, display, object, kGlowTint, kGlowLight);
    case Lighting::kSkeleton:
      return SubmitLit(e, display, object, kSkeletonTint, kSkeletonLight);
    case Lighting::kGround:
      break;
  }
  return SubmitDisplay(e, display, object);
}

bool UpdateConstructionDisplay(TW3DObject* e, MultiMapFixed* building) {
  if (e == nullptr || building == nullptr) return false;
  // The ground's colour and light where it stands, without fog.
  std::uint32_t light = 0, colour = 0;
  TW3DLandscape::GetColourAt(e->Position(), &light, &colour);
  e->SetColours(colour, light);
  if (TW3DObject::IsOnScreen(e) == 0) return false;
  // Drawn cut at the part shown as built so far.
  float f = building->GetShownProgress();
  if (f != 0.0f) e->DrawConstruction(f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f));
  const TW3DObjectFlags& seen = TW3DObject::RenderFlags();
  const float distance = TW3DObject::ScreenTest().depth;
  CurrentGame().Help().ConsiderObjectInView(building, distance);
  if (seen.underPointer != 0 && g_pickOffer != nullptr) g_pickOffer(building, distance);
  return true;
}

bool SubmitDisplay(TW3DObject* e, DisplayObject* display, Object* thing) {
  if (e == nullptr) return false;
  LightByGround(e, display);
  return DrawThenOffer(e, thing);
}

bool DrawAndOffer(TW3DObject* e, Object* thing) { return e != nullptr && DrawThenOffer(e, thing); }

void LightByGround(TW3DObject* e, DisplayObject* display) {
  if (e == nullptr) return;
  if (display != nullptr && (display->flags & kDisplayNoLighting) != 0) {
    display->brightness = 0;
    e->SetColours(0xFFFFFFFFu, 0);
  } else if (display == nullptr || (display->flags & kDisplayLightingFrozen) == 0) {
    // The ground-lit refresh (the ground's colour and light, then the fog),
    // its brightness limited to a step of frame time / 16 from the last.
    std::uint32_t light = 0;
    TW3DObject::UpdateLighting(e, 0xFFFFFFFFu, 0, &light);
    if (display != nullptr) {
      const int32_t ground = BrightnessOf(light);
      SubmitDisplayBrightness(display, ground, static_cast<uint32_t>(g_frame.frameMs > 0 ? g_frame.frameMs : 0));
      e->colour = Dimmed(e->colour, display->brightness, ground);
    }
  }
}

bool OfferDisplayToInterface(TW3DObject* e, Object* thing) {
  if (e == nullptr) return false;
  TW3DObject::RenderFlags().underPointer = 0;
  if (TW3DObject::IsOnScreen(e) == 0) return false;
  if (thing != nullptr) {
    const float distance = TW3DObject::ScreenTest().depth;
    CurrentGame().Help().ConsiderObjectInView(thing, distance);
    if (TW3DObject::RenderFlags().underPointer != 0 && g_pickOffer != nullptr) g_pickOffer(thing, distance);
  }
  return true;
}

void SetPickOffer(PickOffer offer) { g_pickOffer = offer; }
void SetHeldByLocalHand(HeldByLocalHand held) { g_heldByLocalHand = held; }

void StepDebugValues(float seconds) {
  std::vector<ValueSpinner*> kept;
  kept.reserve(g_spinners.size());
  for (ValueSpinner* spinner : g_spinners) {
    const bool ends = spinner->life - seconds < 0.0f;
    spinner->Update(seconds);  // destroys itself once its life is over
    if (ends) continue;
    ValueSpinner::Draw(spinner);
    kept.push_back(spinner);
  }
  g_spinners.swap(kept);
}

int32_t DebugValueCount() { return static_cast<int32_t>(g_spinners.size()); }

uint32_t FrameDigest(const FrameDisplayList& list) {
  uint32_t h = 2166136261u;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  };
  for (int32_t i = 0; i < list.Count(); ++i) {
    Object* object = list.At(i);
    if (object == nullptr || !list.Drawn(i)) continue;
    auto it = g_objects.find(object->GetDisplayObject());
    if (it == g_objects.end() || it->second == nullptr) continue;
    // The thing by its place and mesh: the same in every run of a set-up.
    const int32_t identity[3] = {object->position.x, object->position.z, object->GetDisplayObject()->meshIndex};
    mix(identity, sizeof identity);
    mix(it->second->matrix.m, sizeof it->second->matrix.m);
    mix(&it->second->colour, sizeof it->second->colour);
    mix(&it->second->specular, sizeof it->second->specular);
  }
  return h;
}

}  // namespace ObjectDisplay

namespace {

// A display object drawn for a thing outside the sector lists (the shared
// display of base-only things): its own matrix, then the frame's hand-over.
void DrawSide::SubmitDisplay(DisplayObject* display, Object* thing) {
  if (display == nullptr) return;
  TW3DObject* e = ObjectDisplay::EngineObject(display, thing != nullptr ? thing->GetMeshIndex() : 0);
  if (e == nullptr) return;
  e->matrix = ToEngine(display->DrawnMatrix());
  e->scale = display->scale > 0.0f ? display->scale : 1.0f;
  g_submittedDrawn = ObjectDisplay::LightAndSubmit(e, display, thing);
}

// A refresh at once: the display's own matrix, its fire's lighting when it
// burns, else the ground's refresh; the hand-over then keeps that light (the
// display is frozen for the call) and offers the thing only when asked.
void DrawSide::SubmitDisplayNow(DisplayObject* display, Object* thing, bool offer) {
  if (display == nullptr) return;
  // A villager refreshed at once shows its bubble too, however it was lit.
  struct InfoAfter {
    Object* thing;
    ~InfoAfter() { ShowVillagerInfo(thing); }
  } infoAfter{thing};
  TW3DObject* e = ObjectDisplay::EngineObject(display, thing != nullptr ? thing->GetMeshIndex() : 0);
  if (e == nullptr) return;
  e->matrix = ToEngine(display->DrawnMatrix());
  e->scale = display->scale > 0.0f ? display->scale : 1.0f;
  Object* offered = offer ? thing : nullptr;
  if (auto* pot = dynamic_cast<Pot*>(thing); pot != nullptr && pot->fire == nullptr && pot->IsGlowing() != 0 &&
                                             (display->flags & kDisplayNoLighting) == 0) {
    g_submittedDrawn = SubmitLit(e, display, offered, kGlowTint, kGlowLight);
    return;
  }
  if (thing != nullptr && thing->fire != nullptr) {
    g_submittedDrawn = SubmitLit(e, display, offered, CurrentGame().Fire().FireBurnTint(thing->fire), CurrentGame().Fire().FireFlickerLight(thing->fire));
    thing->UpdateFireGraphic();
    return;
  }
  if ((display->flags & kDisplayNoLighting) == 0) TW3DObject::UpdateLighting(e, 0xFFFFFFFFu, 0);
  g_submittedDrawn = ObjectDisplay::SubmitDisplay(e, display, offered);
}

}  // namespace
