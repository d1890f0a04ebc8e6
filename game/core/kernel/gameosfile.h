// GameOSFile: the save-game stream. Guarded field operations with the
// running check value, thing references that point back to an earlier record
// or carry the next one inline, info references, the object factory's read
// (ReadObject) and the fix-up list.
// Contract: main (game) thread; a stream belongs to the save or load that
// opened it. GAME STATE: the bytes are a saved game (little-endian, field by
// field). Every guarded write or read does nothing while its global ok flag
// is 0 and clears the flag when the file reports a failure (a short read
// counts as one), so one failure turns the rest of that save or load into
// no-ops. After n bytes the check value grows by the field's first byte + n.
// A save file is outside input: a reader that finds a count, reference,
// class number or length it cannot trust calls Fail, which clears the read
// flag and keeps the first reason (LastError).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "twfile/tw_os_file.h"

class GBaseInfo;
class GameThing;
struct TW3DVector;

// The format versions a saved game's header names: the oldest (files written
// before the version was checked, which still load) and the one written now.
inline constexpr int32_t kSaveFormatOldest = 183;
inline constexpr int32_t kSaveFormatCurrent = 311;
// The first format whose storage pits name their piles.
inline constexpr int32_t kSaveFormatPiles = 197;
// The first format whose game record lists the fires.
inline constexpr int32_t kSaveFormatFires = 185;
// The first format with the climates in the game record and the cloud size
// in a storm's parameters.
inline constexpr int32_t kSaveFormatClimates = 186;
// The first format with animals and flocks (their classes and the flock
// list; older files hold none and read as before).
inline constexpr int32_t kSaveFormatAnimals = 187;
// The first format with the game's trees in their list's order, after the
// climates.
inline constexpr int32_t kSaveFormatTrees = 188;
// The first format with a rock's player and its two kept values.
inline constexpr int32_t kSaveFormatRocks = 188;
// The first format with the game's streams in their list's order, after the
// trees.
inline constexpr int32_t kSaveFormatStreams = 188;
// The first format with each physics body's points' contact state.
inline constexpr int32_t kSaveFormatContactPoints = 188;
// The first format whose town records carry the town's desires.
inline constexpr int32_t kSaveFormatTownDesires = 189;
// The first format whose buildings and plans carry their building sites
// (classes 92 to 94; older files hold none).
inline constexpr int32_t kSaveFormatBuildingSites = 190;
// The first format whose abodes carry their inhabitant list, neglect and
// age, and whose towns carry their plans.
inline constexpr int32_t kSaveFormatAbodes = 191;
// The first format that keeps each mobile thing's place in its map cell.
inline constexpr int32_t kSaveFormatCellOrder = 189;
// The first format with an animal's hunt start, the summoned animals' fade
// and a summoned wolf's corridor, home and owner.
inline constexpr int32_t kSaveFormatAnimalBehaviour = 192;
// The first format with a field's crop (its kind, food, town, growth,
// preparation and farmers after the abode's record).
inline constexpr int32_t kSaveFormatFields = 193;
// The first format whose building sites carry their start mark (the mark
// of a plan or repair the town itself chose to start).
inline constexpr int32_t kSaveFormatSiteStartMark = 195;
// The first format with creatures (class 105 on the list of livings; older
// files hold none).
inline constexpr int32_t kSaveFormatCreatures = 196;
// The first format whose town records carry their attitudes to creatures.
inline constexpr int32_t kSaveFormatCreatureAttitudes = 198;
// The first format with the forests, big forests and dead trees, and the
// game's forest and big-forest lists after the trees.
inline constexpr int32_t kSaveFormatForests = 199;
// The first format whose creature records carry their bodies' turn state
// (look, face, springs, shake, idle cycle, marks, limb spheres).
inline constexpr int32_t kSaveFormatCreatureBodies = 200;
// The first format whose creatures save their plans' objects, the agenda's
// place and the per-action state of their actions.
inline constexpr int32_t kSaveFormatCreatureActions = 201;
// The first format with the towns' buildings of their own: the totems' grab
// and home positions, the workshops' and wonders' records, the street
// lanterns and lights, the desire flags and the needs displays.
inline constexpr int32_t kSaveFormatTownBuildings = 202;
// The first format whose towns keep their congregation position and whose
// forests carry the town-forest mark.
inline constexpr int32_t kSaveFormatTownPlaces = 204;
// The first format whose villagers keep every word of their states' data
// (older files kept only the words each state names).
inline constexpr int32_t kSaveFormatVillagerStateWords = 204;
// The first format with the reactions saved (type 38, global list 7) and
// named by the things that keep theirs (a fire, a missionary's carrier).
inline constexpr int32_t kSaveFormatReactions = 204;
// The first format whose villagers keep the animation they show (in their
// second spare word) and whose heaps keep their sink curve as a motion curve.
inline constexpr int32_t kSaveFormatShownAnimations = 205;
// The first format with the scenery of its own: features, animated statics
// and flowers, the bonfire as a rock with its reserved word, the football
// pitch's match and its ball, the creature arenas.
inline constexpr int32_t kSaveFormatScenery = 207;
// The first format whose creature bodies carry their physical action, walk,
// route and the things their actions aim at and hold.
inline constexpr int32_t kSaveFormatCreatureBodyActions = 208;
// The first format whose walkers keep their side look-ahead's marks.
inline constexpr int32_t kSaveFormatWalkerLookAhead = 209;
// The first format with the game's spells (save types 9 and 20) after the
// streams.
inline constexpr int32_t kSaveFormatSpells = 211;
// The first format whose creatures carry their mind's desires, sources,
// desire plans and evaluation queue.
inline constexpr int32_t kSaveFormatCreatureMind = 213;
// The first format whose creature bodies keep the hard slaps they took and
// whose creatures keep their favourite actions, fire response, release
// counter and size link; the players' leashes (save type 258) are saved.
inline constexpr int32_t kSaveFormatCreatureHand = 215;
// The first format whose creatures keep every slot of their sub-action
// agenda, its scratch words and partner, and the words the sub-action
// handlers keep between turns.
inline constexpr int32_t kSaveFormatCreatureSubActions = 216;
// The first format with fireflies (class 42) and their list's order after
// the spells.
inline constexpr int32_t kSaveFormatFireflies = 217;
// The first format whose creatures keep what their own-body actions remember:
// the drinking place, the hill, the destination and the holds of each kind.
inline constexpr int32_t kSaveFormatCreatureOwnBody = 218;
// The first format whose creatures keep their last dance with villagers and
// the town they last showed off to.
inline constexpr int32_t kSaveFormatCreaturePartnerActions = 220;
// The first format whose creatures keep where they are heading, where the
// reaction that forced their action happened and the trees they planted.
inline constexpr int32_t kSaveFormatCreatureWorldActions = 221;
// The first format whose creatures keep what a mind swap leaves (the
// previous body and the magic charges), the player's last mood and the
// online link's two baselines.
inline constexpr int32_t kSaveFormatCreaturePeriphery = 222;
// The first format whose creatures keep their minds' beliefs, what they
// look at and the action choice's memory.
inline constexpr int32_t kSaveFormatCreatureBeliefs = 223;
// The first format whose creatures keep their whole physique, their
// attitude to their player with its boosts, their attitudes to other
// creatures, where they have explored and their alignment's change.
inline constexpr int32_t kSaveFormatCreaturePhysique = 225;
// The first format with the puzzle games (classes 44, 46 and 47) and their
// list's order after the fireflies.
inline constexpr int32_t kSaveFormatPuzzles = 228;
// The first format whose creatures keep their fights (the body's fight
// health, stance, control and move queue), their effect and gift words and
// what they have learnt.
inline constexpr int32_t kSaveFormatCreatureFights = 219;
// The first format whose creatures keep what they have learnt: the lessons
// of every decision tree, the skills and magic they know, their practice
// counters and their experience of each action.
inline constexpr int32_t kSaveFormatCreatureLearning = 224;
// The first format whose creatures keep what they know only in their minds'
// known lists (older files also hold two bit sets, read into those lists).
inline constexpr int32_t kSaveFormatKnownListsOnly = 229;
// The first format whose balance tables hold the football pitch's abode
// record (older files name the records registered before it one place
// nearer the newest).
inline constexpr int32_t kSaveFormatFootballRecord = 230;
// The first format with the resource, water, heal, storm, tornado and forest
// spells' own records (save types 10, 12, 18, 16, 15), the magic trees (29)
// and the magic piles' creators.
inline constexpr int32_t kSaveFormatSpellKinds = 231;
// The first format with the shield spells and their map shields (save types
// 17, 23 and 24).
inline constexpr int32_t kSaveFormatShields = 232;
// The first format whose running effects keep their atoms' sounds (save type
// 22) and the hand, heal, sound, shield, lightning and explosion rules' data.
inline constexpr int32_t kSaveFormatParticleSounds = 235;

