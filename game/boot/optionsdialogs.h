// The in-game options: the help and interface page (DialogBoxOptions), the
// game page (MiniDialogBoxOptions: volumes, detail level, autosave,
// push-scrolling, quit) and the force-feedback page (DialogBoxImmersion),
// joined by the options tab row. Values are read when a page is activated
// and written when it is deactivated: to the player profile, the setup
// registry key, the sound manager's master volumes or the game's flag word.
// A changed detail level is only taken over once the player has seen the
// notice about it.
//
// Contract: main thread. The pages live from CreateOptionsDialogs to
// DestroyOptionsDialogs. LOCAL-only: every value is this player's; what one
// changes in the game goes through the game's own paths (its flag word's
// autosave bit, the profile's hand orientation sent as its command).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/dialogboxbase.h"

class SetupBigButton;
class SetupButton;
class SetupCheckBox;
class SetupSlider;
class SetupStaticText;

// Control ids.
inline constexpr int32_t kOptSampleVolume = 100;
inline constexpr int32_t kOptMusicVolume = 101;
inline constexpr int32_t kOptDetail = 102;
inline constexpr int32_t kOptDetailUp = 103;
inline constexpr int32_t kOptDetailDown = 104;
inline constexpr int32_t kOptHandOrientation = 105;
inline constexpr int32_t kOptTextTopToBottom = 106;
inline constexpr int32_t kOptHelpLevel = 107;
inline constexpr int32_t kOptHelpUp = 108;
inline constexpr int32_t kOptHelpDown = 109;
inline constexpr int32_t kOptTextDraw = 110;
inline constexpr int32_t kOptTextDrawUp = 111;
inline constexpr int32_t kOptTextDrawDown = 112;
inline constexpr int32_t kOptToolTip = 113;
inline constexpr int32_t kOptToolTipDown = 114;
inline constexpr int32_t kOptToolTipUp = 115;
inline constexpr int32_t kOptCreatureHelp = 116;
inline constexpr int32_t kOptAutosave = 117;
inline constexpr int32_t kOptPushScroll = 118;
inline constexpr int32_t kOptKeyBinding = 121;
inline constexpr int32_t kOptReadSpeed = 120;
inline constexpr int32_t kOptBack = 122;
inline constexpr int32_t kOptQuit = 123;
inline constexpr int32_t kOptForceLevel = 125;
inline constexpr int32_t kOptForceDown = 126;
inline constexpr int32_t kOptForceUp = 127;
// The options tab row's first id (tabs 2300 to 2305).
inline constexpr int32_t kOptionsTabs = 2300;
// Texts: the detail notice, the quit question.
inline constexpr int32_t kTextDetailNotice = 3536;
inline constexpr int32_t kTextQuitQuestion = 3527;

// Every value the pages show, as read and written.
struct OptionsSettings {
  int32_t helpLevel = 0;       // 0..4
  int32_t textDraw = 0;        // 0..2
  int32_t toolTipLevel = 0;    // 0..3
  uint32_t creatureHelp = 0;   // 0/1
  double readSpeed = 0.0;      // 0..1
  uint32_t handOrientation = 0;
  uint32_t textTopToBottom = 0;
  uint32_t pushScroll = 0;
  uint32_t autosave = 1;
  int32_t detail = 0;          // the pending detail index
  int32_t maxDetail = 5;
  int32_t forceFeedback = 1;   // 0..2
};

// What the pages reach beyond the profile and the registry: the sound
// manager, the game object and the help system. The defaults answer as with
// no game, no sound and no help system (the game installs its own).
class OptionsLinks {
 public:
  virtual ~OptionsLinks() = default;
  virtual bool WaveInstalled() { return false; }
  // Master volumes 0..127.
  virtual uint32_t SampleVolume() { return 0; }
  virtual uint32_t MusicVolume() { return 0; }
  virtual void SetSampleVolume(uint32_t) {}
  virtual void SetMusicVolume(uint32_t) {}
  virtual void LoadVolumes() {}
  virtual void SaveVolumes() {}
  // A game runs (its flag word exists), is networked, is in its front-end
  // state.
  virtual bool GameRunning() { return false; }
  virtual bool Multiplayer() { return false; }
  virtual bool InFrontEnd() { return true; }
  virtual bool AutosaveFlag() { return autosave_; }
  virtual void SetAutosaveFlag(bool on) { autosave_ = on; }
  virtual void ReadAutosaveSetting() {}
  virtual void RequestQuit() {}
  virtual void OpenLeavingEndGameBox() {}
  // The help system's own values, taken where the profile has none, and its
  // re-reading of the profile after a save.
  virtual OptionsSettings HelpDefaults() { return OptionsSettings{}; }
  virtual void HelpReadsProfileSettings() {}
  // The local interface's current mode value.
  virtual int32_t InterfaceMode() { return 0; }

