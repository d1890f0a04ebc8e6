/*
 * Turns a creature's whole mind into a versioned binary stream and back, and converts its audio
 * discs to and from song records. MindFileBytes runs WriteMindFileData over a memory stream;
 * ReadMindFile loads a file and passes its bytes through ReadMindFileBytes to ReadMindFileData.
 * The writer produces the newest layout alone, while the reader takes versions 1 to
 * kMindFileVersion and branches where a field came or went, so a new field needs a place in both
 * and a version test in the reader. The caller's data is replaced only when the whole stream was
 * accepted.
 */
#include "game/world/creature/creaturemindfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "game/core/kernel/serialise.h"
#include "game/world/creature/creaturefile.h"
#include "platform/win/file.h"
#include "twlib/memory/twalloc.h"

namespace {

// Process-wide by the file's own rules: the last version and temple word read
// (no game state: a reader passes the version on explicitly).
uint32_t gMindVersion = kMindFileVersion;
uint32_t gLoadedInTemple = 0;

// The longest list accepted where versions before 11 have a list in the alignment's place.
constexpr int32_t kSavedAlignmentList = 4096;

// Reads through the stream, stopping at the first fault: every later read
// gives 0 and the first reason is kept.
class Reader {
 public:
  explicit Reader(Serialise& in) : in_(in) {}
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // Later complaints are ignored, since after a fault the reads give zeros and any further reason
  // would only be a consequence of the first.
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }
  uint8_t U8() {
    uint8_t v = 0;
    if (Ok()) in_.ReadByte(&v);
    return Checked(v);
  }
  uint16_t U16() {
    uint16_t v = 0;
    if (Ok()) in_.ReadShort(&v);
    return Checked(v);
  }
  uint32_t U32() {
    uint32_t v = 0;
    if (Ok()) in_.ReadLong(&v);
    return Checked(v);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // A float the mind keeps: a value that is no number is damage.
  float F32(const char* what) {
    const float v = RawF32();
    if (Ok() && !std::isfinite(v)) Fail(std::string(what) + " is not a number");
    return Ok() ? v : 0.0f;
  }
  // F32 builds on this; direct calls are for numbers of older layouts that are stepped over, where
  // a NaN or infinity does no harm and must not refuse the file.
  float RawF32() {
    float v = 0.0f;
    if (Ok()) in_.ReadFloat(&v);
    return Checked(v);
  }
  // A count read as a signed word: refused below 0 or above the limit.
  int32_t Count(int32_t limit, const char* what) {
    // Any fault makes the count 0, so callers may size a vector or run a loop by it without
    // testing Ok first. The limit itself is allowed: with a limit of 23, 23 passes while 24 and -1
    // are refused.
    const int32_t n = I32();
    if (Ok() && (n < 0 || n > limit))
      Fail(std::string(what) + " count " + std::to_string(n) + " is not 0.." + std::to_string(limit));
    return Ok() ? n : 0;
  }
  // A value used as an index: refused outside [low, high).
  int32_t Index(int32_t v, int32_t low, int32_t high, const char* what) {
    if (Ok() && (v < low || v >= high))
      Fail(std::string(what) + " " + std::to_string(v) + " is not " + std::to_string(low) + ".." +
           std::to_string(high - 1));
    // Falling back to low instead of 0 keeps the result inside the range wherever that range
    // starts.
    return Ok() ? v : low;
  }

 private:
  template <class T>
  T Checked(T v) {
    // The end can only be noticed after the read was tried, so a value that came from beyond it is
    // replaced by zero here.
    if (Ok() && in_.ReadPastEnd()) Fail("the file ends early");
    return Ok() ? v : T{};
  }
  Serialise& in_;
  std::string error_;
};

// Writes one plain length byte and then the enciphered bytes, so 255 is the most that fits. The
// vector is taken by value because it is enciphered in place.
void WriteHeaderBytes(Serialise& out, std::vector<uint8_t> bytes) {
  if (bytes.size() > 255) bytes.resize(255);
  MindFileEncipher(bytes.data(), static_cast<uint32_t>(bytes.size()));
  out.WriteByte(static_cast<uint8_t>(bytes.size()));
  for (uint8_t b : bytes) out.WriteByte(b);
}

std::vector<uint8_t> ReadHeaderBytes(Reader& in) {
  const uint32_t n = in.U8();
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = in.U8();
  // The bytes can be deciphered only once all of them are in, since the key restarts at the first
  // byte of each string. After a fault they are left alone, as the whole read is refused anyway.
  if (in.Ok()) MindFileDecipher(bytes.data(), n);
  return bytes;
}

void WriteBelief(Serialise& out, const MindFileBelief& b) {
  out.WriteLong(b.kind);
  out.WriteLong(b.x);
  out.WriteLong(b.z);
  out.WriteLong(static_cast<int32_t>(b.attributes.size()));
  for (int32_t v : b.attributes) out.WriteLong(v);
}

void ReadBelief(Reader& in, MindFileBelief* b) {
  b->kind = static_cast<uint32_t>(in.Index(in.I32(), 0, 24, "belief kind"));
  b->x = in.I32();
  b->z = in.I32();
  const int32_t a = in.Count(23, "belief attribute");
  b->attributes.resize(static_cast<size_t>(a));
  for (int32_t& v : b->attributes) v = in.I32();
}

}  // namespace

