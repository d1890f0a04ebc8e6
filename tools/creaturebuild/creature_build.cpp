#include "tools/creaturebuild/creature_build.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace creaturebuild {
namespace {

constexpr float kPi = 3.14159265F;
const char* const kKeyBones[] = {"right_hand", "right_foot", "right_armpit", "belly", "head",
                                 "freeze",     "anus",       "leash",        "itch"};
const char* const kTimes[] = {"pick_up", "grasp",   "catch", "reach_hold", "destroy", "discard",
                              "eat",     "throw",   "put_down", "kick",   "kiss"};

bool ReadText(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// A box's 24 vertices (outward normals, each face's corners across the
// texture) and 12 triangles.
void AddBox(meshbuild::Primitive* p, const float c[3], const float h[3]) {
  static const float kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& n : kFaces) {
    const float u[3] = {n[1] != 0 || n[2] != 0 ? 1.0F : 0.0F, n[0] != 0 ? 1.0F : 0.0F, 0.0F};
    const float w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const auto first = static_cast<std::uint16_t>(p->vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners) {
      meshbuild::Vertex v;
      v.x = c[0] + (n[0] + k[0] * u[0] + k[1] * w[0]) * h[0];
      v.y = c[1] + (n[1] + k[0] * u[1] + k[1] * w[1]) * h[1];
      v.z = c[2] + (n[2] + k[0] * u[2] + k[1] * w[2]) * h[2];
      v.u = (k[0] + 1.0F) * 0.5F;
      v.v = (k[1] + 1.0F) * 0.5F;
      v.nx = n[0], v.ny = n[1], v.nz = n[2];
      p->vertices.push_back(v);
    }
    p->triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
    p->triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
  }
}

// The skin: a two-tone fur of 256 x 256 texels, lighter or darker by the
// tint, four bits each of alpha (opaque), red, green and blue: the layout
// the skin paint and the damage stamps write.
std::vector<std::uint16_t> SkinPixels(float tint) {
  std::vector<std::uint16_t> pixels(65536);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool stripe = ((x / 16 + y / 32) % 2) == 0;
      const float r = (stripe ? 9.0F : 6.5F) * tint, g = (stripe ? 5.5F : 4.0F) * tint,
                  b = (stripe ? 3.0F : 2.0F) * tint;
      auto clamp = [](float v) { return static_cast<std::uint16_t>(v > 15.0F ? 15 : v < 0.0F ? 0 : static_cast<int>(v)); };
      pixels[static_cast<std::size_t>(y * 256 + x)] =
          static_cast<std::uint16_t>(0xF000 | clamp(r) << 8 | clamp(g) << 4 | clamp(b));
    }
  return pixels;
}

const TargetSource* FindTarget(const CreatureSource& source, int form) {
  for (const TargetSource& t : source.targets)
    if (t.form == form) return &t;
  return nullptr;
}

// A full animation (every bone a rotation and a translation channel) whose
// frame f is filled by `pose` from the rest offsets.
template <class Pose>
TW3DJointAnim MakeAnim(const std::vector<TW3DJointTriple>& offsets, int frames, std::int32_t duration, bool cyclic,
                       Pose pose) {
  TW3DJointAnim a;
  const auto bones = static_cast<std::int32_t>(offsets.size());
  a.duration = duration;
  a.cyclic = cyclic ? 1 : 0;
  a.frameCount = frames;
  a.channelCount = bones;
  for (std::int32_t b = 0; b < bones; ++b) {
    a.rotationList.push_back(b);
    a.translationList.push_back(b);
  }
  a.AllocateValues();
  for (int f = 0; f < frames; ++f) {
    // Through the animation: a whole turn for a cycle, half of one otherwise.
    const float t = cyclic ? static_cast<float>(f) / static_cast<float>(frames)
                           : (frames > 1 ? static_cast<float>(f) / static_cast<float>(frames - 1) : 0.0F);
    TW3DJointTriple* rot = a.Rotations(f);
    TW3DJointTriple* tr = a.Translations(f);
    for (std::int32_t b = 0; b < bones; ++b) {
      rot[b] = TW3DJointTriple{{0, 0, 0}};
      tr[b] = offsets[static_cast<std::size_t>(b)];
    }
    pose(t, rot, tr);
  }
  return a;
}

struct Bones {
  std::int32_t root, pelvis, spine, chest, neck, head, jaw, upperL, foreL, handL, upperR, foreR, handR, thighL, shinL,
      footL, thighR, shinR, footR, tail;
};

