// What the firemen's tests share: a thing of the burning kind set alight,
// and a reaction that stays active (a fireman's entry asks for one).
#pragma once

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/systems/fire.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/object.h"

class ActiveReaction final : public GameThing, public ReactionRecord {
 public:
  const char* GetDebugName() override { return "Reaction:"; }
  int32_t GetSaveType() override { return 0; }
  int32_t ReactionKind() override { return kReactionBurning; }
  GameThing* ReactionObject() override { return nullptr; }
  float NearDistance() override { return 0.0f; }
  float Range() override { return 0.0f; }
  int IsActive() override { return 1; }
  void AddParticipant(Living*) override {}
  void RemoveParticipant(Living*) override {}
};

// The object kind the tests burn (ignition 150, heat capacity 100).
inline constexpr int32_t kBurnerKind = 20;
inline void MakeBurnerKind() {
  GObjectInfo& kind = ObjectInfoTable()[kBurnerKind];
  kind.own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);
  kind.own.SetF32(GObjectInfo::kHeatCapacity, 100.0f);
}
// A thing of the burning kind at a point, burning at three times its ignition.
inline Object* MakeBurning(const MapCoords& at) {
  auto* o = new (__FILE__, __LINE__) Object(at, &ObjectInfoTable()[kBurnerKind]);
  o->position = at;
  o->InitDisplay(at);
  o->InsertInMap();
  CurrentGame().Fire().SetBurningFraction(o, 1.0f);
  return o;
}
