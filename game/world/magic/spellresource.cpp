#include "game/world/magic/spellresource.h"

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/things/pot.h"

const GMagicResourceInfo* SpellResource::GetResourceInfo() const {
  return dynamic_cast<const GMagicResourceInfo*>(GetMagicInfo());
}

bool SpellResource::CanResume() {
  const GMagicResourceInfo* record = GetResourceInfo();
  if (record == nullptr) return false;
  return power >= static_cast<float>(record->PowerPerUnit() * record->FirstAmount());
}

// Stand-in: the portion is spilt at the point (Pot::SpillAt: stores and piles
// in the cells around it take it, the rest becomes a free pile of the owner)
// in place of the scattering around a point with the owner's active
// interface status and the record's scatter flag (not built). Replaced by:
// the piles' scattering around a point.
int SpellResource::ApplyEvent(const SpellEvent& event) {
  const int answer = Spell::ApplyEvent(event);
  if (event.kind == kSpellEventNothing || stopped != 0) return answer;
  const GMagicResourceInfo* record = GetResourceInfo();
  if (record == nullptr) return answer;
  const MapCoords point(static_cast<int32_t>(event.position.x * 6553.6f),
                        static_cast<int32_t>(event.position.z * 6553.6f), 0.0f);
  const int32_t amount = firstMade != 0 ? record->LaterAmount() : record->FirstAmount();
  const float left = UsePower(static_cast<float>(amount * record->PowerPerUnit()), false);
  firstMade = 1;
  if (point.IsOnMap() == 0 || point.IsAboveSeaLevel() == 0 || !(left > 0.0f)) return answer;
  const auto n = static_cast<int32_t>(GetBoostFactor() * static_cast<float>(amount));
  if (n <= 0) return answer;
  const int32_t kind = record->WoodFlag() == 0 ? 0 : 1;
  Pot::SpillAt(point, caster, kind, static_cast<float>(n), false, false, owner);
  return answer;
}

void SpellResource::Archive(GameArchive& ar) {
  Spell::Archive(ar);
  ar.Field(firstMade);
}