uint32_t MindVersion() { return gMindVersion; }
void SetMindVersion(uint32_t version) { gMindVersion = version; }
uint32_t LoadedInTemple() { return gLoadedInTemple; }
void SetLoadedInTemple(uint32_t inTemple) { gLoadedInTemple = inTemple; }

// XORs each byte with a key that depends only on its position, never on the data, so running it a
// second time restores the bytes; MindFileDecipher relies on that. The key starts at 0x5D (93) on
// every call; the next is 93 * 5 + 41 = 506, whose low byte is 0xFA, and the one after that is
// 0x0B. Changing either constant makes the names in existing files unreadable.
void MindFileEncipher(uint8_t* bytes, uint32_t count) {
  uint8_t key = 0x5D;
  for (uint32_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(bytes[i] ^ key);
    key = static_cast<uint8_t>(key * 5u + 0x29u);
  }
}

void MindFileDecipher(uint8_t* bytes, uint32_t count) { MindFileEncipher(bytes, count); }

// Writes the newest layout whatever d.version and the has... flags say, so a mind read from an
// older file goes out with whatever its members hold for the fields that file lacked. The order of
// the calls is the format: ReadMindFileData must match it step by step.
void WriteMindFileData(const MindFileData& d, Serialise& out) {
  out.WriteLong(kMindFileVersion);
  out.WriteLong(d.kind);
  std::vector<uint8_t> owner(d.owner.begin(), d.owner.end());
  // 254 bytes and the closing zero make 255, the most the length byte can tell; a longer owner
  // name would lose its terminator in WriteHeaderBytes.
  if (owner.size() > 254) owner.resize(254);
  owner.push_back(0);
  WriteHeaderBytes(out, owner);
  // Each unit takes two bytes, low byte first. 126 units and a two-byte terminator make 254 bytes;
  // with 127 it would be 256, and the cut to 255 would split the terminator.
  std::u16string profile = d.profile.substr(0, 126);
  std::vector<uint8_t> wide;
  for (char16_t u : profile) {
    wide.push_back(static_cast<uint8_t>(u & 0xFF));
    wide.push_back(static_cast<uint8_t>(u >> 8));
  }
  wide.push_back(0);
  wide.push_back(0);
  WriteHeaderBytes(out, wide);
  const std::u16string name = d.name.substr(0, kMindFileNameUnits);
  out.WriteLong(static_cast<int32_t>(name.size()));
  for (char16_t u : name) out.WriteShort(static_cast<uint16_t>(u));
  for (int32_t w : d.words) out.WriteLong(w);
  out.WriteLong(static_cast<uint32_t>(d.desires.size()));
  for (const MindFileDesire& ds : d.desires) {
    out.WriteLong(ds.activated);
    out.WriteFloat(ds.level);
    out.WriteFloat(ds.base);
    out.WriteFloat(ds.increment);
    out.WriteLong(static_cast<int32_t>(ds.sources.size()));
    for (const MindFileSource& s : ds.sources) {
      out.WriteFloat(s.first);
      out.WriteFloat(s.second);
      out.WriteLong(s.source);
    }
  }
  // The count is of pairs, not trees, and the reader doubles it. An odd last tree is left out:
  // five trees give a count of 2 and four trees written.
  out.WriteLong(static_cast<uint32_t>(d.trees.size() / 2));
  for (size_t t = 0; t < (d.trees.size() / 2) * 2; ++t) {
    const MindFileTree& tree = d.trees[t];
    out.WriteLong(tree.kind);
    out.WriteLong(tree.desire);
    // The layout holds the desire twice. The reader keeps the first and drops the second, but both
    // words must be there or the lesson count after them would be read from the wrong place.
    out.WriteLong(tree.desire);
    out.WriteLong(static_cast<int32_t>(tree.episodes.size()));
    for (const MindFileEpisode& e : tree.episodes) {
      out.WriteLong(e.contextType);
      out.WriteLong(e.goal);
      out.WriteLong(e.action);
      WriteBelief(out, e.belief);
      out.WriteFloat(e.feedback);
    }
  }
  out.WriteLong(static_cast<uint32_t>(d.actionWeights.size()));
  for (float w : d.actionWeights) out.WriteFloat(w);
  // These pairs have no count of their own; the reader takes as many as there were desires. The
  // loop therefore runs over the desires and fills in 0 where a learner list is shorter.
  for (size_t i = 0; i < d.desires.size(); ++i) {
    out.WriteFloat(i < d.learnerValue.size() ? d.learnerValue[i] : 0.0f);
    out.WriteLong(i < d.learnerTurn.size() ? d.learnerTurn[i] : 0);
  }
  out.WriteLong(static_cast<uint32_t>(d.skillCount.size()));
  for (size_t i = 0; i < d.skillCount.size(); ++i) {
    out.WriteLong(d.skillCount[i]);
    // The two lists share one count, so a missing turn is written as 0 to keep the pairs whole.
    out.WriteLong(i < d.skillTurn.size() ? d.skillTurn[i] : 0);
  }
  out.WriteLong(static_cast<uint32_t>(d.magicCount.size()));
  for (size_t i = 0; i < d.magicCount.size(); ++i) {
    out.WriteLong(d.magicCount[i]);
    out.WriteLong(i < d.magicTurn.size() ? d.magicTurn[i] : 0);
  }
  out.WriteLong(d.attention);
  out.WriteFloat(d.niceness);
  for (float v : d.desireBoosts) out.WriteFloat(v);
  for (float v : d.opinionBoosts) out.WriteFloat(v);
  for (const std::vector<int32_t>* list : {&d.knownActions, &d.knownMagic}) {
    out.WriteLong(static_cast<int32_t>(list->size()));
    for (int32_t v : *list) out.WriteLong(v);
  }
  out.WriteLong(d.scriptSwitch);
  out.WriteFloat(d.alignment);
  out.WriteLong(d.stageCounter);
  out.WriteLong(d.stage);
  out.WriteLong(d.turnCounter);
  out.WriteLong(d.age);
  for (float v : {d.strength, d.fatness, d.startingFatness, d.energy, d.fifthValue}) out.WriteFloat(v);
  out.WriteShort(d.birth);
  for (float v : {d.poo, d.exhaustion, d.dehydration, d.effectLevels[0], d.effectLevels[1], d.effectLevels[2]})
    out.WriteFloat(v);
  out.WriteLong(d.highlight);
  out.WriteFloat(d.size);
  out.WriteLong(static_cast<uint32_t>(kMindFileMorphWeights));
  for (float v : d.morph) out.WriteFloat(v);
  for (const MindFileDisc& disc : d.discs) {
    // An identity of 0 ends the disc list for the reader, so writing such a disc would cut off the
    // discs after it.
    if (disc.identity == 0) continue;
    out.WriteLong(disc.identity);
    out.WriteLong(disc.lastHeard);
    // The record's count, at least every track number written, so that no
    // track written reads back past it (a track heard not at all is left out).
    // A track numbered past what any record holds is not written.
    const auto written = [](const MindFileTrack& t) {
      return !(t.a == 0.0f && t.b == 0.0f) && t.track < static_cast<uint32_t>(kMindFileTracks);
    };
    // For example, a count of 2 with a heard track numbered 4 is raised to 5. The result cannot
    // pass kMindFileTracks, because the stored count is capped here and the raising considers only
    // tracks below that limit.
    uint32_t count = std::min(disc.count, static_cast<uint32_t>(kMindFileTracks));
    for (const MindFileTrack& t : disc.tracks)
      if (written(t)) count = std::max(count, t.track + 1);
    out.WriteLong(count);
    for (const MindFileTrack& t : disc.tracks) {
      if (!written(t)) continue;
      // Numbers go out one higher because 0 closes the track list; track 0 is written as 1 and the
      // reader takes the 1 off again.
      out.WriteLong(t.track + 1);
      out.WriteFloat(t.a);
      out.WriteFloat(t.b);
    }
    out.WriteLong(0u);
  }
  out.WriteLong(0u);
  out.WriteLong(d.word21);
  for (uint32_t f : d.leashModes) out.WriteLong(f);
  for (int32_t v : d.ints8) out.WriteLong(v);
  out.WriteLong(static_cast<int32_t>(d.block.size()));
  for (uint8_t b : d.block) out.WriteByte(b);
  // The tables are interleaved: one value from each for the first object class, then one from each
  // for the next. The reader follows the same order, with two tables for versions 29 and 30 and
  // three from 31.
  for (int32_t i = 0; i < kMindFileObjectClasses; ++i)
    for (const auto& table : d.triples) out.WriteLong(table[i]);
  out.WriteFloat(d.bodyScale);
  out.WriteFloat(d.learningValue);
  out.WriteLong(d.guest);
  out.WriteLong(d.guestOf);
}

