// Key commands: what a queued key does during play.
#include "game/boot/keycommands.h"

#include <algorithm>
#include <cstring>

#include "game/boot/game.h"
#include "game/boot/devoverlays.h"
#include "game/boot/gatheringroom.h"
#include "game/boot/prss.h"
#include "game/boot/standin/frontend.h"
#include "game/camera/bookmarks.h"
#include "game/camera/cameramodes.h"
#include "game/camera/mainmode.h"
#include "game/core/balance/gamedate.h"
#include "game/core/command/commandcodes.h"
#include "game/frontend/setuptoolkit.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/scancodes.h"
#include "twlib/window/tw_win.h"
#include "tw3dlib/weather/weather.h"
#include "platform/win/file.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/scripts.h"

// Reports one modifier even when several are held: Shift before Control before Alt. Left and right
// are not told apart; the left key's code stands for both, so bindings looked up with this result
// must be stored with the left codes.
int32_t ModifierKeyOf(uint16_t keyFlags) {
  if ((keyFlags & kKeyModShift) != 0) return kKeyLeftShift;
  if ((keyFlags & kKeyModControl) != 0) return kKeyLeftControl;
  if ((keyFlags & kKeyModAlt) != 0) return kKeyLeftAlt;
  return 0;
}

// Each step halves or doubles the speed within 0.5 to 2.0: 1.0 slows to 0.5 and stays there, and
// 1.5 speeds up to 2.0, not 3.0.
float SlowerGameSpeed(float speed) { return std::max(0.5f, speed * 0.5f); }
float FasterGameSpeed(float speed) { return std::min(2.0f, speed * 2.0f); }

// Returns 1 when the key is used up. The order matters: an open announcement dialog comes before
// an open chat line, and only with both closed can Enter open a chat.
int GGame::HandleChatKey(int32_t code, uint16_t keyFlags) {
  // An open announcement dialog takes every key.
  if (specialDialog.IsOpen()) {
    // The code with 0x80 added is the keypad's Enter.
    if (code == platform::kScanReturn || code == platform::kScanReturn + 0x80) specialDialog.KeyEnter();
    else if (code == platform::kScanEscape) specialDialog.KeyEscape();
    else if (code == platform::kScanBackspace) specialDialog.Backspace();
    return 1;
  }
  if (chatEntry.IsOpen()) {
    // Key has to run first in the condition, since it fills the line. An empty line is not sent,
    // and every key counts as taken while the entry is open, whatever it did.
    std::u16string line;
    if (chatEntry.Key(code, &line) == ChatEntry::KeyResult::Send && !line.empty() && !state_.network.SendChatText(line))
      DebugPrintf("The chat line was not sent\n");
    return 1;
  }
  // Enter opens a chat only when pressed without a modifier, in multiplayer, outside the temple
  // and while the help does not hold the input.
  const bool plain = (keyFlags & (kKeyModShift | kKeyModControl | kKeyModAlt)) == 0;
  if (code != platform::kScanReturn || !plain || !state_.IsMultiplayer() || templeState == 1 || state_.Context().Help().HoldsInput())
    return 0;
  // The gathering room's chat line, opened by the key: what is still queued
  // for the game or the boxes (the key's own Enter) is dropped first.
  if (GatheringRoom* room = TheGatheringRoom()) {
    while (TWWin::PopChar() != 0) {
    }
    ClearSetupCharacters();
    keyBuffer.Clear();
    room->OpenChat(true);
    return 1;
  }
  chatEntry.Open();
  return 1;
}

void GGame::TakeTypedCharacters() {
  // Empties the queue each time. The setup boxes choose first, then the dialog, then the chat
  // entry; a character nobody takes is dropped, so it cannot turn up later in a field opened
  // afterwards.
  for (char32_t c = TWWin::PopChar(); c != 0; c = TWWin::PopChar()) {
    if (SetupBoxesTakeCharacter(c)) continue;
    if (specialDialog.IsOpen()) specialDialog.Type(c);
    else if (chatEntry.IsOpen()) chatEntry.Type(c);
  }
}