Bones FindBones(const CreatureSource& s) {
  return {s.Bone("root"),    s.Bone("pelvis"),    s.Bone("spine"),     s.Bone("chest"),  s.Bone("neck"),
          s.Bone("head"),    s.Bone("jaw"),       s.Bone("arm_upper_l"), s.Bone("arm_fore_l"), s.Bone("hand_l"),
          s.Bone("arm_upper_r"), s.Bone("arm_fore_r"), s.Bone("hand_r"), s.Bone("thigh_l"), s.Bone("shin_l"),
          s.Bone("foot_l"),  s.Bone("thigh_r"),   s.Bone("shin_r"),    s.Bone("foot_r"), s.Bone("tail")};
}

// The strike's swing of its limb and the lean of the body (radians).
constexpr float kStrikeSwing = -1.0F;
constexpr float kStrikeLean = 0.3F;

void Swing(TW3DJointTriple* rot, std::int32_t bone, int axis, float angle) {
  if (bone >= 0) rot[bone].v[axis] += angle;
}

// The animation of slot `id` named `name` of kind `kind`.
TW3DJointAnim SlotAnimation(const CreatureSource& source, const std::vector<TW3DJointTriple>& offsets, int id,
                            const std::string& name, int kind) {
  const Bones k = FindBones(source);
  const bool cyclic = (kind & 1) != 0;
  int frames = cyclic ? 16 : 12;
  if (kind == 6) frames = 15;   // odd, not cyclic
  if (kind == 16) frames = 4;   // dropped after loading
  std::int32_t duration = 1000;
  auto has = [&name](const char* word) { return name.find(word) != std::string::npos; };
  if (id >= 16 && id <= 27) duration = 250;
  // The flinch of a blow taken while blocking is short: as long as a strike,
  // the attacker's next blow (its answer to a blocker's flinch) met the
  // blocker each time just as it came back to its guard, so a fighter that
  // once blocked could never leave its guard again and the fight dragged on
  // by a tenth of a blow's damage at a time.
  if (id == 198) duration = 400;
  // So are the hit reactions: as long as a strike, a struck fighter came
  // back to its ready stance just as the attacker's next blow (begun when
  // the first strike ended) landed, and that blow cut short whatever it
  // began, so it never struck back and the fight went to the one that
  // struck first.
  if (id >= 179 && id <= 193) duration = 400;
  if (id == 0) {
    // The reference pose first; then a slow breath.
    return MakeAnim(offsets, frames, 2000, true, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.chest, 0, 0.03F * std::sin(2 * kPi * t));
    });
  }
  if (name == "walk" || name == "run" || has("walk_start") || has("run_start")) {
    const bool run = has("run");
    const float amp = run ? 0.8F : 0.5F, stride = run ? 6.0F : 3.0F;
    duration = run ? 500 : 800;
    TW3DJointAnim a = MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple* tr) {
      const float s = std::sin(2 * kPi * t), c = std::cos(2 * kPi * t);
      Swing(rot, k.thighL, 0, amp * s);
      Swing(rot, k.thighR, 0, -amp * s);
      Swing(rot, k.shinL, 0, 0.3F * amp * (1 - c));
      Swing(rot, k.shinR, 0, 0.3F * amp * (1 + c));
      Swing(rot, k.upperL, 0, -0.6F * amp * s);
      Swing(rot, k.upperR, 0, 0.6F * amp * s);
      if (k.pelvis >= 0) tr[k.pelvis].v[1] += 0.1F * amp * std::fabs(s);
    });
    a.travel = {0.0F, 0.0F, stride};
    a.travelDistance = stride;
    a.motion = stride;
    return a;
  }
  if (has("turn")) {
    const float size = has("small") ? 0.25F : has("big") ? 1.0F : 0.5F;
    const float angle = (has("left") ? 1.0F : -1.0F) * size * kPi;
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.root, 1, angle * t);
      Swing(rot, k.thighL, 0, 0.3F * std::sin(2 * kPi * t));
      Swing(rot, k.thighR, 0, -0.3F * std::sin(2 * kPi * t));
    });
  }
  if (id >= 81 && id <= 84) {
    // The four reaches end with the hand at the corners of the reach's
    // blend: 84 and 83 near, 82 and 81 far, each pair to the two sides of the
    // body, so that a thing between them is met by blending the four.
    const int n = id - 81;
    const float side = n % 2 == 0 ? 1.0F : -1.0F;
    const float far = n <= 1 ? 1.0F : 0.0F;
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.spine, 0, (0.2F + 0.25F * far) * t);
      Swing(rot, k.upperR, 0, -(0.8F + 0.5F * far) * t);
      Swing(rot, k.upperR, 2, side * 0.4F * t);
    });
  }
  if (id >= 113 && id <= 116) {
    // The four stomps end with the right foot at the corners of the stomp's
    // blend, as the reaches do with the hand: 116 and 115 near, 114 and 113
    // far, each pair to the two sides of the body. Feet that all came down
    // on one spot would leave the blend no depth, and no stomp could be aimed.
    const int n = id - 113;
    const float side = n % 2 == 0 ? 1.0F : -1.0F;
    const float far = n <= 1 ? 1.0F : 0.0F;
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.thighR, 0, -(0.4F + 0.5F * far) * t);
      Swing(rot, k.thighR, 2, side * 0.3F * t);
      Swing(rot, k.spine, 0, 0.1F * far * t);
    });
  }
  if (id >= 85 && id <= 86) {
    // The hold and take end with the hand at places of their own.
    const int n = id - 81;
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.upperR, 0, -(0.5F + 0.35F * static_cast<float>(n)) * t);
      Swing(rot, k.upperR, 2, 0.15F * static_cast<float>(n % 4) * t);
      Swing(rot, k.foreR, 0, -0.2F * static_cast<float>(n % 3) * t);
      Swing(rot, k.spine, 0, 0.1F * static_cast<float>(n) * t);
    });
  }
  if (has("sleep") || has("sit") || has("lie") || has("faint") || has("poo") || has("kneel") || has("crouch")) {
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple* tr) {
      const float down = cyclic ? 1.0F : (has("end") || has("get_up") ? 1.0F - t : t);
      if (k.pelvis >= 0) tr[k.pelvis].v[1] -= 1.2F * down;
      Swing(rot, k.thighL, 0, -1.2F * down);
      Swing(rot, k.thighR, 0, -1.2F * down);
      Swing(rot, k.shinL, 0, 1.4F * down);
      Swing(rot, k.shinR, 0, 1.4F * down);
      if (cyclic) Swing(rot, k.chest, 0, 0.04F * std::sin(2 * kPi * t));
    });
  }
  if (id >= 16 && id <= 27) {
    const float open = 0.1F + 0.03F * static_cast<float>(id - 16);
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.jaw, 0, open * std::sin(kPi * t));
      Swing(rot, k.head, 2, 0.05F * static_cast<float>(id % 3) * std::sin(kPi * t));
    });
  }
  if (id == 225) {
    // The catch: both arms reach out forward, furthest at the middle, with
    // the body's sway kept.
    return MakeAnim(offsets, frames, duration, true, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      const float out = std::sin(kPi * t);
      Swing(rot, k.pelvis, 2, 0.2F * std::sin(2 * kPi * t));
      Swing(rot, k.upperL, 0, kStrikeSwing * 1.4F * out);
      Swing(rot, k.upperR, 0, kStrikeSwing * 1.4F * out);
    });
  }
  if (has("dance")) {
    const float sway = 0.2F + 0.04F * static_cast<float>(id % 9);
    return MakeAnim(offsets, frames, duration, true, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      const float s = std::sin(2 * kPi * t);
      Swing(rot, k.pelvis, 2, sway * s);
      Swing(rot, k.upperL, 2, -1.2F - 0.3F * s);
      Swing(rot, k.upperR, 2, 1.2F - 0.3F * s);
      Swing(rot, k.head, 1, 0.3F * s);
    });
  }
  if (id >= 125 && id <= 136) {
    // A strike: the striking limb (right and left arm, right and left leg in
    // turn) swings out forward with the body leaning in, furthest at the
    // middle of the move.
    const std::int32_t limbs[4] = {k.upperR, k.upperL, k.thighR, k.thighL};
    const std::int32_t limb = limbs[(id - 125) % 4];
    const float reach = id == 130 ? 1.6F : 1.3F;
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      const float out = std::sin(kPi * t);
      Swing(rot, limb, 0, kStrikeSwing * reach * out);
      Swing(rot, k.spine, 0, kStrikeLean * out);
    });
  }
  if (id == 137 || id == 138) {
    // The fight's steps forward (along -z) and back.
    TW3DJointAnim a = MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      Swing(rot, k.thighL, 0, 0.3F * std::sin(kPi * t));
      Swing(rot, k.thighR, 0, -0.3F * std::sin(kPi * t));
    });
    // A stride of a fighter's step: ten of them cross the gap between two
    // fighters at the two sides of their ring.
    const float stride = id == 137 ? -1.0F : 1.0F;
    a.travel = {0.0F, 0.0F, stride};
    a.travelDistance = std::fabs(stride);
    return a;
  }
  if (name == "fall") {
    // Falling through the vortex: limbs spread wide and flailing slowly,
    // the body tumbling a little about its length.
    return MakeAnim(offsets, frames, 3000, true, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      const float s = std::sin(2 * kPi * t), c = std::cos(2 * kPi * t);
      Swing(rot, k.upperL, 2, -1.3F - 0.25F * s);
      Swing(rot, k.upperR, 2, 1.3F - 0.25F * c);
      Swing(rot, k.thighL, 2, -0.5F - 0.15F * c);
      Swing(rot, k.thighR, 2, 0.5F + 0.15F * s);
      Swing(rot, k.spine, 0, 0.15F * s);
      Swing(rot, k.head, 0, -0.2F + 0.1F * c);
    });
  }
  if (has("slap_reaction")) {
    // A flinch: the upper body jerks back and away from the blow (more for
    // a hard one, lower down for a low hit), then recovers.
    const float hard = has("soft") ? 0.5F : 1.0F;
    const float high = has("high") ? 1.0F : has("middle") ? 0.6F : 0.3F;
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      const float jerk = t < 0.25F ? t / 0.25F : (1.0F - t) / 0.75F;
      Swing(rot, k.spine, 0, -0.6F * hard * jerk * (1.0F - 0.5F * high));
      Swing(rot, k.chest, 0, -0.5F * hard * jerk * high);
      Swing(rot, k.head, 2, 0.7F * hard * jerk * high);
      Swing(rot, k.upperL, 2, -0.9F * hard * jerk);
      Swing(rot, k.upperR, 2, 0.9F * hard * jerk);
    });
  }
  if (has("stroke_reaction")) {
    // A pleased wriggle towards the stroked place.
    const float lean = 0.15F + 0.03F * static_cast<float>(id - 154);
    return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
      const float s = std::sin(kPi * t);
      Swing(rot, k.head, 1, lean * std::sin(3 * kPi * t));
      Swing(rot, k.chest, 2, lean * s);
      Swing(rot, k.tail, 1, 0.6F * std::sin(4 * kPi * t));
    });
  }
  // Everything else: a swing of one group of limbs, its size and axis by
  // the slot, so that no two slots move alike.
  const std::int32_t groups[5][4] = {{k.upperL, k.foreL, k.upperR, k.foreR},
                                     {k.thighL, k.shinL, k.thighR, k.shinR},
                                     {k.neck, k.head, k.jaw, -1},
                                     {k.spine, k.chest, k.pelvis, -1},
                                     {k.tail, k.upperR, k.foreR, k.handR}};
  const int group = id % 5, axis = id % 3;
  const float amp = 0.2F + 0.05F * static_cast<float>(id % 7);
  return MakeAnim(offsets, frames, duration, cyclic, [&](float t, TW3DJointTriple* rot, TW3DJointTriple*) {
    const float s = cyclic ? std::sin(2 * kPi * t) : std::sin(kPi * t);
    for (int i = 0; i < 4; ++i) Swing(rot, groups[group][i], axis, (i % 2 == 0 ? amp : -0.5F * amp) * s);
  });
}

