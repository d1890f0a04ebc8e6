// GConfirmation: the advisers' spoken comments on how fast the player turns
// or tilts the camera. While a script asks for it, a watched value (kept up
// to date by the camera) is compared with a reference: below it, now and
// then one of fourteen partial lines (samples 1704..1717 of the advisers'
// bank) with a chance that grows with the value, never within 20 turns of
// the last; at or beyond it, the full line (sample 1686) at most once every
// 101 turns.
//
// Contract: main thread, once a game turn; owned by the help system.
// LOCAL-ONLY: plain samples and this machine's generator.
#pragma once

#include <cstdint>

class ConfirmationVoice {
 public:
  virtual ~ConfirmationVoice() = default;
  // A non-positional sample of the advisers' bank.
  virtual void PlayConfirmation(int32_t sample) = 0;
  // A draw of 0 .. 1, and of 0 .. n - 1.
  virtual float ConfirmationChance() = 0;
  virtual uint32_t ConfirmationPick(uint32_t n) = 0;
};

inline constexpr int32_t kConfirmationPartialFirst = 1704;
inline constexpr int32_t kConfirmationPartialCount = 14;
inline constexpr int32_t kConfirmationFull = 1686;
// The comments play a little below full volume, in the middle.
inline constexpr int32_t kConfirmationVolume = 100;
inline constexpr int32_t kConfirmationPan = 90;

class GConfirmation {
 public:
  void Start(const float* watched, float reference);
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  void ProcessTurn(uint32_t turn, ConfirmationVoice& voice);

 private:
  const float* watched_ = nullptr;
  float reference_ = 1.0f;
  uint32_t lastFull_ = 0;
  bool running_ = false;
  uint32_t lastPartial_ = 0;
};