// Offers the key to one taker after another and stops at the first that uses it, returning 1; 0
// means that nobody did. Overlays and open text fields come before the game's own keys, so that
// typing does not trigger commands, and the player's bindings come before the camera's keys and
// the fixed ones at the end.
int GGame::HandleKeyCommand(int32_t code, uint16_t keyFlags) {
  // A current developer overlay takes every key.
  if (Prss::Current() != nullptr) {
    Prss::DispatchKey(code, keyFlags);
    return 1;
  }
  // A developer build's overlay keys (none in a release build).
  if (HandleDevOverlayKey(*this, code, keyFlags) == 1) return 1;
  if (HandleChatKey(code, keyFlags) == 1) return 1;
  if (SetupBoxesTakeKey(code, keyFlags)) return 1;
  bool handled = false;
  if (code == kKeyEscape) {
    if (state_.gameOver != 0 && !state_.Context().Help().HoldsInput()) {
      GameMessageBox& box = TheGameMessageBox();
      box = GameMessageBox{true, 3537, 1, 3, {}, {}};
    } else if (!state_.IsMultiplayer() && state_.landNumber == 6) {
      // In single player on land 6 Escape stops here and never reaches the main menu below, even
      // while the help holds the input. With the tutorial on it only raises a request; otherwise
      // it asks through a message box and pauses the game.
      handled = true;
      if (!state_.Context().Help().HoldsInput()) {
        state_.Context().Scripts().ClearFade();
      }
      if (state_.tutorial != 0) {
        state_.scriptResetRequest = 1;
      } else {
        TheGameMessageBox() = GameMessageBox{true, 6907, 2, 0, {}, {}};
        SetPaused(true);
      }
    }
  }
  if (code == kKeyF2) {
    // F2 is used up even when the conditions below fail, so a binding on it would never run.
    handled = true;
    if (state_.skirmish == 0 && !state_.IsMultiplayer() && templeState != 1 && state_.landNumber != 6 && !state_.Context().Help().HoldsInput()) {
      TheGameMessageBox() = GameMessageBox{true, 6653, 3, 0, {}, {}};
      SetPaused(true);
    }
  }
  // Inside the temple the interior takes the keys: Escape, the room keys
  // and the current room's own.
  if (templeState == 1 && !state_.Context().Help().HoldsInput() && !handled)
    return interior.HandleKey(code, keyFlags & (kKeyModShift | kKeyModControl | kKeyModAlt)) ? 1 : 0;
  if (handled) return 1;
  if (RunBoundKeyAction(code, ModifierKeyOf(keyFlags), 0) == 1) return 1;
  if (HandleCameraKey(code, keyFlags) == 1) return 1;

  const bool shift = (keyFlags & kKeyModShift) != 0;
  const bool control = (keyFlags & kKeyModControl) != 0;
  const bool alt = (keyFlags & kKeyModAlt) != 0;
  if (!state_.IsMultiplayer() && InetWeatherDebugKey(inetWeather, code, control, alt)) return 1;
  InterfaceController* local = GetLocalController();
  switch (code) {
    case kKeyEscape:
      // A video plays: Escape skips it (not while a first run shows the
      // game unasked).
      if (!shift && !control && VideoPlaying()) {
        if (!profileCreated) SkipVideo();
        return 1;
      }
      if (!shift && !control && !state_.Context().Help().HoldsInput()) {
        // The main menu, unless it closed a moment ago (the Escape that
        // closed it must not open it again).
        OpenMainMenu(*this);
        return 1;
      }
      return 0;
    case kKeyR:
      if (local == nullptr) return 0;
      ++local->handActions;
      return 1;
    case kKeyT:
      // The snapshot's own result is returned, so a failed write reports the key as not taken.
      if (control && alt) return WriteCreatureSnapshot();
      return 0;
    case kKeyW:
      // The weather's debug view (wind arrows, storm outlines): this
      // machine's picture only.
      if (!control || !alt) return 0;
      TW3DWeather::DebugView() = !TW3DWeather::DebugView();
      return 1;
    case kKeyP:
      if (!shift && !control && !alt) {
        SetPaused(!state_.IsPaused());
        return 1;
      }
      return 0;
    case kKeyM:
      if (local == nullptr) return 0;
      ++local->actionsStarted;
      return 1;
    default:
      return 0;
  }
}

int GGame::RunBoundKeyAction(int32_t code, int32_t modifierKey, int32_t mouseBinding) {
  // Only keyboard input gets this test; for a mouse binding the code and modifier are not looked
  // at. Since it comes before the lookup, a player's binding on Alt+1 or Alt+2 has no effect.
  if (mouseBinding == 0) {
    // The game-speed keys are fixed, ahead of the bindings.
    const bool alt = modifierKey == kKeyLeftAlt || modifierKey == kKeyRightAlt;
    if (code == kKeyDigit1 && alt) {
      SetGameSpeed(SlowerGameSpeed(gameSpeed));
      return 1;
    }
    if (code == kKeyDigit2 && alt) {
      SetGameSpeed(FasterGameSpeed(gameSpeed));
      return 1;
    }
  }
  const int32_t action =
      mouseBinding != 0 ? keyBindings.FindActionByMouse(mouseBinding) : keyBindings.FindActionByKey(code, modifierKey);
  // An unbound key returns 0, which lets HandleKeyCommand go on to the camera's keys and the fixed
  // ones.
  if (action < 0) return 0;
  return ExecuteKeyAction(action);
}

