// Whole-file loaders and the ".zzz" compressed twins they fall back to.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "twfile/le32.h"
#include "twfile/report.h"
#include "twfile/tw_os_file.h"

namespace {

// zlib's deflate never packs better than about 1032 to 1; a stored length
// beyond that cannot be true and is not worth allocating.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kInflateSlack = 1024;

// The twin's name: ".zzz" appended, and the path's last '.' (searched from
// its last character down to its second) turned into '_'.
std::string TwinName(const char* path) {
  std::string twin(path);
  for (std::size_t i = twin.size(); i-- > 1;) {
    if (twin[i] == '.') {
      twin[i] = '_';
      break;
    }
  }
  twin += ".zzz";
  return twin;
}

// A file opened read-only (with the CD retry) that is closed however the
// caller leaves.
class ReadFile {
 public:
  TW_RETURN Open(const char* path) { return file_.Open(path, TW_OSFILE_READ_ONLY); }
  TWOSFile& operator*() { return file_; }
  TWOSFile* operator->() { return &file_; }
  ~ReadFile() {
    if (file_.IsOpen()) file_.Close();
  }

 private:
  TWReleasedOSFile file_;
};

// Reads exactly `count` bytes: TW_ERROR when the system fails, TW_FAIL when fewer came.
TW_RETURN ReadExactly(TWOSFile& file, void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  if (file.Read(buffer, count, &got) != TW_OK) return TW_ERROR;
  return got == count ? TW_OK : TW_FAIL;
}

bool LengthIsPlausible(std::uint32_t length, std::uint64_t packedSize) {
  return length <= packedSize * kMaxInflateRatio + kInflateSlack;
}

TW_RETURN ReadTwinLength(TWOSFile& file, std::uint32_t* length) {
  unsigned char bytes[4];
  TW_RETURN r = ReadExactly(file, bytes, 4);
  if (r != TW_OK) return r;
  *length = twfile_detail::GetU32(bytes);
  return TW_OK;
}

// The twin's stored length and its compressed bytes (the rest of the file).
TW_RETURN ReadTwin(TWOSFile& file, std::uint32_t* length, std::vector<unsigned char>* packed) {
  std::uint32_t size = 0;
  if (file.GetSize(&size) != TW_OK) return TW_ERROR;
  TW_RETURN r = ReadTwinLength(file, length);
  if (r != TW_OK) return r;
  try {
    packed->resize(size - 4);
  } catch (const std::bad_alloc&) {
    return TW_ERROR;
  }
  return ReadExactly(file, packed->data(), static_cast<std::uint32_t>(packed->size()));
}

TW_RETURN Inflate(const std::vector<unsigned char>& packed, void* out, std::uint32_t capacity,
                  std::uint32_t* inflated) {
  uLongf length = capacity;
  int z = uncompress(static_cast<Bytef*>(out), &length, packed.data(), static_cast<uLong>(packed.size()));
  if (z != Z_OK) return TW_FAIL;
  *inflated = static_cast<std::uint32_t>(length);
  return TW_OK;
}

}  // namespace

TW_RETURN TWOSFile::GetLoadSize(const char* path, std::uint32_t* size) {
  if (size) *size = 0;
  if (!path) return TW_FAIL;
  std::string twin = TwinName(path);
  ReadFile file;
  std::uint32_t bytes = 0;
  if (Exists(path) == TW_OK) {
    if (file.Open(path) != TW_OK) return TW_ERROR;
    if (file->GetSize(&bytes) != TW_OK) return TW_ERROR;
  } else {
    if (Exists(twin.c_str()) != TW_OK) return TW_FAIL;
    if (file.Open(twin.c_str()) != TW_OK) return TW_ERROR;
    std::uint32_t twinSize = 0;
    if (file->GetSize(&twinSize) != TW_OK) return TW_ERROR;
    // A twin too short to hold its length, or whose length no stream of its
    // size could give, is damaged: callers allocate what this answers.
    if (ReadTwinLength(*file, &bytes) != TW_OK) return TW_ERROR;
    if (!LengthIsPlausible(bytes, twinSize - 4)) return TW_ERROR;
  }
  if (size) *size = bytes;
  return TW_OK;
}

