/*
 * Runs the options pages: help and interface, game, and force feedback, with the tab row that
 * joins them. DialogBoxOptions owns the other two pages and the shared settings, and its
 * HandleEvent also serves the game page, while the force-feedback page handles its own events.
 * Opening a page of the shared handler reads the settings from the profile and registry, clicks
 * change them in memory, and closing it saves them. A changed detail level holds up leaving until
 * a notice has been answered. All contact with the game goes through OptionsLinks, so the pages
 * also work when no game exists.
 */
#include "game/boot/optionsdialogs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/boot/frontenddialogs.h"
#include "game/boot/game.h"
#include "game/boot/keybindingdialog.h"
#include "game/boot/playerprofile.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/twlog/tw_registry.h"

namespace {

// The game's side of the pages: its sound manager and flag word.
class GameOptionsLinks final : public OptionsLinks {
 public:
  // Without a game there is no sound manager; the pages then see no wave device and zero volumes,
  // and volume changes are dropped.
  bool WaveInstalled() override {
    GAudio* a = Audio();
    return a != nullptr && a->IsWaveInstalled() == 1;
  }
  uint32_t SampleVolume() override { return Audio() != nullptr ? Audio()->GetSampleMasterVolume() : 0; }
  uint32_t MusicVolume() override { return Audio() != nullptr ? Audio()->GetMusicMasterVolume() : 0; }
  void SetSampleVolume(uint32_t v) override {
    if (GAudio* a = Audio()) a->SetSampleMasterVolume(v);
  }
  void SetMusicVolume(uint32_t v) override {
    if (GAudio* a = Audio()) a->SetMusicMasterVolume(v);
  }
  void LoadVolumes() override {
    if (GAudio* a = Audio()) a->LoadMasterVolumes();
  }
  void SaveVolumes() override {
    if (GAudio* a = Audio()) a->SaveMasterVolumes();
  }
  bool GameRunning() override { return TheGame() != nullptr; }
  bool Multiplayer() override { return TheGame() != nullptr && TheGame()->State().IsMultiplayer(); }
  bool InFrontEnd() override { return TheGame() == nullptr || TheGame()->loopState != kLoopRunning; }
  bool AutosaveFlag() override {
    // The flag lives in the running game's state; with no game the base class keeps it, so the
    // check box works in either case.
    if (GGame* g = TheGame()) return (g->State().flags & kGameAutosave) != 0;
    return OptionsLinks::AutosaveFlag();
  }
  void SetAutosaveFlag(bool on) override {
    GGame* g = TheGame();
    if (g == nullptr) return OptionsLinks::SetAutosaveFlag(on);
    if (on) g->State().flags |= kGameAutosave;
    else g->State().flags &= ~kGameAutosave;
  }
  void ReadAutosaveSetting() override {
    if (GGame* g = TheGame()) g->ReadAutosaveSetting();
  }
  void RequestQuit() override {
    if (GGame* g = TheGame()) g->RequestQuit();
  }
  void OpenLeavingEndGameBox() override {
    if (GGame* g = TheGame()) ::OpenLeavingEndGameBox(*g);
  }
  // Where the profile has no value the pages show what the running help
  // system uses, not a zero it never had.
  OptionsSettings HelpDefaults() override {
    OptionsSettings s;
    const GGame* g = TheGame();
    if (g == nullptr) return s;
    const HelpSaveRecord& r = g->help.Record();
    // Clamped to the ranges the pages can show, because ReadOptionsSettings uses these values as
    // fallbacks without checking them again.
    s.helpLevel = std::clamp(r.helpLevel, 0, 4);
    s.textDraw = std::clamp(r.textDraw, 0, 2);
    s.toolTipLevel = std::clamp(r.toolTipLevel, 0, 3);
    s.creatureHelp = r.creatureHelp != 0 ? 1u : 0u;
    s.readSpeed = static_cast<double>(g->help.ReadSpeed());
    return s;
  }
  // The running help system takes the saved values at once: it reads the
  // profile only when it is made.
  void HelpReadsProfileSettings() override {
    if (GGame* g = TheGame()) g->help.ReadProfileSettings();
  }

