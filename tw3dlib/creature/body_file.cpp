// The turn side's body-file reader: the drawn loader's checks over the same
// bytes, keeping only what the turn-side body poses and acts with.
#include "tw3dlib/creature/body_file.h"

#include <cstdio>
#include <cstring>

#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr std::uint32_t kBodyVersion = 21;
// Checked against the segment's second word and also used to build the specification's file name,
// so changing it changes which text file TW3DReadBodyFile opens.
constexpr std::uint32_t kDataVersion = 27;
constexpr std::uint32_t kMorphVersion = 6;
constexpr int kForms = 8;
constexpr int kStoredForms = 6;  // animation tables of forms 1..5
constexpr int kDiscardKind = 16;
constexpr int kFightMoves = 12;
constexpr int kMarkings = 8;
constexpr std::uint32_t kChainWords = 19;
constexpr std::uint32_t kPointBytes = 9 * 4;

// Cursor over a borrowed byte buffer. Failure is sticky: after one refused read every later read
// fails too, so a long run of reads can go unchecked and be judged once through Ok(). The cursor
// never passes the end, which keeps size_ - at_ from wrapping below zero.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}
  bool U32(std::uint32_t* out) {
    if (!ok_ || size_ - at_ < 4) return ok_ = false;
    // The word is assembled byte by byte, low byte first, so neither alignment nor the host's byte
    // order matters. A refused read leaves *out as it was, so callers preset their variables.
    const std::uint8_t* b = data_ + at_;
    *out = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    at_ += 4;
    return true;
  }
  bool I32(std::int32_t* out) {
    std::uint32_t v = 0;
    if (!U32(&v)) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
  }
  bool F32(float* out) {
    std::uint32_t v = 0;
    if (!U32(&v)) return false;
    std::memcpy(out, &v, 4);
    return true;
  }
  bool Name(char out[32]) {
    if (!ok_ || size_ - at_ < 32) return ok_ = false;
    std::memcpy(out, data_ + at_, 32);
    at_ += 32;
    // The field is 32 bytes whatever the text's length, and a zero must lie inside it; otherwise
    // later string calls on the copy would run past the array.
    if (std::memchr(out, 0, 32) == nullptr) return ok_ = false;
    return true;
  }
  bool Skip(std::uint32_t count) {
    // Compares with the bytes left instead of adding count to at_, because a huge count could wrap
    // the sum and pass.
    if (!ok_ || count > size_ - at_) return ok_ = false;
    at_ += count;
    return true;
  }
  std::uint32_t At() const { return at_; }
  std::uint32_t Size() const { return size_; }
  const std::uint8_t* Data() const { return data_; }
  bool Ok() const { return ok_; }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t at_ = 0;
  bool ok_ = true;
};


// Does no bounds test of its own: the caller must have four readable bytes at p.
std::int32_t LoadI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The bones of the mesh image's one part, field by field.
bool ReadSkeleton(const std::vector<std::uint8_t>& image, std::vector<TW3DBone>* bones, std::string* why) {
  t3d::MeshLayout layout;
  std::string reason;
  // The parse must come first, since the bone reads below go straight through the offsets it puts
  // in the layout.
  if (!t3d::ParseMeshImage(image.data(), static_cast<std::uint32_t>(image.size()), &layout, &reason)) {
    *why = "Mesh file invalid : " + reason;
    return false;
  }
  if (layout.parts.size() != 1) {
    *why = "House count not 1";
    return false;
  }
  const t3d::PartLayout& part = layout.parts[0];
  bones->assign(static_cast<std::size_t>(part.boneCount), TW3DBone{});
  for (std::int32_t i = 0; i < part.boneCount; ++i) {
    // Fields used from each record: parent at byte 0, first child at 4, next sibling at 8, then
    // twelve floats from byte 12. The stride is kBoneSize, so bone 2 starts at part.bones + 2 *
    // kBoneSize.
    const std::uint8_t* at = image.data() + part.bones + static_cast<std::uint32_t>(i) * t3d::kBoneSize;
    TW3DBone& b = (*bones)[static_cast<std::size_t>(i)];
    b.parent = LoadI32(at);
    b.firstChild = LoadI32(at + 4);
    b.nextSibling = LoadI32(at + 8);
    for (int k = 0; k < 12; ++k) {
      const std::int32_t w = LoadI32(at + 12 + 4 * k);
      // Copies the bit pattern; a cast from the integer would convert its value instead.
      std::memcpy(&b.rest.m[k], &w, 4);
    }
  }
  return true;
}

