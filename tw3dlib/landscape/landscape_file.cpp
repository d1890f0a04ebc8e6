#include "tw3dlib/landscape/landscape_file.h"

#include <cstdio>

#include "twfile/tw_file.h"

namespace {

using namespace TW3DLandscapeFormat;

std::string Describe(const char* name, const char* what) { return std::string(name) + ": " + what; }

// The segment's size as the directory has it; false when the file has no
// segment of that name.
bool SegmentSize(TWFile& file, const char* name, std::uint32_t* size) {
  if (file.FindSegment(name) == nullptr) return false;
  *size = file.GetSegmentSize(name);
  return true;
}

// Reads `size` bytes of the segment. The directory may name more bytes than
// the file holds (a cut file): the read then fails and so does the load.
bool ReadWhole(TWFile& file, const char* name, std::uint32_t size, std::vector<std::uint8_t>* out, std::string* error) {
  try {
    out->assign(size, 0);
  } catch (const std::bad_alloc&) {
    *error = Describe(name, "no memory for the segment");
    return false;
  }
  if (size == 0) return true;
  if (file.GetSegmentData(name, out->data(), size, 0) != TW_OK) {
    *error = Describe(name, "the segment could not be read whole (cut or damaged file)");
    return false;
  }
  return true;
}

// A segment of one fixed size.
bool ReadFixed(TWFile& file, const char* name, std::uint32_t expected, bool required, std::vector<std::uint8_t>* out,
               std::string* error) {
  std::uint32_t size = 0;
  if (!SegmentSize(file, name, &size)) {
    if (required) *error = Describe(name, "required segment missing");
    out->clear();
    return !required;
  }
  if (size != expected) {
    char text[96];
    std::snprintf(text, sizeof text, "segment holds %u bytes, %u expected", size, expected);
    *error = Describe(name, text);
    return false;
  }
  return ReadWhole(file, name, size, out, error);
}

// A counted segment: header, then count records of `record` bytes. The count
// must describe the segment's size exactly and stay within the tables.
bool ReadCounted(TWFile& file, const char* name, std::uint32_t header, std::uint32_t record,
                 std::vector<std::uint8_t>* out, std::uint32_t* count, std::string* error) {
  std::uint32_t size = 0;
  if (!SegmentSize(file, name, &size)) {
    *error = Describe(name, "required segment missing");
    return false;
  }
  if (size < header) {
    *error = Describe(name, "segment too short for its count");
    return false;
  }
  // The count alone is read first so that a lying one never sizes a buffer.
  std::uint8_t head[4] = {};
  if (file.GetSegmentData(name, head, header < 4 ? header : 4, 0) != TW_OK) {
    *error = Describe(name, "the segment could not be read (cut or damaged file)");
    return false;
  }
  const std::uint32_t n = header == 2 ? LandscapeReadU16(head) : LandscapeReadU32(head);
  if (n > kMaxTables) {
    char text[96];
    std::snprintf(text, sizeof text, "count %u is above the engine's %u entries", n, kMaxTables);
    *error = Describe(name, text);
    return false;
  }
  if (static_cast<std::uint64_t>(header) + static_cast<std::uint64_t>(n) * record != size) {
    char text[128];
    std::snprintf(text, sizeof text, "count %u does not match the segment's %u bytes", n, size);
    *error = Describe(name, text);
    return false;
  }
  *count = n;
  return ReadWhole(file, name, size, out, error);
}

}  // namespace

bool ReadLandscapeFile(TWFile& file, TW3DLandscapeFileData* out, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  error->clear();
  if (!ReadFixed(file, kMaskSegment, kMaskBytes, true, &out->mask, error)) return false;
  if (!ReadFixed(file, kHeightSegment, kMapBytes, true, &out->heights, error)) return false;
  if (!ReadFixed(file, kLightSegment, kMapBytes, true, &out->light, error)) return false;
  if (!ReadFixed(file, kCountrySegment, kMapBytes, true, &out->country, error)) return false;
  if (!ReadFixed(file, kNoiseSegment, kPictureBytes, true, &out->noise, error)) return false;
  if (!ReadCounted(file, kCountriesSegment, kCountriesHeaderBytes, kCountryTableBytes, &out->countries,
                   &out->countryCount, error))
    return false;
  if (!ReadCounted(file, kMaterialsSegment, kMaterialsHeaderBytes, kMaterialBytes, &out->materials, &out->materialCount,
                   error))
    return false;
  if (!ReadFixed(file, kBumpSegment, kPictureBytes, true, &out->bump, error)) return false;
  std::vector<std::uint8_t> flags;
  if (!ReadFixed(file, kFlagsSegment, kFlagsBytes, false, &flags, error)) return false;
  out->flags[0] = flags.empty() ? 0 : LandscapeReadU32(flags.data());
  out->flags[1] = flags.empty() ? 0 : LandscapeReadU32(flags.data() + 4);
  if (!ReadFixed(file, kSoundSegment, kMapBytes, false, &out->sound, error)) return false;
  return true;
}