 private:
  static GAudio* Audio() { return TheGame() != nullptr ? TheGame()->gameAudio.Manager() : nullptr; }
};

struct OptionsSet {
  // Declared before the dialogs, so it is destroyed after them: they hold a pointer to it.
  GameOptionsLinks gameLinks;
  std::unique_ptr<DialogBoxOptions> options;
};

OptionsSet& Set() {
  static OptionsSet s;
  return s;
}

std::u16string Text(int32_t n) { return GameText(n); }

// A profile value; `missing` is set when it cannot be read at all (the
// profile is damaged or none is current).
bool ReadUlongValue(const char* name, uint32_t* out, bool* unreadable) {
  const TW_RETURN r = TWNetGetCurrentProfileUlong(name, out);
  // The flag is set and never cleared here, so one failed read among many marks the whole profile.
  // A value that is merely absent returns false without touching it.
  if (r == TW_ERROR) *unreadable = true;
  return r == TW_OK;
}

}  // namespace

std::string OptionsReadReport::Message() const {
  // Stays empty when the profile was readable and nothing was refused; otherwise the reasons are
  // joined with "; ", the unreadable profile first.
  std::string m;
  if (!profileReadable) m = "the player profile cannot be read: its options take their defaults";
  for (const std::string& name : refused) {
    if (!m.empty()) m += "; ";
    m += "option \"" + name + "\" is out of range and was refused";
  }
  return m;
}

int32_t WrapOptionValue(int32_t v, int32_t n) {
  if (n <= 0) return 0;
  // Lets the down arrows step below zero: with n = 5, -1 becomes 499 and 499 % 5 = 4, the last
  // choice. This holds for v down to -100 * n, far beyond the single steps the pages take.
  if (v < 0) v += n * 100;
  return v % n;
}

OptionsReadReport ReadOptionsSettings(OptionsLinks& links, OptionsSettings* out) {
  OptionsReadReport report;
  const OptionsSettings help = links.HelpDefaults();
  OptionsSettings s;
  // With no current profile the report says unreadable from the start, whatever the reads below
  // return.
  bool unreadable = TWNetGetCurrentUsedProfile().empty();
  // A list value outside its range is refused (its default kept) rather
  // than folded into the range: the stored word is not one this game wrote.
  auto listValue = [&](const char* name, int32_t n, int32_t fallback) {
    uint32_t v = 0;
    if (!ReadUlongValue(name, &v, &unreadable)) return fallback;
    // Compared as unsigned, so a stored word with its top bit set is refused too instead of
    // turning into a negative index.
    if (v >= static_cast<uint32_t>(n)) {
      report.refused.push_back(name);
      return fallback;
    }
    return static_cast<int32_t>(v);
  };
  s.helpLevel = listValue("HELP_LEVEL", 5, help.helpLevel);
  s.textDraw = listValue("TEXT_DRAW", 3, help.textDraw);
  s.toolTipLevel = listValue("TOOLTIP_LEVEL", 4, help.toolTipLevel);
  s.creatureHelp = static_cast<uint32_t>(listValue("CREATURE_HELP", 2, static_cast<int32_t>(help.creatureHelp)));
  double speed = 0.0;
  const TW_RETURN sr = TWNetGetCurrentProfileDouble("READ_SPEED", &speed);
  if (sr == TW_ERROR) unreadable = true;
  s.readSpeed = help.readSpeed;
  if (sr == TW_OK) {
    // The finite test comes with the range test, so a stored NaN or infinity is refused and the
    // help system's speed is kept.
    if (std::isfinite(speed) && speed >= 0.0 && speed <= 1.0) s.readSpeed = speed;
    else report.refused.push_back("READ_SPEED");
  }
  s.handOrientation = static_cast<uint32_t>(listValue("HAND_ORIENTATION", 2, 0));
  s.textTopToBottom = static_cast<uint32_t>(listValue("TEXT_TOPTOBOTTOM", 2, 0));
  s.pushScroll = static_cast<uint32_t>(listValue("pushscroll", 2, 0));
  uint32_t autosave = 1;
  // Only the lowest bit counts, so this value is never refused: 2 reads as off and 3 as on. An
  // absent value means on.
  s.autosave = ReadUlongValue("AUTOSAVE", &autosave, &unreadable) ? (autosave & 1) : 1;
  uint32_t v = 0;
  if (RegistryRetrieveULong(kSetupRegistryKey, "maxdetailidx", &v) == TW_OK) s.maxDetail = static_cast<int32_t>(v);
  // maxDetail is the number of detail levels to choose from, 1 to 7. A stored 9 is reported and
  // becomes 5, while 0 or a negative value quietly becomes 1.
  if (s.maxDetail <= 0 || s.maxDetail > 7) {
    if (s.maxDetail > 7) report.refused.push_back("maxdetailidx");
    s.maxDetail = s.maxDetail > 7 ? 5 : 1;
  }
  if (RegistryRetrieveULong(kSetupRegistryKey, "detailidx", &v) == TW_OK) {
    // Valid levels run from 0 to maxDetail - 1, which is why the maximum is settled first. With a
    // maximum of 5, a stored 5 is refused and the default level stays.
    if (v < static_cast<uint32_t>(s.maxDetail)) s.detail = static_cast<int32_t>(v);
    else report.refused.push_back("detailidx");
  }
  report.profileReadable = !unreadable;
  // The remembered profile is made current again and read into the record.
  std::u16string name;
  // forceFeedback comes from the profile record, so the record has to be loaded before it is read
  // below. The name kept in the registry wins over the profile already in use.
  if (TWNetGetCurrentProfileNameFromRegistry(&name) == TW_OK && !name.empty()) UsePlayerProfile(name);
  else if (!GetCurrentProfileName().empty()) ReadPlayerProfile(GetCurrentProfileName(), &CurrentPlayerProfile());
  s.forceFeedback = static_cast<int32_t>(CurrentPlayerProfile().forceFeedback);
  if (!report.profileReadable) {
    // The record of a profile that cannot be read is no profile's.
    s.forceFeedback = 1;
  }
  if (!report.Ok()) DebugPrintf("options: %s\n", report.Message().c_str());
  *out = s;
  return report;
}

