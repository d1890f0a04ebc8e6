// The display object of a placed thing, as far as the world's rules read it:
// the mesh it shows (its bounds), its matrix, the scale and angle it was last
// placed with, and a few draw values; and the game's mesh list.
// Contract: main (game) thread. GAME STATE: footprints and collision shapes
// are computed from the matrix and the mesh bounds, so both are plain values
// alike on every machine; what the renderer draws is not read back.
//
// Stand-in: the 3-D engine's display objects and mesh packs will answer
// these; until they exist this small model carries them.
#pragma once

#include <cstdint>

// A mesh's bounds: the local bounding-box centre, half-extents along x, y, z,
// the bounding radius, and its flags (0x100: animated).
struct MeshBounds {
  float centre[3] = {0.0f, 0.0f, 0.0f};
  float halfExtent[3] = {1.0f, 1.0f, 1.0f};
  float radius = 1.0f;
  uint32_t flags = 0;
  int32_t partCount = 2;
  // The model's marked reference point (mesh space), when it has one.
  bool hasMarkedPoint = false;
  float markedPoint[3] = {0.0f, 0.0f, 0.0f};
  // Named parts (mesh space) by part index; parts placed relative to the
  // ground under them when `partsOnGround` is set.
  static constexpr int32_t kMaxNamedParts = 8;
  int32_t namedParts = 0;
  float partPoint[kMaxNamedParts][3] = {};
  bool partsOnGround = false;
};

// Rows applied to row vectors: v' = v x R + t.
struct DisplayMatrix {
  float row[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  float t[3] = {0.0f, 0.0f, 0.0f};
  void Transform(float x, float y, float z, float* ox, float* oy, float* oz) const;
  bool operator==(const DisplayMatrix& o) const;
};

// The game's mesh list: entry 0 always exists; an index outside the list
// means entry 0.
int32_t MeshListCount();
const MeshBounds& MeshListEntry(int32_t index);
// Replaces the list (tests and the land's mesh pack); an empty list leaves
// one default entry.
void SetMeshList(const MeshBounds* meshes, int32_t count);
// Sets flag bits in the flags word of a mesh-list mesh (an index outside
// the list means entry 0); every display object showing that mesh sees them.
void SetMeshListFlags(int32_t index, uint32_t flags);

inline constexpr uint32_t kDisplayNoLighting = 0x20;
// Lighting frozen: the hand-over keeps the display's brightness and light.
// A refresh at once (`Object::UpdateDisplayNow`) sets it for the length of
// its call; the bit is never saved.
inline constexpr uint32_t kDisplayLightingFrozen = 0x40;
// The thing's shadow is baked into the ground: its blocks are marked for
// re-texturing whenever it joins or leaves a cell.
inline constexpr uint32_t kDisplayCastsShadow = 0x100;
inline constexpr uint32_t kDisplayBuildingSite = 0x200;
inline constexpr uint32_t kMeshAnimated = 0x100;
// The mesh is shown by a loose mobile object (set by its display set-up; the
// renderer's business, never read by the world's rules).
inline constexpr uint32_t kMeshMobileObject = 0x4000;

// LOCAL: the drawing side's own record of a display (its engine object), kept
// with the display so that a frame reaches it without a table lookup. A copy
// starts without one (the record is the original's) and an assignment keeps
// the one it has; the world's rules never read it.
struct DisplayDrawnLink {
  DisplayDrawnLink() = default;
  DisplayDrawnLink(const DisplayDrawnLink&) {}
  DisplayDrawnLink& operator=(const DisplayDrawnLink&) { return *this; }
  void* object = nullptr;
  bool known = false;
};

class DisplayObject {
 public:
  explicit DisplayObject(int32_t newKind = 0) : kind(newKind) {}
  // Tells the release hook (the renderer's side lets its own object go;
  // a copy has none of its own).
  ~DisplayObject();
  DisplayObject(const DisplayObject&) = default;
  DisplayObject& operator=(const DisplayObject&) = default;
  // The main mesh (a mesh-list index, clamped) and its bounds.
  void SetMesh(int32_t index);
  const MeshBounds& Mesh() const { return MeshListEntry(meshIndex); }

  int32_t kind = 0;  // 0 static, 2 animated
  int32_t meshIndex = 0;
  int32_t extraMesh[2] = {0, 0};
  DisplayMatrix matrix;
  float scale = 1.0f;  // as last placed
  float angle = 0.0f;
  float transparency = 0.0f;
  int32_t brightness = 0;
  // The ground's colour and light where the thing was placed (ARGB; local,
  // drawing only): white and none until a display set-up takes them.
  uint32_t groundColour = 0xFFFFFFFFu;
  uint32_t groundLight = 0;
  uint32_t flags = 0;
  bool drawOptions[2] = {false, false};
  // The draw options a flight switched off, to switch on again when it
  // lands (drawing only: a flight's record never reads them).
  bool optionsHeldOff[2] = {false, false};
  int32_t animation = -1;
  int32_t animationFrame = 0;
  int32_t shownCount = 0;  // the count operation (graves shown, ...)
  // The part-flag operation: parts carrying `flag` are drawn with `data`
  // (the last value given per flag bit; 0 clears it).
  void SetPartFlag(uint32_t flag, int32_t data);
  uint32_t partFlags = 0;
  int32_t partFlagData = 0;

  // LOCAL: where a hand shows the thing on this machine (the local hand
  // tugging it, another player's hand carrying it between turns). Drawing
  // takes it in place of `matrix` while it is set; the world's rules never
  // read it, so `matrix` stays what every machine computes alike.
  void ShowInHand(const DisplayMatrix& shown) {
    handMatrix_ = shown;
    handShown_ = true;
  }
  void ClearHandShown() { handShown_ = false; }
  bool HandShown() const { return handShown_; }
  // The matrix drawing places the thing with.
  const DisplayMatrix& DrawnMatrix() const { return handShown_ ? handMatrix_ : matrix; }
  DisplayDrawnLink drawnLink;

 private:
  DisplayMatrix handMatrix_;
  bool handShown_ = false;
};

// Called as a display object goes (null: nothing is called). The drawing
// side keeps its engine objects beside the game's and lets them go here; it
// never feeds game state.
void SetDisplayObjectReleaseHook(void (*hook)(DisplayObject* display));

// The engine's creation of a display object; null when it refuses.
DisplayObject* CreateDisplayObject(int32_t kind);