// The first format with the dances' own groups, key frames and key actions,
// the dances' fields (save type 39) and the town artifacts (save type 259).
inline constexpr int32_t kSaveFormatDances = 226;

// The first format whose creatures keep what their mind files carry beside
// the mind (the leash-mode flags, the mind's words and data block, the guest
// pair) and the mind's script switch.
inline constexpr int32_t kSaveFormatCreatureMindFile = 236;
// The first format whose creature record keeps no last attacker of its own
// (the attitudes to other creatures hold it).
inline constexpr int32_t kSaveFormatAttitudesOnly = 237;
// The first format with the spell seeds (save types 36 and 37) and the spell
// dispenser's own fields (save type 267).
inline constexpr int32_t kSaveFormatSeeds = 238;
// The first format that keeps the switches scripts set: a football pitch's
// open-to-villagers switch (a script may close it to all but its own
// players) and a player's wind resistance.
inline constexpr int32_t kSaveFormatScriptSwitches = 246;
// The first format with the lightning bolts' data (save type 216) and the
// flock spells' last seen animal positions (their shield crossings).
inline constexpr int32_t kSaveFormatLightning = 241;
// The first format whose creatures keep their reactions' words (the spell
// copy, the handler's word, the hand's countdown, how impressed they are, the
// teleport's destination and the spell to copy).
inline constexpr int32_t kSaveFormatCreatureReactions = 240;
// The first format whose game record ends with the temple's records (the
// challenge snapshots, the read texts, the hub's display flags).
inline constexpr int32_t kSaveFormatTempleData = 244;
// The first format with the sound manager's record (save type 257: its music
// state) at the end of the game's record, and whose particle sounds keep the
// turn they started.
inline constexpr int32_t kSaveFormatGameSound = 242;
// The first format with the players' computer players (save type 102 and
// its records 103, 104, 268 and 269) after the puzzle games.
inline constexpr int32_t kSaveFormatComputerPlayers = 239;
// The first format with the reward chests (save type 70).
inline constexpr int32_t kSaveFormatRewards = 247;
// The first format whose players keep their last cast (turn, magic type and
// place) for the scripts that ask about it.
inline constexpr int32_t kSaveFormatLastCasts = 256;
// The first format whose creatures keep their casting: the hands' and the
// cast spot's visuals, the resurrection effect, the scripts' flag, the
// fight's spell energy and the hand power-up bands.
inline constexpr int32_t kSaveFormatCreatureCasting = 257;
// The first format with the explosions' data (save types 206 and 207), the
// fireballs (save type 32) and their atoms' data (save type 219).
inline constexpr int32_t kSaveFormatExplosions = 249;
// The first format whose towns keep the rest of their belief record (recent
// gains and last changes, the gains since the tally, the losses, the
// reaction weights and the desires' patience).
inline constexpr int32_t kSaveFormatTownBelief = 250;
// The first format whose creatures keep the creature miracles acting on
// them (their sixteen slots and the spells waiting for their group).
inline constexpr int32_t kSaveFormatReceivedSpells = 250;
// The first format whose game record ends with the help system's record
// (its texts, dialogue, widescreen, settings and history; local, never hashed).
inline constexpr int32_t kSaveFormatHelpSystem = 251;
// The first format whose computer players keep the lessons their
// creature's trips counted up (the three teaching counters).
inline constexpr int32_t kSaveFormatComputerTeaching = 255;
// The first format whose towns keep each player's record of attacks on
// them (the harm, the last attack's turn and its burn and physical parts).
inline constexpr int32_t kSaveFormatTownHits = 260;
// The first format with the seed graphics (save type 35) in the game's
// record, the spell icons' home and ring colour, and the landscape
// vortices (save types 26, 27 and 28).
inline constexpr int32_t kSaveFormatSeedGraphics = 248;
// The first format whose sound manager's record keeps the music attached
// to things (each record's thing, type, switches and fixed position).
inline constexpr int32_t kSaveFormatThingMusic = 262;
// The first format whose storm clouds keep the place of their weather storm
// in the storm list, and whose storm-cast rings are saved (types 243, 244).
inline constexpr int32_t kSaveFormatStormClouds = 258;
// The first format whose creatures keep the words scripts set on them
// (performed-action counters and counts, reaction, development-script and
// spell-reversion words, animation switch, forced friends, creed effect) and
// whose script host keeps the fight camera's exit switch.
inline constexpr int32_t kSaveFormatCreatureScriptWords = 263;
// The first format whose effects keep the game things they carry (a thing
// a vortex's pull holds is written where the effect names it; older files
// named such a thing none when no list had written it before).
inline constexpr int32_t kSaveFormatCarriedThings = 265;
// The first format that can hold script highlights (save type 63).
inline constexpr int32_t kSaveFormatScriptHighlights = 270;
// The first format whose climate list keeps the scripts' two climate pauses
// and whose script host keeps the creature-in-temple switch.
inline constexpr int32_t kSaveFormatScriptWorldSwitches = 271;
// The first format whose creatures keep their script pair and the physique
// values only scripts set (the trends after strength and energy, the body's
// hit value).
inline constexpr int32_t kSaveFormatCreatureScriptValues = 272;
// The first format whose towns keep the player of their last impressive
// event (older files wrote an empty reference there).
inline constexpr int32_t kSaveFormatTownImpressor = 275;
// The first format whose creatures keep the network words a session's
// making sets and whether they came from a clan's text form.
inline constexpr int32_t kSaveFormatCreatureNetwork = 301;
// The first format whose creatures keep the villagers their dance recruited
// (older files hold none, so a loaded dance had no one to release).
inline constexpr int32_t kSaveFormatCreatureDancers = 303;
// The first format that keeps the waterfalls: each one's place and the
// game's list of them (older files wrote a waterfall as an empty body and
// kept no list, so a load lost every waterfall).
inline constexpr int32_t kSaveFormatWaterfalls = 306;
// The first format that keeps the spell a computer player's hand holds
// readied and its charge (older files held none: a game saved between a
// spell's readying and its cast cast nothing after the load).
inline constexpr int32_t kSaveFormatComputerReadiedSpell = 307;
// The first format whose creatures keep whether the sub-action under way
// sent the body on its walk (older files held none: after a load a walk
// that stood short of its point was sent once more before it failed).
inline constexpr int32_t kSaveFormatCreatureOwnWalk = 308;
// The first format whose creature bodies keep their pose (and the frozen
// one while frozen). Older files held none: a loaded body stood in its rest
// pose until its next turn composed one, and a step of that turn reading a
// bone (the limb spheres switched on, a reach) met the rest pose, so the
// loaded game went otherwise than the saved one.
inline constexpr int32_t kSaveFormatCreaturePose = 309;
// The first format whose courting and breeding villagers (states 122 to 124)
// keep their partner. Older files held none: after a load the pair's end no
// longer reached the partner (left in the state for its whole pause) and a
// woman conceived of nobody.
inline constexpr int32_t kSaveFormatBreedingPartner = 310;
// The first format that keeps the place in its cell's fixed list of each
// thing that is not a building or other fixed thing (a puzzle's pieces):
// such a thing joins the end of the list when it is linked, so a load, which
// links the things in the file's order, put it elsewhere among the fixed
// things of its cell, and the searches that walk a cell met them otherwise
// than the saved game did.
inline constexpr int32_t kSaveFormatFixedCellOrder = 311;

