/*
 * Builds and runs two full-screen boxes: a tabbed browser of game statistics and the screen shown
 * when a game ends. Set() holds the one instance of each; CreateStatsBoxes makes them with
 * handlers that route toolkit events to HandleEvent, and DestroyStatsBoxes takes them down. On
 * activation the browser takes a statistics snapshot, and each page change clears the rows and
 * rebuilds them from it, after which the list calls back into DrawRow to paint each row. The
 * end-game box is filled by Open, laid out by Refresh, and for some internet games holds back its
 * buttons until RunUploads finds both uploads finished. GameEndScreens exposes the end-game box to
 * the game.
 */
#include "game/boot/statsbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <utility>

#include "game/boot/game.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/frontend/setuppicture.h"
#include "game/player/gamestats.h"
#include "game/script/scriptdll.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

struct StatsSet {
  std::unique_ptr<StatsBox> stats;
  std::unique_ptr<EndGameBox> endGame;
};

// Constructed on first use, with both pointers null until CreateStatsBoxes and again after
// DestroyStatsBoxes, so callers of TheStatsBox and TheEndGameBox have to test for null.
StatsSet& Set() {
  static StatsSet s;
  return s;
}

std::u16string Text(int32_t n) { return GameText(n); }

std::u16string Ascii(const std::string& s) {
  std::u16string out;
  // The step through unsigned char keeps bytes from 0x80 up from sign-extending: 0xE9 becomes
  // 0x00E9, not 0xFFE9, where char is signed.
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

using R = GameStatsPlayerRecord;

// Some words of the snapshot's totals hold a float's bit pattern. Copying the bytes reads it back
// without an aliasing violation; a cast would convert the integer's value instead.
float FloatBits(uint32_t bits) {
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Six tabs across the box as the statistics screens place them.
void AddStatsTabs(SetupTabButton* (&tabs)[6], int32_t w, int32_t h, const int32_t (&texts)[6], int32_t selected) {
  for (int32_t i = 0; i < 6; ++i) {
    // Multiplying before dividing makes each tab end exactly where the next begins. For w = 780
    // tab 0 spans 10 to 140 and tab 5 spans 660 to 790. The ids 2300 to 2305 are what both
    // HandleEvent methods use to recognise a tab, so they must stay in step with them.
    const int32_t left = 400 - w / 2 + i * w / 6, right = 400 - w / 2 + (i + 1) * w / 6;
    tabs[i] = new SetupTabButton(2300 + i, left, 260 - h / 2, right - left, 40,
                                 texts[i] != 0 ? Text(texts[i]) : std::u16string(), i == selected, i == 0, i == 5);
    tabs[i]->font = SetupTextFont();
  }
}

// The list hands its row callback the visible extent mixed in with the item's rectangle, while
// DrawRow takes the rectangle first and the visible extent last. All these arguments are int32_t,
// so a swapped pair would still compile.
bool DrawRowHook(SetupList*, int32_t index, int32_t x0, int32_t visibleTop, int32_t right, int32_t visibleBottom,
                 int32_t top, int32_t bottom) {
  StatsBox* box = TheStatsBox();
  return box == nullptr || box->DrawRow(index, x0, top, right, bottom, visibleTop, visibleBottom);
}

// A gradient square behind a control, its colour fading out at the corners.
void Backdrop(const SetupControl& c, uint32_t colour) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t alpha = t.uiAlpha;
  // The toolkit's alpha is shared by everything drawn after this, so it is halved for this one
  // rectangle and put back below.
  t.uiAlpha = alpha / 2;
  // Both colours carry the same red, green and blue and differ only in alpha, so the gradient
  // fades without shifting hue.
  const uint32_t solid = 0xFF000000u | (colour & 0x00FFFFFFu), clear = colour & 0x00FFFFFFu;
  DrawGradientRect(static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                   static_cast<float>(c.y1), clear, solid, clear, solid, false, true);
  t.uiAlpha = alpha;
}

}  // namespace

// ---- rows ----

std::u16string StatsRow::Shown(float value) const {
  // 96 bytes are ample for row values: they are clamped to 1e20 in size, which is 21 digits before
  // the point, and a ratio prints two numbers.
  char buffer[96];
  if (kind == kStatsRowRatio) std::snprintf(buffer, sizeof buffer, format.c_str(), value, maximum);
  else if (kind == kStatsRowPercent && maximum != 0.0f) std::snprintf(buffer, sizeof buffer, format.c_str(), value / maximum * 100.0f);
  else std::snprintf(buffer, sizeof buffer, kind == kStatsRowPercent ? ("%0." + std::to_string(decimals) + "f").c_str() : format.c_str(), value);
  return Ascii(buffer);
}

// Every row ends up here. The row and its list item are appended together, so a row's index in
// `rows` is also its index in the list; DrawRow and the click handling rely on that. Past
// kRowCapacity the row is dropped silently.
void StatsBox::AddBuilt(StatsRow row) {
  if (RowCount() >= kRowCapacity) return;
  char format[32];
  // The doubled percent signs survive into the stored format. With decimals = 2 a ratio row stores
  // "%0.2f/%0.2f", a percent row "%0.2f%%" and the other kinds "%0.2f".
  if (row.kind == kStatsRowRatio) std::snprintf(format, sizeof format, "%%0.%df/%%0.%df", row.decimals, row.decimals);
  else if (row.kind == kStatsRowPercent) std::snprintf(format, sizeof format, "%%0.%df%%%%", row.decimals);
  else std::snprintf(format, sizeof format, "%%0.%df", row.decimals);
  row.format = format;
  rows.push_back(row);
  list->AddItem(Text(row.text));
  SetupList::Item& item = list->items.back();
  // The item keeps a pointer into the vector. It stays valid because ClearRows reserves
  // kRowCapacity first and the check above stops growth there, so push_back does not reallocate.
  item.data = &rows.back();
  item.callback = &DrawRowHook;
  list->UpdateHeights();
}

