/*
 * Tracks the pointer, its buttons and the wheel, and draws the software cursor. SetPosition and
 * OnButtonEvent record input, while PollDirectInput adds up relative movement. Refresh is the
 * centre of the drawing: it picks the current sprite, clips it to the screen, puts the old
 * background back, saves the new one and then draws. SetCursorMode, ResizeBuffers and the
 * animation methods prepare the sprites and buffers it uses. CursorMode below 8 means the system
 * cursor, and 64 means animation frames. BackgroundRestored is 0 while a drawn cursor still covers
 * saved pixels.
 */
#include "twlib/input/tw_mouse.h"

#include <algorithm>

#include "platform/win/window.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/simd/float_to_int.h"
#include "twlib/window/tw_win.h"

using platform::CriticalSectionLock;

TWMouse::TWMouse() { WheelFlag = platform::WindowMouseWheelPresent() ? 1 : 0; }

TWMouse::~TWMouse() = default;

TW_RETURN TWMouse::OpenDirectInput() {
  if (Device.Open() != platform::input::DI_OK) return TW_FAIL;
  DeviceOpen = true;
  return TW_OK;
}

TW_RETURN TWMouse::CloseDirectInput() {
  Device.Close();
  DeviceOpen = false;
  return TW_OK;
}

void TWMouse::PollDirectInput() {
  if (!DeviceOpen) return;
  platform::input::MouseState state;
  int r = Device.GetState(&state);
  // A lost device is acquired again and read once more; if that fails too, the sums stay as they
  // were.
  if (r == platform::input::DIERR_INPUTLOST || r == platform::input::DIERR_NOTACQUIRED) {
    if (Device.Acquire() != platform::input::DI_OK) return;
    r = Device.GetState(&state);
  }
  if (r != platform::input::DI_OK) return;
  if (TWWin::TakeActivationSeen()) {
    // The first read after an activation carries stale wheel movement.
  } else {
    // Only the low 16 bits of z count, taken as signed, so a backward turn subtracts. Values of
    // 2000 or more are left out of the sum.
    if (static_cast<std::int16_t>(state.z) < 2000) WheelSum += static_cast<std::int16_t>(state.z);
    if (state.z != 0) WheelFlag = 1;
  }
  DIMoveX += state.x;
  DIMoveY += state.y;
}

void TWMouse::SetMargins(int x, int y) {
  MarginX = x;
  MarginY = y;
  MarginsOn = (x != 0 || y != 0) ? 1 : 0;
}

void TWMouse::SetPosition(int x, int y) {
  const TWScreen& s = TWWin::Screen();
  const int w = s.Width, h = s.Height;
  // Margins that leave no inner width would divide by zero: no stretch then.
  if (w - 2 * MarginX > 0)
    StretchedX = TWFloatToInt(static_cast<float>(x) * static_cast<float>(w) / static_cast<float>(w - 2 * MarginX) -
                              static_cast<float>(MarginX));
  if (h - 2 * MarginY > 0)
    StretchedY = TWFloatToInt(static_cast<float>(y) * static_cast<float>(h) / static_cast<float>(h - 2 * MarginY) -
                              static_cast<float>(MarginY));
  if (!MarginsOn) {
    X = x;
    Y = y;
  } else {
    // Outside the margins the position is pinned to the edge. With w 800 and MarginX 10, x 5 gives
    // 0 and x 795 gives 800.
    X = x < MarginX ? 0 : x > w - MarginX ? w : StretchedX;
    Y = y < MarginY ? 0 : y > h - MarginY ? h : StretchedY;
  }
  LastX = X;
  LastY = Y;
}

