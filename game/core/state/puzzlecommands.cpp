/*
 * Registers a row that turns a click record's vector into map coordinates for the puzzle games.
 */
#include "game/core/state/puzzlecommands.h"

#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/world/puzzles/puzzlegame.h"
#include "tw3dlib/maths/vector.h"

namespace {

void PuzzleClickRow(const CheckedCommand& c, void*) {
  const CommandVector v = c.record->Vector(8);
  // Checked before the conversion, so no NaN or infinity reaches the map coordinates.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  TW3DVector world{v.x, v.y, v.z};
  const MapCoords at = MapCoords::FromWorldWithHeight(world);
  if (at.IsOnMap() == 0) return;
  PuzzleGame::SetClickPoint(at);
  PuzzleGame::ChessClickAll(at);
}

}  // namespace

void InstallPuzzleCommands(CommandDispatcher& dispatcher) {
  // The row ignores its context argument, so null is enough.
  dispatcher.SetHandler(kCmdPuzzleClick, &PuzzleClickRow, nullptr);
}
