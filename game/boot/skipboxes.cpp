/*
 * Keeps four front-end boxes in one static set: the choice of what to skip, a titled list of
 * lines, the playground picker and the history pager. CreateSkipBoxes builds each box and routes
 * its events to its HandleEvent; until then, and after DestroySkipBoxes, the accessors return
 * null. Results leave in different ways: the skip choice goes into a flag word, the start box sets
 * the game's loop state, the picker leaves a script path for RunSkirmishGameBox, and the pager
 * calls its page callbacks.
 */
#include "game/boot/skipboxes.h"

#include <algorithm>
#include <memory>

#include "game/boot/game.h"
#include "game/boot/newprofilebox.h"
#include "game/boot/playerprofile.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "platform/win/file.h"

namespace {

struct SkipSet {
  std::unique_ptr<SkipBox> skip;
  std::unique_ptr<StartGameBox> startGame;
  std::unique_ptr<SkirmishGameBox> skirmish;
  std::unique_ptr<HistoryBox> history;
  uint32_t localFlags = 0;  // the skip bits while no game exists
};

SkipSet& Set() {
  static SkipSet s;
  return s;
}

std::u16string Text(int32_t n) { return GameText(n); }

std::u16string Widen(const std::string& s) {
  std::u16string out;
  // Each byte becomes the code unit of the same value. The step through unsigned char stops sign
  // extension where char is signed: 0xE9 stays 0x00E9 instead of becoming 0xFFE9.
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

// Folds only the letters A to Z. Both strings must end together, so "Two" does not match
// "TwoGods".
bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

// The title's backdrop: a pale gradient at half the UI alpha.
void TitleBackdrop(const SetupControl& title) {
  SetupToolkit& t = TheSetupToolkit();
  // The alpha belongs to the shared toolkit, so it is put back after drawing; otherwise whatever
  // is drawn next would be faded as well.
  const int32_t alpha = t.uiAlpha;
  t.uiAlpha = alpha / 2;
  DrawGradientRect(static_cast<float>(title.x0), static_cast<float>(title.y0), static_cast<float>(title.x1),
                   static_cast<float>(title.y1), 0xFFE0E0E0u, 0xFFE0E0E0u, 0xFFE0E0E0u, 0xFFE0E0E0u, false, true);
  t.uiAlpha = alpha;
}

// Points into the game's state while a game exists and at the set's own word otherwise. Callers
// fetch it at the moment of use, because the answer changes when a game appears or goes.
uint32_t* GameFlags() {
  if (GGame* game = TheGame()) return &game->State().flags;
  return &Set().localFlags;
}

}  // namespace

// ---- SkipBox ----

uint32_t SkipBox::BitsFor(int32_t s) {
  // Choice 2 adds creature training to what choice 1 skips, and 3 sets the whole mask. Choice 0
  // and unknown values skip nothing.
  switch (s) {
    case 1: return kGameCanSkipTutorial;
    case 2: return kGameCanSkipTutorial | kGameCanSkipCreatureTraining;
    case 3: return kGameSkipBits;
    default: return 0;
  }
}

void SkipBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = SetupButtonFont();
  auto* heading = new SetupStaticText(999, 150, 190, 500, 70, PatchText(4), 4);
  heading->font = SetupButtonFont();
  new SetupBigButton(11, 220, 400, Text(2596), 32, 0, 2);
  for (int32_t i = 0; i < 4; ++i) {
    // The ids run from 60 to 63, so that HandleEvent can read the choice from the last digit. The
    // visible text is a separate label beside each box.
    options[i] = new SetupCheckBox(60 + i, 250, 225 + 44 * i, true, i == selection, u" ", 24);
    options[i]->labelSide = 0;
    auto* label = new SetupStaticText(999, 290, 225 + 44 * i, 300, 40, PatchText(5 + i), 3);
    label->font = SetupButtonFont();
  }
}

void SkipBox::Destroy() {
  DialogBoxBase::Destroy();
  for (SetupCheckBox*& c : options) c = nullptr;
}

void SkipBox::Refresh() {
  // Brings an outside value to the nearest choice before the boxes are set, so exactly one of the
  // four is checked.
  selection = std::clamp(selection, 0, 3);
  for (int32_t i = 0; i < 4; ++i) options[i]->checked = i == selection;
}

void SkipBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t, int32_t) {
  if (event == kSetupActivated) return Refresh();
  if (event != kSetupClick || control == nullptr) return;
  if (control->id >= 60 && control->id <= 69) {
    // Id 62 gives choice 2. The range test lets ids up to 69 through, and the clamp in Refresh
    // would turn those above 63 into 3.
    selection = control->id % 10;
    Refresh();
  } else if (control->id == 11) {
    // The caller's word is used when one is set, otherwise the current game's. The old skip bits
    // are cleared before the new ones go in, so a smaller choice also takes back what a larger one
    // had set.
    uint32_t* target = flags != nullptr ? flags : GameFlags();
    *target = (*target & ~kGameSkipBits) | BitsFor(selection);
    // Ends the pause that ShowSkipBoxAtStart began.
    if (GGame* game = TheGame()) game->SetPaused(false);
    PopSetupBox();
  }
}

// ---- StartGameBox ----

void StartGameBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = SetupLargestFont();
  title = new SetupStaticText(1, 40, 30, 720, 40, std::u16string(), 4);
  // This button and the skirmish button share id 999, so HandleEvent tells them apart by pointer.
  close = new SetupButton(999, 320, 530, 160, 40, Text(6752), 0);
  list = new SetupList(0, 100, 110, 600, 380);
  list->selectable = false;
  skirmish = new SetupBigButton(999, 30, 530, std::u16string(), 40, 0, 2);
}

void StartGameBox::Destroy() {
  DialogBoxBase::Destroy();
  title = nullptr;
  close = nullptr;
  list = nullptr;
  skirmish = nullptr;
}

// Needs Create to have run. The other boxes are closed first, then the old lines are replaced and
// the box is shown.
void StartGameBox::Fill(const std::u16string& titleText, const std::vector<std::u16string>& lines) {
  CloseAllSetupBoxes();
  title->SetLabel(titleText);
  list->Resize(0);
  for (const std::u16string& line : lines) list->InsertItem(list->Count(), line);
  list->UpdateHeights();
  Show();
}

void StartGameBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t, int32_t) {
  switch (event) {
    case kSetupClick:
      if (control == close) {
        PopSetupBox();
      } else if (control == skirmish) {
        PopSetupBox();
        // The box only asks for the skirmish by setting the loop state; with no game, the click
        // just closes the box.
        if (GGame* game = TheGame()) game->loopState = kLoopSkirmish;
      }
      return;
    case kSetupActivated: skirmish->SetLabel(Text(3450)); return;
    case kSetupDrawBefore: TitleBackdrop(*title); return;
    default: return;
  }
}

// ---- SkirmishGameBox ----

void SkirmishGameBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = SetupLargestFont();
  title = new SetupStaticText(1, 40, 30, 720, 40, std::u16string(), 4);
  back = new SetupBigButton(999, 30, 530, std::u16string(), 40, 0, 2);
  start = new SetupBigButton(998, 730, 530, std::u16string(), 40, 1, 3);
  list = new SetupList(0, 100, 110, 600, 380);
}

void SkirmishGameBox::Destroy() {
  DialogBoxBase::Destroy();
  title = nullptr;
  back = start = nullptr;
  list = nullptr;
}

// Lists the folder anew at each activation. `names` and the list grow together, so index i means
// the same playground in both.
void SkirmishGameBox::Refresh() {
  back->SetLabel(Text(3450));
  start->SetLabel(Text(3508));
  title->SetLabel(Text(6716));
  list->Resize(0);
  names.clear();
  platform::FindRecord record;
  platform::FindHandle search = platform::FindFirstEntry((folder + "/*.txt").c_str(), &record);
  // A null search handle means there is no entry to read, so the loop is skipped and nothing is
  // closed. A name passed over by `continue` still moves the search on.
  for (bool more = search != nullptr; more; more = platform::FindNextEntry(search, &record)) {
    std::string name = record.name;
    // Cuts the four characters of ".txt": "FourGods.txt" becomes "FourGods".
    if (name.size() >= 4) name.resize(name.size() - 4);
    // A playground is a file of the folder only: no name that would lead out.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) continue;
    std::u16string shown = Widen(name);
    if (SameIgnoringCase(name, "TwoGods")) shown = Text(6966);
    else if (SameIgnoringCase(name, "ThreeGods")) shown = Text(6967);
    else if (SameIgnoringCase(name, "FourGods")) shown = Text(6968);
    list->AddItem(shown);
    // The file's own name is kept, not the shown text, because the script path is built from it.
    names.push_back(name);
  }
  if (search != nullptr) platform::FindCloseEntry(search);
  // Nothing is selected after a refill, so Start is hidden until a playground is picked.
  list->selection = -1;
  list->UpdateHeights();
  start->SetHidden(true);
}

void SkirmishGameBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t, int32_t) {
  switch (event) {
    // Checked on each frame event, so Start appears and disappears with the selection.
    case kSetupFrame: start->SetHidden(list->selection < 0); return;
    case kSetupActivated: Refresh(); return;
    case kSetupDrawBefore: TitleBackdrop(*title); return;
    case kSetupClick:
      if (control == back) {
        if (GGame* game = TheGame()) game->startKind = kStartContinue;
        started = false;
        PopSetupBox();
      } else if (control == start && !start->hidden) {
        started = true;
        const int32_t s = list->selection;
        const std::string name = s >= 0 && static_cast<size_t>(s) < names.size() ? names[static_cast<size_t>(s)] : "";
        scriptPath = "scripts/playgrounds/" + name + ".txt";
        // A path of kPathUnits characters or more is dropped instead of shortened, and
        // RunSkirmishGameBox then returns false although Start was pressed.
        if (scriptPath.size() >= kPathUnits) scriptPath.clear();
        PopSetupBox();
      }
      return;
    default: return;
  }
}

// ---- HistoryBox ----

void HistoryBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->frameStyle = 0;
  box->defaultFont = SetupLargestFont();
  new SetupBigButton(1, 60, 500, Text(6672), 40, 0, 2);
  new SetupBigButton(2, 700, 500, Text(6671), 40, 1, 3);
  auto* newest = new SetupButton(999, 320, 500, 160, 40, Text(6771), 0);
  newest->font = SetupButtonFont();
}

// Being the current box is not enough: the pointer must also be over one of its controls, or one
// of the two lowest engine button bits must be set.
bool HistoryBox::IsShown() {
  if (!IsCurrent()) return false;
  const SetupToolkit& t = TheSetupToolkit();
  return box->ControlAt(t.pointerX, t.pointerY) != nullptr || (t.engineButtons & 3) != 0;
}

void HistoryBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t, int32_t) {
  // The page number lives with the owner of the callbacks, so clicks are ignored until both are
  // set. No bound is applied here: from page 0, button 2 passes -1 to setPage.
  if (event != kSetupClick || control == nullptr || !page || !setPage) return;
  if (control->id == 999) setPage(0);
  else if (control->id == 1) setPage(page() + 1);
  else if (control->id == 2) setPage(page() - 1);
}

SkipBox* TheSkipBox() { return Set().skip.get(); }
StartGameBox* TheStartGameBox() { return Set().startGame.get(); }
SkirmishGameBox* TheSkirmishGameBox() { return Set().skirmish.get(); }
HistoryBox* TheHistoryBox() { return Set().history.get(); }

namespace {
// The handler captures the raw pointer, which stays valid because the box is on the heap and the
// slot owns it until Free.
template <typename Box>
void Make(std::unique_ptr<Box>& slot, int32_t w, int32_t h) {
  slot = std::make_unique<Box>();
  Box* b = slot.get();
  b->Create(w, h, [b](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { b->HandleEvent(e, x, c, a, d); });
}
// Destroy runs before the object is released, and an empty slot is left alone.
template <typename Box>
void Free(std::unique_ptr<Box>& slot) {
  if (slot != nullptr) slot->Destroy();
  slot.reset();
}
}  // namespace

void CreateSkipBoxes() {
  SkipSet& s = Set();
  Make(s.skip, 400, 290);
  Make(s.startGame, 780, 580);
  Make(s.history, 780, 500);
  Make(s.skirmish, 780, 580);
}

void DestroySkipBoxes() {
  SkipSet& s = Set();
  Free(s.skip);
  Free(s.startGame);
  Free(s.history);
  Free(s.skirmish);
}

// The skip bits are cleared even when the box is not shown, so a choice from an earlier start does
// not carry over. The game is paused only once the box is certain to be shown, since it is that
// box's button that resumes it.
void ShowSkipBoxAtStart() {
  uint32_t* word = GameFlags();
  *word &= ~kGameSkipBits;
  // The local creature's record (whose mind file would count too) is not
  // kept yet: more than one profile is what shows the box.
  if (GetProfileCount() <= 1 || TheSkipBox() == nullptr) return;
  if (GGame* game = TheGame()) game->SetPaused(true);
  TheSkipBox()->Show();
}

bool RunSkirmishGameBox() {
  SkirmishGameBox* box = TheSkirmishGameBox();
  if (box == nullptr) return false;
  // Results of an earlier run are wiped first, so leaving the box without pressing Start cannot
  // return an old path. On true, the caller finds the path in the box's `scriptPath`.
  box->started = false;
  box->scriptPath.clear();
  RunFrontEndBox(box);
  return box->started && !box->scriptPath.empty();
}