// One form's animation table and records; the base form's records are kept.
bool ReadTable(Reader& in, const MorphSpec& spec, std::int32_t boneCount, TW3DBodyFile* keep, std::string* why) {
  // Lowest offset a record may have: just behind the id words and the one end word. With 232 ids
  // that is 232 * 4 + 4 = 932 bytes after the table's start.
  const std::uint32_t first = in.At() + kBodyAnimIds * 4 + 4;
  const int items = MorphSpecItemTotal(spec);
  std::array<std::uint32_t, kBodyAnimIds> at{};
  for (int id = 0; id < kBodyAnimIds; ++id) {
    std::uint32_t w = 0;
    if (!in.U32(&w)) {
      *why = "Animation table cut short";
      return false;
    }
    at[static_cast<std::size_t>(id)] = w;
    // Zero marks an id without an animation; its slot in keep stays null.
    if (w == 0) continue;
    if (id >= items) {
      *why = "Animation beyond the specification";
      return false;
    }
    if (w < first || w >= in.Size()) {
      *why = "Animation offset past its segment";
      return false;
    }
  }
  std::uint32_t end = 0;
  // The end offset is known only after all ids are read, so the records are checked against it in
  // a second pass.
  if (!in.U32(&end) || end < in.At() || end > in.Size()) {
    *why = "Animation offset past its segment";
    return false;
  }
  for (int id = 0; id < kBodyAnimIds; ++id) {
    const std::uint32_t w = at[static_cast<std::size_t>(id)];
    if (w == 0) continue;
    auto anim = std::make_unique<TW3DJointAnim>();
    std::string reason;
    std::uint32_t used = 0;
    // The test w >= end has to precede the parse, because end - w is unsigned and would wrap to a
    // huge length. The channel limit keeps an animation from driving more bones than the base
    // skeleton has.
    if (w >= end || !TW3DJointAnim::Parse(in.Data() + w, end - w, anim.get(), &used, &reason) ||
        anim->channelCount > boneCount || anim->frameCount < 1 || anim->duration < 1) {
      *why = "Animation record invalid";
      return false;
    }
    if (keep != nullptr) keep->anims[static_cast<std::size_t>(id)] = std::move(anim);
  }
  // Moves by the stored end offset, not by what the records used, so gaps or shared records don't
  // disturb the position.
  return in.Skip(end - in.At());
}

bool SkipPoint(Reader& in) { return in.Skip(kPointBytes); }

bool LoadMeshFile(const char* name, std::vector<std::uint8_t>* image) {
  const std::string path = std::string("data\\creaturemesh\\") + name + ".T3D";
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(path.c_str(), &size) != TW_OK || size == 0 || size >= TW_MAX_SEGMENT_SIZE) return false;
  image->resize(size);
  return TWOSFile::LoadFile(path.c_str(), image->data(), size) == TW_OK;
}

}  // namespace

