#include "game/temple/templemanager.h"

#include <algorithm>

namespace {

// Modifier flag bits and the key codes they stand for.
constexpr int32_t kShiftFlag = 0x10, kControlFlag = 0x20, kAltFlag = 0x40;
constexpr int32_t kShiftKey = 42, kControlKey = 29, kAltKey = 56;
constexpr int32_t kFirstRoomAction = 20;
constexpr std::array<int32_t, 6> kRoomOfAction{0, 1, 2, 5, 4, 6};
constexpr int32_t kCreatureRoom = 1;
constexpr int32_t kCreatureRoomTimeMax = 2032;

bool IsRoom(int32_t room) { return room >= 0 && room < kTempleRoomCount; }

}  // namespace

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
  for (auto& room : rooms_) room = std::make_unique<TempleRoom>();
}

void Temple::SetRoom(int32_t index, std::unique_ptr<TempleRoom> room) {
  if (IsRoom(index) && room != nullptr) rooms_[static_cast<size_t>(index)] = std::move(room);
}

void Temple::Enter(int32_t room, bool select) {
  helpSuppressed_ = false;
  leaveRequest_ = false;
  if (inside_) return;
  inside_ = true;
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
  for (auto& room : rooms_) room->Unload();
  // The land fades in from white.
  fade_.level = 1.0f;
  fade_.target = 0.0f;
  fade_.colour = 0xFFFFFFFFu;
  fade_.finished = 0;
}

bool Temple::GoToRoom(int32_t room) {
  if (entryMode_ != kTempleVisitFree && room != entryMode_) leaveRequest_ = true;
  if (!IsRoom(room) || room == current_ || !Room(room).IsReady()) return false;
  host_.CloseAllBoxes();
  fade_.level = 1.2f;
  fade_.target = 0.0f;
  EnterRoom(room);
  Room(room).ResetCamera();
  doors_.Close();
  highlight_ = kNoTempleRoom;
  return true;
}

void Temple::EnterRoom(int32_t room) {
  Room(current_).ResetPointer();
  if (!IsRoom(room)) return;
  if (room != current_) Room(room).Entered();
  current_ = room;
  if (highlight_ == room) highlight_ = kNoTempleRoom;
  Room(current_).ResetPointer();
}

void Temple::SetHighlightRoom(int32_t room) {
  highlight_ = IsRoom(room) && room != current_ ? room : kNoTempleRoom;
}

void Temple::Update(float seconds) {
  const int32_t ms = static_cast<int32_t>(seconds * 1000.0f);
  creatureRoomTime_ = std::clamp(creatureRoomTime_ + (current_ == kCreatureRoom ? ms : -ms), 0, kCreatureRoomTimeMax);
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
  if (host_.GameOver()) return false;
  const int32_t index = action - kFirstRoomAction;
  if (index < 0 || index >= static_cast<int32_t>(kRoomOfAction.size())) return false;
  GoToRoom(kRoomOfAction[static_cast<size_t>(index)]);
  return true;
}