// Events gathers what has happened, while Buttons follows the present state. A press clears the
// matching release bit in both; a release clears the press bit in Buttons only, so Events still
// shows a quick click. The point stored is the current X and Y, so SetPosition has to run before
// this for the same message.
void TWMouse::OnButtonEvent(std::uint8_t event) {
  CriticalSectionLock lock(WindowLock);
  Events |= event;
  Buttons |= event;
  const Point here{X, Y};
  switch (event) {
    case TWMouseLeftDown:
      LeftDown = here;
      Events &= ~TWMouseLeftUp;
      Buttons &= ~TWMouseLeftUp;
      break;
    case TWMouseRightDown:
      RightDown = here;
      Events &= ~TWMouseRightUp;
      Buttons &= ~TWMouseRightUp;
      break;
    case TWMouseMiddleDown:
      MiddleDown = here;
      Events &= static_cast<std::uint8_t>(~TWMouseMiddleUp);
      Buttons &= static_cast<std::uint8_t>(~TWMouseMiddleUp);
      break;
    case TWMouseLeftUp:
      LeftUp = here;
      Buttons &= ~TWMouseLeftDown;
      break;
    case TWMouseRightUp:
      RightUp = here;
      Buttons &= ~TWMouseRightDown;
      break;
    case TWMouseMiddleUp:
      MiddleUp = here;
      Buttons &= ~TWMouseMiddleDown;
      break;
    case TWMouseLeftDouble: LeftDouble = here; break;
    case TWMouseRightDouble: RightDouble = here; break;
    // The eight flag bits are all taken, so a middle double click arrives as 0; the two ORs above
    // then change nothing.
    case 0: MiddleDouble = here; break;
    default: break;
  }
}

// While mouse input is paused the real pointer is left alone: the system cursor mode is chosen and
// only the recorded position moves. Otherwise the platform moves the pointer, and X and Y are not
// touched here.
void TWMouse::WarpCursor(int x, int y) {
  if (TWWin::MouseInputPaused()) {
    CursorMode = 1;
    platform::WindowPostMessage(TW_MSG_SET_CURSOR, 0, 0);
    SetPosition(x, y);
    Refresh(1, 0x04);
  } else {
    platform::WindowWarpMouse(x, y);
  }
}

void TWMouse::SetOverridePosition(int x, int y) {
  // The marker 0x8000 in x freezes the override at the present position, and y is then ignored.
  if (x == 0x8000) {
    OverrideX = X;
    OverrideY = Y;
  } else {
    OverrideX = x;
    OverrideY = y;
  }
  OverrideFlag = 1;
}

// The sprite redraws itself when the flags differ. DrawFlags is kept here as well, because sprites
// built later and the blended path in Refresh read it.
void TWMouse::SetDrawFlags(std::uint32_t flags) {
  CriticalSectionLock lock(WindowLock);
  DrawFlags = flags;
  if (CursorSprite != nullptr) CursorSprite->SetDrawFlags(flags);
  Refresh(1, 0x80);
}

TW_RETURN TWMouse::SetCursorMode(const TWImage* image, int mode, bool resize) {
  CriticalSectionLock lock(WindowLock);
  RequestedMode = mode;
  // During an animation the mode is only noted in RequestedMode; SetAnimationMode(0, ...) puts it
  // into force later.
  if (CursorMode != 64) CursorMode = mode;
  Image32 = mode == 32 ? image : nullptr;
  Image8 = mode == 8 ? image : nullptr;
  const TWImage* wanted = Image32 != nullptr ? Image32 : Image8;
  // A picture of another size needs new save buffers too, so the whole set is rebuilt. One of the
  // same size is only redrawn into the existing sprite below.
  const bool sizeChanged = wanted != nullptr && (CursorSprite == nullptr || CursorSprite->Width != wanted->Width ||
                                                 CursorSprite->Height != wanted->Height);
  if (resize || sizeChanged) ResizeBuffers(0, 0);
  if (wanted != nullptr && CursorSprite != nullptr && CursorSprite->Source() != wanted) CursorSprite->SetImage(wanted);
  // Before the system cursor takes over, the drawn one is removed from the screen, and
  // CursorWanted 0 keeps Refresh from drawing it again.
  if (mode < 8) {
    if (!BackgroundRestored) {
      RestoreBackground();
      CursorWanted = 0;
    }
    platform::WindowPostMessage(TW_MSG_SET_CURSOR, 0, 0);
  } else {
    Refresh(1, 0x08);
  }
  return TW_OK;
}

void TWMouse::ReleaseBuffers() {
  Save[0].reset();
  Save[1].reset();
  Composition.reset();
}

