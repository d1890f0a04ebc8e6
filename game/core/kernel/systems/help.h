// Help and the advisers: the help system's turn and input, the help events
// and profile counters, the guidance lines and spoken phrases.
// Contract: main (game) thread. LOCAL: nothing it does feeds game state
// (the help's script task is HelpScripts, game state). Headless the game
// state installs NoHelp (explicitly none); the drawn game installs its own.
#pragma once

#include <cstdint>

class GameArchive;
struct EffectValues;
class GPlayer;
class GameThing;
class Living;
class Object;
class Town;
struct MapCoords;
class PhysicsThrower;
struct TW3DVector;

// A tool tip beside the pointer: its text, kind, flags and extra value.
struct ToolTip {
  int32_t text = 0;
  int32_t kind = 0;
  int32_t flags = 0;
  int32_t extra = 0;
  bool forced = false;
};

// What a thing is, as the tips tell things apart (bits).
enum ToolTipTrait : uint32_t {
  kTipSpellSeed = 1u << 0,
  kTipOneOffSeed = 1u << 1,
  kTipSpellIcon = 1u << 2,
  kTipIconWithBuilding = 1u << 3,
  kTipScaffold = 1u << 4,
  kTipWorshipTotem = 1u << 5,
  kTipMultiCellFixed = 1u << 6,
  kTipDecoration = 1u << 7,  // statues, features, flowers, chess pieces
  kTipComplete = 1u << 8,    // both completion checks pass
  kTipNeedsDisplay = 1u << 9,
  kTipTempleHeart = 1u << 10,
  kTipTownCentre = 1u << 11,
  kTipTotemStatue = 1u << 12,
  kTipWorkshop = 1u << 13,
  kTipTempleDoor = 1u << 14,
  kTipServiceBuilding = 1u << 15,  // creche, wonder, town centre, graveyard, storage pit, workshop
  kTipTownDesireFlag = 1u << 16,
  kTipScriptHighlight = 1u << 17,
  kTipCreature = 1u << 18,
};

// The needs of a town the help is told of.
inline constexpr int32_t kTownNeedFood = 0;
inline constexpr int32_t kTownNeedWood = 1;
inline constexpr int32_t kTownNeedHappiness = 2;

// Where a thing let go or thrown by a hand came down, as the spoken
// guidance tells landings apart (kinds 0 to 10; the others are not told).
enum ObjectLandingKind : int32_t {
  kLandingNone = 0,
  kLandingWater = 1,
  kLandingCoast = 2,
  kLandingGround = 10,
};

class HelpSystem {
 public:
  virtual ~HelpSystem() = default;

  // LOCAL: a villager the local hand put down to rest whose kind value
  // differs from its stored one: the local player's guidance line.
  virtual void VillagerRestGuidance(Living* villager, PhysicsThrower* thrower) = 0;

  virtual void DeliveryGuidance(Object* store, GameThing* giver) = 0;

  // LOCAL: a town lacks food (kTownNeedFood) or wood (1) or is unhappy (2): the
  // spoken guidance at that strength when its owner is the local player.
  virtual void TownNeedGuidance(Town* town, int32_t need, float strength) = 0;

  // LOCAL: the hand of a player let a thing go; the help profile counts
  // interface event 4 when that player is the local one.
  virtual void CountHandRelease(GPlayer* player) = 0;
  // LOCAL: a help-profile event of a player's doing (a seed picked up, a
  // miracle cast from one): counted when that player is the local one.
  virtual void CountPlayerHelpEvent(GPlayer* /*player*/, int32_t /*event*/) {}

  virtual void NotePlayerToGuidance(const GPlayer& player) = 0;
  // LOCAL: the change a player's alignment takes in its turn (0 in a quiet
  // turn): the spoken guidance's drift when that player is the local one.
  virtual void AlignmentGuidance(const GPlayer& /*player*/, float /*change*/) {}

  // A language text line spoken as a multiplayer phrase by the local
  // status's guidance.
  virtual void SpeakMultiplayerPhrase(int32_t text) = 0;

  // The first 32-bit value of a help-profile entry.
  virtual uint32_t HelpProfileCounter(int32_t entry) = 0;

