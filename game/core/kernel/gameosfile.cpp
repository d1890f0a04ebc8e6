/*
 * Writes and reads saved games as a byte stream in which objects refer to each other by number.
 * The typed savers and loaders go through SaveBytes and LoadBytes, which keep a running check
 * value and do nothing more once writeOk or readOk has dropped to 0. An object is stored inline at
 * its first reference and by its place in the things table afterwards, so writer and reader must
 * fill that table in the same order. Once the records are read, FixUpAfterLoad runs over the
 * objects built, while DeleteUnclaimedRecords deletes those still live.
 */
#include "game/core/kernel/gameosfile.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/savefactory.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/maths/vector.h"

// Both flags start at 0, so nothing is saved or loaded until a caller raises them. They are
// static: a failure in one file stops every other GameOSFile too.
int32_t GameOSFile::writeOk = 0;
int32_t GameOSFile::readOk = 0;
bool GameOSFile::fixingUp_ = false;
int32_t GameOSFile::readingRecords_ = 0;
bool GameOSFile::discarding_ = false;
uint32_t GameOSFile::writeCount = 0;
uint32_t GameOSFile::faultAt = 0;
GameOSFile::WriteObserver GameOSFile::observer_ = nullptr;
void* GameOSFile::observerContext_ = nullptr;

namespace {

// Inline records nest (a record's reference carries the next record); a
// file may not nest them deeper than this.
constexpr int32_t kMaxRecordDepth = 4096;
constexpr size_t kFlushSize = 64 * 1024;

}  // namespace

// A short write counts as a failure, even when Write itself reports success.
bool GameOSFile::WriteOut(const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  return Write(bytes, count, &done) == TW_OK && done == count;
}

bool GameOSFile::SyncToDisk() { return platform::FileFlush(Handle); }

bool GameOSFile::FlushBuffer() {
  // In memory-only mode the bytes stay in buffer_ and the flush still reports success.
  if (buffer_.empty() || memoryOnly_) return true;
  const bool ok = WriteOut(buffer_.data(), static_cast<uint32_t>(buffer_.size()));
  buffer_.clear();
  if (!ok) writeOk = 0;
  return ok;
}

// The start must not lie past the image's end, because LoadBytes subtracts it from the size
// without a sign.
void GameOSFile::ReadFromImage(std::vector<uint8_t> image, uint32_t start) {
  image_ = std::move(image);
  imagePos_ = start;
  fromImage_ = true;
}

void GameOSFile::SaveBytes(const void* bytes, uint32_t count) {
  if (writeOk == 0 || count == 0) return;
  // Numbers begin at 1, which leaves faultAt 0 free to mean no forced failure. The observer hears
  // the number before any byte is stored.
  const uint32_t number = ++writeCount;
  if (observer_ != nullptr) observer_(number, observerContext_);
  if (faultAt != 0 && number == faultAt) {
    writeOk = 0;
    return;
  }
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (buffering_) {
    buffer_.insert(buffer_.end(), b, b + count);
    // FlushBuffer has already dropped writeOk when it fails, so returning is enough here.
    if (!memoryOnly_ && buffer_.size() >= kFlushSize && !FlushBuffer()) return;
  } else if (!WriteOut(b, count)) {
    writeOk = 0;
    return;
  }
  // Only the first byte and the length of each call enter the sum: Save4(5) adds 5 + 4 = 9. How
  // bytes are grouped into calls therefore matters, and the loaders must use the same grouping to
  // reach the same sum.
  checkValue += static_cast<uint32_t>(b[0]) + count;
}

void GameOSFile::LoadBytes(void* bytes, uint32_t count) {
  if (readOk == 0 || count == 0) return;
  if (fromImage_) {
    // Comparing with the bytes left avoids adding count to the position, which could overflow on a
    // bad count.
    if (count > image_.size() - imagePos_) {
      Fail("the file ends inside a record");
      return;
    }
    std::memcpy(bytes, image_.data() + imagePos_, count);
    imagePos_ += count;
  } else {
    uint32_t done = 0;
    if (Read(bytes, count, &done) != TW_OK || done != count) {
      Fail("the file ends inside a record");
      return;
    }
  }
  checkValue += static_cast<uint32_t>(static_cast<const uint8_t*>(bytes)[0]) + count;
}

void GameOSFile::Fail(const std::string& why) {
  // The first reason is kept, since later failures are usually its consequences.
  if (error_.empty()) error_ = why;
  readOk = 0;
}

void GameOSFile::Save1(uint8_t v) { SaveBytes(&v, 1); }

// Shifts put the low byte first whatever the machine's byte order: 0x1234 is stored as 34 12.
void GameOSFile::Save2(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  SaveBytes(b, 2);
}

void GameOSFile::Save4(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  SaveBytes(b, 4);
}

void GameOSFile::SaveFloat(float v) { Save4(std::bit_cast<uint32_t>(v)); }

void GameOSFile::Load1(uint8_t* v) { LoadBytes(v, 1); }