void TWMouse::ResizeBuffers(int width, int height) {
  CriticalSectionLock lock(WindowLock);
  // This must come before the buffers are released, because the pixels under the cursor exist only
  // in them.
  if (!BackgroundRestored) RestoreBackground();
  FixedSize = (width != 0 && height != 0) ? 1 : 0;
  CursorSprite.reset();
  const TWImage* image = Image32 != nullptr ? Image32 : Image8;
  if (FixedSize) {
    CursorSprite = std::make_unique<TWSurfaceSprite>();
    CursorSprite->InitSize(width, height, DrawFlags);
    if (image != nullptr) CursorSprite->InitFromImage(image, DrawFlags);
  } else if (image != nullptr) {
    CursorSprite = std::make_unique<TWSurfaceSprite>();
    CursorSprite->InitFromImage(image, DrawFlags);
  }
  if (CursorSprite != nullptr) {
    CursorSprite->Create();
    // Redraw clears a surface to 0 before drawing, so with key 0 the uncovered pixels are
    // transparent.
    CursorSprite->SetColourKey(0);
  }
  ReleaseBuffers();
  if (!FixedSize) {
    width = 0;
    height = 0;
    // One set of buffers serves the cursor sprite and the animation frames, so it takes the
    // largest width and height separately: frames of 32x32 and 48x16 give 48x32.
    for (auto& f : Frames) {
      width = std::max(width, static_cast<int>(f->Width));
      height = std::max(height, static_cast<int>(f->Height));
    }
    if (CursorSprite != nullptr) {
      width = std::max(width, static_cast<int>(CursorSprite->Width));
      height = std::max(height, static_cast<int>(CursorSprite->Height));
    }
  }
  if (width > 0 && height > 0) {
    for (auto* s : {&Save[0], &Save[1], &Composition}) {
      *s = std::make_unique<TWSurfaceSprite>();
      (*s)->InitSize(width, height, 0);
      (*s)->Create();
    }
  }
  SaveIndex = 0;
}

// SaveIndex names the buffer that holds the pixels under the drawn cursor. The saved rectangle is
// inclusive and relative to the window, so 100..131 is read from 0..31 of the buffer and shifted
// by the window's origin. The flag makes a second call do nothing.
void TWMouse::RestoreBackground() {
  CriticalSectionLock lock(WindowLock);
  if (BackgroundRestored) return;
  TWSurfaceSprite* save = Save[SaveIndex].get();
  TWScreen& screen = TWWin::Screen();
  if (save != nullptr && screen.PrimarySurface() != nullptr)
    save->Blit(0, 0, SavedRight - SavedLeft, SavedBottom - SavedTop, SavedLeft + screen.WindowX,
               SavedTop + screen.WindowY, screen.PrimarySurface(), 1, false);
  BackgroundRestored = 1;
}

// In mode 64 a frame's own hot spot is added to HotX and HotY. The result is null when the frame
// index is out of range or no cursor sprite exists, and Refresh then draws nothing.
TWSurfaceSprite* TWMouse::CurrentSprite(int* hotX, int* hotY) {
  *hotX = HotX;
  *hotY = HotY;
  if (CursorMode == 64) {
    if (AnimationFrame < 0 || AnimationFrame >= static_cast<int>(Frames.size())) return nullptr;
    // Hot spots are stored as x, y pairs: frame 3 uses entries 6 and 7.
    if (static_cast<std::size_t>(AnimationFrame) * 2 + 1 < FrameHotSpots.size()) {
      *hotX += FrameHotSpots[static_cast<std::size_t>(AnimationFrame) * 2];
      *hotY += FrameHotSpots[static_cast<std::size_t>(AnimationFrame) * 2 + 1];
    }
    return Frames[static_cast<std::size_t>(AnimationFrame)].get();
  }
  return CursorSprite.get();
}

