/*
 * Runs a panel of controls from frame to frame. Update advances the animations, draws, and turns
 * changes of the mouse buttons into focus moves, control calls and handler events; OnKey and
 * OnCharacter do the same for the keyboard. The two control lists trade places when a message
 * opens or closes, so the same walks serve the panel and the message. Both work on one toolkit
 * state, which names the current and previous box and the box that new controls join. Handlers can
 * move the focus or open messages in the middle of a call, so the order of steps matters.
 */
#include "game/frontend/setupbox.h"

#include <algorithm>

#include "game/frontend/dialogboxbase.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"

namespace {

// Upper case for the answer letters: ASCII and Latin-1 (the texts' first
// letters), whatever the machine's locale.
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // In Latin-1 the capitals lie 32 below the small letters here too, so 0xE9 becomes 0xC9. 0xF7 is
  // the division sign and has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

bool Settled(const SmoothFloat& f) { return f.elapsed >= f.duration; }

void Restart(SmoothFloat* f, float target, float seconds) {
  *f = SmoothFloat{};
  f->SetTarget(target, 0.0f, seconds);
}

}  // namespace

SetupBox::SetupBox() = default;

SetupBox::~SetupBox() {
  SetupToolkit& t = TheSetupToolkit();
  if (t.building == this) t.building = nullptr;
  // Controls go while the box is whole, because their destructor calls back into it to drop focus
  // and hover and to leave its list.
  DeleteLiveControls();
  DeleteStoredControls();
  if (t.current == this) t.current = nullptr;
  if (t.previous == this) t.previous = nullptr;
}

void SetupBox::Send(int32_t event, SetupControl* control, int32_t a, int32_t b) {
  if (!handler) return;
  handler(event, control != nullptr && control->box != nullptr ? control->box : this, control, a, b);
}

namespace {

void SendAs(SetupBox* self, int32_t event, SetupBox* boxArg, SetupControl* control, int32_t a, int32_t b) {
  if (self->handler) self->handler(event, boxArg, control, a, b);
}

}  // namespace

SetupControl* SetupBox::ControlAt(int32_t x, int32_t y) const {
  SetupControl* found = nullptr;
  for (SetupControl* c = controls; c != nullptr; c = c->next) {
    if (c->hidden || !c->HitTest(x, y)) continue;
    // The list runs newest first, so the first hit wins unless a later one is the candidate list
    // or marked onTop. Among several of those the last in the list, the oldest, is kept.
    if (found == nullptr || c->id == kSetupImeListId || c->onTop) found = c;
  }
  return found;
}

SetupControl* SetupBox::FindControl(int32_t controlId) const {
  // The live list comes first, so while a message is open its buttons are found before a panel
  // control with the same id.
  for (SetupControl* c = controls; c != nullptr; c = c->next)
    if (c->id == controlId) return c;
  for (SetupControl* c = storedControls; c != nullptr; c = c->next)
    if (c->id == controlId) return c;
  return nullptr;
}

int32_t SetupBox::SetFocus(SetupControl* control) {
  if (control == focus) return 0;
  if (focus != nullptr) focus->SetFocus(false);
  focus = control;
  return control != nullptr ? control->SetFocus(true) : 0;
}

namespace {

SetupControl* Predecessor(SetupControl* head, SetupControl* c) {
  SetupControl* last = head;
  for (SetupControl* p = head; p != nullptr; p = p->next) {
    if (p->next == c) return p;
    last = p;
  }
  // From the newest (the head) the walk wraps to the oldest (the tail).
  return last;
}

}  // namespace

// Walks against the links, towards newer controls, so Tab follows the order of creation. With A, B
// and C made in that order the list is C, B, A: from A it goes to B, then C, then round to A.
// Without a focus the walk starts at C and so tries A first.
void SetupBox::FocusNextControl() {
  if (controls == nullptr) return;
  SetupControl* start = focus != nullptr ? focus : controls;
  SetupControl* c = start;
  do {
    c = Predecessor(controls, c);
    if (c->canFocus && !c->hidden) break;
  } while (c != start);
  SetFocus(c);
}

void SetupBox::FocusPreviousControl() {
  if (controls == nullptr) return;
  SetupControl* start = focus;
  if (start == nullptr) {
    start = controls;
    while (start->next != nullptr) start = start->next;
  }
  SetupControl* c = start;
  do {
    c = c->next != nullptr ? c->next : controls;
    if (c->canFocus && !c->hidden) break;
  } while (c != start);
  SetFocus(c);
}

