// The glows that show other players' hands on this machine. Once a turn each
// interface of another player that this machine shows glows at its hand: a
// computer player's while its hand is shown (its marker flag), a human's
// while a network player drives it; in its player's colour varied at random
// (one of seven variants) and with a random mode of 1 or 2. Nothing glows
// while the local controller fights with the creature (or the temple is
// shown: the game does not ask then); entering the temple hides the glows.
// Contract: main (game) thread, LOCAL: the variants and modes come from the
// unsynchronised random; nothing here feeds game state.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class GPlayer;
class GInterface;

// The glow colour of a player's colour word (its red, green and blue bytes
// in bits 16, 8 and 0) in variant 0..6: the red and green bytes' top seven
// bits raised towards bright, the blue byte's top six bits plus 72 (0, 1,
// 2); all three parts' top seven bits at three quarters (3); at full (4, 5,
// 6 and above).
uint32_t RemoteHandGlowColour(uint32_t colour, uint32_t variant);

inline constexpr float kRemoteHandGlowSize = 10.0f;

struct HandGlow {
  int32_t player = 0;
  int32_t slot = 0;      // the interface's slot in its player's record
  uint32_t colour = 0;   // the glow colour with the top bit set
  float size = kRemoteHandGlowSize;
  int32_t mode = 1;      // 1 or 2
  TW3DVector at{};       // where the hand was
};

// The engine's hand glows.
class HandGlowSink {
 public:
  virtual ~HandGlowSink() = default;
  virtual void ShowGlow(const HandGlow& glow) = 0;
  virtual void HideGlow(const HandGlow& glow) = 0;
};

class RemoteHandGlows {
 public:
  // The turn's glows of the game's `count` playing records `players` (the
  // neutral player's has no hand), every interface but `local`; `random(n)`
  // answers 0..n-1. Nothing while `localFights`.
  void Update(GPlayer* players, int32_t count, const GInterface* local, bool localFights,
              uint32_t (*random)(uint32_t n), HandGlowSink& sink);
  // Every glow shown is hidden and forgotten.
  void Hide(HandGlowSink& sink);
  // The glows shown last, with where each was set.
  const std::vector<HandGlow>& Shown() const { return shown_; }

 private:
  std::vector<HandGlow> shown_;
};
