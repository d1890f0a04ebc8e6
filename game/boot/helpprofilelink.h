// The drawn game's help profile: its turn with what it reads of the camera
// and the scene, and its stats file in the current player profile's folder.
// Contract: main (game) thread; the profile is the game object's. Local-only.
#pragma once

class GGame;

// The advisers' turn step, the help profile's turn: its camera checks in the
// main camera mode (looking down at the land, close, or up at the sky), the
// levels' decay, the help clock's 100 ms and the camera controls' counters
// made ready to count again; nothing while a script holds widescreen or an
// in-game dialog box is current. (The advisers' flight, speech and lip sync
// are the help's frame step; their pointing and looking at things the
// help's turn.)
void HelpProfileTurn(GGame& game);
// The stats file "helpstats.dat" of the current player profile: read when a
// game starts or is loaded (a missing or damaged file keeps the counters, the
// reason in the debug output), written when a game is saved or ends.
void ReadHelpStats(GGame& game);
void WriteHelpStats(const GGame& game);
