// The scripted scenes' high-detail instances: things a cut-scene shows
// through a better model, close to the camera. The script host keeps the
// list of things switched on and each one's flags word (bit 0: follows the
// introduction's hand; bit 1: drawn without turning); the drawing side makes
// and releases the engine's records for them.
// Contract: game thread. GAME STATE: the list and the flags change only
// through the script natives and the host's camera hand-back and reset,
// which run alike on every machine, so the natives that turn a thing read
// this list, never what the display made. The display seam is LOCAL: what
// it makes is never read back. Things are held by weak reference: a thing
// that goes is dropped from the list the next time the list is read.
#pragma once

#include <cstdint>

class GameThingWithPos;

// LOCAL: the drawing side of the instances. Every operation does nothing
// here (a machine that draws nothing keeps only the list).
class HighDetailDisplay {
 public:
  virtual ~HighDetailDisplay() = default;
  // The thing is shown through its scene model (made from its current mesh).
  virtual void Show(GameThingWithPos* /*thing*/) {}
  // The thing gets its own display back.
  virtual void Hide(GameThingWithPos* /*thing*/) {}
  // Every thing gets its own display back.
  virtual void HideAll() {}
  // The instance's flags word changed.
  virtual void SetFlags(GameThingWithPos* /*thing*/, int32_t /*flags*/) {}
  // The thing's display object hides its model.
  virtual void HideModel(GameThingWithPos* /*thing*/) {}
};
// Null puts the do-nothing display back; the display must outlive its
// installation.
void SetHighDetailDisplay(HighDetailDisplay* display);

namespace HighDetail {

// Switches the thing to its scene model: false (nothing changes) when it
// has an instance already or is null. The new instance's flags are 0. The
// display is asked to show it either way (a display record that went with
// the scene's widescreen is made again; one that exists is kept).
bool SwitchOn(GameThingWithPos* thing);
// The thing's instance goes (nothing when it has none).
void SwitchOff(GameThingWithPos* thing);
// The thing's flags word, or null when it has no instance.
int32_t* FlagsOf(GameThingWithPos* thing);
// Tells the display that the thing's flags changed.
void FlagsChanged(GameThingWithPos* thing);
// The thing's display object hides its model (with or without an instance).
void HideModel(GameThingWithPos* thing);
// Every instance goes (script camera control ends, the host resets).
void ReleaseAll();
// Instances whose thing still lives.
int32_t Count();

}  // namespace HighDetail
