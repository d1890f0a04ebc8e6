/*
 * Holds the archive work that takes more than a short inline body: compound fields, texts,
 * failures and the hashing of thing references. The field operations choose their path by the
 * archive's mode, and the write and read paths must cover the same values in the same order, or a
 * saved record no longer loads. HashThing can run a thing's own Archive on the same StateHash, so
 * hashing may recurse.
 */
#include "game/core/kernel/gamearchive.h"

#include <cstring>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

uint32_t StateHash::Meet(const void* object, bool* first) {
  const auto found = met_.find(object);
  if (found != met_.end()) {
    *first = false;
    return found->second;
  }
  // Numbers start at 1, which keeps 0 free for the null reference in HashThing.
  const auto number = static_cast<uint32_t>(met_.size() + 1);
  met_.emplace(object, number);
  *first = true;
  return number;
}

void GameArchive::Fail(const std::string& why) {
  if (mode_ == Mode::kRead) file_->Fail(why);
  else if (mode_ == Mode::kWrite) GameOSFile::writeOk = 0;
}

int32_t GameArchive::EntryLimit(uint32_t bytesPerEntry) const {
  const uint32_t size = file_ != nullptr ? file_->ImageSize() : 0;
  // A 1000-byte image allows 250 entries of 4 bytes; with no image size to go by, the bound is
  // just large.
  if (size == 0 || bytesPerEntry == 0) return 0x7FFFFFFF / 4;
  return static_cast<int32_t>(size / bytesPerEntry);
}

void GameArchive::Vector(TW3DVector& v) {
  Field(v.x);
  Field(v.y);
  Field(v.z);
}

// The file gets one 12-byte field here where Vector makes three, so the two can't be swapped in a
// record; the hash is the same for both.
void GameArchive::Vector12(TW3DVector& v) {
  if (mode_ == Mode::kWrite) {
    file_->Save12(v);
  } else if (mode_ == Mode::kRead) {
    file_->Load12(&v);
  } else {
    HashFloat(v.x);
    HashFloat(v.y);
    HashFloat(v.z);
  }
}

void GameArchive::Coords(MapCoords& at) {
  Field(at.x);
  Field(at.z);
  Field(at.height);
}

void GameArchive::Coords12(MapCoords& at) {
  uint8_t bytes[12] = {};
  if (mode_ != Mode::kRead) {
    uint32_t height = 0;
    std::memcpy(&height, &at.height, 4);
    const uint32_t words[3] = {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.z), height};
    for (int w = 0; w < 3; ++w) {
      for (int b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    }
  }
  const int32_t before = GameOSFile::readOk;
  Bytes(bytes, 12);
  // A failed read must leave the position as it was, so nothing is unpacked unless the stream was
  // good both before and after.
  if (mode_ != Mode::kRead || before == 0 || GameOSFile::readOk == 0) return;
  uint32_t words[3];
  for (int w = 0; w < 3; ++w) {
    words[w] = static_cast<uint32_t>(bytes[w * 4]) | (static_cast<uint32_t>(bytes[w * 4 + 1]) << 8) |
               (static_cast<uint32_t>(bytes[w * 4 + 2]) << 16) | (static_cast<uint32_t>(bytes[w * 4 + 3]) << 24);
  }
  at.x = static_cast<int32_t>(words[0]);
  at.z = static_cast<int32_t>(words[1]);
  std::memcpy(&at.height, &words[2], 4);
}

void GameArchive::Text(char* text, uint32_t capacity, const char* what) {
  if (mode_ == Mode::kWrite) {
    file_->SaveCountedText(text);
  } else if (mode_ == Mode::kRead) {
    file_->LoadCountedText(text, capacity, what);
  } else {
    const auto length = static_cast<uint32_t>(strnlen(text, capacity));
    // Hashing the length first keeps neighbouring texts apart: "ab", "c" and "a", "bc" feed
    // different values.
    hash_->Add4(length);
    hash_->Add(text, length);
  }
}

void GameArchive::RefuseInfo(const char* what) {
  file_->Fail(std::string(what) + " names an info record of another class");
}

void GameArchive::HashThing(const GameThing* thing) {
  if (thing == nullptr) {
    hash_->Add4(0);
    hash_->Add4(0);
    return;
  }
  const uint32_t key = hash_->naming() == StateHash::Naming::kByHeap ? HeapBlockOwner(thing) : 0;
  if (key != 0) {
    hash_->Add4(static_cast<uint32_t>(HeapOffsetOf(thing)));
    hash_->Add4(key);
    return;
  }
  // Named by meeting, or no block of its own (held inside another object,
  // or outside the game heap: the heap's walk never reaches it): its number
  // in this hash names it and its body goes in where it is first met.
  bool first = false;
  // Meet records the thing before its body is hashed, so a reference back to it from within that
  // body adds just its number and the recursion ends.
  const uint32_t number = hash_->Meet(thing, &first);
  hash_->Add4(0);
  hash_->Add4(number);
  if (first) {
    GameArchive inner(hash_);
    const_cast<GameThing*>(thing)->Archive(inner);
  }
}