void SetupBox::DeleteStoredControls() {
  while (storedControls != nullptr) {
    SetupControl* c = storedControls;
    delete c;
    // A control always unlinks itself; this keeps the walk finite whatever.
    if (storedControls == c) storedControls = c->next;
  }
}

void SetupBox::DeleteLiveControls() {
  while (controls != nullptr) {
    SetupControl* c = controls;
    delete c;
    if (controls == c) controls = c->next;
  }
}

// On a box whose message is already up only userData changes. Otherwise the focus is dropped
// first, since the focused control is about to leave the live list, and the handler hears of the
// opening while messageOpen is still false.
void SetupBox::Open(int32_t data) {
  userData = data;
  if (messageOpen) return;
  SetFocus(nullptr);
  hover = lastHovered = nullptr;
  Send(kSetupMessageOpened, nullptr, 0, 0);
  messageOpen = true;
  // The panel's controls are parked in storedControls; whatever is created for this box from now
  // on joins the live list and so belongs to the message.
  std::swap(controls, storedControls);
  Restart(&message, 1.0f, 0.5f);
  ClearSetupCharacters();
}

void SetupBox::Close() {
  if (!messageOpen) return;
  SetFocus(nullptr);
  // Brings the panel's controls back and parks the message's own in storedControls instead of
  // deleting them: the button that caused the closing may still be in use further up the call. The
  // next Update deletes them.
  std::swap(controls, storedControls);
  messageOpen = false;
  hover = lastHovered = nullptr;
  zoom = SmoothFloat{};
  zoom.value = zoom.target = zoom.startValue = 1.0f;
  zoom.SetTarget(1.0f, 0.0f, 0.5f);
  Restart(&message, 0.0f, 0.2f);
  ClearSetupCharacters();
}

void SetupBox::ShowMessage(const std::u16string& text, int32_t kind, int32_t data) {
  Close();
  // Open swaps the lists, so leftovers of an earlier message here would come back as live
  // controls.
  DeleteStoredControls();
  messageColour = 0xFFFFFFFFu;
  messageWidth = 500;
  messageHeight = 200;
  Open(data);
  SetupToolkit& t = TheSetupToolkit();
  t.building = this;
  // The box takes ownership through the constructor, which links the control into the list of the
  // building box. Alignment 4 means wrapped and centred.
  auto* words = new SetupStaticText(kSetupMessageTextId, 200, 220, 400, 130, text, 4);
  messageText = words;
  // Shrinks from the largest font until the wrapped text is under 125 units high, just inside the
  // 130 of the control, or the ordinary text font is reached.
  int32_t f = SetupLargestFont();
  while (SetupMeasureWrapped(words->text, 400.0f, static_cast<float>(f), 5.0f) >= 125.0f && f > SetupTextFont()) --f;
  words->font = f;
  auto big = [](int32_t buttonId, int32_t x, int32_t textNumber, int32_t side, int32_t icon) {
    auto* b = new SetupBigButton(buttonId, x, 338, SetupText(textNumber), 32, side, icon);
    b->font = SetupButtonFont();
  };
  auto plain = [](int32_t buttonId, int32_t x, int32_t w, int32_t textNumber) {
    auto* b = new SetupButton(buttonId, x, 338, w, 32, SetupText(textNumber), 0);
    b->font = SetupButtonFont();
  };
  switch (kind) {
    case 1: plain(kSetupCancelId, 325, 150, kTextCancel); break;
    case 2:
      big(kSetupCancelId, 200, kTextCancel, 0, 2);
      big(kSetupConfirmId, 568, kTextOk, 1, 3);
      break;
    case 3:
    case 4:
      big(kSetupYesId, 200, kTextAnswerYes, 0, 2);
      big(kSetupNoId, 568, kTextAnswerNo, 1, 3);
      if (kind == 4) plain(kSetupCancelId, 340, 120, kTextCancel);
      break;
    case 5: break;
    default: plain(kSetupConfirmId, 325, 150, kTextOk); break;
  }
}

