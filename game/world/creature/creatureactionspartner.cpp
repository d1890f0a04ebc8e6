#include "game/world/creature/creatureactionhandlers.h"

CreatureStartHandlerTable CreaturePartnerStartHandlers() { return {}; }
