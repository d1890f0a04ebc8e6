/*
 * Makes a scaled hand mesh, animations for that hand and animations for a one-bone boat from two
 * text sources, and writes them to one directory. Both texts are parsed before anything is
 * written. The hand's skeleton comes from the hand source, and its mesh and animations must use
 * the same scale, because each frame stores complete bone matrices, offsets included. Frames are
 * evenly spaced steps from a "from" value to a "to" value, with a sine added for the boat's
 * height.
 */
#include "tools/meshbuild/intro_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace meshbuild {
namespace {

// Takes only the offset from `rest`; its rotation is replaced by the turn about z or x, with the
// angle in radians.
std::array<float, 12> Bend(const std::array<float, 12>& rest, float angle, bool aboutZ) {
  const float c = std::cos(angle), s = std::sin(angle);
  if (aboutZ) return {c, s, 0, -s, c, 0, 0, 0, 1, rest[9], rest[10], rest[11]};
  return {1, 0, 0, 0, c, s, 0, -s, c, rest[9], rest[10], rest[11]};
}

bool ReadText(const fs::path& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

// Here '#' marks a comment only at the start of a line's first word. A repeated "hand" line
// replaces the earlier scale, while animation lines add up in order.
bool ParseIntroSource(const std::string& text, IntroSource* source, std::string* error) {
  *source = IntroSource{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    // Stays false for an unknown key as well, so both kinds of error share the report below.
    bool ok = false;
    if (key == "hand") {
      ok = static_cast<bool>(words >> source->handScale) && source->handScale > 0.0f;
    } else if (key == "handanim") {
      IntroHandAnim a;
      ok = static_cast<bool>(words >> a.name >> a.duration >> a.frames >> a.riseFrom >> a.riseTo >> a.curlFrom >>
                             a.curlTo >> a.thumbFrom >> a.thumbTo);
      // Two frames are the least allowed because the animation builders divide by frames - 1.
      ok = ok && a.duration > 0 && a.frames >= 2;
      if (ok) source->hands.push_back(a);
    } else if (key == "boatanim") {
      IntroBoatAnim a;
      ok =
          static_cast<bool>(words >> a.name >> a.duration >> a.frames >> a.xFrom >> a.zFrom >> a.xTo >> a.zTo >> a.bob);
      ok = ok && a.duration > 0 && a.frames >= 2;
      if (ok) source->boats.push_back(a);
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + ": " +
               (key == "hand" || key == "handanim" || key == "boatanim" ? "malformed " + key : "unknown word " + key);
      return false;
    }
  }
  return true;
}

Mesh IntroHandMesh(const HandSource& hand, float scale) {
  // Works on a copy, leaving the source for the animations, which apply the scale themselves.
  // Normals need no change, as an even scale keeps directions.
  Mesh m = hand.mesh;
  for (Part& part : m.parts) {
    for (Primitive& p : part.primitives)
      for (Vertex& v : p.vertices) v.x *= scale, v.y *= scale, v.z *= scale;
    // Elements 9 to 11 are the bone's offset from its parent. They shrink or grow with the
    // vertices so the joints stay in place within the body; the rotation values must not be
    // scaled.
    for (Bone& b : part.bones)
      for (int i = 9; i < 12; ++i) b.rest[static_cast<std::size_t>(i)] *= scale;
  }
  return m;
}

Anim IntroHandAnimation(const HandSource& hand, float scale, const IntroHandAnim& a) {
  Anim anim;
  anim.name = a.name;
  anim.duration = a.duration;
  const Part& part = hand.mesh.parts[0];
  for (int f = 0; f < a.frames; ++f) {
    // Five frames give 0, 0.25, 0.5, 0.75 and 1, so the last frame reaches the "to" values
    // exactly.
    const float t = static_cast<float>(f) / static_cast<float>(a.frames - 1);
    const float curl = a.curlFrom + (a.curlTo - a.curlFrom) * t;
    const float thumb = a.thumbFrom + (a.thumbTo - a.thumbFrom) * t;
    std::vector<std::array<float, 12>> bones;
    for (std::size_t b = 0; b < part.bones.size(); ++b) {
      std::array<float, 12> m = part.bones[b].rest;
      // Scaled before the branch below, since the bend copies the offset from `m`.
      for (int i = 9; i < 12; ++i) m[static_cast<std::size_t>(i)] *= scale;
      // The root keeps its rest rotation and rises along y. The rise is added after scaling and so
      // is in final units: a rest height of 2 at scale 0.5 with a rise of 3 gives 4.
      if (b == 0)
        m[10] += a.riseFrom + (a.riseTo - a.riseFrom) * t;
      else
        m = Bend(m, hand.boneNames[b] == "thumb" ? thumb : curl, hand.boneNames[b] == "thumb");
      bones.push_back(m);
    }
    anim.frames.push_back({bones});
  }
  return anim;
}

Anim IntroBoatAnimation(const IntroBoatAnim& a) {
  Anim anim;
  anim.name = a.name;
  anim.duration = a.duration;
  constexpr float kTwoPi = 6.2831853f;
  for (int f = 0; f < a.frames; ++f) {
    const float t = static_cast<float>(f) / static_cast<float>(a.frames - 1);
    // The duration is in milliseconds; the bob needs seconds to keep its rate whatever the length.
    const float seconds = t * static_cast<float>(a.duration) * 0.001f;
    // Two swings a second. Over 1000 ms, 9 frames put frame 1 at 0.125 s, the top of a swing,
    // where y equals `bob`; 5 frames would land on the zero crossings each time and show
    // practically no bob.
    const float y = a.bob * std::sin(kTwoPi * 2.0f * seconds);
    const std::array<float, 12> root{
        1, 0, 0, 0, 1, 0, 0, 0, 1, a.xFrom + (a.xTo - a.xFrom) * t, y, a.zFrom + (a.zTo - a.zFrom) * t};
    anim.frames.push_back({{root}});
  }
  return anim;
}

bool WriteIntroFiles(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                     std::string* error) {
  // The parsers report just a line number, so `why` takes their text and the path is put in front
  // of it.
  std::string handText, introText, why;
  const fs::path handPath = fs::path(dataDir) / "world" / "hand.txt";
  const fs::path introPath = fs::path(dataDir) / "world" / "intro.txt";
  if (!ReadText(handPath, &handText, error) || !ReadText(introPath, &introText, error)) return false;
  HandSource hand;
  if (!ParseHandSource(handText, &hand, &why)) {
    *error = handPath.string() + ": " + why;
    return false;
  }
  IntroSource intro;
  if (!ParseIntroSource(introText, &intro, &why)) {
    *error = introPath.string() + ": " + why;
    return false;
  }
  const fs::path dir = fs::path(worldDir) / "Data" / "MISC";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A name is listed only once its write has succeeded. The write runs while the arguments are
  // evaluated, so `ok` is already its result, and after a failure `written` still names the
  // finished files.
  auto wrote = [&](bool ok, const std::string& name) {
    if (ok) written->push_back("Data/MISC/" + name);
    return ok;
  };
  if (!wrote(WriteMeshFile((dir / "hand_intro.t3d").string(), IntroHandMesh(hand, intro.handScale), error),
             "hand_intro.t3d"))
    return false;
  // The name given in the source becomes the file name, so animations need different names to get
  // files of their own, across hands and boats alike.
  for (const IntroHandAnim& a : intro.hands)
    if (!wrote(WriteAnimFile((dir / (a.name + ".anm")).string(), IntroHandAnimation(hand, intro.handScale, a), error),
               a.name + ".anm"))
      return false;
  for (const IntroBoatAnim& a : intro.boats)
    if (!wrote(WriteAnimFile((dir / (a.name + ".anm")).string(), IntroBoatAnimation(a), error), a.name + ".anm"))
      return false;
  return true;
}

}  // namespace meshbuild
