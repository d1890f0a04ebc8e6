// Making script highlights and setting what they stand for.
// GAME STATE: highlights are saved map things (game/script/scripthighlight.h).
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/core/kernel/mapcoords.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "tw3dlib/maths/vector.h"

namespace {
void Refuse(const char* what, int32_t value, const char* range) {
  char text[128];
  std::snprintf(text, sizeof text, "%s %d is not one of %s", what, value, range);
  ScriptNativeStop(text);
}
}  // namespace

// The statement pushes the kind and the position and then the id.
void Native_CREATE_HIGHLIGHT() {
  const auto id = static_cast<int32_t>(ScriptPop());
  TW3DVector at{};
  at.z = ScriptPopFloat();
  at.y = ScriptPopFloat();
  at.x = ScriptPopFloat();
  const int32_t kind = ScriptPopWhole();
  if (kind < 0 || kind >= kScriptHighlightKinds) {
    ScriptPush(0u, VM_THING);
    Refuse("Highlight kind", kind, "0 to 3");
    return;
  }
  if (!std::isfinite(at.x) || !std::isfinite(at.z) || std::fabs(at.x) > 1.0e6f || std::fabs(at.z) > 1.0e6f) {
    ScriptPush(0u, VM_THING);
    return;
  }
  MapCoords where = MapCoords::FromWorldWithHeight(at);
  where.height = 0.0f;
  if (where.IsOnMap() == 0) {
    ScriptPush(0u, VM_THING);
    return;
  }
  ScriptHighlight* made = ScriptHighlight::Create(where, kind, id, 0.0f, 1.0f);
  ScriptPush(static_cast<uint32_t>(ScriptManage::GetHandle(made, 1)), VM_THING);
}

// The integers are used as they come (the statement gives constants).
void Native_HIGHLIGHT_PROPERTIES() {
  const auto list = static_cast<int32_t>(ScriptPop());
  const auto id = static_cast<int32_t>(ScriptPop());
  auto* highlight = dynamic_cast<ScriptHighlight*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
  if (list < 0 || list >= kScriptHighlightLists) {
    Refuse("Highlight list", list, "0 to 4");
    return;
  }
  if (highlight != nullptr) highlight->SetProperties(id, list);
}