// Does nothing without a snapshot, because the player count and colours come from it. `values`
// must hold at least as many entries as there are players, up to four.
void StatsBox::AddValuesRow(int32_t text, const float* values, int32_t decimals, float maximum, int32_t kind,
                            int32_t mode) {
  if (snapshot == nullptr) return;
  StatsRow row;
  row.text = text;
  row.playerCount = std::min<int32_t>(snapshot->playerCount, 4);
  row.decimals = decimals;
  row.kind = kind;
  row.drawMode = mode;
  for (int32_t i = 0; i < row.playerCount; ++i) {
    row.values[i] = std::clamp(values[i], -1e20f, 1e20f);
    row.colours[i] = snapshot->players[i].colour;
    // The maximum starts at 0, so an automatic row's maximum is its largest value but not below 0:
    // values 3, 8 and 5 give 8, while values that are all negative give 0.
    row.maximum = std::max(row.maximum, row.values[i]);
  }
  // The caller's maximum counts for the other kinds only; whatever is passed for an automatic row
  // is ignored.
  if (kind != kStatsRowAutomatic) row.maximum = maximum;
  AddBuilt(row);
}

void StatsBox::AddRow(int32_t text, float R::*field, int32_t decimals, float maximum, int32_t kind, int32_t mode) {
  float values[4] = {};
  // All four records are read whatever the player count; AddValuesRow then uses just the first
  // playerCount of them.
  for (int32_t i = 0; snapshot != nullptr && i < 4; ++i) values[i] = snapshot->players[i].*field;
  AddValuesRow(text, values, decimals, maximum, kind, mode);
}

void StatsBox::AddIntRow(int32_t text, uint32_t R::*field, float maximum, int32_t kind, int32_t mode) {
  float values[4] = {};
  for (int32_t i = 0; snapshot != nullptr && i < 4; ++i) values[i] = static_cast<float>(snapshot->players[i].*field);
  AddValuesRow(text, values, 0, maximum, kind, mode);
}

// Goes straight to AddBuilt, so unlike the per-player rows it also works without a snapshot, in
// white. Having a single player is what makes ShowRowIn and DrawRow scale its bar to `maximum`.
void StatsBox::AddLocalRow(int32_t text, float value, int32_t decimals, float maximum, int32_t kind, int32_t mode) {
  StatsRow row;
  row.text = text;
  row.playerCount = 1;
  row.values[0] = std::clamp(value, -1e20f, 1e20f);
  row.colours[0] = snapshot != nullptr ? snapshot->players[std::clamp(localPlayer, 0, 3)].colour : kSetupWhite;
  row.maximum = kind == kStatsRowAutomatic ? row.values[0] : maximum;
  row.decimals = decimals;
  row.kind = kind;
  row.drawMode = mode;
  AddBuilt(row);
}

void StatsBox::AddLocalIntRow(int32_t text, uint32_t value, float maximum, int32_t kind, int32_t mode) {
  AddLocalRow(text, static_cast<float>(value), 0, maximum, kind, mode);
}

// ---- the statistics box ----

void StatsBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  // The base runs first because the lines below use `box`. The tab highlighted at creation is the
  // current value of `page`.
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  static const int32_t kTabs[6] = {6778, 6801, 6736, 6828, 6777, 6814};
  AddStatsTabs(tabs, width, height, kTabs, page);
  box->defaultFont = SetupButtonFont();
  heading = new SetupStaticText(1, 40, 60, 720, 28, Text(6751), 4);
  back = new SetupBigButton(999, 20, 530, Text(3417), 40, 0, 2);
  back->font = SetupButtonFont();
  // One stacked graph for each possible player count, kept at index n - 1. They stay hidden as
  // controls; DrawRow moves the fitting one onto a row and draws it itself.
  for (int32_t n = 1; n <= 4; ++n) {
    auto* g = new SetupHSBarGraph(999, 350, 100, 200, 50, std::u16string());
    // Placeholder entries, so that DrawRow can overwrite series 0 to n - 1 with SetSeries instead
    // of adding new ones for every row.
    for (int32_t i = 0; i < n; ++i) g->AddSeries({0xFFFF0000u, 1.0f});
    g->SetScale(0.0f);
    g->SetHidden(true);
    rowGraphs[n - 1] = g;
  }
  leftGraph = new SetupVBarGraph(999, 40, 100, 220, 230, std::u16string());
  middleGraph = new SetupVBarGraph(999, 290, 100, 220, 230, std::u16string());
  rightGraph = new SetupVBarGraph(999, 540, 100, 220, 230, std::u16string());
  for (SetupVBarGraph* g : {leftGraph, middleGraph, rightGraph}) g->SetScale(0.0f);
  // The two line graphs cover the same area as the left and middle bar graphs, so SetPage shows
  // one pair or the other.
  influence = new SetupHLineGraph(999, 40, 100, 470, 100, Text(6502), true);
  population = new SetupHLineGraph(999, 40, 230, 470, 100, Text(6503), false);
  list = new SetupList(999, 40, 365, 720, 150);
  list->font = SetupTextFont();
  numbers = new SetupCheckBox(999, 290, 530, true, true, Text(6504), 20);
  numbers->labelSide = 0;
  bars = new SetupCheckBox(999, 490, 530, true, false, Text(6505), 20);
  bars->labelSide = 1;
}