int SpecKind(const MorphSpec& spec, int id, std::string* name) {
  for (int p = 0; p < spec.partCount; ++p) {
    if (id < spec.parts[p].itemCount) {
      *name = spec.parts[p].itemNames[id];
      return spec.parts[p].itemKinds[id];
    }
    id -= spec.parts[p].itemCount;
  }
  name->clear();
  return -1;
}

// The run of the primitive's skin runs holding vertex `v`.
std::int32_t RunOf(const meshbuild::Primitive& p, int v) {
  int first = 0;
  for (std::size_t r = 0; r < p.skinRuns.size(); ++r) {
    if (v < first + p.skinRuns[r].count) return static_cast<std::int32_t>(r);
    first += p.skinRuns[r].count;
  }
  return 0;
}

TW3DSurfacePoint PointOnBox(const meshbuild::Primitive& p, int firstVertex) {
  TW3DSurfacePoint point;
  point.group = 0;
  for (int i = 0; i < 3; ++i) {
    point.vertex[i] = firstVertex + i;
    point.run[i] = RunOf(p, firstVertex + i);
  }
  point.w1 = 0.33F;
  point.w2 = 0.33F;
  return point;
}

// A point of a box's face by its weights on the face's second triangle
// (first corner, then the far corner and the corner beside it): (w1, w2)
// (0.25, 0.5) is the face's upper left quarter's middle, (0.75, 0) the
// upper right's.
TW3DSurfacePoint PointOnFace(const meshbuild::Primitive& p, int firstVertex, float w1, float w2) {
  TW3DSurfacePoint point;
  point.group = 0;
  const int corners[3] = {firstVertex, firstVertex + 2, firstVertex + 3};
  for (int i = 0; i < 3; ++i) {
    point.vertex[i] = corners[i];
    point.run[i] = RunOf(p, corners[i]);
  }
  point.w1 = w1;
  point.w2 = w2;
  return point;
}

}  // namespace