bool ReadMindFileData(Serialise& s, MindFileData* data, std::string* error) {
  Reader in(s);
  MindFileData d;
  const int32_t v = d.version = in.I32();
  if (in.Ok() && (v < 1 || v > kMindFileVersion))
    in.Fail("mind version " + std::to_string(v) + " is not 1.." + std::to_string(kMindFileVersion));
  // This takes effect as soon as the version is accepted, so MindVersion gives the new number even
  // if a later field gets the file refused.
  if (in.Ok()) SetMindVersion(static_cast<uint32_t>(v));
  d.kind = static_cast<uint32_t>(in.Index(static_cast<int32_t>(in.U32()), 0, kMindFileKindCount, "creature kind"));
  // 3, 4: the names (from version 21).
  d.hasNames = v >= 21;
  if (d.hasNames) {
    const std::vector<uint8_t> owner = ReadHeaderBytes(in);
    d.owner.clear();
    // The owner ends at the first zero byte, so the terminator and anything behind it do not reach
    // the string.
    for (uint8_t b : owner) {
      if (b == 0) break;
      d.owner.push_back(static_cast<char>(b));
    }
    const std::vector<uint8_t> profile = ReadHeaderBytes(in);
    d.profile.clear();
    // Joins two bytes into one unit, low byte first: 0x41 then 0x01 gives 0x0141. The i + 1 test
    // leaves out a single byte at the end of an odd length.
    for (size_t i = 0; i + 1 < profile.size(); i += 2) {
      const auto u = static_cast<char16_t>(profile[i] | (profile[i + 1] << 8));
      if (u == 0) break;
      d.profile.push_back(u);
    }
  }
  // 5: the name.
  const int32_t units = in.Count(kMindFileNameUnits, "name");
  d.name.clear();
  for (int32_t i = 0; i < units; ++i) d.name.push_back(static_cast<char16_t>(in.U16()));
  // 6: the creature words.
  d.wordCount = v >= 17 ? 7 : 6;
  for (int32_t i = 0; i < d.wordCount; ++i) d.words[i] = in.I32();
  // 7, 8: the desires.
  const int32_t desires = in.Count(kMindFileDesires, "desire");
  d.desires.resize(static_cast<size_t>(desires));
  for (MindFileDesire& ds : d.desires) {
    ds.activated = in.U32();
    ds.level = in.F32("a desire's level");
    ds.base = in.F32("a desire's base value");
    ds.increment = in.F32("a desire's increment");
    // Older layouts have numbers here that the data does not keep, and they must still be read to
    // stay in step. Versions up to 5 have one, version 6 has two, versions 7 to 9 have one, and
    // later ones none. Versions 9 to 14 also have a word after the sources.
    if (v < 7) in.RawF32();
    if (v >= 6 && v <= 9) in.RawF32();
    ds.hasSources = v >= 9;
    if (ds.hasSources) {
      const int32_t n = in.Count(kMindFileSourcesPerDesire, "desire source");
      ds.sources.resize(static_cast<size_t>(n));
      for (MindFileSource& src : ds.sources) {
        src.first = in.F32("a desire source's value");
        src.second = in.F32("a desire source's value");
        src.source = static_cast<uint32_t>(in.Index(static_cast<int32_t>(in.U32()), 0, 61, "desire source"));
      }
    }
    if (v >= 9 && v <= 14) in.U32();
  }
  // Five more numbers follow the whole desire list in these versions, once and not per desire;
  // they are dropped.
  if (v >= 6 && v <= 9)
    for (int i = 0; i < 5; ++i) in.RawF32();
  // 9: the decision trees.
  const int32_t pairs = in.Count(kMindFileDesires, "decision tree pair");
  // Sized from the pair count, so there are always two trees for each pair read.
  d.trees.resize(static_cast<size_t>(2 * pairs));
  for (MindFileTree& tree : d.trees) {
    tree.kind = in.Index(in.I32(), 0, 2, "tree kind");
    tree.desire = in.Index(in.I32(), 0, kMindFileDesires, "tree desire");
    in.I32();
    const int32_t n = in.Count(kMindFileEpisodesRead, "lesson");
    tree.episodes.resize(static_cast<size_t>(n));
    for (MindFileEpisode& e : tree.episodes) {
      e.contextType = static_cast<uint32_t>(in.Index(static_cast<int32_t>(in.U32()), 0, 4, "lesson context"));
      e.goal = static_cast<uint32_t>(in.Index(static_cast<int32_t>(in.U32()), 0, kMindFileDesires, "lesson desire"));
      e.action =
          static_cast<uint32_t>(in.Index(static_cast<int32_t>(in.U32()), 0, kMindFileActions, "lesson action"));
      ReadBelief(in, &e.belief);
      e.feedback = in.F32("a lesson's feedback");
    }
  }
  // 10, 11: the action weights (from 12) and the learner's pairs.
  d.hasActionWeights = v >= 12;
  if (d.hasActionWeights) {
    const int32_t n = in.Count(kMindFileActions, "action weight");
    d.actionWeights.resize(static_cast<size_t>(n));
    for (float& w : d.actionWeights) w = in.F32("an action weight");
  }
  // Uses the desire count read earlier, since this section carries none.
  for (int32_t i = 0; i < desires; ++i) {
    d.learnerValue.push_back(in.F32("a learnt desire value"));
    d.learnerTurn.push_back(in.I32());
  }
  // 12, 13: the practice counters.
  for (auto [limit, count, turn] :
       {std::tuple{kMindFileSkills, &d.skillCount, &d.skillTurn},
        std::tuple{kMindFileMagicTypes, &d.magicCount, &d.magicTurn}}) {
    const int32_t n = in.Count(limit, "practice counter");
    for (int32_t i = 0; i < n; ++i) {
      count->push_back(in.I32());
      // Versions before 8 hold only the counter; 0 is added for the turn so that both lists keep
      // the same length.
      turn->push_back(v >= 8 ? in.I32() : 0);
    }
  }
  // 14: the attitude to the player.
  d.attention = in.I32();
  d.niceness = in.F32("the niceness");
  d.hasAttitude = v >= 16;
  if (d.hasAttitude) {
    for (float& b : d.desireBoosts) b = in.F32("a desire boost");
    for (float& b : d.opinionBoosts) b = in.F32("an opinion boost");
  }
  // 15: what it knows about.
  for (auto [limit, list] :
       {std::pair{kMindFileSkills, &d.knownActions}, std::pair{kMindFileMagicTypes, &d.knownMagic}}) {
    const int32_t n = in.Count(limit, "known entry");
    for (int32_t i = 0; i < n; ++i) {
      const int32_t entry = in.Index(in.I32(), 0, limit, "known entry");
      // Before version 20 a second word follows each entry and is dropped.
      if (v < 20) in.I32();
      bool seen = false;
      // Repeated entries are kept once, in the order first met: 3, 5, 3 leaves 3, 5. The Ok test
      // matters as well, because Index gives 0 after a fault and that would otherwise be added as
      // a known entry.
      for (int32_t k : *list) seen = seen || k == entry;
      if (in.Ok() && !seen) list->push_back(entry);
    }
  }
  // 16, 17: the script switch (from 23) and the alignment (a list before 11).
  if (v >= 23) d.scriptSwitch = in.U32();
  if (v >= 11) {
    d.alignment = in.F32("the alignment");
  } else {
    // Versions before 11 have a counted list instead of the single alignment. Its numbers are read
    // only to get past them, and the alignment starts at 0.
    const int32_t n = in.Count(kSavedAlignmentList, "alignment list");
    for (int32_t i = 0; i < n; ++i) in.RawF32();
    d.alignment = 0.0f;
  }
  // 18, 19: the stage words and the physical block.
  d.stageCounter = in.I32();
  d.stage = in.U32();
  d.turnCounter = in.U32();
  d.age = in.I32();
  d.strength = in.F32("the strength");
  d.fatness = in.F32("the fatness");
  d.startingFatness = in.F32("the starting fatness");
  if (v < 14) in.RawF32();
  d.energy = in.F32("the energy");
  if (v >= 6) d.fifthValue = in.F32("the physique");
  d.birth = in.U16();
  d.poo = in.F32("the physique");
  d.exhaustion = in.F32("the exhaustion");
  d.dehydration = in.F32("the dehydration");
  for (float& e : d.effectLevels) e = in.F32("an effect level");
  d.hasSizeAndHighlight = v >= 22;
  if (d.hasSizeAndHighlight) {
    d.highlight = in.U32();
    d.size = in.F32("the size");
  }
  if (d.hasSizeAndHighlight) {
    const int32_t morphs = in.Count(kMindFileMorphWeights, "morph weight");
    // Count has already refused anything above kMindFileMorphWeights, so i stays inside the array.
    // A file with fewer weights leaves the rest at their initial values.
    for (int32_t i = 0; i < morphs; ++i) d.morph[i] = in.F32("a morph weight");
  }
  // 20: the audio discs (from 18).
  d.hasDiscs = v >= 18;
  if (d.hasDiscs) {
    // The list has no count and ends at an identity of 0, which is also what a failed read gives.
    // The limit is tested after that end mark, so exactly kMindFileDiscs discs followed by the 0
    // are accepted, and one more disc is refused. The tracks inside a disc work the same way.
    for (int32_t n = 0; in.Ok(); ++n) {
      const int32_t identity = in.I32();
      if (identity == 0 || !in.Ok()) break;
      if (n >= kMindFileDiscs) {
        in.Fail("more than " + std::to_string(kMindFileDiscs) + " audio discs");
        break;
      }
      MindFileDisc disc;
      disc.identity = identity;
      disc.lastHeard = in.I32();
      // Kept apart from the number of tracks that follow, since silent tracks are not written: a
      // count of 5 may come with only two tracks.
      disc.count = static_cast<uint32_t>(in.Count(kMindFileTracks, "track"));  // the tracks end at a 0
      for (int32_t t = 0; in.Ok(); ++t) {
        const uint32_t track = in.U32();
        if (track == 0 || !in.Ok()) break;
        if (t >= kMindFileTracks) {
          in.Fail("more than " + std::to_string(kMindFileTracks) + " tracks on a disc");
          break;
        }
        MindFileTrack tr;
        tr.track = track - 1;
        tr.a = in.F32("a track value");
        tr.b = in.F32("a track value");
        disc.tracks.push_back(tr);
      }
      d.discs.push_back(disc);
    }
  }
  // 21..23.
  d.hasWord21 = v >= 24;
  if (d.hasWord21) d.word21 = in.U32();
  d.hasLeashModes = v >= 27;
  if (d.hasLeashModes)
    for (uint32_t& f : d.leashModes) f = in.U32();
  d.hasInts8 = v >= 28;
  if (d.hasInts8) {
    for (int32_t& x : d.ints8) x = in.I32();
    const int32_t n = in.Count(kMindFileBlockBytes, "data block byte");
    // The block begins with its own size in four bytes, so 1 to 3 bytes cannot be valid, while 0
    // means there is no block.
    if (in.Ok() && n != 0 && n < 4) in.Fail("a data block of " + std::to_string(n) + " bytes cannot hold its size");
    d.block.resize(static_cast<size_t>(in.Ok() ? n : 0));
    for (uint8_t& b : d.block) b = in.U8();
    if (in.Ok() && !d.block.empty()) {
      // Puts the size together from the lowest byte up, independent of the machine's byte order. A
      // block of 260 bytes must begin 4, 1, 0, 0, since 4 + 1 * 256 = 260; the four size bytes
      // count as part of the 260.
      uint32_t held = 0;
      for (int i = 0; i < 4; ++i) held |= static_cast<uint32_t>(d.block[static_cast<size_t>(i)]) << (8 * i);
      if (held != static_cast<uint32_t>(n)) in.Fail("the data block's own size is not its size");
    }
  }
  // 24..27.
  d.tripleTables = v >= 31 ? 3 : (v >= 29 ? 2 : 0);
  for (int32_t i = 0; i < kMindFileObjectClasses && d.tripleTables > 0; ++i)
    for (int32_t t = 0; t < d.tripleTables; ++t) d.triples[t][i] = in.U32();
  d.hasBodyScale = v >= 30;
  if (d.hasBodyScale) d.bodyScale = in.F32("the body's scale");
  d.hasLearningValue = v >= 32;
  if (d.hasLearningValue) d.learningValue = in.F32("the learning value");
  d.hasGuest = v >= 33;
  if (d.hasGuest) {
    d.guest = in.U32();
    // Accepts -1 to 7; after a fault it gives -1.
    d.guestOf = in.Index(in.I32(), -1, 8, "guest player");
  }
  // One test at the end is enough for the fields above: after the first fault every read gives a
  // fallback value, counts become 0 and the open-ended loops stop.
  if (!in.Ok()) {
    if (error != nullptr) *error = in.Error();
    return false;
  }
  *data = std::move(d);
  return true;
}