TW_RETURN TWOSFile::LoadFile(const char* path, void* buffer, std::uint32_t capacity, std::uint32_t* placed) {
  if (placed) *placed = 0;
  if (!path || (!buffer && capacity)) return TW_ERROR;
  std::string twin = TwinName(path);
  const char* notLoaded = "Fennick: File %s could not be loaded";
  ReadFile file;
  if (Exists(path) == TW_OK) {
    if (file.Open(path) != TW_OK) return twfile_report::RefuseName("!(1)", notLoaded, path);
    std::uint32_t size = 0;
    if (file->GetSize(&size) != TW_OK) return TW_ERROR;
    std::uint32_t want = size < capacity ? size : capacity;
    std::uint32_t got = 0;
    if (file->Read(buffer, want, &got) != TW_OK) return TW_ERROR;
    if (placed) *placed = got;
    // A file longer than the buffer is not loaded whole: say so.
    return got == want && size <= capacity ? TW_OK : TW_FAIL;
  }
  if (file.Open(twin.c_str()) != TW_OK) return twfile_report::RefuseName("!(1)", notLoaded, path);
  std::uint32_t length = 0;
  std::vector<unsigned char> packed;
  TW_RETURN r = ReadTwin(*file, &length, &packed);
  if (r != TW_OK) return r;
  std::uint32_t inflated = 0;
  if (Inflate(packed, buffer, capacity, &inflated) != TW_OK) {
    twfile_report::RefuseName("!(1)", notLoaded, path);
    return TW_FAIL;
  }
  if (placed) *placed = inflated;
  return TW_OK;
}

TW_RETURN TWOSFile::LoadFileAlloc(const char* path, void** buffer, std::uint32_t* size) {
  if (size) *size = 0;
  if (!buffer) return TW_ERROR;
  *buffer = nullptr;
  if (!path) return TW_ERROR;
  std::string twin = TwinName(path);
  ReadFile file;
  if (Exists(path) == TW_OK) {
    if (file.Open(path) != TW_OK) return TW_ERROR;
    std::uint32_t bytes = 0;
    if (file->GetSize(&bytes) != TW_OK) return TW_ERROR;
    void* data = std::malloc(bytes ? bytes : 1);
    if (!data) return TW_ERROR;
    TW_RETURN r = ReadExactly(*file, data, bytes);
    if (r != TW_OK) {
      std::free(data);  // never hand out a buffer the file did not fill
      return r;
    }
    *buffer = data;
    if (size) *size = bytes;
    return TW_OK;
  }
  if (Exists(twin.c_str()) != TW_OK) return TW_ERROR;
  if (file.Open(twin.c_str()) != TW_OK) return TW_ERROR;
  std::uint32_t length = 0;
  std::vector<unsigned char> packed;
  TW_RETURN r = ReadTwin(*file, &length, &packed);
  if (r != TW_OK) return r;
  if (!LengthIsPlausible(length, packed.size())) return TW_FAIL;
  void* data = std::malloc(length ? length : 1);
  if (!data) return TW_ERROR;
  std::uint32_t inflated = 0;
  if (Inflate(packed, data, length, &inflated) != TW_OK) {
    std::free(data);
    return TW_FAIL;
  }
  *buffer = data;
  if (size) *size = inflated;
  return TW_OK;
}

TW_RETURN TWOSFile::SaveFile(const char* path, const void* data, std::uint32_t count, std::uint32_t* written) {
  if (written) *written = 0;
  if (!path || (!data && count)) return TW_ERROR;
  TWReleasedOSFile file;
  if (file.Open(path, TW_OSFILE_NEW) != TW_OK)
    return twfile_report::Refuse("0", "Fennick: Could not open file for saving");
  std::uint32_t put = 0;
  TW_RETURN result = file.Write(data, count, &put);
  if (result == TW_OK) {
    if (written) *written = put;
    if (put != count) result = TW_FAIL;
  }
  // A close that fails may have lost buffered bytes.
  if (file.Close() != TW_OK && result == TW_OK) result = TW_ERROR;
  return result;
}