// Writes everything the two shared pages edit except pushScroll, which its own click has already
// stored.
void SaveOptionsSettings(OptionsLinks& links, const OptionsSettings& s) {
  TWNetSetCurrentProfileUlong("TOOLTIP_LEVEL", static_cast<uint32_t>(s.toolTipLevel));
  TWNetSetCurrentProfileUlong("TEXT_DRAW", static_cast<uint32_t>(s.textDraw));
  TWNetSetCurrentProfileUlong("CREATURE_HELP", s.creatureHelp);
  TWNetSetCurrentProfileUlong("HELP_LEVEL", static_cast<uint32_t>(s.helpLevel));
  TWNetSetCurrentProfileDouble("READ_SPEED", s.readSpeed);
  TWNetSetCurrentProfileUlong("TEXT_TOPTOBOTTOM", s.textTopToBottom);
  // Taken from the game's flag, not from `s`, so a change made to the flag elsewhere is not
  // overwritten by the page's copy.
  TWNetSetCurrentProfileUlong("AUTOSAVE", links.AutosaveFlag() ? 1u : 0u);
  CurrentPlayerProfile().handOrientation = s.handOrientation;
  RegistrySetULong(kSetupRegistryKey, "maxdetailidx", static_cast<uint32_t>(s.maxDetail));
  RegistrySetULong(kSetupRegistryKey, "detailidx", static_cast<uint32_t>(s.detail));
  // These calls read the profile again, so they must come after the writes above; otherwise the
  // running game would go on with the old values.
  if (links.GameRunning()) {
    links.ReadAutosaveSetting();
    links.HelpReadsProfileSettings();
  }
  // The hand orientation was only put into the record above; this is what stores it.
  WritePlayerProfile(CurrentPlayerProfile());
}

// ---- The force-feedback page ----

void DialogBoxImmersion::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  new SetupStaticText(999, 50, 60, 700, 40, Text(6761), 4);
  lowerText = new SetupStaticText(999, 50, 440, 700, 90, std::u16string(), 4);
  lowerText->font = 30;
  levelButton = new SetupButton(kOptForceLevel, 300, 200, 200, 30, std::u16string(), 0);
  new SetupBigButton(kOptForceDown, 260, 199, std::u16string(), 32, 0, 2);
  new SetupBigButton(kOptForceUp, 508, 199, std::u16string(), 32, 0, 3);
  new SetupBigButton(kOptBack, 30, 530, Text(3450), 40, 0, 2);
  AddOptionsTabs(5, width, height);
}

void DialogBoxImmersion::Destroy() {
  DialogBoxBase::Destroy();
  levelButton = nullptr;
  lowerText = nullptr;
}

