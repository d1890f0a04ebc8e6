#include "game/boot/interfacelink.h"

#include <cmath>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/world/display/landdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/gmap.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/object/object.h"
#include "platform/win/clock.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"
#include "game/core/kernel/systems/widescreen.h"

uint32_t GameInterfaceLink::Milliseconds() { return platform::GetTickCount(); }

bool GameInterfaceLink::ScreenToLand(int32_t x, int32_t y, MapCoords* land, float* distance) {
  TW3DVector at{};
  float depth = 0.0f;
  if (::ScreenToLand(x, y, &at, &depth) == 0) return false;
  *land = MapCoords(static_cast<int32_t>(std::lround(at.x * 6553.6f)), static_cast<int32_t>(std::lround(at.z * 6553.6f)),
                    0.0f);
  *distance = depth;
  return true;
}

void GameInterfaceLink::CameraView(TW3DVector* eye, TW3DVector* focus) {
  if (TheCamera() != nullptr) {
    *eye = TheCamera()->EyeValue();
    *focus = TheCamera()->FocusValue();
  } else {
    InterfaceLocalLink::CameraView(eye, focus);
  }
}

void GameInterfaceLink::ViewSize(int32_t* width, int32_t* height, int32_t* bar) {
  const TWScreen& s = TWWin::Screen();
  *width = s.Width;
  *height = s.Height;
  *bar = 0;
}

void GameInterfaceLink::WarpCursor(int32_t x, int32_t y) { game_->cameraLink.WarpCursor(x, y); }

float GameInterfaceLink::HandMaxDistance() {
  const CHand* hand = game_->hand.Hand();
  return hand != nullptr ? hand->GetMaxDistance() : kHandMaxDistance;
}

bool GameInterfaceLink::ProjectToScreen(const TW3DVector& point, int32_t* x, int32_t* y) {
  float fx = 0.0f, fy = 0.0f, depth = 0.0f;
  if (TW3DCamera::ProjectToScreenF(point, &fx, &fy, &depth) == 0) return false;
  *x = static_cast<int32_t>(fx);
  *y = static_cast<int32_t>(fy);
  return true;
}

void GameInterfaceLink::PlaceHand(const TW3DVector& point) {
  if (CHand* hand = game_->hand.Hand()) hand->position = point;
}

namespace {
// The engine object a thing was drawn with this frame; null when it has none.
TW3DObject* DrawnObject(Object* thing, DisplayObject* display) {
  if (thing == nullptr || display == nullptr) return nullptr;
  return ObjectDisplay::EngineObject(display, thing->GetMeshIndex());
}
}  // namespace

bool GameInterfaceLink::PickShapeOf(Object* thing, DisplayObject* display, PickShape* out) {
  TW3DObject* e = DrawnObject(thing, display);
  if (e == nullptr) return false;
  const TW3DMesh* mesh = e->GetMesh();
  if (mesh != nullptr) {
    out->centre = mesh->boxCentre;
    e->matrix.TransformPoint(out->centre);
    out->radius = mesh->radius;
  } else {
    out->centre = e->Position();
    out->radius = 1.0f;
  }
  out->scale = e->scale;
  // Every engine kind here is met by its triangles, none by its sphere.
  out->sphereTest = false;
  return true;
}

bool GameInterfaceLink::PickRayTest(Object* thing, DisplayObject* display, float* ratio) {
  TW3DObject* e = DrawnObject(thing, display);
  if (e == nullptr) return false;
  int32_t x = 0, y = 0;
  TW3DObject::GetPointer(&x, &y);
  // A forest tree is tested where it stands now, with its leaves' mask.
  const bool tree = thing->GetObjectType() == kObjectTypeForestTree;
  if (tree && thing->IsInMap() != 0) {
    DisplayMatrix placed;
    thing->BuildDisplayMatrix(&placed);
    e->matrix = TW3DMatrix{{placed.row[0][0], placed.row[0][1], placed.row[0][2], placed.row[1][0], placed.row[1][1],
                            placed.row[1][2], placed.row[2][0], placed.row[2][1], placed.row[2][2], placed.t[0],
                            placed.t[1], placed.t[2]}};
  }
  TW3DDrawState& s = TW3DDrawState::Get();
  s.pickX = x;
  s.pickY = y;
  s.pickDepth = 0.0f;
  if (!(tree ? e->HitTestAlt() : e->HitTest()) || !(s.pickDepth > 0.0f)) return false;
  // The hit's view depth back to a point on the pointer's ray.
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DVector hit{}, gap;
  TW3DCamera::ScreenToWorldRay(x, y, hit, camera.nearDistance / s.pickDepth);
  hit.Subtract(gap, camera.eye);
  const float distance = std::sqrt(gap.Dot(gap));
  if (!(distance > 0.0f)) return false;
  *ratio = PickRayLength() / distance;
  return true;
}

