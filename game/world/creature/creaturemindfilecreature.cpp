// A creature's mind and physique files on its side: the creature's mind as a
// mind file's data and back, the files it writes and reads, and the saved
// game's mind files beside a save.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/serialise.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefile.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creatures.h"
#include "platform/win/file.h"
#include "twlib/memory/twalloc.h"

namespace {

// Gives an empty name when no game context is bound, so callers need no check of their own.
std::u16string ProfileInUse() {
  GameContext* game = BoundGameContext();
  return game != nullptr ? game->Front().ProfileName() : std::u16string();
}

// A creature without an owner, or a program without a bound game, counts as having no record.
// GatherMindFileData then writes kMindFileDefaultOwner instead of the creature's own name.
bool OwnerHasRecord(const Creature& c) {
  GameContext* game = BoundGameContext();
  return c.Owner() != nullptr && game != nullptr && game->World().PlayerHasInterface(c.Owner());
}

// The cast is there because the query takes a non-const pointer; nothing is changed through it
// here.
bool IsLocalPlayers(const Creature& c) {
  GameContext* game = BoundGameContext();
  return game != nullptr && game->Creatures().CreatureIsLocalPlayers(const_cast<Creature*>(&c));
}

// Values are taken in list order and without their indices, so ApplyMindFileData can only put them
// back by position into a list of the same kind.
MindFileBelief BeliefOf(const CreatureAttributeList& list) {
  MindFileBelief b;
  b.kind = static_cast<uint32_t>(list.ObjectType());
  for (int32_t i = 0; i < list.Count(); ++i) b.attributes.push_back(list.ValueAt(i));
  return b;
}

}  // namespace

namespace {
// A static inside the function is built on the first call, so hooks may be set from another file's
// start-up code. Until then both hooks are empty, which is why each use tests its hook before
// calling it.
MindFileSongHooks& SongHooks() {
  static MindFileSongHooks hooks;
  return hooks;
}
}  // namespace

// Replaces the whole set at once. With an empty save hook the gathered data gets no discs from the
// songs, and with an empty load hook a file's discs are passed over.
void SetMindFileSongHooks(MindFileSongHooks hooks) { SongHooks() = std::move(hooks); }

