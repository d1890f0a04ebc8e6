// The engine's side of the engine command scripts' built-in commands
// (TWScript): the screen mode, the engine settings, the bitmaps and sprite
// sets put into the script's resource slots, the engine font and the
// transparent colour. Without it a script's engine commands change nothing.
// Contract: main thread; installed once at start-up, before any script runs.
// The loaded pictures belong to their resource slots. Local-only: nothing
// here feeds game state.
#pragma once

// Installs the hooks (again: a second call changes nothing).
void TW3DInstallScriptCommands();
