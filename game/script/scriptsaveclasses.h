// The script host's saved classes in the object factory's catalogue.
// Contract: main (game) thread, once at start-up (the game state calls it
// beside the world's registration).
#pragma once

void RegisterScriptSaveClasses();