// Walks the segment strictly in file order, since the size of later blocks depends on earlier
// values such as the mesh names, the bone count and which animations exist. Everything goes into a
// local record, so a refusal leaves *out untouched.
bool TW3DParseBodySegment(const std::uint8_t* data, std::uint32_t size, const MorphSpec& spec,
                          TW3DBodyMeshLoader loadMesh, TW3DBodyFile* out, std::string* why) {
  Reader in(data, size);
  TW3DBodyFile f;
  auto fail = [why](const char* reason) {
    *why = reason;
    return false;
  };
  std::uint32_t version = 0;
  if (!in.U32(&version) || version != kBodyVersion) return fail("Unknown creature version");
  if (!in.U32(&version) || version != kDataVersion) return fail("Unknown data version");
  if (MorphSpecItemTotal(spec) > kBodyAnimIds) return fail("Specification holds more than 232 animations");
  if (!in.U32(&version) || version != kMorphVersion) return fail("Unknown morph version");
  char names[kForms - 1][32];
  for (auto& name : names)
    if (!in.Name(name) || !MorphSpecPlainName(name)) return fail("Mesh name invalid");
  // The first name is the base mesh, whose skeleton sets the bone count for all later checks, so
  // it may not be empty.
  if (names[0][0] == 0) return fail("Mesh name invalid");
  std::vector<std::uint8_t> image;
  if (!loadMesh(names[0], &image)) return fail("Can't open town");
  if (!ReadSkeleton(image, &f.bones, why)) return false;
  const auto boneCount = static_cast<std::int32_t>(f.bones.size());
  TW3DMatrix root;
  root.SetIdentity();
  std::vector<TW3DMatrix> rest(f.bones.size());
  float top = 0.0F, bottom = 0.0F;
  // Only the height span is wanted here; the rest matrices are scratch and are dropped.
  TW3DSkeleton{f.bones.data(), boneCount}.ComputeRest(rest.data(), root, &top, &bottom);
  f.restSize = top - bottom;
  if (!ReadTable(in, spec, boneCount, &f, why)) return false;
  // Animation 0 is required, while other ids may be absent.
  if (!f.anims[0]) return fail("No reference animation");
  // A form with an empty mesh name has no table in the segment, so reading one for it would eat
  // the block that follows. Form n uses names[n - 1].
  for (int form = 2; form < kStoredForms; ++form)
    if (names[form - 1][0] != 0 && !ReadTable(in, spec, boneCount, nullptr, why)) return false;
  std::int32_t extra = 0;
  std::uint32_t hairCount = 0;
  if (!in.I32(&extra) || !in.U32(&hairCount)) return fail("Morph data cut short");
  if (hairCount > 8) return fail("Too many hair patches");
  for (std::uint32_t i = 0; i < hairCount; ++i) {
    std::int32_t ignored = 0, count = 0, points = 0, style = 0;
    // The order of these tests matters: negative counts are refused before the cast to unsigned,
    // and the fixed 84 bytes are skipped before the remaining size is taken. The product is formed
    // in 64 bits because 60,000,000 * 76 would wrap to 265,032,704 in 32 bits and could pass.
    if (!in.I32(&ignored) || !in.I32(&count) || !in.I32(&points) || !in.I32(&style) || count < 0 ||
        points < 0 || !in.Skip(3 * 7 * 4) ||
        static_cast<std::uint64_t>(count) * kChainWords * 4 > in.Size() - in.At() ||
        !in.Skip(static_cast<std::uint32_t>(count) * kChainWords * 4))
      return fail("Hair patch invalid");
  }
  for (int id = 0; id < kBodyAnimIds; ++id) {
    auto& list = f.events[static_cast<std::size_t>(id)];
    // Only ids with a base form animation have an event list in the segment; reading a word for
    // another id would shift everything after it.
    if (!f.anims[static_cast<std::size_t>(id)]) continue;
    std::uint32_t more = 0;
    if (!in.U32(&more)) break;
    // Each event is followed by a word telling whether another comes, so an empty list is a single
    // zero. An event cut short is not stored, and the Ok() test after the loop catches it.
    while (more != 0) {
      TW3DBodyEvent e;
      if (!in.I32(&e.kind) || !in.I32(&e.position) || !in.I32(&e.a) || !in.I32(&e.b) || !in.U32(&more)) break;
      // For kind 1 the field a is a hair patch index, which must be below the hairCount read
      // above.
      if (e.kind == 1 && (e.a < 0 || e.a >= static_cast<std::int32_t>(hairCount)))
        return fail("Hair patch event out of range");
      list.push_back(e);
    }
    if (!in.Ok()) break;
    // Dropped only after its events have been read, because they occupy the segment either way and
    // the cursor must pass them.
    if (MorphSpecItemAt(spec, id) == kDiscardKind) {
      f.anims[static_cast<std::size_t>(id)].reset();
      list.clear();
    }
  }
  if (!in.Ok()) return fail("Animation events cut short");
  TW3DBodyKeys& k = f.keys;
  // The list order is the file order: nine bone numbers, then eleven times. Results are ignored
  // here and below because the sticky failure is tested once after the mirror table.
  for (std::int32_t* w : {&k.rightHand, &k.rightFoot, &k.rightArmpit, &k.bellyBone, &k.headBone, &k.freezeBone, &k.anus,
                          &k.leashBone, &k.itchBone, &k.pickUpTime, &k.graspTime, &k.catchTime, &k.reachHoldTime,
                          &k.destroyTime, &k.discardTime, &k.eatTime, &k.throwTime, &k.putDownTime, &k.kickTime,
                          &k.kissTime})
    in.I32(w);
  for (int i = 0; i < 2; ++i) {
    std::int32_t present = 0;
    in.I32(&present);
    // The point's bytes exist only when the flag is nonzero. A failed read leaves the flag at 0.
    if (present != 0) SkipPoint(in);
  }
  float eyeScale = 0.0F;
  in.F32(&eyeScale);
  in.Skip(4 * (kPointBytes + 8));
  in.Skip(9 * 4);  // lid angles
  char bank[32];
  in.Name(bank);
  for (std::int32_t& m : k.danceMultipliers) in.I32(&m);
  for (int m = 0; m < kFightMoves; ++m) {
    in.I32(&k.strikeTime[static_cast<std::size_t>(m)]);
    in.I32(&k.strikeBone[static_cast<std::size_t>(m)]);
    in.I32(&k.markKind[static_cast<std::size_t>(m)]);
  }
  for (int m = 0; m < kMarkings; ++m) {
    std::int32_t enabled = 0;
    in.I32(&enabled);
    if (enabled != 0) in.Skip(16);
  }
  in.I32(&k.boneOneFlip);
  // One word per bone of the base mesh, with no count of its own in the segment.
  f.mirror.assign(f.bones.size(), 0);
  for (std::int32_t& twin : f.mirror) in.I32(&twin);
  if (!in.Ok()) return fail("Body data cut short");
  // Runs only after the Ok() test, so it judges values really read. With 40 bones it accepts 0 to
  // 39, and -1 only where a key may name no bone.
  auto bone = [boneCount](std::int32_t b, bool noneAllowed) {
    return (noneAllowed && b == -1) || (b >= 0 && b < boneCount);
  };
  bool fit = bone(k.rightHand, false) && bone(k.rightFoot, false) && bone(k.rightArmpit, false) &&
             bone(k.bellyBone, false) && bone(k.headBone, false) && bone(k.freezeBone, false) && bone(k.anus, false) &&
             bone(k.leashBone, true) && bone(k.itchBone, true);
  for (std::int32_t b : k.strikeBone) fit = fit && bone(b, true);
  for (std::int32_t twin : f.mirror) fit = fit && bone(twin, false);
  if (!fit) return fail("Bone number out of range");
  // The drawn loader's fixed lengths: the face animations a quarter second.
  for (int id = 16; id <= 27; ++id)
    if (f.anims[static_cast<std::size_t>(id)]) f.anims[static_cast<std::size_t>(id)]->duration = 250;
  *out = std::move(f);
  return true;
}

