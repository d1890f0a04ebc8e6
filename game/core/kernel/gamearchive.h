// GameArchive: the one body a saved class runs for all three directions of
// its record: write (into the save stream, GameOSFile), read (from it, with
// the checks a saved game, being outside input, needs) and hash (into a
// running StateHash, the out-of-sync check's full state hash).
//
// A class writes its record once, as `void Archive(GameArchive& ar)`, field
// by field in file order; each operation below writes, reads or hashes the
// field it names, in the width it names. Where a load does more than read
// (a fix-up, a check, a derived value), the body says so beside the field:
// `if (ar.Reading()) ...`. Values a body computes for the record (a count
// of a list, a value kept in another form) are computed when !Reading():
// writing and hashing see the same values.
//
// Hashing writes nothing and never recurses into the record of a thing that
// is a game-heap block of its own (the full state hash visits every such
// block by itself): a thing reference hashes the referenced block's heap
// offset and key, an info reference its registry position, a count its
// value. A thing that is no block of its own (a player record inside the
// game's, a particle of the particle pool) is named by its number in the
// hash and its body is hashed where it is first met. Fields that are this
// machine's own (the camera, the local hand, machine-local generators) are
// written and read but never hashed (`if (!ar.Hashing())` in the body).
//
// Format versions: a file carries the version of the program that wrote it
// (the header's revision number, kSaveFormatOldest for files written before
// versions were checked); a field added in version N is written and hashed
// always and read only from files of version >= N (`FieldSince(N, v)` or
// `if (ar.Since(N))` for a block). A file of another version than those is
// refused before anything is read (game/core/state/savegame.cpp).
//
// Contract: main (game) thread. A write or read archive borrows its stream
// for one record (the stream's global ok flags carry every failure, as the
// stream's own fields do); a hash archive borrows its StateHash. GAME STATE:
// the bytes written and the hash are identical on every machine for the
// same state; nothing is ordered by address.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"

class GameThing;
struct MapCoords;
struct TW3DVector;

// A running 64-bit FNV-1a over bytes. Objects that are no heap block of
// their own have no offset to name them by: the hash keeps a table of those
// met so far (looked up only, never walked), so the first meeting hashes the
// object's body and later ones its number.
class StateHash {
 public:
  // How a hash names the things bodies refer to: by their game-heap block
  // (offset and key; the full state hash, which visits every block itself),
  // or all of them by the order the bodies meet them, each body hashed
  // where first met (as a save writes them: nothing of the heap's layout
  // counts).
  enum class Naming : uint8_t { kByHeap, kByMeeting };
  StateHash() = default;
  explicit StateHash(Naming naming) : naming_(naming) {}
  Naming naming() const { return naming_; }

  void Add(const void* bytes, uint32_t count) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < count; ++i) value_ = (value_ ^ b[i]) * 1099511628211ull;
  }
  // One 32-bit value (a field of four bytes), mixed whole.
  void Add4(uint32_t v) {
    value_ = (value_ ^ v) * 0x9E3779B97F4A7C15ull;
    value_ ^= value_ >> 31;
  }
  uint64_t Value() const { return value_; }
  // The two halves folded into one word (the sync record's).
  uint32_t Folded() const { return static_cast<uint32_t>(value_) ^ static_cast<uint32_t>(value_ >> 32); }
  // The object's number (1, 2, ... in the order of meeting); `first` tells
  // whether this is the first meeting.
  uint32_t Meet(const void* object, bool* first);

 private:
  uint64_t value_ = 14695981039346656037ull;
  Naming naming_ = Naming::kByHeap;
  std::unordered_map<const void*, uint32_t> met_;
};

class GameArchive {
 public:
  enum class Mode : uint8_t { kWrite, kRead, kHash };

  // Writing or reading one record of `file`; a read takes the version the
  // file's header gave (GameOSFile::formatVersion).
  GameArchive(GameOSFile* file, Mode mode)
      : file_(file), hash_(nullptr), mode_(mode), version_(mode == Mode::kRead ? file->formatVersion : kSaveFormatCurrent) {}
  explicit GameArchive(StateHash* hash) : file_(nullptr), hash_(hash), mode_(Mode::kHash), version_(kSaveFormatCurrent) {}

