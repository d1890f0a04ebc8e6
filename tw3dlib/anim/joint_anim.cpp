// The joint-channel record: its stored form and the operations that build
// and edit it.
#include "tw3dlib/anim/joint_anim.h"

#include <cmath>
#include <cstring>

#include "platform/twlog/tw_debug_printf.h"
#include "twfile/tw_file.h"

namespace {

// Lowest byte first, the order GetWord reads back: 0x11223344 is stored as 44 33 22 11.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}
void PutFloat(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t w;
  std::memcpy(&w, &f, 4);
  PutWord(out, w);
}
std::uint32_t GetWord(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
float GetFloat(const std::uint8_t* p) {
  const std::uint32_t w = GetWord(p);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// The rest triple of a channel in an animation's frame 0 (zero when the
// channel is not listed or there is no frame).
TW3DJointTriple FrameZero(const TW3DJointAnim& a, std::int32_t channel, bool rotation) {
  // Values are stored by position in the list, not by channel number, so the channel has to be
  // looked up first.
  const std::vector<std::int32_t>& list = rotation ? a.rotationList : a.translationList;
  if (a.frameCount > 0)
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == channel) return rotation ? a.Rotations(0)[i] : a.Translations(0)[i];
  return {{0.0F, 0.0F, 0.0F}};
}

// R x From^-1 x To for a stored triple R.
TW3DJointTriple Retarget(const TW3DJointTriple& r, const TW3DJointTriple& from, const TW3DJointTriple& to) {
  // A rotation equal to from becomes to, and equal rests leave the rotation as it was. Only the
  // turn away from the rest pose is carried over.
  TW3DMatrix m = TW3DJointAnim::EulerMatrix(r);
  m.MultiplyRotation(TW3DJointAnim::InverseMatrix(from));
  m.MultiplyRotation(TW3DJointAnim::EulerMatrix(to));
  return TW3DJointAnim::EulerTriple(m);
}

// Starting from -1 also refuses negative channels, and the strict comparison refuses duplicates.
// Expand depends on this order, as it walks each list with a single cursor. An empty list passes.
bool Ascending(const std::vector<std::int32_t>& list, std::int32_t channels) {
  std::int32_t last = -1;
  for (std::int32_t c : list) {
    if (c <= last || c >= channels) return false;
    last = c;
  }
  return true;
}

// Leaves out the two lists and the values. The caller fills the lists, then sizes the values with
// AllocateValues or copies them across.
void CopyHeader(TW3DJointAnim& to, const TW3DJointAnim& from) {
  to.duration = from.duration;
  to.cyclic = from.cyclic;
  to.motion = from.motion;
  to.travelDistance = from.travelDistance;
  to.travel = from.travel;
  to.frameCount = from.frameCount;
  to.channelCount = from.channelCount;
}

}  // namespace

// The size follows from frameCount and the lists, so these must be final before the call. Whatever
// values held before is replaced by zeros.
void TW3DJointAnim::AllocateValues() {
  values.assign(static_cast<std::size_t>(frameCount > 0 ? frameCount : 0) * TriplesPerFrame(),
                TW3DJointTriple{{0.0F, 0.0F, 0.0F}});
}

TW3DMatrix TW3DJointAnim::EulerMatrix(const TW3DJointTriple& t) {
  TW3DMatrix m;
  // The first two angles are swapped on the way in, and EulerTriple swaps them back on the way
  // out. Change both together, or a triple will not survive the round trip.
  m.SetEulerAngles(t.v[1], t.v[0], t.v[2]);
  m.m[9] = m.m[10] = m.m[11] = 0.0F;
  return m;
}

TW3DMatrix TW3DJointAnim::InverseMatrix(const TW3DJointTriple& t) {
  TW3DMatrix m;
  m.SetRotationFromAngles(-t.v[2], -t.v[0], -t.v[1]);
  return m;
}

TW3DJointTriple TW3DJointAnim::EulerTriple(const TW3DMatrix& m) {
  float a = 0.0F, b = 0.0F, c = 0.0F;
  m.GetEulerAngles(a, b, c);
  return {{b, a, c}};
}

// Each listed channel takes one 4-byte list entry and one 12-byte triple per frame. Three listed
// channels over 10 frames need 44 + 12 + 360 = 416 bytes.
std::uint32_t TW3DJointAnim::GetSize() const {
  const std::uint32_t n = static_cast<std::uint32_t>(TriplesPerFrame());
  return kStoredHeaderBytes + 4 * n + static_cast<std::uint32_t>(frameCount > 0 ? frameCount : 0) * 12 * n;
}

// The order of these writes is the stored layout, and Parse reads the header by fixed offsets:
// frameCount at 28, channelCount at 32, the two list lengths at 36 and 40, then the lists and the
// values. A field added or moved here has to change there and in Read as well.
std::vector<std::uint8_t> TW3DJointAnim::Serialise() const {
  std::vector<std::uint8_t> out;
  out.reserve(GetSize());
  PutWord(out, static_cast<std::uint32_t>(duration));
  PutWord(out, static_cast<std::uint32_t>(cyclic));
  PutFloat(out, motion);
  PutFloat(out, travelDistance);
  PutFloat(out, travel.x);
  PutFloat(out, travel.y);
  PutFloat(out, travel.z);
  PutWord(out, static_cast<std::uint32_t>(frameCount));
  PutWord(out, static_cast<std::uint32_t>(channelCount));
  PutWord(out, static_cast<std::uint32_t>(RotationCount()));
  PutWord(out, static_cast<std::uint32_t>(TranslationCount()));
  for (std::int32_t c : rotationList) PutWord(out, static_cast<std::uint32_t>(c));
  for (std::int32_t c : translationList) PutWord(out, static_cast<std::uint32_t>(c));
  for (const TW3DJointTriple& t : values)
    for (float f : t.v) PutFloat(out, f);
  return out;
}

// Builds the record in a local and moves it into out only at the end, so a refusal leaves out as
// it was. error must not be null, while used may be. Bytes beyond the needed size are accepted,
// and used tells the caller where the record ended.
bool TW3DJointAnim::Parse(const std::uint8_t* data, std::uint32_t size, TW3DJointAnim* out, std::uint32_t* used,
                          std::string* error) {
  if (size < kStoredHeaderBytes) {
    *error = "truncated header (" + std::to_string(size) + " of 44 bytes)";
    return false;
  }
  const std::int32_t frames = static_cast<std::int32_t>(GetWord(data + 28));
  const std::int32_t channels = static_cast<std::int32_t>(GetWord(data + 32));
  const std::int32_t rotations = static_cast<std::int32_t>(GetWord(data + 36));
  const std::int32_t translations = static_cast<std::int32_t>(GetWord(data + 40));
  if (frames < 0 || channels < 0 || rotations < 0 || translations < 0) {
    *error = "negative count";
    return false;
  }
  // A list can name each channel at most once, so a longer list cannot be valid.
  if (rotations > channels || translations > channels) {
    *error = "more stored channels than channels";
    return false;
  }
  const std::uint64_t lists = 4ULL * (static_cast<std::uint64_t>(rotations) + static_cast<std::uint64_t>(translations));
  // Counts whose product could pass 64 bits cannot fit the bytes given
  // either: refused before the product wraps round to a small size.
  if (lists > size || (lists != 0 && static_cast<std::uint64_t>(frames) > size / lists)) {
    *error = "counts need more than the " + std::to_string(size) + " bytes given";
    return false;
  }
  // A triple is three floats, three times the size of a list entry, so one frame takes 3 * lists
  // bytes. With lists at 12 and 10 frames, need is 44 + 12 + 360 = 416.
  const std::uint64_t need = kStoredHeaderBytes + lists + static_cast<std::uint64_t>(frames) * 3 * lists;
  if (need > size) {
    *error = "counts need " + std::to_string(need) + " bytes, " + std::to_string(size) + " given";
    return false;
  }
  TW3DJointAnim a;
  a.duration = static_cast<std::int32_t>(GetWord(data));
  // Only the lowest bit is kept, so the field is 0 or 1 after loading.
  a.cyclic = static_cast<std::int32_t>(GetWord(data + 4) & 1U);
  a.motion = GetFloat(data + 8);
  a.travelDistance = GetFloat(data + 12);
  a.travel = {GetFloat(data + 16), GetFloat(data + 20), GetFloat(data + 24)};
  a.frameCount = frames;
  a.channelCount = channels;
  const std::uint8_t* p = data + kStoredHeaderBytes;
  for (std::int32_t i = 0; i < rotations; ++i, p += 4) a.rotationList.push_back(static_cast<std::int32_t>(GetWord(p)));
  for (std::int32_t i = 0; i < translations; ++i, p += 4)
    a.translationList.push_back(static_cast<std::int32_t>(GetWord(p)));
  // Checked before the values are allocated and read, since the lists give each triple its
  // channel.
  if (!Ascending(a.rotationList, channels) || !Ascending(a.translationList, channels)) {
    *error = "channel list not strictly ascending within the channels";
    return false;
  }
  // p now stands just past both lists, at the first triple; the values are stored in the same
  // order as they lie in memory.
  a.AllocateValues();
  for (TW3DJointTriple& t : a.values)
    for (float& f : t.v) {
      f = GetFloat(p);
      p += 4;
    }
  *out = std::move(a);
  if (used) *used = static_cast<std::uint32_t>(need);
  return true;
}

TW_RETURN TW3DJointAnim::Write(TWFile& file) const {
  const std::vector<std::uint8_t> bytes = Serialise();
  return file.WriteSegmentData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Reads in two steps, because the size of the record is known only from its header. A failure at
// any step leaves this record unchanged, since Parse writes to it only on success.
TW_RETURN TW3DJointAnim::Read(TWFile& file) {
  std::vector<std::uint8_t> bytes(kStoredHeaderBytes);
  if (file.ReadSegmentBytes(bytes.data(), kStoredHeaderBytes, -1) != TW_OK) {
    DebugPrintf("TW3DJointAnim::Read refused: truncated header\n");
    return TW_ERROR;
  }
  // The counts must fit the segment before anything is allocated for them.
  const std::uint64_t rotations = GetWord(bytes.data() + 36), translations = GetWord(bytes.data() + 40);
  const std::uint64_t frames = GetWord(bytes.data() + 28);
  // One list entry plus three floats per frame for each listed channel: 3 channels and 10 frames
  // give 4 * 3 * 31 = 372 bytes after the header.
  const std::uint64_t rest = 4 * (rotations + translations) * (1 + 3 * frames);
  const std::uint32_t segment = file.GetSegmentSize();
  if (rotations > 0x7FFFFFFF || translations > 0x7FFFFFFF || frames > 0x7FFFFFFF ||
      rest + kStoredHeaderBytes > segment) {
    DebugPrintf("TW3DJointAnim::Read refused: counts reach past the segment\n");
    return TW_ERROR;
  }
  bytes.resize(kStoredHeaderBytes + rest);
  if (rest > 0 && file.ReadSegmentBytes(bytes.data() + kStoredHeaderBytes, static_cast<std::uint32_t>(rest), -1) !=
                      TW_OK) {
    DebugPrintf("TW3DJointAnim::Read refused: truncated frames\n");
    return TW_ERROR;
  }
  std::string error;
  if (!Parse(bytes.data(), static_cast<std::uint32_t>(bytes.size()), this, nullptr, &error)) {
    DebugPrintf("TW3DJointAnim::Read refused: %s\n", error.c_str());
    return TW_ERROR;
  }
  return TW_OK;
}

// Assigning a fresh record resets the header fields along with the lists and values, so no old
// count outlives its data.
void TW3DJointAnim::Free() { *this = TW3DJointAnim(); }

// Removing frame 2 of 5 leaves 0, 1, 3, 4; inserting there gives 0, 1, 2, 2, 3, 4, a repeat that
// can then be edited. The duration stays the same, so the remaining frames are spread over the
// same time.
TW3DJointAnim TW3DJointAnim::CopyEditFrame(const TW3DJointAnim& source, int n, bool insert) {
  TW3DJointAnim a;
  CopyHeader(a, source);
  a.rotationList = source.rotationList;
  a.translationList = source.translationList;
  const std::size_t per = static_cast<std::size_t>(source.TriplesPerFrame());
  for (int f = 0; f < source.frameCount; ++f) {
    const int copies = f == n ? (insert ? 2 : 0) : 1;
    for (int k = 0; k < copies; ++k)
      a.values.insert(a.values.end(), source.values.begin() + static_cast<std::ptrdiff_t>(f * per),
                      source.values.begin() + static_cast<std::ptrdiff_t>((f + 1) * per));
  }
  // An n outside the frames matched nothing in the loop, so the count must stay too and the result
  // is a plain copy.
  if (n >= 0 && n < source.frameCount) a.frameCount += insert ? 1 : -1;
  return a;
}

// Drops each channel that stays within the threshold of its rest value on all axes in all frames.
// Expand with the same rest then gives the rest value, so small movements are lost. rest needs an
// entry for every listed channel. Without frames nothing moves, and all channels are dropped.
TW3DJointAnim TW3DJointAnim::Compress(const TW3DJointAnim& source, const TW3DJointFrame& rest) {
  std::vector<std::size_t> keepR, keepT;
  for (std::size_t i = 0; i < source.rotationList.size(); ++i) {
    const TW3DJointTriple& r = rest.rotations[source.rotationList[i]];
    bool moves = false;
    for (int f = 0; f < source.frameCount && !moves; ++f)
      for (int k = 0; k < 3; ++k) moves = moves || std::fabs(source.Rotations(f)[i].v[k] - r.v[k]) > kMoveAngle;
    if (moves) keepR.push_back(i);
  }
  for (std::size_t i = 0; i < source.translationList.size(); ++i) {
    const TW3DJointTriple& r = rest.translations[source.translationList[i]];
    bool moves = false;
    for (int f = 0; f < source.frameCount && !moves; ++f)
      for (int k = 0; k < 3; ++k) moves = moves || std::fabs(source.Translations(f)[i].v[k] - r.v[k]) > kMoveDistance;
    if (moves) keepT.push_back(i);
  }
  TW3DJointAnim a;
  CopyHeader(a, source);
  // The kept positions were gathered in list order, so the new lists stay ascending.
  for (std::size_t i : keepR) a.rotationList.push_back(source.rotationList[i]);
  for (std::size_t i : keepT) a.translationList.push_back(source.translationList[i]);
  a.AllocateValues();
  for (int f = 0; f < a.frameCount; ++f) {
    for (std::size_t j = 0; j < keepR.size(); ++j) a.Rotations(f)[j] = source.Rotations(f)[keepR[j]];
    for (std::size_t j = 0; j < keepT.size(); ++j) a.Translations(f)[j] = source.Translations(f)[keepT[j]];
  }
  return a;
}

// The inverse of Compress: afterwards every channel is listed, so list position and channel number
// are the same. rest must hold channelCount entries of both kinds.
TW3DJointAnim TW3DJointAnim::Expand(const TW3DJointFrame& rest, const TW3DJointAnim& source) {
  TW3DJointAnim a;
  CopyHeader(a, source);
  for (std::int32_t c = 0; c < source.channelCount; ++c) {
    a.rotationList.push_back(c);
    a.translationList.push_back(c);
  }
  a.AllocateValues();
  for (int f = 0; f < a.frameCount; ++f) {
    // The cursors start again for each frame and advance only on a match. With rotationList {1, 3}
    // and 4 channels, channels 0 and 2 take rest, 1 takes stored triple 0 and 3 takes triple 1.
    std::size_t r = 0, t = 0;  // one cursor per source list
    for (std::int32_t c = 0; c < a.channelCount; ++c) {
      const bool hasR = r < source.rotationList.size() && source.rotationList[r] == c;
      const bool hasT = t < source.translationList.size() && source.translationList[t] == c;
      a.Rotations(f)[c] = hasR ? source.Rotations(f)[r++] : rest.rotations[c];
      a.Translations(f)[c] = hasT ? source.Translations(f)[t++] : rest.translations[c];
    }
  }
  return a;
}

void TW3DJointAnim::Rebase(const TW3DJointAnim& from, const TW3DJointAnim& to) {
  for (std::size_t i = 0; i < rotationList.size(); ++i) {
    // Both triples are copied before the channel is changed, so passing this record itself as from
    // or to still uses its old frame 0.
    const TW3DJointTriple f0 = FrameZero(from, rotationList[i], true), t0 = FrameZero(to, rotationList[i], true);
    for (int f = 0; f < frameCount; ++f) Rotations(f)[i] = Retarget(Rotations(f)[i], f0, t0);
  }
  for (std::size_t i = 0; i < translationList.size(); ++i) {
    const TW3DJointTriple f0 = FrameZero(from, translationList[i], false), t0 = FrameZero(to, translationList[i], false);
    for (int f = 0; f < frameCount; ++f)
      for (int k = 0; k < 3; ++k) Translations(f)[i].v[k] += t0.v[k] - f0.v[k];
  }
}

// Works in one of two ways. With targetRest it carries the movement to another skeleton; with null
// it mirrors the animation in x on the same skeleton, and scale is not used. When mirroring,
// sourceRest is also indexed by target channels, so it must cover them.
TW3DJointAnim TW3DJointAnim::Remap(const TW3DJointAnim& source, const std::vector<std::int32_t>& map,
                                   std::int32_t targetChannels, const TW3DJointFrame& sourceRest,
                                   const TW3DJointFrame* targetRest, float scale) {
  TW3DJointAnim a;
  CopyHeader(a, source);
  a.channelCount = targetChannels;
  if (targetRest == nullptr) a.travel.x = -a.travel.x;
  // Which source list position lands at which target channel (first wins).
  auto mapped = [&](const std::vector<std::int32_t>& list, std::vector<std::int32_t>* targets,
                    std::vector<std::int32_t>* fromPosition) {
    std::vector<std::int32_t> byTarget(static_cast<std::size_t>(targetChannels > 0 ? targetChannels : 0), -1);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::int32_t s = list[i];
      // A channel beyond the end of map counts as unmapped, like a negative entry, and is dropped.
      const std::int32_t t = s < static_cast<std::int32_t>(map.size()) ? map[s] : -1;
      if (t >= 0 && t < targetChannels && byTarget[t] < 0) byTarget[t] = static_cast<std::int32_t>(i);
    }
    // Walking the targets in order makes the new list ascending, however map shuffles the
    // channels. For list {1, 4} with 1 going to 3 and 4 going to 0, targets is {0, 3} and
    // fromPosition is {1, 0}.
    for (std::int32_t t = 0; t < targetChannels; ++t)
      if (byTarget[t] >= 0) {
        targets->push_back(t);
        fromPosition->push_back(byTarget[t]);
      }
  };
  std::vector<std::int32_t> fromR, fromT;
  mapped(source.rotationList, &a.rotationList, &fromR);
  mapped(source.translationList, &a.translationList, &fromT);
  // If nothing was mapped there is no data for any frame, so the result has none.
  if (a.rotationList.empty() && a.translationList.empty()) a.frameCount = 0;
  a.AllocateValues();
  for (int f = 0; f < a.frameCount; ++f) {
    for (std::size_t j = 0; j < fromR.size(); ++j) {
      const TW3DJointTriple& r = source.Rotations(f)[fromR[j]];
      const std::int32_t s = source.rotationList[fromR[j]], t = a.rotationList[j];
      a.Rotations(f)[j] = targetRest ? Retarget(r, sourceRest.rotations[s], targetRest->rotations[t])
                                     : TW3DJointTriple{{r.v[0], -r.v[1], -r.v[2]}};
    }
    for (std::size_t j = 0; j < fromT.size(); ++j) {
      const TW3DJointTriple& v = source.Translations(f)[fromT[j]];
      const std::int32_t s = source.translationList[fromT[j]], t = a.translationList[j];
      const TW3DJointTriple& sr = sourceRest.translations[s];
      TW3DJointTriple& out = a.Translations(f)[j];
      if (targetRest) {
        // Scales only the offset from rest: source rest 3, value 4, scale 2 and target rest 10
        // give 10 + 2 * 1 = 12.
        for (int k = 0; k < 3; ++k) out.v[k] = targetRest->translations[t].v[k] + scale * (v.v[k] - sr.v[k]);
      } else {
        const TW3DJointTriple& st = sourceRest.translations[t];
        // The offset is applied to the rest of the target channel with x reversed: value 2.5 at
        // source rest 2 and target rest -2 gives -2 - 0.5 = -2.5, while y and z keep their
        // direction.
        out = {{st.v[0] - (v.v[0] - sr.v[0]), st.v[1] + (v.v[1] - sr.v[1]), st.v[2] + (v.v[2] - sr.v[2])}};
      }
    }
  }
  return a;
}
