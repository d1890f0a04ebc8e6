// The creature's mind file and physique file as the creature packages and
// the mind folder keep them: the learnt mind that outlives a game (desires,
// decision trees with their lessons, action weights, practice, attitude to
// the player, what it knows, alignment, stage, physique, the body's morph),
// written through the side-file stream (Serialise: little-endian, no magic,
// no check value, the first word the version). Version 33 is written; the
// reader takes every older version from 1 on by its own field rules.
//
// The file is outside input (a profile's folder, a network packet, the
// online store): every count is bounded by the table it fills before
// anything is read into it, every value used as an index is range-checked,
// a non-number is refused, and a file that ends early is refused; a refused
// file changes nothing and says why.
// Contract: main (game) thread. A mind read into a creature during a game
// is game state (every machine reads the same bytes: the network creation
// hands the same data to all); writing a file is local and feeds nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/kernel/songmemory.h"

class Creature;
class Serialise;
class CreatureBody;
struct MapCoords;
class GPlayer;
class GameArchive;

inline constexpr int32_t kMindFileVersion = 33;
// The owner name written when the owner has no creature record.
inline constexpr const char* kMindFileDefaultOwner = "Aldric";
// Sizes the reader's tables hold.
inline constexpr int32_t kMindFileNameUnits = 63;
inline constexpr int32_t kMindFileDesires = 40;
inline constexpr int32_t kMindFileActions = 328;
inline constexpr int32_t kMindFileSkills = 6;
inline constexpr int32_t kMindFileMagicTypes = 42;
inline constexpr int32_t kMindFileObjectClasses = 45;
inline constexpr int32_t kMindFileEpisodesKept = 16;
inline constexpr int32_t kMindFileSourcesPerDesire = 8;
inline constexpr int32_t kMindFileKindCount = 17;  // kinds 0..16
// A file's episodes per tree read at most (more are refused as damage).
inline constexpr int32_t kMindFileEpisodesRead = 4096;
// The song memory's bound (it keeps at most 256 songs).
inline constexpr int32_t kMindFileDiscs = 256;
inline constexpr int32_t kMindFileTracks = 64;
inline constexpr int32_t kMindFileBlockBytes = 65536;
inline constexpr int32_t kMindFileMorphWeights = 3;
// The largest mind file read whole.
inline constexpr uint64_t kMindFileMaxBytes = 8u << 20;

// The process-wide words of the last mind read (the version of the data and
// whether the last loaded creature record was saved inside the temple).
uint32_t MindVersion();
void SetMindVersion(uint32_t version);
uint32_t LoadedInTemple();
void SetLoadedInTemple(uint32_t inTemple);

// The belief form an episode carries: the belief's kind (its object type),
// its place (16.16) and its attribute values in template order.
struct MindFileBelief {
  uint32_t kind = 20;
  int32_t x = 0;
  int32_t z = 0;
  std::vector<int32_t> attributes;
};
struct MindFileEpisode {
  uint32_t contextType = 2;
  uint32_t goal = 0;
  uint32_t action = 0;
  MindFileBelief belief;
  float feedback = 0.0f;
};
struct MindFileTree {
  int32_t kind = 0;
  int32_t desire = 0;
  std::vector<MindFileEpisode> episodes;
};
struct MindFileSource {
  float first = 0.0f;
  float second = 0.0f;
  uint32_t source = 61;
};
struct MindFileDesire {
  uint32_t activated = 0;
  float level = 0.0f;
  float base = 0.0f;
  float increment = 0.0f;
  // Absent (read as "left as it was") before version 9.
  bool hasSources = true;
  std::vector<MindFileSource> sources;
};
struct MindFileTrack {
  uint32_t track = 0;
  float a = 0.0f;
  float b = 0.0f;
};
struct MindFileDisc {
  int32_t identity = 0;
  int32_t lastHeard = 0;
  // The record's entry count as written (the tracks listed are only those
  // with a value; a track number is at most the count).
  uint32_t count = 0;
  std::vector<MindFileTrack> tracks;
};

