/*
 * Draws the open dialogs afresh each frame from the state in SetupDialog and passes a changed
 * control straight back to it. RunSetupWindow prepares texts, profiles and dialog, then calls Draw
 * until the view reports it is finished. A button does not open its modal dialog itself: it sets a
 * flag that Draw turns into one OpenModal call. Questions do not block either; the code that shows
 * the box records a purpose, and Draw acts on the answer in whichever frame it comes. The advanced
 * dialog edits the copy in advanced_, which reaches SetupDialog only through its OK button.
 */
#include "setup/setup_window.h"

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/net/profiles.h"
#include "platform/win/path.h"

namespace setup {
namespace gui = platform::gui;

namespace {

// Dialog captions mark their access keys with '&' ("&&" is a plain '&');
// the toolkit shows no access keys.
std::string Caption(const std::string& text) {
  // "&About Setup..." becomes "About Setup...", and "A && B" becomes "A & B". A single '&' at the
  // very end has no partner and is dropped.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        // Steps over the second '&', which would otherwise count as a mark of its own: "&&&x"
        // gives "&x".
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// A caption with a hidden identity, so two controls may show the same text.
std::string Id(const std::string& caption, const char* id) { return Caption(caption) + "##" + id; }

// Suffixes for the modal dialogs' names. The OpenModal call in Draw and the BeginModal call in the
// drawing method each build caption plus suffix, so both must change together.
constexpr const char* kAdvancedPopup = "##advanced";
constexpr const char* kEmailPopup = "##email";
constexpr const char* kAboutPopup = "##about";
constexpr const char* kAboutText = "&About Setup...";

}  // namespace

// The picture is emptied first, so a failure leaves Loaded() false whatever it held before. The
// error text of the BMP loader is dropped; the caller learns only that there is no picture.
bool LoadSetupPicture(const std::string& folder, SetupPicture* picture) {
  *picture = SetupPicture{};
  platform::HostPath path;
  platform::gdi::Bitmap24 bmp;
  std::string error;
  if (!platform::ResolvePath(folder + "/Setup.bmp", &path) || !platform::gdi::LoadBmpFile(path.path.c_str(), &bmp, &error)) {
    return false;
  }
  picture->width = bmp.width;
  picture->height = bmp.height;
  // Both factors are widened before the multiplication, so the product is not formed in int.
  picture->rgba.resize(static_cast<std::size_t>(bmp.width) * static_cast<std::size_t>(bmp.height) * 4);
  // The bitmap has three bytes a pixel in the order blue, green, red; the picture has four, red
  // first. Pixel 1 takes source bytes 5, 4, 3 into bytes 4, 5, 6, and byte 7 is the opaque alpha.
  for (std::size_t i = 0, n = static_cast<std::size_t>(bmp.width) * static_cast<std::size_t>(bmp.height); i < n; ++i) {
    picture->rgba[i * 4 + 0] = bmp.pixels[i * 3 + 2];
    picture->rgba[i * 4 + 1] = bmp.pixels[i * 3 + 1];
    picture->rgba[i * 4 + 2] = bmp.pixels[i * 3 + 0];
    picture->rgba[i * 4 + 3] = 255;
  }
  return true;
}

// Opens a group only when a picture is loaded. EndBesidePicture tests the same condition, so
// picture_ must not change between the two calls or the groups no longer pair up.
void SetupWindow::BeginBesidePicture(const char* id) {
  if (!picture_.Loaded()) return;
  gui::Picture(id, picture_.rgba, picture_.width, picture_.height, kPictureWidth, kPictureHeight);
  gui::SameLine();
  gui::BeginGroup();
}

void SetupWindow::EndBesidePicture() {
  if (picture_.Loaded()) gui::EndGroup();
}

// After a failed creation the window lives on just to show the message. detectionFailed_ keeps the
// main dialog undrawn, and the answer to the box sets exit code -1 in Draw.
SetupWindow::SetupWindow(SetupDialog* dialog, bool created) : dialog_(dialog) {
  if (!created) {
    detectionFailed_ = true;
    box_.Show(dialog_->Texts().Get(53), dialog_->Texts().Get(52), gui::BoxButtons::Ok);
    boxPurpose_ = BoxPurpose::DetectionFailed;
  }
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::Draw() {
  const SetupTexts& t = dialog_->Texts();
  gui::BeginDialog("##setup");
  if (!detectionFailed_) {
    BeginBesidePicture("##picture-main");
    DrawMain();
    EndBesidePicture();
  }

  // The flags set by DrawMain are used up in the same frame, after its frames and groups are
  // closed. Clearing them at once gives one OpenModal call per click.
  if (openAdvanced_) {
    gui::OpenModal((Caption(t.Get(67)) + kAdvancedPopup).c_str());
    openAdvanced_ = false;
  }
  if (openEmail_) {
    gui::OpenModal((Caption(t.Get(68)) + kEmailPopup).c_str());
    openEmail_ = false;
  }
  if (openAbout_) {
    gui::OpenModal((Caption(kAboutText) + kAboutPopup).c_str());
    openAbout_ = false;
  }
  DrawAdvanced();
  DrawEmail();
  DrawAbout();

  // Comes after the dialogs, so a box raised by one of them is already drawn in this frame.
  // Answers to Info boxes need no action and fall to the default case.
  gui::BoxAnswer answer = box_.Draw();
  if (answer != gui::BoxAnswer::None) {
    switch (boxPurpose_) {
      case BoxPurpose::DetectionFailed:
        finished_ = true;
        exitCode_ = -1;
        break;
      case BoxPurpose::SwitchProfile:
        // Yes and No both make the switch; the answer only decides the flag passed with it.
        if (email_ != nullptr) email_->Switch(pendingSwitch_, answer == gui::BoxAnswer::Yes);
        pendingSwitch_ = -1;
        break;
      case BoxPurpose::ConfirmOk:
        // The e-mail dialog has already closed its popup by now; email_ was kept alive for this
        // answer. Yes stores the edits, and either answer then discards the object.
        if (email_ != nullptr && answer == gui::BoxAnswer::Yes) email_->Store();
        email_.reset();
        break;
      default:
        break;
    }
    boxPurpose_ = BoxPurpose::None;
  }
  gui::EndDialog();
}

void SetupWindow::DrawMain() {
  const SetupTexts& t = dialog_->Texts();
  SetupDialog& d = *dialog_;
  const float listWidth = 300;

  gui::BeginFrame(Id(t.Get(4), "graphics").c_str(), 0, 150);
  gui::Label(Caption(t.Get(10)).c_str());
  if (d.HasDriverList()) {
    gui::SameLine(170);
    // The combo works on a local copy of the selection. A change goes through ChooseDriver, and
    // the next frame reads the selection back, so what is shown is always the dialog's own state.
    // The other three lists work alike.
    int sel = d.DriverSelection();
    if (gui::Combo("##driver", d.DriverItems(), &sel, listWidth)) d.ChooseDriver(sel);
  }
  gui::Label(Caption(t.Get(11)).c_str());
  gui::SameLine(170);
  int res = d.ResolutionSelection();
  if (gui::Combo("##resolution", d.ResolutionItems(), &res, listWidth)) d.ChooseResolution(res);
  gui::Label(Caption(t.Get(12)).c_str());
  gui::SameLine(170);
  std::vector<std::string> colours;
  for (const ColourEntry& c : d.ColourItems()) colours.push_back(c.text);
  int col = d.ColourSelection();
  if (gui::Combo("##colour", colours, &col, listWidth)) d.ChooseColour(col);
  // The expansion's label keeps the dialog's own caption rather than text 13.
  gui::Label(d.GetEdition() == Edition::Wenmarsh ? "Graphics Detail Level:" : Caption(t.Get(13)).c_str());
  gui::SameLine(170);
  int detail = d.DetailSelection();
  if (gui::Combo("##detail", d.DetailItems(), &detail, listWidth - 90)) d.ChooseDetail(detail);
  gui::SameLine();
  if (gui::Button(Id(t.Get(6), "custom").c_str(), 84)) {
    // Taken anew on each click, so edits abandoned by an earlier Cancel do not reappear.
    advanced_ = d.AdvancedValues();
    openAdvanced_ = true;
  }
  gui::EndFrame();

  gui::BeginFrame(Id(t.Get(3), "sound").c_str(), 0, 60);
  // The checkbox changes only this local; the setting itself changes through the toggle call.
  bool noAudio = d.Settings().noAudio != 0;
  if (gui::Checkbox(Id(t.Get(8), "noaudio").c_str(), &noAudio)) d.ToggleNoAudio();
  gui::EndFrame();

  gui::BeginFrame(Id(t.Get(2), "internet").c_str(), 0, 86);
  bool noWeather = d.Settings().useInternetWeatherSystem != 0;
  if (gui::Checkbox(Id(t.Get(7), "noweather").c_str(), &noWeather)) d.ToggleInternetWeather();
  if (gui::Button(Id(t.Get(5), "email").c_str())) {
    if (!d.CanOpenEmail()) {
      box_.Show(t.Get(48), t.Get(47), gui::BoxButtons::Ok);
      boxPurpose_ = BoxPurpose::Info;
    } else {
      std::u16string current;
      TWNetGetCurrentProfileNameFromRegistry(&current);
      // Each opening gets a fresh object for the current profile. It must exist before the popup
      // is drawn, because DrawEmail closes a popup that has none.
      email_ = std::make_unique<EmailDialog>(&d.Profiles(), current);
      openEmail_ = true;
    }
  }
  gui::EndFrame();

  gui::Spacing();
  if (gui::Button(Caption(kAboutText).c_str())) openAbout_ = true;
  gui::SameLine(kSetupWindowWidth - 250);
  if (gui::Button(Id(t.Get(46), "save").c_str(), 110)) {
    // When saving fails the window stays open behind the message, so the user can try again or
    // cancel.
    if (d.SaveAndExit()) {
      finished_ = true;
      exitCode_ = 0;
    } else {
      box_.Show(t.Get(53), t.Get(58), gui::BoxButtons::Ok);
      boxPurpose_ = BoxPurpose::Info;
    }
  }
  gui::SameLine();
  if (gui::Button(Id(t.Get(0), "cancel").c_str(), 110)) {
    finished_ = true;
    exitCode_ = 0;
  }
}

void SetupWindow::DrawAdvanced() {
  const SetupTexts& t = dialog_->Texts();
  if (!gui::BeginModal((Caption(t.Get(67)) + kAdvancedPopup).c_str())) return;
  const bool base = dialog_->GetEdition() == Edition::Base;
  BeginBesidePicture("##picture-advanced");
  // These numbers are both the caption indices and the keys that assign switches to frames.
  // SameLine after 40 and 42 yields two rows of two.
  for (int frame : {40, 41, 42, 43}) {
    gui::BeginFrame(Id(t.Get(frame), std::to_string(frame).c_str()).c_str(), 250, frame == 43 ? 190 : 150);
    for (const AdvancedSwitch& s : kAdvancedSwitches) {
      if (s.frameTextIndex != frame || (s.baseOnly && !base)) continue;
      // Cloud shadows only with clouds.
      bool disabled = s.value == &AdvancedOptions::cloudShadows && !advanced_.clouds;
      // Only blocks the control: cloudShadows keeps its value while clouds is off, and that value
      // is still handed over by OK.
      gui::BeginDisabled(disabled);
      // s.value is a pointer to member, so the table row picks which bool of advanced_ the
      // checkbox edits.
      gui::Checkbox(Id(t.Get(s.textIndex), std::to_string(s.textIndex).c_str()).c_str(), &(advanced_.*s.value));
      gui::EndDisabled();
    }
    if (frame == 42) gui::SliderInt(Id(t.Get(39), "rain").c_str(), &advanced_.rainSplash, 0, 8, 120);
    if (frame == 43) {
      if (base) gui::SliderInt(Id(t.Get(37), "distance").c_str(), &advanced_.drawDistance, 0, 100, 120);
      gui::SliderInt(Id(t.Get(38), "tiling").c_str(), &advanced_.waterTiling, 0, 100, 120);
    }
    gui::EndFrame();
    if (frame == 40 || frame == 42) gui::SameLine();
  }
  if (gui::Button(Id(t.Get(1), "advanced-ok").c_str(), 100)) {
    dialog_->ConfirmAdvanced(advanced_);
    gui::CloseModal();
  }
  gui::SameLine();
  if (gui::Button(Id(t.Get(0), "advanced-cancel").c_str(), 100)) gui::CloseModal();
  EndBesidePicture();
  gui::EndModal();
}

void SetupWindow::DrawEmail() {
  const SetupTexts& t = dialog_->Texts();
  if (!gui::BeginModal((Caption(t.Get(68)) + kEmailPopup).c_str())) return;
  // BeginModal has succeeded here, so EndModal is still due on this early return, as on the Escape
  // path below.
  if (email_ == nullptr) {
    gui::CloseModal();
    gui::EndModal();
    return;
  }
  EmailDialog& e = *email_;
  // Ignored while a box is up, since a pending question still needs email_ for its answer.
  if (gui::EscapePressed() && !box_.Showing()) {
    // Escape closes without asking and without storing.
    email_.reset();
    gui::CloseModal();
    gui::EndModal();
    return;
  }
  gui::Label(Caption(t.Get(17)).c_str());
  gui::SameLine();
  int sel = e.Selection();
  // Picking the profile already selected is no switch and raises no question.
  if (gui::Combo("##profile", e.Names(), &sel, 220) && sel != e.Selection()) {
    if (e.SwitchNeedsQuestion(sel)) {
      // The selection is left alone until the answer comes, so the list goes on showing the old
      // profile meanwhile.
      pendingSwitch_ = sel;
      box_.Show(t.Get(51), t.Get(49), gui::BoxButtons::YesNo);
      boxPurpose_ = BoxPurpose::SwitchProfile;
    } else {
      e.Switch(sel, false);
    }
  }
  // A reference: the controls below write straight into the EmailDialog, which is why each edit
  // must be reported with MarkChanged.
  EmailControls& c = e.Controls();
  if (gui::Checkbox(Id(t.Get(15), "grab").c_str(), &c.grabEmail)) e.MarkChanged();
  if (gui::Checkbox(Id(t.Get(16), "outlook").c_str(), &c.useOutlook)) e.MarkChanged();
  gui::BeginFrame(Id(t.Get(14), "pop3").c_str(), 380, 110);
  gui::Label(Caption(t.Get(18)).c_str());
  gui::SameLine(120);
  if (gui::TextField("##server", &c.server, kServerChars, false, 240)) e.MarkChanged();
  gui::Label(Caption(t.Get(19)).c_str());
  gui::SameLine(120);
  if (gui::TextField("##user", &c.userName, kUserChars, false, 240)) e.MarkChanged();
  gui::Label(Caption(t.Get(20)).c_str());
  gui::SameLine(120);
  if (gui::TextField("##password", &c.password, kPasswordChars, true, 240)) e.MarkChanged();
  gui::EndFrame();
  if (gui::Button(Id(t.Get(1), "email-ok").c_str(), 100)) {
    // If a question is needed, email_ must outlive the popup until Draw gets the answer. Otherwise
    // it is dropped here without a Store call, and e must not be used afterwards.
    if (e.OkNeedsQuestion()) {
      box_.Show(t.Get(51), t.Get(50), gui::BoxButtons::YesNo);
      boxPurpose_ = BoxPurpose::ConfirmOk;
    } else {
      email_.reset();
    }
    gui::CloseModal();
  }
  gui::EndModal();
}

void SetupWindow::DrawAbout() {
  const SetupTexts& t = dialog_->Texts();
  if (!gui::BeginModal((Caption(kAboutText) + kAboutPopup).c_str())) return;
  BeginBesidePicture("##picture-about");
  gui::Label(t.Get(44).c_str());
  gui::Label(t.Get(45).c_str());
  if (gui::Button("OK##about", 100)) gui::CloseModal();
  EndBesidePicture();
  gui::EndModal();
}

int RunSetupWindow(Edition edition) {
  SetupTexts texts(edition);
  texts.Load(".");
  UseEditionProfiles(edition);
  SetupDialog dialog(edition, texts, MeasureProcessorMHz());
  // A failure does not end the program yet, because the window is needed to show the message.
  bool created = dialog.Create();
  // The expansion shows its picture beside the dialogs.
  SetupPicture picture;
  if (edition == Edition::Wenmarsh) LoadSetupPicture(".", &picture);
  // 560 wide without a picture, 560 + 150 = 710 with one.
  const int width = kSetupWindowWidth + (picture.Loaded() ? kPictureRoom : 0);
  std::unique_ptr<gui::Window> window = gui::Window::Open(Caption(texts.Get(66)), width, kSetupWindowHeight);
  if (window == nullptr) return 1;
  SetupWindow view(&dialog, created);
  view.SetPicture(std::move(picture));
  while (!view.Finished()) {
    // Leaving the loop this way keeps the exit code at its initial 0.
    if (!window->Frame([&] { view.Draw(); })) break;  // closing the window is Cancel
    window->WaitEvent(50);
  }
  return view.ExitCode();
}

}  // namespace setup
