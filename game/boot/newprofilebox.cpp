/*
 * Asks the player for a new profile's name and symbol, makes the profile and puts it in use, and
 * holds the frame loop that runs one front-end dialog by itself. CreateNewProfileBox builds the
 * single instance, whose events return through a lambda to HandleEvent; that clears the box on
 * activation and sends the create button and Enter to CreateProfile. RunNewProfileBox decides
 * whether to ask at all and, if so, hands the box to RunFrontEndBox. The loop passes no result
 * back, so the outcome is read from the current profile's name.
 */
#include "game/boot/newprofilebox.h"

#include <algorithm>
#include <memory>

#include "game/boot/bootstage.h"
#include "game/boot/frontendbackground.h"
#include "game/boot/frontenddialogs.h"
#include "game/boot/frontendpointer.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/playerprofile.h"
#include "game/boot/renderlink.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "game/core/state/savegame.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuppicture.h"
#include "game/world/display/statusui.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/clock.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace {

std::unique_ptr<NewProfileBox>& Instance() {
  static std::unique_ptr<NewProfileBox> box;
  return box;
}

}  // namespace

int32_t ProfileNameRefusal(const std::u16string& name) {
  if (name.empty() || name.size() > 64) return kTextProfileNameRefused;
  // The name becomes the key of the profile's folder: a name of dots alone
  // or one holding a folder separator reads as a path, and is refused.
  const bool dots = std::all_of(name.begin(), name.end(), [](char16_t c) { return c == u'.'; });
  // A dot inside a name is accepted: "a.b" passes both tests, while ".." fails the first and "a:b"
  // the second.
  const bool separator = name.find_first_of(u"/\\:") != std::u16string::npos;
  if (dots || separator) return kTextProfileNameRefused;
  return 0;
}

void NewProfileBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  symbol = new SetupPicture(123, 368, 300, nullptr, 0, 4, true, 64, false);
  new SetupStaticText(999, 100, 150, 600, 50, GameText(kTextNewProfileTitle), 1);
  cancel = new SetupBigButton(kNewProfileCancel, 610, 400, GameText(2595), 40, 1, 3);
  create = new SetupBigButton(kNewProfileCreate, 150, 400, GameText(2596), 40, 0, 2);
  new SetupStaticText(999, 100, 300, 250, 64, GameText(3455), 2);
  new SetupStaticText(999, 450, 300, 250, 64, GameText(3456), 0);
  name = new SetupEdit(kNewProfileName, 200, 230, 400, 50, std::u16string(), true);
  name->maxLength = kProfileNameChars;
}

void NewProfileBox::Destroy() {
  DialogBoxBase::Destroy();
  name = nullptr;
  create = cancel = nullptr;
  symbol = nullptr;
}

void NewProfileBox::Refresh() {
  name->text.clear();
  name->RebuildDisplay();
  box->SetFocus(name);
  // With no profile at all there is nothing to go back to, so cancel is hidden; HandleEvent tests
  // the same flag, which makes Escape follow the button.
  cancel->SetHidden(GetProfileCount() == 0);
  cancelled = false;
  refusal = 0;
  symbol->selected = 0;
}

bool NewProfileBox::CreateProfile() {
  const std::u16string wanted = name->text;
  if (ProfileExists(wanted)) {
    refusal = kTextProfileTaken;
  } else {
    refusal = ProfileNameRefusal(wanted);
  }
  // Creation runs just for a name that passed both checks; if it still fails, the player sees the
  // same text as for a refused name and the box stays open.
  if (refusal == 0 && !CreateDefaultProfile(wanted)) refusal = kTextProfileNameRefused;
  if (refusal != 0) {
    box->ShowMessage(GameText(refusal), 0, 0);
    return false;
  }
  // The creature takes the profile's name while it has none.
  PlayerProfileRecord record = CurrentPlayerProfile();
  // If the new profile cannot be read back it is still taken into use below, but without the
  // chosen symbol or creature name.
  if (ReadPlayerProfile(wanted, &record)) {
    if (record.creatureName.empty() || record.creatureName == u"?") record.creatureName = wanted;
    record.playerSymbol = static_cast<uint32_t>(symbol->selected % 16);
    WritePlayerProfile(record);
  }
  // This follows the write, so the profile already holds its symbol and creature name when it
  // becomes current. MakeProfileFolders is given no name and therefore comes after the switch.
  UsePlayerProfile(wanted);
  MakeProfileFolders();
  PopSetupBox();
  return true;
}

void NewProfileBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t) {
  switch (event) {
    case kSetupActivated: Refresh(); return;
    case kSetupDefaultButton:
      // A refusal was read: the name is edited again.
      box->SetFocus(name);
      return;
    case kSetupClick:
      if (control == nullptr) return;
      if (control->id == kNewProfileCreate) CreateProfile();
      else if (control->id == kNewProfileCancel && !cancel->hidden) {
        cancelled = true;
        PopSetupBox();
      }
      return;
    // While a message is open both keys are left to it, or the Enter that answers a refusal would
    // try to create the profile again.
    case kSetupCharacter:
      // Enter creates, Escape cancels (the name field's own Enter report is
      // a click on the field, which creates nothing).
      if (a == 13 && !box->messageOpen) CreateProfile();
      else if (a == 27 && !box->messageOpen && !cancel->hidden) {
        cancelled = true;
        PopSetupBox();
      }
      return;
    default: return;
  }
}