// Everything a mind file holds, by item. The reader marks which optional
// items the file's version had (the rest keep the creature's values).
struct MindFileData {
  int32_t version = kMindFileVersion;
  uint32_t kind = 0;
  bool hasNames = true;
  std::string owner = kMindFileDefaultOwner;  // without its zero
  std::u16string profile;
  std::u16string name;
  int32_t words[7] = {};
  int32_t wordCount = 7;
  std::vector<MindFileDesire> desires;
  std::vector<MindFileTree> trees;  // pairs: kind 0 then kind 1 of a desire
  bool hasActionWeights = true;
  std::vector<float> actionWeights;
  std::vector<float> learnerValue;
  std::vector<int32_t> learnerTurn;
  std::vector<int32_t> skillCount, skillTurn;
  std::vector<int32_t> magicCount, magicTurn;
  bool hasAttitude = true;
  int32_t attention = 0;
  float niceness = 0.0f;
  float desireBoosts[40] = {};
  float opinionBoosts[17] = {};
  std::vector<int32_t> knownActions, knownMagic;
  uint32_t scriptSwitch = 1;
  float alignment = 0.0f;
  int32_t stageCounter = 0;
  uint32_t stage = 0;
  // The physical block.
  uint32_t turnCounter = 0;
  int32_t age = 0;
  float strength = 0.5f, fatness = 0.5f, startingFatness = 0.5f, energy = 1.0f, fifthValue = 0.0f;
  uint16_t birth = 0;
  float poo = 0.0f, exhaustion = 0.0f, dehydration = 0.0f;
  float effectLevels[3] = {};
  bool hasSizeAndHighlight = true;
  uint32_t highlight = 0;
  float size = 1.0f;
  float morph[kMindFileMorphWeights] = {};
  bool hasDiscs = true;
  std::vector<MindFileDisc> discs;
  bool hasWord21 = true;
  uint32_t word21 = 0;
  bool hasLeashModes = true;
  uint32_t leashModes[4] = {};
  bool hasInts8 = true;
  int32_t ints8[8] = {};
  std::vector<uint8_t> block;  // the attached data block (empty: none)
  int32_t tripleTables = 3;     // 0 none, 2 pairs, 3 triples
  uint32_t triples[3][kMindFileObjectClasses] = {};
  bool hasBodyScale = true;
  float bodyScale = 1.0f;
  bool hasLearningValue = true;
  float learningValue = 0.0f;
  bool hasGuest = true;
  uint32_t guest = 0;
  int32_t guestOf = -1;
};

// The reversible transformation the two header names pass through (a fixed
// scramble that keeps them from being read at a glance; no secret).
void MindFileEncipher(uint8_t* bytes, uint32_t count);
void MindFileDecipher(uint8_t* bytes, uint32_t count);

// Items 1..27 to a stream open for writing (always version 33).
void WriteMindFileData(const MindFileData& data, Serialise& out);
// Items 1..27 from a stream open for reading; false with the reason, and
// `data` then holds nothing the caller should use.
bool ReadMindFileData(Serialise& in, MindFileData* data, std::string* error);
// The same over bytes in memory / of a file (missing or empty: refused).
bool ReadMindFileBytes(const uint8_t* bytes, uint32_t size, MindFileData* data, std::string* error);
std::vector<uint8_t> MindFileBytes(const MindFileData& data);
bool ReadMindFile(const std::string& path, MindFileData* data, std::string* error);

// The song memory's records as the file's audio discs, and back (a track
// past its disc's count, or beyond the song memory's entries, is dropped).
std::vector<MindFileDisc> DiscsFromSongRecords(const std::vector<SongRecord>& records);
std::vector<SongRecord> SongRecordsFromDiscs(const std::vector<MindFileDisc>& discs);

// ---- the creature's side (creaturemindfilecreature.cpp) ----
// The song memory's way into the mind files, installed by the drawn game:
// `save` gives the records written with a creature's mind, `load` is handed
// the records a creature's mind file brought (it keeps them only for the
// local player's creature). LOCAL-only: no game state reads either; without
// hooks the files carry no songs and read songs are dropped.
struct MindFileSongHooks {
  std::function<std::vector<SongRecord>(const Creature&)> save;
  std::function<void(const Creature&, const std::vector<SongRecord>&)> load;
};
void SetMindFileSongHooks(MindFileSongHooks hooks);

