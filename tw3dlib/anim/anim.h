// TW3DAnim: a skeletal animation whose frames are finished bone matrices
// (one TW3DMatrix per bone of every part, parent-relative), loaded whole from
// an animation file or taken from the shared pack "Data\AllAnims.anm", whose
// members bring their frames into memory on first use and drop them when
// memory runs short; and the samplers that turn an animation and a mesh
// skeleton into bone-matrix arrays.
//
// Contract: game thread only; nothing is locked. An animation from Load is
// one engine block owned by its caller (TW3DMem::Free on the record); pack
// members and their frames belong to the pack. Local-only: animations pose
// what is drawn; the travel values that the game reads come from the file
// alone, so they are the same on every machine.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMesh;
class TWFile;

// The bone matrices of one part in one frame.
struct TW3DAnimPart {
  std::int32_t boneCount;
  const TW3DMatrix* matrices;
};

// The frame data: frameCount x partCount entries, frame by frame.
struct TW3DAnimFrames {
  std::int32_t frameCount;
  std::int32_t partCount;
  const TW3DAnimPart* parts;
  const TW3DAnimPart& At(int frame, int part) const { return parts[frame * partCount + part]; }
};

struct TW3DAnim {
  static constexpr std::uint32_t kCyclic = 0x100;
  static constexpr std::uint32_t kStationary = 0x200;
  static constexpr std::uint32_t kPackMember = 0x800;

  char name[32];
  std::int32_t duration;  // milliseconds
  float motion;
  float travelDistance;  // of one cycle
  TW3DVector travel;
  std::int32_t frameCount;
  std::int32_t partCount;
  std::uint32_t spare[3];  // the game keeps its sound data in spare[1] and spare[2]
  TW3DAnimFrames* frames;  // null for a pack member whose frames are not in memory
  std::uint32_t flags;     // pack members: the pack index in the upper 16 bits
  std::int32_t lastUse;    // pack members: frame clock of the last GetData
  std::int32_t loadedSize; // pack members: bytes of frame data in memory
  std::int32_t packIndex;

  // ---- Files and the pack (anim.cpp) ----
  // The whole file (or its ".zzz" twin); null when it cannot be had or is
  // refused (reported).
  static TW3DAnim* Load(const char* path);
  // The frames, loading a pack member's first (null when that fails); a pack
  // member's time of last use becomes the frame clock.
  static const TW3DAnimFrames* GetData(TW3DAnim* anim);
  static void SetData(TW3DAnim* anim, TW3DAnimFrames* frames) { anim->frames = frames; }
  // The pack index of a pack member, else -1.
  static int GetPackIndex(const TW3DAnim* anim);

  // Builds the pack table from "Body" (once: a second call prints
  // "CreatePack Anim: ERROR already created.\n"). The pack file stays open.
  static void CreatePack();
  // Frees every member and the table and closes the pack file (shutdown).
  static void FreePack();
  static int PackCount();
  // Member `index`; an index outside the pack gives the first; null without a pack.
  static TW3DAnim* PackAnim(int index);
  // Reads a member's "Vesper%d" segment into memory.
  static void LoadSegment(TW3DAnim* anim);
  // Above 1,048,576 loaded bytes, drops the frames of members unused for
  // more than 10,000 ms.
  static void EvictIdle();
  static std::int32_t LoadedTotal();
  // The engine frame clock in milliseconds (the platform tick count until
  // the renderer sets its own).
  static void SetClock(std::uint32_t (*clock)());

  // ---- Sampling (anim_sample.cpp) ----
  // Poses the mesh at `time` (ms): interpolated parent-relative matrices
  // composed down the mesh skeleton onto `root`. The largest bone height
  // (0 when none is above 0). Parts and bones beyond either the animation's
  // or the mesh's are left alone.
  static float GetFrameMatrices(TW3DAnim* anim, TW3DMatrix* bones, const TW3DMesh* mesh, int time,
                                const TW3DMatrix& root);
  // bones = weight x interpolated (write) or bones += weight x interpolated;
  // composes nothing. The frame after the last is frame 0. The array must
  // hold every bone of the animation.
  static void SampleWeighted(TW3DAnim* anim, TW3DMatrix* bones, int time, float weight, int write);
  // Bone 0 of part 0 at `time`, post-multiplied by `matrix`.
  static void GetRootMatrix(TW3DAnim* anim, TW3DMatrix* out, int time, const TW3DMatrix& matrix);

  // The frame pair and blend fraction at `time`; false without frames.
  static bool ChooseFrames(const TW3DAnim* anim, int frames, int time, bool holdLast, int* index, int* next,
                           float* fraction);
};

// The pack file "Data\AllAnims.anm", alive for the whole program.
TWFile& TW3DAnimPackFile();
