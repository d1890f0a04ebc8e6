// Ground stamps: square colour or light images queued by effects for one
// frame and written into the corner colours and light of the visible
// landscape blocks they cover before the land is drawn, then taken out at the
// end of the frame; and the lanterns, whose pools of light are stamped into
// the corner light at night.
//
// Contract: game thread only, inside the frame. The queue holds at most 200
// stamps and borrows their images until UnstampGround; lantern nodes are
// TW3DMem blocks owned by the list. Local-only: the corner colour and light
// bytes written here are display values, never read by game state.
#pragma once

#include <cstdint>

struct TW3DLandscapeBlock;
struct TW3DVector;

struct GroundStamp {
  float x, y, z;
  const std::uint8_t* image;
  int size;
  int cellX, cellZ;
  int countZ, countX;
  int visible;
  int extra;
  int alpha;
  int kind;  // 1 colour (3 bytes a pixel), 2 light (1 byte)
};

struct TW3DLantern {
  TW3DLantern* next;
  float x, y, z;  // the stamp's origin: the lantern less 50 in x and z
  float timer;
  float jitterX, jitterZ;
  std::int32_t kind;

  static TW3DLantern* Create(const TW3DVector& position, int kind);
  static void Destroy(TW3DLantern* node);
  static void DestroyAll();
  static TW3DLantern* Head();
  // The per-frame steps, in the order clear, update, stamp.
  static void ClearAll();
  static void UpdateAll();
  static void StampAll();
  // The night amount the stamps follow (0 by day .. 255 by night).
  static float& NightLevel();
};

namespace TW3DLandscape {
void ResetBlockColours(TW3DLandscapeBlock* block);
void StampBlockColour(TW3DLandscapeBlock* block, const GroundStamp& stamp, const std::uint8_t* image, int fz, int fx);
void StampBlockLight(TW3DLandscapeBlock* block, const GroundStamp& stamp, const std::uint8_t* image, int fz, int fx);
void StampLight(const std::uint8_t* image, int size, float x, float z, float strength);
void ClearLight(int size, float x, float z);
}  // namespace TW3DLandscape

namespace TW3DRender {
inline constexpr int kMaxGroundStamps = 200;
void QueueBillboard(const float* position, const std::uint8_t* image, int size, int centred, float alpha, int kind,
                    int extra);
void StampGround();
void UnstampGround();
// The light under the player's hand: an n x n map of light levels (0..47,
// borrowed until replaced) laid with its corner at (x, z) and the strength
// (0..1) by each ground pass, and taken off after it; strength 0: none.
void SetHandLight(const std::uint8_t* image, int n, float x, float z, float strength);
int GroundStampCount();
}  // namespace TW3DRender
