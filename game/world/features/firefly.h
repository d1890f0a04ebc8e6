// Fireflies: glowing sprites of the scenery. By day a firefly rests unseen
// on a rock or a tree; each evening they fly out one a turn to a building or
// a street light near by and hover there, fluttering; each morning they fly
// back one a turn to a rock or a tree. The hand catches one by picking it up,
// and a caught firefly may leave a one-off spell seed, chosen from a table of
// 42 reward chances the land sets.
// Contract: main (game) thread. GAME STATE: the list (its order saved with
// the game's record), each firefly's mode, roosts, flight and flutter values
// (saved as 42), the reward chances and the spawn flag (saved with every
// firefly; the last loaded wins) are alike on every machine; every draw is
// the synchronised generator's. The flutter, the draw position and the glow
// are the frame's (game/world/display/fireflydisplay.*): saved, never read by
// the turn, left out of the state hash.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/object.h"

class GameArchive;

class FireFly : public Object {
 public:
  static constexpr int32_t kSaveType = 42;
  // Entry 0 the chance of nothing, entry i the chance of magic kind i - 1.
  static constexpr int32_t kRewardCount = 42;
  // A new game's wanted number of fireflies.
  static constexpr int32_t kDefaultWanted = 50;
  // The perch searches' reach (world units) and the fall-back step along x.
  static constexpr float kPerchRange = 300.0f;
  static constexpr float kNoPerchStep = 15.0f;
  static constexpr float kShortestFlight = 0.5f;

  enum Mode : int32_t { kResting = 0, kPerched = 1, kFlyingHome = 2, kFlyingOut = 3 };
  // Flag bit 0: at home, waiting to fly out.
  static constexpr uint8_t kAtHome = 0x01;

  FireFly() = default;  // the save-game factory's form: joins the list when the game's record names it
  explicit FireFly(const MapCoords& at);
  ~FireFly() override;
  // At the position, on the head of the list, resting at home there.
  static FireFly* Create(const MapCoords& at);

  static FireFly* ListHead();
  static int32_t ListCount();
  FireFly* Next() const { return next_; }
  // The turn's step with the game's wanted number of fireflies: at
  // nightfall the list is filled up and one flies out, at daybreak one flies
  // home, then every firefly moves.
  static void ProcessAll(int32_t wanted);
  // A firefly standing exactly at the position is removed and the reward
  // drawn there. False when none stands there.
  static bool CatchAt(const MapCoords& at);
  // Draws the reward at the position: the magic kind whose seed was made
  // (-1 for none).
  static int32_t GiveReward(const MapCoords& at);
  // Ignored unless 0 <= index < 42; the running sums follow.
  static void SetRewardChance(int32_t index, float chance);
  static float RewardChance(int32_t index);
  static float TotalRewardChance();
  // FIRE_FLY_SPELL_REWARD_PROB lines for every entry with its magic kind's
  // name (entry 0 under the name of the kind none).
  static void WriteRewardLines(std::string* out);
  // Every firefly's CREATE_FIRE_FLY line, in list order.
  static void WriteAllSetupLines(std::string* out, const MapCoords* offset);
  // A new game: no reward and the list filled at the next nightfall.
  static void ResetGlobals();
  static bool SpawnDue();
  // The list's order in the game's record; a read refuses a firefly named
  // twice or a thing of another kind.
  static void ArchiveList(GameArchive& ar);

  const char* GetDebugName() override { return "FireFly:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  // Its record is the default object record, which no saved game names.
  void AfterLoad() override;
  void Remove(bool deleteNow) override;
  // No mesh: it is drawn as a sprite by the frame.
  void CreateDisplayObject() override;
  int HasMoved() override { return 1; }
  int CanBeThrown() override { return 0; }
  void HitBy(PhysicsObject* /*record*/, int /*how*/) override {}
  // The hand's pick-up catches it: it never goes into the hand.
  int CanPickUp(GInterfaceStatus* /*status*/) override { return 1; }
  int PickUp(GInterfaceStatus* status) override;
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  int32_t mode = kResting;
  MapCoords home;
  MapCoords nightPerch;
  MapCoords flightStart;
  // The frame's own values (see the file's contract).
  float drawPosition[3] = {0.0f, 0.0f, 0.0f};
  float flightClock = 0.0f;
  float glow = 0.0f;
  float progress = 0.0f;
  float duration = kShortestFlight;
  float speed[2] = {0.0f, 0.0f};
  float phase[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t fireflyFlags = 0;
  // The position the turn started from (the frame blends from it; not saved).
  MapCoords turnStart;

 private:
  static void FillUp(int32_t wanted);
  static void SendOneOut();
  static void BringOneHome();
  void FlyOut(const MapCoords& perch);
  void FlyHome(const MapCoords& roost);
  void MoveStep(float seconds);
  void Link();
  void Unlink();
  void MoveToTail();
  FireFly* next_ = nullptr;
  bool listed_ = false;
};
