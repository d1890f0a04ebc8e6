// Object: the base of every thing placed on the world map. It adds to the
// position its info record, start position, unique id, display object,
// attached fire, life, angle and scale; keeps the thing in the cell lists of
// the object map; holds life in range; keeps the display matrix in step with
// angle, scale and position; and saves and loads those fields.
// Contract: main (game) thread only. GAME STATE: things live in the game
// heap; the cell lists follow fixed insertion rules (fixed list appended in
// insertion order, mobile list pushed at the head), so every machine walks
// them alike. The display object is owned (released by the destructor); the
// info record is not.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/gamething.h"

struct MapCell;
struct TW3DVector;
class CollisionShape;
class DisplayObject;
struct DisplayMatrix;
struct MeshBounds;
class GObjectInfo;
class Fixed;
class Object;
class Living;
class PhysicsObject;
class PhysicsThrower;
class HandThrowRecord;
class GInterfaceStatus;
class LandscapeTrack;
struct EffectValues;
struct TW3DPhysicsBody;

// What a release hands Drop: the velocity and spin (three floats each, the
// body's units), the record the release goes through (may be null), the
// holder whose hold the thing leaves (null for the player's hand) and the
// throw flag (1 when the hand throws).
struct ReleaseRecord {
  const float* velocity = nullptr;
  const float* spin = nullptr;
  PhysicsThrower* thrower = nullptr;
  Object* holder = nullptr;
  int32_t throwFlag = 0;
};

// One footprint circle: centre (world x, z), radius and the caller's value;
// the callback that takes the circles of a thing's footprint.
struct FootprintCircle {
  float x = 0.0f, z = 0.0f, radius = 0.0f;
  int32_t value = 0;
};
using FootprintCallback = void (*)(Object* thing, const FootprintCircle& circle, void* context);

// StartFlight's answer: the record (or null) and whether the flight began.
struct FlightResult {
  PhysicsObject* record = nullptr;
  int32_t success = 0;
};

// Object flag bits (GameThingWithPos::mapFlags) this layer gives meaning to.
inline constexpr uint16_t kObjectFlagSolid = 0x0002;
inline constexpr uint16_t kObjectKeptOut = 0x0004;
inline constexpr uint16_t kObjectFlag10 = 0x0010;
inline constexpr uint16_t kObjectFlag20 = 0x0020;
inline constexpr uint16_t kObjectOnGroundObject = 0x0080;
inline constexpr uint16_t kObjectInHand = 0x0200;
inline constexpr uint16_t kObjectHeld = 0x0400;
inline constexpr uint16_t kObjectHandLinked = 0x0800;
inline constexpr uint16_t kObjectNeverFlies = kMapFlagFixedInPlace;
inline constexpr uint16_t kObjectProtected = 0x4000;
// GameThing flag bit: neither inserted by the display set-up nor saved in flight.
inline constexpr uint8_t kThingNotPlaced = 0x10;

// SetPositionInCell answers.
inline constexpr int32_t kStayedInCell = 6;
inline constexpr int32_t kChangedCell = 7;

class Object : public GameThingWithPos {
 public:
  // The save-game factory's form: every field zero; Load fills them.
  Object();
  // At a position with an info record: life 1, angle 0, scale 1, the next
  // unique id, the list kind from the record's type. Not in the map: the
  // display set-up inserts it.
  Object(const MapCoords& at, GObjectInfo* info);
  ~Object() override;