void DialogBoxImmersion::SetLevel(int32_t v) {
  // Three levels in a ring: up from 2 gives 0, and down from 0 gives -1, which wraps to 2. The
  // label texts 5651 to 5653 follow the level.
  level = WrapOptionValue(v, 3);
  levelButton->SetLabel(Text(5651 + level));
}

void DialogBoxImmersion::Refresh() { SetLevel(static_cast<int32_t>(CurrentPlayerProfile().forceFeedback)); }

void DialogBoxImmersion::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t, int32_t) {
  HandleOptionsTabs(event, b, control);
  switch (event) {
    case kSetupFrame:
      // The explanation is set again on each frame event, so SetLevel need not update it.
      lowerText->SetLabel(Text(level <= 0 ? 6908 : level == 1 ? 6909 : 6910));
      return;
    case kSetupClick:
      if (control == nullptr) return;
      if (control->id == kOptForceLevel || control->id == kOptForceUp) SetLevel(level + 1);
      else if (control->id == kOptForceDown) SetLevel(level - 1);
      else if (control->id == kOptBack) PopSetupBox();
      return;
    case kSetupActivated: Refresh(); return;
    // Clicks change just the level and its label; the record and the stored profile take the level
    // here, as the page closes.
    case kSetupDeactivated:
      CurrentPlayerProfile().forceFeedback = static_cast<uint32_t>(level);
      WritePlayerProfile(CurrentPlayerProfile());
      return;
    default: return;
  }
}

// ---- The game page ----

void MiniDialogBoxOptions::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  const int32_t buttonFont = SetupButtonFont();
  title = new SetupStaticText(999, 50, 60, 700, 40, Text(3428), 4);
  autosave = new SetupCheckBox(kOptAutosave, 285, 450, false, true, Text(3528), 25);
  pushScroll = new SetupCheckBox(kOptPushScroll, 485, 450, false, false, Text(6806), 25);
  sampleSlider = new SetupSlider(kOptSampleVolume, 250, 140, 300, 30, 0.0f, Text(3430));
  sampleSlider->font = buttonFont;
  musicSlider = new SetupSlider(kOptMusicVolume, 250, 200, 300, 30, 0.0f, Text(3431));
  musicSlider->font = buttonFont;
  detailTitle = new SetupStaticText(999, 50, 280, 700, 40, Text(3429), 1);
  noSound = new SetupStaticText(999, 50, 270, 700, 140, Text(3558), 4);
  noSound->font = buttonFont;
  detailButton = new SetupButton(kOptDetail, 300, 350, 200, 30, std::u16string(), 0);
  detailButton->font = buttonFont;
  detailDown = new SetupBigButton(kOptDetailDown, 260, 349, std::u16string(), 32, 0, 2);
  detailUp = new SetupBigButton(kOptDetailUp, 508, 349, std::u16string(), 32, 0, 3);
  back = new SetupBigButton(kOptBack, 30, 530, Text(3450), 40, 0, 2);
  quit = new SetupBigButton(kOptQuit, 730, 530, Text(3411), 40, 1, 3);
  OptionsLinks& links = owner_->Links();
  // Reads the owner's settings, which DialogBoxOptions::Create has to reset before it builds this
  // page.
  detailButton->SetLabel(Text(3529 + owner_->settings.detail));
  const bool wave = links.WaveInstalled();
  sampleSlider->SetHidden(!wave);
  musicSlider->SetHidden(!wave);
  // Volumes run from 0 to 127 and the slider from 0 to 1; HandleEvent multiplies by 127 on the way
  // back.
  sampleSlider->value = static_cast<float>(links.SampleVolume()) / 127.0f;
  musicSlider->value = static_cast<float>(links.MusicVolume()) / 127.0f;
  AddOptionsTabs(1, width, height);
}

void MiniDialogBoxOptions::Destroy() {
  DialogBoxBase::Destroy();
  sampleSlider = musicSlider = nullptr;
  title = detailTitle = noSound = nullptr;
  autosave = pushScroll = nullptr;
  detailButton = nullptr;
  detailDown = detailUp = back = quit = nullptr;
}

// While a new detail level is pending, the ordinary Escape close is barred; HandleEvent takes the
// key instead and shows the notice first.
bool MiniDialogBoxOptions::CanEscapeClose() { return !owner_->DetailPending() && DialogBoxBase::CanEscapeClose(); }

