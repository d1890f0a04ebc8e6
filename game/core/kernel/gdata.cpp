/*
 * Supplies the game's random numbers from two seeds in a GData record, found through a pointer
 * kept for each game world. GameRand and GameFloatRand advance syncSeed and are counted and
 * optionally logged; the quick versions advance quickSeed with neither. BindGameData must come
 * before nonzero draws.
 */
#include "game/core/kernel/gdata.h"

#include "game/core/kernel/formationinfo.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/local/debuglog.h"
#include "platform/twlog/tw_assert.h"
#include "twlib/util/twrandom.h"

namespace {

struct GameDataState {
  // Not owned: nothing here deletes the record through this pointer.
  GData* gameData = nullptr;
};
const PerGame<GameDataState> kPerGame;

// The single-precision float nearest to 1/65535.
constexpr float kInv65535 = 1.5259022e-05f;

// A zero range returns without advancing the seed, so such calls leave the sequence as it was.
uint32_t IntDraw(uint32_t n, uint32_t* seed) { return n == 0 ? 0u : TWRandom(n, seed); }

float FloatDraw(float x, uint32_t* seed) {
  if (x == 0.0f) return 0.0f;
  return ScaledFloatDraw(TWRandom(65535u, seed), x);
}

}  // namespace

// Multiplies by x first and the reciprocal second; regrouping or dividing could round differently
// and change game state.
float ScaledFloatDraw(uint32_t r, float x) {
  const float product = static_cast<float>(r) * x;
  return product * kInv65535;
}

GData::GData() { FillFormationTables(); }

GData::~GData() {
  auto& own = *kPerGame;
  // Only a record bound in the current world is unbound, so destroying another leaves the binding
  // intact.
  if (own.gameData == this) own.gameData = nullptr;
}

uint32_t GData::Rand(uint32_t n, const char* file, int32_t line) {
  if (GameLogActive(GameLog::Rand)) {
    GameLogPrintf(GameLog::Rand, "Rand(). Seed %d, GameTurn %d, (%s:%d)\nStack: %s\n", static_cast<int32_t>(syncSeed),
                  gameTurn, file, line, GetCurrentStackString());
  }
  // Only the synchronized seed's draws count (the quick seed is local).
  if (n != 0) CountSync(kSyncDraws);
  return IntDraw(n, &syncSeed);
}

float GData::FloatRand(float x, const char* file, int32_t line) {
  if (GameLogActive(GameLog::Rand)) {
    GameLogPrintf(GameLog::Rand, "FloatRand(). Seed %d, GameTurn %d, (%s:%d)\nStack:%s\n",
                  static_cast<int32_t>(syncSeed), gameTurn, file, line, GetCurrentStackString());
  }
  if (x != 0.0f) CountSync(kSyncDraws);
  return FloatDraw(x, &syncSeed);
}

// Resets the record's values, including both seeds, but leaves its binding alone.
void GData::Clear() {
  zkSequence = ZkSequence{};
  syncSeed = 0;
  quickSeed = 0;
  gameTurn = 0;
  turnSteps = 0;
  nextObjectId = 0;
  frameCounter = 0;
  interactDesire = 0.0f;
  villagerCount = 0;
}

void BindGameData(GData* data) { kPerGame->gameData = data; }

GData* GetGameData() { return kPerGame->gameData; }

uint32_t GameRand(uint32_t n, const char* file, int32_t line) {
  auto& own = *kPerGame;
  TW_ASSERT("Game", own.gameData != nullptr, "GameRand without a game data record", return 0;);
  return own.gameData->Rand(n, file, line);
}

float GameFloatRand(float x, const char* file, int32_t line) {
  auto& own = *kPerGame;
  // Checked before the assertion, so a zero range needs no record and, unlike a direct FloatRand
  // call, leaves no log entry.
  if (x == 0.0f) return 0.0f;
  TW_ASSERT("Game", own.gameData != nullptr, "GameFloatRand without a game data record", return 0.0f;);
  return own.gameData->FloatRand(x, file, line);
}

uint32_t GameQuickRand(uint32_t n) {
  auto& own = *kPerGame;
  TW_ASSERT("Game", own.gameData != nullptr, "GameQuickRand without a game data record", return 0;);
  // Leaves syncSeed and the draw counter untouched, so these draws cannot shift the synchronized
  // sequence.
  return IntDraw(n, &own.gameData->quickSeed);
}

float GameQuickFloatRand(float x) {
  auto& own = *kPerGame;
  if (x == 0.0f) return 0.0f;
  TW_ASSERT("Game", own.gameData != nullptr, "GameQuickFloatRand without a game data record", return 0.0f;);
  return FloatDraw(x, &own.gameData->quickSeed);
}
