/*
 * Runs three nested set-up boxes whose edits travel outwards one level at a time. The spell box's
 * OK writes into the landscape box's `local`, the landscape box's OK into the multiplayer box's
 * `local`, and only the multiplayer box's OK reaches the game's record. Activation calls Refresh,
 * which reloads `local` from `edited`, or from the game-wide record when that is null; in the two
 * outer boxes a raised keep byte skips that reload once. Mouse clicks and keys share one click
 * routine per box. Destruction releases the inner boxes first, because they point into their
 * owners.
 */
#include "game/boot/setupboxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/boot/onlinelandscapes.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/wide.h"

namespace {

constexpr int32_t kBoxWidth = 748, kBoxHeight = 548;
constexpr float kLevelDefault = 0.75f;

// The lobby flags sit beside the box rather than inside it, so they can be read before
// CreateSetupBoxes and keep their state after DestroySetupBoxes.
struct SetupBoxSet {
  std::unique_ptr<SetupMultiplayerMain> main;
  SetupLobbyRefresh refresh;
};

SetupBoxSet& Set() {
  static SetupBoxSet s;
  return s;
}

std::u16string Text(int32_t n) { return GameText(n); }

// The first "%d" (or "%s") of a text replaced by `value`.
std::u16string FormatWith(const std::u16string& pattern, const std::u16string& value) {
  // "%d" is looked for first, so a text holding both marks has only its "%d" replaced, and a text
  // with neither comes back unchanged. Both marks are two characters long, hence the `at + 2`.
  for (const char16_t* mark : {u"%d", u"%s"}) {
    const size_t at = pattern.find(mark);
    if (at != std::u16string::npos) return pattern.substr(0, at) + value + pattern.substr(at + 2);
  }
  return pattern;
}

// Digits and the minus sign are ASCII, so widening char by char already gives valid UTF-16.
std::u16string Number(int32_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// Called on every frame event, so it returns early when the wanted text is already shown and
// rebuilds the display only on a change. Text number 0 empties the line.
void SetHelp(SetupEdit* help, int32_t textNumber) {
  if (help == nullptr) return;
  const std::u16string wanted = textNumber != 0 ? Text(textNumber) : std::u16string();
  if (help->text == wanted) return;
  help->text = wanted;
  // The old caret, selection and scroll could lie beyond the end of the new text, so they return
  // to the start before the display is rebuilt.
  help->caret = help->selectionStart = help->selectionEnd = 0;
  help->scrollChar = 0;
  help->RebuildDisplay();
}

SetupEdit* MakeHelpLine() {
  auto* help = new SetupEdit(kSetupBoxHelpLine, 150, 525, 500, 30, std::u16string(), false);
  help->font = SetupTextFont();
  return help;
}

// Enter or keypad Enter without modifiers (event 2).
bool IsEnter(int32_t key, int32_t flags) {
  return (key == kSetupKeyEnter || key == kSetupKeyPadEnter) && (flags & 0x70) == 0;
}
bool IsEscape(int32_t key, int32_t flags) { return key == kSetupKeyEscape && (flags & 0x70) == 0; }

// The landscape name's narrow form, cut to the record's field without
// splitting a character.
void StoreName(const std::u16string& wide, std::array<char, 200>& field) {
  std::string narrow = platform::Utf16ToUtf8(wide);
  // At most 199 bytes fit before the terminator. The loop then steps back while the first byte
  // left out is a UTF-8 continuation byte: with a two-byte character at 198 and 199, n goes from
  // 199 to 198 and the whole character is dropped.
  size_t n = std::min(narrow.size(), field.size() - 1);
  while (n > 0 && n < narrow.size() && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field.data(), narrow.data(), n);
  field[n] = '\0';
}

// Empties the list first, so that filling it again at each activation does not append a second
// set. Item i takes text firstText + i.
void FillList(SetupList* list, int32_t firstText, int32_t count) {
  list->Resize(0);
  for (int32_t i = 0; i < count; ++i) list->AddItem(Text(firstText + i));
  list->UpdateHeights();
}

// `flags` must hold at least `count` bytes. The checked total is rebuilt from zero along with the
// marks, so the two agree after a reload.
void FillChecks(SetupMultiList* list, int32_t firstText, int32_t count, const uint8_t* flags) {
  FillList(list, firstText, count);
  list->checkedCount = 0;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(list->checked.size()); ++i) {
    list->checked[static_cast<size_t>(i)] = flags[i] != 0 ? 1 : 0;
    list->checkedCount += flags[i] != 0 ? 1 : 0;
  }
}

}  // namespace

