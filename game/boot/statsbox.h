// The statistics screens: StatsBox, a five-page browser of the game's
// statistics snapshot (rows of one value per player drawn as numbers or
// stacked bars, three bar graphs, the influence and population line graphs,
// the creatures' panels), and EndGameBox, shown when the game ends for this
// player (won, defeated, or leaving) with its ways out. GameEndScreens is
// the front-end provider the game installs so that the players' end-of-game
// check opens the box.
//
// Contract: main thread. Both boxes live with the front end's dialog set.
// LOCAL-only: they read the statistics snapshot (the statistics' own
// record) and set the game's loop state; they never feed game state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/state/standins/nofrontend.h"
#include "game/frontend/dialogboxbase.h"
#include "game/lobby/onlinedatabase.h"

class SetupBigButton;
class SetupCheckBox;
class SetupHLineGraph;
class SetupHSBarGraph;
class SetupList;
class SetupStaticText;
class SetupTabButton;
class SetupVBarGraph;
struct GameStatsSnapshot;
struct GameStatsPlayerRecord;

// Row kinds and draw modes.
inline constexpr int32_t kStatsRowPlain = 0;
inline constexpr int32_t kStatsRowRatio = 1;
inline constexpr int32_t kStatsRowPercent = 2;
inline constexpr int32_t kStatsRowAutomatic = 3;
inline constexpr int32_t kStatsDrawBars = 0;
inline constexpr int32_t kStatsDrawNumbers = 1;
inline constexpr int32_t kStatsDrawEither = 2;

struct StatsRow {
  int32_t playerCount = 0;
  float values[4] = {};
  uint32_t colours[4] = {};
  float maximum = 0.0f;
  int32_t decimals = 0;
  int32_t kind = 0;
  int32_t drawMode = 0;
  std::string format;
  int32_t text = 0;
  // The text a value (or the sum, `total`) is shown as.
  std::u16string Shown(float value) const;
};

class StatsBox : public DialogBoxBase {
 public:
  static constexpr int32_t kRowCapacity = 256;
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  void SetPage(int32_t page);
  void BuildPage();
  void ClearRows();
  void ShowRowInGraph(int32_t row, SetupVBarGraph* graph = nullptr);
  // A row of a per-player value (float, or unsigned converted).
  void AddRow(int32_t text, float GameStatsPlayerRecord::*field, int32_t decimals, float maximum, int32_t kind,
              int32_t mode);
  void AddIntRow(int32_t text, uint32_t GameStatsPlayerRecord::*field, float maximum, int32_t kind, int32_t mode);
  // A row from per-player values already taken.
  void AddValuesRow(int32_t text, const float* values, int32_t decimals, float maximum, int32_t kind, int32_t mode);
  // A one-value row of a game total in the local player's colour.
  void AddLocalRow(int32_t text, float value, int32_t decimals, float maximum, int32_t kind, int32_t mode);
  void AddLocalIntRow(int32_t text, uint32_t value, float maximum, int32_t kind, int32_t mode);
  // The list's draw routine for row `index` (the item's rectangle and the
  // visible extent): false when outside.
  bool DrawRow(int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t visibleTop,
               int32_t visibleBottom);
  int32_t RowCount() const { return static_cast<int32_t>(rows.size()); }

  int32_t page = 1;
  SetupTabButton* tabs[6] = {};
  SetupStaticText* heading = nullptr;
  SetupBigButton* back = nullptr;
  SetupList* list = nullptr;
  SetupCheckBox* numbers = nullptr;  // checked: bars where a row may be either
  SetupCheckBox* bars = nullptr;
  bool fromEndGame = false;
  SetupVBarGraph* leftGraph = nullptr;
  SetupVBarGraph* middleGraph = nullptr;
  SetupVBarGraph* rightGraph = nullptr;
  SetupHLineGraph* influence = nullptr;
  SetupHLineGraph* population = nullptr;
  SetupHSBarGraph* rowGraphs[4] = {};
  int32_t shownRow = -1;
  const GameStatsSnapshot* snapshot = nullptr;
  std::vector<StatsRow> rows;
  bool captionDrawn = false;
  // The local player's slot (its colour for one-value rows).
  int32_t localPlayer = 0;