TW_RETURN TWMouse::Refresh(int target, int events) {
  // The system cursor needs no drawing, so only the callback hears of the event, and
  // RefreshEventMask is not consulted.
  if (CursorMode < 8) {
    if (MouseCallback != nullptr) {
      CriticalSectionLock lock(WindowLock);
      MouseCallback(CallbackUser, events, AnimationFrame, CallbackExtra);
    }
    return TW_OK;
  }
  // Software cursors react only to events in the mask. With the initial value 7, 0x04 passes and
  // 0x08 ends here.
  if ((events & RefreshEventMask) == 0) return TW_OK;
  CriticalSectionLock lock(WindowLock);
  if (events == 0x02 && AnimationMode == 0) return TW_OK;
  Target = target;
  bool draw;
  // For the events in 0x47 a callback decides, and a nonzero answer suppresses drawing. Without
  // its say, 0x3BD leaves out 0x02, which draws only during an animation, and 0x40, which does not
  // draw by itself.
  if (MouseCallback != nullptr && (events & 0x47) != 0)
    draw = MouseCallback(CallbackUser, events, AnimationFrame, CallbackExtra) == 0;
  else
    draw = (events & 0x3BD) != 0 || ((events & 0x02) != 0 && AnimationMode != 0);
  int hotX = 0, hotY = 0;
  TWSurfaceSprite* sprite = CurrentSprite(&hotX, &hotY);
  TWScreen& screen = TWWin::Screen();
  if (sprite == nullptr || !sprite->Ready) return TW_OK;
  const int px = OverrideFlag ? OverrideX : X;
  const int py = OverrideFlag ? OverrideY : Y;
  // The hot spot lands on the pointer. With px 2, hotX 10 and width 32, the image spans -8..23;
  // clipping makes cl 0, so the blits below start at image column 8.
  const int left = px - hotX, top = py - hotY;
  const int right = left + sprite->Width - 1, bottom = top + sprite->Height - 1;
  const int cl = std::max(left, 0), ct = std::max(top, 0);
  const int cr = std::min(right, screen.Width - 1), cb = std::min(bottom, screen.Height - 1);
  // Nothing of the image is on the screen. CursorWanted 0 then holds back later draws until it is
  // set again.
  if (cl > cr || ct > cb) {
    RestoreBackground();
    CursorWanted = 0;
    return TW_OK;
  }
  if (!(CursorWanted && screen.ModeSet && CursorMode >= 8 && draw)) return TW_OK;
  platform::ddraw::Surface* surface = target == 1 ? screen.PrimarySurface() : screen.BackSurface();
  // The other buffer takes the new background, as the one at SaveIndex still holds the old pixels
  // to be put back. The index flips only after drawing.
  TWSurfaceSprite* next = Save[SaveIndex ^ 1].get();
  if (surface == nullptr || next == nullptr) return TW_OK;
  // Put the old background back first, so the grab below sees no cursor.
  if (!BackgroundRestored) RestoreBackground();
  // The primary surface covers the desktop, so the window's origin is added there; the back
  // surface starts at the window's own corner.
  const int ox = target == 1 ? screen.WindowX : 0, oy = target == 1 ? screen.WindowY : 0;
  next->GrabFromScreen(cl, ct, cr, cb, 0, 0, target == 1);
  const TWImage* source = sprite->Source();
  // Blending needs the source image and a buffer at least as large as the sprite; otherwise the
  // plain keyed blit is used.
  const bool composed = (CursorMode == 32 || CursorMode == 64) && ((DrawFlags & 0x0E) != 0 || Effect != 0) &&
                        source != nullptr && Composition != nullptr && Composition->Width >= sprite->Width &&
                        Composition->Height >= sprite->Height;
  if (composed) {
    // The image blended over the background it covers, drawn without a key.
    TWSurfaceSprite& c = *Composition;
    // The background goes to the same offset that the visible part has in the image, so both line
    // up when blended.
    c.GrabFromScreen(cl, ct, cr, cb, cl - left, ct - top, target == 1);
    if (c.Lock() == TW_OK) {
      // The blitters clip to the screen's own rectangle, so it is narrowed to the visible part and
      // must be put back afterwards.
      const TWRect savedClip = screen.Clip;
      screen.Clip = TWRect{cl - left, ct - top, cr - left, cb - top};
      const std::uint32_t flags = (DrawFlags & 0x6E) | (Effect != 0 ? 0x4000u : 0u);
      if (screen.BitsPerPixel == 16)
        TWBlitClipped16(source, 0, 0, c.Address, c.PitchPixels, flags, Effect);
      else
        TWBlitClipped24(source, 0, 0, c.Address, c.PitchPixels, flags);
      screen.Clip = savedClip;
      c.Unlock();
    }
    c.Blit(cl - left, ct - top, cr - left, cb - top, cl + ox, ct + oy, surface, 1, false);
  } else {
    sprite->Blit(cl - left, ct - top, cr - left, cb - top, cl + ox, ct + oy, surface, 1, true);
  }
  CursorLeft = cl;
  CursorTop = ct;
  CursorRight = cr;
  CursorBottom = cb;
  // RestoreBackground relies on this rectangle, the cleared flag and the flipped index agreeing
  // with the buffer just filled.
  SavedLeft = cl;
  SavedTop = ct;
  SavedRight = cr;
  SavedBottom = cb;
  BackgroundRestored = 0;
  SaveIndex ^= 1;
  // The step follows the drawing, so the present frame is shown before the next one is chosen.
  if ((events & 0x02) != 0) AdvanceFrame();
  return TW_OK;
}

