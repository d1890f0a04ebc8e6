// Whether the machine is on a network the online services can be reached
// through: asked once at the program's start-up, where it decides whether
// the player's mail is looked at.
// Contract: any thread; asks the system each call. LOCAL: never game state.
#pragma once

#include <cstdint>

// `option`: 1 answers 1 (forced on), 2 answers 0 (forced off); otherwise 1
// when the machine has a running network interface besides the loopback
// one, else 0.
int32_t TWCheckForInternetConnection(int32_t option);