bool GameInterfaceLink::PointerRay(float length, TW3DVector* eye, TW3DVector* through) {
  int32_t x = 0, y = 0;
  TW3DObject::GetPointer(&x, &y);
  *eye = TW3DCamera::Get().eye;
  TW3DVector far{}, direction;
  TW3DCamera::ScreenToWorldRay(x, y, far, 0.0f);
  far.Subtract(direction, *eye);
  if (direction.Normalise() == 0.0f) return false;
  *through = TW3DVector{eye->x + direction.x * length, eye->y + direction.y * length, eye->z + direction.z * length};
  return true;
}

Object* GameInterfaceLink::FishFarmNear(const MapCoords&) {
  // No fish farm is built yet, so no shoal has a farm to name.
  return nullptr;
}
bool GameInterfaceLink::TempleRoomsShown() { return game_->templeState != 0; }

void GameInterfaceLink::SuppressCameraHandIcon(int32_t ms) { ::SuppressCameraHandIcon(ms); }

void GameInterfaceLink::CameraIcons(int32_t* flags, float* turn) {
  *flags = static_cast<int32_t>(CameraModeNew3::IconFlags());
  *turn = 0.0f;  // the icons keep no turn-angle display yet
}

void GameInterfaceLink::SetCameraIcons(int32_t flags, float) {
  CameraModeNew3::IconFlags() = static_cast<uint32_t>(flags);
}

void GameInterfaceLink::NormalGameSpeed() { game_->SetGameSpeed(1.0f); }

bool GameInterfaceLink::WidescreenFullyOn() { return game_->State().Context().Widescreen().FullyOn(); }

float GameInterfaceLink::FrameSeconds() { return static_cast<float>(game_->lastFrameMs) * 0.001f; }

int32_t PollMouseMessages(TWMouse& mouse, KeyBindings& bindings, InterfaceController* face,
                          const std::function<bool(int32_t code)>& takeBound) {
  int32_t x = 0, y = 0;
  {
    platform::CriticalSectionLock lock(mouse.Lock());
    bindings.mouse.events |= mouse.Events;
    mouse.Events = 0;
    x = mouse.X;
    y = mouse.Y;
  }
  if (takeBound) {
    static const struct {
      uint8_t press;
      int32_t code;
    } kButtons[3] = {{TWMouseLeftDown, kMouseLeft}, {TWMouseRightDown, kMouseRight}, {TWMouseMiddleDown, kMouseMiddle}};
    for (const auto& b : kButtons) {
      if ((bindings.mouse.events & b.press) != 0 && takeBound(b.code))
        bindings.mouse.events = static_cast<uint8_t>(bindings.mouse.events & ~b.press);
    }
  }
  int32_t posted = 0;
  if (face != nullptr) {
    posted += face->PostMessage(kMsgPointer, x, y);
    if (bindings.PollDoublePress(1)) posted += face->PostButtonMessage(kMsgThirdButton);
    if (bindings.PollPress(1)) posted += face->PostButtonMessage(kMsgGrabPress);
    if (bindings.PollRelease(1)) posted += face->PostButtonMessage(kMsgGrabRelease);
    if (bindings.PollDoublePress(2)) posted += face->PostButtonMessage(kMsgActionDouble);
    if (bindings.PollPress(2)) posted += face->PostButtonMessage(kMsgActionPress);
    if (bindings.PollRelease(2)) posted += face->PostButtonMessage(kMsgActionRelease);
  }
  bindings.mouse.events = 0;
  return posted;
}
