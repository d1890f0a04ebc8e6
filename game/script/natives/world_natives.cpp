// Steering the world's weather: ending the storms over an area.
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/world/weather/storm.h"

void Native_KILL_STORMS_IN_AREA() {
  const float radius = ScriptPopFloat();
  const float z = ScriptPopFloat();
  (void)ScriptPopFloat();  // the height plays no part
  const float x = ScriptPopFloat();
  // A storm whose own radius reaches the point ends even with radius 0.
  TW3DStorm::FinishNear(x, z, radius);
}
