// GData: the synchronized and quick random seeds, the game turn and a few
// game-wide counters; and the game's random entry points.
// Contract: main (game) thread only, no locks, no allocation. GAME STATE:
// every chance decision of the simulation draws from the synchronized seed
// through GameRand / GameFloatRand, passing its own source file and line, in
// the same order on every machine. Machine-local effects (sound, guidance,
// particles, interface) use GameQuickRand / GameQuickFloatRand only, and
// nothing that affects the simulation may ever draw from the quick seed.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"

// Both seeds at the start of every session, on every machine.
inline constexpr uint32_t kSessionSeed = 8976543u;

class GData : public Base {
 public:
  // Every word below 0; fills the formation tables.
  GData();
  ~GData() override;

  // 0..n-1 from the synchronized seed; 0 without a draw when n is 0. Logged
  // (also for n = 0) while the random log is on.
  uint32_t Rand(uint32_t n, const char* file, int32_t line);
  // [0, x) (or (x, 0] for negative x) from the synchronized seed; 0.0
  // without a draw when x is exactly 0.0. Logged (also for 0.0).
  float FloatRand(float x, const char* file, int32_t line);
  // Every word below to 0.
  void Clear();
  // Numbers the 45 object records 0..44 (their object-type numbers), so each
  // record answers its own type. Defined with the records (game_balance).
  void SetupDataTables();

  // The eight saved words, in save order.
  uint32_t syncSeed = 0;
  uint32_t quickSeed = 0;
  int32_t gameTurn = 0;
  int32_t turnSteps = 0;
  int32_t nextObjectId = 0;
  int32_t frameCounter = 0;
  float interactDesire = 0.0f;
  int32_t villagerCount = 0;

  // The introduction's special sequence as the turns see it, so a script
  // asking whether it still runs is answered alike on every machine and
  // headless (the drawn effects run by the frame and only show it): the turn
  // it started or its gesture set off (-1: none runs) and its length in
  // turns from there (-1: until the gesture sets off or a script ends it).
  // Not saved: a game loaded in the middle of it finds it ended.
  struct ZkSequence {
    int32_t startTurn = -1;
    int32_t turns = 0;
    bool gesture = false;         // the gesture is set up (special 4)
    bool gestureRunning = false;  // and runs (special 5; again: it jumps and holds)
    int32_t gestureTurns = 0;     // what the gesture has left when it runs on
  };
  ZkSequence zkSequence;
};

// The game object's record that the entry points below draw from. The game
// object binds its own on construction and unbinds it when destroyed.
void BindGameData(GData* data);
GData* GetGameData();

// GData::Rand on the bound record (0 and an assertion when none is bound).
uint32_t GameRand(uint32_t n, const char* file, int32_t line);
// 0.0 at once for x == 0.0 (no log, no draw); else GData::FloatRand.
float GameFloatRand(float x, const char* file, int32_t line);
// From the quick seed; never logged.
uint32_t GameQuickRand(uint32_t n);
float GameQuickFloatRand(float x);

// The float draw's arithmetic: (r x x) x (nearest float to 1/65535).
float ScaledFloatDraw(uint32_t r, float x);