  bool Reading() const { return mode_ == Mode::kRead; }
  bool Writing() const { return mode_ == Mode::kWrite; }
  bool Hashing() const { return mode_ == Mode::kHash; }
  // The direction's flag: false once a write or read failed (a hash never fails).
  bool Ok() const {
    return mode_ == Mode::kWrite ? GameOSFile::writeOk != 0 : mode_ == Mode::kRead ? GameOSFile::readOk != 0 : true;
  }
  // The format of the record: the file's when reading, else the current one.
  int32_t Version() const { return version_; }
  bool Since(int32_t version) const { return version_ >= version; }
  // The stream (null when hashing) and the hash (null unless hashing).
  GameOSFile* File() const { return file_; }
  StateHash* Hash() const { return hash_; }
  // Refuses the file being read (the first reason is kept); stops a write;
  // nothing when hashing.
  void Fail(const std::string& why);
  // The most entries of `bytesPerEntry` bytes each that the file being read
  // can hold (a count above it is damage); a large bound when not reading
  // from a memory image.
  int32_t EntryLimit(uint32_t bytesPerEntry) const;

  // ---- fields: one guarded field each, of the width of its type ----
  void Field(uint8_t& v) {
    if (mode_ == Mode::kWrite) file_->Save1(v);
    else if (mode_ == Mode::kRead) file_->Load1(&v);
    else hash_->Add(&v, 1);
  }
  void Field(int8_t& v) {
    uint8_t u = static_cast<uint8_t>(v);
    Field(u);
    v = static_cast<int8_t>(u);
  }
  void Field(uint16_t& v) {
    if (mode_ == Mode::kWrite) file_->Save2(v);
    else if (mode_ == Mode::kRead) file_->Load2(&v);
    else HashBytes2(v);
  }
  void Field(int16_t& v) {
    uint16_t u = static_cast<uint16_t>(v);
    Field(u);
    v = static_cast<int16_t>(u);
  }
  void Field(uint32_t& v) {
    if (mode_ == Mode::kWrite) file_->Save4(v);
    else if (mode_ == Mode::kRead) file_->Load4(&v);
    else hash_->Add4(v);
  }
  void Field(int32_t& v) {
    if (mode_ == Mode::kWrite) file_->Save4(v);
    else if (mode_ == Mode::kRead) file_->Load4(&v);
    else hash_->Add4(static_cast<uint32_t>(v));
  }
  void Field(float& v) {
    if (mode_ == Mode::kWrite) file_->SaveFloat(v);
    else if (mode_ == Mode::kRead) file_->LoadFloat(&v);
    else HashFloat(v);
  }
  // A value kept in a type of another width (a flag byte held in an int, a
  // bool, an enumeration): stored as Wire. A failed read leaves it as it was.
  template <class Wire, class T>
  void FieldAs(T& v) {
    Wire w = static_cast<Wire>(v);
    Field(w);
    if (mode_ == Mode::kRead && GameOSFile::readOk != 0) v = static_cast<T>(w);
  }
  // A field added in format `version`: absent from older files, whose read
  // leaves the value as the class made it.
  template <class T>
  void FieldSince(int32_t version, T& v) {
    if (Since(version)) Field(v);
  }
  // Each element, a field of its own.
  template <class T, size_t N>
  void Fields(T (&values)[N]) {
    for (T& v : values) Field(v);
  }
  template <class T>
  void Fields(T* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Field(values[i]);
  }
  // A word the record holds for a value this program does not keep:
  // written as given, read and dropped, never hashed.
  template <class Wire>
  void Constant(Wire written) {
    if (mode_ == Mode::kHash) return;
    Wire w = written;
    Field(w);
  }
  // n raw bytes as one guarded field.
  void Bytes(void* bytes, uint32_t count) {
    if (mode_ == Mode::kWrite) file_->SaveBytes(bytes, count);
    else if (mode_ == Mode::kRead) file_->LoadBytes(bytes, count);
    else hash_->Add(bytes, count);
  }
  // A vector as three fields (x, y, z) and as one 12-byte field.
  void Vector(TW3DVector& v);
  void Vector12(TW3DVector& v);
  // A position as three fields: x, z (int32), height (float), and as one
  // 12-byte field of the same bytes.
  void Coords(MapCoords& at);
  void Coords12(MapCoords& at);

