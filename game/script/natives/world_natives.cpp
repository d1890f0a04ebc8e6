// Steering the world: ending the storms over an area, the land balance.
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/world/landload.h"
#include "game/world/weather/storm.h"

void Native_KILL_STORMS_IN_AREA() {
  const float radius = ScriptPopFloat();
  const float z = ScriptPopFloat();
  (void)ScriptPopFloat();  // the height plays no part
  const float x = ScriptPopFloat();
  // A storm whose own radius reaches the point ends even with radius 0.
  TW3DStorm::FinishNear(x, z, radius);
}

void Native_SET_LAND_BALANCE() {
  const float value = ScriptPopFloat();
  const float index = ScriptPopFloat();
  // A whole index; one outside the table's eight entries changes nothing.
  if (!(index > -1.0f && index < 8.0f)) return;
  SetGlobalLandBalance(static_cast<int32_t>(index), value);
}