  // ---- overrides of the bases ----
  void Remove(bool deleteNow) override;
  Town* GetTown() override { return nullptr; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  float GetLife() override { return life; }
  float GetScale() override { return scale; }
  void SetScale(float value) override;
  int IsInMap() override { return (mapFlags & kMapFlagInMap) != 0 ? 1 : 0; }
  void LeaveMap(bool deleteNow) override;
  // The info record's help text and its parameter (objectqueries.cpp).
  int32_t GetHelpTextId() override;
  int32_t GetHelpTextParameter() override;

  // ---- hooks the kinds answer, in table order (first part) ----
  // The heat capacity of the thing for its fire: the kind's (0 without a
  // record; the fire counts at least 1).
  virtual float GetHeatCapacity();
  // Which parts of its fire's drawing the thing shows (flames, smoke, steam,
  // ground light): the fire's graphic asks with its own choice and keeps the
  // answers; a plain thing leaves them all as they are.
  virtual void GetFireGraphicParts(bool* /*flames*/, bool* /*smoke*/, bool* /*steam*/, bool* /*light*/) {}
  // How much faster rain cools the thing's fire (rain x factor + 1).
  virtual float GetRainQuenchFactor() { return 0.01f; }
  // A further value the kinds may give (none here).
  virtual float GetExtraValue() { return 0.0f; }
  // Free to be dealt with (villagers and trees answer by their marks): 0.
  virtual int IsAvailable() { return 0; }
  // What a living may do with this thing on behalf of another (buildings
  // and worship sites work it out from towns and owners): 0, nothing.
  virtual int32_t GetInteraction(GameThing* /*other*/, Living* /*living*/) { return 0; }
  // Whether the thing takes in a resource kind (stores, workshops, worship
  // sites, scaffolds do).
  virtual bool AcceptsResource(int32_t /*kind*/) { return false; }
  // How far from its rim a thing can be reached: 1.2.
  virtual float GetReach() { return 1.2f; }
  // A resource of the kind was given to the thing by the giver (buildings
  // tell the giver's creature); non-zero when it was taken note of: 0.
  virtual int OnResourceGiven(int32_t /*kind*/, GameThing* /*giver*/) { return 0; }
  // The fire code tells the thing when a fire starts on it and when its
  // fire is removed; nothing here.
  virtual void OnFireStarted() {}
  virtual void OnFireEnded() {}
  // What the fire asks of the thing it burns (game/world/fire): whether it
  // takes fire at all; the thing that takes the heat meant for it (itself);
  // the radius its fire reaches from (its radius) and its base radius; a
  // villager fighting a fire (never caught by it: 0 here); the fire's
  // damage (plain damage, the town told); the end of a thing burnt out (it
  // removes itself); a villager set on fire (nothing here).
  virtual int AcceptsFire() { return 1; }
  virtual Object* GetFireTarget(GPlayer* /*player*/, int /*flag*/) { return this; }
  virtual float GetFireRadius() { return GetRadius(); }
  virtual float GetBaseRadius() { return GetRadius(); }
  virtual int IsFightingFire() { return 0; }
  virtual void TakeFireDamage(float damage, GPlayer* player) { ApplyDamage(damage, player); }
  virtual void BurnOut(GPlayer* /*player*/, int /*flag*/) { Remove(false); }
  virtual void CatchFire(GameThing* /*fire*/) {}
  // A villager fighting a fire stops when its target is `fire` (any: null).
  virtual void StopFightingFire(GameThing* /*fire*/) {}
  // A living's current state (villagers: 219 is the one a fire leaves be; -1 here).
  virtual int32_t GetFireState() { return -1; }
  // A creature's body takes burn marks: its scale value and rear point
  // (false: no body), and one mark at a point with a direction.
  virtual bool GetBurnMarkFrame(float* /*bodyScale*/, TW3DVector* /*rear*/) { return false; }
  virtual void AddBurnMark(const TW3DVector& /*at*/, const TW3DVector& /*direction*/, int32_t /*kind*/,
                           int32_t /*variant*/) {}

  // ---- what every placed thing answers ----
  // The info record's object type; -1 without a record.
  virtual int32_t GetObjectType();
  virtual const char* GetName();
  // The kind's display name is the record's name text.
  const char* GetKindName() override { return GetName(); }
  virtual int RemoveSelf();
  virtual int RemoveNow();
  // Removed with the turn's deferred deletions (not at once); 1.
  virtual int RemoveLater();
  // The plain map distance from the point to the position (no reach).
  float DistanceFrom(const MapCoords& point) override;
  virtual int Die(GPlayer* killer, float lifeBefore);
  virtual int ProcessTurn() { return 1; }
  virtual int ProcessMobileTurn() { return 1; }
  virtual int IsActiveQuery() { return (flags & kThingRemoved) == 0 ? 1 : 0; }
  virtual Object* AsObject() { return this; }
  virtual Fixed* AsFixed() { return nullptr; }
  virtual Living* AsLiving() { return nullptr; }
  // The colour the thing is highlighted in (ARGB; 0 none): a heal's glow on
  // what it heals. Nothing for a plain object; a living keeps it.
  virtual void SetHighlightColour(uint32_t /*colour*/) {}

  // Orientation and scale: pitch and roll are 0 at this level.
  virtual float GetPitch() { return 0.0f; }
  virtual float GetAngle() { return angle; }
  virtual float GetRoll() { return 0.0f; }
  virtual void FaceTowards(const TW3DVector& point);
  virtual void SetOrientation(float pitch, float newAngle, float roll);
  virtual void SetOrientationAndScale(float pitch, float newAngle, float roll, float newScale);
  virtual void StoreScale(float value) { scale = value; }
  virtual void StoreAngle(float value) { angle = value; }
  virtual void SetAngle(float value);

  // Map lists.
  virtual Object* GetNextInCell(MapCell* cell);
  virtual void SetNextInCell(Object* next, MapCell* cell);
  virtual void InsertInMap();
  virtual int RemoveFromMap();
  virtual void LinkIntoCell(MapCell* cell);
  virtual int UnlinkFromCell(MapCell* cell);
  virtual int IsInCellList(MapCell* cell);
  virtual int IsInOwnCell();
  virtual int32_t SetPositionInCell(const MapCoords& to);
  virtual void MoveInMap(const MapCoords& to);
  Object* GetNextInCellAt(const MapCoords& at);
  // Sets bit 15 of the flags from IsFixedObjectType of the record's type.
  virtual void UpdateMapListKind();
  bool OnFixedList() const { return (mapFlags & kMapFlagListKind) != 0; }

  // Life: kept between 0 and 1.
  virtual void SetLife(float value);
  virtual int IsAlive();
  virtual float ReduceLife(float amount, GPlayer* player);
  virtual float AddLife(float amount);
  bool IsProtected();

  // Size and display.
  virtual float GetRadius();
  virtual float GetCollisionRadius() { return GetRadius(); }
  virtual float GetPaddedRadius() { return GetRadius() * 1.05f + 0.0005f; }
  virtual float GetMeshRadius();
  float GetDisplayHeight() override;
  virtual float GetVisibleHeight() { return GetDisplayHeight(); }
  virtual float GetTopHeight() { return position.height + GetDisplayHeight(); }
  virtual int IsUpright() { return 1; }
  virtual float GetReachHeight();
  // The middle of the thing `seconds` ahead; things that do not move
  // between turns ignore the time.
  virtual void GetCentre(TW3DVector* out, float seconds = 0.0f);
  virtual void GetBoundingSphere(TW3DVector* centre, float* radius);
  virtual DisplayObject* GetDisplayObject() { return display; }
  virtual int HasDisplayObject() { return display != nullptr ? 1 : 0; }
  // Whether a body flying into this thing may wake it (the flying thing is
  // handed over for kinds that choose by it).
  virtual int CanBeWoken(Object* /*flying*/) { return HasDisplayObject(); }
  virtual float GetDisplayAlpha() { return 0.0f; }
  // Whether the thing keeps its display object hidden (a finished building
  // then leaves its draw flags and shadow alone).
  virtual int IsDisplayHidden() { return 0; }
  // Whether the thing is in the creature's category of things (a class's
  // category code is its kind number).
  virtual int HasCategory() { return 0; }
  // Tells a creature's mind of the thing in the creature's way.
  virtual void NotifyCreatureMind(Object* mind, Object* creature, int32_t a, int32_t b);
  virtual int32_t GetMeshIndex() { return 0; }
  virtual int32_t GetMeshIndexFor(int32_t /*part*/) { return GetMeshIndex(); }
  virtual int32_t GetDisplayKind();
  // Makes the thing's own display object, freeing the one it had.
  virtual void CreateDisplayObject();
  // 1 when the display field names a display object the thing does not own.
  virtual int SharesDisplay() { return 0; }
  virtual void InitDisplay(const MapCoords& at);
  virtual void BuildDisplayMatrix(DisplayMatrix* out);
  virtual void UpdateDisplay() {}
  // A refresh at once, outside the frame pass (the hand's held things): the
  // display is marked frozen for the call (the hand-over keeps its light and
  // skips its per-frame step), lit by its fire or the ground, and handed
  // over, offered to the help and the pointer only when `offer` is set. The
  // matrix is the caller's: it is not rebuilt here.
  virtual void UpdateDisplayNow(bool offer);
  // True while the thing shows the fixed glow (a tinted light of its own)
  // in place of the ground's light; burning still wins. Nothing glows yet.
  virtual int IsGlowing() { return 0; }
  // Null: Fixed kinds give a shape.
  virtual const CollisionShape* GetCollisionShape() { return nullptr; }

  // ---- leaving the ground and coming back (objectflight.cpp) ----
  // Let go or thrown: the record of the flight, or null (already flying,
  // or no record could be made: then the thing is back where it was).
  virtual PhysicsObject* Drop(const ReleaseRecord& release);
  virtual FlightResult StartFlight(const float* velocity, const float* spin, Object* holder, int startPhysics,
                                   PhysicsThrower* thrower);
  // Back on the ground; answers the thing that now stands for this one.
  virtual Object* Land(PhysicsObject* record, int insert);
  // A thing a god threw comes down where it is now, or is taken in on the
  // way (a store or a pile swallowing it): the town about that place is
  // impressed for the thrower, once a flight.
  void ShowThrowArrived(PhysicsObject* record);
  // The player's hand lets the thing go as it held it; answers 22.
  virtual int32_t ApplyThrowImpact(HandThrowRecord* hand, int throwFlag);
  virtual float Push(Living* kicker);
  virtual float StepTowards(Object* mover, const MapCoords& point);
  // The speed a mover steps things with (0 for things that do not move).
  virtual float GetStepSpeed() { return 0.0f; }
  virtual void SetupPhysicsBody(TW3DPhysicsBody* body);
  virtual int32_t IsPhysical() { return CanBeThrown() != 0 ? 1 : 0; }
  // Mass: the kind's mass factor at this scale (scale cubed times the
  // factor); weight: mass times 9.81.
  virtual float GetMass();
  virtual float GetWeight() { return GetMass() * 9.81f; }
  // The info record's mass factor (0 without a record).
  virtual float GetMassFactor();
  virtual int KeepsAwake() { return 0; }
  virtual int CollidesWithBodies() { return 1; }
  virtual int StopsInWater() { return 0; }
  // The info record's impact material (the knock a hit makes).
  virtual int32_t GetImpactMaterial();
  virtual void HitBy(PhysicsObject* /*record*/, int /*how*/) {}
  // A flight stopped outside the physics update came to rest on land; 0.
  virtual int OnRestOnLand() { return 0; }
  virtual void ClearHandLinks();
  virtual void NotifyMimicOfThrow() {}
  virtual int IsAirborne();
  // The velocity of the thing's physics record; zero without one.
  virtual TW3DVector GetVelocity();
  // The hand asks before it sets a held thing down (0: only moving things
  // may be set down), then puts it down: 0 here; the kinds that can be set
  // down land it as a gentle release (ApplyThrowImpact, throw flag 0).
  virtual int CanBePutDownAt(HandThrowRecord* /*hand*/, const MapCoords& /*at*/) { return 0; }
  virtual int32_t PutDown(HandThrowRecord* /*hand*/, const MapCoords& /*at*/, int32_t /*command*/) { return 0; }
  // In flight with its body below height 0 (gone under the sea).
  virtual int IsSinkingInFlight();
  virtual int CanBePickedUp(HandThrowRecord* hand);
  virtual int PickUpHook() { return 1; }
  // A hand of the player has just taken the thing; 1.
  virtual int PickedUp(GPlayer* /*holder*/) { return 1; }
  // May the thing become a town's or worship site's artifact when thrown.
  virtual int IsArtifactCapable() { return 0; }
  virtual float GetArtifactValue() { return 0.0f; }
  // A named part's map position (1); without one the own position and 0.
  virtual int GetAttachmentPoint(int32_t part, MapCoords* out);
  virtual int HasSecondDisplay() { return 0; }
  virtual int IsVillager() { return 0; }
  // Whether the thing walks by the wall-hug movement (walkers answer 1).
  virtual int IsWallHugMover() { return 0; }
  virtual int IsTreeLike() { return 0; }
  virtual int IsUprightTree() { return 0; }
  virtual int IsBuilding() { return 0; }
  // ---- effects, temperature and fire (objecteffect.cpp) ----
  // Heals and hurts by the effect weighed by the thing's factors; a death,
  // a harm reaction, the town told, the deed booked. Answers the share of
  // the life change the effect made ((1 - life0) / h + life0 / d).
  virtual float ApplyEffect(const EffectValues& effect);
  // Plain damage (none when flagged kThingSparedDamage): the life afterwards.
  virtual float ApplyDamage(float amount, GPlayer* player);
  // A single-value effect (no source, weight 1) applied.
  virtual void ApplyEffectValue(int32_t index, float value, GPlayer* player);
  virtual float GetEffectDamage(const EffectValues& effect);
  virtual float GetEffectHealing(const EffectValues& effect);
  // The kind's susceptibility to each of the seven effect values.
  virtual void GetEffectFactors(float out[7]);
  virtual float ScaleEffectValue(float value);
  virtual Object* AsEffectTarget(GPlayer* /*player*/) { return this; }
  // What an effect set asks of the things it may reach: whether the thing
  // takes the set at all, the reach its distance is measured to, the thing
  // an effect credited to the player lands on (physical: burn, crush, hit or
  // fly-away) and whether a spell handed to it is taken (0: not).
  virtual int CanReceiveEffect(const EffectValues& /*effect*/) { return 1; }
  virtual float GetEffectRadius() { return GetRadius(); }
  virtual Object* GetEffectTarget(GPlayer* player, int /*physical*/) { return AsEffectTarget(player); }
  virtual int AcceptsSpell(GameThing* /*spell*/) { return 0; }
  // A thing a spell made: its step while the spell runs, and its end when
  // the spell stops (it removes itself unless its class ends otherwise).
  virtual void TickForSpell(GameThing* /*spell*/) {}
  virtual void Dissolve() { Remove(false); }
  // The attached fire's temperature, or the ambient one without a fire.
  virtual float GetTemperature();
  // Raises the temperature (lighting a fire when none) to `temperature`.
  virtual void SetTemperature(float temperature, GameThing* by);
  virtual void AddHeat(float amount);
  virtual float GetIgnitionTemperature();
  // The frame: the attached fire's graphic advances (local drawing only).
  virtual void UpdateFireGraphic();
  // A burning thing gives a nearby thing a fire reaction (kind 34) once.
  virtual float NoticeFireNear(GameThingWithPos* thing);

  // ---- info, reaction and fire queries (objectqueries.cpp) ----
  // (life x 0.5 + 0.5) x the kind's value factor.
  virtual float GetValue();
  // scale^3 x life x the kind's food factor.
  virtual float GetSizedLifeValue();
  // The kind's mask: its record's second object value.
  virtual int32_t GetInfoMask();
  int32_t GetKindValueA() override;
  int PassesKindTest(GameThingWithPos* other) override;
  int32_t GetKindValueB() override;
  // The kind's mask value when the mask shares a bit with GetInfoMask, else 0.
  virtual float GetMaskedInfoValue(int32_t mask);
  virtual int32_t GetInfoCount();
  // GetResourceAmount when the kind is the thing's resource kind, else 0.
  virtual float GetResourceOfKind(int32_t kind);
  // The game-wide reaction factor x the kind's reaction factor.
  virtual float GetReactionScale();
  // How strongly the thing reacts to a reaction here: its priority for the
  // thing x GetReactionScale x the fall-off over the distance x
  // GetReactionDistanceFactor x the thing's weight x its group bonus.
  virtual float GetReactionStrength(GameThingWithPos* thing, GameThing* reaction);
  virtual float GetReactionDistanceFactor() { return 1.0f; }
  // The float at the index of the owning player's factor table; 1 without a player.
  virtual float GetPlayerFactor(int32_t index);
  // What a creature asks of the thing: the reach radius (GetRadius less the
  // creature's size factor times a share that shrinks with this thing's
  // height against 0.8 x the creature's), and whether the thing is not too
  // small for it to matter (a thing under a tenth of the other's height
  // counts only while it burns).
  virtual float GetReachRadius(Object* creature);
  virtual int CanBeAffectedBy(Object* thing);
  // The thing's ground footprint as circles for a landscape track: one
  // circle, or a row of up to five along its long side, grown by the
  // track's margin (shrunk against a taller other thing) and by 5 while it
  // burns for another thing. Each circle goes to the callback when one is
  // given, else to the track (with the value as its owner); nothing without
  // a display object. Answers the number of circles. GAME STATE.
  virtual int32_t SubmitFootprint(LandscapeTrack* track, Object* other, int32_t value, FootprintCallback callback,
                                  void* context);
  // Tells the attached fire to refresh; 1.
  virtual int NotifyFire();
  // Where and how large an attached fire is drawn: a copy of the display
  // matrix, a point of a mesh part in world space, a height of 0.2, 0.3 or
  // 0.5 x the display height (level 0..2), and the size class.
  // Local drawing only (never feeds game state):
  // - a copy of the display matrix (0, out unchanged, without a display);
  // - a point of the display mesh in model space for a flame to sit on and
  //   the part it belongs to (0 for a rigid mesh), picked with the local
  //   random numbers; trees take it at half; 0 and index 0 without a display;
  // - that point placed in the world by the display matrix (without a
  //   display the point itself, 0);
  // - the flame size: the display height x 0.2 for trees, 0.3 for animated
  //   displays and kind-8 things, else 0.5 (0 without a display);
  // - the flame count: 2 for trees, 7 when the radius or the display height
  //   reaches 3, else 2 (0 without a display).
  virtual int GetFireMatrix(DisplayMatrix* out);
  virtual int GetFirePoint(TW3DVector* point, int32_t* index);
  virtual int GetFirePartPoint(const TW3DVector& point, int32_t part, TW3DVector* out);
  virtual float GetFireHeight();
  virtual int32_t GetFireSizeClass();
  // Held by a hand whose player has influence here: the nearby fires are
  // offered the thing to spread to; 1.
  virtual int ExposeToNearbyFires();

  // ---- delivery (objectdelivery.cpp) ----
  // A store, workshop or worship site takes a delivered thing in: its
  // resource is added, food plays the next of four delivery sounds, a
  // fading copy stays and the thing goes.
  virtual void AbsorbObject(Object* thing, GameThing* giver);
  // The hook of the things that take deliveries; 0 here.
  virtual int TakeDelivery(Object* /*thing*/, GameThing* /*giver*/) { return 0; }
  virtual int SuppressesDeliverySound() { return 0; }
  // Balls, bonfires, rocks, fragments, felled trees: things a creature notices being thrown.
  virtual int IsCreatureToy() { return IsMovableStatic(); }
  // What a creature may lift when it takes this thing (null: nothing).
  virtual GameThingWithPos* GetPickUpThing(GameThingWithPos* creature);

  // Queries the map, placement and walkers ask.
  virtual int HasMoved();
  virtual int BlocksBuilding() { return 0; }
  virtual int IsObstacleFor(Object* creature);
  // A creature can never stand in this thing's cell.
  virtual int BlocksCreatures() { return 0; }
  // On fire: a fire whose temperature has reached its threshold (objecteffect.cpp).
  virtual int IsOnFire();
  int IsBurningFor(GameThingWithPos* /*creature*/) override { return IsOnFire(); }
  virtual int CanBeThrown() { return 0; }
  // Whether the hand may throw the thing it holds (the hand's dispatch asks
  // it where no table of its own answers): whatever CanBeThrown answers, so
  // a kind changes one place, CanBeThrown, for both questions.
  virtual int IsThrowable() { return CanBeThrown(); }
  // A rock of the two throwing physics kinds (3 and 20): a weapon to throw
  // at a creature, not a thing to impress with.
  int IsThrowWeapon() {
    const int32_t kind = IsPhysical();
    return kind == 3 || kind == 20 ? 1 : 0;
  }
  // What a throw of the thing is worth to the people who see it: its
  // record's impressiveness (the same for every record: the object records
  // keep none of their own) scaled by the land's balance entry 1, plus 1,
  // plus the power of the charged town artifact it is.
  float GetThrowValue();
  virtual int ReactsToHarm() { return 0; }
  virtual int IsMovableStatic() { return 0; }
  // 1 when walkers meeting the thing should test both ways round it.
  virtual int AsksLookAhead() { return 0; }
  virtual int32_t GetResourceKind() { return -1; }
  virtual float GetResourceAmount() { return 0.0f; }
  virtual float GetGapTo(Object* other);
  virtual int IsWithinGap(Object* other, float gap) { return GetGapTo(other) <= gap ? 1 : 0; }
  virtual int OverlapsRectangle(const MapCoords& a, const MapCoords& b);
  virtual MapCoords GetPosition() { return position; }
  virtual int CopyPosition(MapCoords* out) {
    *out = position;
    return 1;
  }
  // The local light slot word the map sector hands to kinds 13 and 22; the
  // others ignore it.
  virtual void ReceiveLocalLight(int32_t /*slot*/) {}
  // The town a thing belongs to answers the graveyard role.
  virtual int IsTownCentre() { return 0; }
  virtual int IsWorshipSite() { return 0; }
  // Stand-in: no thing offers a bird a perch (0 places). Replaced by: the trees' and buildings' perch points
  // (their meshes).
  virtual int32_t PerchCount() { return 0; }
  // Where a bird sits on one of the thing's perch places (its position, the
  // height above the ground); false for a place it does not have.
  virtual bool PerchPlace(int32_t /*place*/, MapCoords* /*out*/) { return false; }
  // The point a walker or worker comes to when it deals with the thing: its
  // own position; a multi-cell thing answers its access point (its door).
  virtual void GetInteractionPosition(MapCoords* out) { *out = position; }
  // Where a worship site is measured from (its totem); other things: their position.
  virtual MapCoords GetTotemPosition() { return position; }

  // ---- the rim, touching and sides (objectrim.cpp) ----
  // Map points on the thing's rim: toward another thing at the sum of the
  // two radii, toward a position at this radius, and at an angle (radians)
  // at this radius plus a distance; the world form of the first adds the
  // ground height.
  virtual void GetEdgePointTowardObject(TW3DVector* out, Object* other);
  virtual MapCoords GetEdgePointTowardObjectMap(Object* other);
  virtual MapCoords GetEdgePointTowardPosition(const MapCoords& at);
  virtual MapCoords GetEdgePointAtAngle(float towards, float distance);
  // The rim point toward a living at the sum of the two collision radii:
  // where a living is sent to reach the thing.
  virtual void GetEdgePointTowardLiving(MapCoords* out, Living* living);
  // The distance to the point less the collision radius is not above 0.
  virtual int IsTouchingPoint(const MapCoords& point);
  virtual float GetSpreadRadius() { return GetRadius(); }
  // 0 when this thing is not active, or the other is given and allied; else 1.
  virtual int IsOpposedTo(Object* other);
  // The players of the two things are allied.
  virtual int IsAlliedWith(Object* other);
  // The creature pen a thing is part of (none here).
  virtual void SetPen(GameThing* /*pen*/) {}
  virtual GameThing* GetPen() { return nullptr; }
  virtual int CopyPositionTo(MapCoords* out) {
    *out = position;
    return 0;
  }
  virtual MapCoords GetPositionCopy() { return position; }
  // Appends the thing's land set-up line(s) to `out` (its position moved
  // back by `offset` when given), once in a writing pass; non-zero when it
  // wrote. Every kind that the set-up writer reaches gives its own; a plain
  // thing writes nothing and answers 0.
  virtual int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) { return 0; }
  // The display mesh's part count less 2 (0 without a display).
  virtual int32_t GetMeshCountLess2();
  // Passes the flag and its data to the display object's part flags; 1.
  virtual int SetDisplayPartFlag(uint32_t flag, int32_t data);
  // Local: a floating number above the thing's top while the developer
  // display is on and the value is not 0 (never feeds game state).
  virtual void ShowDebugValue(int32_t textId, float value);
  // The player whose hand holds the thing (null when none).
  GPlayer* FindHolderPlayer();

