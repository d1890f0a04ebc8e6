#include "game/boot/scriptinteractionlink.h"

#include "game/boot/game.h"
#include "game/hand/hand.h"
#include "game/control/interfacecontroller.h"

void GameScriptInteraction::ApplyInteraction(const InterfaceInteraction& row) {
  if (game_ == nullptr) return;
  // The controller's flags byte also carries its inactive bit, which no
  // interaction level touches.
  constexpr uint8_t kRestrictionBits = kInterfaceRestricted | kInterfaceNoPickUp;
  if (InterfaceController* face = game_->GetLocalController(); face != nullptr) {
    if (row.bits == InterfaceInteraction::kBitsCleared) {
      face->interfaceFlags = static_cast<uint8_t>(face->interfaceFlags & ~kRestrictionBits);
    } else if (row.bits == InterfaceInteraction::kBitsAdded) {
      face->interfaceFlags = static_cast<uint8_t>(face->interfaceFlags | (row.orBits & kRestrictionBits));
    }
  }
  if (row.handRange >= 0.0f) {
    if (CHand* hand = game_->hand.Hand(); hand != nullptr) hand->SetMaxDistance(row.handRange);
  }
  if (row.keysUnrestricted >= 0) game_->keyBindings.actionsUnrestricted = row.keysUnrestricted;
  if (row.cameraJumpsAllowed >= 0) game_->keyBindings.cameraJumpsAllowed = row.cameraJumpsAllowed;
  // The camera restriction mask and its pitch pair have no camera to reach
  // yet: the camera modes keep no restriction mask.
}
