/*
 * Keeps a totem whose level, out of levelCount, sets how high it stands; with levelCount at
 * kButton it serves as a push button instead. The setters store the level, and UpdateStatueHeight
 * turns it into a height through GetHeightFraction, which blends from the previous level while the
 * ease countdown runs. A pressed button holds level -1 until other code puts it back to 0. Archive
 * and AfterLoad work as a pair to carry the shown height past the base class's own loading.
 */
#include "game/world/puzzles/puzzletotem.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/world/things/displayobject.h"

PuzzleTotem* PuzzleTotem::Create(const MapCoords& at, GAbodeInfo* record, float angle, float scale) {
  if (record == nullptr) return nullptr;
  auto* totem = new (__FILE__, __LINE__) PuzzleTotem(at, record, angle, scale);
  if (totem == nullptr) return nullptr;
  totem->homePosition = at;
  totem->grabPosition = at;
  totem->levelCount = 100;
  totem->easeCountdown = 0;
  totem->InitDisplay(at);
  if (totem->display != nullptr) totem->display->flags |= 0x4000;
  return totem;
}

void PuzzleTotem::SetLevelFraction(float fraction) {
  if (IsButton()) {
    level = -1;
    return;
  }
  if (!std::isfinite(fraction)) return;
  const auto steps = static_cast<int32_t>(static_cast<float>(levelCount) * std::clamp(fraction, 0.0f, 1.0f));
  level = std::min(levelCount, steps);
}

void PuzzleTotem::SetLevel(float value) {
  if (!std::isfinite(value)) return;
  level = value < static_cast<float>(levelCount) ? static_cast<int32_t>(value) : levelCount;
}

void PuzzleTotem::SetLevelCount(float value) {
  if (!std::isfinite(value)) return;
  levelCount = static_cast<int32_t>(value);
  SetLevel(static_cast<float>(level));
}

// A call during easing uses up one turn of the countdown, so an extra call shortens the ease.
// Going from level 0 to 100 of 100 with the countdown at 5, successive calls give 0.2, 0.4, 0.6,
// 0.8 and 1.
float PuzzleTotem::GetHeightFraction() {
  if (IsButton() || levelCount <= 0) return 1.0f;
  if (easeCountdown > 0) {
    const int32_t c = --easeCountdown;
    return ((static_cast<float>(previousLevel * c) + static_cast<float>((kEaseTurns - c) * level)) * 0.2f) /
           static_cast<float>(levelCount);
  }
  return static_cast<float>(level) / static_cast<float>(levelCount);
}

void PuzzleTotem::UpdateStatueHeight() { position.height = HeightForLevel(GetHeightFraction()); }

void PuzzleTotem::Press() {
  if (IsButton()) level = -1;
}

void PuzzleTotem::Archive(GameArchive& ar) {
  Totem::Archive(ar);
  ar.Field(levelCount);
  ar.Field(level);
  // The eased height's values: a game loaded while a totem eases goes on
  // easing it as the game that was never interrupted.
  ar.Field(previousLevel);
  ar.Field(easeCountdown);
  // The height its level shows (a loaded building is set down on its ground
  // again: AfterLoad puts it back at its level's height).
  shownHeight = position.height;
  // On reading, the saved height replaces the one just taken from position and waits for
  // AfterLoad.
  ar.Field(shownHeight);
  if (ar.Reading() && ar.Ok() && (easeCountdown < 0 || easeCountdown > kEaseTurns))
    ar.Fail("a puzzle totem's ease countdown is outside 0 to 5");
  // Buttons are exempt because a pressed one has level -1.
  if (ar.Reading() && ar.Ok() && levelCount != kButton && (level < 0 || levelCount < 0 || level > levelCount))
    ar.Fail("a puzzle totem's level is outside its level count");
}

void PuzzleTotem::AfterLoad() {
  Totem::AfterLoad();
  if (std::isfinite(shownHeight)) position.height = shownHeight;
}
