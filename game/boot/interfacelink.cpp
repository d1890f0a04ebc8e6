/*
 * Answers the interface controller's questions about this machine, and turns a frame's raw mouse
 * events into messages for it. The link keeps nothing but a pointer to the game, so its answers
 * are read fresh at each call. Both pick methods start from the engine object DrawnObject finds,
 * and the ray test exchanges pointer and depth with the hit test through the global draw state.
 * DispatchMouseEvents stands apart from the link and works on the bindings' mouse record, where
 * bound actions come before the hand's buttons.
 */
#include "game/boot/interfacelink.h"

#include <cmath>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/world/display/landdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/gmap.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fishfarm.h"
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
  // A miss leaves land and distance unwritten. A hit is rounded to 16.16 map coordinates, 10 world
  // units to a cell: x = 25 gives 25 * 6553.6 = 163840, which is 2.5 cells.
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

// The centre is moved into the world by the object's matrix, while the radius stays the mesh's own
// and the scale is passed beside it. An object without a mesh still gets a shape, of radius 1
// about its position.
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
    // The matrix is stored in the engine object because the hit test is called on that object; it
    // is not put back afterwards.
    e->matrix = TW3DMatrix{{placed.row[0][0], placed.row[0][1], placed.row[0][2], placed.row[1][0], placed.row[1][1],
                            placed.row[1][2], placed.row[2][0], placed.row[2][1], placed.row[2][2], placed.t[0],
                            placed.t[1], placed.t[2]}};
  }
  TW3DDrawState& s = TW3DDrawState::Get();
  s.pickX = x;
  s.pickY = y;
  // Cleared first so that an earlier test's depth cannot pass for this one's. A depth of zero
  // counts as a miss, which also keeps it out of the division below.
  s.pickDepth = 0.0f;
  if (!(tree ? e->HitTestAlt() : e->HitTest()) || !(s.pickDepth > 0.0f)) return false;
  // The hit's view depth back to a point on the pointer's ray.
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DVector hit{}, gap;
  // The last argument shrinks with depth: a hit on the near plane gives 1, one ten times as deep
  // gives 0.1, towards the 0 that PointerRay uses for its far point.
  TW3DCamera::ScreenToWorldRay(x, y, hit, camera.nearDistance / s.pickDepth);
  hit.Subtract(gap, camera.eye);
  const float distance = std::sqrt(gap.Dot(gap));
  // The ratio grows as the hit gets nearer: with a ray length of 1000, a hit at 250 would give 4
  // and one at 500 would give 2.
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
  // A direction of no length fails the call; eye is already written by then, through is not.
  if (direction.Normalise() == 0.0f) return false;
  *through = TW3DVector{eye->x + direction.x * length, eye->y + direction.y * length, eye->z + direction.z * length};
  return true;
}

Object* GameInterfaceLink::FishFarmNear(const MapCoords& point) { return FishFarm::FindBySchoolNear(point); }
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

int32_t DispatchMouseEvents(TWMouse& mouse, KeyBindings& bindings, InterfaceController* face,
                            const MouseDispatchHooks& hooks) {
  // Nothing is drained while the lock holds, so the events stay in the mouse record for a later
  // call.
  if (hooks.inputLocked) return 0;
  int32_t x = 0, y = 0;
  {
    // Copying and clearing the bits under one lock keeps an event that arrives in between from
    // being lost, and ties the position to the same moment. The bits are ORed in, so those left by
    // an earlier call survive.
    platform::CriticalSectionLock lock(mouse.Lock());
    bindings.mouse.events |= mouse.Events;
    mouse.Events = 0;
    x = mouse.X;
    y = mouse.Y;
  }
  uint8_t& events = bindings.mouse.events;
  const auto taken = [&](int32_t code) { return hooks.takeBound && hooks.takeBound(code); };
  const auto count = [](int32_t* counter) {
    if (counter != nullptr) ++*counter;
  };
  // 1. Releases are counted; their bits stay for the buttons below.
  if ((events & TWMouseLeftUp) != 0) count(hooks.releases);
  if ((events & TWMouseRightUp) != 0) count(hooks.releases);
  // 2 .. 4. A press the bindings take goes no further this frame.
  static const struct {
    uint8_t press;
    int32_t code;
    bool counted;
  } kButtons[3] = {{TWMouseLeftDown, kMouseLeft, true},
                   {TWMouseRightDown, kMouseRight, true},
                   {TWMouseMiddleDown, kMouseMiddle, false}};
  // The table's order is the precedence: a taken left press returns at once, and a right press of
  // the same frame keeps its bit for a later call.
  for (const auto& b : kButtons) {
    if ((events & b.press) == 0) continue;
    if (b.counted) count(hooks.presses);
    if (taken(b.code)) {
      events = static_cast<uint8_t>(events & ~b.press);
      return 0;
    }
  }
  // 5. A wheel turn the bindings take joins the total; one they leave stays.
  int32_t& wheel = bindings.mouse.wheelAccumulator;
  // The sign picks the code and the amount stays whole: an accumulator of -2 is offered as one
  // wheel down and, if taken, lowers wheelTotal by 2.
  if (wheel != 0 && taken(wheel < 0 ? kMouseWheelDown : kMouseWheelUp)) {
    bindings.mouse.wheelTotal += wheel;
    wheel = 0;
    return 0;
  }
  // The message of a kind: the temple's room in the front-end mode (never a
  // right double click), else the interface (never a pointer move).
  int32_t posted = 0;
  const auto send = [&](int32_t kind) {
    if (hooks.frontEnd) {
      if (kind != kMsgActionDouble && hooks.temple) hooks.temple(x, y, kind);
      return;
    }
    if (kind != kMouseMessagePointerMove && face != nullptr) posted += face->PostButtonMessage(kind);
  };
  // 6. Modal input: a pointer move for the room, and a double click taken.
  if (hooks.modal) {
    if (hooks.frontEnd && hooks.temple) hooks.temple(x, y, kMouseMessagePointerMove);
    // Left is looked at before right, and the return skips the final clear, so a right double
    // click of the same frame waits for a later call.
    for (const uint8_t twice : {TWMouseLeftDouble, TWMouseRightDouble}) {
      if ((events & twice) == 0) continue;
      events = static_cast<uint8_t>(events & ~twice);
      return posted;
    }
  } else {
    // 7.
    if (face != nullptr && !hooks.frontEnd) posted += face->PostMessage(kMsgPointer, x, y);
    bool answered = false;
    // The answer is evaluated before the call, so all six polls below run whatever the earlier
    // ones gave, and one frame can send several messages. The answered flag just decides whether a
    // pointer move follows.
    const auto ask = [&](bool answer, int32_t kind) {
      if (!answer) return;
      answered = true;
      send(kind);
    };
    ask(bindings.PollDoublePress(1), kMsgThirdButton);
    ask(bindings.PollPress(1), kMsgGrabPress);
    ask(bindings.PollRelease(1), kMsgGrabRelease);
    ask(bindings.PollDoublePress(2), kMsgActionDouble);
    ask(bindings.PollPress(2), kMsgActionPress);
    ask(bindings.PollRelease(2), kMsgActionRelease);
    if (!answered) send(kMouseMessagePointerMove);
  }
  // 8.
  events = static_cast<uint8_t>(events & (TWMouseMiddleDown | TWMouseMiddleUp));
  return posted;
}