class GameOSFile : public TWReleasedOSFile {
 public:
  // Saving and loading set their flag to 1 before they start.
  static void BeginSave() {
    writeOk = 1;
    writeCount = 0;
  }
  static void BeginLoad() { readOk = 1; }
  static int32_t writeOk;
  static int32_t readOk;

  // Test hooks: the guarded write of this number (1-based, counted from
  // BeginSave) fails as a full disk would; 0 for none. The observer is told
  // the number of every guarded write before it is made.
  static void SetWriteFault(uint32_t writeNumber) { faultAt = writeNumber; }
  using WriteObserver = void (*)(uint32_t writeNumber, void* context);
  static void SetWriteObserver(WriteObserver observer, void* context) {
    observer_ = observer;
    observerContext_ = context;
  }
  static uint32_t writeCount;

  // The saved game's own path while a save or load runs with a file (empty
  // for a copy of the running game): files kept beside the save are named
  // from it.
  std::string savePath;

  // Buffered writing (the whole save goes out in large pieces): bytes are
  // kept and written by FlushBuffer, which also runs whenever 64 KB wait.
  void StartBuffering() { buffering_ = true; }
  bool FlushBuffer();
  // A stream that keeps every byte in memory and has no file (a copy of the
  // running game); TakeBuffer hands the bytes over.
  void StartMemoryOnly() {
    buffering_ = true;
    memoryOnly_ = true;
  }
  std::vector<uint8_t> TakeBuffer() { return std::move(buffer_); }
  // Puts the written bytes on the disk; false when the system refused.
  bool SyncToDisk();
  // Reading from a memory image of the file (the load reads the file whole
  // first); the stream then never touches its file for reads.
  void ReadFromImage(std::vector<uint8_t> image, uint32_t start);
  uint32_t ImagePosition() const { return imagePos_; }
  uint32_t ImageSize() const { return static_cast<uint32_t>(image_.size()); }