void GameOSFile::Load2(uint16_t* v) {
  uint8_t b[2];
  const int32_t before = readOk;
  LoadBytes(b, 2);
  // The local bytes are filled only if the read took place, so after a failure the caller's value
  // stays as it was.
  if (before != 0 && readOk != 0) *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void GameOSFile::Load4(uint32_t* v) {
  uint8_t b[4];
  const int32_t before = readOk;
  LoadBytes(b, 4);
  if (before != 0 && readOk != 0) {
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
  }
}

void GameOSFile::Load4(int32_t* v) {
  // Seeding u with the current value lets a failed load hand the same value back.
  uint32_t u = static_cast<uint32_t>(*v);
  Load4(&u);
  *v = static_cast<int32_t>(u);
}

void GameOSFile::LoadFloat(float* v) {
  uint32_t u = std::bit_cast<uint32_t>(*v);
  Load4(&u);
  *v = std::bit_cast<float>(u);
}

// Bounds a count before it sizes a loop or indexes an array. A failure gives 0, so callers' loops
// do not run.
int32_t GameOSFile::LoadCount(int32_t limit, const char* what) {
  int32_t n = 0;
  Load4(&n);
  if (readOk == 0) return 0;
  if (n < 0 || n > limit) {
    char text[200];
    std::snprintf(text, sizeof text, "%s: count %d is outside 0..%d", what, n, limit);
    Fail(text);
    return 0;
  }
  return n;
}

void GameOSFile::SaveCountedText(const char* text) {
  // The closing zero is counted: "ab" is stored as length 3 and then three single-byte saves,
  // which LoadCountedText mirrors one by one.
  const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
  Save4(length);
  for (uint32_t i = 0; i < length; ++i) Save1(static_cast<uint8_t>(text[i]));
}

bool GameOSFile::LoadCountedText(char* out, uint32_t capacity, const char* what) {
  out[0] = 0;
  const int32_t length = LoadCount(static_cast<int32_t>(capacity), what);
  if (readOk == 0) return false;
  // Even an empty string is saved with length 1, so 0 cannot come from SaveCountedText, and it
  // would make the last-character test below index out[-1].
  if (length == 0) {
    Fail(std::string(what) + ": an empty counted text");
    return false;
  }
  for (int32_t i = 0; i < length; ++i) {
    // Starting from zero means a read that fails midway fills the rest of the text with zeros.
    uint8_t c = 0;
    Load1(&c);
    out[i] = static_cast<char>(c);
  }
  if (readOk == 0) return false;
  // The last byte is tested first so that strlen has a zero to stop at. The length test then
  // refuses a zero inside the text: a, 0, b, 0 has length 4 but strlen 1, not 3.
  if (out[length - 1] != 0 || std::strlen(out) != static_cast<size_t>(length - 1)) {
    out[0] = 0;
    Fail(std::string(what) + ": the text is not closed by its zero");
    return false;
  }
  return true;
}

void GameOSFile::SaveArray4(const int32_t* values, int32_t count) {
  Save4(count);
  for (int32_t i = 0; i < count && writeOk != 0; ++i) Save4(values[i]);
}

int32_t GameOSFile::LoadArray4(int32_t* values, int32_t limit, const char* what) {
  const int32_t n = LoadCount(limit, what);
  for (int32_t i = 0; i < n && readOk != 0; ++i) Load4(&values[i]);
  // The count is returned even if a value failed to load, so the caller must look at readOk.
  return n;
}

// Saves the vector in one 12-byte call, so the check value grows by the low byte of x plus 12.
// Three SaveFloat calls would give the same bytes but another sum, hence the matching Load12.
void GameOSFile::Save12(const TW3DVector& v) {
  uint8_t b[12];
  const float f[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    const uint32_t u = std::bit_cast<uint32_t>(f[i]);
    for (int k = 0; k < 4; ++k) b[i * 4 + k] = static_cast<uint8_t>(u >> (8 * k));
  }
  SaveBytes(b, 12);
}

void GameOSFile::Load12(TW3DVector* v) {
  uint8_t b[12];
  const int32_t before = readOk;
  LoadBytes(b, 12);
  if (before == 0 || readOk == 0) return;
  float f[3];
  for (int i = 0; i < 3; ++i) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(b[i * 4 + k]) << (8 * k);
    f[i] = std::bit_cast<float>(u);
  }
  v->x = f[0];
  v->y = f[1];
  v->z = f[2];
}

void GameOSFile::WriteThingRefArray(GameThing* const* array, int32_t count) {
  Save4(count);
  for (int32_t i = 0; i < count && writeOk != 0; ++i) WriteThingRef(array[i]);
}

int32_t GameOSFile::ReadThingRefArray(GameThing** out, int32_t limit, const char* what) {
  const int32_t n = LoadCount(limit, what);
  for (int32_t i = 0; i < n && readOk != 0; ++i) out[i] = ReadThingRef();
  // A failure gives 0 even though some entries of out may already have been written.
  return readOk != 0 ? n : 0;
}

void GameOSFile::WriteCheckValue() { Save4(checkValue); }

void GameOSFile::ReadCheckValue() {
  uint32_t stored = 0;
  Load4(&stored);
}