// The creature's mind as a file's data, and a file's data into a creature
// (what the version had; the script switch reads back as 1; lessons past
// the 16th of a tree are dropped and each tree rebuilt).
MindFileData GatherMindFileData(const Creature& c);
// False (nothing changed) with the reason when the data does not fit the
// creature (a kind that is no creature kind).
bool ApplyMindFileData(const MindFileData& data, Creature& c, std::string* error);

// Writes the mind file (to a temporary name beside it, then renamed); false
// when it cannot be written; nothing (true) while the creature may not be
// saved.
bool CreatureSaveMindFile(const Creature& c, const std::string& path);
// Reads a mind file into the creature; false (nothing changed) with the
// reason for a missing, empty, cut or damaged file.
bool CreatureLoadMindFile(Creature& c, const std::string& path, std::string* error);
// The mind's bytes for the online creature store.
std::vector<uint8_t> CreatureSerialiseMindToMemory(const Creature& c);
// A creature made from mind data for a player at a position: from the file
// at `path`, or from `data` (its `size` bytes) when given. Null, with the
// reason, when the data is empty, the file is missing, the kind is no
// creature kind, the creature cannot be made or its mind is refused (the
// half-made creature is removed without writing its files). A creature made
// from data whose first word is not 1 (a visiting one) is never saved.
Creature* CreatureCreateFromMind(const std::string& path, const MapCoords& at, GPlayer* player, const uint8_t* data,
                                 uint32_t size, std::string* error);
// The same from the mind folder's file of that name (a name that would leave
// the folder is refused).
Creature* CreatureLoadFromMindFile(const std::string& name, const MapCoords& at, GPlayer* player,
                                   std::string* error);
// The game's loader of the player's own creature: nothing when the player
// has one already or the cell (0..511 each way) is off the map; else the
// creature of the mind folder's file of that name, made at the cell's centre
// for the player (null, with the reason, when the file gives none).
Creature* CreateLocalCreature(GPlayer* player, const std::string& mindName, int32_t cellX, int32_t cellZ,
                              std::string* error);
// Whether the mind folder holds a file of that name (a name that would leave
// the folder holds none).
bool CreatureMindFileExists(const std::string& name);
// Whether the stored profile name matches the one in use (0 when the
// creature is the local player's and they differ, else 1).
int32_t CreatureMindOwnerMatches(const Creature& c, const MindFileData& data);

// The physique file: kind, size, strength, fatness, alignment, morph.
struct PhysiqueFileData {
  uint32_t kind = 0;
  float size = 1.0f;
  float strength = 0.5f;
  float fatness = 0.5f;
  float alignment = 0.0f;
  float morph[kMindFileMorphWeights] = {};
};
PhysiqueFileData GatherPhysiqueFileData(const Creature& c);
bool CreatureSavePhysique(const Creature& c, const std::string& path);
// The physique file's bytes, as CreatureSavePhysique writes them.
std::vector<uint8_t> CreaturePhysiqueFileBytes(const Creature& c);
// The owner's periodic copy of both files, at their paths, handed to the
// creature files' writer thread (creaturefile.h): the turn does not wait for
// the disk. Nothing while the creature may not be saved.
void CreatureSaveOwnerFilesLater(const Creature& c);
bool ReadPhysiqueFile(const std::string& path, PhysiqueFileData* data, std::string* error);
// The body a front end shows for a stored physique: its base mesh's name by
// the kind ("bape", "bcow", ...; empty for a kind past the table).
const char* CreatureBaseMeshName(uint32_t kind);

// The name a creature's file may carry: no folder, no "..", at most 63
// characters (false for anything else).
bool MindFileNameIsSafe(const std::string& name);

// A saved game's mind file of the creature at `place` in the game's list:
// "<save folder>/SavedCreature<place>".
std::string SavedCreatureMindPath(const std::string& saveFolder, int32_t place);
// Writes the saved game's mind file of every listed creature beside the
// saved game at `savePath`; the number written.
int32_t WriteSavedCreatureMindFiles(const std::string& savePath);

// The creature's words a mind file carries beside the mind, in the saved
// game's creature record (a data block of a size its first word does not
// hold, a guest of no player or an over-long block is refused).
void CreatureArchiveMindFileWords(Creature& c, GameArchive& ar);