// A count of 4 gives (4 - 2) / 5 = 0.4. The clamp keeps a count outside the range on the slider: 9
// would give 1.4 and is placed at 1.0.
float SetupCountPosition(int32_t count) {
  const float p = static_cast<float>(count - kSetupCountLeast) / static_cast<float>(kSetupCountMost - kSetupCountLeast);
  return std::clamp(p, 0.0f, 1.0f);
}

int32_t SetupCountFromPosition(float position) {
  // std::clamp passes a NaN through, and rounding one has no defined result, so a non-finite
  // position counts as 0 and yields the least count.
  if (!std::isfinite(position)) position = 0.0f;
  const float p = std::clamp(position, 0.0f, 1.0f);
  // Rounds to the nearest step, halves upwards: position 0.5 gives 2.5, which rounds to 3 and
  // returns 5. Positions made by SetupCountPosition come back as the same count.
  return static_cast<int32_t>(std::lround(p * static_cast<float>(kSetupCountMost - kSetupCountLeast))) +
         kSetupCountLeast;
}

// Both comparisons are strict, so exactly 0.3f or 0.6f gets the middle word, as does a NaN, for
// which both tests are false.
std::u16string DescribeLevel(float level) {
  if (level < 0.3f) return Text(4438);
  if (level > 0.6f) return Text(4440);
  return Text(4439);
}

SetupLobbyRefresh& TheSetupLobbyRefresh() { return Set().refresh; }

// Reports only the first problem found, and writes an empty reason when the record is usable, so a
// caller's old text does not linger. `level` is the count here, while `factors` holds the levels.
bool SetupOptionsUsable(const GameSetupOptions& o, std::string* why) {
  std::string reason;
  if (o.level < kSetupCountLeast || o.level > kSetupCountMost) {
    reason = "the count " + std::to_string(o.level) + " is outside 2..7";
  } else {
    for (size_t i = 0; i < o.factors.size(); ++i) {
      const float f = o.factors[i];
      // The finite test is needed on its own, because a NaN is neither below 0 nor above 1 and
      // would pass the two range tests.
      if (!std::isfinite(f) || f < 0.0f || f > 1.0f) {
        reason = "level " + std::to_string(i + 1) + " is not a number within 0..1";
        break;
      }
    }
  }
  if (why != nullptr) *why = reason;
  return reason.empty();
}

// ---------------------------------------------------------------- spells

void SpellSetupBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = SetupButtonFont();
  help = MakeHelpLine();
  new SetupBigButton(kSetupBoxOk, 40, 520, Text(kTextOk), 40, 0, 2);
  new SetupBigButton(kSetupBoxCancel, 720, 520, Text(kTextCancel), 40, 1, 3);
  new SetupStaticText(999, 90, 100, 200, 30, Text(4333), 0);
  new SetupStaticText(999, 330, 100, 200, 30, Text(4345), 0);
  // The second row is the left list and the first row the right one. Both are filled from text
  // 4334 on, so entry i has the same name in each.
  secondRow = new SetupMultiList(kSetupSpellSecondRow, 90, 140, 230, 200, 10);
  firstRow = new SetupMultiList(kSetupSpellFirstRow, 330, 140, 200, 200, kGameSetupRowSlots);
}