std::int32_t CreatureSource::Bone(const std::string& name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<std::int32_t>(i);
  return -1;
}

bool ParseCreatureSource(const std::string& text, CreatureSource* source, std::string* error) {
  *source = CreatureSource{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "mesh") {
      if (!(words >> source->mesh)) return fail("mesh <name>");
    } else if (word == "bone") {
      BoneSource b;
      std::string parent;
      if (!(words >> b.name >> parent >> b.offset[0] >> b.offset[1] >> b.offset[2])) return fail("bone <name> <parent> x y z");
      if (source->Bone(b.name) >= 0) return fail("bone " + b.name + " given twice");
      if (parent != "-" && (b.parent = source->Bone(parent)) < 0) return fail("unknown parent " + parent);
      source->bones.push_back(b);
    } else if (word == "box") {
      BoxSource box;
      std::string bone;
      if (!(words >> bone >> box.centre[0] >> box.centre[1] >> box.centre[2] >> box.half[0] >> box.half[1] >> box.half[2]))
        return fail("box <bone> cx cy cz hx hy hz");
      if ((box.bone = source->Bone(bone)) < 0) return fail("unknown bone " + bone);
      source->boxes.push_back(box);
    } else if (word == "torso" || word == "limb") {
      std::string bone;
      if (!(words >> bone) || source->Bone(bone) < 0) return fail("unknown bone " + bone);
      auto& list = word == "torso" ? source->torso : source->limb;
      list.resize(source->bones.size());
      list[static_cast<std::size_t>(source->Bone(bone))] = 1;
    } else if (word == "target") {
      TargetSource t;
      if (!(words >> t.form >> t.mesh >> t.girth >> t.stretch >> t.tint) || t.form < 2 || t.form > 7)
        return fail("target <form 2..7> <mesh> <girth> <stretch> <tint>");
      if (FindTarget(*source, t.form) != nullptr) return fail("target form given twice");
      source->targets.push_back(t);
    } else if (word == "key") {
      std::string name, bone;
      if (!(words >> name >> bone) || source->Bone(bone) < 0) return fail("key <name> <bone>");
      source->keyBones[name] = source->Bone(bone);
    } else if (word == "time") {
      std::string name;
      std::int32_t ms = 0;
      if (!(words >> name >> ms) || ms < 0) return fail("time <name> <ms>");
      source->times[name] = ms;
    } else if (word == "bodies") {
      std::string name;
      while (words >> name) {
        if (name.size() >= 32 || name.find_first_of("/\\:.") != std::string::npos) return fail("body name " + name);
        source->bodies.push_back(name);
      }
    } else {
      return fail("unknown word " + word);
    }
  }
  number = 0;
  if (source->mesh.empty() || source->bones.empty() || source->boxes.empty()) return fail("no mesh, bones or boxes");
  for (const char* key : kKeyBones)
    if (source->keyBones.count(key) == 0) return fail(std::string("no key bone ") + key);
  for (const char* time : kTimes)
    if (source->times.count(time) == 0) return fail(std::string("no key time ") + time);
  if (source->bodies.empty()) return fail("no body names");
  source->torso.resize(source->bones.size());
  source->limb.resize(source->bones.size());
  return true;
}