int GGame::ExecuteKeyAction(int32_t action) {
  // While the help holds the input no action runs, and the key is reported as not taken.
  if (state_.Context().Help().HoldsInput()) return 0;
  switch (action) {
    case kActionHelp:
      help.ExplainHandTarget();
      return 1;
    case kActionToggleGameFlag:
      state_.flags ^= kGameFlag20000;
      return 1;
    case kActionToggleLivingFlag:
      state_.flags ^= kGameFlag200000;
      return 1;
    case kActionQuickSave:
      // More than 3 turns must pass between two saves: after one at turn 100 the key does nothing
      // up to turn 103 and works again at 104. It is used up either way. Loading keeps its own
      // turn, so a save does not delay a load.
      if (!state_.IsMultiplayer() && state_.gameOver == 0 && state_.data.gameTurn - quickSaveTurn > 3) {
        quickSaveTurn = state_.data.gameTurn;
        state_.packet.SendCommand(kCmdSaveQuickSlot);
      }
      return 1;
    case kActionQuickLoad:
      if (!state_.IsMultiplayer() && state_.gameOver == 0 && state_.data.gameTurn - quickLoadTurn > 3) {
        quickLoadTurn = state_.data.gameTurn;
        state_.packet.SendCommand(kCmdLoadQuickSlot);
      }
      return 1;
    case kActionNextLeashMode:
    case kActionPreviousLeashMode: {
      InterfaceController* local = GetLocalController();
      GPlayer* player = GetLocalPlayer();
      if (local == nullptr || player == nullptr || player->creature == nullptr) return 1;
      // Indexed by the current mode, 1 to 3; entry 0 only pads the table. Next runs 1, 3, 2, 1 and
      // previous runs 1, 2, 3, 1, so each undoes the other and a change to one table needs the
      // matching change in the other.
      static const int32_t kNext[4] = {0, 3, 1, 2};
      static const int32_t kPrevious[4] = {0, 2, 3, 1};
      // A mode outside 1 to 3 is treated as 1, which also keeps the table index in range.
      const int32_t m = local->leashMode >= 1 && local->leashMode <= 3 ? local->leashMode : 1;
      state_.packet.SendCommandForm6(kCmdLeashMode, static_cast<int16_t>(action == kActionNextLeashMode ? kNext[m] : kPrevious[m]), 0);
      return 1;
    }
    case kActionFollowCreature:
      FollowCreatureKey();
      return 1;
    case kActionCameraToTemple:
    case kActionCameraOverview:
      FocusCameraOnTemple(action == kActionCameraOverview);
      return 1;
    case kActionReleaseCreature: {
      GPlayer* player = GetLocalPlayer();
      if (player != nullptr && player->creature != nullptr) state_.packet.SendCommand(kCmdReleaseCreature);
      return 1;
    }
    default:
      if (action >= kActionTempleRoomFirst && action <= kActionTempleRoomLast) {
        // Indexed by the distance from the first room action, so the range of actions must not
        // grow past these six entries. The rooms are not in sequence: the fourth action enters
        // room 5.
        static const int32_t kRooms[6] = {0, 1, 2, 5, 4, 6};
        EnterTemple(kRooms[action - kActionTempleRoomFirst], false);
        return 1;
      }
      // An action in this range without a case above uses up its key and does nothing; one outside
      // it returns 0, and the key is offered further.
      return action >= kActionFirstHandledHere && action <= kActionLastHandledHere ? 1 : 0;
  }
}

void GGame::UpdateCameraInputFlags() { camera.FrameInput(cameraLink.GatherFrameInput()); }

int GGame::HandleCameraKey(int32_t code, uint16_t keyFlags) {
  GCamera* cam = camera.Camera();
  if (cam == nullptr || templeState == 1) return 0;
  const bool alt = (keyFlags & kKeyModAlt) != 0;
  // Covers the seven keys from 1 to 7. Alt is left out, as Alt+1 and Alt+2 change the game's
  // speed; Shift and Control are passed on in the flags.
  if (code >= platform::kScanDigit1 && code <= platform::kScanDigit1 + 6 && !alt) {
    BookmarkKeyCommand(code, keyFlags);
    return 1;
  }
  if (code == platform::kScanBackspace || code == platform::kScanTab) {
    BookmarkKeyCommand(code, keyFlags);
    return 1;
  }
  return 0;
}

