// SetupBox: one panel of the control toolkit: its controls on an 800 x 600
// layout, the handler that gets every event of the panel, a zoom in and out
// and a message layer that stands in for the panel's controls with a text
// and answer buttons. At most one box is current (it takes input and draws)
// and at most one previous box still draws its zoom-out.
//
// Contract: main thread, once per rendered frame (the game's interface step
// calls Update for the previous box, draw-only, then for the current one).
// A box owns the controls in its two lists and deletes them with itself (its
// dialog's Destroy). LOCAL-only: events go to local handlers, never to game
// state except through the commands those handlers send.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/smoothfloat.h"
#include "game/frontend/setuptoolkit.h"

class SetupControl;
class SetupStaticText;
class DialogBoxBase;

class SetupBox {
 public:
  SetupBox();
  virtual ~SetupBox();
  SetupBox(const SetupBox&) = delete;
  SetupBox& operator=(const SetupBox&) = delete;

  // Called by buttons with a key they were given; does nothing.
  virtual void OnButtonKey(int32_t /*key*/, int32_t /*flags*/) {}

  void Update(int32_t x, int32_t y, int32_t buttonDown, int32_t doubleClick, bool drawOnly);
  void OnKey(int32_t key, uint32_t flags);
  void OnCharacter(char16_t c);
  void HandleDefaultKeys(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  void Open(int32_t userData);
  void Close();
  void ShowMessage(const std::u16string& text, int32_t kind, int32_t userData);

  SetupControl* ControlAt(int32_t x, int32_t y) const;
  SetupControl* FindControl(int32_t id) const;
  int32_t SetFocus(SetupControl* control);
  void FocusNextControl();
  void FocusPreviousControl();
  void DeleteStoredControls();
  void DeleteLiveControls();

  // Sends an event to the handler (when there is one).
  void Send(int32_t event, SetupControl* control, int32_t a, int32_t b);

  // Control lists (newest first) through each control's next link.
  SetupControl* controls = nullptr;
  SetupControl* storedControls = nullptr;

  SmoothFloat zoom;
  SmoothFloat message;
  bool messageOpen = false;
  bool messagePassesInput = false;
  SetupControl* focus = nullptr;
  SetupControl* lastHovered = nullptr;
  SetupControl* hover = nullptr;
  int32_t centreX = 400, centreY = 300;
  float scale = 1.0f;
  int32_t frameStyle = 1;
  int32_t frameTall = 0;
  int32_t frameWidth = 0, frameHeight = 0;
  int32_t messageWidth = 600, messageHeight = 200;
  int32_t defaultFont = 35;
  SetupBoxHandler handler;
  SetupStaticText* messageText = nullptr;
  int32_t userData = 0;
  uint32_t messageColour = 0xFFFFFFFFu;
  float alphaScale = 1.0f;
  // Read by the game's key dispatch (the options box sets it).
  int32_t keysToGame = 0;
};

SetupBox* GetCurrentSetupBox();
SetupBox* GetPreviousSetupBox();
// Makes `box` current (none: no toolkit panel up); the dialog owning it.
DialogBoxBase* SetCurrentSetupBox(SetupBox* box);

// The two input flags for the game's key dispatch: UI-takes-keys (returned)
// and Escape-pops.
struct SetupInputCapture {
  bool takesKeys = false;
  bool escapePops = false;
};
SetupInputCapture UpdateUIInputCapture();

// The game's interface pass for one frame: the previous box draw-only, then
// the current box, with the pointer in screen pixels.
void UpdateSetupBoxes(int32_t x, int32_t y, int32_t buttons, int32_t doubleClick);