  // ---- what the player's hand asks of a thing (in the interface's order) ----
  // Every answer follows the convention 1 = yes; the kinds that the hand
  // treats specially (spells, totems, buildings, the creature) override
  // them. The hand's dispatch (handops.h) asks these where no table of its
  // own answers for the thing. GAME STATE: asked inside command handlers on
  // every machine alike; the answers read only the thing and the status.
  // The long-action lock: may this status select the thing for a lock, and
  // the steps of the lock (taken, its body checked, released). What the
  // thing shows around them is drawing only, never asked of it here (the
  // local controller's link, game/control/controllerlink.h).
  virtual int CanSelectLock(GInterfaceStatus* /*status*/) { return 0; }
  virtual int OnLock(GInterfaceStatus* /*status*/) { return 1; }
  virtual int CheckBodyState() { return 1; }
  virtual int OnUnlock(GInterfaceStatus* /*status*/) { return 1; }
  // A thing the hand may target with what it holds or send the creature to.
  virtual int IsHandTarget() { return 1; }
  virtual int AcceptsCreatureAttention() { return 1; }
  // Picking up: may this status take the thing, and the taking itself
  // (1: the thing is now in the hand; anything else refuses it).
  virtual int CanPickUp(GInterfaceStatus* /*status*/) { return 0; }
  virtual int PickUp(GInterfaceStatus* /*status*/) { return 1; }
  // May the held thing be dropped straight down at this point of the land
  // (the hand's drop-at-point event then sends command 20 with the point):
  // no kind asks for it yet, so no.
  virtual int CanDropAtPoint(GInterfaceStatus* /*status*/, const MapCoords& /*point*/) { return 0; }
  // A held thing dropped by a gesture, whether the hand needs the player's
  // influence to use the thing, and whether the hand's pluck pose starts at
  // once (without the tug).
  virtual int AllowsGestureDrop() { return 1; }
  virtual int NeedsInfluence() { return 1; }
  virtual int TakesPluckPose() { return 1; }
  // The held thing used on a target thing: allowed, then done (the result
  // is a hand result code: 22 lets go, 23 places, 3 keeps).
  virtual int CanApplyTo(GInterfaceStatus* /*status*/, Object* /*target*/) { return 0; }
  virtual int32_t ApplyTo(GInterfaceStatus* /*status*/, Object* /*target*/, const uint8_t* /*record*/) { return 0; }
  // Using the held thing needs the long-action lock; the end of a locked use.
  virtual int NeedsLockToApply(GInterfaceStatus* /*status*/) { return 0; }
  virtual int EndLockedApply(GInterfaceStatus* /*status*/) { return 1; }
  // The held thing is sprinkled (spells scattered by the hand).
  virtual int IsSprinkled() { return 0; }
  // A click on the thing uses it in place: allowed, then done.
  virtual int CanInteract(GInterfaceStatus* /*status*/) { return 0; }
  virtual int Interact(GInterfaceStatus* /*status*/) { return 1; }
  // Giving the held thing to this one: accepted, then taken (22: the held
  // thing leaves the hand).
  virtual int AcceptsFromHand(GInterfaceStatus* /*status*/, Object* /*held*/) { return 0; }
  virtual int32_t Receive(GInterfaceStatus* /*status*/, Object* /*held*/) { return 22; }
  // Asked when a hand takes the thing, and by the hand's pointing: a kind
  // that is caught rather than taken refuses the take and answers the point.
  virtual int AllowsHandTake() { return 1; }
  virtual int IsHandPointTarget() { return 0; }

