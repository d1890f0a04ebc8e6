// The reactions' former name, kept for code written against it: the game's
// reactions are Reaction (game/world/magic/reaction.h).
#pragma once

#include "game/world/magic/reaction.h"

using ReactionStandIn = Reaction;