void MiniDialogBoxOptions::Refresh() {
  OptionsLinks& links = owner_->Links();
  const bool wave = links.WaveInstalled();
  sampleSlider->SetHidden(!wave);
  musicSlider->SetHidden(!wave);
  title->SetHidden(!wave);
  noSound->SetHidden(wave);
  sampleSlider->value = static_cast<float>(links.SampleVolume()) / 127.0f;
  musicSlider->value = static_cast<float>(links.MusicVolume()) / 127.0f;
  title->SetLabel(Text(3428));
  // Without sound the detail row moves up into the sliders' place.
  auto place = [](SetupControl* c, int32_t y) {
    // The height is read before the top moves, so the control keeps its size at the new place.
    const int32_t h = c->Height();
    c->y0 = y;
    c->y1 = y + h;
  };
  // Positions are absolute, not offsets, so repeated refreshes do not drift. Without sound the
  // heading goes from 280 to 60 and the arrows and button rise by 230.
  place(detailTitle, wave ? 280 : 60);
  place(detailDown, wave ? 349 : 119);
  place(detailUp, wave ? 349 : 119);
  place(detailButton, wave ? 350 : 120);
  autosave->checked = owner_->settings.autosave != 0;
  pushScroll->checked = owner_->settings.pushScroll != 0;
  detailButton->SetLabel(Text(3529 + owner_->settings.detail));
}

// ---- The help and interface page ----

DialogBoxOptions::~DialogBoxOptions() {
  // The two pages belong to this object and last until here; Destroy clears only this box's own
  // controls. Each page is taken down before it is deleted.
  if (gamePage != nullptr) {
    gamePage->Destroy();
    delete gamePage;
  }
  if (forcePage != nullptr) {
    forcePage->Destroy();
    delete forcePage;
  }
}

void DialogBoxOptions::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  // Reset first, because the game page built below labels its detail button from these settings.
  // Equal values in detail and appliedDetail mean no change is waiting.
  settings = OptionsSettings{};
  settings.toolTipLevel = settings.textDraw = settings.helpLevel = settings.detail = 0;
  settings.maxDetail = 5;
  appliedDetail = 0;
  // The handler is copied rather than moved, since the game page is given the same one below.
  DialogBoxBase::Create(width, height, boxHandler);
  const int32_t buttonFont = SetupButtonFont();
  new SetupStaticText(999, 50, 60, 700, 40, Text(3434), 4);
  helpButton = new SetupButton(kOptHelpLevel, 300, 150, 200, 30, std::u16string(), 0);
  helpButton->font = buttonFont;
  new SetupBigButton(kOptHelpDown, 260, 149, std::u16string(), 32, 0, 2);
  new SetupBigButton(kOptHelpUp, 508, 149, std::u16string(), 32, 0, 3);
  textDrawButton = new SetupButton(kOptTextDraw, 300, 215, 200, 30, std::u16string(), 0);
  textDrawButton->font = buttonFont;
  new SetupBigButton(kOptTextDrawDown, 260, 214, std::u16string(), 32, 0, 2);
  new SetupBigButton(kOptTextDrawUp, 508, 214, std::u16string(), 32, 0, 3);
  toolTipButton = new SetupButton(kOptToolTip, 300, 280, 200, 30, std::u16string(), 0);
  toolTipButton->font = buttonFont;
  new SetupBigButton(kOptToolTipDown, 260, 279, std::u16string(), 32, 0, 2);
  new SetupBigButton(kOptToolTipUp, 508, 279, std::u16string(), 32, 0, 3);
  readSpeed = new SetupSlider(kOptReadSpeed, 250, 365, 300, 30, 0.0f, Text(3448));
  readSpeed->font = buttonFont;
  readSpeed->SetHidden(!links_->WaveInstalled());
  creatureHelp = new SetupCheckBox(kOptCreatureHelp, 385, 450, false, false, Text(3447), 25);
  handOrientation = new SetupCheckBox(kOptHandOrientation, 185, 450, false, false, Text(3433), 25);
  textTopToBottom = new SetupCheckBox(kOptTextTopToBottom, 585, 450, false, false, Text(6816), 25);
  auto* backButton = new SetupBigButton(kOptBack, 30, 530, Text(3450), 40, 0, 2);
  backButton->font = buttonFont;
  AddOptionsTabs(3, width, height);
  gamePage = new MiniDialogBoxOptions(this);
  // Sharing the handler sends the game page's clicks, slider moves and open and close events to
  // DialogBoxOptions::HandleEvent, where `b` tells which box sent them.
  gamePage->Create(780, 500, boxHandler);
  forcePage = new DialogBoxImmersion();
  DialogBoxImmersion* force = forcePage;
  forcePage->Create(780, 500, [force](int32_t e, SetupBox* b, SetupControl* c, int32_t a, int32_t d) {
    force->HandleEvent(e, b, c, a, d);
  });
}

