/*
 * Runs the options page on which the player picks, edits, creates and deletes profiles, and keeps
 * one instance of it behind create, get and destroy functions. Every control and message answer
 * arrives in HandleEvent, which stores pending edits, changes the profile in use and redraws the
 * controls from it. The profile the page counts as current (currentName, currentIndex) is tracked
 * apart from the selected row; when they differ, a switch is pending and leaving asks for
 * confirmation. A message's answer comes back as a later event, so `question` remembers what was
 * asked.
 */
#include "game/boot/profileeditor.h"

#include <memory>

#include "game/boot/frontenddialogs.h"
#include "game/boot/game.h"
#include "game/boot/newprofilebox.h"
#include "game/boot/optionsdialogs.h"
#include "game/boot/playerprofile.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuppicture.h"
#include "game/temple/pathcreator.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

std::unique_ptr<ProfileEditor>& Instance() {
  static std::unique_ptr<ProfileEditor> editor;
  return editor;
}

std::u16string Text(int32_t n) { return GameText(n); }

// Replaces only the first "%s"; a pattern without one comes back unchanged. For example "Delete
// %s?" with "Ann" gives "Delete Ann?".
std::u16string Format(const std::u16string& pattern, const std::u16string& value) {
  const size_t at = pattern.find(u"%s");
  if (at == std::u16string::npos) return pattern;
  return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

// Folds only A to Z, so "ANN" equals "ann", but accented letters must match exactly.
bool SameIgnoringCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool Multiplayer() { return TheGame() != nullptr && TheGame()->State().IsMultiplayer(); }

// The game's own folder tree, or one of the current folder when no game
// object exists (the front end before a game, tests).
const PathCreator& Paths() {
  static PathCreator fallback{"."};
  if (GGame* game = TheGame()) return game->paths;
  return fallback;
}

// The creature-mind files' folder (a deleted profile's mind file goes).
constexpr char kCreatureMindFolder[] = "scripts/CreatureMind";

}  // namespace

// Takes one plain folder name below the profiles root. An empty key would name the root itself and
// ".." its parent, so those are refused along with anything holding a separator or colon. A folder
// that does not exist counts as success.
bool DeleteFolderTree(const PathCreator& paths, const std::string& key) {
  if (key.empty() || key == "." || key == ".." || key.find_first_of("/\\:") != std::string::npos) {
    DebugPrintf("profile folder \"%s\" refused: not a plain folder name\n", key.c_str());
    return false;
  }
  const std::string folder = paths.GetProfilesRootDir() + "\\" + key;
  if (!FolderExists(folder)) return true;  // nothing to delete
  if (!paths.RemoveFolderTree(folder)) {
    DebugPrintf("profile folder %s was not removed\n", folder.c_str());
    return false;
  }
  return true;
}

// The button order matters elsewhere: LayoutProfileButtons and the pending-switch methods address
// buttons by index (0 back, 1 new, 2 delete, 3 tattoos, 4 new game). The control pointers kept
// here are not deleted by this class; Destroy only clears them.
void ProfileEditor::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  const int32_t buttonFont = SetupButtonFont();
  new SetupStaticText(999, 100, 60, 600, 60, Text(3412), 4);
  list = new SetupList(kProfileList, 200, 120, 400, 160);
  list->font = buttonFont;
  buttons[0] = new SetupBigButton(kProfileBack, 30, 530, Text(3450), 40, 0, 2);
  buttons[0]->font = buttonFont;
  new SetupStaticText(999, 170, 295, 190, 64, Text(3455), 2);
  new SetupStaticText(999, 440, 295, 190, 64, Text(3456), 0);
  symbol = new SetupPicture(kProfileSymbol, 368, 295, nullptr, 0, 4, true, 64, false);
  auto* nameLabel = new SetupStaticText(999, 0, 370, 190, 40, Text(3415), 2);
  nameLabel->font = buttonFont;
  creatureName = new SetupEdit(kProfileCreatureName, 200, 370, 400, 40, std::u16string(), true);
  creatureName->font = buttonFont;
  creatureName->maxLength = kProfileNameChars;
  buttons[1] = new SetupBigButton(kProfileNew, 188, 450, Text(3425), 25, 2, 0);
  buttons[2] = new SetupBigButton(kProfileDelete, 388, 450, Text(3426), 25, 2, 0);
  buttons[3] = new SetupBigButton(kProfileTattoos, 471, 450, Text(3427), 25, 2, 0);
  buttons[4] = new SetupBigButton(kProfileNewGame, 588, 450, Text(3405), 25, 2, 0);
  AddOptionsTabs(2, width, height);
}

