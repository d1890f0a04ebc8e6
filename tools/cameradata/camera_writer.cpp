/*
 * Turns the text source into a CameraSource and that into the bytes of the segmented files.
 * ParseCameraSource has to succeed first, since the builders do not repeat its checks on names,
 * numbers and key counts. BuildCameraFile then collects all positions and tracks into one file,
 * while BuildZoneFile makes one file from a single zone entry. Both hand their named segments to
 * BuildSegmentedFile, and every word they add themselves goes through Put32 or PutF.
 */
#include "tools/cameradata/camera_writer.h"

#include <charconv>
#include <cstring>
#include <sstream>

#include "tw3dlib/path/spline_path.h"

namespace {
// Low byte first whatever the machine's own order: 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Writes the float's bit pattern, not a converted number: 1.0 becomes 00 00 80 3F.
void PutF(std::vector<uint8_t>* out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(out, v);
}
// The whole word must be used up, so "12x" fails rather than reading as 12. std::from_chars
// ignores the locale and takes no leading plus sign.
bool Number(const std::string& word, float* out) {
  const char* end = word.data() + word.size();
  auto r = std::from_chars(word.data(), end, *out);
  return r.ec == std::errc() && r.ptr == end;
}
bool Integer(const std::string& word, int32_t* out) {
  const char* end = word.data() + word.size();
  auto r = std::from_chars(word.data(), end, *out);
  return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

// Fills `out` as it reads and does not clear it first, so after a failure it still holds what the
// earlier lines gave. `error` is set only on failure.
bool ParseCameraSource(const std::string& text, CameraSource* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // The open block, or null. These point into std::map entries, which stay in place when others
  // are added.
  CameraSourceTrack* track = nullptr;
  CameraSourceZoneFile* zones = nullptr;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    std::vector<float> f;
    // Reads `count` words into f and fails if there are too few. Extra words are not noticed here,
    // so callers check the line's exact length themselves where it matters.
    auto floats = [&](size_t from, size_t count) {
      f.assign(count, 0.0f);
      if (w.size() < from + count) return false;
      for (size_t i = 0; i < count; ++i)
        if (!Number(w[from + i], &f[i])) return false;
      return true;
    };
    const std::string& k = w[0];
    if (k == "CAM") {
      int32_t n = 0;
      if (w.size() != 8 || !Integer(w[1], &n) || n < 0 || !floats(2, 6)) return fail("CAM <n> and six numbers");
      // A repeated number replaces the earlier position.
      out->positions[n] = {f[0], f[1], f[2], f[3], f[4], f[5]};
    } else if (k == "TRACK") {
      int32_t n = 0;
      if (w.size() < 2 || !Integer(w[1], &n) || n < 0) return fail("TRACK <n> [speed]");
      track = &out->tracks[n];
      *track = CameraSourceTrack{};
      // Zero passes too and counts as no default, which makes BuildTrackSegment fall back to 100.
      if (w.size() > 2 && (!floats(2, 1) || f[0] < 0)) return fail("a track speed is a positive number");
      if (w.size() > 2) track->defaultSpeed = f[0];
    } else if (k == "KEY") {
      if (!track) return fail("KEY outside a TRACK");
      if ((w.size() != 7 && w.size() != 8) || !floats(1, w.size() - 1)) return fail("KEY and six numbers [speed]");
      // f[6] exists only when the line has eight words; otherwise speed 0 defers to the track.
      CameraSourceKey key{{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, w.size() == 8 ? f[6] : 0.0f};
      track->keys.push_back(key);
    } else if (k == "ZONEFILE") {
      int32_t a = 0, b = 0;
      if (w.size() != 4 || !Integer(w[2], &a) || !Integer(w[3], &b)) return fail("ZONEFILE <name> <zones on> <field on>");
      // The name is later joined to the output folder, so separators and ".." are refused to keep
      // the file inside it.
      if (w[1].find_first_of("/\\") != std::string::npos || w[1].find("..") != std::string::npos)
        return fail("a zone file name is a plain file name");
      zones = &out->zoneFiles[w[1]];
      *zones = CameraSourceZoneFile{};
      zones->zonesOn = a;
      zones->forceFieldOn = b;
    } else if (k == "LIMITS") {
      if (!zones || w.size() != 5 || !floats(1, 4)) return fail("LIMITS <absolute on> <absolute> <ground on> <ground>");
      // The switches are read as numbers and any value but zero turns them on.
      zones->absoluteOn = f[0] != 0.0f;
      zones->absolute = f[1];
      zones->groundOn = f[2] != 0.0f;
      zones->ground = f[3];
    } else if (k == "POINT") {
      if (!zones || w.size() != 4 || !floats(1, 3)) return fail("POINT <x> <y> <z> inside a ZONEFILE");
      if (zones->points.size() >= 1024) return fail("a force field holds at most 1024 points");
      zones->points.push_back({f[0], f[1], f[2]});
    } else if (k == "ZONE") {
      if (!zones || w.size() != 7 || !floats(2, 5)) return fail("ZONE <kind> <x y z> <radius> <height>");
      CameraSourceZone z;
      if (w[1] == "ellipsoid") z.kind = 0;
      else if (w[1] == "cylinder") z.kind = 1;
      else return fail("a zone is an ellipsoid or a cylinder");
      z.centre[0] = f[0];
      z.centre[1] = f[1];
      z.centre[2] = f[2];
      z.radius = f[3];
      z.height = f[4];
      zones->zones.push_back(z);
    } else if (k == "END") {
      // Checked here because only END shows that the keys are complete.
      if (track && track->keys.size() < 2) return fail("a track needs at least two keys");
      track = nullptr;
      zones = nullptr;
    } else {
      return fail("unknown word " + k);
    }
  }
  // A block still open after the last line is an error, reported with that last line's number.
  if (track) return fail("a TRACK without END");
  if (zones) return fail("a ZONEFILE without END");
  return true;
}

std::vector<uint8_t> BuildSegmentedFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& segments) {
  std::vector<uint8_t> out = {'T', 'a', 'R', 'n', 'W', 'i', 'C', 'k'};
  for (const auto& [name, data] : segments) {
    char header[32] = {};
    // Shorter names are padded with zeros; one of 32 bytes or more is cut and has no closing zero.
    // A file with one 32-byte "Cam1" segment takes 8 + 32 + 4 + 32 = 76 bytes.
    std::memcpy(header, name.data(), name.size() < 32 ? name.size() : 32);
    out.insert(out.end(), header, header + 32);
    Put32(&out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

std::vector<uint8_t> BuildTrackSegment(const CameraSourceTrack& track) {
  std::vector<uint8_t> out;
  Put32(&out, 0);
  const int32_t n = static_cast<int32_t>(track.keys.size());
  // Eye path first, then focus path, both with the same key count and speeds.
  for (int which = 0; which < 2; ++which) {
    SplinePath* path = SplinePath::Create(n);
    // An empty result stands for failure; no half-made segment is returned.
    if (!path) return {};
    for (int32_t i = 0; i < n; ++i) {
      const float* p = which == 0 ? track.keys[static_cast<size_t>(i)].eye : track.keys[static_cast<size_t>(i)].focus;
      path->SetKey(i, TW3DVector{p[0], p[1], p[2]});
      const float own = track.keys[static_cast<size_t>(i)].speed;
      // The key's own speed wins, then the track's default, then 100: own 0 with default 50 gives
      // 50.
      path->Speeds()[i] = own > 0.0f ? own : (track.defaultSpeed > 0.0f ? track.defaultSpeed : 100.0f);
    }
    // Comes after every key and speed is set; the length and the bytes are taken only afterwards.
    path->Build();
    const uint32_t length = path->ByteLength();
    if (length < SplinePath::kHeaderSize) {
      path->Destroy();
      return {};
    }
    std::vector<uint8_t> block(length);
    std::memcpy(block.data(), path, length);
    // The low half keeps the length's low 16 bits and the high half holds 99: a length of 500
    // becomes 0x006301F4.
    const uint32_t marked = (length & 0xFFFF) | (99u << 16);
    std::memcpy(block.data(), &marked, 4);
    // Cleared in the copy only, leaving the live path as it was for Destroy.
    std::memset(block.data() + 20, 0, 16);
    out.insert(out.end(), block.begin(), block.end());
    path->Destroy();
  }
  return out;
}

std::vector<uint8_t> BuildCameraFile(const CameraSource& source) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> segments;
  for (const auto& [n, p] : source.positions) {
    std::vector<uint8_t> bytes;
    for (float v : p) PutF(&bytes, v);
    // Two zero words bring the six floats up to the 32-byte record.
    Put32(&bytes, 0);
    Put32(&bytes, 0);
    segments.emplace_back("Cam" + std::to_string(n), bytes);
  }
  // std::map yields the numbers in rising order, so the same source always gives the same layout.
  // A track that failed to build still gets its name, with no data.
  for (const auto& [n, t] : source.tracks) segments.emplace_back("Track" + std::to_string(n), BuildTrackSegment(t));
  return BuildSegmentedFile(segments);
}

std::vector<uint8_t> BuildZoneSegment(const CameraSourceZoneFile& z) {
  std::vector<uint8_t> out;
  Put32(&out, 1);
  Put32(&out, static_cast<uint32_t>(z.zonesOn));
  Put32(&out, static_cast<uint32_t>(z.forceFieldOn));
  Put32(&out, static_cast<uint32_t>(z.absoluteOn));
  Put32(&out, static_cast<uint32_t>(z.groundOn));
  PutF(&out, z.absolute);
  PutF(&out, z.ground);
  Put32(&out, static_cast<uint32_t>(z.points.size()));
  for (const auto& p : z.points)
    for (float v : p) PutF(&out, v);
  Put32(&out, static_cast<uint32_t>(z.zones.size()));
  // The size of one zone record: the ten 4-byte values written by the loop below. Adding a field
  // there means changing this too.
  Put32(&out, 40);
  for (const CameraSourceZone& zone : z.zones) {
    Put32(&out, 0);
    Put32(&out, 0);
    Put32(&out, 1);  // owner tag: a script's file
    for (float v : zone.centre) PutF(&out, v);
    PutF(&out, zone.radius);
    // A height of 0 means as high as the radius: radius 5 and height 0 store 5 twice.
    PutF(&out, zone.height == 0.0f ? zone.radius : zone.height);
    Put32(&out, static_cast<uint32_t>(zone.kind));
    Put32(&out, 1);  // the level's own zones are persistent
  }
  return out;
}

std::vector<uint8_t> BuildZoneFile(const CameraSourceZoneFile& zones) {
  return BuildSegmentedFile({{"cameraexc", BuildZoneSegment(zones)}});
}