void DialogBoxOptions::Destroy() {
  DialogBoxBase::Destroy();
  readSpeed = nullptr;
  helpButton = textDrawButton = toolTipButton = nullptr;
  creatureHelp = handOrientation = textTopToBottom = nullptr;
}

bool DialogBoxOptions::CanEscapeClose() { return !DetailPending() && DialogBoxBase::CanEscapeClose(); }

void DialogBoxOptions::SetHelpLevel(int32_t v) {
  settings.helpLevel = WrapOptionValue(v, 5);
  helpButton->SetLabel(Text(3435 + settings.helpLevel));
}

void DialogBoxOptions::SetTextDraw(int32_t v) {
  settings.textDraw = WrapOptionValue(v, 3);
  textDrawButton->SetLabel(Text(3440 + settings.textDraw));
}

void DialogBoxOptions::SetToolTipLevel(int32_t v) {
  settings.toolTipLevel = WrapOptionValue(v, 4);
  toolTipButton->SetLabel(Text(3443 + settings.toolTipLevel));
}

void DialogBoxOptions::SetDetail(int32_t v) {
  if (settings.maxDetail <= 0) settings.maxDetail = 1;
  // Wraps within the levels this machine offers: with a maximum of 5, up from 4 gives 0. The
  // remainder by 7 keeps the label within texts 3529 to 3535.
  settings.detail = WrapOptionValue(v, settings.maxDetail) % 7;
  if (gamePage != nullptr && gamePage->detailButton != nullptr)
    gamePage->detailButton->SetLabel(Text(3529 + settings.detail));
}

void DialogBoxOptions::Refresh() {
  // The read comes first because the rest depends on it: the labels and the game page use
  // `settings`, and the force-feedback page uses the profile record that the read has loaded.
  lastRead = ReadOptionsSettings(*links_, &settings);
  // A level just read is the one in force, so opening a page does not call for the notice.
  appliedDetail = settings.detail;
  SetHelpLevel(settings.helpLevel);
  SetTextDraw(settings.textDraw);
  SetToolTipLevel(settings.toolTipLevel);
  creatureHelp->checked = settings.creatureHelp != 0;
  handOrientation->checked = settings.handOrientation != 0;
  textTopToBottom->checked = settings.textTopToBottom != 0;
  readSpeed->value = static_cast<float>(settings.readSpeed);
  readSpeed->SetHidden(!links_->WaveInstalled());
  links_->SetAutosaveFlag(settings.autosave != 0);
  gamePage->Refresh();
  forcePage->Refresh();
}

void DialogBoxOptions::ShowDetailNotice(SetupBox* b, int32_t tab) {
  b->ShowMessage(Text(kTextDetailNotice), 0, 0);
  // Bringing the applied level up to date here lets the leaving action go through once the message
  // is answered. The tab is kept for that moment; 0 means the player was closing the page.
  appliedDetail = settings.detail;
  rememberedTab = tab;
}