void ProfileEditor::Destroy() {
  DialogBoxBase::Destroy();
  list = nullptr;
  creatureName = nullptr;
  symbol = nullptr;
  for (SetupBigButton*& b : buttons) b = nullptr;
}

// While a switch is pending, Escape cannot close the page, so the player has to go through a
// button that asks the question.
bool ProfileEditor::CanEscapeClose() { return !switchPending && DialogBoxBase::CanEscapeClose(); }

// Works on a copy, so a record refused for an empty or over-long profile name leaves the one in
// use untouched. An empty creature name becomes the profile name, and a symbol above 15 becomes 0.
// It reads the controls directly, so it may run only between Create and Destroy.
void ProfileEditor::StoreProfileEdits() {
  PlayerProfileRecord record = CurrentPlayerProfile();
  record.creatureName = creatureName->text;
  record.playerSymbol = symbol->selected > 15 ? 0u : static_cast<uint32_t>(symbol->selected);
  if (record.profileName.empty() || record.profileName.size() > 64) return;
  if (record.creatureName.empty()) record.creatureName = record.profileName;
  CurrentPlayerProfile() = record;
  WritePlayerProfile(record);
}

void ProfileEditor::LayoutProfileButtons() {
  // The tattoo editor is not built: its button never shows.
  const bool tattoos = false;
  buttons[3]->SetHidden(!tattoos || switchPending);
  static const int32_t kWith[4] = {138, 305, 471, 638};
  static const int32_t kWithout[3] = {188, 388, 588};
  SetupBigButton* row[4] = {buttons[1], buttons[2], buttons[3], buttons[4]};
  // Both edges move together to keep the width of 25 given in Create.
  auto place = [](SetupBigButton* b, int32_t x) {
    b->x0 = x;
    b->x1 = x + 25;
  };
  if (!buttons[3]->hidden) {
    for (int i = 0; i < 4; ++i) place(row[i], kWith[i]);
  } else {
    place(row[0], kWithout[0]);
    place(row[1], kWithout[1]);
    place(row[3], kWithout[2]);
  }
}

void ProfileEditor::RefreshProfileEditor() {
  const PlayerProfileRecord& record = CurrentPlayerProfile();
  // A stored "?" shows as an empty field, which the next StoreProfileEdits turns into the profile
  // name.
  creatureName->text = record.creatureName == u"?" ? std::u16string() : record.creatureName;
  creatureName->caret = static_cast<int32_t>(creatureName->text.size());
  creatureName->RebuildDisplay();
  // The grid is set before the modulus, which divides by its cell count. With 16 cells, a stored
  // symbol of 18 selects cell 2.
  symbol->SetGrid(4);
  symbol->selected = static_cast<int32_t>(record.playerSymbol % static_cast<uint32_t>(symbol->cells));
  LayoutProfileButtons();
}

// Rebuilds the rows and finds currentName again by exact match; currentIndex stays -1 when that
// name is gone.
void ProfileEditor::FillProfileList() {
  list->Resize(0);
  const std::vector<std::u16string> names = TWNetGetProfileList();
  for (const std::u16string& n : names) list->AddItem(n);
  currentIndex = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == currentName) currentIndex = static_cast<int32_t>(i);
  // A lone profile that appeared through the new-profile box is adopted as current. currentIndex
  // is left at -1 here, so the activation that called this marks the switch as pending.
  if (names.size() == 1 && currentIndex != 0 && profilesChanged) {
    autoCurrent = true;
    currentName = names[0];
    list->selection = 0;
  }
  RefreshProfileEditor();
  list->UpdateHeights();
  list->ScrollToSelection(false);
}

void ProfileEditor::SetProfileSwitchPending() {
  buttons[0]->SetLabel(Text(5249));
  switchPending = true;
  LayoutProfileButtons();
}

void ProfileEditor::ClearProfileSwitchPending() {
  // An automatically adopted profile must still be confirmed, so until autoCurrent is reset a
  // request to clear the pending state sets it instead.
  if (autoCurrent) return SetProfileSwitchPending();
  buttons[0]->SetLabel(Text(3450));
  switchPending = false;
  LayoutProfileButtons();
}

void ProfileEditor::Refresh() {
  FillProfileList();
  list->selection = GetProfileIndex(GetCurrentProfileName());
  RefreshProfileEditor();
  creatureName->editable = !Multiplayer();
}