  // ---- counts and texts ----
  // A count written as int32; a read refuses (Fail) a negative count or one
  // above `limit` and gives 0 then.
  void Count(int32_t& n, int32_t limit, const char* what) {
    if (mode_ == Mode::kRead) n = file_->LoadCount(limit, what);
    else Field(n);
  }
  // A counted text (int32 length with its zero, then one byte a field); a
  // read refuses an empty, over-long or unclosed text.
  void Text(char* text, uint32_t capacity, const char* what);
  // The stream's running check value (no value of the game: never hashed).
  void CheckValue() {
    if (mode_ == Mode::kWrite) file_->WriteCheckValue();
    else if (mode_ == Mode::kRead) file_->ReadCheckValue();
  }

  // ---- references ----
  // A thing reference held in a T* (null, an earlier record, or a new one
  // whose record follows at once); a read refuses a thing that is not a T.
  template <class T>
  void Thing(T*& slot) {
    if (mode_ == Mode::kWrite) file_->WriteThingRef(slot);
    else if (mode_ == Mode::kRead) slot = file_->ReadThingRefAs<T>();
    else HashThing(slot);
  }
  // A counted list of thing references in list order; a read keeps the
  // file's order and leaves out a thing that was not saved (written as none).
  template <class T>
  void ThingList(std::vector<T*>& list, const char* what) {
    int32_t n = static_cast<int32_t>(list.size());
    Count(n, EntryLimit(4), what);
    if (Reading()) list.clear();
    for (int32_t i = 0; i < n && Ok(); ++i) {
      T* thing = Reading() ? nullptr : list[static_cast<std::size_t>(i)];
      Thing(thing);
      if (Reading() && Ok() && thing != nullptr) list.push_back(thing);
    }
  }
  // The same, for a record its holder owns: a read refuses a thing already
  // read (which would have two owners).
  template <class T>
  void OwnedThing(T*& slot) {
    if (mode_ == Mode::kWrite) file_->WriteThingRef(slot);
    else if (mode_ == Mode::kRead) slot = file_->ReadOwnedThingAs<T>();
    else HashThing(slot);
  }
  // A reference the record carries but this program does not keep: null is
  // written; a read takes whatever stands there (a record is built and
  // kept by the load as any other) and drops it; not hashed.
  void UnusedThing() {
    if (mode_ == Mode::kWrite) file_->WriteThingRef(nullptr);
    else if (mode_ == Mode::kRead) file_->ReadThingRef();
  }
  // An info reference held in a T*: its registry position (-1 none). A read
  // refuses a position past the registry and a record of another class
  // than T, naming `what`.
  template <class T>
  void Info(T*& slot, const char* what) {
    if (mode_ == Mode::kWrite) {
      file_->WriteInfoRef(slot);
    } else if (mode_ == Mode::kRead) {
      GBaseInfo* info = file_->ReadInfoRef();
      if (info == nullptr) {
        slot = nullptr;
        return;
      }
      T* as = dynamic_cast<T*>(info);
      if (as == nullptr) RefuseInfo(what);
      slot = as;
    } else {
      hash_->Add4(static_cast<uint32_t>(InfoPosition(slot)));
    }
  }
  // The identity a hash gives a thing reference: its block's heap offset and
  // key; a thing that is no block of its own by its number in this hash, its
  // body hashed the first time it is met.
  void HashThing(const GameThing* thing);

 private:
  void HashBytes2(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    hash_->Add(b, 2);
  }
  void HashFloat(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    hash_->Add4(u);
  }
  void RefuseInfo(const char* what);

  GameOSFile* file_;
  StateHash* hash_;
  Mode mode_;
  int32_t version_;
};