  void SaveBytes(const void* bytes, uint32_t count);
  void LoadBytes(void* bytes, uint32_t count);
  void Save1(uint8_t v);
  void Save2(uint16_t v);
  void Save4(uint32_t v);
  void Save4(int32_t v) { Save4(static_cast<uint32_t>(v)); }
  void SaveFloat(float v);
  // Bytes left untouched by a failed read stay as they were.
  void Load1(uint8_t* v);
  void Load2(uint16_t* v);
  void Load4(uint32_t* v);
  void Load4(int32_t* v);
  void LoadFloat(float* v);

  // A count written as int32; reading refuses (Fail) a negative count or one
  // above `limit`, and answers 0 then.
  int32_t LoadCount(int32_t limit, const char* what);
  // A counted text: int32 length including the zero, then the bytes. Reading
  // refuses a length of 0, one above `capacity` or a text without its zero.
  void SaveCountedText(const char* text);
  bool LoadCountedText(char* out, uint32_t capacity, const char* what);
  // int32 count, then count 4-byte values; reading refuses a count above `limit`.
  void SaveArray4(const int32_t* values, int32_t count);
  int32_t LoadArray4(int32_t* values, int32_t limit, const char* what);

  // A three-float vector (x, y, z) as one guarded 12-byte field. A failed
  // read leaves the vector as it was.
  void Save12(const TW3DVector& v);
  void Load12(TW3DVector* v);