// Takes a snapshot of the creature in the mind file's terms and leaves the creature unchanged.
// ApplyMindFileData is its counterpart, so a field added here needs its line there too.
MindFileData GatherMindFileData(const Creature& c) {
  MindFileData d;
  if (SongHooks().save) d.discs = DiscsFromSongRecords(SongHooks().save(c));
  // A negative kind index is written as 0; cast straight to unsigned, -1 would become 4294967295.
  d.kind = static_cast<uint32_t>(std::max(0, c.KindIndex()));
  d.owner = OwnerHasRecord(c) ? CreatureSafeFileName(c.name) : std::string(kMindFileDefaultOwner);
  d.profile = ProfileInUse();
  // Stops at the first zero or at the array's end, so a name that fills the whole array is still
  // read within bounds.
  for (int32_t i = 0; i < kCreatureNameSize && c.name[i] != 0; ++i) d.name.push_back(c.name[i]);
  for (int32_t i = 0; i < 7; ++i) d.words[i] = c.statistics[i];
  const CreatureMind& m = c.mind;
  const CreatureDesires& ds = m.desires;
  for (int32_t k = 0; k < kDesires; ++k) {
    MindFileDesire desire;
    desire.activated = static_cast<uint32_t>(ds.activated[k]);
    desire.level = ds.value[k];
    desire.base = ds.maximum[k];
    desire.increment = ds.increaseTime[k];
    // The count indexes a fixed row, so it is clamped first: a count of -1 writes no sources, and
    // one above kSourcesPerDesire writes just the full row.
    for (int32_t s = 0; s < std::clamp(ds.sourceCount[k], 0, kSourcesPerDesire); ++s)
      desire.sources.push_back({ds.sources[k][s].level, ds.sources[k][s].threshold,
                                static_cast<uint32_t>(ds.sources[k][s].source)});
    d.desires.push_back(desire);
  }
  const CreatureLearning& learning = m.learning;
  // Each desire gives its target tree and then its object tree, so desire 3's object tree is entry
  // 7 of d.trees. The total of 2 * kDesires is exactly the most that ApplyMindFileData accepts.
  for (int32_t k = 0; k < kDesires; ++k)
    for (const CreatureLearningTree* tree : {&learning.TargetTree(k), &learning.ObjectTree(k)}) {
      MindFileTree t;
      // The tree's address tells which of the two it is. The codes 0 and 1 are the ones
      // ApplyMindFileData uses to choose the tree again.
      t.kind = tree == &learning.TargetTree(k) ? 0 : 1;
      t.desire = k;
      for (const CreatureLearningEpisode& e : tree->Episodes()) {
        MindFileEpisode out;
        out.contextType = static_cast<uint32_t>(e.context.kind);
        out.goal = static_cast<uint32_t>(e.context.desire);
        out.action = static_cast<uint32_t>(e.context.action);
        out.belief = BeliefOf(e.context.description);
        out.feedback = e.feedback;
        t.episodes.push_back(out);
      }
      d.trees.push_back(t);
    }
  d.actionWeights.assign(c.actions.liking, c.actions.liking + kCreatureActionCount);
  for (int32_t k = 0; k < kDesires; ++k) {
    d.learnerValue.push_back(learning.desireValue[k]);
    d.learnerTurn.push_back(learning.desireTurn[k]);
  }
  d.skillCount.assign(learning.skillPractices, learning.skillPractices + kMindFileSkills);
  d.skillTurn.assign(learning.skillFirstPractice, learning.skillFirstPractice + kMindFileSkills);
  d.magicCount.assign(learning.magicPractices, learning.magicPractices + kMindFileMagicTypes);
  d.magicTurn.assign(learning.magicLastPractice, learning.magicLastPractice + kMindFileMagicTypes);
  d.attention = m.attitude.attention;
  d.niceness = m.attitude.niceness;
  for (int32_t i = 0; i < kCreatureDesireBoosts; ++i) d.desireBoosts[i] = m.attitude.desireBoosts[i].value;
  for (int32_t i = 0; i < kCreatureOpinionBoosts; ++i) d.opinionBoosts[i] = m.attitude.opinionBoosts[i].value;
  d.knownActions = learning.known.List(0);
  d.knownMagic = learning.known.List(1);
  d.scriptSwitch = static_cast<uint32_t>(m.scriptSwitch);
  // The values beneath any creature miracle acting on it.
  d.alignment = c.receivedSpells.GetUnderlyingAlignment(c);
  d.stageCounter = c.stageCounter;
  d.stage = static_cast<uint32_t>(c.developmentStage);
  const CreaturePhysique& p = c.physique;
  d.turnCounter = static_cast<uint32_t>(p.turnsUpdated);
  d.age = p.age;
  // Asked of receivedSpells like the alignment, and like the size below. A load stores this as the
  // creature's own strength, so saving a value changed by a miracle would make the change
  // permanent.
  d.strength = c.receivedSpells.GetUnderlyingStrength(c);
  d.fatness = p.fatness;
  d.startingFatness = p.startingFatness;
  d.energy = p.energy;
  d.fifthValue = p.fifthValue;
  d.birth = static_cast<uint16_t>(p.birth);
  d.poo = p.poo;
  d.exhaustion = p.exhaustion;
  d.dehydration = p.dehydration;
  std::copy(p.effectLevels, p.effectLevels + 3, d.effectLevels);
  d.highlight = static_cast<uint32_t>(p.highlight);
  d.size = c.receivedSpells.GetUnderlyingSize(c);
  d.morph[0] = c.body.morphWeightA;
  d.morph[1] = c.body.morphWeightB;
  d.morph[2] = c.body.morphWeightC;
  d.word21 = c.mindWord;
  std::copy(c.leashModes, c.leashModes + 4, d.leashModes);
  std::copy(c.mindWords, c.mindWords + 8, d.ints8);
  d.block = c.mindBlock;
  // The row order is the file's: examined, eaten, spat out. ApplyMindFileData reads the rows by
  // the same numbers.
  for (int32_t i = 0; i < kMindFileObjectClasses; ++i) {
    d.triples[0][i] = learning.examined[i];
    d.triples[1][i] = learning.eaten[i];
    d.triples[2][i] = learning.spatOut[i];
  }
  d.bodyScale = c.body.userSize;
  d.learningValue = learning.fight;
  d.guest = c.guest;
  d.guestOf = c.guestOf;
  return d;
}

