// Four small boxes of the front end: SkipBox (a returning player skips the
// tutorial, the creature training and keeps the old creature, through three
// bits of the game's flag word the scripts read), StartGameBox (a titled
// list with a close and a skirmish button), SkirmishGameBox (the full-screen
// chooser of a skirmish playground) and HistoryBox (the page buttons over
// the temple's credits room, paging the help's history of shown texts).
//
// Contract: main thread. The boxes live with the front end's dialog set.
// LOCAL-only: they set the game's flag bits and loop state through the game
// object (this machine's session start), never other game state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/frontend/dialogboxbase.h"

class SetupBigButton;
class SetupButton;
class SetupCheckBox;
class SetupList;
class SetupStaticText;

// The game flag bits the skip box writes.
inline constexpr uint32_t kGameCanSkipTutorial = 1u << 23;
inline constexpr uint32_t kGameCanSkipCreatureTraining = 1u << 24;
inline constexpr uint32_t kGameKeepingOldCreature = 1u << 25;
inline constexpr uint32_t kGameSkipBits = kGameCanSkipTutorial | kGameCanSkipCreatureTraining | kGameKeepingOldCreature;

class SkipBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  // The flag bits of a selection 0..3.
  static uint32_t BitsFor(int32_t selection);

  int32_t selection = 0;
  SetupCheckBox* options[4] = {};
  // The flag word written (the game's when there is one).
  uint32_t* flags = nullptr;
};

class StartGameBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  // What the set-up code does: every box closed, the title and lines set,
  // the box shown.
  void Fill(const std::u16string& titleText, const std::vector<std::u16string>& lines);

  SetupStaticText* title = nullptr;
  SetupButton* close = nullptr;
  SetupList* list = nullptr;
  SetupBigButton* skirmish = nullptr;
};

class SkirmishGameBox : public DialogBoxBase {
 public:
  static constexpr size_t kPathUnits = 260;
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  SetupStaticText* title = nullptr;
  SetupBigButton* back = nullptr;
  SetupBigButton* start = nullptr;
  SetupList* list = nullptr;
  std::vector<std::string> names;
  // The playground script chosen ("" until one is).
  std::string scriptPath;
  bool started = false;
  // The folder searched (the game's playgrounds folder).
  std::string folder = "scripts/playgrounds";
};

class HistoryBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  bool WantsKeys() override { return false; }
  bool IsShown() override;
  bool CanEscapeClose() override { return false; }
  // The credits room's history page start (0: the newest text) and its
  // setter, which keeps it inside the history. Unset: the buttons do
  // nothing.
  std::function<int32_t()> page;
  std::function<void(int32_t start)> setPage;
};

SkipBox* TheSkipBox();
StartGameBox* TheStartGameBox();
SkirmishGameBox* TheSkirmishGameBox();
HistoryBox* TheHistoryBox();
void CreateSkipBoxes();
void DestroySkipBoxes();

// At the start of a single-player session: the three bits cleared; with
// more than one profile (or the local creature's mind file, which no record
// names yet) the game is paused and the skip box shown.
void ShowSkipBoxAtStart();
// The skirmish chooser full-screen: true when a playground was chosen (its
// script path in the box), false when the player went back.
bool RunSkirmishGameBox();
