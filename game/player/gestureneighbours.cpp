/*
 * Holds the gesture recogniser in use, borrowed and not owned, with a do-nothing default behind
 * it.
 */
#include "game/player/gestureneighbours.h"

#include "game/world/things/object.h"

namespace {

GestureRecogniser g_defaultRecogniser;
GestureRecogniser* g_recogniser = &g_defaultRecogniser;

}  // namespace

void SetGestureRecogniser(GestureRecogniser* recogniser) {
  // Null restores the default, so the getter can dereference unchecked.
  g_recogniser = recogniser != nullptr ? recogniser : &g_defaultRecogniser;
}
GestureRecogniser& TheGestureRecogniser() { return *g_recogniser; }
