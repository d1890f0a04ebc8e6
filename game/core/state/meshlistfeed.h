// The game's mesh list from the land's mesh pack: each mesh's box, its
// bounding sphere, its part count, its animated flag and its marked part
// points, so every thing is measured by the mesh it shows (footprints,
// collision shapes, flight bodies) and finds its named parts on it.
// Contract: main (game) thread, at a session's land set-up. GAME STATE: the
// list comes from the pack's file alone, read the same way headless and
// drawn; without a pack (or with a refused one) the list is its single
// default entry.
#pragma once

#include <cstdint>

// Replaces the game's mesh list with the pack's meshes; returns how many it
// holds (0: the default entry alone).
int32_t FeedMeshListFromPack();