void TWMouse::AdvanceFrame() {
  // At least 1, so the remainder in mode 3 never divides by zero.
  const int count = std::max(AnimationFrameCount, 1);
  switch (AnimationMode) {
    case 1:
      // With 4 frames the index runs 0, 1, 2, 3 and back to 0, where the timer is told to stop.
      if (++AnimationFrame >= count) {
        AnimationFrame = 0;
        platform::WindowPostMessage(TW_MSG_STOP_CURSOR_TIMER, 0, 0);
      }
      break;
    case 2:
      // With 3 frames the index climbs 0, 1, 2 and waits at 2 while the left button is held. After
      // release one step only turns the direction, then come 1 and 0, and a last step resets the
      // direction and stops the timer.
      if (AnimationDirection == 0) {
        if (AnimationFrame + 1 < count)
          ++AnimationFrame;
        else if ((Buttons & TWMouseLeftDown) == 0)
          AnimationDirection = 1;
      } else if (AnimationFrame > 0) {
        --AnimationFrame;
      } else {
        AnimationDirection = 0;
        platform::WindowPostMessage(TW_MSG_STOP_CURSOR_TIMER, 0, 0);
      }
      break;
    case 3: AnimationFrame = (AnimationFrame + 1) % count; break;
    default: break;
  }
}

void TWMouse::SetAnimationMode(int mode, int interval, int count) {
  AnimationMode = mode;
  AnimationInterval = static_cast<std::uint16_t>(interval);
  // The stop is posted before any start, so a timer from an earlier animation does not run on into
  // this one.
  platform::WindowPostMessage(TW_MSG_STOP_CURSOR_TIMER, 0, 0);
  AnimationFrame = 0;
  if (mode == 0) {
    AnimationFrameCount = 0;
    CursorMode = RequestedMode;
    if (CursorMode < 8)
      platform::WindowPostMessage(TW_MSG_SET_CURSOR, 0, 0);
    else
      Refresh(1, 0x200);
    return;
  }
  // Stored frames switch to mode 64 and set the cycle length themselves; count matters only when
  // there are none.
  if (!Frames.empty()) CursorMode = 64;
  AnimationFrameCount = !Frames.empty() ? static_cast<int>(Frames.size()) : count;
  Refresh(1, 0x100);
  // Only the loop starts the timer here; modes 1 and 2 wait at frame 0.
  if (mode == 3) platform::WindowPostMessage(TW_MSG_START_CURSOR_TIMER, 0, 0);
}

// Replaces the frames; null images or a count of 0 or less end the animation instead. The hot
// spots are copied, but the sprites keep pointers to the images, which must outlive them. Nested
// calls take the same lock again, which works because it is recursive.
void TWMouse::SetAnimationFrames(const TWImage* const* images, const std::int16_t* hotSpots, int count) {
  CriticalSectionLock lock(WindowLock);
  Frames.clear();
  FrameHotSpots.clear();
  if (images == nullptr || count <= 0) {
    SetAnimationMode(0, 0, -1);
    return;
  }
  for (int i = 0; i < count; ++i) {
    auto s = std::make_unique<TWSurfaceSprite>();
    s->InitFromImage(images[i], DrawFlags);
    s->Create();
    s->SetColourKey(0);
    Frames.push_back(std::move(s));
    FrameHotSpots.push_back(hotSpots != nullptr ? hotSpots[2 * i] : 0);
    FrameHotSpots.push_back(hotSpots != nullptr ? hotSpots[2 * i + 1] : 0);
  }
  // The save buffers must fit the new largest frame before the next draw.
  ResizeBuffers(0, 0);
  if (AnimationFrame >= count || AnimationMode == 0) AnimationFrame = 0;
}