// Works in two parts: everything that can be refused is checked first, and the creature is written
// to only afterwards. A false return therefore leaves it as it was, so a new check belongs above
// step 1. Optional parts the data lacks mostly keep the creature's present values; the mind block
// is the exception and is cleared.
bool ApplyMindFileData(const MindFileData& d, Creature& c, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // The stage is unsigned, so this one comparison also catches a negative number that was stored
  // in it.
  if (d.stage >= static_cast<uint32_t>(kDevelopmentStageCount))
    return refuse("development stage " + std::to_string(d.stage) + " is not 0.." +
                  std::to_string(kDevelopmentStageCount - 1));
  // These counts drive the loops that write into fixed tables below. Smaller counts are accepted,
  // and the desires and weights beyond them stay as they are.
  if (d.desires.size() > static_cast<size_t>(kDesires) || d.trees.size() > static_cast<size_t>(2 * kDesires) ||
      d.actionWeights.size() > static_cast<size_t>(kCreatureActionCount))
    return refuse("the mind holds more than the creature's tables");
  // What the creature's turn and its saved record take only in their range.
  for (float w : d.actionWeights)
    if (w < -1.0f || w > 1.0f) return refuse("an action weight is not in -1..1");
  if (d.hasLearningValue && (d.learningValue < -1.0f || d.learningValue > 1.0f))
    return refuse("the learning value is not in -1..1");
  // Written as "not above 0" rather than "0 or less" so that a NaN is refused too, since every
  // ordered comparison with NaN is false.
  if ((d.hasSizeAndHighlight && !(d.size > 0.0f)) || (d.hasBodyScale && !(d.bodyScale > 0.0f)))
    return refuse("the creature's size is not above 0");
  // The lessons first: each belief must fit its kind's template.
  std::vector<std::vector<CreatureLearningEpisode>> lessons(d.trees.size());
  // The lessons are built beside the creature, lessons[t] belonging to d.trees[t]. A bad belief in
  // the last tree can then still refuse the mind before any tree has been emptied.
  for (size_t t = 0; t < d.trees.size(); ++t)
    for (const MindFileEpisode& e : d.trees[t].episodes) {
      CreatureLearningEpisode episode;
      episode.context.kind = static_cast<int32_t>(e.contextType);
      episode.context.desire = static_cast<int32_t>(e.goal);
      episode.context.action = static_cast<int32_t>(e.action);
      episode.context.description.MakeForType(static_cast<int32_t>(e.belief.kind));
      // The template made for the kind fixes how many attributes there are, and the values are set
      // by index. Three values for a template of four are refused rather than leaving the fourth
      // at its template value.
      if (episode.context.description.Count() != static_cast<int32_t>(e.belief.attributes.size()))
        return refuse("a lesson's belief of kind " + std::to_string(e.belief.kind) + " has " +
                      std::to_string(e.belief.attributes.size()) + " attributes, not " +
                      std::to_string(episode.context.description.Count()));
      for (size_t i = 0; i < e.belief.attributes.size(); ++i)
        episode.context.description.SetValueAt(static_cast<int32_t>(i), e.belief.attributes[i]);
      episode.feedback = e.feedback;
      // Lessons beyond the limit are checked like the others but dropped, so a tree keeps the
      // first ones in file order.
      if (lessons[t].size() < static_cast<size_t>(kMindFileEpisodesKept)) lessons[t].push_back(episode);
    }

  // 1. The name.
  if (!d.name.empty() || d.hasNames) {
    // The whole array is cleared and at most kCreatureNameSize - 1 characters are copied, so the
    // name always ends in a zero. An empty name in data with hasNames set erases the old one.
    std::memset(c.name, 0, sizeof c.name);
    for (size_t i = 0; i < d.name.size() && i + 1 < static_cast<size_t>(kCreatureNameSize); ++i) c.name[i] = d.name[i];
  }
  // 2. The creature words and the desires.
  for (int32_t i = 0; i < d.wordCount; ++i) c.statistics[i] = d.words[i];
  CreatureMind& m = c.mind;
  CreatureDesires& ds = m.desires;
  for (size_t k = 0; k < d.desires.size(); ++k) {
    const MindFileDesire& in = d.desires[k];
    // Any non-zero word becomes 1, so the creature holds a plain 0 or 1 whatever the file stored.
    ds.activated[k] = in.activated != 0 ? 1 : 0;
    ds.value[k] = in.level;
    ds.maximum[k] = in.base;
    ds.increaseTime[k] = in.increment;
    // Data without source lists changes only the four values above; the creature keeps its present
    // sources and their count.
    if (!in.hasSources) continue;
    ds.sourceCount[k] = static_cast<int32_t>(in.sources.size());
    // The full row is reset first, so slots beyond the new count do not keep sources from the old
    // mind.
    for (int32_t s = 0; s < kSourcesPerDesire; ++s) ds.sources[k][s] = CreatureDesireSource{};
    for (size_t s = 0; s < in.sources.size(); ++s) {
      ds.sources[k][s].level = in.sources[s].first;
      ds.sources[k][s].threshold = in.sources[s].second;
      ds.sources[k][s].source = static_cast<int32_t>(in.sources[s].source);
    }
  }
  // 3. The trees, emptied, filled and rebuilt.
  CreatureLearning& learning = m.learning;
  // Both trees of every desire are emptied, including those the data has no entry for, so no
  // lesson of the old mind survives the load.
  for (int32_t k = 0; k < kDesires; ++k) {
    learning.TargetTree(k).Init(0, k);
    learning.ObjectTree(k).Init(1, k);
  }
  for (size_t t = 0; t < d.trees.size(); ++t) {
    CreatureLearningTree& tree =
        d.trees[t].kind == 0 ? learning.TargetTree(d.trees[t].desire) : learning.ObjectTree(d.trees[t].desire);
    for (const CreatureLearningEpisode& e : lessons[t]) tree.AppendEpisode(e);
    // Rebuilt once, after all the tree's lessons are in, because the tree is worked out from them.
    // An entry without lessons is rebuilt as well.
    tree.Rebuild();
  }
  // 4. Weights, learnt values, practice, attitude, what it knows, switch, alignment.
  for (size_t i = 0; i < d.actionWeights.size(); ++i) c.actions.liking[i] = d.actionWeights[i];
  for (size_t k = 0; k < d.learnerValue.size() && k < static_cast<size_t>(kDesires); ++k) {
    learning.desireValue[k] = d.learnerValue[k];
    learning.desireTurn[k] = d.learnerTurn[k];
  }
  for (size_t i = 0; i < d.skillCount.size(); ++i) {
    learning.skillPractices[i] = d.skillCount[i];
    // Data older than version 8 sets only the practice counts; the turns, here and for the magic
    // below, stay as the creature has them.
    if (d.version >= 8) learning.skillFirstPractice[i] = d.skillTurn[i];
  }
  for (size_t i = 0; i < d.magicCount.size(); ++i) {
    learning.magicPractices[i] = d.magicCount[i];
    if (d.version >= 8) learning.magicLastPractice[i] = d.magicTurn[i];
  }
  m.attitude.attention = d.attention;
  m.attitude.niceness = d.niceness;
  if (d.hasAttitude) {
    for (int32_t i = 0; i < kCreatureDesireBoosts; ++i) m.attitude.desireBoosts[i].value = d.desireBoosts[i];
    for (int32_t i = 0; i < kCreatureOpinionBoosts; ++i) m.attitude.opinionBoosts[i].value = d.opinionBoosts[i];
  }
  // The lists are not cleared first, so the data's actions and magic are added to what the
  // creature already knows.
  for (int32_t a : d.knownActions) learning.known.Add(0, a);
  for (int32_t a : d.knownMagic) learning.known.Add(1, a);
  // The switch is 1 after every mind file load, whatever d.scriptSwitch holds. A saved game brings
  // back the real value through CreatureArchiveMindFileWords.
  m.scriptSwitch = 1;
  c.alignment.Set(d.alignment);
  // 5. The stage and the physical block.
  c.stageCounter = d.stageCounter;
  c.developmentStage = static_cast<int32_t>(d.stage);
  CreaturePhysique& p = c.physique;
  p.turnsUpdated = static_cast<int32_t>(d.turnCounter);
  p.age = d.age;
  p.strength = d.strength;
  p.fatness = d.fatness;
  p.startingFatness = d.startingFatness;
  p.energy = d.energy;
  p.fifthValue = d.fifthValue;
  p.birth = d.birth;
  p.poo = d.poo;
  p.exhaustion = d.exhaustion;
  p.dehydration = d.dehydration;
  std::copy(d.effectLevels, d.effectLevels + 3, p.effectLevels);
  if (d.hasSizeAndHighlight) {
    p.highlight = static_cast<int32_t>(d.highlight);
    // The physique and the body each keep a size, so both are set together here.
    p.scale = d.size;
    c.body.SetScale(d.size);
  }
  if (d.hasSizeAndHighlight) {
    c.body.morphWeightA = d.morph[0];
    c.body.morphWeightB = d.morph[1];
    c.body.morphWeightC = d.morph[2];
    // The body takes its stored shape at once (no easing from the shape it had).
    p.displayedFatness = p.fatness;
    // Called after the three weights and the displayed fatness are in place, so the shape is
    // worked out from the loaded values and not the old ones.
    c.UpdateMorphWeights();
  }
  // 6, 7. The audio discs go to the song memory (which keeps them for the
  // local player's creature only); the creature's words and block.
  if (d.hasDiscs && SongHooks().load) SongHooks().load(c, SongRecordsFromDiscs(d.discs));
  if (d.hasWord21) c.mindWord = d.word21;
  if (d.hasLeashModes) std::copy(d.leashModes, d.leashModes + 4, c.leashModes);
  if (d.hasInts8) {
    std::copy(d.ints8, d.ints8 + 8, c.mindWords);
    c.mindBlock = d.block;
  } else {
    // The block travels with the eight words. Data without them empties the block, so the old
    // mind's bytes are not written out again with the new mind.
    c.mindBlock.clear();
  }
  // 9. The learner's tables, the body's scale, the learning value, the guest.
  for (int32_t i = 0; i < kMindFileObjectClasses && d.tripleTables > 0; ++i) {
    learning.examined[i] = d.triples[0][i];
    learning.eaten[i] = d.triples[1][i];
    // Data with one or two tables has no spat-out row, so those values stay; with no tables at all
    // the loop does not run.
    if (d.tripleTables > 2) learning.spatOut[i] = d.triples[2][i];
  }
  // Comes after the scaling by d.size, so with both present the body's last scaling is by
  // bodyScale while p.scale keeps d.size. With size 1.0 and bodyScale 1.5, the body is scaled to
  // 1.5 and p.scale stays 1.0.
  if (d.hasBodyScale) c.body.SetScale(d.bodyScale);
  if (d.hasLearningValue) learning.fight = d.learningValue;
  if (d.hasGuest) {
    c.guest = d.guest;
    c.guestOf = d.guestOf;
  }
  return true;
}