void StatsBox::Destroy() {
  // The control pointers are set to null after the base has torn the box down, and the rows go
  // last because the list's items point into them.
  DialogBoxBase::Destroy();
  for (SetupTabButton*& t : tabs) t = nullptr;
  for (SetupHSBarGraph*& g : rowGraphs) g = nullptr;
  heading = nullptr;
  back = nullptr;
  list = nullptr;
  numbers = bars = nullptr;
  leftGraph = middleGraph = rightGraph = nullptr;
  influence = population = nullptr;
  rows.clear();
}

void StatsBox::Refresh() {
  snapshot = GameStats::TakeSnapshot();
  // With no game running the previous slot is kept.
  if (GGame* game = TheGame()) localPlayer = game->localPlayer;
  // Page 0 is never built. Setting it makes SetPage(1) see a change and empty the bar graphs even
  // if page 1 was the last one shown.
  page = 0;
  SetPage(1);
  // `fromEndGame` has to be set before the box is shown, since the label is chosen here.
  tabs[0]->SetLabel(Text(fromEndGame ? 6670 : 6778));
}

void StatsBox::ClearRows() {
  rows.clear();
  // This reservation is what keeps the row pointers held by the list's items valid while AddBuilt
  // appends.
  rows.reserve(kRowCapacity);
  list->Resize(0);
  list->UpdateHeights();
  // Row -1 empties the right graph and resets both shownRow and the list's selection.
  ShowRowIn(-1, nullptr);
}

void StatsBox::ShowRowInGraph(int32_t row, SetupVBarGraph* graph) { ShowRowIn(row, graph); }

// A null graph means the right one. The highlight and shownRow follow every call, so when a page
// fills several graphs the last one filled decides which row is selected. An index out of range
// leaves the graph empty.
void StatsBox::ShowRowIn(int32_t row, SetupVBarGraph* graph) {
  SetupVBarGraph* g = graph != nullptr ? graph : rightGraph;
  shownRow = row;
  g->Clear();
  g->text.clear();
  list->selection = row >= 0 && row < list->Count() ? row : -1;
  if (row < 0 || row >= RowCount() || snapshot == nullptr) return;
  const StatsRow& r = rows[static_cast<size_t>(row)];
  for (int32_t i = 0; i < r.playerCount; ++i) g->AddSeries({r.colours[i], r.values[i]});
  // A lone value is measured against its row's maximum: 20 on a row with maximum 50 fills two
  // fifths of the scale. Rows with more players pass 0, the same value the graphs are created
  // with.
  g->SetScale(r.playerCount == 1 ? r.maximum : 0.0f);
  g->SetLabel(Text(r.text));
}

void StatsBox::SetPage(int32_t newPage) {
  for (int32_t i = 0; i < 6; ++i) tabs[i]->selected = i == newPage;
  for (SetupVBarGraph* g : {leftGraph, middleGraph, rightGraph}) g->SetHidden(false);
  influence->SetHidden(true);
  population->SetHidden(true);
  // Graphs are emptied only on a real change of page; BuildPage then refills those the new page
  // uses.
  if (newPage != page) {
    for (SetupVBarGraph* g : {leftGraph, middleGraph, rightGraph}) {
      g->Clear();
      g->SetScale(0.0f);
    }
  }
  if (newPage == 1) {
    leftGraph->SetHidden(true);
    middleGraph->SetHidden(true);
    influence->SetHidden(false);
    population->SetHidden(false);
  } else if (newPage == 2) {
    // Page 2 needs this area for the creature panels, which DrawCreaturePanels paints left of the
    // right graph.
    leftGraph->SetHidden(true);
    middleGraph->SetHidden(true);
  }
  // `page` must be set before BuildPage, which switches on it.
  page = newPage;
  BuildPage();
}

