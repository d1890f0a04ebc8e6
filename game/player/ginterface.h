// GInterface: one player's hand as the shared world sees it. It owns the
// player's interface status (what the hand holds, the lock, where the hand
// and camera are, the hand's motion record: what the commands change and a
// saved game keeps), knows the network player that drives it, and carries
// out the hand commands (the command handlers, interfacecommands.h) at the
// turn that brings them, on every machine, on the interface of the player
// that sent them. Computer players drive it through the same handlers.
// This machine's mouse drives the local player's interface through a
// controller of its own (game/control: InterfaceController), which sends the
// commands and is told what they came to through InterfaceDriver.
// Contract: main (game) thread. GAME STATE: the handlers run alike on every
// machine and never ask which interface is local; what they tell the driver
// is for this machine's display and input only, and the driver never writes
// back.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GInterfaceStatus;
class GPlayer;
class Object;
struct TWPlayer;

inline constexpr int32_t kInterfaceSaveType = 100;

// What the shared interface tells its driver: the outcome of one of the
// interface's commands, or a change to the shared state the driver shows.
enum class InterfaceEvent : int32_t {
  // A command handler of this interface ran, whatever it decided.
  kCommandCarried,
  // A handler refused (what it acts on is gone or says no): what the player
  // was doing is abandoned.
  kAbandoned,
  // The status's lock ended (the locked thing went or let go).
  kLockEnded,
  kPickedUp,      // `thing` taken into the hand; `value` 1 when caught in flight
  kInteracted,    // `thing` interacted with
  kAppliedTo,     // the held thing applied to `thing`; `value` 1 on a worship totem
  kGiven,         // the held thing given to `thing`: the give under way is over
  kHeldTaken,     // the status took `thing` into the hand
  kHeldLetGo,     // the status let `thing` go (null: dropped); the hand may be empty
  kTrailEmptied,  // the held stack changed: a gesture half drawn is void
  kHandCommandBack,       // a hand or camera command came back; `value` its ping slot
  kCreatureCommandEnded,  // command 95 (the creature let go of the leash) ran
  kActiveChanged,         // the game switched the hand on (`value` 1) or off (0)
  kReset,                 // the interface was reset for a new game
  kLoaded,                // read from a saved game
  kGameLoaded,            // the whole saved game is loaded
  kRemoved,               // the interface goes: the driver lets it go
};

struct InterfaceOutcome {
  InterfaceEvent event = InterfaceEvent::kCommandCarried;
  Object* thing = nullptr;
  int32_t value = 0;
};

// LOCAL: the driver of an interface on this machine (the local player's
// controller). Told from game-state code; it changes only this machine's
// input and display and never writes the shared state it is told about.
class InterfaceDriver {
 public:
  virtual ~InterfaceDriver() = default;
  virtual void OnOutcome(const InterfaceOutcome& outcome) = 0;
  // The driver's interaction is a creature fight (other hands' markers hide).
  virtual bool InCreatureFight() const { return false; }
};

// LOCAL: the engine side of the turning markers that show where other
// players' hands are. Each interface registers one marker list (a blob list
// with the interface as owner and DrawMarker as its draw call-back); the
// sprite is drawn by the engine. Without a sink nothing is registered.
struct HandMarkerSprite {
  TW3DVector position{};
  float angle = 0.0f;        // radians, 0..2 pi
  int32_t kind = 4;
  uint32_t colourField = 0;  // the player's number in the low six bits
  uint32_t flags = 0;        // bits 28 and 29
  float size = 3.0f;
};
class GInterface;
class InterfaceMarkerSink {
 public:
  virtual ~InterfaceMarkerSink() = default;
  // A handle for the interface's list (null: none made).
  virtual void* AddMarkerList(GInterface* owner) = 0;
  virtual void RemoveMarkerList(void* list) = 0;
  virtual GInterface* LocalInterface() = 0;
  virtual void DrawMarkerSprite(const HandMarkerSprite& sprite) = 0;
};
// Null: no sink (a headless game draws no markers). The sink must outlive
// its installation.
void SetInterfaceMarkerSink(InterfaceMarkerSink* sink);

class GInterface : public GameThingWithPos {
 public:
  GInterface();
  ~GInterface() override;