void GameOSFile::WriteInfoRef(const GBaseInfo* info) { Save4(InfoPosition(info)); }

GBaseInfo* GameOSFile::ReadInfoRef() {
  int32_t position = -1;
  Load4(&position);
  // Position -1 stands for no info and is not an error; a position that finds no table entry is.
  if (readOk == 0 || position == -1) return nullptr;
  GBaseInfo* info = InfoAt(InfoPositionFromFormat(position, formatVersion));
  if (info == nullptr) Fail("an info reference lies outside the balance tables");
  return info;
}

void GameOSFile::WriteThingRef(const GameThing* constThing) {
  if (writeOk == 0) return;
  auto* thing = const_cast<GameThing*>(constThing);
  if (thing == nullptr) {
    Save4(int32_t{0});
    return;
  }
  // The all-ones marker some holders keep in place of a thing is no thing:
  // the save stops rather than write a reference to it.
  if (reinterpret_cast<uintptr_t>(thing) == ~uintptr_t{0}) {
    writeOk = 0;
    DebugPrintf("A saved reference holds the all-ones marker, not a thing: the save stops\n");
    return;
  }
  // A thing already in the table (written before, or placed there by the
  // caller) is its index.
  for (size_t i = 0; i < things.size(); ++i) {
    if (things[i] == thing) {
      Save4(static_cast<uint32_t>(i + 1));
      return;
    }
  }
  // Such a thing is written as 0, like null, and takes no place in the table, so later numbers are
  // unaffected.
  if (thing->GetSaveType() == 0 || IsRetiredSaveType(thing->GetSaveType())) {
    Save4(int32_t{0});
    return;
  }
  // The thing enters the table before its record is saved, so a reference back to it from inside
  // that record becomes an index instead of endless recursion. With two things in the table, a new
  // one is written as 3, followed by its record.
  things.push_back(thing);
  Save4(static_cast<uint32_t>(things.size()));
  if (++depth_ > kMaxRecordDepth) {
    writeOk = 0;
    DebugPrintf("The saved game's records nest deeper than %d: the save stops\n", kMaxRecordDepth);
  } else {
    thing->Save(this);
  }
  --depth_;
}

GameThing* GameOSFile::ReadThingRef() {
  int32_t k = 0;
  Load4(&k);
  if (readOk == 0 || k == 0) return nullptr;
  const int64_t count = static_cast<int64_t>(things.size());
  if (k > 0 && k <= count) return things[static_cast<size_t>(k - 1)];
  // One past the table announces an inline record: with two things read, 3 means that a new record
  // follows, while 4 is refused.
  if (k == count + 1) return ReadObject();
  char text[120];
  std::snprintf(text, sizeof text, "a thing reference (%d) lies outside the %lld records read", k,
                static_cast<long long>(count));
  Fail(text);
  return nullptr;
}

// The type and index lead each inline record and are consumed here, before the thing's own Load
// sees the rest.
GameThing* GameOSFile::ReadObject() {
  int32_t type = 0, index = 0;
  Load4(&type);
  Load4(&index);
  if (readOk == 0) return nullptr;
  return ReadObjectBody(type, index);
}

GameThing* GameOSFile::ReadObjectBody(int32_t type, int32_t index) {
  std::string why;
  GameThing* thing = BuildThingForLoad(type, index, &why);
  // The table keeps step with the writer's numbering (a refused record too).
  things.push_back(thing);
  if (thing == nullptr) {
    Fail(why);
    return nullptr;
  }
  // Objects that existed before the load stay out of both lists, so neither AfterLoad nor the
  // clean-up's Delete is called on them from here.
  if (!IsExistingObjectType(type)) {
    loaded.push_back(thing);
    // The cast yields the start of the whole object, which is the address the heap knows; a
    // GameThing pointer may point inside it.
    const void* block = dynamic_cast<const void*>(thing);
    built_.push_back(BuiltRecord{thing, HeapOffsetOf(block), HeapBlockOwner(block)});
  }
  ++readingRecords_;
  if (++depth_ > kMaxRecordDepth) {
    Fail("the records nest too deeply");
  } else if (thing->Load(this) == 0 && readOk != 0) {
    Fail(std::string("a ") + SaveClassName(type) + " record could not be read");
  }
  --depth_;
  --readingRecords_;
  return readOk != 0 ? thing : nullptr;
}

// Runs only over finished records, in the order they were built, so an outer object comes before
// those nested in its record.
void GameOSFile::FixUpAfterLoad() {
  fixingUp_ = true;
  for (GameThing* thing : loaded) thing->AfterLoad();
  fixingUp_ = false;
}

void GameOSFile::DeleteUnclaimedRecords() {
  // Deleting one record can delete those it owns: each is tested when reached.
  discarding_ = true;
  for (const BuiltRecord& record : built_) {
    // Offset 0 means the object is not in the game heap. The key tells a record's own block from a
    // later one at the same offset, so the pointer is not touched once its object is gone.
    if (record.offset == 0 || HeapBlockIsLive(record.offset, record.key) == 0) continue;
    record.thing->Delete();
  }
  discarding_ = false;
  built_.clear();
  loaded.clear();
}

