// Sound tags: one sample of the game's sound banks bound to a thing or a
// place for as long as the sound should last: a loop that follows a moving
// thing, a one-shot at a place, or a distant sound (thunder) that starts only
// once sound, travelling from its place at 347 units a second, would reach
// the camera.
//
// Contract: main (game) thread only. The tags are this machine's (plain
// heap, never the game heap) and live in the sound manager's one list, which
// owns them; they are serviced once a game turn (ProcessAll, the end of the
// turn's local steps). LOCAL-ONLY: a tag reads the thing it follows; nothing
// it does feeds game state. A tag names its thing by the thing's game-heap
// block, so a thing deleted under it is seen as gone, never read.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class GAudio;
class GameThingWithPos;
struct MapCoords;
struct TW_AudioBank;

// The speed of sound, world units a second.
inline constexpr float kSoundTravelSpeed = 347.0f;

class SoundTag {
 public:
  // The thing, or null (a thing gone or none).
  GameThingWithPos* Thing() const;
  // The tag's world position: its thing's when it has one.
  int GetWorldPosition(TW3DVector* out) const;
  TW_AudioBank* Bank() const;

  SoundTag* next = nullptr;
  int32_t thingOffset = 0;  // the thing's game-heap block (0: no thing)
  uint32_t thingKey = 0;
  GameThingWithPos* thing = nullptr;
  TW3DVector position{0, 0, 0};
  TW3DVector offset{0, 0, 0};
  uint32_t sample = 0;
  int32_t bank = 0;
  uint32_t follow = 0;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  uint32_t object = 0;
  uint32_t is3D = 0;
  uint32_t delay = 0;
  uint32_t atmosBank = 0;
  uint32_t active = 1;
  // Kept at its place as a thing would keep it (a land feature's marker):
  // requested again each turn, never ended by its sample's end.
  uint32_t anchored = 0;
  uint16_t turns = 0;

 private:
  friend class SoundTagList;
  explicit SoundTag(GAudio* audio) : audio_(audio) {}
  GAudio* audio_;
};

class SoundTagList {
 public:
  explicit SoundTagList(GAudio* audio) : audio_(audio) {}
  ~SoundTagList();
  SoundTagList(const SoundTagList&) = delete;
  SoundTagList& operator=(const SoundTagList&) = delete;

  // The arguments of every form: sample, follow flag, the request's value A,
  // value B and object, the 3-D flag, the bank index and the delay.
  struct Args {
    uint32_t sample = 0;
    uint32_t follow = 0;
    uint32_t valueA = 2;
    uint32_t valueB = 0;
    uint32_t object = 0;
    uint32_t is3D = 1;
    int32_t bank = 1;
    uint32_t delay = 0;
  };

  SoundTag* CreateOnThing(GameThingWithPos* thing, const Args& args);
  SoundTag* CreateOnThingWithOffset(GameThingWithPos* thing, const TW3DVector& offset, const Args& args);
  SoundTag* CreateAtPosition(const TW3DVector& position, const Args& args);
  SoundTag* CreateAtPositionInAtmosBank(const TW3DVector& position, const Args& args);
  SoundTag* CreateAtMapPos(const MapCoords& at, const Args& args);
  // A tag that stands in for a thing at a fixed place (a land feature's
  // marker, which is no game thing): like a tag on a thing that never moves.
  SoundTag* CreateAnchored(const MapCoords& at, const Args& args);

  // Remove on every tag of that thing, sample and bank (a loop plays to its end).
  void StopMatching(const GameThingWithPos* thing, uint32_t sample, int32_t bank);
  // The same; with `stopNow` each sample is cut at once.
  void StopMatchingNow(const GameThingWithPos* thing, uint32_t sample, int32_t bank, bool stopNow);
  void SetActive(SoundTag* tag, uint32_t flag);
  // Once a game turn: every tag's step.
  void ProcessAll(int32_t turnLengthMs);
  // The tag forgets its thing; a marked sample still playing has its loop
  // released and the tag waits for its end, else the tag goes at once.
  void Remove(SoundTag* tag);
  // Deletes every tag at once (a game's end).
  void Clear();

  bool Contains(const SoundTag* tag) const;
  int32_t Count() const { return count_; }
  SoundTag* Head() const { return head_; }

 private:
  SoundTag* Make();
  // A tag at a place (in the atmosphere bank or not), started at once unless delayed.
  SoundTag* PlaceAt(const TW3DVector& position, const Args& args, uint32_t atmosBank);
  void Link(SoundTag* tag);
  void Delete(SoundTag* tag);
  void StartNow(SoundTag* tag);
  void Process(SoundTag* tag, int32_t turnLengthMs);

  GAudio* audio_;
  SoundTag* head_ = nullptr;
  int32_t count_ = 0;
};

// base + a draw of 0 .. range - 1 from the game's quick generator.
int32_t RandomRange(int32_t base, int32_t range);