std::vector<TW3DJointTriple> FormOffsets(const CreatureSource& source, int form) {
  const TargetSource* target = form >= 2 ? FindTarget(source, form) : nullptr;
  std::vector<TW3DJointTriple> offsets;
  for (const BoneSource& b : source.bones) {
    TW3DJointTriple t{{b.offset[0], b.offset[1], b.offset[2]}};
    if (target != nullptr && b.parent >= 0) {
      // A limb's child sits further along the stretched limb; bones on a
      // widened torso sit further out.
      if (source.limb[static_cast<std::size_t>(b.parent)] != 0) t.v[1] *= target->stretch;
      if (source.torso[static_cast<std::size_t>(b.parent)] != 0) {
        t.v[0] *= target->girth;
        t.v[2] *= target->girth;
      }
    }
    offsets.push_back(t);
  }
  return offsets;
}

meshbuild::Mesh BuildFormMesh(const CreatureSource& source, int form) {
  const TargetSource* target = form >= 2 ? FindTarget(source, form) : nullptr;
  const std::vector<TW3DJointTriple> offsets = FormOffsets(source, form);
  meshbuild::Part part;
  part.flags = 1;  // skinned
  for (std::size_t b = 0; b < source.bones.size(); ++b) {
    meshbuild::Bone bone;
    bone.parent = source.bones[b].parent;
    bone.rest = meshbuild::Translation(offsets[b].v[0], offsets[b].v[1], offsets[b].v[2]);
    part.bones.push_back(bone);
  }
  for (std::size_t b = 0; b < part.bones.size(); ++b) {
    const std::int32_t parent = part.bones[b].parent;
    if (parent < 0) continue;
    // Children in bone order: the first child, then siblings.
    auto& p = part.bones[static_cast<std::size_t>(parent)];
    if (p.firstChild < 0) {
      p.firstChild = static_cast<std::int32_t>(b);
    } else {
      std::int32_t s = p.firstChild;
      while (part.bones[static_cast<std::size_t>(s)].nextSibling >= 0) s = part.bones[static_cast<std::size_t>(s)].nextSibling;
      part.bones[static_cast<std::size_t>(s)].nextSibling = static_cast<std::int32_t>(b);
    }
  }
  // One primitive: each bone's boxes in bone order, one skin run each.
  meshbuild::Primitive primitive;
  primitive.textureId = 0x4C00;
  // Opaque and textured: the skin (and every mark painted into it) shows.
  primitive.mode = 2;
  for (std::size_t b = 0; b < source.bones.size(); ++b) {
    const std::size_t before = primitive.vertices.size();
    for (const BoxSource& box : source.boxes) {
      if (box.bone != static_cast<std::int32_t>(b)) continue;
      float c[3] = {box.centre[0], box.centre[1], box.centre[2]}, h[3] = {box.half[0], box.half[1], box.half[2]};
      if (target != nullptr && source.torso[b] != 0) h[0] *= target->girth, h[2] *= target->girth;
      if (target != nullptr && source.limb[b] != 0) h[1] *= target->stretch, c[1] *= target->stretch;
      if (target != nullptr && (form == 6 || form == 7) && source.limb[b] != 0)
        h[0] *= target->girth, h[2] *= target->girth;
      AddBox(&primitive, c, h);
    }
    const std::size_t added = primitive.vertices.size() - before;
    if (added > 0) primitive.skinRuns.push_back({static_cast<std::uint16_t>(added), static_cast<std::uint16_t>(b)});
  }
  part.primitives.push_back(primitive);
  meshbuild::Mesh mesh;
  mesh.flags = 0x100 | 0x2000;
  mesh.parts.push_back(part);
  meshbuild::EmbeddedTexture skin;
  skin.typeWord = 0x4C00;
  skin.pixels = SkinPixels(target != nullptr && form <= 3 ? target->tint : 1.0F);
  mesh.textures.push_back(skin);
  return mesh;
}

