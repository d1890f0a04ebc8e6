// The glows on a creature's body: up to four glowing objects (the game
// pack's mesh 525) that grow as the body charges a spell: slots 0 and 2 at
// the centre of the body's first glow part group, slot 1 at its second glow
// part, slot 3 circling above the creature. The body's spell-charge action
// cues 95..109 and its hand power-up bands set their sizes; each drawn body
// owns one set.
// Contract: main thread, inside the drawn frame. LOCAL: nothing here feeds
// game state; a set owns its glow objects and frees them with a glow's
// deletion or its own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMesh;
struct TW3DObject;

class CreatureGlowSet {
 public:
  static constexpr int32_t kSlots = 4;
  // The game pack's glow mesh (mesh 0 when the pack is shorter).
  static constexpr int32_t kGlowMesh = 525;

  CreatureGlowSet() = default;
  ~CreatureGlowSet();
  CreatureGlowSet(const CreatureGlowSet&) = delete;
  CreatureGlowSet& operator=(const CreatureGlowSet&) = delete;

  // An action cue: 95..99 slot 0, 100..104 slot 2, 105..109 slot 1, each
  // group's five codes at levels 0, 0.25, 0.5, 0.75 and 1; level 0 deletes
  // the slot's glow, any other makes it when absent with size 2 x level and
  // intensity 1. Other codes do nothing.
  void SetFromAction(int32_t code);
  // Made (size 1, intensity 1) when absent; deleted.
  void Make(int32_t slot);
  void Delete(int32_t slot);
  // Intensity and size of a slot, made when absent; a size of 0 or below
  // deletes it. A slot outside 0..3 is ignored.
  void Set(int32_t slot, float intensity, float size);
  // Intensity and size, both 0 for an empty or invalid slot.
  void Query(int32_t slot, float* intensity, float* size) const;
  bool Has(int32_t slot) const;
  // Whether any glow has a size above 0.
  bool AnyGlowing() const;
  void Clear();

  // Where the glows stand this frame on a posed body (world bone matrices,
  // scale included): the body's current mesh gives the part groups' centres,
  // `partA` and `partB` name the glow parts (-1: none), `bodyScale` is the
  // body object's scale; slot 3 circles `creatureSize` x 1.3 x 15 above the
  // creature's position, turning a radian a second.
  struct Placement {
    bool present = false;
    TW3DMatrix matrix{};
    float scale = 0.0f;
  };
  std::array<Placement, kSlots> Place(const std::vector<TW3DMatrix>& pose, const TW3DMesh* mesh, int32_t partA,
                                      int32_t partB, float bodyScale, const TW3DVector& creaturePosition,
                                      float creatureSize, float seconds);
  // Places the glows as above and draws each glow object tinted by `light`.
  void Draw(const std::vector<TW3DMatrix>& pose, const TW3DMesh* mesh, int32_t partA, int32_t partB, float bodyScale,
            const TW3DVector& creaturePosition, float creatureSize, float seconds, uint32_t light);

 private:
  struct Glow {
    bool present = false;
    float size = 1.0f;
    float intensity = 1.0f;
    float spin = 0.0f;
    TW3DObject* object = nullptr;
  };
  std::array<Glow, kSlots> glows_{};
};
