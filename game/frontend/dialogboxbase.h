// DialogBoxBase: a front-end or in-game dialog owning one SetupBox with its
// controls; the list of every dialog made (so the dialog of any box can be
// found) and the stack of boxes that Show pushes and PopSetupBox walks back.
//
// Contract: main thread. A dialog owns its box from Create to Destroy; the
// stack holds boxes only and never owns them (callers close all boxes before
// destroying dialogs). LOCAL-only.
#pragma once

#include <cstdint>

#include "game/frontend/setuptoolkit.h"

class SetupBox;

class DialogBoxBase {
 public:
  DialogBoxBase();
  virtual ~DialogBoxBase();
  DialogBoxBase(const DialogBoxBase&) = delete;
  DialogBoxBase& operator=(const DialogBoxBase&) = delete;

  // Makes the box (frame width x height) and makes it the box under
  // construction; the subclass then adds its controls.
  virtual void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler);
  virtual void Destroy();
  virtual void CreateSubDialogs() {}
  virtual void Show();
  virtual void OnHide() {}
  virtual bool WantsKeys() { return IsCurrent(); }
  virtual bool IsShown() { return IsCurrent(); }
  virtual bool CanEscapeClose();
  virtual void Refresh() {}

  bool IsCurrent() const;

  SetupBox* box = nullptr;
  int32_t word = 0;
  DialogBoxBase* next = nullptr;
};

inline constexpr int32_t kSetupStackSlots = 16;
// Show is refused at this depth or more.
inline constexpr int32_t kSetupStackLimit = 15;

// The dialog of the current box (none when it has none).
DialogBoxBase* CurrentDialog();
DialogBoxBase* FindDialogForBox(SetupBox* box);
DialogBoxBase* PopSetupBox();
void ReshowTopSetupBox();
// Empties the stack and makes no box current; `afterClose` (when set) gives
// the hand and camera their input back.
void CloseAllSetupBoxes();
int32_t SetupStackDepth();
SetupBox* SetupStackSlot(int32_t index);
// Called by CloseAllSetupBoxes once the boxes are closed (the game's input
// unblocking and the front end's cursor); none: nothing.
void SetCloseAllSetupBoxesHook(void (*hook)());
