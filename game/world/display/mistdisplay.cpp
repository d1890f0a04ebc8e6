/*
 * Shows the game's mists through engine objects kept in a table by mist address. DrawFrame clears
 * the seen marks, walks the mist list to update and render, then releases the objects of entries
 * left unmarked.
 */
#include "game/world/display/mistdisplay.h"

#include <map>

#include "game/world/things/globallists.h"
#include "game/world/things/mist.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/mist_object.h"

namespace {

struct Shown {
  TW3DMistObject* object = nullptr;
  bool seen = false;
};

std::map<const Mist*, Shown>& Table() {
  static std::map<const Mist*, Shown> table;
  return table;
}

}  // namespace

namespace MistDisplay {

int32_t DrawFrame() {
  auto& table = Table();
  for (auto& [mist, shown] : table) shown.seen = false;
  int32_t count = 0;
  for (Mist* mist = TheGlobalLists().mistHead; mist != nullptr; mist = mist->next) {
    Shown& shown = table[mist];
    shown.seen = true;
    // A failed creation leaves the entry null, so it is tried again next frame.
    if (shown.object == nullptr) shown.object = static_cast<TW3DMistObject*>(TW3DObject::Create(7));
    TW3DMistObject* object = shown.object;
    if (object == nullptr) continue;
    TW3DVector at{};
    mist->position.ToWorld(&at);
    object->SetPosition(at.x, at.y, at.z);
    // The bank's radius is the mist's shown size.
    const TW3DMesh* mesh = object->GetMesh();
    // A shown size of 30 on a mesh of radius 12 gives a spread of 2.5. Without a mesh, or with a
    // radius or size not above zero, it stays 1, which also avoids dividing by zero.
    object->spread = mesh != nullptr && mesh->radius > 0.0f && mist->shownSize > 0.0f ? mist->shownSize / mesh->radius : 1.0f;
    std::int32_t alpha = mist->shownAlpha;
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    object->colour = (mist->colour & 0xFFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
    // A fully transparent mist is not rendered but still counts and keeps its object.
    if (alpha > 0) object->Render();
    ++count;
  }
  for (auto it = table.begin(); it != table.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    if (it->second.object != nullptr) it->second.object->Release();
    it = table.erase(it);
  }
  return count;
}

void Clear() {
  for (auto& [mist, shown] : Table())
    if (shown.object != nullptr) shown.object->Release();
  // Emptying the table also drops the released pointers, so later calls cannot find them.
  Table().clear();
}

TW3DObject* EngineObject(const Mist* mist) {
  const auto it = Table().find(mist);
  return it != Table().end() ? it->second.object : nullptr;
}

}  // namespace MistDisplay
