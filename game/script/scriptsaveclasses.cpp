#include "game/script/scriptsaveclasses.h"

#include "game/core/kernel/savefactory.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptthings.h"

// The script-only things a saved game carries: records of markers and
// timers follow their first reference (a script slot or the marker list).
void RegisterScriptSaveClasses() {
  VELDMARK_SAVE_CLASS(kScriptMarkerSaveType, ScriptMarker);
  VELDMARK_SAVE_CLASS(kScriptTimerSaveType, ScriptTimer);
  // Highlights are map things: their records follow the map's.
  VELDMARK_SAVE_CLASS(kScriptHighlightSaveType, ScriptHighlight);
}
