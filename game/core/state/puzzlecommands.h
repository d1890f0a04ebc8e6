// The dispatcher row of the puzzle games' ground click (47): the point a
// player clicked on the land, a world vector at 8. The point is kept for
// the turn's puzzle steps (PuzzleGame::SetClickPoint), on every machine
// alike for every sender; a vector that is not finite or lies off the map
// is no click. The chess board set up last takes the click at once.
// Contract: main thread, inside the game turn. GAME STATE.
#pragma once

class CommandDispatcher;

void InstallPuzzleCommands(CommandDispatcher& dispatcher);