  // The running check value as a guarded 4-byte field (never compared).
  void WriteCheckValue();
  void ReadCheckValue();

  // An info record as its position in the info registry; -1 for none or
  // unregistered. Reading gives null for -1; a position past the end is a
  // damaged file.
  void WriteInfoRef(const GBaseInfo* info);
  GBaseInfo* ReadInfoRef();

  // A thing reference: 0 null (and a thing that is not saved); k for the
  // k-th record already in this file; count + 1 for a new thing, whose whole
  // record follows at once (its Save is called here).
  void WriteThingRef(const GameThing* thing);
  // The reader: a new record is built by the object factory (ReadObject); a
  // reference past count + 1 is a damaged file.
  GameThing* ReadThingRef();
  // The same, refusing the file when the thing read is not a T.
  template <class T>
  T* ReadThingRefAs() {
    GameThing* thing = ReadThingRef();
    if (thing == nullptr) return nullptr;
    T* as = dynamic_cast<T*>(thing);
    if (as == nullptr) Fail("a reference names a thing of the wrong class");
    return as;
  }
  // A reference to a record its holder owns (deletes with itself): only null
  // or a new record may stand there, never a thing already read, which
  // would then have two owners.
  template <class T>
  T* ReadOwnedThingAs() {
    int32_t k = 0;
    Load4(&k);
    if (readOk == 0 || k == 0) return nullptr;
    if (k != static_cast<int32_t>(things.size()) + 1) {
      Fail("an owned record is referenced a second time");
      return nullptr;
    }
    GameThing* thing = ReadObject();
    if (thing == nullptr) return nullptr;
    T* as = dynamic_cast<T*>(thing);
    if (as == nullptr) Fail("a reference names a thing of the wrong class");
    return as;
  }