  // Local shows.
  virtual void HelpEvent(int32_t event) = 0;
  virtual void ShowToolTip(const ToolTip& tip) = 0;
  // A town was won or lost (the help's hint); its old and new owners' player records.
  virtual void TownChangedHands(Town* town, GameThing* from, GameThing* to) = 0;
  // LOCAL: a player behind a town's leader gained belief at a place: its
  // share of the leader's belief (0..1) and the cue type for the spoken
  // guidance; and the local player's town another player's belief threatens.
  virtual void BeliefGuidance(int32_t player, float share, const MapCoords& at, int32_t cue) = 0;
  virtual void TownThreatened(Town* town) = 0;
  // LOCAL: an impressive event at a town (the deed's values and the thing
  // that did it), credited to a player number (the neutral player's when
  // nobody), and the creature that made it (null: none), told before the
  // town takes it: the spoken guidance's remarks on it.
  virtual void TownImpressed(Town* /*town*/, const EffectValues& /*deed*/, int32_t /*player*/,
                             GameThing* /*creature*/) {}
  // LOCAL: the local camera follows a thing's heading (each frame it does).
  virtual void FollowHeadingGuidance() {}
  // LOCAL: the local player gained belief in a town over the last tally.
  virtual void BeliefGainedIn(Town* /*town*/) {}
  // LOCAL: a creature of a player began a step of its agenda at a place
  // (world units): the spoken guidance's remark on it when the player is the
  // local one and the place shows on the screen.
  virtual void CreatureStepGuidance(GPlayer* /*player*/, const TW3DVector& /*at*/) {}
  // LOCAL: a thing a player's hand let go or threw came down (an
  // ObjectLandingKind): the landing remark when the player is the local one
  // and the kind differs from the last landing told.
  virtual void ObjectLandedGuidance(GPlayer* /*thrower*/, int32_t /*landingKind*/) {}

  // What the tips tell of a thing: its traits (ToolTipTrait bits), the texts of interacting with it, locking it
  // and holding it, the text of the need its needs display shows (0: none),
  // and whether its script highlight highlights something.
  virtual uint32_t TipTraits(Object* thing) = 0;
  virtual int32_t InteractHelpText(Object* thing) = 0;
  virtual int32_t LockHelpText(Object* thing) = 0;
  virtual int32_t HeldHelpText(Object* thing) = 0;
  virtual int32_t NeedText(Object* thing) = 0;
  virtual bool HighlightsSomething(Object* thing) = 0;

  virtual void Start() = 0;

  virtual void Stop() = 0;

  virtual bool Exists() const = 0;

  virtual void ProcessTurn() = 0;

  // The help holds the input (dialogs and keys go to it).
  virtual bool HoldsInput() const = 0;

  // A thing drawn on screen this frame, at its view distance.
  virtual void ConsiderObjectInView(GameThing* thing, float distance) = 0;
  // An in-game dialog box is open and hides the help bubbles.
  virtual bool DialogHidesHelp() = 0;
  // The caption of the locked-target hint, the shorter table's when `shorter`.
  virtual const char16_t* LockedTargetCaption(bool shorter) = 0;
  // LOCAL: the settings' switch of the creature's help (a script sets it)
  // and its reading; without a help system it is off.
  virtual void SetCreatureHelp(int32_t /*on*/) {}
  virtual bool CreatureHelpOn() const { return false; }
  // LOCAL: the creature's advice to this machine's player goes to the script
  // host: the script stack emptied, a text number pushed, a help script
  // started (false: none started). Without a help system, and in a networked
  // game (a script started by one machine alone would set its scripts apart
  // from the others'), nothing reaches the host.
  virtual void CreatureHelpResetStack() {}
  virtual void CreatureHelpPush(float /*value*/) {}
  virtual bool CreatureHelpStartScript(const char* /*name*/) { return false; }
  // LOCAL: the scripts' creature-in-temple switch, which the guidance's
  // remark on a creature's deed at a town waits for.
  virtual void SetCreatureInTemple(bool /*on*/) {}

  // LOCAL: the help system's record in a saved game (game/core/kernel/
  // helprecord.h), never hashed; without a help system a record at rest is
  // written and one read is passed over.
  virtual void Archive(GameArchive& ar);
  // LOCAL: the step after a load (the suspended dialogue resumed).
  virtual void AfterLoad() {}
  // LOCAL: the current text has been read (none shown: read).
  virtual bool IsTextRead() { return true; }