void StatsBox::BuildPage() {
  ClearRows();
  if (snapshot == nullptr) return;
  const R& first = snapshot->players[0];
  const int32_t count = std::min<int32_t>(snapshot->playerCount, 4);
  // Plots the row added last, so each call has to come directly after the Add call it belongs to.
  auto graphRow = [this](SetupVBarGraph* g) { ShowRowIn(RowCount() - 1, g); };
  switch (page) {
    case 1:
      AddRow(6607, &R::influenceArea, 0, 1000.0f, kStatsRowAutomatic, kStatsDrawEither);
      graphRow(rightGraph);
      // The denominator is one less than the number of ranked players: with four ranked, a player
      // who defeated one reads "1/3".
      AddIntRow(6608, &R::godsDefeated, static_cast<float>(GameStats::CountRankedPlayers() - 1), kStatsRowRatio,
                kStatsDrawEither);
      AddRow(6609, &R::alignmentChange, 2, 1.0f, kStatsRowPlain, kStatsDrawNumbers);
      AddIntRow(6610, &R::peopleKilled, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddRow(6611, &R::finalBelief, 0, 100000.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddRow(6612, &R::maxBelief, 0, 100000.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddRow(6613, &R::minBelief, 0, 100000.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddIntRow(6614, &R::artefacts, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      // A percent row's maximum is the value that counts as 100%. It is 1 here, so 0.25 reads
      // "25.00%"; the rows of page 2 store theirs out of 100.
      AddRow(6615, &R::creatureGrowth, 2, 1.0f, kStatsRowPercent, kStatsDrawEither);
      AddRow(6616, &R::creatureAlignmentChange, 2, 1.0f, kStatsRowPlain, kStatsDrawNumbers);
      AddIntRow(6617, &R::buildingsDestroyed, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      influence->Clear();
      population->Clear();
      for (int32_t i = 0; i < count; ++i) {
        const R& p = snapshot->players[i];
        // The recorded counts are capped at kStatSeriesCapacity, so the ranges copied below never
        // take more samples than that from a player's series.
        const uint32_t n = std::min<uint32_t>(p.influenceCount, kStatSeriesCapacity);
        const uint32_t m = std::min<uint32_t>(p.populationCount, kStatSeriesCapacity);
        influence->AddSeries({p.colour, std::vector<float>(p.influenceSamples, p.influenceSamples + n)});
        population->AddSeries({p.colour, std::vector<float>(p.populationSamples, p.populationSamples + m)});
      }
      influence->SetScale(0.0f, 0.0f, false);
      population->SetScale(0.0f, 0.0f, false);
      break;
    case 2:
      AddRow(6738, &R::creatureDamage, 2, 100.0f, kStatsRowPercent, kStatsDrawEither);
      AddRow(6758, &R::creatureHunger, 2, 100.0f, kStatsRowPercent, kStatsDrawEither);
      AddRow(6827, &R::creatureTiredness, 2, 100.0f, kStatsRowPercent, kStatsDrawEither);
      AddIntRow(6847, &R::creatureAge, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddRow(6848, &R::creatureAlignment, 2, 1.0f, kStatsRowPlain, kStatsDrawEither);
      AddIntRow(6849, &R::creaturePeopleKilled, 0.0f, kStatsRowAutomatic, kStatsDrawNumbers);
      AddIntRow(6850, &R::creatureAnimalsKilled, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddIntRow(6852, &R::creatureBattlesFought, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      graphRow(middleGraph);
      AddIntRow(6853, &R::creatureBattlesWon, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      graphRow(leftGraph);
      AddIntRow(6854, &R::creaturePoos, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddIntRow(6855, &R::creatureMushrooms, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      break;
    case 3: {
      auto plain = [this](int32_t text, uint32_t R::*field) {
        AddIntRow(text, field, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      };
      // A row has a single maximum for all its players, and here it comes from player 0's record.
      // If that record has 40 people, 18 of them male, its entry reads "18/40".
      auto ofFirst = [this](int32_t text, uint32_t R::*field, uint32_t maximum) {
        AddIntRow(text, field, static_cast<float>(maximum), kStatsRowRatio, kStatsDrawEither);
      };
      plain(6527, &R::births);
      plain(6528, &R::deaths);
      plain(6529, &R::finalPopulation);
      graphRow(rightGraph);
      ofFirst(6530, &R::finalMales, first.finalPopulation);
      ofFirst(6531, &R::finalFemales, first.finalPopulation);
      plain(6532, &R::finalCapacity);
      plain(6533, &R::maxPopulation);
      ofFirst(6534, &R::maxMales, first.maxPopulation);
      ofFirst(6535, &R::maxFemales, first.maxPopulation);
      plain(6536, &R::minPopulation);
      ofFirst(6537, &R::minMales, first.minPopulation);
      ofFirst(6538, &R::minFemales, first.minPopulation);
      plain(6539, &R::converted);
      AddRow(6540, &R::averageSatisfaction, 2, 1.0f, kStatsRowPlain, kStatsDrawEither);
      graphRow(leftGraph);
      plain(6541, &R::towns);
      plain(6542, &R::buildings);
      plain(6543, &R::abodes);
      plain(6544, &R::civic);
      plain(6545, &R::wonders);
      plain(6546, &R::buildingsBuilt);
      graphRow(middleGraph);
      plain(6547, &R::abodesBuilt);
      plain(6548, &R::civicBuilt);
      plain(6549, &R::wondersBuilt);
      for (int32_t d = 0; d < kStatDisciples; ++d) {
        float values[4] = {};
        for (int32_t i = 0; i < 4; ++i) values[i] = static_cast<float>(snapshot->players[i].disciples[d]);
        // Text numbers run on from 6550, and 6558 already belongs to the next row, so this range
        // has room for eight entries.
        AddValuesRow(6550 + d, values, 0, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      }
      plain(6558, &R::foodEaten);
      plain(6559, &R::woodUsed);
      break;
    }
    case 4: {
      AddIntRow(6560, &R::aggressiveSpells, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      graphRow(leftGraph);
      AddIntRow(6561, &R::niceSpells, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      graphRow(middleGraph);
      AddIntRow(6562, &R::creatureSpells, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      graphRow(rightGraph);
      auto spellRow = [this](int32_t text, int32_t counter) {
        float values[4] = {};
        for (int32_t i = 0; i < 4; ++i) values[i] = static_cast<float>(snapshot->players[i].spells[counter]);
        AddValuesRow(text, values, 0, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      };
      // Counter t - 1 pairs with text 6562 + t: counter 0 uses 6563 and counter 34 uses 6597. The
      // last counter has its own text, 6603, and is added separately.
      for (int32_t t = 1; t <= 35; ++t) spellRow(6562 + t, t - 1);
      spellRow(6603, kStatSpellCounters - 1);
      AddRow(6604, &R::chants, 1, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      AddIntRow(6605, &R::sacrifices, 0.0f, kStatsRowAutomatic, kStatsDrawEither);
      break;
    }
    case 5: {
      // The totals are raw 32-bit words read by position: word 0 is a count, words 1 and 2 hold
      // float bits, words 3 to 6 and 7 to 19 are counts again. Reordering them where they are
      // recorded would mislabel these rows.
      const uint32_t* t = snapshot->totals;
      AddLocalIntRow(6506, t[0], 0.0f, kStatsRowAutomatic, kStatsDrawNumbers);
      graphRow(rightGraph);
      AddLocalRow(6507, FloatBits(t[1]), 1, 50.0f, kStatsRowPlain, kStatsDrawNumbers);
      graphRow(middleGraph);
      AddLocalRow(6508, FloatBits(t[2]), 1, 50.0f, kStatsRowPlain, kStatsDrawNumbers);
      graphRow(leftGraph);
      for (int32_t i = 0; i < 4; ++i) AddLocalIntRow(6510 + i, t[3 + i], 0.0f, kStatsRowAutomatic, kStatsDrawNumbers);
      for (int32_t i = 0; i < 13; ++i) AddLocalIntRow(6514 + i, t[7 + i], 0.0f, kStatsRowAutomatic, kStatsDrawNumbers);
      break;
    }
    default: break;
  }
}

bool StatsBox::DrawRow(int32_t index, int32_t, int32_t top, int32_t right, int32_t bottom, int32_t visibleTop,
                       int32_t visibleBottom) {
  // An index without a row still answers true below; false is kept for rows wholly outside the
  // visible part.
  if (bottom <= visibleTop || top >= visibleBottom) return false;
  if (index < 0 || index >= RowCount()) return true;
  const StatsRow& r = rows[static_cast<size_t>(index)];
  // The row's own mode wins. The check box matters only for rows that allow either form, and those
  // are drawn as bars while `numbers` is checked.
  const bool asNumbers = r.drawMode == kStatsDrawNumbers || (!numbers->checked && r.drawMode != kStatsDrawBars);
  if (asNumbers) {
    // The right-hand 300 pixels are split into a column per player plus one for the sum. With four
    // players each is 60 wide and the sum takes the fifth; with one player there are two columns
    // of 150.
    const int32_t m = 300 / (r.playerCount + 1);
    int32_t x = right - 300;
    const int32_t f = SetupTextFont();
    if (r.playerCount > 1) {
      for (int32_t i = 0; i < r.playerCount; ++i) {
        const uint32_t colour = 0xFF000000u | r.colours[i];
        DrawSetupText(x + m / 2, top + 2, 5 * m, 1, r.Shown(r.values[i]), f, &colour, 0);
        x += m;
      }
    } else if (!captionDrawn) {
      captionDrawn = true;
      const uint32_t white = kSetupWhite;
      DrawSetupText(x + m / 2, top + 2 - f, 5 * m, 1, Text(6500), f, &white, 0);
    }
    // Percentages are not summed. For a one-player row this is where the value itself is printed,
    // because the sum of one value is that value.
    if (r.kind != kStatsRowPercent) {
      float sum = 0.0f;
      for (int32_t i = 0; i < r.playerCount; ++i) sum += r.values[i];
      const uint32_t white = kSetupWhite;
      DrawSetupText(x + m / 2, top + 2, 5 * m, 1, r.Shown(sum), f, &white, 0);
    }
    return true;
  }
  const int32_t y0 = std::max(top, visibleTop), y1 = std::min(bottom, visibleBottom);
  // A strip clipped to under 10 pixels is too thin for a bar with its 2-pixel margins, so it is
  // skipped but still counts as handled.
  if (y1 - y0 < 10 || r.playerCount < 1) return true;
  // The same graph serves every row with this number of players, so its position, series and scale
  // must all be set again before each Draw.
  SetupHSBarGraph* g = rowGraphs[std::min(r.playerCount, 4) - 1];
  g->x0 = right - 300;
  g->y0 = y0 + 2;
  g->x1 = right - 4;
  g->y1 = y1 - 2;
  for (int32_t i = 0; i < r.playerCount; ++i) g->SetSeries(i, {r.colours[i], r.values[i]});
  g->SetScale(r.playerCount == 1 ? r.maximum : 0.0f);
  g->grow.Reset(1.0f);
  g->Draw(false, false);
  return true;
}

void StatsBox::DrawCreaturePanels() {
  // Leaving on zero players also protects the division by n below.
  if (snapshot == nullptr || snapshot->playerCount == 0) return;
  SetupToolkit& t = TheSetupToolkit();
  const int32_t alpha = t.uiAlpha;
  t.uiAlpha = alpha / 2;
  const int32_t n = std::min<int32_t>(snapshot->playerCount, 4);
  const int32_t topY = rightGraph->y0, bottomY = rightGraph->y1;
  // Up to two panels share one line: one player gets a width of 490, two get 240 each, with 10
  // between them.
  int32_t w = (500 - 10 * n) / n;
  int32_t x = 40;
  for (int32_t i = 0; i < n; ++i) {
    int32_t y0 = topY, y1 = bottomY;
    // Three or four players use two lines of panels 240 wide. For a top of 100 and a bottom of 330
    // the first line spans 100 to 205 and the second 220 to 325. Panel 2 starts the second line,
    // at 160 when it stands there alone and otherwise at 40, beneath panel 0.
    if (n >= 3) {
      w = 240;
      const int32_t half = (bottomY - topY) / 2;
      if (i < 2) {
        y1 = topY + half - 10;
      } else {
        y0 = topY + half + 5;
        y1 = y0 + half - 10;
        if (i == 2) x = n == 3 ? 160 : 40;
      }
    }
    const uint32_t solid = 0xFF000000u | snapshot->players[i].colour, clear = snapshot->players[i].colour & 0x00FFFFFFu;
    // The creature's body is not drawn (no 3-D creature bodies): the
    // panel is its player's colour alone.
    DrawGradientRect(static_cast<float>(x), static_cast<float>(y0), static_cast<float>(x + w), static_cast<float>(y1),
                     solid, solid, clear, clear, false, true);
    x += w + 10;
  }
  t.uiAlpha = alpha;
}

void StatsBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t, int32_t) {
  switch (event) {
    case kSetupFrame: captionDrawn = false; return;
    case kSetupClick:
      if (control == nullptr) return;
      // Tab 0 has no page of its own: like the back button it closes the box, uncovering the
      // end-game box when opened from there. The other tabs' ids map straight to pages 1 to 5.
      if (control->id == 2300 || control == back) {
        PopSetupBox();
      } else if (control->id > 2300 && control->id <= 2305) {
        SetPage(control->id - 2300);
      } else if (control == numbers) {
        // The two check boxes work as a pair: whichever was clicked keeps its state and the other
        // takes the opposite.
        bars->checked = !numbers->checked;
      } else if (control == bars) {
        numbers->checked = !bars->checked;
      } else if (control == list) {
        const int32_t row = list->selection;
        if (row >= 0 && row < RowCount() && row != shownRow) ShowRowIn(row, nullptr);
      }
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupDeactivated:
      ClearRows();
      // Reset on closing, so that a later opening from elsewhere gets the ordinary label on tab 0.
      fromEndGame = false;
      return;
    case kSetupDrawBefore: Backdrop(*heading, 0x202020u); return;
    case kSetupDrawAfter:
      if (page == 2) DrawCreaturePanels();
      return;
    default: return;
  }
}

// ---- the end-of-game box ----

void EndGameBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  // Tabs with text 0 get an empty label, and HandleEvent reacts to the first two only.
  static const int32_t kTabs[6] = {6670, 6648, 0, 0, 0, 0};
  AddStatsTabs(tabs, width, height, kTabs, 0);
  box->defaultFont = SetupLargestFont();
  title = new SetupStaticText(1, 40, 80, 720, 228, std::u16string(), 4);
  title->font = 49;
  subtitle = new SetupStaticText(1, 40, 200, 720, 50, std::u16string(), 4);
  waiting = new SetupStaticText(1, 300, 530, 200, 40, Text(3564), 4);
  waiting->font = SetupTextFont();
  score = new SetupStaticText(1, 40, 250, 720, 49, std::u16string(), 4);
  score->font = 49;
  resultCaption = new SetupStaticText(1, 40, 330, 720, 40, Text(6797), 4);
  scoreGraph = new SetupVBarGraph(999, 280, 375, 240, 175, std::u16string());
  // The continue and watch buttons occupy the same spot. ShowButtons never shows both, since one
  // needs endKind 0 and the other endKind 1.
  continueButton = new SetupBigButton(999, 20, 530, Text(6712), 40, 0, 2);
  watchButton = new SetupBigButton(999, 20, 530, Text(6837), 40, 0, 2);
  returnButton = new SetupBigButton(999, 740, 530, Text(3556), 40, 1, 3);
}

void EndGameBox::Destroy() {
  DialogBoxBase::Destroy();
  for (SetupTabButton*& t : tabs) t = nullptr;
  // ShowRanking tests `score` for null to learn whether there are controls to update.
  score = title = subtitle = waiting = resultCaption = nullptr;
  scoreGraph = nullptr;
  continueButton = returnButton = watchButton = nullptr;
}

void EndGameBox::SetTab(int32_t tab) {
  for (int32_t i = 0; i < 6; ++i) tabs[i]->selected = i == tab;
  currentTab = tab;
}

void EndGameBox::Layout() {
  // Scores appear only for an internet game that ended with kind 2 or 3. Without them the title
  // moves down from 80 to 250 and gets 20 pixels more height.
  const bool scored = internet && (endKind == 2 || endKind == 3);
  for (SetupControl* c : {static_cast<SetupControl*>(score), static_cast<SetupControl*>(subtitle),
                          static_cast<SetupControl*>(resultCaption), static_cast<SetupControl*>(scoreGraph)})
    c->SetHidden(!scored);
  title->y0 = scored ? 80 : 250;
  title->y1 = title->y0 + (scored ? 80 : 100);
}

void EndGameBox::ShowButtons() {
  returnButton->SetHidden(false);
  watchButton->SetHidden(!(endKind == 1 && watchAllowed));
  continueButton->SetHidden(endKind != 0);
  // Hiding the waiting text also ends the polling, because HandleEvent calls RunUploads only while
  // that text is visible.
  waiting->SetHidden(true);
  Layout();
}

void EndGameBox::ShowUploadError() {
  // One message per opening, even when both uploads fail; Open clears the flag.
  if (errorShown) return;
  errorShown = true;
  box->ShowMessage(Text(6868), 0, 0);
}

void EndGameBox::Refresh() {
  SetTab(0);
  int32_t titleText = 6842;
  if (endKind == 0) titleText = openerFlag || !internet ? 3527 : 6760;
  else if (endKind == 2) titleText = 4239;  // the set-up byte is below 4 off the online service
  title->SetLabel(Text(titleText));
  subtitle->SetLabel(Text(openerFlag ? 6845 : 6840));
  // Everything optional is hidden first. Layout then brings back the score controls where they
  // apply, and the buttons follow at once unless this is an internet game with a non-zero endKind,
  // which has to wait for RunUploads.
  for (SetupControl* c : {static_cast<SetupControl*>(returnButton), static_cast<SetupControl*>(watchButton),
                          static_cast<SetupControl*>(continueButton), static_cast<SetupControl*>(score),
                          static_cast<SetupControl*>(subtitle), static_cast<SetupControl*>(resultCaption),
                          static_cast<SetupControl*>(scoreGraph)})
    c->SetHidden(true);
  waiting->SetHidden(false);
  Layout();
  if (!(internet && endKind != 0)) ShowButtons();
  ShowScores();
}

void EndGameBox::ShowScores() {
  std::u16string scoreText = Text(6694);
  // The label shows only the first part of the local player's row, whereas the graph below plots
  // each player's total.
  const float own = ranking[static_cast<size_t>(std::clamp(localPlayer, 0, 3))].parts[0];
  char number[32];
  std::snprintf(number, sizeof number, "%g", static_cast<double>(own));
  // The text holds a printf-style placeholder, which is cut out from '%' through the next 'f' and
  // replaced by the number. "Score: %0.2f!" with 12.5 becomes "Score: 12.5!". With no 'f' the rest
  // of the text is dropped, and with no '%' it is shown unchanged.
  const size_t at = scoreText.find(u"%");
  if (at != std::u16string::npos) {
    size_t end = at + 1;
    while (end < scoreText.size() && scoreText[end] != u'f') ++end;
    scoreText = scoreText.substr(0, at) + Ascii(number) + (end < scoreText.size() ? scoreText.substr(end + 1) : u"");
  }
  score->SetLabel(scoreText);
  scoreGraph->Clear();
  for (int32_t i = 0; snapshot != nullptr && i < std::min<int32_t>(snapshot->playerCount, 4); ++i)
    scoreGraph->AddSeries({snapshot->players[i].colour, ranking[static_cast<size_t>(i)].total});
  scoreGraph->SetScale(0.0f);
}

bool EndGameBox::ShowRanking(const float* values) {
  if (!pending || snapshot == nullptr || values == nullptr) return false;
  // All 16 values are checked before any is stored, so a bad answer cannot leave the table half
  // updated.
  for (size_t i = 0; i < 4 * ranking.size(); ++i)
    if (!std::isfinite(values[i])) {
      DebugPrintf("The ranking answer's value %zu is no number: the end-game box keeps its scores\n", i);
      return false;
    }
  for (size_t r = 0; r < ranking.size(); ++r) {
    RankingRow& row = ranking[r];
    row.total = 0.0f;
    for (size_t k = 0; k < 4; ++k) {
      row.parts[k] = values[4 * r + k];
      row.total += row.parts[k];
    }
  }
  // The table is updated even when the controls are gone; only the redraw is skipped.
  if (score != nullptr) ShowScores();
  return true;
}

namespace {

std::function<EndGameUploads()>& UploadSource() {
  static std::function<EndGameUploads()> source;
  return source;
}

}  // namespace

// Replaces any earlier source. An empty function is allowed, and RunUploads then works with a
// default EndGameUploads.
void SetEndGameUploadSource(std::function<EndGameUploads()> source) { UploadSource() = std::move(source); }

// Called once per frame while the waiting text is up. The first call after Open starts the uploads
// and later calls poll them. Activating the box again does not resend anything, because only Open
// clears the started flags.
void EndGameBox::RunUploads() {
  if (!creatureUploadStarted) {
    creatureUploadStarted = statsUploadStarted = true;
    const EndGameUploads u = UploadSource() ? UploadSource()() : EndGameUploads{};
    if (!u.mind.empty()) creatureUpload.Start(u.service, u.clanId, u.leading, u.mind, u.userData, u.value);
    // The players and the sender are handed over before Start, so they are in place whenever the
    // upload gets its answer.
    statsUpload.SetPlayers(u.playerIds, u.session);
    statsUpload.SetSender(u.sendAnswer);
    if (statsUpload.Start(u.service, u.serverHere, u.statisticsWanted, u.statsText) == 3) ShowUploadError();
  } else {
    // Only an upload still running is polled; a result of 3 is the one that brings up the error
    // message.
    if (creatureUpload.Busy() && creatureUpload.Poll() == 3) ShowUploadError();
    if (statsUpload.Busy() && statsUpload.Poll() == 3) ShowUploadError();
  }
  // Also reached on the starting call, so if neither upload is left running the buttons appear in
  // that same frame.
  if (!creatureUpload.Busy() && !statsUpload.Busy()) ShowButtons();
}

void EndGameBox::Open(const EndGameBoxFields& fields) {
  // The caller's snapshot is preferred, so the box can show the figures as they stood when the
  // caller took them.
  snapshot = fields.snapshot != nullptr ? fields.snapshot : GameStats::TakeSnapshot();
  for (size_t r = 0; r < ranking.size(); ++r) {
    ranking[r] = RankingRow{};
    if (snapshot == nullptr) continue;
    const GameStatsPlayerRecord& p = snapshot->players[r];
    std::copy(std::begin(p.onlineParts), std::end(p.onlineParts), ranking[r].parts);
    ranking[r].total = p.onlineScore;
  }
  internet = fields.internetGame != 0;
  localPlayer = fields.localPlayer;
  creatureUploadStarted = statsUploadStarted = errorShown = false;
  // An upload left from an earlier opening is cancelled, so RunUploads does not poll it as part of
  // this one.
  creatureUpload.Cancel();
  statsUpload.Cancel();
  endKind = fields.outcome;
  openerFlag = fields.localNetworkFlag != 0;
  pending = true;
  // Other outcomes leave the flag as it was, which has no effect because ShowButtons reads it only
  // for endKind 1.
  if (endKind == 0 || endKind == 1) watchAllowed = true;
  else if (endKind == 3) watchAllowed = false;
  // Comes last because activating the box runs Refresh, which reads the fields set above.
  Show();
}

void EndGameBox::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t, int32_t) {
  GGame* game = TheGame();
  switch (event) {
    case kSetupFrame:
      // An internet game's box waits for its uploads before its ways out.
      if (internet && endKind != 0 && waiting != nullptr && !waiting->hidden) RunUploads();
      return;
    case kSetupClick:
      // Hidden controls are ignored, which matters where the continue and watch buttons share a
      // position.
      if (control == nullptr || control->hidden) return;
      if (control == continueButton || control == watchButton) {
        PopSetupBox();
      } else if (control == returnButton) {
        PopSetupBox();
        if (game != nullptr) {
          if (game->State().skirmish != 0) game->loopState = kLoopSkirmish;
          else game->RequestReturnToFrontEnd();
        }
      } else if (control->id == 2300) {
        SetTab(0);
      } else if (control->id == 2301) {
        SetTab(1);
        // The stack is emptied and rebuilt with this box below and the statistics above, so
        // closing the statistics returns here.
        CloseAllSetupBoxes();
        Show();
        if (StatsBox* stats = TheStatsBox()) {
          // Set after closing the boxes, as deactivating the statistics box clears the flag, and
          // before Show, as its Refresh reads it.
          stats->fromEndGame = true;
          stats->Show();
        }
      }
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupDeactivated: pending = false; return;
    case kSetupDrawBefore: {
      const uint32_t colour = snapshot != nullptr ? snapshot->players[std::clamp(localPlayer, 0, 3)].colour : 0;
      // The score's rectangle is used only when the score is visible; otherwise the colour goes
      // behind the title.
      Backdrop(score->hidden ? *title : *score, colour);
      (void)b;
      return;
    }
    default: return;
  }
}

StatsBox* TheStatsBox() { return Set().stats.get(); }
EndGameBox* TheEndGameBox() { return Set().endGame.get(); }

void CreateStatsBoxes() {
  StatsSet& s = Set();
  s.stats = std::make_unique<StatsBox>();
  StatsBox* st = s.stats.get();
  // The handler captures a plain pointer, which is good for as long as the StatsSet owns the box.
  st->Create(780, 500, [st](int32_t e, SetupBox* b, SetupControl* c, int32_t a, int32_t d) { st->HandleEvent(e, b, c, a, d); });
  s.endGame = std::make_unique<EndGameBox>();
  EndGameBox* eg = s.endGame.get();
  eg->Create(780, 500, [eg](int32_t e, SetupBox* b, SetupControl* c, int32_t a, int32_t d) { eg->HandleEvent(e, b, c, a, d); });
}

void DestroyStatsBoxes() {
  StatsSet& s = Set();
  // Each box is torn down while its object still exists, because the handlers hold plain pointers
  // to the boxes; only then are the objects released.
  if (s.stats != nullptr) s.stats->Destroy();
  if (s.endGame != nullptr) s.endGame->Destroy();
  s.stats.reset();
  s.endGame.reset();
}

bool GameEndScreens::EndGameBoxShown() {
  const EndGameBox* box = TheEndGameBox();
  // True from Open until the box is deactivated.
  return box != nullptr && box->pending;
}

// The leading :: picks the free function; without it this method would call itself forever.
void GameEndScreens::PopSetupBox() { ::PopSetupBox(); }

void GameEndScreens::ShowEndGameBox(const EndGameBoxFields& fields) {
  if (EndGameBox* box = TheEndGameBox()) box->Open(fields);
}

uint32_t GameEndScreens::WallClockSeconds() {
  const std::time_t now = std::time(nullptr);
  // std::time returns -1 when there is no clock, which becomes 0 here instead of a huge unsigned
  // number.
  return now > 0 ? static_cast<uint32_t>(now) : 0u;
}

uint32_t GameEndScreens::ScriptInstructionCount() {
  ScriptDLL* machine = TheScriptDLL();
  return machine != nullptr ? machine->GetScriptInstructionCount() : 0u;
}

std::u16string GameEndScreens::LanguageText(int32_t number) { return GameText(number); }
