// The banner shown while the running game saves or loads: one more frame of
// the game with the banner drawn over it (late, over everything), presented
// at once when the save or load starts.
// Contract: main thread. Installed for the drawing program by its set-up and
// taken away at its shut-down; LOCAL-ONLY, drawing never feeds game state.
#pragma once

class GGame;

void InstallSaveLoadBanner(GGame* game);
void RemoveSaveLoadBanner();