bool TW3DReadBodyFile(const char* name, TW3DBodyFile* out, std::string* why) {
  const std::string path = std::string("data\\ctr\\") + name + ".cbn";
  // Keeps the name to a single file stem, so it can't lead out of the data\ctr folder or change
  // the extension. Being tested first below, a refused name opens nothing.
  const bool plain = name[0] != 0 && std::strpbrk(name, "/\\:.") == nullptr && std::strlen(name) < 32;
  TWFile file;
  if (!plain || file.SetName(path.c_str()) != TW_OK || file.Open(TW_FILE_READ_ONLY) != TW_OK) {
    *why = "Can't open creature : " + path;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  bool ok = file.OpenSegment("Creature") == TW_OK;
  const std::uint32_t size = ok ? file.GetSegmentSize() : 0;
  ok = ok && size < TW_MAX_SEGMENT_SIZE;
  if (ok) {
    bytes.resize(size);
    // An empty segment skips the read and still counts as loaded; the parser then refuses it at
    // the version word.
    ok = size == 0 || file.ReadSegmentBytes(bytes.data(), size, 0) == TW_OK;
  }
  file.Close();
  if (!ok) {
    *why = "Can't open segment Creature : " + path;
    return false;
  }
  char specPath[40];
  // With data version 27 this gives data\ctrspec27.txt.
  std::snprintf(specPath, sizeof specPath, "data\\ctrspec%u.txt", kDataVersion);
  auto spec = std::make_unique<MorphSpec>();
  if (spec->Read(specPath) == 0) {
    *why = std::string("Can't read : ") + specPath;
    return false;
  }
  std::string reason;
  if (!TW3DParseBodySegment(bytes.data(), static_cast<std::uint32_t>(bytes.size()), *spec, LoadMeshFile, out,
                            &reason)) {
    *why = reason + " : " + path;
    return false;
  }
  // Set after the parse, which replaces the whole record and would wipe a name set earlier.
  out->name = name;
  return true;
}

void TW3DBodyFile::Bind(TW3DBodyCore* core) const {
  core->keys = keys;
  core->SetSkeleton(bones);
  // A parsed record has one twin per bone, so this always holds for it; with any other length the
  // core keeps the table it had.
  if (mirror.size() == bones.size()) core->mirrorBone = mirror;
  for (int id = 0; id < kBodyAnimIds; ++id) {
    // Absent ids are handed over as null. These are raw pointers into this record, so resetting or
    // replacing it leaves the core with dangling ones.
    core->SetAnimation(id, anims[static_cast<std::size_t>(id)].get());
    core->SetAnimationEvents(id, &events[static_cast<std::size_t>(id)]);
  }
  core->restSize = restSize;
  core->halfLength = core->GetPoseRadius();
  // The size comes from the core, not from the file.
  core->SetScale(core->userSize);
  core->SetUpLimbSpheres();
}
