/*
 * Each turn takes the ratio of a watched value to its reference and lets its size choose between
 * silence, a random partial line and the full line.
 */
#include "game/help/confirmation.h"

#include <algorithm>
#include <cmath>

void GConfirmation::Start(const float* watched, float reference) {
  watched_ = watched;
  reference_ = reference;
  running_ = true;
  lastFull_ = lastPartial_ = 0;
}

void GConfirmation::ProcessTurn(uint32_t turn, ConfirmationVoice& voice) {
  if (!running_ || watched_ == nullptr || reference_ == 0.0f) return;
  float r = *watched_ / reference_;
  if (!std::isfinite(r)) r = 0.0f;
  // The sign is dropped after clamping: -3 against 2 gives -1.5, then -1, then 1, the full line.
  r = std::fabs(std::clamp(r, -1.0f, 1.0f));
  if (r == 1.0f) {
    if (turn - lastFull_ > 100) {
      voice.PlayConfirmation(kConfirmationFull);
      lastFull_ = turn;
    }
  } else if (r > 0.0f) {
    if (turn - lastPartial_ > 20 && voice.ConfirmationChance() < r) {
      voice.PlayConfirmation(kConfirmationPartialFirst +
                             static_cast<int32_t>(voice.ConfirmationPick(kConfirmationPartialCount)));
      lastPartial_ = turn;
    }
  }
}