bool BuildAnimations(const CreatureSource& source, const MorphSpec& spec,
                     std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds>* anims, std::string* error) {
  const std::vector<TW3DJointTriple> offsets = FormOffsets(source, 1);
  for (int id = 0; id < kMorphAnimIds; ++id) {
    std::string name;
    const int kind = SpecKind(spec, id, &name);
    (*anims)[static_cast<std::size_t>(id)].reset();
    if (kind <= 0) continue;
    (*anims)[static_cast<std::size_t>(id)] = std::make_unique<TW3DJointAnim>(SlotAnimation(source, offsets, id, name, kind));
  }
  return CheckAnimations(spec, *anims, error);
}

bool CheckAnimations(const MorphSpec& spec, const std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds>& anims,
                     std::string* error) {
  int total = 0;
  for (int p = 0; p < spec.partCount; ++p) total += spec.parts[p].itemCount;
  if (total > kMorphAnimIds) {
    *error = "the specification lists " + std::to_string(total) + " animations, more than 232";
    return false;
  }
  for (int id = 0; id < kMorphAnimIds; ++id) {
    std::string name;
    const int kind = SpecKind(spec, id, &name);
    const TW3DJointAnim* a = anims[static_cast<std::size_t>(id)].get();
    auto fail = [&](const char* why) {
      *error = "animation " + std::to_string(id) + " \"" + name + "\": " + why;
      return false;
    };
    if (kind <= 0) {
      if (a != nullptr) return fail("made for a slot without an animation");
      continue;
    }
    if (a == nullptr || a->frameCount < 1) return fail("missing");
    if ((kind & 1) != 0 && a->cyclic == 0) return fail("must be cyclic");
    if ((kind & 2) != 0 && a->cyclic != 0) return fail("must not be cyclic");
    if ((kind & 4) != 0 && a->frameCount % 2 == 0) return fail("needs an odd frame count");
    if ((kind & 8) != 0 && a->frameCount % 2 != 0) return fail("needs an even frame count");
  }
  return true;
}