void SetupBox::HandleDefaultKeys(int32_t event, SetupBox* target, SetupControl* control, int32_t a, int32_t b) {
  SetupBox* owner = target != nullptr ? target : this;
  SetupControl* chosen = nullptr;
  if (event == kSetupCharacter && b == 0) {
    const std::u16string yes = SetupText(kTextYesLetter), no = SetupText(kTextNoLetter);
    const char16_t y = yes.empty() ? 0 : Upper(yes[0]), n = no.empty() ? 0 : Upper(no[0]);
    const char16_t typed = Upper(static_cast<char16_t>(a));
    // An empty answer text yields 0, which typed must not match, and if both answers share a first
    // letter neither can be chosen by it.
    if (y != n && typed != 0) {
      if (typed == y) chosen = owner->FindControl(kSetupYesId);
      else if (typed == n) chosen = owner->FindControl(kSetupNoId);
    }
  } else if (event == kSetupKey) {
    if (a == kSetupKeyEscape) {
      chosen = owner->FindControl(kSetupCancelId);
      if (chosen == nullptr) chosen = owner->FindControl(kSetupConfirmId);
    } else if (a == kSetupKeyEnter || a == kSetupKeyPadEnter) {
      chosen = owner->FindControl(kSetupConfirmId);
    }
  } else if (event == kSetupClick && control != nullptr && control->id >= kSetupConfirmId) {
    chosen = control;
  }
  if (chosen == nullptr || !owner->messageOpen) return;
  const int32_t chosenId = chosen->id;
  // Closed before the answer is sent, so that a handler may open the next message without it being
  // closed again. The control stays valid, since Close only parks it.
  owner->Close();
  SendAs(owner, kSetupDefaultButton, owner, control, chosenId, owner->userData);
}

void SetupBox::OnKey(int32_t key, uint32_t flags) {
  if (key == 0) return;
  if (key == kSetupKeyTab) {
    if ((flags & kSetupShiftFlag) != 0) FocusPreviousControl();
    else FocusNextControl();
    return;
  }
  // An open message keeps the event from the handler unless messagePassesInput is set; the focused
  // control and the default answers still get the key.
  const bool blocked = messageOpen && !messagePassesInput;
  // A message the handler opens in answer to this key is not answered by
  // the same key.
  const bool answering = messageOpen;
  if (focus != nullptr) {
    SetupControl* f = focus;
    f->OnKeyDown(key, TheSetupToolkit().modifiers);
    if (!blocked) Send(kSetupKey, f, key, static_cast<int32_t>(flags));
    if (answering) HandleDefaultKeys(kSetupKey, f->box, f, key, static_cast<int32_t>(flags));
  } else {
    if (!blocked) SendAs(this, kSetupKey, this, nullptr, key, static_cast<int32_t>(flags));
    if (answering) HandleDefaultKeys(kSetupKey, this, nullptr, key, static_cast<int32_t>(flags));
  }
}

void SetupBox::OnCharacter(char16_t c) {
  if (c == 0) return;
  const bool blocked = messageOpen && !messagePassesInput;
  if (focus != nullptr) {
    SetupControl* f = focus;
    if (!blocked) Send(kSetupCharacter, f, c, 0);
    HandleDefaultKeys(kSetupCharacter, f->box, f, c, 0);
    // The handler may have moved the focus or closed the layer.
    if (focus == f) f->OnChar(c);
  } else {
    if (!blocked) SendAs(this, kSetupCharacter, this, nullptr, c, 0);
    if (c == 27) SendAs(this, kSetupEscapeCharacter, nullptr, nullptr, 27, 0);
    HandleDefaultKeys(kSetupCharacter, this, nullptr, c, 0);
  }
}