void ProfileEditor::ConfirmSwitch() {
  if (GGame* game = TheGame()) {
    game->SetPaused(false);
    game->loopState = kLoopContinue;
  }
  ClearProfileSwitchPending();
  CloseAllSetupBoxes();
}

// Makes the clicked row the profile in use. With no row selected it loads nothing: it returns to
// the current row, or to row 0 with a switch pending when there is no current one.
void ProfileEditor::OnListClick() {
  const int32_t chosen = list->selection;
  if (chosen < 0) {
    if (currentIndex == -1) {
      if (list->Count() > 0) {
        list->selection = 0;
        SetProfileSwitchPending();
      }
    } else {
      list->selection = currentIndex;
      ClearProfileSwitchPending();
    }
    return;
  }
  // The name is copied because Refresh empties and refills the list.
  const std::u16string name = list->items[static_cast<size_t>(chosen)].text;
  // Edits are stored before the profile changes; afterwards the old profile's name and symbol
  // would be written into the new one.
  StoreProfileEdits();
  UsePlayerProfile(name);
  Refresh();
  list->selection = chosen;
  // The mail driver follows the profile in use: its mail settings name the
  // mailbox (with a connection, as at start-up).
  if (GGame* game = TheGame(); game != nullptr && game->internetConnected == 1) game->ReloadMailDriver();
  // With currentIndex 1, clicking row 1 clears the pending switch and clicking row 2 sets it.
  if (chosen == currentIndex || autoCurrent) ClearProfileSwitchPending();
  else SetProfileSwitchPending();
}

// Carries out a confirmed deletion, then picks the profile to go on with: the current one if it
// survives, else the first one left, else the new-profile box opens.
void ProfileEditor::AnswerDelete() {
  const int32_t chosen = list->selection;
  if (chosen < 0 || chosen >= list->Count()) return;
  const std::u16string name = list->items[static_cast<size_t>(chosen)].text;
  // Forgetting the current name makes the search below fail, which leads to the first remaining
  // profile being adopted.
  if (list->Count() == 1 || chosen == currentIndex) {
    currentIndex = -1;
    openingIndex = -1;
    currentName.clear();
  }
  // Must come before the deletion, since the record in use may be the one being deleted and
  // storing it later would write it out again.
  StoreProfileEdits();
  DeleteFolderTree(Paths(), ProfileNameToKey(name));
  DeleteProfile(name, kCreatureMindFolder);
  const std::vector<std::u16string> left = TWNetGetProfileList();
  if (!left.empty()) {
    bool found = false;
    for (const std::u16string& n : left) found = found || n == currentName;
    if (!found || currentName.empty()) {
      UsePlayerProfile(left[0]);
      currentName = left[0];
      // Set before the calls below so that no later clear can drop the pending state.
      autoCurrent = true;
      SetProfileSwitchPending();
      Refresh();
      list->selection = 0;
    } else {
      UsePlayerProfile(currentName);
      Refresh();
      list->selection = GetProfileIndex(currentName);
      ClearProfileSwitchPending();
    }
  } else {
    // Keeps a deactivation from storing edits when no profile is left, and makes the next
    // activation rebuild the list.
    profilesChanged = true;
    SetProfileSwitchPending();
    Refresh();
    if (NewProfileBox* fresh = TheNewProfileBox()) fresh->Show();
  }
  RefreshProfileEditor();
}

