// TW3DObjectInHand: an animated display object shown close to the camera in
// a scripted scene (a person held in the hand): a better mesh swapped in for
// the scene (with living eyes when the mesh carries an eye block), drawn in
// a path of its own each frame turning smoothly towards the object's yaw and
// cross-fading between animations, with a projected shadow of its own.
// TW3DHeldShadow is that shadow.
// Contract: main (render) thread. LOCAL: display only, never game state. A
// record owns its replacement mesh and its eyes; while it exists the display
// object's meshes belong to the record, which gives the object its own back
// on release. The display object is the caller's and must outlive the record.
#pragma once

#include <cstdint>

#include "tw3dlib/effects/held_eyes.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DObject;
struct TW3DAnimatedObject;
struct TW3DMesh;
struct TW3DAnim;
struct TW3DDynamicTexture;

inline constexpr uint32_t kHeldEyeBlockFlag = 0x200000u;
inline constexpr char kHeldSwimAnimation[] = "M_P_Swim2";

struct TW3DHeldShadow {
  TW3DHeldShadow* next = nullptr;
  TW3DObject* object = nullptr;
  bool savedGroundShadow = false;  // flag 0x4000000 of the object
  bool savedFades = false;         // flag 0x8 of the object
  int32_t drawFlag = 1;
  TW3DDynamicTexture* texture = nullptr;

  // A shadow for `object`, the two flags saved and cleared; on the list.
  static TW3DHeldShadow* Create(TW3DObject* object);
  // Gives the flags back, frees the texture, unlinks and deletes.
  static void Remove(TW3DHeldShadow* shadow);
  // Once a frame: the projected shadow of every shadow whose draw flag is set.
  static void UpdateAll();
  static TW3DHeldShadow* First();
};

class TW3DObjectInHand {
 public:
  // A new record for `object` (newest first on the list), or null when the
  // object already has one or is not animated. `replacement` (may be null)
  // is taken over by the record. Eyes of `eyeKind` (-1: none) are made when
  // the shown mesh carries an eye block.
  static TW3DObjectInHand* Create(TW3DAnimatedObject* object, int32_t eyeKind, TW3DMesh* replacement);
  void Release();
  static void ReleaseFor(TW3DObject* object);
  static void ReleaseAll();
  static TW3DObjectInHand* Find(const TW3DObject* object);
  static TW3DObjectInHand* First();
  TW3DObjectInHand* Next() const { return next_; }

  // The scripted scenes' high-detail models: the mesh file and eye kind for
  // a display object showing `current` (null and -1 for none of the four).
  static const char* ModelFor(const TW3DMesh* current, int32_t* eyeKind);
  // The script call that puts a thing in the hand: a record with the model
  // for its current mesh (loaded now; a missing file gives none), the thing
  // stored, its shadow's draw flag off. Null when the object has one already.
  static TW3DObjectInHand* HoldForScene(TW3DAnimatedObject* object, void* thing);

  // Once a frame from the world drawing: the light moved to the held
  // objects' light, every record on screen drawn, the light put back.
  static void DrawAll(int32_t frameMs);
  // The light position the held objects are drawn in.
  static void SetLightPosition(const TW3DVector& position);
  // One record's frame (the draw steps); public for tests.
  void Draw(int32_t frameMs);

  TW3DAnimatedObject* Object() const { return object_; }
  TW3DHeldShadow* Shadow() const { return shadow_; }
  TW3DEyes* Eyes() const { return eyes_; }
  TW3DMesh* Replacement() const { return replacement_; }
  void* thing = nullptr;
  int32_t flags = 0;  // bit 1 (2): no turning
  float ShownYaw() const { return pose_.ShownYaw(); }
  const TW3DHeldPose& Pose() const { return pose_; }
  // The matrix the object was last drawn with.
  const TW3DMatrix& DrawnMatrix() const { return drawn_; }
  // The yaw a display object's matrix shows.
  static float YawOf(const TW3DMatrix& m);

 private:
  TW3DObjectInHand(TW3DAnimatedObject* object, float yaw) : pose_(yaw) , object_(object) {}
  ~TW3DObjectInHand() = default;

  TW3DHeldPose pose_;
  TW3DAnimatedObject* object_;
  TW3DHeldShadow* shadow_ = nullptr;
  TW3DObjectInHand* next_ = nullptr;
  TW3DEyes* eyes_ = nullptr;
  TW3DMesh* saved_[3] = {nullptr, nullptr, nullptr};
  TW3DMesh* replacement_ = nullptr;
  TW3DMatrix drawn_{};
};