  const char* GetDebugName() override { return "Interface:"; }
  const char* GetKindName() override { return "Interface"; }
  int32_t GetSaveType() override { return kInterfaceSaveType; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void SaveInstanceIndex(GameOSFile* file) override;
  void Remove(bool deleteNow) override;

  void InitForPlayer(int32_t number);
  // The status's per-game fields and the network player cleared; the
  // driver starts afresh.
  void Reset();
  // The turn's start: nothing to do.
  void BeginTurn() {}
  // The marker list's draw call-back: the turning marker at the list's
  // position, unless the local interface is in a creature fight, this is the
  // local interface, or its player is a computer whose marker is off or a
  // human without a network player. `frameMilliseconds` turns it.
  void DrawMarker(const TW3DVector& listPosition, uint32_t frameMilliseconds);
  void* MarkerList() const { return markerList_; }

  // LOCAL: this machine's driver (null: none; it must outlive its
  // installation or uninstall itself). Only the local player's interface
  // has one.
  void SetDriver(InterfaceDriver* driver) { driver_ = driver; }
  InterfaceDriver* Driver() const { return driver_; }
  bool IsLocal() const { return driver_ != nullptr; }

  GInterfaceStatus* Status() { return status_; }
  const GInterfaceStatus* Status() const { return status_; }
  int32_t PlayerNumber() const;
  GPlayer* GetPlayer() override;
  // The game switches the hand off (a player leaving) or on: the driver
  // is told.
  void SetActive(bool active);
  // The network player driving this interface (borrowed; null: none) and
  // its role (1: a player in play; the session's records carry no role, so
  // the binding gives it).
  void SetNetworkPlayer(const TWPlayer* networkPlayer, int32_t role = 1) {
    networkPlayer_ = networkPlayer;
    networkRole_ = role;
  }
  const TWPlayer* NetworkPlayer() const { return networkPlayer_; }
  void SetNetworkRole(int32_t role) { networkRole_ = role; }
  // Its network player is in play (role 1), or it has none and neither has
  // any interface of its player.
  bool IsActiveInterface() const;
  // The player's powers switch went on: nothing to do here.
  void OnPowersChanged() {}
  // After a saved game is loaded: the status is no longer busy; the driver
  // abandons its interaction.
  void AfterGameLoaded();
  // Loaded once at start-up: there are no interface files.
  static int LoadInterfaceFiles() { return 1; }

  // ---- command handlers (every machine, the sender's interface) ----
  int PickUpObject(Object* object);
  int OnInteract(Object* object);
  int OnApplyHeldAt(const MapCoords& point, const uint8_t* applyRecord);
  int OnApplyHeldTo(Object* target, const uint8_t* applyRecord);
  int OnGive(Object* receiver, int32_t mirrored);
  int OnLock(Object* object);
  int OnUnlock(Object* object);
  int OnEndLockedApply(Object* object, int32_t value);
  int OnReleaseHeld();
  // The creature's fights, spells and leash (interfacecommands.cpp; what
  // they act on is reached through the game context's providers).
  int OnFightMoveAtObject(Object* creature, int32_t zone, int32_t hand);
  int OnFightMoveAtLand(const MapCoords& point, int32_t hand);
  int OnEndFightMove(int32_t duration);
  int OnCastIconSpell(int32_t seedKind);
  int OnCastPlayerSpell();
  int OnCastWorshipSpell(Object* icon, int32_t slot);
  int OnReleaseCreatureFromLeash();
  int32_t FinishHandAction(int32_t result, Object* held, const MapCoords* point);
  Object* PopHeld();
  // A hand or camera command carried the ping slot its send time was
  // stored under: the driver measures the round trip (another player's
  // command measures nothing there).
  void MeasurePing(uint8_t slot);

  // The status tells its interface (its driver shows or lets go).
  void OnHeldChanged(Object* object, bool taken);
  void OnStatusLockEnded();
  void OnHeldStackChanged();

 private:
  Object* HeldObject() const;
  void Tell(InterfaceEvent event, Object* thing = nullptr, int32_t value = 0);
  // Every handler's first step: the driver learns its command was carried.
  void MarkCommandDone() { Tell(InterfaceEvent::kCommandCarried); }
  void Abandon() { Tell(InterfaceEvent::kAbandoned); }

  GInterfaceStatus* status_ = nullptr;
  void* markerList_ = nullptr;
  InterfaceDriver* driver_ = nullptr;
  const TWPlayer* networkPlayer_ = nullptr;
  int32_t networkRole_ = 1;
};