// A creature marked doNotSave reports success without a file being written, so true does not prove
// that the file exists.
bool CreatureSaveMindFile(const Creature& c, const std::string& path) {
  if (c.doNotSave != 0) return true;
  return CreatureWriteFileBytes(path, MindFileBytes(GatherMindFileData(c)));
}

// The kind is compared before anything is applied, because a mind fits only its own kind here. On
// any failure the creature keeps the mind it had.
bool CreatureLoadMindFile(Creature& c, const std::string& path, std::string* error) {
  MindFileData data;
  if (!ReadMindFile(path, &data, error)) return false;
  if (static_cast<int32_t>(data.kind) != c.KindIndex()) {
    if (error != nullptr)
      *error = "the mind file " + path + " is of creature kind " + std::to_string(data.kind) + ", not " +
               std::to_string(c.KindIndex());
    return false;
  }
  return ApplyMindFileData(data, c, error);
}

// Does not look at doNotSave, unlike the file savers. The bytes can be handed to
// CreatureCreateFromMind as its data.
std::vector<uint8_t> CreatureSerialiseMindToMemory(const Creature& c) { return MindFileBytes(GatherMindFileData(c)); }

// The mind is read in full before a creature is made, so unreadable data never leaves a creature
// behind. If either data or size is given, the bytes are used and the file at path is not opened,
// though path still becomes the creature's mind file name.
Creature* CreatureCreateFromMind(const std::string& path, const MapCoords& at, GPlayer* player, const uint8_t* data,
                                 uint32_t size, std::string* error) {
  MindFileData mind;
  if (data != nullptr || size != 0) {
    if (!ReadMindFileBytes(data, size, &mind, error)) return nullptr;
  } else if (!ReadMindFile(path, &mind, error)) {
    return nullptr;
  }
  Creature* c = Creature::CreateForPlayer(at, CreatureKindRecord(static_cast<int32_t>(mind.kind)), player);
  if (c == nullptr) {
    if (error != nullptr) *error = "the creature of kind " + std::to_string(mind.kind) + " cannot be made there";
    return nullptr;
  }
  if (data != nullptr) {
    // Joins the first four bytes with the lowest first: 1, 0, 0, 0 gives 1, while 0, 1, 0, 0 gives
    // 256. Any result but 1 marks the creature as not to be saved. Bytes missing from shorter data
    // count as 0.
    uint32_t first = 0;
    for (uint32_t i = 0; i < 4 && i < size; ++i) first |= static_cast<uint32_t>(data[i]) << (8 * i);
    if (first != 1) c->doNotSave = 1;
  }
  c->mindFileName = path;
  if (!ApplyMindFileData(mind, *c, error)) {
    // Its files are the player's: a refused mind must not overwrite them.
    c->doNotSave = 1;
    c->Remove(true);
    return nullptr;
  }
  return c;
}