NewProfileBox* TheNewProfileBox() { return Instance().get(); }

void CreateNewProfileBox() {
  auto& box = Instance();
  box = std::make_unique<NewProfileBox>();
  NewProfileBox* b = box.get();
  b->Create(600, 400, [b](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { b->HandleEvent(e, x, c, a, d); });
}

void DestroyNewProfileBox() {
  auto& box = Instance();
  if (box != nullptr) box->Destroy();
  box.reset();
}

void RunFrontEndBox(DialogBoxBase* dialog, const std::function<void()>& eachFrame) {
  if (dialog == nullptr) return;
  GGame* game = TheGame();
  RenderBeginFrame();
  RenderEndFrame();
  CloseAllSetupBoxes();
  FrontEndPointerOn();
  CloseAllSetupBoxes();
  dialog->Show();
  // Milliseconds of fade, which also decide when the loop ends: it starts almost fully covered,
  // falls to 0 while a box is up, and climbs to 1000 once none is.
  int32_t counter = 999;
  uint32_t last = GameTickNow();
  // Keys and characters typed before the box are not its.
  int stale = 0;
  uint8_t staleModifiers = 0;
  while (TWWin::Keyboard().PopKey(&stale, &staleModifiers) == 0) {
  }
  while (TWWin::PopChar() != 0) {
  }
  TWScreen& screen = TWWin::Screen();
  for (;;) {
    if (game != nullptr) NotifyFrame(*game);
    if (eachFrame) eachFrame();
    const uint32_t now = GameTickNow();
    // Unsigned subtraction keeps the step right when the tick count wraps past zero.
    const int32_t ms = static_cast<int32_t>(now - last);
    last = now;
    if (game != nullptr) game->lastFrameMs = ms;
    RenderBeginFrame();
    // Sampled before input is handled, so the frame in which a key or click closes the box still
    // counts as open and the fade out starts on the next one.
    const bool boxUp = GetCurrentSetupBox() != nullptr;
    // Characters before keys, as in play: a key that closes a message
    // empties the ring, so the return an answering Enter types goes with it.
    for (char32_t c = TWWin::PopChar(); c != 0; c = TWWin::PopChar()) SetupBoxesTakeCharacter(c);
    int code = 0;
    uint8_t modifiers = 0;
    // The current box is looked up again for each key, because the key before it may have closed
    // or changed the box.
    while (TWWin::Keyboard().PopKey(&code, &modifiers) == 0)
      if (SetupBox* b = GetCurrentSetupBox()) b->OnKey(code, modifiers);
    if (!boxUp) {
      CloseAllSetupBoxes();
      counter += ms;
    } else {
      counter = std::max(counter - ms, 0);
    }
    // The flowing picture behind the boxes.
    TheFrontEndBackground(StatusUi::ScreenWidth(), StatusUi::ScreenHeight()).Frame(ms);
    TWMouse& mouse = TWWin::Mouse();
    // Clicks are handed over to the toolkit and their bits cleared below, so one press is not
    // counted again next frame.
    if ((mouse.Events & TWMouseLeftDown) != 0) ++TheSetupToolkit().pendingClicks;
    TheSetupToolkit().doubleClicks |= mouse.Events & (TWMouseLeftDouble | TWMouseRightDouble);
    mouse.Events = static_cast<uint8_t>(mouse.Events & ~(TWMouseLeftDown | TWMouseLeftDouble | TWMouseRightDouble));
    SetupBoxesPass(game, ms);
    FeedFrontEndTooltip();
    if (FrontEndPointerIsOn()) DrawFrontEndPointer(mouse.X, mouse.Y, ms, platform::GetTickCount());
    // The fade goes into the top byte: 500 ms gives 500 * 255 / 1000 = 127. The clamp matters on
    // the last frame, where the counter can step past 1000.
    if (counter != 0) RenderSetScreenFade(static_cast<uint32_t>(std::clamp(counter * 255 / 1000, 0, 255)) << 24);
    RenderEndFrame();
    if (game != nullptr) NotifyFrameDrawn(*game);
    screen.Flip(true);
    if (TWWin::CloseRequested()) break;
    if (!boxUp && counter >= 1000) break;
  }
}

bool RunNewProfileBox() {
  // Scripts and tests start the default land at once: the profile they play
  // under is made without asking.
  const GameStartOptions& options = TheStartOptions();
  if (options.newGame || options.multiplayer || TheNewProfileBox() == nullptr) return MakeDefaultProfile();
  RunFrontEndBox(TheNewProfileBox());
  // Success means that some profile is current, so cancelling while one is already in use also
  // returns true.
  return !GetCurrentProfileName().empty();
}