bool BuildBody(const CreatureSource& source, const MorphSpec& spec, const std::string& name, TW3DCreature* body,
               std::string* error) {
  std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds> anims;
  if (!BuildAnimations(source, spec, &anims, error)) return false;
  const auto bones = static_cast<std::int32_t>(source.bones.size());
  body->boneCount = bones;
  std::snprintf(body->formName[1].data(), 32, "%s", source.mesh.c_str());
  for (const TargetSource& t : source.targets)
    std::snprintf(body->formName[static_cast<std::size_t>(t.form)].data(), 32, "%s", t.mesh.c_str());
  for (int id = 0; id < kMorphAnimIds; ++id) {
    if (!anims[static_cast<std::size_t>(id)]) continue;
    body->animSet[1].anim[static_cast<std::size_t>(id)] = std::move(anims[static_cast<std::size_t>(id)]);
    body->animSet[1].state[static_cast<std::size_t>(id)] = 2;
  }
  // Each target form stores its own reference pose; its other animations
  // are derived from the base form's when the body loads.
  const TW3DJointAnim& stand = *body->animSet[1].anim[0];
  for (int form = 2; form <= 5; ++form) {
    if (body->formName[static_cast<std::size_t>(form)][0] == 0) continue;
    const std::vector<TW3DJointTriple> offsets = FormOffsets(source, form);
    auto reference = std::make_unique<TW3DJointAnim>(stand);
    for (int f = 0; f < reference->frameCount; ++f)
      for (std::int32_t b = 0; b < bones; ++b) reference->Translations(f)[b] = offsets[static_cast<std::size_t>(b)];
    body->animSet[static_cast<std::size_t>(form)].anim[0] = std::move(reference);
    body->animSet[static_cast<std::size_t>(form)].state[0] = 2;
  }
  // Footsteps on the walk and the run, a flagged cue at the throw's release
  // and one as the body appears.
  body->animEvents[1] = {{0, 400, 3, 1}, {0, 0, 3, 0}};
  body->animEvents[2] = {{0, 250, 4, 1}, {0, 0, 4, 0}};
  body->animEvents[91] = {{2, 350, 2, 0}};
  body->animEvents[109] = {{0, 100, 3, 0}};

  TW3DCreatureKeys& k = body->keys;
  k.rightHand = source.keyBones.at("right_hand");
  k.rightFoot = source.keyBones.at("right_foot");
  k.rightArmpit = source.keyBones.at("right_armpit");
  k.bellyBone = source.keyBones.at("belly");
  k.headBone = source.keyBones.at("head");
  k.freezeBone = source.keyBones.at("freeze");
  k.anus = source.keyBones.at("anus");
  k.leashBone = source.keyBones.at("leash");
  k.itchBone = source.keyBones.at("itch");
  k.pickUpTime = source.times.at("pick_up");
  k.graspTime = source.times.at("grasp");
  k.catchTime = source.times.at("catch");
  k.reachHoldTime = source.times.at("reach_hold");
  k.destroyTime = source.times.at("destroy");
  k.discardTime = source.times.at("discard");
  k.eatTime = source.times.at("eat");
  k.throwTime = source.times.at("throw");
  k.putDownTime = source.times.at("put_down");
  k.kickTime = source.times.at("kick");
  k.kissTime = source.times.at("kiss");
  // The skin point on the chest, the eyes and lids on the head's front face.
  const meshbuild::Mesh mesh = BuildFormMesh(source, 1);
  const meshbuild::Primitive& primitive = mesh.parts[0].primitives[0];
  auto firstVertexOf = [&](std::int32_t bone) {
    int first = 0;
    for (const meshbuild::SkinRun& run : primitive.skinRuns) {
      if (run.bone == bone) return first;
      first += run.count;
    }
    return 0;
  };
  const int chest = firstVertexOf(source.Bone("chest")), head = firstVertexOf(k.headBone);
  k.skinPointPresent = {1, 0};
  k.skinPoint[0] = PointOnBox(primitive, chest + 16);  // the front face
  k.eyeScale = 1.0F;
  // The eyes high on the head's front face, a quarter of its width either
  // side of the middle; each lid's hinge point beside its eye towards the
  // middle. The eyeballs sit on their points (depth 0). Lid angles in half
  // turns: at rest a little back, closed a quarter turn over the eye, open
  // three quarters back less the eye's own tilt.
  const float eyeWeights[4][2] = {{0.25F, 0.5F}, {0.75F, 0.0F}, {0.4F, 0.35F}, {0.6F, 0.15F}};
  for (int e = 0; e < 4; ++e) {
    k.eyes[static_cast<std::size_t>(e)].point =
        PointOnFace(primitive, head + 16, eyeWeights[e][0], eyeWeights[e][1]);
    k.eyes[static_cast<std::size_t>(e)].present = 1;
    k.eyes[static_cast<std::size_t>(e)].value = 0.0F;
  }
  k.lidAngles = {{{0.0F, 0.0F, 0.0F}, {-0.15F, 0.5F, -0.75F}, {0.0F, 0.0F, 0.0F}}};
  std::snprintf(k.soundBank.data(), 32, "%s", name.c_str());
  k.danceMultipliers.fill(1);
  const std::int32_t strikers[4] = {k.rightHand, source.Bone("hand_l"), k.rightFoot, source.Bone("foot_l")};
  for (int i = 0; i < kCreatureFightMoves; ++i)
    k.fightMoves[static_cast<std::size_t>(i)] = {300 + 20 * i, strikers[i % 4], i % 3};
  for (auto& mark : k.markings) mark = {};
  k.markings[0] = {1, 64U | 96U << 8, 16, 0, 0};
  k.markings[1] = {1, 160U | 96U << 8, 16, 1, 0};
  k.boneOneFlip = 0;
  // Twins by name: "_l" and "_r" swap, other bones are their own.
  k.mirror.clear();
  for (const BoneSource& b : source.bones) {
    std::string twin = b.name;
    if (twin.size() > 2 && twin.compare(twin.size() - 2, 2, "_l") == 0) twin.back() = 'r';
    else if (twin.size() > 2 && twin.compare(twin.size() - 2, 2, "_r") == 0) twin.back() = 'l';
    const std::int32_t t = source.Bone(twin);
    k.mirror.push_back(t >= 0 ? t : source.Bone(b.name));
  }
  return true;
}