Creature* CreatureLoadFromMindFile(const std::string& name, const MapCoords& at, GPlayer* player,
                                   std::string* error) {
  // Checked before the name is joined to the folder, so that the name cannot lead to a file
  // somewhere else.
  if (!MindFileNameIsSafe(name)) {
    if (error != nullptr) *error = "the mind file name \"" + name + "\" is not a plain file name";
    return nullptr;
  }
  const Creatures* list = BoundCreatures();
  const std::string folder = list != nullptr ? list->mindFolder : std::string("Scripts/CreatureMind");
  return CreatureCreateFromMind(folder + "/" + name, at, player, nullptr, 0, error);
}

Creature* CreateLocalCreature(GPlayer* player, const std::string& mindName, int32_t cellX, int32_t cellZ,
                              std::string* error) {
  constexpr int32_t kCells = 512;
  // Returns null without setting error when there is no player or the player already has a
  // creature, so a caller cannot count on a message for every null.
  if (player == nullptr || CurrentGame().World().PlayerCreature(player) != nullptr) return nullptr;
  if (cellX < 0 || cellZ < 0 || cellX >= kCells || cellZ >= kCells) {
    if (error != nullptr) *error = "the cell is off the map";
    return nullptr;
  }
  // A cell is 0x10000 map units wide, and the added 0x8000 puts the creature in its middle: cell 2
  // gives 131072 + 32768 = 163840. With cells limited to 0..511 the result fits the signed
  // coordinate.
  const MapCoords at(static_cast<int32_t>((static_cast<uint32_t>(cellX) << 16) + 0x8000u),
                     static_cast<int32_t>((static_cast<uint32_t>(cellZ) << 16) + 0x8000u), 0.0f);
  return CreatureLoadFromMindFile(mindName, at, player, error);
}

