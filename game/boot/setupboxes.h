// The game set-up boxes a multiplayer host edits the land's set-up record
// with: SetupMultiplayerMain (an online map or a generated landscape),
// SetupLandscapeBox (the generated landscape's name, count, levels, choices
// and switches) and SpellSetupBox (the two rows of miracle flags). Each box
// edits a local copy of the record of the box above it and copies it back
// only when the player confirms; a box reopened after the box above it only
// visited it keeps its unconfirmed edits (its keep-local-copy byte).
//
// Contract: main thread. The boxes live with the front end's dialog set
// (CreateSetupBoxes / DestroySetupBoxes); the multiplayer box edits the
// record it is given (the game-wide GameSetupOptions) and the others edit
// the copy of the box that owns them. LOCAL-only: the record reaches other
// machines only when the lobby sends it whole at the start of a game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/core/setup/gamesetupoptions.h"
#include "game/frontend/dialogboxbase.h"

class SetupBigButton;
class SetupButton;
class SetupCheckBox;
class SetupEdit;
class SetupList;
class SetupMultiList;
class SetupSlider;
class SetupStaticText;

// Control ids shared by the three boxes.
inline constexpr int32_t kSetupBoxHelpLine = 998;
inline constexpr int32_t kSetupBoxOk = 0;
inline constexpr int32_t kSetupBoxCancel = 1;
// The multiplayer box.
inline constexpr int32_t kSetupMainOnlineCheck = 1;
inline constexpr int32_t kSetupMainGeneratedCheck = 2;
inline constexpr int32_t kSetupMainOnlineButton = 3;
inline constexpr int32_t kSetupMainLandscapeButton = 4;
// The landscape box.
inline constexpr int32_t kSetupLandName = 2;
inline constexpr int32_t kSetupLandCount = 3;
inline constexpr int32_t kSetupLandFirstCheck = 4;  // 4..10: options A, B, C..G
inline constexpr int32_t kSetupLandLastCheck = 10;
inline constexpr int32_t kSetupLandLevel2 = 11;
inline constexpr int32_t kSetupLandLevel1 = 12;
inline constexpr int32_t kSetupLandLevel3 = 13;
inline constexpr int32_t kSetupLandFirstChoice = 14;
inline constexpr int32_t kSetupLandSecondChoice = 15;
inline constexpr int32_t kSetupLandSpellButton = 17;
// The spell box.
inline constexpr int32_t kSetupSpellFirstRow = 2;   // the right list: 11 flags
inline constexpr int32_t kSetupSpellSecondRow = 3;  // the left list: 10 flags

// Messages the boxes show.
inline constexpr int32_t kTextNoLocalMaps = 4819;
inline constexpr int32_t kTextNoInternet = 6815;

// The stored count's range and the mapping of the count slider: position
// (count - 2) / 5, so the slider's ends store 2 and 7 and a count shown is
// the count stored.
inline constexpr int32_t kSetupCountLeast = 2;
inline constexpr int32_t kSetupCountMost = 7;
float SetupCountPosition(int32_t count);
int32_t SetupCountFromPosition(float position);

// The word for a level: text 4438 below 0.3, 4440 above 0.6, else 4439.
std::u16string DescribeLevel(float level);

// What the boxes tell the lobby dialogs: their refresh flags (the game
// listing's and the channel's), raised here and cleared by the lobby.
struct SetupLobbyRefresh {
  bool gameListing = false;
  bool channel = false;
};
SetupLobbyRefresh& TheSetupLobbyRefresh();

// Whether a set-up record is one the boxes can show: the count within
// 2..7, every level a number within 0..1. False with the reason otherwise.
bool SetupOptionsUsable(const GameSetupOptions& options, std::string* why);

class SpellSetupBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  GameSetupOptions* edited = nullptr;
  GameSetupOptions local;
  // The landscape box whose keep byte OK and cancel set.
  bool* ownerKeep = nullptr;
  SetupEdit* help = nullptr;
  SetupMultiList* firstRow = nullptr;
  SetupMultiList* secondRow = nullptr;
};

class SetupLandscapeBox : public DialogBoxBase {
 public:
  SetupLandscapeBox();
  ~SetupLandscapeBox() override;
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void CreateSubDialogs() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  GameSetupOptions* edited = nullptr;
  GameSetupOptions local;
  bool keepLocalCopy = false;
  // The multiplayer box's keep byte (set on deactivation).
  bool* ownerKeep = nullptr;
  std::unique_ptr<SpellSetupBox> spells;
  SetupEdit* help = nullptr;
  SetupEdit* name = nullptr;
  SetupStaticText* countLabel = nullptr;
  SetupSlider* count = nullptr;
  SetupCheckBox* checks[7] = {};
  // Levels 1, 2, 3 (sliders 12, 11, 13) and their labels.
  SetupSlider* levels[3] = {};
  SetupStaticText* levelLabels[3] = {};
  SetupList* firstChoice = nullptr;
  SetupList* secondChoice = nullptr;

 private:
  void ShowCount();
  void ShowLevel(int32_t which);
  uint8_t* CheckByte(int32_t id);
  void Confirm();
};

class SetupMultiplayerMain : public DialogBoxBase {
 public:
  SetupMultiplayerMain();
  ~SetupMultiplayerMain() override;
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void CreateSubDialogs() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  void OpenOnlineLandscapes();

  GameSetupOptions* edited = nullptr;
  GameSetupOptions local;
  bool keepLocalCopy = false;
  std::unique_ptr<SetupLandscapeBox> landscape;
  SetupEdit* help = nullptr;
  SetupButton* onlineButton = nullptr;
  SetupButton* landscapeButton = nullptr;
  SetupCheckBox* onlineCheck = nullptr;
  SetupCheckBox* generatedCheck = nullptr;
  // The reason the last record taken was refused ("" when it was usable).
  std::string refusal;

 private:
  void ChooseKind(bool online);
};

SetupMultiplayerMain* TheSetupMultiplayerMain();
// Made with the front end's set: the multiplayer box on `record` (the
// game-wide record when none) and its two sub-boxes.
void CreateSetupBoxes(GameSetupOptions* record = nullptr);
void DestroySetupBoxes();
