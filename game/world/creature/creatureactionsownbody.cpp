#include "game/world/creature/creatureactionhandlers.h"

CreatureStartHandlerTable CreatureOwnBodyStartHandlers() { return {}; }
