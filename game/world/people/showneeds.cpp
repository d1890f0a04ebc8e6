/*
 * Keeps and draws the floating markers that show how strongly a worship site needs something. Once
 * a turn the group reads its totem's need levels and hands each to the indicator in the same slot;
 * the frame's drawing then eases that level into a height and a size without changing it.
 * Indicators point back at their owner for a place and a player, while the totem's site points at
 * the group, so removal has to undo both links. The easing is not saved and starts again from the
 * saved value.
 */
#include "game/world/people/showneeds.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/displayobject.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
// The three needs stand a little apart beside the totem (world units).
constexpr float kNeedSpacing = 2.0f;

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

GShowNeedsInfo* Record(GObjectInfo* info) { return dynamic_cast<GShowNeedsInfo*>(info); }

// An indicator is no thing of the world: the object number its making drew
// goes back, so the world's numbering (which the villagers' rhythms read)
// is the same with indicators or without.
void GiveBackObjectNumber(Object* made) {
  GData* data = GetGameData();
  // The number goes back only while it is the last one drawn: with 41 on the indicator and 42
  // next, the counter returns to 41. Had another object drawn 42 since, stepping back would hand
  // out 42 twice.
  if (data != nullptr && made->uniqueId == data->nextObjectId - 1) --data->nextObjectId;
  made->uniqueId = 0;
}

}  // namespace

// ---- one indicator ----

ShowNeedsVisuals::ShowNeedsVisuals(const MapCoords& at, GameThing* newOwner, GShowNeedsInfo* record)
    : Object(at, record), owner(newOwner) {
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectKeptOut);
  GiveBackObjectNumber(this);
}

ShowNeedsVisuals* ShowNeedsVisuals::Create(const MapCoords& at, GameThing* newOwner, int32_t record) {
  if (record < 0 || record >= kShowNeedsInfoCount) return nullptr;
  auto* v = new (__FILE__, __LINE__) ShowNeedsVisuals(at, newOwner, &ShowNeedsInfoTable()[record]);
  if (v == nullptr) return nullptr;
  v->InitDisplay(at);
  return v;
}

int32_t ShowNeedsVisuals::GetMeshIndex() {
  const int32_t mesh = info != nullptr ? info->GetMeshIndex() : 0;
  return mesh >= 0 ? mesh : 0;
}

GPlayer* ShowNeedsVisuals::GetPlayer() { return owner != nullptr ? owner->GetPlayer() : nullptr; }

void ShowNeedsVisuals::InitDisplay(const MapCoords& at) {
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectKeptOut);
  Object::InitDisplay(at);
  displayWord = 0;
  visualScale = 1.0f;
}

void ShowNeedsVisuals::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  owner = nullptr;
  Object::Remove(deleteNow);
}

// Reading and writing share this sequence, so moving, adding or dropping a field changes the save
// format.
void ShowNeedsVisuals::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Field(displayWord);
  ar.Field(visualScale);
  ar.Thing(owner);
  ar.Field(value);
  if (ar.Reading() && ar.Ok()) {
    // A game without the needs records loads the indicator without one (it
    // then shows nothing); a record of another class is a damaged file.
    if (info != nullptr && Record(info) == nullptr) {
      ar.Fail("a needs indicator's record is not a needs record");
      return;
    }
    if (!std::isfinite(value) || !std::isfinite(visualScale)) {
      ar.Fail("a needs indicator's value is not a number");
      return;
    }
    fill.Reset(value);
    display = nullptr;
  }
}

void ShowNeedsVisuals::AfterLoad() {
  // The loader's default constructor does not set this flag, so it is set before the base class
  // carries on with the indicator.
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectKeptOut);
  Object::AfterLoad();
  displayWord = 0;
}

float ShowNeedsVisuals::GetFillRatio() const {
  const GShowNeedsInfo* r = Record(info);
  const float full = r != nullptr ? r->FullValue() : 1.0f;
  // A value of 0.5 with a full value of 2 gives 0.25. When both are 0 the comparison fails and the
  // answer is 1, so nothing is divided by zero.
  return full > value ? value / full : 1.0f;
}