// The control pointers are cleared once the base has taken the box down; Create must run again
// before Refresh or HandleEvent can use them.
void SpellSetupBox::Destroy() {
  DialogBoxBase::Destroy();
  help = nullptr;
  firstRow = secondRow = nullptr;
}

// Unlike the outer boxes this one has no keep byte, so each activation drops ticks that were not
// confirmed and reloads the whole record.
void SpellSetupBox::Refresh() {
  firstRow->Resize(0);
  secondRow->Resize(0);
  local = edited != nullptr ? *edited : GetGameSetupOptions();
  FillChecks(secondRow, 4334, 10, local.secondRow.data());
  FillChecks(firstRow, 4334, kGameSetupRowSlots, local.firstRow.data());
}

void SpellSetupBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t b) {
  auto click = [this](SetupControl* c) {
    if (c == nullptr) return;
    GameSetupOptions& target = edited != nullptr ? *edited : GetGameSetupOptions();
    if (c->id == kSetupBoxOk && !c->hidden) {
      TheSetupLobbyRefresh().gameListing = true;
      // The whole record is copied, not just the two rows; the fields this box does not show go
      // back with the values they had at activation.
      target = local;
      // Raised before the pop, so that the landscape box's next Refresh keeps its own copy, into
      // which the flags were just written, instead of reloading it. Cancel raises it too, to save
      // the landscape box's other unconfirmed edits.
      if (ownerKeep != nullptr) *ownerKeep = true;
      PopSetupBox();
    } else if (c->id == kSetupBoxCancel && !c->hidden) {
      if (ownerKeep != nullptr) *ownerKeep = true;
      PopSetupBox();
    } else if (c == firstRow) {
      // The list's marks are copied into `local` after each click on it; OK then stores `local`
      // without looking at the lists.
      for (int32_t i = 0; i < kGameSetupRowSlots; ++i) local.firstRow[static_cast<size_t>(i)] = firstRow->checked[static_cast<size_t>(i)];
    } else if (c == secondRow) {
      for (int32_t i = 0; i < 10; ++i) local.secondRow[static_cast<size_t>(i)] = secondRow->checked[static_cast<size_t>(i)];
    }
  };
  switch (event) {
    case kSetupFrame:
      SetHelp(help, control == nullptr ? 0 : control == firstRow ? 4458 : control == secondRow ? 4459 : 0);
      return;
    case kSetupClick: click(control); return;
    case kSetupKey:
      // Enter acts as a click on the focused control, and Escape as a click on Cancel, so the keys
      // go through the same hidden checks as the mouse.
      if (IsEnter(a, b)) click(box->focus);
      else if (IsEscape(a, b)) click(box->FindControl(kSetupBoxCancel));
      return;
    case kSetupActivated: Refresh(); return;
    default: return;
  }
}

// ---------------------------------------------------------------- landscape

SetupLandscapeBox::SetupLandscapeBox() = default;
SetupLandscapeBox::~SetupLandscapeBox() = default;

