#include "game/boot/displaylink.h"

#include "tw3dlib/effects/blob_list.h"

void GameDisplayLink::AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) {
  TW3DAddLine(from, TW3DVector{to.x - from.x, to.y - from.y, to.z - from.z}, colour, width, 4);
}
