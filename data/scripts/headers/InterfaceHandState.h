// Pointer states of the player's hand.
#ifndef INTERFACEHANDSTATE_H
#define INTERFACEHANDSTATE_H

enum HAND_STATE {
  HAND_STATE_NONE = 0,
};

#endif