// The count, switches and levels take their starting values from `local`, so it must be reset
// before this runs, as SetupMultiplayerMain::CreateSubDialogs does.
void SetupLandscapeBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = SetupTextFont();
  help = MakeHelpLine();
  new SetupBigButton(kSetupBoxOk, 40, 520, Text(kTextOk), 40, 0, 2);
  new SetupBigButton(kSetupBoxCancel, 720, 520, Text(kTextCancel), 40, 1, 3);
  name = new SetupEdit(kSetupLandName, 100, 440, 100, 30, std::u16string(), true);
  new SetupStaticText(999, 100, 410, 110, 40, Text(4446), 0);
  countLabel = new SetupStaticText(999, 100, 80, 210, 40, std::u16string(), 0);
  count = new SetupSlider(kSetupLandCount, 100, 100, 100, 20, SetupCountPosition(local.level), std::u16string());
  static const int32_t kCheckTexts[7] = {4325, 4326, 4328, 4329, 4330, 4331, 4332};
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t id = kSetupLandFirstCheck + i;
    // Even ids form the left column and odd ids the right, two to a row. Id 4 lands at (100, 130),
    // id 5 at (400, 130), and id 10 at (100, 220), alone in row 3.
    const bool left = id % 2 == 0;
    const int32_t row = left ? (id - 4) / 2 : (id - 5) / 2;
    checks[i] = new SetupCheckBox(id, left ? 100 : 400, 130 + 30 * row, false, *CheckByte(id) != 0,
                                  Text(kCheckTexts[i]), 20);
    checks[i]->labelSide = 0;
  }
  // Levels 1, 2, 3: sliders 12, 11, 13 over their labels.
  static const int32_t kLevelIds[3] = {kSetupLandLevel1, kSetupLandLevel2, kSetupLandLevel3};
  static const int32_t kLevelX[3] = {100, 320, 540};
  // Maps screen order to storage: the leftmost slider, id 12, edits factors[1], id 11 edits
  // factors[0] and id 13 factors[2]. Refresh and HandleEvent repeat this table, and all three must
  // agree or a slider would show one level and change another.
  static const size_t kLevelField[3] = {1, 0, 2};
  for (int32_t i = 0; i < 3; ++i) {
    levels[i] = new SetupSlider(kLevelIds[i], kLevelX[i], 290, 100, 20, local.factors[kLevelField[i]], std::u16string());
    levelLabels[i] = new SetupStaticText(999, kLevelX[i], 260, 250, 30, std::u16string(), 0);
  }
  new SetupStaticText(999, 100, 310, 250, 30, Text(4798), 0);
  firstChoice = new SetupList(kSetupLandFirstChoice, 100, 350, 200, 60);
  new SetupStaticText(999, 320, 310, 250, 30, Text(4799), 0);
  secondChoice = new SetupList(kSetupLandSecondChoice, 320, 350, 200, 60);
  new SetupButton(kSetupLandSpellButton, 320, 440, 200, 30, Text(4800), 0);
  // Each label from its own slider's value.
  ShowCount();
  for (int32_t i = 0; i < 3; ++i) ShowLevel(i);
}

