/*
 * Passes the game's display requests on to the parts that can show them: the engine's line effect,
 * the belief sprites, the status bar record and the lesson chooser. Timing and screen size are
 * read back from the game object, the renderer and the window at each call, so nothing is cached
 * here. The one real computation is the ray test against a thing's mesh.
 */
#include "game/boot/displaylink.h"

#include "game/boot/game.h"
#include "game/boot/lessonchooser.h"
#include "game/particles/rules/belief_rules.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/things/object.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "game/world/display/statusbars.h"
#include "tw3dlib/effects/blob_list.h"
#include "tw3dlib/engine/frame_rate.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

void GameDisplayLink::AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) {
  // The engine call takes an offset, not an end point: from (1, 0, 0) to (4, 0, 0) passes (3, 0,
  // 0).
  TW3DAddLine(from, TW3DVector{to.x - from.x, to.y - from.y, to.z - from.z}, colour, width, 4);
}

float GameDisplayLink::LastFrameRate() { return static_cast<float>(TW3DRender::FrameRate()); }

int32_t GameDisplayLink::CameraFrameMilliseconds() { return game_->CameraFrameDuration(); }

int32_t GameDisplayLink::LastFrameMilliseconds() { return game_->lastFrameMs; }
float GameDisplayLink::TurnFraction() { return game_->turnFraction; }

void GameDisplayLink::ScreenSize(int32_t* width, int32_t* height) {
  const TWScreen& s = TWWin::Screen();
  *width = s.Width;
  *height = s.Height;
}

void GameDisplayLink::ShowBeliefChange(const TW3DVector& at, int32_t shown, uint32_t colour) {
  QueueBeliefSprite(at, shown, colour);
}

// Overwrites the one shared record, so the latest call wins. The field d has no source here and is
// cleared so that no older value stays in it.
void GameDisplayLink::CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) {
  StatusBars::Record& r = StatusBars::Current();
  r.alpha = level;
  r.mode = fourBars != 0 ? 1 : 0;
  r.a = a;
  r.b = b;
  r.c = c;
  r.d = 0.0f;
}

// Does nothing unless the thing is a creature and is the local player's own; a null thing or a
// missing local player ends it as well.
void GameDisplayLink::ToggleLessonChooser(GameThingWithPos* thing) {
  Creature* creature = thing != nullptr ? thing->AsCreature() : nullptr;
  GPlayer* local = game_ != nullptr ? game_->GetLocalPlayer() : nullptr;
  if (creature == nullptr || local == nullptr || local->creature != creature) return;
  CreatureLessonChooser::Toggle(creature);
}

void GameDisplayLink::LessonFeedbackArrived() { CreatureLessonChooser::FeedbackArrived(); }

// Returns false for a null argument, a thing without an engine object or a miss, and leaves hit
// untouched in those cases.
bool GameDisplayLink::IntersectThing(Object* thing, const TW3DVector& from, const TW3DVector& direction,
                                     HandRayHit* hit) {
  if (thing == nullptr || hit == nullptr) return false;
  TW3DObject* engine = ObjectDisplay::EngineObject(thing->GetDisplayObject(), thing->GetMeshIndex());
  if (engine == nullptr) return false;
  float distance = 0.0f;
  TW3DVector normal{};
  const TW3DMesh* mesh = engine->GetMesh();
  bool met = false;
  // IsAnimated guards the cast below, and the bone limit keeps the pose within the shared bone
  // buffer. A mesh with no bones, or too many, is tested unposed.
  if (engine->IsAnimated() && mesh != nullptr && mesh->boneCount > 0 &&
      mesh->boneCount <= TW3DObject::kBoneBufferSize) {
    // An animated body is met as it stands now: posed in the world.
    auto* animated = static_cast<TW3DAnimatedObject*>(engine);
    // Must come directly before the test, which reads the bones from the shared buffer; another
    // body posed in between would replace them.
    animated->Pose(engine->matrix);
    met = TW3DMesh::IntersectRayPosed(mesh, engine->matrix, TW3DObject::BoneBuffer(), mesh->boneCount, from,
                                      direction, &distance, &normal);
  } else {
    met = TW3DMesh::IntersectRay(mesh, engine->matrix, from, direction, &distance, &normal);
  }
  if (!met) return false;
  hit->distance = distance;
  hit->normal = normal;
  // The distance counts in lengths of direction: from (0, 10, 0) along (0, -2, 0), a distance of 3
  // gives (0, 4, 0). It is a world distance only when direction has length one.
  hit->point = TW3DVector{from.x + direction.x * distance, from.y + direction.y * distance,
                          from.z + direction.z * distance};
  return true;
}