  // int32 count, then each thing's reference; writing stops at the first
  // failure. Reading refuses a count above `limit` and answers the count.
  void WriteThingRefArray(GameThing* const* array, int32_t count);
  int32_t ReadThingRefArray(GameThing** out, int32_t limit, const char* what);
  // The reference held in a pointer slot. Reading refuses a thing that is
  // not a T and leaves the slot as it was when the read fails.
  template <class T>
  void WriteThingRefAt(T* const* slot) {
    WriteThingRef(*slot);
  }
  template <class T>
  void ReadThingRefAt(T** slot) {
    T* thing = ReadThingRefAs<T>();
    if (readOk != 0) *slot = thing;
  }

  // The object factory: reads the save type and instance index and builds
  // (or finds) the thing, loads it and puts it on the fix-up list.
  GameThing* ReadObject();
  // The same once the caller has read the save type and instance index
  // (a stream of records of its own meeting a game thing's body).
  GameThing* ReadObjectBody(int32_t type, int32_t index);
  // AfterLoad of every thing loaded, oldest first. While it runs, FixingUp()
  // holds: a thing put back in the map then stands where the saved world had
  // it, so what reacts to a new arrival (footpaths bending) leaves it alone.
  void FixUpAfterLoad();
  static bool FixingUp() { return fixingUp_; }
  // While records are read or fixed up: a saved game is being loaded.
  static bool Loading() { return readingRecords_ > 0 || fixingUp_; }
  // While a refused load deletes the records it built, Discarding() holds:
  // those records go in the order they were built, so a destructor leaves
  // alone the other records its thing points to (they go in the same pass).
  static bool Discarding() { return discarding_; }
  // After a refused read and the game's reset: deletes every record this
  // read built that the reset did not reach (a record read before the fault
  // and not yet on any list or owner), so a damaged file leaks nothing.
  void DeleteUnclaimedRecords();

  // Refuses the file being read: clears the read flag; keeps the first reason.
  void Fail(const std::string& why);
  const std::string& LastError() const { return error_; }

  // The reference table (things written or read, in stream order; a null
  // entry for a record of a refused or existing non-thing object).
  std::vector<GameThing*> things;
  // The things built by this load, in load order.
  std::vector<GameThing*> loaded;
  // Every record built by this read, as its heap block (offset, key): a
  // deleted record's block is never mistaken for a live one.
  struct BuiltRecord {
    GameThing* thing;
    int32_t offset;
    uint32_t key;
  };
  std::vector<BuiltRecord> built_;
  uint32_t checkValue = 0;
  // The format of the records read: the header's version (kSaveFormatOldest
  // .. kSaveFormatCurrent); streams that are not saved games (a footpath
  // file, a copy of the running game) are always of the current one.
  int32_t formatVersion = kSaveFormatCurrent;

 private:
  static bool fixingUp_;
  static int32_t readingRecords_;
  static bool discarding_;
  bool WriteOut(const uint8_t* bytes, uint32_t count);
  static uint32_t faultAt;
  static WriteObserver observer_;
  static void* observerContext_;
  bool buffering_ = false;
  bool memoryOnly_ = false;
  std::vector<uint8_t> buffer_;
  bool fromImage_ = false;
  std::vector<uint8_t> image_;
  uint32_t imagePos_ = 0;
  int32_t depth_ = 0;
  std::string error_;
};