// The spell box is pointed at this box's `local` and keep byte, not at the outer record, so its OK
// is still undone if this box is cancelled.
void SetupLandscapeBox::CreateSubDialogs() {
  spells = std::make_unique<SpellSetupBox>();
  spells->local.Reset();
  SpellSetupBox* s = spells.get();
  s->Create(kBoxWidth, kBoxHeight,
            [s](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { s->HandleEvent(e, x, c, a, d); });
  s->edited = &local;
  s->ownerKeep = &keepLocalCopy;
}

// The spell box goes first, since it holds pointers to this box's `local` and keep byte.
void SetupLandscapeBox::Destroy() {
  if (spells != nullptr) spells->Destroy();
  spells.reset();
  DialogBoxBase::Destroy();
  help = name = nullptr;
  countLabel = nullptr;
  count = nullptr;
  for (SetupCheckBox*& c : checks) c = nullptr;
  for (SetupSlider*& s : levels) s = nullptr;
  for (SetupStaticText*& l : levelLabels) l = nullptr;
  firstChoice = secondChoice = nullptr;
}

// Ids 6 to 10 map to switches3to8[0] to [4], so id 8 gives [2]. The clamp keeps the index within
// those five for other ids.
uint8_t* SetupLandscapeBox::CheckByte(int32_t id) {
  if (id == 4) return &local.switch1;
  if (id == 5) return &local.switch2;
  return &local.switches3to8[static_cast<size_t>(std::clamp(id - 6, 0, 4))];
}

void SetupLandscapeBox::ShowCount() {
  countLabel->SetLabel(FormatWith(Text(4327), Number(local.level)));
}

// Reads the slider rather than `local`, so the slider's value must be set before this is called.
void SetupLandscapeBox::ShowLevel(int32_t which) {
  static const int32_t kTexts[3] = {4443, 4444, 4445};
  levelLabels[which]->SetLabel(FormatWith(Text(kTexts[which]), DescribeLevel(levels[which]->value)));
}

void SetupLandscapeBox::Refresh() {
  // The keep byte is used up by one activation; the next one reloads unless it has been raised
  // again.
  if (keepLocalCopy) keepLocalCopy = false;
  else local = edited != nullptr ? *edited : GetGameSetupOptions();
  for (int32_t i = 0; i < 7; ++i) checks[i]->checked = *CheckByte(kSetupLandFirstCheck + i) != 0;
  count->value = SetupCountPosition(local.level);
  static const size_t kLevelField[3] = {1, 0, 2};
  for (int32_t i = 0; i < 3; ++i) {
    const float v = local.factors[kLevelField[i]];
    // std::clamp would let a NaN through, so a non-finite level puts the slider at 0.75. Only the
    // slider is set here; the factor in `local` changes when the slider is held.
    levels[i]->value = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : kLevelDefault;
  }
  FillList(firstChoice, 4801, 5);
  FillList(secondChoice, 4806, 4);
  // Checks the stored index against the filled list, so both FillList calls must come first. With
  // five items, index 4 is selected and 5 or -1 leaves nothing selected.
  auto select = [](SetupList* list, int32_t index) { list->selection = index >= 0 && index < list->Count() ? index : -1; };
  select(firstChoice, local.counters[0]);
  select(secondChoice, local.counters[1]);
}

// The typed name lives only in the edit control until now, so it must be put into `local` before
// `local` is copied out. The target is normally the multiplayer box's copy, so the game's record
// is still unchanged after this.
void SetupLandscapeBox::Confirm() {
  GameSetupOptions& target = edited != nullptr ? *edited : GetGameSetupOptions();
  StoreName(name->text, local.firstText);
  target = local;
  TheSetupLobbyRefresh().gameListing = true;
  TheSetupLobbyRefresh().channel = true;
  PopSetupBox();
}

void SetupLandscapeBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t b) {
  auto click = [this](SetupControl* c) {
    if (c == nullptr) return;
    const int32_t id = c->id;
    if (id == kSetupLandSpellButton) {
      if (spells != nullptr) spells->Show();
      return;
    }
    if (c->hidden && (id == kSetupBoxOk || id == kSetupBoxCancel)) return;
    if (id == kSetupBoxOk) {
      Confirm();
      return;
    }
    if (id == kSetupBoxCancel) {
      TheSetupLobbyRefresh().channel = true;
      PopSetupBox();
      return;
    }
    if (id >= kSetupLandFirstCheck && id <= kSetupLandLastCheck) {
      // The byte in `local` is toggled and the check box then set from it, so the picture follows
      // the data whatever state the control was in.
      uint8_t* byte = CheckByte(id);
      *byte = *byte != 0 ? 0 : 1;
      checks[id - kSetupLandFirstCheck]->checked = *byte != 0;
    } else if (c == firstChoice) {
      local.counters[0] = firstChoice->selection;
    } else if (c == secondChoice) {
      local.counters[1] = secondChoice->selection;
    }
  };
  switch (event) {
    case kSetupFrame: {
      int32_t text = 0;
      const int32_t id = control != nullptr ? control->id : -1;
      // Leaves the help line as it was while the pointer is on the count slider, rather than
      // clearing it.
      if (id == kSetupLandCount) return;
      if (id == kSetupLandName) text = 4446;
      else if (id == 4) text = 4447;
      else if (id == 5) text = 4449;
      else if (id >= 6 && id <= 13) text = 4450 + (id - 6);
      SetHelp(help, text);
      return;
    }
    case kSetupHeld:
      if (control == count) {
        // Stores the nearest whole count while the slider itself stays where it was dragged:
        // position 0.33 gives 1.65, which rounds to 2 and stores 4.
        local.level = SetupCountFromPosition(count->value);
        ShowCount();
      } else {
        static const size_t kLevelField[3] = {1, 0, 2};
        for (int32_t i = 0; i < 3; ++i) {
          if (control != levels[i]) continue;
          local.factors[kLevelField[i]] = levels[i]->value;
          ShowLevel(i);
        }
      }
      return;
    case kSetupClick: click(control); return;
    case kSetupKey:
      if (IsEnter(a, b)) click(box->focus);
      else if (IsEscape(a, b)) click(box->FindControl(kSetupBoxCancel));
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupDeactivated:
      // Raised however the box is left. The multiplayer box then keeps its copy, which holds the
      // new values after OK and its earlier ones after Cancel.
      if (ownerKeep != nullptr) *ownerKeep = true;
      return;
    default: return;
  }
}