 private:
  bool autosave_ = true;
};

// What a read found wrong: the profile could not be read (its values took
// their defaults), or values refused as out of their range (named).
struct OptionsReadReport {
  bool profileReadable = true;
  std::vector<std::string> refused;
  bool Ok() const { return profileReadable && refused.empty(); }
  std::string Message() const;
};

// Reads the values from the current profile and the setup registry key
// (defaults where a value is missing or refused); then makes the
// remembered profile current again and reads it into the profile record.
OptionsReadReport ReadOptionsSettings(OptionsLinks& links, OptionsSettings* out);
// Writes them back; when a game runs, the game re-reads its autosave bit
// and the help system its settings; finally the profile record is written.
void SaveOptionsSettings(OptionsLinks& links, const OptionsSettings& settings);

// v stepped into 0..n-1 (a negative v wraps from the top).
int32_t WrapOptionValue(int32_t v, int32_t n);

class DialogBoxImmersion : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  void SetLevel(int32_t v);

  SetupButton* levelButton = nullptr;
  SetupStaticText* lowerText = nullptr;
  int32_t level = 0;
};

class DialogBoxOptions;

class MiniDialogBoxOptions : public DialogBoxBase {
 public:
  explicit MiniDialogBoxOptions(DialogBoxOptions* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override;
  void Refresh() override;

  SetupSlider* sampleSlider = nullptr;
  SetupSlider* musicSlider = nullptr;
  SetupStaticText* title = nullptr;
  SetupStaticText* detailTitle = nullptr;
  SetupStaticText* noSound = nullptr;
  SetupCheckBox* autosave = nullptr;
  SetupCheckBox* pushScroll = nullptr;
  SetupButton* detailButton = nullptr;
  SetupBigButton* detailDown = nullptr;
  SetupBigButton* detailUp = nullptr;
  SetupBigButton* back = nullptr;
  SetupBigButton* quit = nullptr;

 private:
  DialogBoxOptions* owner_;
};

class DialogBoxOptions : public DialogBoxBase {
 public:
  explicit DialogBoxOptions(OptionsLinks* links) : links_(links) {}
  ~DialogBoxOptions() override;
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override;
  void Refresh() override;
  // The shared handler of this page and the game page.
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  void SetHelpLevel(int32_t v);
  void SetTextDraw(int32_t v);
  void SetToolTipLevel(int32_t v);
  void SetDetail(int32_t v);
  bool DetailPending() const { return settings.detail != appliedDetail; }
  OptionsLinks& Links() { return *links_; }

  SetupButton* helpButton = nullptr;
  SetupButton* textDrawButton = nullptr;
  SetupButton* toolTipButton = nullptr;
  SetupCheckBox* creatureHelp = nullptr;
  SetupCheckBox* handOrientation = nullptr;
  SetupCheckBox* textTopToBottom = nullptr;
  SetupSlider* readSpeed = nullptr;
  OptionsSettings settings;
  int32_t appliedDetail = 0;
  // The tab clicked while the detail notice was shown (0: none).
  int32_t rememberedTab = 0;
  OptionsReadReport lastRead;
  MiniDialogBoxOptions* gamePage = nullptr;
  DialogBoxImmersion* forcePage = nullptr;

 private:
  void ShowDetailNotice(SetupBox* box, int32_t tab);
  OptionsLinks* links_;
};

// The tab row of the option pages and the profile editor: five tabs (six
// with a force-feedback mouse) across the box, the selected one marked.
void AddOptionsTabs(int32_t selected, int32_t boxWidth, int32_t boxHeight, bool forceMouse = false);
// A click on a tab: every box closed, the main menu under the page (outside
// the temple) and the tab's page shown.
void HandleOptionsTabs(int32_t event, SetupBox* box, SetupControl* control);

DialogBoxOptions* TheOptionsDialog();
MiniDialogBoxOptions* TheMiniOptionsDialog();
DialogBoxImmersion* TheImmersionDialog();
// Makes the three pages over `links` (none: the game's).
void CreateOptionsDialogs(OptionsLinks* links = nullptr);
void DestroyOptionsDialogs();
