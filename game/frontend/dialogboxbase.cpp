/*
 * Keeps a linked list of dialogs and a stack of boxes in one static record. A dialog links itself
 * in when constructed and out when destroyed; between those, Create builds its box, Show pushes it
 * and PopSetupBox steps back to the box below. The current dialog is set only by FindDialogForBox,
 * and PopSetupBox relies on it to know whose OnHide to call.
 */
#include "game/frontend/dialogboxbase.h"

#include <utility>

#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"

namespace {

struct DialogGlobals {
  DialogBoxBase* head = nullptr;
  DialogBoxBase* current = nullptr;
  SetupBox* stack[kSetupStackSlots] = {};
  int32_t depth = 0;
  void (*closeAllHook)() = nullptr;
};

DialogGlobals& Globals() {
  static DialogGlobals g;
  return g;
}

}  // namespace

DialogBoxBase::DialogBoxBase() {
  DialogGlobals& g = Globals();
  next = g.head;
  g.head = this;
}

DialogBoxBase::~DialogBoxBase() {
  DialogGlobals& g = Globals();
  // Walks the links rather than the dialogs, so unlinking the head needs no case of its own.
  for (DialogBoxBase** p = &g.head; *p != nullptr; p = &(*p)->next) {
    if (*p == this) {
      *p = next;
      break;
    }
  }
  if (g.current == this) g.current = nullptr;
  delete box;
  box = nullptr;
}

void DialogBoxBase::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  auto* b = new SetupBox();
  b->messageColour = 0xFFFFFFFFu;
  b->frameTall = 0;
  b->alphaScale = 1.0f;
  b->frameWidth = width;
  b->frameHeight = height;
  b->messageWidth = 600;
  b->messageHeight = 200;
  b->defaultFont = SetupLargestFont();
  b->message.SetTarget(0.0f, 0.0f, 0.5f);
  b->zoom.SetTarget(b->alphaScale, 0.0f, 0.5f);
  b->frameStyle = 1;
  b->handler = std::move(boxHandler);
  delete box;
  box = b;
  TheSetupToolkit().building = b;
}

void DialogBoxBase::Destroy() {
  if (box == nullptr) return;
  SetupToolkit& t = TheSetupToolkit();
  t.building = nullptr;
  box->Close();
  box->DeleteLiveControls();
  // The stored controls become the live list so that the same delete call can be run on them too.
  box->controls = box->storedControls;
  box->storedControls = nullptr;
  box->DeleteLiveControls();
  DialogGlobals& g = Globals();
  // No slot may keep a pointer to the deleted box. The depth stays as it was, so popping back to
  // an emptied slot makes no box current.
  for (SetupBox*& slot : g.stack)
    if (slot == box) slot = nullptr;
  delete box;
  box = nullptr;
}

void DialogBoxBase::Show() {
  DialogGlobals& g = Globals();
  if (g.depth >= kSetupStackLimit || box == nullptr || IsCurrent()) return;
  // With A current at depth 0, showing B leaves A in slot 0, B in slot 1 and depth 1, so a pop
  // returns to A. The depth is below 15 here, so the second write reaches slot 15 at most.
  g.stack[g.depth] = GetCurrentSetupBox();
  ++g.depth;
  SetCurrentSetupBox(box);
  g.stack[g.depth] = box;
}

bool DialogBoxBase::CanEscapeClose() { return box == nullptr || !box->messageOpen; }

bool DialogBoxBase::IsCurrent() const { return box != nullptr && box == GetCurrentSetupBox(); }

DialogBoxBase* CurrentDialog() { return Globals().current; }

DialogBoxBase* FindDialogForBox(SetupBox* b) {
  DialogGlobals& g = Globals();
  // The search also records its result; clearing first means a null or unknown box leaves no
  // current dialog.
  g.current = nullptr;
  if (b == nullptr) return nullptr;
  for (DialogBoxBase* d = g.head; d != nullptr; d = d->next) {
    if (d->box == b) {
      g.current = d;
      break;
    }
  }
  return g.current;
}

DialogBoxBase* PopSetupBox() {
  DialogGlobals& g = Globals();
  if (g.current != nullptr) g.current->OnHide();
  if (g.depth > 0) {
    --g.depth;
    SetCurrentSetupBox(g.stack[g.depth]);
  } else {
    SetCurrentSetupBox(nullptr);
  }
  return g.current;
}

void ReshowTopSetupBox() {
  DialogGlobals& g = Globals();
  SetCurrentSetupBox(g.depth > 0 ? g.stack[g.depth] : nullptr);
}

void CloseAllSetupBoxes() {
  DialogGlobals& g = Globals();
  for (SetupBox*& slot : g.stack) slot = nullptr;
  g.depth = 0;
  SetCurrentSetupBox(nullptr);
  if (g.closeAllHook != nullptr) g.closeAllHook();
  g.current = nullptr;
}

int32_t SetupStackDepth() { return Globals().depth; }

SetupBox* SetupStackSlot(int32_t index) {
  return index >= 0 && index < kSetupStackSlots ? Globals().stack[index] : nullptr;
}

void SetCloseAllSetupBoxesHook(void (*hook)()) { Globals().closeAllHook = hook; }
