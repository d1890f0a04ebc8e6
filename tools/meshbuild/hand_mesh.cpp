/*
 * Turns a text of bones, boxes and poses into a skinned mesh and a table of bone matrices per
 * frame, then stores both in one segment of a file. The parser builds skeleton and geometry in one
 * pass, the body writer serialises them, and the file writer adds the version words and copies a
 * companion text. What ties the steps together is the bone index, the order of the bone lines:
 * parent links, names, skin runs and the matrices of a frame all rely on it.
 */
#include "tools/meshbuild/hand_mesh.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "twfile/tw_file.h"

namespace fs = std::filesystem;

namespace meshbuild {
namespace {

// Shifting puts the low byte first whatever the machine's own byte order: 5 becomes 05 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies the float's bits with memcpy, as reading them through a pointer of another type would be
// undefined.
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  Put32(out, bits);
}

// A box's 24 vertices and 12 triangles, its normals outward.
void AddBox(Primitive* p, float cx, float cy, float cz, float hx, float hy, float hz) {
  static const float kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& n : kFaces) {
    // Two axes across the face.
    float u[3] = {n[1] != 0 || n[2] != 0 ? 1.0f : 0.0f, n[0] != 0 ? 1.0f : 0.0f, 0.0f};
    // The cross product of the normal and u. For the face (1, 0, 0), u is (0, 1, 0) and w is (0,
    // 0, 1), so going from corner to corner runs anticlockwise seen from outside in right-handed
    // axes.
    float w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    // A bone's boxes share one primitive, so each face's indices start after the vertices already
    // there. Faces do not share corners, because every corner carries its own face's normal.
    const auto first = static_cast<std::uint16_t>(p->vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      Vertex v;
      // The bracket is a corner of a cube from -1 to 1, so hx, hy and hz are half sizes: cx = 3
      // and hx = 2 span 1 to 5.
      v.x = cx + (n[0] + c[0] * u[0] + c[1] * w[0]) * hx;
      v.y = cy + (n[1] + c[0] * u[1] + c[1] * w[1]) * hy;
      v.z = cz + (n[2] + c[0] * u[2] + c[1] * w[2]) * hz;
      v.nx = n[0], v.ny = n[1], v.nz = n[2];
      p->vertices.push_back(v);
    }
    p->triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
    p->triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
  }
}

// A parent-relative matrix: nine rotation values in threes, then the offset. The angle is in
// radians, about z or else about x. Angle 0 gives no turn, just the offset.
std::array<float, 12> Curl(float x, float y, float z, float angle, bool aboutZ) {
  const float c = std::cos(angle), s = std::sin(angle);
  if (aboutZ) return {c, s, 0, -s, c, 0, 0, 0, 1, x, y, z};
  return {1, 0, 0, 0, c, s, 0, -s, c, x, y, z};
}

}  // namespace

// Clears `source` first. On failure it may hold the names and poses read so far, but the mesh has
// no part, as that is added at the very end.
bool ParseHandSource(const std::string& text, HandSource* source, std::string* error) {
  *source = HandSource{};
  std::istringstream lines(text);
  std::string line;
  std::size_t number = 0;
  std::map<std::string, int> bones;
  // Boxes per bone, in bone order (a skin run covers one bone's vertices).
  std::vector<Primitive> perBone;
  Part part;
  part.flags = 1u | 7u << 29;  // skinned, drawn in every pass
  // Reads `number` when called, so an error found after the loop, "no bones", carries the number
  // of the last line.
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // A '#' starts a comment anywhere in the line, so names cannot contain one.
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "bone") {
      std::string name, parent;
      float x = 0, y = 0, z = 0;
      if (!(words >> name >> parent >> x >> y >> z)) return fail("bone <name> <parent> x y z");
      if (bones.count(name) != 0) return fail("bone " + name + " given twice");
      Bone bone;
      if (parent != "-") {
        // A parent must already be in the map, so it has a lower index than its children. The
        // first bone cannot name one, which makes bone 0 the single root; the pose code relies on
        // that.
        auto it = bones.find(parent);
        if (it == bones.end()) return fail("unknown parent " + parent);
        bone.parent = it->second;
      } else if (!part.bones.empty()) {
        return fail("only the first bone has no parent");
      }
      bone.rest = Translation(x, y, z);
      const int index = static_cast<int>(part.bones.size());
      if (bone.parent >= 0) {
        // This reference holds until the push_back below, which may move the bones. New children
        // go to the end of the sibling chain to keep source order: bones 1, 2 and 3 under bone 0
        // give first child 1, then 1 to 2 and 2 to 3.
        Bone& p = part.bones[static_cast<std::size_t>(bone.parent)];
        if (p.firstChild < 0) {
          p.firstChild = index;
        } else {
          int sibling = p.firstChild;
          while (part.bones[static_cast<std::size_t>(sibling)].nextSibling >= 0)
            sibling = part.bones[static_cast<std::size_t>(sibling)].nextSibling;
          part.bones[static_cast<std::size_t>(sibling)].nextSibling = index;
        }
      }
      // The bones, the names and the box lists grow together, so one index fits all three.
      part.bones.push_back(bone);
      bones[name] = index;
      source->boneNames.push_back(name);
      perBone.emplace_back();
    } else if (word == "box") {
      std::string bone;
      std::string colour;
      float c[3], h[3];
      if (!(words >> bone >> colour >> c[0] >> c[1] >> c[2] >> h[0] >> h[1] >> h[2]))
        return fail("box <bone> <colour> cx cy cz hx hy hz");
      auto it = bones.find(bone);
      if (it == bones.end()) return fail("unknown bone " + bone);
      Primitive& p = perBone[static_cast<std::size_t>(it->second)];
      // The colour is hexadecimal with alpha forced to full: 804020 becomes 0xFF804020. A
      // primitive has one colour, so a bone's last box line sets it for all its boxes.
      p.colour = 0xFF000000u | static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
      AddBox(&p, c[0], c[1], c[2], h[0], h[1], h[2]);
    } else if (word == "pose") {
      HandPose pose;
      if (!(words >> pose.number >> pose.frames >> pose.curlFrom >> pose.curlTo >> pose.thumbFrom >> pose.thumbTo) ||
          pose.frames < 1)
        return fail("pose <number> <frames> <curl from> <curl to> <thumb from> <thumb to>");
      source->poses.push_back(pose);
    } else {
      return fail("unknown word " + word);
    }
  }
  if (part.bones.empty()) return fail("no bones");
  // One primitive per bone with boxes, one skin run each.
  for (std::size_t b = 0; b < perBone.size(); ++b) {
    Primitive& p = perBone[b];
    // Bones without boxes get no primitive, so a primitive's place in the part is not its bone
    // index; the skin run below carries that.
    if (p.vertices.empty()) continue;
    p.textureId = -1;
    p.materialFlags = 0x01;  // two-sided: the mirrored hand turns its winding round
    p.skinRuns.push_back(SkinRun{static_cast<std::uint16_t>(p.vertices.size()), static_cast<std::uint16_t>(b)});
    part.primitives.push_back(p);
  }
  source->mesh.parts.push_back(part);
  return true;
}

