// Drawing of the particle effects: once per frame each running effect walks
// its collections and atoms, builds a draw record per visible atom (its state
// interpolated between the last two steps, its colour, alpha and animation
// frame, and what the collection's rules change in how it is drawn from this
// view) and draws the render particle through the drawn record it keeps
// beside it (made here on first draw from the particle and its creator); the
// frame's light maps and shadows are handled after the scene.
//
// Contract: main thread, inside the frame's render pass. Local-only: drawing
// reads the particle state and writes only engine records, the drawn records
// and the counters below; it never changes the simulation, so a drawn game
// and a headless one hold the same state.
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/atom.h"
#include "tw3dlib/maths/matrix.h"

class AtomCore;
class Chain;
class DrawOffset;
class PSysManager;
class RZPSysInterface;
struct AtomWorldState;
struct TW3DPrimitive;
struct TW3DMesh;

// What a render particle is drawn from.
struct DrawRecord {
  AtomCore* atom = nullptr;
  const AtomWorldState* state = nullptr;
  uint32_t colour = 0;
  uint32_t specular = 0;
  int32_t frame = 0;
  float fraction = 0.0f;
};

// An effect drawn now with the turn's drawn fraction, or entered into the
// depth-sorted queue at a position (drawn at once without a queue).
void DrawManager(PSysManager* manager, float fraction, bool sortEach);
void QueueDrawManager(PSysManager* manager, float fraction, const TW3DVector& position);
// The managers queued by the frame before, drawn since by the sorted queue:
// let go when the next frame starts (and at a reset).
void ReleaseQueuedManagers();
void DrawEffect(RZPSysInterface* effect, float fraction, bool sortEach);
// With the local link's drawn fraction of the present turn.
void DrawEffectCurrent(RZPSysInterface* effect, bool sortEach);
void QueueDrawEffect(RZPSysInterface* effect, float fraction, const TW3DVector& position);
// Draws the ribbon a chain's joints filled this frame (nothing when none was).
void DrawChainNow(Chain* chain);

// A draw offset as drawn now: towards the local hand (none without one), or
// decayed by the frames drawn since the offset was first drawn.
TW3DVector DrawnOffset(DrawOffset* offset);
// Advances every drawn decaying offset by the frame's milliseconds.
void UpdateDrawOffsetDecays(int32_t frameMilliseconds);
int32_t DrawOffsetDecayCount();

// What the last frames drew (for checks and the benchmark).
struct PSysDrawStats {
  int32_t atomsDrawn = 0;
  int32_t spritesDrawn = 0;
  int32_t meshesDrawn = 0;
  int32_t chainsDrawn = 0;
  // The last chain drawn: its vertex and index counts.
  int32_t lastChainVertices = 0;
  int32_t lastChainIndices = 0;
  int32_t lightMapsQueued = 0;
  // The last atom's draw record: its drawn state, colour and frame.
  AtomWorldState lastState;
  uint32_t lastColour = 0;
  int32_t lastFrame = 0;
};
PSysDrawStats& PSysDrawStatistics();

// After the scene of each frame: the light-map level (the screen-cover level
// 0..190 from the fade), then the frame lists emptied.
void RenderLightMapsAndShadows();
int32_t LightMapLevel();
// The particle system's step after the scene of each frame.
void PSysEndFrame();

// Turns rows and translation about y: x' = c x - s z, z' = s x + c z.
void RotateMatrixAboutY(TW3DMatrix* matrix, float angle);

// The current draw's sort switch and manager alpha (valid while a manager draws).
bool PSysDrawSortEach();
uint8_t PSysDrawManagerAlpha();

// An editable copy of a mesh (the RZ mesh particles draw it).
struct RZMeshGeometry {
  struct Primitive {
    const TW3DPrimitive* source = nullptr;
    int32_t value = 0;
    std::vector<TW3DVector> positions;
    std::vector<uint32_t> colours;
    std::vector<float> uvs;
    std::vector<float> uvs2;
    std::vector<int32_t> triangles;
    std::vector<TW3DVector> normals;
  };
  std::vector<std::vector<Primitive>> parts;

  void Build(const TW3DMesh* mesh, bool withNormals, bool withColours);
  void ComputeVertexNormals();
  int32_t GetVertexCount() const;
  void GetBounds(TW3DVector* centre, TW3DVector* halfExtents) const;
  void Transform(const TW3DMatrix& m);
  void CopyFrom(const RZMeshGeometry& other) { parts = other.parts; }
};

// The golden-shower effect: 20 sparks rising and fading over 8 seconds.
class GoldenShowerEffect {
 public:
  static GoldenShowerEffect* Create();
  static void Free(GoldenShowerEffect* effect);
  void SetPosition(const TW3DVector& p) { position = p; }
  void Draw();
  void QueueDraw();
  // The colour of spark `i` at its present age (for checks).
  static uint32_t SparkColour(int32_t ageMs, uint8_t alpha);

  struct Spark {
    int32_t age;
    float angle;
  };
  Spark sparks[20];
  uint8_t column = 0;
  uint8_t alpha = 255;
  TW3DVector position{0, 0, 0};
  uint8_t rebuild = 0;
};