  // ---- what the spirit and dialogue natives ask (spirit 1 the good, 2 the evil one) ----
  // The dialogue's owner task (0: free) and its taking and giving back: set
  // only by scripts. Without a help system the dialogue is always free to take.
  virtual uint32_t DialogueOwner() const { return 0; }
  virtual bool TakeDialogue(uint32_t /*task*/) { return true; }
  virtual void EndDialogue(uint32_t /*task*/) {}
  virtual bool IsSpiritBusy() const { return false; }
  // LOCAL presentation: the spirits' moves; `atOnce` and `quick` are the
  // calling script's help flag.
  virtual void SpiritEject(int32_t /*spirit*/, bool /*atOnce*/) {}
  virtual void SpiritHome(int32_t /*spirit*/, bool /*quick*/) {}
  virtual void SpiritPointAtPosition(int32_t /*spirit*/, const TW3DVector& /*at*/, int32_t /*flag*/) {}
  virtual void SpiritPointAtThing(int32_t /*spirit*/, GameThing* /*thing*/, int32_t /*flag*/) {}
  virtual void SpiritLookAtPosition(int32_t /*spirit*/, const TW3DVector& /*at*/) {}
  virtual void SpiritLookAtThing(int32_t /*spirit*/, GameThing* /*thing*/) {}
  virtual void SpiritStopPointing(int32_t /*spirit*/) {}
  virtual void SpiritStopLooking(int32_t /*spirit*/) {}
  // x and y: fractions of the screen's width and height.
  virtual void SpiritPlayAnimation(int32_t /*spirit*/, float /*x*/, float /*y*/, int32_t /*animation*/,
                                   float /*speed*/) {}
  virtual bool SpiritAnimationPlaying(int32_t /*spirit*/) { return false; }
  virtual void SpiritCling(int32_t /*spirit*/, float /*x*/, float /*y*/) {}
  virtual void SpiritFly(int32_t /*spirit*/, float /*x*/, float /*y*/) {}
  virtual void SpiritPointAtScreen(int32_t /*spirit*/, float /*x*/, float /*y*/) {}
  // The speaker kind of a text of the game's table (2 the good spirit, 3 the evil one).
  virtual int32_t TextSpeakerKind(int32_t /*text*/) { return 0; }
  // LOCAL: the spoken comments on the camera's turning (0) or tilting (1)
  // speed switched on or off.
  virtual void StartAngleSound(int32_t /*which*/, bool /*on*/) {}

  // ---- what the presentation and interaction natives ask ----
  // LOCAL presentation: a text of the game's table (an id past the table is
  // 0) or a literal line shown in the text box (kind 1, id 0), the "say"
  // statement's single-line choice and interaction (0 none, 1 with, 2
  // without); `withNumber` fills `number` into the text.
  virtual void ScriptRunText(int32_t /*textId*/, bool /*singleLine*/, int32_t /*interaction*/, bool /*withNumber*/,
                             float /*number*/) {}
  virtual void ScriptTempText(const char* /*text*/, bool /*singleLine*/, int32_t /*interaction*/,
                              bool /*withNumber*/, float /*number*/) {}
  // A text shown "with interaction" is still on screen (TEXT_READ is false then).
  virtual bool TextWaitsForInteraction() { return false; }
  // The current text cleared, and the text box closed first.
  virtual void ScriptClearText() {}
  virtual void ScriptCloseText() {}
  // The letterbox has fully opened (mode on) or closed (mode off).
  virtual bool WidescreenTransitionFinished() { return true; }
  // LOCAL presentation: a script's widescreen (letterbox) mode switched on
  // or off by its task; nothing while another task holds it. A task that
  // stops gives back the mode it holds.
  virtual void ScriptSetWidescreen(bool /*on*/, uint32_t /*task*/) {}
  virtual void ReleaseWidescreen(uint32_t /*task*/) {}
  // LOCAL: this machine's help-profile counter of an interface event (1 to
  // 48): uses a second over the counted uses, seconds since the last use,
  // the use count (at most 64).
  virtual float EventsPerSecond(int32_t /*event*/) { return 0.0f; }
  virtual float SecondsSinceEvent(int32_t /*event*/) { return 0.0f; }
  virtual float TotalEvents(int32_t /*event*/) { return 0.0f; }
  // LOCAL: the help's switch scripts set (SET_HELP_SYSTEM): off, the help
  // raises no help of its own (no did-you-know remarks); and whether help is
  // on (HELP_SYSTEM_ON): the switch on and the help shown at all. Without a
  // help system help is off.
  virtual void SetHelpSystemSwitch(bool /*on*/) {}
  virtual bool HelpSystemOn() const { return false; }
};