void SetupBox::Update(int32_t x, int32_t y, int32_t buttonDown, int32_t doubleClick, bool drawOnly) {
  SetupToolkit& t = TheSetupToolkit();
  const float dt = static_cast<float>(t.frameMs) * 0.001f;
  // Previous and current box are both updated in a frame; only the current one moves the shared
  // fade, which would otherwise run at double speed.
  if (!drawOnly) t.fade.Update(dt);
  zoom.Update(dt);
  message.Update(dt);
  if (Settled(zoom) && Settled(message) && t.previous == this && zoom.value == 0.0f) t.previous = nullptr;
  ScreenToLayoutPoint(&x, &y);
  t.pointerX = x;
  t.pointerY = y;
  // A message dims its panel to a quarter: with zoom and message both at 1 and alphaScale 1 this
  // is 0.25 * 255, cut to 63.
  t.uiAlpha = std::clamp(static_cast<int32_t>((zoom.value - 0.75f * message.value) * alphaScale * 255.0f), 0, 255);
  Send(kSetupDrawBefore, focus, x, y);
  if (frameStyle != 0 && frameWidth > 0 && frameHeight > 0) {
    const int32_t bottom = 300 + frameHeight / 2 + ((frameStyle == 2 || frameTall != 0) ? 40 : 0);
    DrawSetupFrame(400 - frameWidth / 2, 300 - frameHeight / 2, 400 + frameWidth / 2, bottom, 0xFFFFFFu, false,
                   frameStyle != 2);
  }
  if (messageOpen) {
    // With a message up the panel's controls sit in storedControls; they are drawn dimmed and
    // without hover or focus, before the alpha changes for the message.
    for (SetupControl* c = storedControls; c != nullptr; c = c->next)
      if (!c->hidden) c->Draw(false, false);
    Send(kSetupDrawAfter, focus, x, y);
    t.uiAlpha = std::clamp(static_cast<int32_t>(message.value * 255.0f), 0, 255);
    DrawSetupFrame(400 - messageWidth / 2, 300 - messageHeight / 2, 400 + messageWidth / 2, 300 + messageHeight / 2,
                   messageColour, messageWidth > 5 && messageHeight > 5, true);
  } else {
    DeleteStoredControls();
  }
  hover = drawOnly ? nullptr : ControlAt(x, y);
  // While a button stays down only the focused control can be hovered, so a drag across the others
  // doesn't light them up.
  if (buttonDown != 0 && buttonDown == t.buttons && focus != hover) hover = nullptr;
  // The oldest control first, so that the newest (which wins the hit test)
  // lies on top; the candidate list last at full alpha.
  SetupControl* order[512];
  int32_t n = 0;
  for (SetupControl* c = controls; c != nullptr && n < 512; c = c->next) order[n++] = c;
  SetupControl* candidates = nullptr;
  for (int32_t i = n - 1; i >= 0; --i) {
    SetupControl* c = order[i];
    if (c->hidden) continue;
    if (c->id == kSetupImeListId) {
      candidates = c;
      continue;
    }
    c->Draw(c == hover, c == focus);
  }
  if (candidates != nullptr) {
    const int32_t alpha = t.uiAlpha;
    t.uiAlpha = 255;
    candidates->Draw(candidates == hover, candidates == focus);
    t.uiAlpha = alpha;
  }
  if (!drawOnly) {
    // The candidate list: the platform's input method offers no candidates,
    // so the list is hidden whenever it exists.
    if (SetupControl* list = FindControl(kSetupImeListId)) list->SetHidden(true);
    if (doubleClick != 0) {
      if (focus != nullptr) {
        Send(kSetupDoubleClick, focus, x, y);
        PlayUIClickFeedback();
      }
      if (!t.gameRunning && t.mouseEvents != nullptr) *t.mouseEvents = static_cast<uint8_t>(*t.mouseEvents & ~kSetupLeftDouble);
    }
    const int32_t prev = t.buttons;
    // A click that began and ended between two frames leaves no change in the button state. It is
    // played here in full, press, release and click, and once only, whatever the count.
    if (t.pendingClicks != 0) {
      t.pendingClicks = 0;
      if (buttonDown == prev && buttonDown == 0 && hover != nullptr) {
        SetFocus(hover);
        SetupControl* f = focus;
        f->OnMouseDown(x, y, true);
        Send(kSetupButtonDown, f, x, y);
        HandleDefaultKeys(kSetupButtonDown, f->box, f, x, y);
        f->OnMouseUp(x, y, true);
        Send(kSetupButtonUp, f, x, y);
        HandleDefaultKeys(kSetupButtonUp, f->box, f, x, y);
        PlayUIClickFeedback();
        f->OnClick(x, y);
        Send(kSetupClick, f, x, y);
        HandleDefaultKeys(kSetupClick, f->box, f, x, y);
      }
    }
    if (buttonDown != prev && buttonDown != 0) {
      t.pressX = x;
      t.pressY = y;
      t.pendingClicks = 0;
      SetFocus(hover);
      if (hover != nullptr) hover->pressedWith = buttonDown & kSetupRightButton;
      SendAs(this, kSetupButtonDown, focus != nullptr ? focus->box : nullptr, focus, x, y);
      // The pressed control is the one under the pointer from the press on,
      // so that leaving it on the very next frame is seen as leaving.
      lastHovered = hover;
      // Tested again because the handler may have deleted the control, whose destructor clears
      // hover.
      if (hover != nullptr) {
        t.dragging = true;
        hover->OnMouseDown(x, y, true);
      }
    } else if (buttonDown != prev && buttonDown == 0) {
      SetupControl* f = focus;
      if (f != nullptr) f->OnMouseUp(x, y, true);
      SendAs(this, kSetupButtonUp, f != nullptr ? f->box : nullptr, f, x, y);
      // A click needs the release over the control that was pressed, and the focus still on it
      // after the handler has run.
      if (f != nullptr && f == hover && focus == f) {
        PlayUIClickFeedback();
        f->OnClick(x, y);
        Send(kSetupClick, f, x, y);
        HandleDefaultKeys(kSetupClick, f->box, f, x, y);
      }
      t.dragging = false;
    } else if (buttonDown == prev && buttonDown != 0) {
      if (t.dragging && focus != nullptr) focus->OnDrag(x, y);
      if (focus != nullptr) {
        focus->pressedWith |= buttonDown & kSetupRightButton;
        Send(kSetupHeld, focus, x, y);
      }
      // Sliding off the pressed control releases it and sliding back presses it again, both with
      // false, so that controls can tell this from a real press or release.
      if (hover != lastHovered) {
        if (lastHovered != nullptr && lastHovered == focus) focus->OnMouseUp(x, y, false);
        lastHovered = hover;
        if (lastHovered != nullptr && lastHovered == focus) focus->OnMouseDown(x, y, false);
      }
    }
    if (t.ringHead != t.ringTail) {
      const char16_t c = t.ring[t.ringTail];
      // One character a frame. The tail moves on before the character is handled, since handling
      // it can change the ring.
      t.ringTail = (t.ringTail + 1) % 16;
      OnCharacter(c);
    }
    t.buttons = buttonDown;
  }
  if (!messageOpen || messagePassesInput) Send(kSetupDrawAfter, focus, x, y);
  Send(kSetupFrame, hover, x, y);
}

