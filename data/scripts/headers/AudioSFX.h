// Sample banks that sound effects are played from.
#ifndef AUDIOSFX_H
#define AUDIOSFX_H

// Bank 1 holds the in-game effects ("audio/sfx/game/ingame.sad").
enum AUDIO_SFX_BANK_TYPE {
  AUDIO_SFX_BANK_TYPE_IN_GAME = 1,
};

#endif