  bool IsKindZero() { return GetObjectType() == 0; }
  bool IsKindSix() { return GetObjectType() == 6; }
  bool IsKindEight() { return GetObjectType() == 8; }

  GObjectInfo* info = nullptr;
  MapCoords startPosition;
  Object* prevInCell = nullptr;
  int32_t uniqueId = 0;
  DisplayObject* display = nullptr;
  GameThing* fire = nullptr;
  float life = 0.0f;
  float angle = 0.0f;
  float scale = 0.0f;
};

// The display matrix of a placement: rows scaled by the scale, turned by the
// angle about the vertical axis, then by the two tilts (about x and z) when
// set; the translation at the world point with the ground height added.
void BuildPlacementMatrix(const MapCoords& at, float angle, float scale, float tilt1, float tilt2,
                          DisplayMatrix* out);

// 0 when the position is blocked (the map's footprint test sets flag 0x08:
// it lies inside a fixed thing's collision shape) and is not water; else 1.
int IsPlacementAllowed(const MapCoords& at);

// The thing answers the building query or the worship-site query.
bool IsBuildingOrWorshipSite(Object* thing);

// Flight states read from a saved game not yet taken (every one is kept, in
// file order; each post-load step of a thing in flight takes the next).
int32_t SavedFlightStateCount();
void ClearSavedFlightStates();
// After a load (every thing placed): the mobile things of each cell in the
// order the save kept.
void RestoreLoadedCellOrder();

// The body built from the thing's display mesh (its parameters set before).
void BuildMeshBoxBody(Object* thing, TW3DPhysicsBody* body);
// The same body from a given mesh's box (a collision mesh other than the one shown).
void BuildMeshBoxBodyOf(const MeshBounds& bounds, TW3DPhysicsBody* body);

// The body of trees, felled trees and field crops: a hull of 16 points round
// the thing's long (vertical) axis instead of its mesh, of mass `mass`,
// length `length`, girth `height` and scale divisor `divisor`; the tree
// material row, dynamic, with a third of the water drag.
void SetupHullBody(Object* thing, TW3DPhysicsBody* body, float mass, float length, float height, float divisor);