bool ReadMindFileBytes(const uint8_t* bytes, uint32_t size, MindFileData* data, std::string* error) {
  if (bytes == nullptr || size == 0) {
    if (error != nullptr) *error = "the mind data is empty";
    return false;
  }
  Serialise in;
  in.OpenMemoryForRead(bytes, size);
  return ReadMindFileData(in, data, error);
}

// Returns the mind as it would stand in a file. The size is taken before the stream is closed. The
// stream's buffer belongs to this function, which copies it and frees it with TWFree; with no
// buffer the result is an empty vector.
std::vector<uint8_t> MindFileBytes(const MindFileData& data) {
  Serialise out;
  uint8_t* joined = nullptr;
  out.OpenMemoryForWrite(&joined);
  WriteMindFileData(data, out);
  const uint32_t size = static_cast<uint32_t>(out.BytesWritten());
  out.CloseMemory();
  std::vector<uint8_t> bytes;
  if (joined != nullptr) {
    bytes.assign(joined, joined + size);
    TWFree(joined, __FILE__, __LINE__);
  }
  return bytes;
}

bool ReadMindFile(const std::string& path, MindFileData* data, std::string* error) {
  CreatureFileWritesWait();
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(path.c_str(), kMindFileMaxBytes, &bytes)) {
    if (error != nullptr) *error = "the mind file " + path + " cannot be read";
    return false;
  }
  // Held apart from *error so that the path can be put in front of the reason, and so that a
  // caller may pass a null error.
  std::string why;
  if (!ReadMindFileBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data, &why)) {
    if (error != nullptr) *error = "the mind file " + path + " is refused: " + why;
    return false;
  }
  return true;
}