float ShowNeedsVisuals::Animate(int32_t slot, float seconds, const TW3DVector* camera) {
  drawnSize = 0.0f;
  const GShowNeedsInfo* r = Record(info);
  if (r == nullptr) return 0.0f;
  const float minimum = r->MinimumValue();
  if (value <= minimum) {
    fill.Reset(value);
    return 0.0f;
  }
  if (display == nullptr) return 0.0f;
  const float ratio = GetFillRatio();
  // The ease starts anew when the ratio has left its target or no duration is set; otherwise the
  // running one is left to finish.
  if (fill.target != ratio || fill.duration == 0.0f) fill.SetTarget(ratio, 0.0f, 1.0f);
  fill.Update(seconds);
  const float c = fill.value;
  MapCoords at = position;
  // The place is asked for in each frame, so the indicator follows its owner; without an owner
  // that has a place it stays at its own position.
  if (auto* needs = dynamic_cast<ShowNeeds*>(owner)) at = needs->GetNeedPosition(slot);
  else if (auto* thing = dynamic_cast<GameThingWithPos*>(owner)) at = thing->position;
  TW3DVector point;
  at.ToWorld(&point);
  point.y += c * r->HeightFactor();
  float turn = 0.0f;
  if (camera != nullptr) turn = GameAtan2(camera->z - point.z, camera->x - point.x) + kQuarterTurn;
  BuildPlacementMatrix(at, turn, 1.0f, 0.0f, 0.0f, &display->matrix);
  // The matrix was built from the unraised map position, so the height with the fill added is
  // written over it afterwards.
  display->matrix.t[1] = point.y;
  const float limit = (r->FullValue() - minimum) * 0.2f;
  // With a minimum of 0 and a full value of 1 the limit is 0.2, so an eased fill of 0.1 draws at
  // half size and 0.2 or more at full size. The test for equal limit and minimum keeps the
  // division from having a zero divisor.
  drawnSize = c >= limit || limit == minimum ? 1.0f : std::clamp((c - minimum) / (limit - minimum), 0.0f, 1.0f);
  // The matrix is built again in each frame, so this factor does not pile up from one frame to the
  // next.
  for (auto& row : display->matrix.row)
    for (float& v : row) v *= drawnSize;
  return drawnSize;
}

// ---- the three of a worship site ----

ShowNeeds::ShowNeeds(WorshipTotem* totem) : owner(totem) {
  // The slot number is also the record number. A failed creation ends the loop and leaves the
  // later slots null, which is why the users of the array test each entry.
  for (int32_t i = 0; i < kNeeds; ++i) {
    visuals[i] = ShowNeedsVisuals::Create(totem->position, this, i);
    if (visuals[i] == nullptr) break;
  }
}

ShowNeeds* ShowNeeds::Create(WorshipTotem* totem) {
  if (totem == nullptr) return nullptr;
  return new (__FILE__, __LINE__) ShowNeeds(totem);
}

GPlayer* ShowNeeds::GetPlayer() { return owner != nullptr ? owner->GetPlayer() : nullptr; }

int ShowNeeds::UpdateValues() {
  if (!IsLive(owner) || owner->IsActive() != 1) {
    // Removal clears the owner, so the step must end here, before the levels are read through it.
    Remove(false);
    return 3;
  }
  // The order must match the records 0, 1 and 2 the indicators were made from, or a level would
  // show on the wrong mesh.
  const float levels[kNeeds] = {owner->GetFoodNeed(), owner->GetRestNeed(), owner->GetWorshipperNeed()};
  for (int32_t i = 0; i < kNeeds; ++i)
    if (visuals[i] != nullptr) visuals[i]->SetValue(levels[i]);
  return 1;
}

void ShowNeeds::Draw(float seconds, const TW3DVector* camera) {
  for (int32_t i = 0; i < kNeeds; ++i)
    if (IsLive(visuals[i])) visuals[i]->Animate(i, seconds, camera);
}

MapCoords ShowNeeds::GetNeedPosition(int32_t i) {
  if (owner == nullptr) return MapCoords();
  MapCoords at = owner->position;
  // Slot 1 stands at the totem itself; slots 0 and 2 lie 2 world units to either side along x,
  // which is 13107 map units after truncation.
  at.x += static_cast<int32_t>(static_cast<float>(i - 1) * kNeedSpacing * kMapUnitsPerWorldUnit);
  return at;
}

void ShowNeeds::Remove(bool deleteNow) {
  // The site is reached through the owner, so its link has to be cleared before the owner is. A
  // site that already holds another group keeps it.
  if ((flags & kThingRemoved) != 0) return;
  // The site stops updating and drawing what went.
  if (owner != nullptr && owner->site != nullptr && owner->site->needs == this) owner->site->needs = nullptr;
  owner = nullptr;
  for (ShowNeedsVisuals*& v : visuals) {
    // The slot is emptied before the indicator is removed, so the group holds no pointer to
    // something already going.
    ShowNeedsVisuals* gone = v;
    v = nullptr;
    if (IsLive(gone)) gone->Remove(deleteNow);
  }
  GameThing::Remove(deleteNow);
}

void ShowNeeds::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Thing(owner);
  int32_t count = kNeeds;
  ar.Count(count, ar.EntryLimit(4), "needs indicators");
  // The array has room for exactly three references, so another count fails the load before any of
  // them is read.
  if (ar.Reading() && ar.Ok() && count != kNeeds) {
    ar.Fail("needs indicators: " + std::to_string(count) + " entries, not 3");
    return;
  }
  for (ShowNeedsVisuals*& v : visuals) ar.Thing(v);
}