void DialogBoxOptions::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t a, int32_t d) {
  // Tab 1 is left out because it is the game page itself, where the detail level is changed;
  // clicking it is no attempt to leave.
  const bool isTab = control != nullptr && control->id >= kOptionsTabs && control->id <= kOptionsTabs + 9 &&
                     control->id != kOptionsTabs + 1;
  // With no detail change waiting, the tab row sees the event first. A tab click is dealt with
  // there, and its id matches no case below.
  if (!DetailPending()) {
    HandleOptionsTabs(event, b, control);
  } else if (event == kSetupClick && isTab) {
    // The new detail level is only taken once the player has read why.
    ShowDetailNotice(b, control->id);
    return;
  }
  switch (event) {
    case kSetupClick: {
      if (control == nullptr) return;
      switch (control->id) {
        case kOptHelpLevel:
        case kOptHelpUp: SetHelpLevel(settings.helpLevel + 1); break;
        case kOptHelpDown: SetHelpLevel(settings.helpLevel - 1); break;
        case kOptTextDraw:
        case kOptTextDrawUp: SetTextDraw(settings.textDraw + 1); break;
        case kOptTextDrawDown: SetTextDraw(settings.textDraw - 1); break;
        case kOptDetail:
        case kOptDetailUp: SetDetail(settings.detail + 1); break;
        case kOptDetailDown: SetDetail(settings.detail - 1); break;
        case kOptToolTip:
        case kOptToolTipUp: SetToolTipLevel(settings.toolTipLevel + 1); break;
        case kOptToolTipDown: SetToolTipLevel(settings.toolTipLevel - 1); break;
        case kOptQuit:
          // A networked game leaves through its own box. Otherwise the question is opened with 1
          // as its last argument, which the answer is checked for below.
          if (links_->Multiplayer()) links_->OpenLeavingEndGameBox();
          else b->ShowMessage(Text(kTextQuitQuestion), 3, 1);
          break;
        case kOptBack:
          if (!DetailPending()) PopSetupBox();
          else ShowDetailNotice(b, 0);
          break;
        case kOptKeyBinding:
          if (DialogBoxKeyBinding* keys = TheKeyBindingDialog()) keys->Show();
          break;
        case kOptAutosave:
          // The game's flag is set at once, and must be, because SaveOptionsSettings stores that
          // flag and not the copy in settings.
          links_->SetAutosaveFlag(gamePage->autosave->checked);
          settings.autosave = gamePage->autosave->checked ? 1 : 0;
          break;
        case kOptPushScroll:
          settings.pushScroll = gamePage->pushScroll->checked ? 1 : 0;
          // Stored right away through the profile record, as SaveOptionsSettings does not write
          // this option.
          CurrentPlayerProfile().pushScroll = settings.pushScroll;
          WritePlayerProfile(CurrentPlayerProfile());
          break;
        case kOptCreatureHelp: settings.creatureHelp = creatureHelp->checked ? 1 : 0; break;
        case kOptHandOrientation: settings.handOrientation = handOrientation->checked ? 1 : 0; break;
        case kOptTextTopToBottom: settings.textTopToBottom = textTopToBottom->checked ? 1 : 0; break;
        default: break;
      }
      return;
    }
    case kSetupKey:
      // Escape counts only when none of the 0x70 bits in `d` is set, and it leaves by the same
      // rule as the back button.
      if (a == kSetupKeyEscape && (d & 0x70) == 0) {
        if (!DetailPending()) PopSetupBox();
        else ShowDetailNotice(b, 0);
      }
      return;
    case kSetupDefaultButton: {
      // Taken and cleared before it is acted on, so a later message cannot replay an old tab
      // click.
      const int32_t tab = rememberedTab;
      rememberedTab = 0;
      if (tab != 0) {
        // Carries on with the tab click the notice interrupted, as if the tab had just been
        // pressed.
        if (SetupControl* t = b->FindControl(tab)) HandleOptionsTabs(kSetupClick, b, t);
      } else {
        PopSetupBox();
      }
      // The detail notice is opened with 0 where the quit question has 1, so confirming the notice
      // never quits. The page has closed by now whichever way the question was answered.
      if (d == 1 && a == kSetupYesId) links_->RequestQuit();
      return;
    }
    case kSetupHeld:
      if (control == nullptr) return;
      // Volumes take effect while the slider is held and are saved when the page closes. The
      // conversion cuts fractions: 0.5 * 127 = 63.5 is set as 63.
      if (control->id == kOptSampleVolume)
        links_->SetSampleVolume(static_cast<uint32_t>(gamePage->sampleSlider->value * 127.0f));
      else if (control->id == kOptMusicVolume)
        links_->SetMusicVolume(static_cast<uint32_t>(gamePage->musicSlider->value * 127.0f));
      else if (control->id == kOptReadSpeed)
        settings.readSpeed = static_cast<double>(readSpeed->value);
      return;
    case kSetupActivated:
      gamePage->quit->SetHidden(links_->InFrontEnd());
      rememberedTab = 0;
      // Loaded before Refresh, which copies the volumes into the sliders.
      if (links_->WaveInstalled()) links_->LoadVolumes();
      word = links_->InterfaceMode();
      Refresh();
      return;
    case kSetupDeactivated:
      // Runs when either shared page closes, including on a switch between them, so the page that
      // opens next reads back what was changed here.
      SaveOptionsSettings(*links_, settings);
      if (links_->WaveInstalled()) links_->SaveVolumes();
      return;
    default: return;
  }
}

