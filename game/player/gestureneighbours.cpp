#include "game/player/gestureneighbours.h"

#include "game/world/things/object.h"

namespace {

GestureRecogniser g_defaultRecogniser;
GestureRecogniser* g_recogniser = &g_defaultRecogniser;
GestureNeighbours g_defaultNeighbours;
GestureNeighbours* g_neighbours = &g_defaultNeighbours;

}  // namespace

void SetGestureRecogniser(GestureRecogniser* recogniser) {
  g_recogniser = recogniser != nullptr ? recogniser : &g_defaultRecogniser;
}
GestureRecogniser& TheGestureRecogniser() { return *g_recogniser; }
void SetGestureNeighbours(GestureNeighbours* neighbours) {
  g_neighbours = neighbours != nullptr ? neighbours : &g_defaultNeighbours;
}
GestureNeighbours& TheGestureNeighbours() { return *g_neighbours; }

bool GestureNeighbours::AllowsGestureDrop(Object* held) { return held == nullptr || held->AllowsGestureDrop() != 0; }

bool GestureNeighbours::AcceptsCreatureAttention(Object* thing) {
  return thing == nullptr || thing->AcceptsCreatureAttention() != 0;
}