bool WriteCreatureFiles(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                        std::string* error) {
  const fs::path data = fs::path(dataDir) / "world";
  const fs::path world = fs::path(worldDir) / "Data";
  std::string text, specText, why;
  CreatureSource source;
  if (!ReadText(data / "creature.txt", &text)) {
    *error = "world/creature.txt: missing";
    return false;
  }
  if (!ParseCreatureSource(text, &source, &why)) {
    *error = "world/creature.txt: " + why;
    return false;
  }
  auto spec = std::make_unique<MorphSpec>();
  if (!ReadText(data / "ctrspec27.txt", &specText) || spec->ReadText(specText) == 0 || spec->header != 27) {
    *error = "world/ctrspec27.txt: " + (spec->Error().empty() ? std::string("missing or not number 27") : spec->Error());
    return false;
  }
  std::error_code ec;
  fs::create_directories(world / "creaturemesh", ec);
  fs::create_directories(world / "CTR", ec);
  auto emit = [&](const fs::path& path, const std::vector<std::uint8_t>& bytes, const std::string& relative) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      *error = relative + ": cannot be written";
      return false;
    }
    written->push_back(relative);
    return true;
  };
  for (int form = 1; form <= 7; ++form) {
    const TargetSource* target = form >= 2 ? FindTarget(source, form) : nullptr;
    if (form >= 2 && target == nullptr) continue;
    const std::string name = form == 1 ? source.mesh : target->mesh;
    if (!emit(world / "creaturemesh" / (name + ".T3D"), meshbuild::WriteMesh(BuildFormMesh(source, form)),
              "Data/creaturemesh/" + name + ".T3D"))
      return false;
  }
  if (!emit(world / "ctrspec27.txt", std::vector<std::uint8_t>(specText.begin(), specText.end()), "Data/ctrspec27.txt"))
    return false;
  // One body, written under each name with its own sound bank.
  TW3DCreature body;
  if (!BuildBody(source, *spec, source.bodies.front(), &body, &why)) {
    *error = "world/creature.txt: " + why;
    return false;
  }
  for (const std::string& name : source.bodies) {
    std::snprintf(body.keys.soundBank.data(), 32, "%s", name.c_str());
    const fs::path path = world / "CTR" / (name + ".cbn");
    if (body.SaveBody(path.string().c_str()) == 0) {
      *error = "Data/CTR/" + name + ".cbn: " + Morphable::LoadErrorText();
      return false;
    }
    written->push_back("Data/CTR/" + name + ".cbn");
  }
  return true;
}

}  // namespace creaturebuild
