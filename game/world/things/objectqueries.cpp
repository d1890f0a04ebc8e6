// The info, reaction and fire queries of Object: what a placed thing answers
// from its kind's info record, and what it asks of the reactions, the hand
// and the fires around it.
#include "game/world/things/objectqueries.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gdata.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {
}  // namespace

GInterfaceStatus* FindHandHoldingObject(Object* thing) {
  return thing != nullptr ? CurrentGame().World().HandStatusHolding(thing) : nullptr;
}

GInterfaceStatus* FindHolderStatus(Object* thing) { return FindHandHoldingObject(thing); }

// ---- the info record ----

int32_t Object::GetHelpTextId() { return info != nullptr ? info->HelpTextId() : 0; }
int32_t Object::GetHelpTextParameter() { return info != nullptr ? info->HelpTextParam() : 0; }
float Object::GetHeatCapacity() { return info != nullptr ? info->HeatCapacity() : 0.0f; }
int32_t Object::GetImpactMaterial() { return info != nullptr ? info->ImpactMaterial() : 0; }

float Object::GetValue() {
  return (GetLife() * 0.5f + 0.5f) * (info != nullptr ? info->ValueFactor() : 0.0f);
}

float Object::GetSizedLifeValue() {
  const float s = GetScale();
  return s * s * s * GetLife() * static_cast<float>(info != nullptr ? info->FoodFactor() : 0);
}

int32_t Object::GetInfoMask() { return info != nullptr ? info->GetSecondObjectValue() : 0; }

int32_t Object::GetKindValueA() { return info != nullptr ? info->KindValueA() : 0; }

int Object::PassesKindTest(GameThingWithPos* other) {
  return info != nullptr && info->KindTestWord() != 0 && other != this ? 1 : 0;
}

int32_t Object::GetKindValueB() { return info != nullptr ? info->KindValueB() : 0; }

float Object::GetMaskedInfoValue(int32_t mask) {
  return info != nullptr && (mask & GetInfoMask()) != 0 ? info->InfoMaskValue() : 0.0f;
}

int32_t Object::GetInfoCount() { return info != nullptr ? info->InfoCount() : 0; }

float Object::GetResourceOfKind(int32_t kind) { return kind == GetResourceKind() ? GetResourceAmount() : 0.0f; }

// ---- reactions ----

float Object::GetReactionScale() {
  return CurrentGame().Reactions().ReactionScaleFactor() * (info != nullptr ? info->ReactionFactor() : 0.0f);
}

float Object::GetReactionStrength(GameThingWithPos* thing, GameThing* reaction) {
  if (thing == nullptr) return 0.0f;
  const float priority = CurrentGame().Reactions().ReactionPriority(reaction, thing);
  if (priority == 0.0f) return 0.0f;
  const float falloff = CurrentGame().Reactions().ReactionFalloff(reaction, position.Distance(thing->position));
  return priority * GetReactionScale() * falloff * GetReactionDistanceFactor() * CurrentGame().Reactions().ReactionWeight(thing, reaction) *
         CurrentGame().Reactions().ReactionBonus(thing);
}

float Object::GetPlayerFactor(int32_t index) {
  GPlayer* owner = GetPlayer();
  return owner != nullptr ? CurrentGame().World().PlayerFactor(owner, index) : 1.0f;
}

// ---- the creature's questions ----

float Object::GetReachRadius(Object* creature) {
  if (creature == nullptr) return GetRadius();
  const float own = GetDisplayHeight();
  const float limit = 0.8f * creature->GetDisplayHeight();
  float share = 0.4f;
  if (!(own > limit)) share = limit > 0.0f ? 0.7f - 0.3f * (own / limit) : 0.7f;
  return GetRadius() - CurrentGame().Creatures().CreatureSizeFactor(creature) * share;
}

int Object::CanBeAffectedBy(Object* thing) {
  if (thing == nullptr) return 1;
  return thing->GetDisplayHeight() * 0.1f > GetDisplayHeight() && IsOnFire() == 0 ? 0 : 1;
}

// ---- the attached fire: where and how large it is drawn ----

int Object::NotifyFire() {
  if (fire != nullptr) CurrentGame().Fire().RefreshFire(fire);
  return 1;
}

int Object::GetFireMatrix(DisplayMatrix* out) {
  if (display == nullptr) return 0;
  *out = display->matrix;
  return 1;
}

int Object::GetFirePoint(TW3DVector* point, int32_t* index) {
  *index = 0;
  if (display == nullptr) return 0;
  // The game's meshes are known by their bounding boxes: a flame sits at a
  // random point of the box's surface (one face, then a spot on it).
  const MeshBounds& mesh = display->Mesh();
  int32_t axis = static_cast<int32_t>(GameQuickFloatRand(3.0f));
  if (axis > 2) axis = 2;
  const float side = GameQuickFloatRand(2.0f) < 1.0f ? -1.0f : 1.0f;
  float p[3];
  for (int32_t i = 0; i < 3; ++i) {
    const float h = mesh.halfExtent[i];
    p[i] = mesh.centre[i] + (i == axis ? side * h : GameQuickFloatRand(2.0f * h) - h);
  }
  const float share = IsTreeLike() != 0 ? 0.5f : 1.0f;
  point->x = p[0] * share;
  point->y = p[1] * share;
  point->z = p[2] * share;
  return 1;
}

int Object::GetFirePartPoint(const TW3DVector& point, int32_t /*part*/, TW3DVector* out) {
  if (display == nullptr) {
    *out = point;
    return 0;
  }
  // Display objects here are rigid: every part is placed by the one matrix.
  display->matrix.Transform(point.x, point.y, point.z, &out->x, &out->y, &out->z);
  return 1;
}

float Object::GetFireHeight() {
  if (display == nullptr) return 0.0f;
  float share = 0.5f;
  if (IsTreeLike() != 0) {
    share = 0.2f;
  } else if (display->kind == 2 || IsKindEight()) {
    share = 0.3f;
  }
  return share * GetDisplayHeight();
}

int32_t Object::GetFireSizeClass() {
  if (display == nullptr) return 0;
  if (IsTreeLike() != 0) return kFireSizeSmall;
  return GetRadius() >= 3.0f || GetDisplayHeight() >= 3.0f ? kFireSizeLarge : kFireSizeSmall;
}

int Object::ExposeToNearbyFires() {
  GPlayer* holder = CurrentGame().World().HolderPlayerOf(this);
  if (holder != nullptr && CurrentGame().World().HasInfluenceAt(holder, position) != 0) CurrentGame().Fire().OfferToNearbyFires(this, position);
  return 1;
}