bool CreatureMindFileExists(const std::string& name) {
  if (!MindFileNameIsSafe(name)) return false;
  const Creatures* list = BoundCreatures();
  const std::string folder = list != nullptr ? list->mindFolder : std::string("Scripts/CreatureMind");
  std::uint32_t attributes = 0;
  // Waits for writes still queued by CreatureSaveOwnerFilesLater; otherwise a file about to be
  // written could be reported as absent.
  CreatureFileWritesWait();
  return platform::FileGetAttributes((folder + "/" + name).c_str(), &attributes) &&
         (attributes & platform::kFileAttributeDirectory) == 0;
}

// Only data with names, held against the local player's creature, can fail to match. In every
// other case there is nothing to compare, and the answer is 1.
int32_t CreatureMindOwnerMatches(const Creature& c, const MindFileData& data) {
  if (!data.hasNames || !IsLocalPlayers(c)) return 1;
  return data.profile == ProfileInUse() ? 1 : 0;
}

PhysiqueFileData GatherPhysiqueFileData(const Creature& c) {
  PhysiqueFileData d;
  d.kind = static_cast<uint32_t>(std::max(0, c.KindIndex()));
  d.size = c.receivedSpells.GetUnderlyingSize(c);
  d.strength = c.receivedSpells.GetUnderlyingStrength(c);
  d.fatness = c.physique.fatness;
  d.alignment = c.receivedSpells.GetUnderlyingAlignment(c);
  d.morph[0] = c.body.morphWeightA;
  d.morph[1] = c.body.morphWeightB;
  d.morph[2] = c.body.morphWeightC;
  return d;
}

