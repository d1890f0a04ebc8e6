#include "game/boot/helpitems.h"

#include "game/camera/helpbubbles.h"
#include "game/camera/mainmode.h"
#include "game/help/helpsystem.h"

HelpItem* MakeToolTipItem(const ToolTipBox& box) {
  // The key picture: a mouse button's picture, a key's cap, or none.
  int32_t pictureKind = 0, type = 0, row = 3;
  const char16_t* keyText = nullptr;
  if (box.key.kind == 0 && box.key.value != 0) {
    type = box.key.value;
    row = 0;
  } else if (box.key.kind == -1) {
    pictureKind = -1;
    row = 0;
    keyText = box.key.text.c_str();
  }
  const uint32_t white = 0xFFFFFFFFu;
  // A tip shown often fades in the slower (its shown count in seconds); a
  // forced one is there at once.
  return CreateHelpItem(0.0f, 1.0f, box.shownCount, pictureKind, type, row, box.text.c_str(), 0, 0, box.size,
                        box.layout, &white, &white, 128, keyText);
}

void FreeToolTipItem(HelpItem* item) {
  if (item == nullptr) return;
  RemoveHelpItem(item);
  delete item;
}

bool ToolTipItemFading(const HelpItem* item) {
  return item != nullptr && item->fade.fadeTime > 0.0f && item->fade.elapsed < item->fade.fadeTime;
}

void SettleToolTipItem(HelpItem* item) {
  if (item == nullptr || item->fade.end < 1.0f) return;
  item->fade.current = item->fade.start = item->fade.end;
  item->fade.elapsed = item->fade.fadeTime = 0.0f;
}

void FeedCameraRatesToHelp(GameHelpSystem& help) {
  float rate = 0.0f;
  if (TakeCameraTurnRate(&rate)) help.CameraAngleRate(0, rate);
  if (TakeCameraTiltRate(&rate)) help.CameraAngleRate(1, rate);
}