// ---------------------------------------------------------------- multiplayer

SetupMultiplayerMain::SetupMultiplayerMain() = default;
SetupMultiplayerMain::~SetupMultiplayerMain() = default;

void SetupMultiplayerMain::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = SetupTextFont();
  help = MakeHelpLine();
  new SetupBigButton(kSetupBoxOk, 720, 520, Text(kTextOk), 40, 1, 3);
  onlineButton = new SetupButton(kSetupMainOnlineButton, 400, 150, 200, 100, Text(4833), 0);
  landscapeButton = new SetupButton(kSetupMainLandscapeButton, 400, 300, 200, 100, Text(4834), 0);
  onlineCheck = new SetupCheckBox(kSetupMainOnlineCheck, 275, 190, true, true, Text(4835), 20);
  generatedCheck = new SetupCheckBox(kSetupMainGeneratedCheck, 275, 340, true, false, Text(4836), 20);
}

void SetupMultiplayerMain::CreateSubDialogs() {
  landscape = std::make_unique<SetupLandscapeBox>();
  landscape->local.Reset();
  SetupLandscapeBox* l = landscape.get();
  l->Create(kBoxWidth, kBoxHeight,
            [l](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { l->HandleEvent(e, x, c, a, d); });
  // The landscape box edits this box's copy, and its own CreateSubDialogs adds the spell box one
  // level further in.
  l->edited = &local;
  l->ownerKeep = &keepLocalCopy;
  l->CreateSubDialogs();
}

void SetupMultiplayerMain::Destroy() {
  if (landscape != nullptr) landscape->Destroy();
  landscape.reset();
  DialogBoxBase::Destroy();
  help = nullptr;
  onlineButton = landscapeButton = nullptr;
  onlineCheck = generatedCheck = nullptr;
}

void SetupMultiplayerMain::Refresh() {
  if (keepLocalCopy) {
    keepLocalCopy = false;
  } else {
    const GameSetupOptions& from = edited != nullptr ? *edited : GetGameSetupOptions();
    // The reason is kept in `refusal`, which becomes empty again as soon as a usable record is
    // loaded.
    if (SetupOptionsUsable(from, &refusal)) {
      local = from;
    } else {
      // A record the boxes cannot show (a damaged or hostile one) is not
      // edited: the box starts from the defaults, which OK would store.
      DebugPrintf("The game set-up record was refused (%s): the defaults are used\n", refusal.c_str());
      local.Reset();
    }
  }
  // Exactly one of the two kinds is shown as chosen, and only that kind's button is visible.
  const bool online = local.onlineMap != 0;
  onlineButton->SetHidden(!online);
  onlineCheck->checked = online;
  landscapeButton->SetHidden(online);
  generatedCheck->checked = !online;
}

void SetupMultiplayerMain::OpenOnlineLandscapes() {
  SetupOnlineLandscapes* dialog = TheOnlineLandscapes();
  // A dialog that has not been made is reported with the same message as a missing connection.
  if (dialog == nullptr || !CheckForInternetConnection()) {
    box->ShowMessage(Text(kTextNoInternet), 0, 0);
    return;
  }
  // The dialog is handed raw pointers into this box's copy and to its keep byte, so this box must
  // outlive the dialog's use of them.
  dialog->target = local.onlineMapEntry.data();
  dialog->targetKeep = &keepLocalCopy;
  dialog->mode = kLandscapesChoosing;
  dialog->Show();
}

void SetupMultiplayerMain::ChooseKind(bool online) {
  SetupCheckBox* clicked = online ? onlineCheck : generatedCheck;
  SetupCheckBox* other = online ? generatedCheck : onlineCheck;
  // With no local map to pick, the online check is taken back and the kind stored in `local` does
  // not change.
  if (online && !SetupOnlineLandscapes::HasLocalMaps()) {
    onlineCheck->checked = false;
    box->ShowMessage(Text(kTextNoLocalMaps), 0, 0);
    return;
  }
  // The kind already chosen: the click only keeps its box checked.
  if ((local.onlineMap != 0) == online) {
    clicked->checked = true;
    return;
  }
  other->checked = false;
  clicked->checked = true;
  onlineButton->SetHidden(!online);
  landscapeButton->SetHidden(online);
  local.onlineMap = online ? 1 : 0;
  // Switching to online without a map name opens the chooser at once; a name kept from earlier is
  // simply reused.
  if (online && local.OnlineMapName()[0] == 0) OpenOnlineLandscapes();
}

void SetupMultiplayerMain::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t b) {
  auto click = [this](SetupControl* c) {
    if (c == nullptr) return;
    if (c == onlineButton) {
      OpenOnlineLandscapes();
    } else if (c == landscapeButton) {
      if (landscape != nullptr) landscape->Show();
    } else if (c == onlineCheck) {
      ChooseKind(true);
    } else if (c == generatedCheck) {
      ChooseKind(false);
    } else if (c->id == kSetupBoxOk && !c->hidden) {
      // The one place where these boxes write to the record given to CreateSetupBoxes, or to the
      // game-wide one when none was given.
      GameSetupOptions& target = edited != nullptr ? *edited : GetGameSetupOptions();
      target = local;
      TheSetupLobbyRefresh().gameListing = true;
      PopSetupBox();
    }
  };
  switch (event) {
    case kSetupFrame:
      if (control != nullptr) SetHelp(help, 0);
      return;
    case kSetupClick: click(control); return;
    case kSetupKey:
      // Escape stores the edits here just as OK does: this box has no Cancel button, and the id
      // used for Cancel elsewhere, 1, belongs to the online check box.
      if (IsEnter(a, b)) click(box->focus);
      else if (IsEscape(a, b)) click(box->FindControl(kSetupBoxOk));
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupDeactivated:
      TheSetupLobbyRefresh().gameListing = true;
      TheSetupLobbyRefresh().channel = true;
      return;
    default: return;
  }
}

// Null until CreateSetupBoxes has run, and again after DestroySetupBoxes.
SetupMultiplayerMain* TheSetupMultiplayerMain() { return Set().main.get(); }

// Only the pointer to `record` is kept, so the record must live as long as the boxes. A null
// pointer is resolved to the game-wide record each time it is needed, not here.
void CreateSetupBoxes(GameSetupOptions* record) {
  SetupBoxSet& s = Set();
  s.main = std::make_unique<SetupMultiplayerMain>();
  SetupMultiplayerMain* m = s.main.get();
  m->Create(kBoxWidth, kBoxHeight,
            [m](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { m->HandleEvent(e, x, c, a, d); });
  m->edited = record;
  m->CreateSubDialogs();
}

// Does nothing when no box exists. Destroy works down the chain of sub-boxes before the memory is
// released.
void DestroySetupBoxes() {
  SetupBoxSet& s = Set();
  if (s.main != nullptr) s.main->Destroy();
  s.main.reset();
}