// The order is kind, four floats, the weight count, then the weights. ReadPhysiqueFile reads the
// same order with no tags between the values, so the two must change together.
std::vector<uint8_t> CreaturePhysiqueFileBytes(const Creature& c) {
  const PhysiqueFileData d = GatherPhysiqueFileData(c);
  Serialise out;
  uint8_t* joined = nullptr;
  out.OpenMemoryForWrite(&joined);
  out.WriteLong(d.kind);
  for (float v : {d.size, d.strength, d.fatness, d.alignment}) out.WriteFloat(v);
  out.WriteLong(static_cast<uint32_t>(kMindFileMorphWeights));
  for (float v : d.morph) out.WriteFloat(v);
  // The length is taken while the stream is still open. The joined buffer is this function's to
  // free, so it is copied into the vector and released with TWFree.
  const auto size = static_cast<uint32_t>(out.BytesWritten());
  out.CloseMemory();
  std::vector<uint8_t> bytes;
  if (joined != nullptr) {
    bytes.assign(joined, joined + size);
    TWFree(joined, __FILE__, __LINE__);
  }
  return bytes;
}

bool CreatureSavePhysique(const Creature& c, const std::string& path) {
  if (c.doNotSave != 0) return true;
  return CreatureWriteFileBytes(path, CreaturePhysiqueFileBytes(c));
}

// The bytes of both files are built now and only the writing is put off, so what the creature does
// afterwards does not change what is saved.
void CreatureSaveOwnerFilesLater(const Creature& c) {
  if (c.doNotSave != 0) return;
  CreatureWriteFileBytesLater(c.MindFilePath(), MindFileBytes(GatherMindFileData(c)));
  CreatureWriteFileBytesLater(c.PhysiqueFilePath(), CreaturePhysiqueFileBytes(c));
}

