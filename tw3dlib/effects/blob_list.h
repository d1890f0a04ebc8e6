// Blob lists: small short-lived sprites (drops, splashes and sparks, all cut
// from the one sheet "data\blobs.raw") in lists of at most 1024, moved every
// frame with simple physics (drops fall, land and spread over the ground)
// and drawn through the depth-sorted queue. The game adds blobs with
// TW3DAddLine (thrown things' dust, creatures, liquid fragments) and draws a
// single one with TW3DDrawBlob.
//
// Kinds: 0 a drop (falls under gravity, lands, spreads; frames 32..39,
// alpha-tested), 1 and 2 sparks (frames 0..15 forwards or backwards,
// additive), 3 and 4 splashes (frames 16..31, alpha-blended; 4 lives 1 s).
//
// Contract: game thread only. Open/Close bracket a game; the lists, the
// shared sprite, the texture and its three materials are this module's.
// Local-only: blobs are visuals moved by the frame time and the visual
// random numbers (platform::CRand); they never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/vector.h"

struct TW3DBlob {
  TW3DVector position;
  TW3DVector velocity;  // world units per unit of the elapsed time
  std::int32_t kind;    // 0..4
  std::int32_t phase;   // kind 0: 0 falling, 1 on the ground; else 0..15
  std::uint32_t colour;
  float age;
  float size;
};

struct TW3DBlobList : TW3DMem {
  static constexpr std::int32_t kCapacity = 1024;
  using Callback = void (*)(void* data, TW3DBlobList* list);

  TW3DBlob blobs[kCapacity];
  std::int32_t count;
  TW3DVector reference;  // the sort key's centre
  TW3DBlobList* next;
  Callback callback;  // called after the list is drawn, when it is not empty
  void* callbackData;

  // The shared resources once, and a new list at the head of the chain,
  // which becomes the current list.
  static void Open();
  // Frees the sprite, the materials, the texture and every list.
  static void Close();
  // Each frame, inside an open frame: every list into the sorted queue by
  // the squared distance from its reference point to the eye.
  static void QueueAll();
  // Each frame: moves every blob by `elapsed` and removes the finished ones.
  static void UpdateAll(float elapsed);
  static TW3DBlobList* Current();
  static TW3DBlobList* First();

  // One blob's step: true when it has finished (its life is over).
  static bool UpdateBlob(TW3DBlob* blob, float elapsed);
  // The queue's routine: every blob, then the call-back.
  static void DrawList(void* list);
};

// Adds a blob to the current list; nothing when it is full or not open.
void TW3DAddLine(const TW3DVector& position, const TW3DVector& velocity, std::uint32_t colour, float size,
                 std::int32_t kind);
// One blob drawn now with the additive material (frame in the 6-bit field).
void TW3DDrawBlob(std::uint32_t colour, const TW3DVector& position, float size, std::int32_t frame);
