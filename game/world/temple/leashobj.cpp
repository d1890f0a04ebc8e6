#include "game/world/temple/leashobj.h"

#include "game/core/kernel/gdata.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/things/displayobject.h"

namespace {

// The posts' help texts, post by post.
constexpr int32_t kPostTexts[kLeashPosts] = {3784, 3786, 3785};

}  // namespace

namespace {

// The heart's objects take no number of the world's: the one their making
// drew goes back (the villagers' rhythms and the cells' order read the
// numbering, which stays what it is without them).
void GiveBackObjectNumber(Object* made) {
  GData* data = GetGameData();
  if (data != nullptr && made->uniqueId == data->nextObjectId - 1) --data->nextObjectId;
  made->uniqueId = 0;
}

}  // namespace

LeashObj::LeashObj(const MapCoords& at, GObjectInfo* record, CitadelLeash* leash, int32_t post, int32_t player)
    : Object(at, record), postIndex(post), owner(leash), playerNumber(player) {
  GiveBackObjectNumber(this);
}

void LeashObj::InitDisplay(const MapCoords&) {
  CreateDisplayObject();
  if (display != nullptr) display->SetMesh(0);
}

int32_t LeashObj::GetHelpTextId() { return postIndex >= 0 && postIndex < kLeashPosts ? kPostTexts[postIndex] : 0; }

bool LeashObj::IsSelected() const { return owner != nullptr && owner->selected == postIndex; }

bool LeashObj::IsShownSelected() const { return IsSelected() && owner->shownDeselected != postIndex; }

int32_t LeashObj::ClickMode(int32_t player) const {
  if (!IsClickableBy(player) || IsShownSelected() || postIndex < 0 || postIndex >= kLeashPosts) return 0;
  return postIndex + 1;
}

bool LeashObj::DeselectLocally(int32_t player) {
  if (!IsClickableBy(player) || !IsShownSelected()) return false;
  owner->shownDeselected = postIndex;
  return true;
}

CitadelEntrance::CitadelEntrance(const MapCoords& at, GObjectInfo* record) : Object(at, record) {
  GiveBackObjectNumber(this);
}

bool CitadelEntrance::EntersTemple(int32_t player) const {
  return heart != nullptr && (heart->flags & kThingRemoved) == 0 && heart->OwnerNumber() == player;
}

int32_t LeashMeshNumber(int32_t n) { return n >= 1 && n <= 3 ? n : 1; }