void ProfileEditor::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t a, int32_t d) {
  const bool isTab = control != nullptr && control->id >= kOptionsTabs && control->id <= kOptionsTabs + 5;
  // Another tab is held back while a switch is pending: returning before HandleOptionsTabs keeps
  // the page open until the question is answered. Tab 2 is this page's own.
  if (event == kSetupClick && isTab && control->id != kOptionsTabs + 2 && switchPending) {
    question = kProfileAskLeaveSwitched;
    b->ShowMessage(Text(3567), 3, 0);
    return;
  }
  HandleOptionsTabs(event, b, control);
  switch (event) {
    case kSetupActivated: {
      if (profilesChanged) {
        // Back from the new-profile box.
        FillProfileList();
        const std::vector<std::u16string> names = TWNetGetProfileList();
        const std::u16string used = GetCurrentProfileName();
        for (size_t i = 0; i < names.size(); ++i) {
          // A single profile is taken whatever name is in use.
          if (names.size() == 1 || SameIgnoringCase(names[i], used)) {
            list->selection = static_cast<int32_t>(i);
            UsePlayerProfile(names[i]);
            break;
          }
        }
        RefreshProfileEditor();
      } else {
        // Reset first, because ClearProfileSwitchPending below would otherwise set the pending
        // state again.
        autoCurrent = false;
        Refresh();
        currentName = GetCurrentProfileName();
        sessionProfile = currentName;
        // Refresh looked up the previous currentName, so the index is taken anew from the selected
        // row.
        currentIndex = openingIndex = list->selection;
        ClearProfileSwitchPending();
      }
      if (currentIndex == -1 || list->selection != currentIndex) SetProfileSwitchPending();
      else ClearProfileSwitchPending();
      question = kProfileNoQuestion;
      profilesChanged = false;
      symbolAtOpening = CurrentPlayerProfile().playerSymbol;
      return;
    }
    case kSetupDeactivated:
      // After the New button the edits are already stored, so they are not stored again here.
      if (!profilesChanged) StoreProfileEdits();
      return;
    case kSetupCharacter:
      // 13 is Enter and 27 is Escape.
      if (a == 13 || a == 27) StoreProfileEdits();
      return;
    case kSetupHeld:
      if (control == list && list->selection < 0) OnListClick();
      return;
    case kSetupClick: {
      if (control == nullptr) return;
      switch (control->id) {
        case kProfileList: OnListClick(); break;
        case kProfileNew:
          StoreProfileEdits();
          profilesChanged = true;
          if (NewProfileBox* fresh = TheNewProfileBox()) fresh->Show();
          break;
        case kProfileBack:
          StoreProfileEdits();
          // Tested before switchPending, which is normally set as well; this message is answered
          // by its confirm button, not by yes.
          if (autoCurrent) {
            question = kProfileAskAutoCurrent;
            b->ShowMessage(Text(3566), 0, 0);
          } else if (switchPending) {
            question = kProfileAskLeaveSwitched;
            b->ShowMessage(Text(3567), 3, 0);
          } else if (CurrentPlayerProfile().playerSymbol != symbolAtOpening && Multiplayer()) {
            // Moving the baseline makes the notice appear once per change, so the next Back click
            // closes the page.
            symbolAtOpening = CurrentPlayerProfile().playerSymbol;
            question = kProfileSymbolNotice;
            b->ShowMessage(Text(6906), 0, 0);
          } else {
            PopSetupBox();
          }
          break;
        case kProfileDelete:
          if (list->selection >= 0 && list->Count() > 0) {
            question = kProfileAskDelete;
            b->ShowMessage(Format(Text(3457), list->items[static_cast<size_t>(list->selection)].text), 3, 0);
          }
          break;
        case kProfileNewGame:
          question = kProfileAskNewGame;
          b->ShowMessage(Text(6710), 3, 0);
          break;
        default: break;
      }
      return;
    }
    case kSetupDefaultButton: {
      if (question == kProfileSymbolNotice) question = kProfileNoQuestion;
      const bool yes = a == kSetupYesId;
      switch (question) {
        case kProfileAskNewGame:
          if (yes) {
            StoreProfileEdits();
            if (GGame* game = TheGame()) game->loopState = kLoopNewGame;
          }
          break;
        case kProfileAskDelete:
          if (yes) AnswerDelete();
          break;
        case kProfileAskLeaveSwitched:
          if (yes) ConfirmSwitch();
          break;
        case kProfileAskAutoCurrent:
          if (a == kSetupConfirmId) ConfirmSwitch();
          break;
        default: break;
      }
      // Cleared after any answer, so a later one cannot repeat the action.
      question = kProfileNoQuestion;
      (void)d;
      return;
    }
    default: return;
  }
}

// Null before CreateProfileEditor and after DestroyProfileEditor.
ProfileEditor* TheProfileEditor() { return Instance().get(); }

void CreateProfileEditor() {
  auto& editor = Instance();
  editor = std::make_unique<ProfileEditor>();
  ProfileEditor* e = editor.get();
  // The handler holds a plain pointer to the editor, so the box must not deliver events after the
  // editor is freed.
  e->Create(780, 500, [e](int32_t ev, SetupBox* b, SetupControl* c, int32_t a, int32_t d) { e->HandleEvent(ev, b, c, a, d); });
}

void DestroyProfileEditor() {
  auto& editor = Instance();
  // The box is torn down before the object its handler points to is freed; without an editor this
  // does nothing.
  if (editor != nullptr) editor->Destroy();
  editor.reset();
}
