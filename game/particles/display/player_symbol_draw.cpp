// The player-symbol sprite's drawing: the glow advances by the frame's
// milliseconds and the three sprites are drawn now or through the
// depth-sorted queue. Local-only.
#include "game/particles/display/player_symbol.h"

#include "game/particles/display/local_link.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// The queue hands back the sprite's own address, so the sprite must still exist when the queue is
// drawn.
void DrawQueued(void* data) {
  static_cast<PlayerSymbolSprite*>(data)->Draw(PSysLocal().FrameMilliseconds());
}

}  // namespace

void PlayerSymbolSprite::QueueDraw() {
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const TW3DVector& p = symbol->position;
  // Squared distance sorts in the same order as distance and needs no root: an offset of (3, 0, 4)
  // gives 25.
  const float key = (p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) + (p.z - eye.z) * (p.z - eye.z);
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, DrawQueued, key, 0)) {
    Draw(PSysLocal().FrameMilliseconds());
  }
}

void PlayerSymbolSprite::Draw(int32_t t) {
  const float ms = static_cast<float>(t);
  // A 50 ms frame takes 1 from this phase and 1.15 from the other, so the two glow layers drift
  // apart.
  phase1 -= ms * 0.02f;
  while (phase1 < 0.0f) phase1 += 32.0f;
  phase2 -= ms * 0.023f;
  while (phase2 < 0.0f) phase2 += 32.0f;
  angle += ms * 0.002f;
  while (angle > 6.2831855f) angle -= 6.2831855f;
  glow->angle = 0.0f;
  glow->flags = (glow->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(static_cast<int32_t>(phase1)) & 63u);
  TW3DSprite::Draw(glow);
  const uint32_t kept = glow->colour;
  // The second layer is drawn white with the same alpha; the tint is restored below because only
  // SetColour works it out again.
  glow->colour = kept | 0x00FFFFFFu;
  glow->angle = angle;
  glow->flags = (glow->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(static_cast<int32_t>(phase2)) & 63u);
  TW3DSprite::Draw(glow);
  glow->colour = kept;
  TW3DSprite::Draw(symbol);
}