void GGame::FollowCreatureKey() {
  GCamera* cam = camera.Camera();
  if (cam == nullptr || templeState == 1) return;
  // Following the local creature (the follow stand-in while there is none).
  GameThingWithPos* thing = cameraLink.followStandIn;
  if (thing == nullptr) return;
  // The key is a toggle: a second press ends the following. If that leaves no main mode on the
  // camera, a new one is made.
  if (cam->IsFollowing(thing)) {
    cam->PopMode();
    if (cam->TopMain() == nullptr) CameraModeNew3::Create(cam);
    return;
  }
  TW3DVector display = WorldPointOf(thing->GetMapPosition());
  const TW3DVector eye = cam->EyeValue();
  const float dx = eye.x - display.x, dz = eye.z - display.z;
  // The last argument is 1 when the eye is less than 80 away on the ground plane, height ignored.
  // Squares are compared to avoid a root: offsets 48 and 60 give 5904, under 6400, so 1; 60 and 60
  // give 7200, so 0.
  CameraModeFollow::Create(cam, thing, 1.0f, 0, dx * dx + dz * dz < 80.0f * 80.0f ? 1 : 0);
}

void GGame::FocusCameraOnTemple(bool overview) {
  GCamera* cam = camera.Camera();
  if (cam == nullptr) return;
  CameraModeNew3* main = cam->TopMain();
  if (main == nullptr) main = CameraModeNew3::Create(cam);
  if (main == nullptr) return;
  constexpr float kLandCentre = 2560.0f;
  InfluenceSource place;
  GPlayer* player = GetLocalPlayer();
  if (overview) {
    // The overview and the fallback for a player without a temple position show the same place and
    // differ only in the last argument.
    main->ShowPlace(kLandCentre, kLandCentre, 2200.0f, 0.3926991f, false);
  } else if (player != nullptr && CurrentGame().Temple().TempleInfluence(*player, &place)) {
    // Map positions are integers with 6553.6 units to one world unit: 16777216 becomes 2560, the
    // land's centre.
    main->ShowPlace(static_cast<float>(place.position.x) / 6553.6f, static_cast<float>(place.position.z) / 6553.6f,
                    130.0f, 0.7853982f, true);
  } else {
    main->ShowPlace(kLandCentre, kLandCentre, 2200.0f, 0.3926991f, true);
  }
}

// ---- the creature snapshot ----

std::string ProfileDirectory() {
  // An empty key gives an empty path and not a bare "Profiles\\", so that a caller can tell there
  // is no profile.
  const std::string key = ProfileNameToKey(TWNetGetCurrentUsedProfile());
  return key.empty() ? std::string() : "Profiles\\" + key;
}

namespace {

// Low byte first whatever the machine's own order: 0x1234 is written as 34 12. Put32 does the same
// with four bytes.
void Put16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}
void Put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutFloat(std::string* out, float f) {
  uint32_t bits = 0;
  // Copies the float's bits unchanged, so 1.0 is written as 00 00 80 3F.
  std::memcpy(&bits, &f, sizeof bits);
  Put32(out, bits);
}

}  // namespace

// Builds the whole file in memory and writes it in one go; returns 1 only when every byte was
// written and the file closed properly. The fields have no names or tags, so their order and sizes
// are the format: a reader depends on each staying in its place.
int WriteCreatureSnapshot() {
  GGame* game = TheGame();
  const std::string folder = ProfileDirectory();
  if (game == nullptr || folder.empty()) return 0;
  // The results are not checked, since the folders may exist already; if one is really missing,
  // opening the file fails below.
  platform::DirectoryCreate("Profiles");
  platform::DirectoryCreate(folder.c_str());
  std::string bytes;
  Put16(&bytes, kSnapshotMark);
  Put32(&bytes, game->localPlayer);
  for (int i = 0; i < 6; ++i) PutFloat(&bytes, 0.0f);  // camera eye and target
  const float hour = GetTimeOfDay();
  PutFloat(&bytes, hour);
  PutFloat(&bytes, 0.0f);  // day phase: the sky is not built yet
  PutFloat(&bytes, 0.0f);  // half the sky's darkness
  Put32(&bytes, 0);        // two camera values
  Put32(&bytes, 0);
  Put32(&bytes, game->State().IsMultiplayer() ? 1 : 0);
  const char* land = game->State().landFile;
  // The search for the end stops at the array's size, so a name that fills it without a terminator
  // is still read within bounds. The length goes first and no terminator is written.
  const uint32_t n = static_cast<uint32_t>(strnlen(land, sizeof game->State().landFile));
  Put32(&bytes, n);
  bytes.append(land, n);
  // One record per player with a creature: no creatures exist yet.
  Put32(&bytes, 0xFFFFFFFFu);
  const std::string path = folder + kSnapshotFileName;
  platform::FileHandle f = platform::FileOpen(path.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (f == nullptr) return 0;
  uint32_t done = 0;
  const bool ok = platform::FileWrite(f, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) && done == bytes.size();
  // FileClose stands first so that the file is closed even when the write failed.
  return platform::FileClose(f) && ok ? 1 : 0;
}
