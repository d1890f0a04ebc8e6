#include "game/world/creature/creatureactionhandlers.h"

CreatureStartHandlerTable CreatureWorldStartHandlers() { return {}; }