 private:
  void AddBuilt(StatsRow row);
  void ShowRowIn(int32_t row, SetupVBarGraph* graph);
  void DrawCreaturePanels();
};

// What the end of an internet game uploads to the online service, asked
// once when the end-game box's uploads start.
struct EndGameUploads {
  // The service logged in to (none: nothing is uploaded).
  lobby::OnlineService* service = nullptr;
  // The local player's creature's mind (empty: it has no creature left),
  // its player's data block and value, and the local team's clan (0: none)
  // with whether this machine leads the local player.
  std::vector<uint8_t> mind, userData;
  float value = 0.0f;
  uint32_t clanId = 0;
  bool leading = false;
  // The statistics: sent only from the machine running the session's
  // server; the ranking answer goes to every player through `sendAnswer`.
  bool serverHere = false;
  bool statisticsWanted = false;
  std::string statsText;
  std::array<uint32_t, lobby::kStatsPlayers> playerIds{};
  bool session = false;
  std::function<void(const std::vector<uint8_t>&)> sendAnswer;
};
// The game's side of the uploads (none: nothing to upload).
void SetEndGameUploadSource(std::function<EndGameUploads()> source);

class EndGameBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  void SetTab(int32_t tab);
  void ShowButtons();
  void Layout();
  void ShowUploadError();
  // What the opener fills, then the box shown.
  void Open(const EndGameBoxFields& fields);
  // The ranking answer every machine is sent (data packet 0, 16 values):
  // row r of the box's four takes values 4r..4r+3 as its parts and their
  // sum as its total, and the score and its graph are drawn again. False,
  // changing nothing, while the box is not open, has no player table, or
  // for a value that is no number.
  bool ShowRanking(const float* values);
  // The four rows the score and its graph show: each row's parts and total
  // (the snapshot's until a ranking answer comes).
  struct RankingRow {
    float parts[4] = {};
    float total = 0.0f;
  };
  std::array<RankingRow, 4> ranking{};

  bool pending = false;
  int32_t currentTab = 0;
  SetupTabButton* tabs[6] = {};
  SetupStaticText* score = nullptr;
  SetupStaticText* title = nullptr;
  SetupStaticText* subtitle = nullptr;
  SetupStaticText* waiting = nullptr;
  SetupStaticText* resultCaption = nullptr;
  SetupVBarGraph* scoreGraph = nullptr;
  SetupBigButton* continueButton = nullptr;
  SetupBigButton* returnButton = nullptr;
  SetupBigButton* watchButton = nullptr;
  int32_t localPlayer = 0;
  bool openerFlag = false;
  bool internet = false;
  bool watchAllowed = false;
  bool creatureUploadStarted = false, statsUploadStarted = false, errorShown = false;
  // The two uploads of an internet game's end: started on the box's first
  // frame, polled on the next ones, the ways out shown once neither runs.
  lobby::CreatureDatabase creatureUpload;
  lobby::StatsDatabase statsUpload;
  void RunUploads();
  // The score text (the local row's first part) and the rows' totals in the graph.
  void ShowScores();
  int32_t endKind = 0;
  const GameStatsSnapshot* snapshot = nullptr;
};

StatsBox* TheStatsBox();
EndGameBox* TheEndGameBox();
void CreateStatsBoxes();
void DestroyStatsBoxes();

// The front end as the game state sees it: the end-of-game box opened by the
// players' end-of-game check, the setup box stack popped before it, this
// machine's clock and the script machine's instruction count for the
// statistics; the rest answers as no front end does.
class GameEndScreens final : public NoFrontEnd {
 public:
  bool EndGameBoxShown() override;
  void PopSetupBox() override;
  void ShowEndGameBox(const EndGameBoxFields& fields) override;
  // Seconds since 1970 by this machine's clock.
  uint32_t WallClockSeconds() override;
  // The instructions the loaded script machine has run (0 without one).
  uint32_t ScriptInstructionCount() override;
  // The game's text table (empty when it has no such text).
  std::u16string LanguageText(int32_t number) override;
};