SetupBox* GetCurrentSetupBox() { return TheSetupToolkit().current; }
SetupBox* GetPreviousSetupBox() { return TheSetupToolkit().previous; }

DialogBoxBase* SetCurrentSetupBox(SetupBox* box) {
  SetupToolkit& t = TheSetupToolkit();
  if (box != nullptr) Restart(&t.fade, 1.0f, 0.6f);
  t.pendingClicks = 0;
  SetupBox* old = t.current;
  if (old != nullptr) old->SetFocus(nullptr);
  if (box != nullptr) box->SetFocus(nullptr);
  if (old != nullptr) {
    old->Close();
    if (old->handler) {
      old->lastHovered = nullptr;
      old->focus = nullptr;
      old->Close();
      old->Send(kSetupDeactivated, nullptr, 0, 0);
    }
    old->message = SmoothFloat{};
    old->message.SetTarget(0.0f, 0.0f, 0.2f);
    old->zoom.SetTarget(0.0f, 0.0f, 0.2f);
  }
  t.previous = old;
  t.current = box;
  ClearSetupCharacters();
  // A left button already held counts as seen, so the new panel doesn't take it for a fresh press.
  t.buttons = t.engineButtons & kSetupLeftButton;
  if (box != nullptr) {
    box->zoom = SmoothFloat{};
    box->message = SmoothFloat{};
    box->zoom.SetTarget(1.0f, 0.0f, 0.5f);
    box->Close();
    box->lastHovered = nullptr;
    box->focus = nullptr;
    box->Send(kSetupActivated, nullptr, 0, 0);
  }
  return FindDialogForBox(box);
}

SetupInputCapture UpdateUIInputCapture() {
  SetupInputCapture capture;
  SetupBox* current = GetCurrentSetupBox();
  if (current == nullptr) return capture;
  capture.takesKeys = capture.escapePops = true;
  DialogBoxBase* dialog = CurrentDialog();
  if (dialog != nullptr && dialog->box == current) {
    capture.takesKeys = dialog->WantsKeys();
    capture.escapePops = capture.takesKeys && dialog->CanEscapeClose();
  }
  // Escape then answers the message and must not also close the dialog under it.
  if (current->messageOpen) capture.escapePops = false;
  return capture;
}

void UpdateSetupBoxes(int32_t x, int32_t y, int32_t buttons, int32_t doubleClick) {
  SetupToolkit& t = TheSetupToolkit();
  if (t.previous != nullptr) t.previous->Update(x, y, 0, 0, true);
  if (t.current != nullptr) t.current->Update(x, y, buttons, doubleClick, false);
}