// Needs a source that parsed successfully, as it reads the mesh's first part.
std::vector<std::uint8_t> WriteHandBody(const HandSource& source) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> mesh = WriteMesh(source.mesh);
  while (mesh.size() % 4 != 0) mesh.push_back(0);
  // The size is taken after padding, so skipping that many bytes lands exactly on the pose count.
  Put32(out, static_cast<std::uint32_t>(mesh.size()));
  out.insert(out.end(), mesh.begin(), mesh.end());
  Put32(out, static_cast<std::uint32_t>(source.poses.size()));
  const Part& part = source.mesh.parts[0];
  for (const HandPose& pose : source.poses) {
    Put32(out, static_cast<std::uint32_t>(pose.number));
    Put32(out, static_cast<std::uint32_t>(pose.frames));
    Put32(out, static_cast<std::uint32_t>(part.bones.size()));
    for (int f = 0; f < pose.frames; ++f) {
      // Runs from 0 to 1 with both ends included: with 5 frames, frame 1 is at 0.25. A single
      // frame would divide by zero, so it uses the "from" values.
      const float t = pose.frames > 1 ? static_cast<float>(f) / static_cast<float>(pose.frames - 1) : 0.0f;
      const float curl = pose.curlFrom + (pose.curlTo - pose.curlFrom) * t;
      const float thumb = pose.thumbFrom + (pose.thumbTo - pose.thumbFrom) * t;
      for (std::size_t b = 0; b < part.bones.size(); ++b) {
        const auto& rest = part.bones[b].rest;
        std::array<float, 12> m = rest;
        // The root keeps its rest matrix. Other bones keep their rest offset but have their
        // rotation replaced: the bone named exactly "thumb" turns about z by the thumb angle, the
        // others about x by the shared curl.
        if (b > 0) {
          const bool isThumb = source.boneNames[b] == "thumb";
          m = Curl(rest[9], rest[10], rest[11], isThumb ? thumb : curl, isThumb);
        }
        for (float v : m) PutF32(out, v);
      }
    }
  }
  return out;
}

bool WriteHandFile(const std::string& dataDir, const std::string& worldDir, std::string* error) {
  const fs::path sourcePath = fs::path(dataDir) / "world" / "hand.txt";
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    *error = sourcePath.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  HandSource source;
  std::string why;
  if (!ParseHandSource(text.str(), &source, &why)) {
    *error = sourcePath.string() + ": " + why;
    return false;
  }
  std::vector<std::uint8_t> segment;
  Put32(segment, 0);
  Put32(segment, 5);
  const std::vector<std::uint8_t> body = WriteHandBody(source);
  segment.insert(segment.end(), body.begin(), body.end());
  const fs::path path = fs::path(worldDir) / "Data" / "CTR" / "hh.hbn";
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  TWFile file;
  file.SetName(path.string().c_str());
  bool ok = file.Open(TW_FILE_NEW) == TW_OK;
  ok = ok && file.OpenSegment("Hand") == TW_OK &&
       file.WriteSegmentData(segment.data(), static_cast<std::uint32_t>(segment.size())) == TW_OK &&
       file.CloseSegment() == TW_OK;
  // Close stands on the left so that it runs even after a failed step, and its own failure counts
  // too.
  ok = file.Close() == TW_OK && ok;
  if (!ok) {
    *error = path.string() + ": cannot be written";
    return false;
  }
  // The hand's body specification, which the hand reads beside its file.
  const fs::path specSource = fs::path(dataDir) / "world" / "hndspec5.txt";
  const fs::path specPath = fs::path(worldDir) / "Data" / "hndspec5.txt";
  // Replaces an existing copy. The call also resets `ec`, so the result of making the directories
  // does not reach the test below. If the copy fails, the hand file just written stays.
  fs::copy_file(specSource, specPath, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = specPath.string() + ": cannot be written from " + specSource.string();
    return false;
  }
  return true;
}

}  // namespace meshbuild