// Reads into a local record and copies it to *data only after every check, so a refused file
// leaves the caller's data untouched.
bool ReadPhysiqueFile(const std::string& path, PhysiqueFileData* data, std::string* error) {
  std::vector<uint8_t> bytes;
  auto refuse = [&](const std::string& why) {
    if (error != nullptr) *error = "the physique file " + path + " " + why;
    return false;
  };
  CreatureFileWritesWait();
  if (!platform::FileReadAll(path.c_str(), 4096, &bytes) || bytes.empty()) return refuse("cannot be read");
  Serialise in;
  in.OpenMemoryForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
  PhysiqueFileData d;
  in.ReadLong(&d.kind);
  for (float* v : {&d.size, &d.strength, &d.fatness, &d.alignment}) in.ReadFloat(v);
  uint32_t morphs = 0;
  in.ReadLong(&morphs);
  // Must come before the loop, because the count read from the file is what indexes d.morph. A
  // smaller count is accepted and leaves the remaining weights at their defaults.
  if (morphs > static_cast<uint32_t>(kMindFileMorphWeights)) return refuse("holds too many morph weights");
  for (uint32_t i = 0; i < morphs; ++i) in.ReadFloat(&d.morph[i]);
  if (in.ReadPastEnd()) return refuse("ends early");
  if (d.kind >= static_cast<uint32_t>(kMindFileKindCount)) return refuse("names no creature kind");
  for (float v : {d.size, d.strength, d.fatness, d.alignment, d.morph[0], d.morph[1], d.morph[2]})
    if (!std::isfinite(v)) return refuse("holds a value that is no number");
  *data = d;
  return true;
}

// Files are numbered by the creature's place in the list, so an empty place leaves a gap in the
// numbers. The result counts successful writes and can be lower than the number of creatures.
int32_t WriteSavedCreatureMindFiles(const std::string& savePath) {
  Creatures* list = BoundCreatures();
  if (list == nullptr) return 0;
  // Accepts either slash: "saves/one/game" gives "saves/one", and a bare file name gives the
  // current folder.
  const size_t cut = savePath.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string(".") : savePath.substr(0, cut);
  int32_t written = 0;
  for (int32_t i = 0; i < list->Count(); ++i) {
    const Creature* c = list->At(i);
    if (c == nullptr) continue;
    // The saved game's files hold every creature's mind, visiting ones too.
    if (CreatureWriteFileBytes(SavedCreatureMindPath(folder, i), MindFileBytes(GatherMindFileData(*c)))) ++written;
  }
  return written;
}

// One routine both saves and loads, so the order of the calls is the record's layout.
void CreatureArchiveMindFileWords(Creature& c, GameArchive& ar) {
  ar.Fields(c.leashModes);
  ar.Fields(c.mindWords);
  ar.Field(c.mindWord);
  int32_t n = static_cast<int32_t>(c.mindBlock.size());
  ar.Count(n, kMindFileBlockBytes, "creature mind data block");
  // When reading, the block is sized from the stored count before its bytes arrive. After a failed
  // read the count is not used and the block becomes empty.
  if (ar.Reading()) c.mindBlock.assign(static_cast<size_t>(ar.Ok() ? n : 0), 0);
  if (!c.mindBlock.empty()) ar.Bytes(c.mindBlock.data(), static_cast<uint32_t>(c.mindBlock.size()));
  ar.Field(c.guest);
  ar.Field(c.guestOf);
  ar.Field(c.mind.scriptSwitch);
  c.control.Archive(ar);
  c.script.Archive(ar);
  // The opinions scripts built by hand (the trees were rebuilt from their
  // lessons as they were read).
  for (int32_t d = 0; d < kDesires && ar.Ok(); ++d) {
    // Stays -1 when the tree has no opinion to give, and a negative kind is skipped on reading.
    // When reading, the two fields replace whatever the rebuilt tree reported.
    int32_t kind = -1, value = 0;
    c.mind.learning.TargetTree(d).Opinion(&kind, &value);
    ar.Field(kind);
    ar.Field(value);
    if (ar.Reading() && kind >= 0 && !c.mind.learning.TargetTree(d).InstallOpinion(kind, value))
      ar.Fail("creature opinion of desire " + std::to_string(d) + " is out of range");
  }
  // Only a record read without error is checked for range; when saving, the values are written as
  // they stand.
  if (!ar.Reading() || !ar.Ok()) return;
  if (c.guestOf < -1 || c.guestOf > 7) ar.Fail("creature guest player " + std::to_string(c.guestOf) + " is not -1..7");
}