// ---- The tab row ----

void AddOptionsTabs(int32_t selected, int32_t boxWidth, int32_t boxHeight, bool forceMouse) {
  static const int32_t kCaptions[6] = {6778, 3410, 3543, 5243, 3449, 6647};
  const int32_t n = forceMouse ? 6 : 5;
  const float width = static_cast<float>(boxWidth) / static_cast<float>(n);
  // The row is centred on x = 400. A 780-wide box starts at 10, and five tabs of 156 put the edges
  // at 10, 166, 322, 478, 634 and 790.
  float x = 400.0f - static_cast<float>(boxWidth) / 2.0f;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t left = static_cast<int32_t>(std::lround(x));
    x += width;
    // Both edges are rounded from the running position, so neighbouring tabs meet exactly and
    // rounding errors do not add up along the row.
    const int32_t right = static_cast<int32_t>(std::lround(x));
    new SetupTabButton(kOptionsTabs + i, left, 260 - boxHeight / 2, right - left, 40, Text(kCaptions[i]),
                       i == selected, i == 0, i == n - 1);
  }
}

void HandleOptionsTabs(int32_t event, SetupBox* b, SetupControl* control) {
  if (event == kSetupActivated && b != nullptr) {
    if (SetupControl* first = b->FindControl(kOptionsTabs)) {
      const GGame* game = TheGame();
      // The first tab is renamed on each activation, since templeState can differ from one opening
      // to the next.
      first->SetLabel(Text(game != nullptr && game->templeState == 1 ? 1220 : 6778));
    }
    return;
  }
  if (event != kSetupClick || control == nullptr || control->id < kOptionsTabs || control->id > kOptionsTabs + 5)
    return;
  // The id is copied before the boxes close, so the choice below no longer depends on the control.
  const int32_t tab = control->id;
  CloseAllSetupBoxes();
  const GGame* game = TheGame();
  // The main menu is shown before the chosen page, so the page opens on top of it. With
  // templeState 1 there is no menu underneath.
  if (game == nullptr || game->templeState != 1)
    if (MainMenu* menu = TheMainMenu()) menu->Show();
  switch (tab - kOptionsTabs) {
    case 1:
      if (MiniDialogBoxOptions* page = TheMiniOptionsDialog()) page->Show();
      break;
    case 2:
      if (DialogBoxBase* editor = TheProfileEditorDialog()) editor->Show();
      break;
    case 3:
      if (DialogBoxOptions* page = TheOptionsDialog()) page->Show();
      break;
    case 4:
      if (DialogBoxKeyBinding* keys = TheKeyBindingDialog()) keys->Show();
      break;
    case 5:
      if (DialogBoxImmersion* page = TheImmersionDialog()) page->Show();
      break;
    // Tab 0 ends here: closing the boxes, and showing the main menu where that applies, was all it
    // had to do.
    default: break;
  }
}

DialogBoxOptions* TheOptionsDialog() { return Set().options.get(); }
MiniDialogBoxOptions* TheMiniOptionsDialog() {
  // The page exists only as part of the options dialog, so callers must expect null before
  // creation and after destruction.
  return Set().options != nullptr ? Set().options->gamePage : nullptr;
}
DialogBoxImmersion* TheImmersionDialog() { return Set().options != nullptr ? Set().options->forcePage : nullptr; }

void CreateOptionsDialogs(OptionsLinks* links) {
  OptionsSet& s = Set();
  // Links passed in are not owned and must outlive the dialogs; null selects the game's own, which
  // live in the same static set.
  s.options = std::make_unique<DialogBoxOptions>(links != nullptr ? links : &s.gameLinks);
  DialogBoxOptions* o = s.options.get();
  o->Create(780, 500, [o](int32_t e, SetupBox* b, SetupControl* c, int32_t a, int32_t d) { o->HandleEvent(e, b, c, a, d); });
  o->box->keysToGame = 1;
}

void DestroyOptionsDialogs() {
  OptionsSet& s = Set();
  if (s.options == nullptr) return;
  // Takes down this dialog's box first; the reset then runs the destructor, which does the same
  // for the two pages.
  s.options->Destroy();
  s.options.reset();
}