// Accepts only a name that stays a single path component: 1 to 63 bytes, with no slash, backslash,
// colon or two dots in a row. The dots are refused anywhere, so "a..b" fails while "a.b" passes.
bool MindFileNameIsSafe(const std::string& name) {
  if (name.empty() || name.size() > 63) return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

const char* CreatureBaseMeshName(uint32_t kind) {
  // The body names of the creature kinds, in kind order.
  static const char* const kNames[kMindFileKindCount] = {
      "bape",  "bcow",       "btiger", "bleopard", "bwolf",  "blion",     "bhorse", "btort",   "bzebra",
      "bbear", "bpolarbear", "bsheep", "bchimp",   "bgreek", "bmandrill", "brhino", "bgorilla"};
  // The table is indexed by kind, so its order must follow the kind numbers. A kind past its end
  // still gives a valid pointer, not null.
  return kind < static_cast<uint32_t>(kMindFileKindCount) ? kNames[kind] : "";
}

std::string SavedCreatureMindPath(const std::string& saveFolder, int32_t place) {
  return saveFolder + "/SavedCreature" + std::to_string(place);
}

// Leaves out records with song id 0, because that value ends the list in the file, and ignores
// records once kMindFileDiscs discs are made. Every entry becomes a track numbered by its
// position, silent ones too; WriteMindFileData is what drops those.
std::vector<MindFileDisc> DiscsFromSongRecords(const std::vector<SongRecord>& records) {
  std::vector<MindFileDisc> discs;
  for (const SongRecord& r : records) {
    if (r.songId == 0 || discs.size() >= static_cast<size_t>(kMindFileDiscs)) continue;
    MindFileDisc d;
    d.identity = r.songId;
    d.lastHeard = r.lastHeard;
    d.count = static_cast<uint32_t>(std::min<size_t>(r.entries.size(), kMindFileTracks));
    for (uint32_t i = 0; i < d.count; ++i) d.tracks.push_back(MindFileTrack{i, r.entries[i].first, r.entries[i].second});
    discs.push_back(std::move(d));
  }
  return discs;
}

// Turns the sparse tracks back into full lists: the entries are sized by the disc's count and each
// track is put at its own number. With a count of 5 and tracks 0 and 4, entries 1 to 3 keep their
// default values. A track numbered at or past the count is dropped, which is why the writer raises
// the count to cover the tracks it writes.
std::vector<SongRecord> SongRecordsFromDiscs(const std::vector<MindFileDisc>& discs) {
  std::vector<SongRecord> records;
  for (const MindFileDisc& d : discs) {
    if (d.identity == 0) break;
    SongRecord r;
    r.songId = d.identity;
    r.lastHeard = d.lastHeard;
    r.entries.resize(std::min<uint32_t>(d.count, kMindFileTracks));
    for (const MindFileTrack& t : d.tracks)
      if (t.track < r.entries.size()) r.entries[t.track] = SongEntry{t.a, t.b};
    records.push_back(std::move(r));
  }
  return records;
}
