// Dance lights: coloured lights a dance hangs over its dancers, one record
// per light slot of the dance (0..9), made on demand by the light key
// actions and freed by them, by the dance's reset and by its removal. Every
// record stands in one game-wide list in the order made. The five light
// textures ("Data\Textures\DanceLight<Colour>.raw", 108 bytes each: 6 x 6
// pixels of 8-bit red, green, blue, rows top to bottom) are local drawing
// data, read when the game object is made.
// Contract: main (game) thread. The records are GAME STATE computed alike on
// every machine (positions follow the groups' centres) but not saved: a
// loaded dance starts with no lights, and its next light actions make them.
// The textures are local-only.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class GroupBehaviour;

inline constexpr int32_t kDanceLightColours = 5;
inline constexpr int32_t kDanceLightTextureBytes = 108;
inline constexpr int32_t kDanceLightTextureSide = 6;

class DanceLight {
 public:
  // Inactive, attached to no group, colour 0, no pulse, size 1.0, both
  // positions at the behaviour's world position; appended to the list.
  explicit DanceLight(GroupBehaviour* behaviour);
  ~DanceLight();
  DanceLight(const DanceLight&) = delete;
  DanceLight& operator=(const DanceLight&) = delete;
  // Out of the list; the group it counts in counts one light less.
  void Release();
  // Follows the attached group's centre (the old one kept as previous).
  void Update();

  int32_t active = 0;
  GroupBehaviour* behaviour = nullptr;
  TW3DVector previous;
  TW3DVector current;
  int32_t groupSlot = 0;
  int32_t attachedGroup = -1;
  int32_t colour = 0;
  int32_t pulse = 0;
  float size = 1.0f;

 private:
  bool listed_ = false;
};

namespace DanceLights {
// The game-wide list, in the order made.
const std::vector<DanceLight*>& All();
// The five textures (local-only); true when every file was read whole.
bool LoadTextures();
void FreeTextures();
// Texture of a colour index (clamped to 0..4), null until loaded.
const uint8_t* Texture(int32_t colour);
// The texture file name of a colour index ("DanceLightRed" ...).
const char* TextureName(int32_t colour);
}  // namespace DanceLights
