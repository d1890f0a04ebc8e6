/*
 * Keeps the scrolling light effects in one list that creation fills at the front and the
 * destructor empties, so deleting an effect is all it takes to remove it. The effect does not own
 * its object.
 */
#include "game/particles/anim_vol_fx.h"

#include <algorithm>

#include "game/world/things/object.h"

namespace {

std::vector<RZAnimVolFX*>& List() {
  static std::vector<RZAnimVolFX*> list;
  return list;
}

}  // namespace

RZAnimVolFX* RZAnimVolFX::CreateForObject(Object* object) {
  if (object == nullptr || object->GetDisplayObject() == nullptr) return nullptr;
  auto* fx = PSYS_NEW RZAnimVolFX(object);
  if (fx == nullptr) return nullptr;
  List().insert(List().begin(), fx);
  return fx;
}

RZAnimVolFX* RZAnimVolFX::FindForObject(const Object* object) {
  for (RZAnimVolFX* fx : List())
    if (fx->object == object) return fx;
  return nullptr;
}

void RZAnimVolFX::DeleteForObject(const Object* object) {
  // Only the newest effect goes; older ones on the same object stay.
  if (RZAnimVolFX* fx = FindForObject(object)) delete fx;
}

void RZAnimVolFX::UpdateTurn() {
  // Deletion is put off until the walk ends, because each destructor erases from the list being
  // walked.
  std::vector<RZAnimVolFX*> gone;
  for (RZAnimVolFX* fx : List())
    if (fx->object == nullptr || fx->object->IsActive() != 1) gone.push_back(fx);
  for (RZAnimVolFX* fx : gone) delete fx;
}

void RZAnimVolFX::DeleteAll() {
  while (!List().empty()) delete List().front();
}

const std::vector<RZAnimVolFX*>& RZAnimVolFX::All() { return List(); }

RZAnimVolFX::~RZAnimVolFX() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
