/*
 * Supplies an empty start handler table, so it registers no action rows.
 */
#include "game/world/creature/creatureactionhandlers.h"

CreatureStartHandlerTable CreatureFightStartHandlers() { return {}; }
