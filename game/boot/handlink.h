// The game's local hand (what it reads of this machine it asks the game
// context's providers, which the game installs): made for
// the local interface with the body of the hand file "Data\CTR\hh.hbn",
// stepped each frame after the interface, each turn after
// the interface's step, and drawn after the world's things.
// Contract: main (game) thread; owned by the game object. LOCAL: the hand
// reaches the world only through the commands it sends.
#pragma once

#include <memory>

#include "game/hand/hand.h"
#include "game/hand/handmesh.h"
#include "game/player/handrecord.h"

class GInterface;
class InterfaceController;
struct TWPlayer;

// The player records' hand teller (LOCAL): a hand of ours beside the
// controller of an interface that set-up binds to a network player takes
// that player's handedness.
void TellHandNetworkPlayer(GInterface* face, const TWPlayer& networkPlayer);

// Also the game's hook for the hand's record in a saved game.
class GameHand final : public LocalHandRecord {
 public:
  GameHand() = default;
  ~GameHand() override;
  GameHand(const GameHand&) = delete;
  GameHand& operator=(const GameHand&) = delete;
  bool HasHand() override { return hand_ != nullptr; }
  bool Archive(GameArchive& ar) override { return hand_ != nullptr && hand_->Archive(ar); }
  void AfterLoad() override {
    if (hand_ != nullptr) hand_->AfterLoad();
  }
  // Makes the hand for the local controller's interface when it changed
  // (null: none) and puts it beside the controller, which drives its pluck
  // and throw.
  void Follow(InterfaceController* local);
  void FrameStep();
  void TurnStep();
  // Inside the renderer's frame, after the world's things.
  void Draw();
  CHand* Hand() { return hand_.get(); }

 private:
  static void DrawQueued(void* self);
  void DrawNow();
  // The hand goes; its controller no longer drives it.
  void ReleaseHand();
  uint32_t colour_ = 0xFFFFFFFFu;
  HandMeshBody body_;
  std::unique_ptr<CHand> hand_;
  GInterface* followed_ = nullptr;  // the interface the hand was made for
};
