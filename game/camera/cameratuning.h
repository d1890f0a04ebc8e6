// The camera tuning protocol: a tuning tool connects to the game's window
// and trades the eye, focus and field of view as 32-bit float bit patterns
// in window messages 0x500..0x5FF; and the overlay mesh table, sixteen
// shared display objects that things draw on top of their own.
// Contract: main (game) thread (the window procedure). LOCAL-ONLY. Replies
// go through the reply function the game installs (the platform has no
// other windows to send to); the overlay objects are owned by the table.
#pragma once

#include <cstdint>

using CameraTuningReply = void (*)(uint64_t toolWindow, uint32_t message, uint32_t first, uint32_t second);
void SetCameraTuningReply(CameraTuningReply reply);
// n = message - 0x500.
void HandleCameraTuningMessage(uint32_t n, uint64_t first, uint64_t second);

// One overlay display object: the mesh it shows and its engine flag.
struct OverlayMeshObject {
  int32_t mesh = 0;
  int32_t engineFlag = 0;
};
inline constexpr int kOverlaySlots = 16;
// Slots 2..15 show their table meshes, or mesh 0 when the pack holds no more
// than that index; slots 0 and 1 stay empty.
void CreateOverlayMeshes(int32_t meshCount);
void FreeOverlayMeshes();
const OverlayMeshObject* GetOverlayMesh(uint32_t slot);
