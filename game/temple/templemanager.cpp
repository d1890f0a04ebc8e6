/*
 * Runs the temple interior frame by frame: which room is current, which one is shown beside it as
 * highlighted, and when the player leaves. Room changes asked for by keys and by a leaving camera
 * both go through EnterRoom. Update first follows a leaving camera, then ticks the rooms and
 * doors, and last passes a pending leave request to the host. Render draws from the same state,
 * while the fade advances apart from both, through DrawFade.
 */
#include "game/temple/templemanager.h"

#include <algorithm>
#include <cmath>

#include "game/temple/innercamera.h"
#include "game/temple/templeroombase.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/maths/fixed_trig.h"
#include "tw3dlib/meshdraw/haze.h"

namespace {

// Modifier flag bits and the key codes they stand for.
constexpr int32_t kShiftFlag = 0x10, kControlFlag = 0x20, kAltFlag = 0x40;
constexpr int32_t kShiftKey = 42, kControlKey = 29, kAltKey = 56;
constexpr int32_t kFirstRoomAction = 20;
// Indexed by action - 20: action 23 gives index 3 and so room 5. Room 3 has no action.
constexpr std::array<int32_t, 6> kRoomOfAction{0, 1, 2, 5, 4, 6};
constexpr int32_t kCreatureRoom = 1;
constexpr int32_t kCreatureRoomTimeMax = 2032;

bool IsRoom(int32_t room) { return room >= 0 && room < kTempleRoomCount; }

constexpr float kTwoPi = 6.28318530718f;
// The haze's colour is the light's times this; its darkening amount.
constexpr float kHazeOfLight = 0.4f;
constexpr float kHazeAmount = 100.0f;

uint32_t Argb(int32_t r, int32_t g, int32_t b) {
  const auto c = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// The new room's camera starts where the old room's camera was and blends
// away from it, then settles with two steps of a second.
void CarryCamera(TempleRoom& from, TempleRoom& to) {
  InnerCamera* old = from.Camera();
  to.ResetCamera(old != nullptr, old != nullptr ? old->eye : nullptr, old != nullptr ? old->target : nullptr);
  to.SettleCamera();
}

}  // namespace

// A fade up that passes its target snaps to it and turns round: 0.9 plus 0.2 with target 1 gives
// level 1.0 and a new target of 0. Level equal to target takes the downward branch, so finished
// also rises on calls made while the fade rests.
void TempleFade::Advance(float seconds) {
  if (!(level < target)) {
    level -= seconds;
    if (level < target) {
      level = target;
      ++finished;
      if (target <= 0.0f) colour = 0;
    }
  } else {
    level += seconds;
    if (level > target) {
      level = target;
      ++finished;
      target = 0.0f;
    }
  }
}

uint8_t TempleFade::Alpha() const {
  if (level > 1.0f) return 255;
  if (level <= 0.0f) return 0;
  return static_cast<uint8_t>(level * 255.0f);
}

Temple::Temple(TempleHost& host) : host_(host) {
  // Every slot holds a room from here on, and SetRoom ignores null, so Room() can dereference
  // without a check.
  for (auto& room : rooms_) room = std::make_unique<TempleRoom>();
}

void Temple::SetRoom(int32_t index, std::unique_ptr<TempleRoom> room) {
  if (IsRoom(index) && room != nullptr) rooms_[static_cast<size_t>(index)] = std::move(room);
}

void Temple::Enter(int32_t room, bool select) {
  helpSuppressed_ = false;
  leaveRequest_ = false;
  // A second Enter clears the two flags above but must stop here, or it would save the rooms' near
  // distances over the land's.
  if (inside_) return;
  inside_ = true;
  // The rooms' cameras see from closer than the land's: the land's view
  // comes back on leaving.
  savedNear_[0] = TW3DCamera::Get().nearDistance;
  savedNear_[1] = TW3DCamera::Get().nearHalfWidth;
  savedNear_[2] = TW3DCamera::Get().nearHalfHeight;
  // The interior fades in from dark, fully covered for the first 0.2 s.
  fade_.level = 1.2f;
  fade_.target = 0.0f;
  if (select) current_ = IsRoom(room) ? room : kTempleHub;
  if (highlight_ != kNoTempleRoom) Room(highlight_).Load();
  TempleRoom& now = Room(current_);
  now.Entered();
  now.Load();
  now.ResetCamera();
  // The hub is always loaded: it is drawn behind the other rooms.
  Room(kTempleHub).Load();
}

void Temple::Leave() {
  if (!inside_) return;
  inside_ = false;
  {
    TW3DCamera& cam = TW3DCamera::Get();
    cam.nearDistance = savedNear_[0];
    cam.nearHalfWidth = savedNear_[1];
    cam.nearHalfHeight = savedNear_[2];
  }
  for (auto& room : rooms_) room->Unload();
  // The land fades in from white.
  fade_.level = 1.0f;
  fade_.target = 0.0f;
  fade_.colour = 0xFFFFFFFFu;
  fade_.finished = 0;
}

bool Temple::GoToRoom(int32_t room) {
  // A visit limited to one room is over once another is asked for, even if the change is then
  // refused. With entry mode 5, going to the hub sets the request and can still switch.
  if (entryMode_ != kTempleVisitFree && room != entryMode_) leaveRequest_ = true;
  if (!IsRoom(room) || room == current_ || !Room(room).IsReady()) return false;
  host_.CloseAllBoxes();
  SwitchRoom(room);
  return true;
}

void Temple::SwitchRoom(int32_t room) {
  fade_.level = 1.2f;
  fade_.target = 0.0f;
  const int32_t old = current_;
  EnterRoom(room);
  if (old != room && IsRoom(old)) CarryCamera(Room(old), Room(room));
  else Room(room).ResetCamera();
  doors_.Close();
  highlight_ = kNoTempleRoom;
}

void Temple::FadeToLeave(uint32_t colour, bool fromCovered) {
  fade_.level = fromCovered ? 1.0f : 0.0f;
  fade_.target = fromCovered ? 0.0f : 1.0f;
  fade_.colour = colour;
  fade_.finished = 0;
  // Update acts on this in the same pass, without waiting for the fade to finish.
  leaveRequest_ = true;
}

void Temple::FollowLeavingCamera() {
  InnerCamera* camera = Room(current_).Camera();
  // A highlight lasts only while the current camera is leaving; any other state drops it each
  // frame.
  if (camera == nullptr || camera->state != InnerCamera::kLeaving) {
    highlight_ = kNoTempleRoom;
    return;
  }
  const int32_t target = camera->targetRoom;
  // A visit for one room ends on any way out: the screen goes dark first.
  if (entryMode_ != kTempleVisitFree) FadeToLeave(0xFF000000u, false);
  // Runs every frame while the camera is leaving, so each case has to stand being repeated:
  // doors_.Open, for one, leaves p alone for a door already opening.
  switch (camera->outcome) {
    case 1:
      if (current_ == kTempleHub) {
        SetHighlightRoom(target);
        if (IsRoom(target)) {
          if (InnerCamera* next = Room(target).Camera()) next->EnsurePath();
          // Starting at -0.5 and rising 0.4 a second, the door stays shut for 1.25 s, then its
          // sound plays and it is fully open 2.5 s later.
          doors_.Open(kDoorLeaves[static_cast<size_t>(target)], -0.5f, 0.4f);
        }
      } else {
        SetHighlightRoom(kTempleHub);
        doors_.Open(kDoorLeaves[static_cast<size_t>(current_)], 0.0f, 2.0f);
      }
      break;
    case 2:
      if (IsRoom(target) && entryMode_ == kTempleVisitFree) {
        const int32_t old = current_;
        // Changes room without SwitchRoom: eye and target carry over, but there is no new fade, no
        // settling and no door closing.
        EnterRoom(target);
        InnerCamera* from = Room(old).Camera();
        Room(target).ResetCamera(from != nullptr, from != nullptr ? from->eye : nullptr,
                                 from != nullptr ? from->target : nullptr);
        highlight_ = kNoTempleRoom;
      } else {
        FadeToLeave(0xFFFFFFFFu, true);
      }
      break;
    case 3:
      if (entryMode_ != kTempleVisitFree) break;
      if (!IsRoom(target)) leaveRequest_ = true;
      else SwitchRoom(target);
      break;
    default:
      doors_.Close();
      highlight_ = kNoTempleRoom;
      break;
  }
}

void Temple::EnterRoom(int32_t room) {
  Room(current_).ResetPointer();
  if (!IsRoom(room)) return;
  // Entered runs while current_ still names the old room.
  if (room != current_) Room(room).Entered();
  current_ = room;
  // The current room must not be highlighted as well, or Update would tick it twice and Render
  // draw it twice.
  if (highlight_ == room) highlight_ = kNoTempleRoom;
  Room(current_).ResetPointer();
}

void Temple::SetHighlightRoom(int32_t room) {
  highlight_ = IsRoom(room) && room != current_ ? room : kNoTempleRoom;
}

void Temple::Update(float seconds) {
  const int32_t ms = static_cast<int32_t>(seconds * 1000.0f);
  creatureRoomTime_ = std::clamp(creatureRoomTime_ + (current_ == kCreatureRoom ? ms : -ms), 0, kCreatureRoomTimeMax);
  FollowLeavingCamera();
  // EnterRoom given no room only resets the pointer and keeps current_, so a room that is not
  // ready stays current and is tried again next frame.
  if (Room(current_).IsReady()) Room(current_).Tick(seconds);
  else EnterRoom(kNoTempleRoom);
  if (highlight_ != kNoTempleRoom && Room(highlight_).IsReady()) Room(highlight_).Tick(seconds);
  doors_.Update(seconds);
  if (leaveRequest_) {
    leaveRequest_ = false;
    host_.LeaveTemple();
  }
}

bool Temple::HandleKey(int32_t key, int32_t modifiers) {
  if (key == kTempleEscapeKey && modifiers == 0) {
    // Escape from elsewhere asks for the hub, and GoToRoom adds a leave request when the visit is
    // limited to another room. The key counts as taken even if the change is refused.
    if ((current_ == kTempleSavedGamesRoom && entryMode_ != kTempleVisitFree) || current_ == kTempleHub)
      host_.LeaveTemple();
    else
      GoToRoom(kTempleHub);
    return true;
  }
  const int32_t modifierKey = (modifiers & kShiftFlag) != 0     ? kShiftKey
                              : (modifiers & kControlFlag) != 0 ? kControlKey
                              : (modifiers & kAltFlag) != 0     ? kAltKey
                                                                : 0;
  const int32_t action = host_.BoundAction(key, modifierKey);
  if (action != 0 && HandleRoomKey(action)) return true;
  return Room(current_).HandleKey(key, modifiers);
}

bool Temple::HandleRoomKey(int32_t action) {
  // After game over the action is not taken, so HandleKey offers the key to the current room
  // instead.
  if (host_.GameOver()) return false;
  const int32_t index = action - kFirstRoomAction;
  if (index < 0 || index >= static_cast<int32_t>(kRoomOfAction.size())) return false;
  GoToRoom(kRoomOfAction[static_cast<size_t>(index)]);
  return true;
}

void Temple::Render() {
  // The light of the land's alignment: a slow cycle of dim colours for a
  // good land, a red glow for an evil one, both scaled by how far the land
  // leans.
  const float angle = static_cast<float>((host_.TickCount() / 8) % 512) * kTwoPi / 512.0f;
  const float a = 1.0f - host_.LandAlignment();
  int32_t ambient[3];
  int32_t light[3] = {255, 255, 255};
  if (a >= 0.0f) {
    for (int i = 0; i < 3; ++i)
      ambient[i] = static_cast<int32_t>(22.0f + 11.0f * TWFixedSin(angle + kTwoPi * static_cast<float>(i) / 3.0f));
  } else {
    ambient[0] = static_cast<int32_t>(11.0f * (TWFixedSin(angle + 2.0f * kTwoPi / 3.0f) + 1.0f));
    ambient[1] = ambient[2] = 0;
    light[1] = 175;
    light[2] = 160;
  }
  // k is 0 at alignment 1, which leaves white light and no ambient, and 255 at full lean. A green
  // of 175 then becomes 255 - 80 x 255 / 256 = 176.
  const int32_t k = static_cast<int32_t>(std::min(std::fabs(a), 1.0f) * 255.0f);
  for (int i = 0; i < 3; ++i) {
    ambient[i] = ambient[i] * k / 256;
    light[i] = 255 - (255 - light[i]) * k / 256;
  }
  ambient_ = Argb(ambient[0], ambient[1], ambient[2]);
  light_ = Argb(light[0], light[1], light[2]);
  if (shared_ != nullptr) {
    shared_->ambient = ambient_;
    shared_->sceneColour = light_;
    shared_->handDrawn = false;
  }
  TempleRoom& now = Room(current_);
  const bool ready = now.IsReady();
  if (ready) now.BeginScene();
  // The interior's haze over the current room's depths, in the light at two
  // fifths: far walls and controls sink towards it (the hub seen through a
  // door, and a highlighted room, in the same haze).
  TW3DHaze::Set(static_cast<float>(light[0]) * kHazeOfLight, static_cast<float>(light[1]) * kHazeOfLight,
                static_cast<float>(light[2]) * kHazeOfLight, kHazeAmount, now.FogStart(), now.FogEnd());
  if (ready) {
    if (InnerCamera* camera = now.Camera()) camera->ApplyView();
    now.PreDraw();
    now.UpdateControlStates();
    now.DrawScene();
    now.CheckCameraState();
  }
  // The highlighted room gets no ApplyView of its own, so it is drawn in the view the current
  // room's camera set. If it is not ready, the hub's door layer is drawn instead, unless the hub
  // is current.
  if (highlight_ != kNoTempleRoom && Room(highlight_).IsReady()) {
    Room(highlight_).BeginScene();
    Room(highlight_).UpdateControlStates();
    Room(highlight_).DrawScene();
  } else if (current_ != kTempleHub) {
    Room(kTempleHub).UpdateControlStates();
    Room(kTempleHub).DrawDoorLayer();
  }
  now.DrawHand();
}

int32_t Temple::HandleMouse(int32_t x, int32_t y, int32_t kind) {
  if (!IsRoom(current_)) return 0;
  return Room(current_).HandleMouse(x, y, kind);
}
