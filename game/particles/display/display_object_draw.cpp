/*
 * Draws a display object's mesh under its own matrix, or puts the object into the depth-sorted
 * queue, whose callback leads back to the same Draw. The mesh pipeline reads matrix and colours
 * from shared render state, so Draw sets them, draws the parts and restores them.
 */
#include "game/particles/display/display_object.h"

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"

void PSysDisplayObject::Draw() {
  if (mesh_ == nullptr) return;
  TW3DCamera& camera = TW3DCamera::Get();
  TW3DMatrix objectToCamera = matrix;
  // Only the nine axis entries take the scale; the translation in entries 9 to 11 stays as it is.
  for (int i = 0; i < 9; ++i) objectToCamera.m[i] *= scale;
  objectToCamera.PostMultiply(camera.cameraMatrix);
  TW3DDrawState& state = TW3DDrawState::Get();
  const TW3DMatrix* keptMatrix = state.objectMatrix;
  const std::uint32_t keptSpecular = state.objectSpecular;
  const std::uint32_t keptColour = TW3DRender::ObjectColour();
  state.objectMatrix = &objectToCamera;
  state.objectSpecular = specular_;
  // Without useAlpha_ the alpha byte is forced to 255, so 0x40FFFFFF draws as 0xFFFFFFFF.
  TW3DRender::ObjectColour() = useAlpha_ ? colour_ : (colour_ | 0xFF000000u);
  if (textureOffsetOn_) TW3DRender::SetTextureOffset(1, u_, v_);
  TW3DMeshDraw::DrawParts(mesh_, nullptr, &TW3DPrimitive::Draw);
  if (textureOffsetOn_) TW3DRender::SetTextureOffset(0, 0, 0);
  TW3DRender::ObjectColour() = keptColour;
  state.objectSpecular = keptSpecular;
  state.objectMatrix = keptMatrix;
}

namespace {

void DrawQueued(void* data) { static_cast<PSysDisplayObject*>(data)->Draw(); }

}  // namespace

void PSysDisplayObject::QueueDraw() {
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float dx = matrix.m[9] - eye.x, dy = matrix.m[10] - eye.y, dz = matrix.m[11] - eye.z;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  // The queue is given this pointer, so the object must live until the queue is drawn.
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, DrawQueued, dx * dx + dy * dy + dz * dz, 0)) Draw();
}

bool PSysDisplayObject::IsOnScreen() const {
  if (mesh_ == nullptr) return false;
  TW3DVector centre = mesh_->boxCentre;
  matrix.TransformPoint(centre);
  return TW3DCamera::IsPointOnScreen(centre) != 0;
}
