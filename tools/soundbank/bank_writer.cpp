/*
 * Serialises a bank in memory into the bytes of one file and builds the wave images that its
 * records carry. Small append helpers write fixed-width little-endian fields to the end of a
 * growing vector, so the order of the calls is the file layout. BuildBank lays out the wave data
 * first, because the sample table needs the resulting offsets, sizes and wave numbers, then wraps
 * each part as a named segment. WriteBank puts those bytes on disk.
 */
#include "tools/soundbank/bank_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/audio/pcm_decode.h"

namespace soundbank {

namespace {

// Keeps the low 16 bits and drops the rest, low byte first whatever the host's byte order: 0x1234
// becomes 34 12.
void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
void PutF(std::vector<std::uint8_t>& v, float f) {
  std::uint32_t u;
  // Copies the bit pattern instead of converting the value: 1.0f is stored as 0x3F800000.
  std::memcpy(&u, &f, 4);
  Put32(v, u);
}
void PutText(std::vector<std::uint8_t>& v, const std::string& s, std::size_t width) {
  std::vector<std::uint8_t> field(width, 0);
  // Copies at most width - 1 bytes, so the field ends in a zero: a 300-character path in a
  // 260-byte field keeps 259. The width must be at least 1, or the subtraction wraps.
  std::memcpy(field.data(), s.data(), std::min(s.size(), width - 1));
  v.insert(v.end(), field.begin(), field.end());
}
void PutId(std::vector<std::uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(id[i]));
}

std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& fmt, const std::vector<std::uint8_t>& fact,
                               const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> v;
  PutId(v, "RIFF");
  // The RIFF size counts what follows the size field: "WAVE", then 8 header bytes plus the payload
  // for each chunk. An empty PCM wave gives 4 + 8 + 16 + 8 + 0 = 36, in a file of 44 bytes.
  Put32(v, static_cast<std::uint32_t>(4 + 8 + fmt.size() + (fact.empty() ? 0 : 8 + fact.size()) + 8 + data.size()));
  PutId(v, "WAVE");
  PutId(v, "fmt ");
  Put32(v, static_cast<std::uint32_t>(fmt.size()));
  v.insert(v.end(), fmt.begin(), fmt.end());
  if (!fact.empty()) {
    PutId(v, "fact");
    Put32(v, static_cast<std::uint32_t>(fact.size()));
    v.insert(v.end(), fact.begin(), fact.end());
  }
  PutId(v, "data");
  Put32(v, static_cast<std::uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

// The 18-byte format block read back from an image (zeros when unreadable).
std::vector<std::uint8_t> FormatOf(const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> out(18, 0);
  // Only a format chunk directly after "WAVE" is found: its id is at byte 12, its size at 16 and
  // its payload at 20, so 18 bytes need an image of 38.
  if (image.size() >= 38 && std::memcmp(image.data() + 12, "fmt ", 4) == 0)
    std::memcpy(out.data(), image.data() + 20, std::min<std::size_t>(18, image.size() - 20));
  // In a PCM image, bytes 36 and 37 are already the "da" of the next chunk's id and would
  // otherwise be taken for the extra size.
  if (image.size() >= 20 && image[16] < 18) out[16] = out[17] = 0;  // a 16-byte fmt has no extra size
  return out;
}

}  // namespace

std::vector<std::uint8_t> MpegFormat(std::uint16_t channels, std::uint32_t rate, std::uint32_t bytesPerSecond) {
  std::vector<std::uint8_t> f;
  Put16(f, 0x50);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, bytesPerSecond);
  Put16(f, 1);  // block align: frames are whole bytes
  Put16(f, 0);  // bits per sample: not a PCM stream
  // An extra size of 0 brings the block to 18 bytes, the exact length BuildBank requires before it
  // prefers `Record::format` to the image.
  Put16(f, 0);
  return f;
}

void AppendSegment(std::vector<std::uint8_t>* file, const char* name, const std::vector<std::uint8_t>& data) {
  char header[32] = {};
  // The name field is zero-padded; a name of 32 characters fills it without a terminator and a
  // longer one is cut.
  std::memcpy(header, name, std::min(std::strlen(name), sizeof(header)));
  file->insert(file->end(), header, header + 32);
  Put32(*file, static_cast<std::uint32_t>(data.size()));
  file->insert(file->end(), data.begin(), data.end());
}

std::vector<std::uint8_t> BuildBank(const Bank& bank) {
  std::vector<std::uint8_t> waveData;
  std::vector<std::uint32_t> offsets(bank.records.size()), sizes(bank.records.size()), waveNums(bank.records.size());
  std::uint32_t nextWaveNumber = 1;
  for (std::size_t i = 0; i < bank.records.size(); ++i) {
    const Record& r = bank.records[i];
    // The arrays fill in index order, so only an earlier entry is ready to copy. With images of
    // 100 and 50 bytes and a third record sharing the first, the offsets are 0, 100, 0 and the
    // wave numbers 1, 2, 1.
    if (r.shareImageOf >= 0 && static_cast<std::size_t>(r.shareImageOf) < i) {
      offsets[i] = offsets[r.shareImageOf];
      sizes[i] = sizes[r.shareImageOf];
      waveNums[i] = waveNums[r.shareImageOf];
      continue;
    }
    offsets[i] = static_cast<std::uint32_t>(waveData.size());
    sizes[i] = static_cast<std::uint32_t>(r.image.size());
    waveNums[i] = nextWaveNumber++;
    waveData.insert(waveData.end(), r.image.begin(), r.image.end());
  }

  std::vector<std::uint8_t> table;
  const std::uint32_t atmosCount = static_cast<std::uint32_t>(std::count_if(
      bank.records.begin(), bank.records.end(), [](const Record& r) { return r.atmosInterval >= 0 && r.atmosSampleNumber; }));
  // Two counts share one word, records in the low half and atmospheric ones in the high half: 3
  // records with 1 atmospheric give 0x00010003. The record count must fit 16 bits.
  Put32(table, static_cast<std::uint32_t>(bank.records.size()) | (atmosCount << 16));
  for (std::size_t i = 0; i < bank.records.size(); ++i) {
    const Record& r = bank.records[i];
    const std::size_t start = table.size();
    PutText(table, r.path, 260);
    Put32(table, r.atmosSampleNumber);
    Put32(table, waveNums[i]);
    // A forced 0 counts as set. The 64-bit field can hold each 32-bit value and still keep -1 for
    // "not set".
    Put32(table, r.forceImageSize >= 0 ? static_cast<std::uint32_t>(r.forceImageSize) : sizes[i]);
    Put32(table, r.forceImageOffset >= 0 ? static_cast<std::uint32_t>(r.forceImageOffset) : offsets[i]);
    Put32(table, 0);
    // The cast comes before the shift because a 16-bit value would promote to signed int, where a
    // large group could overflow.
    Put32(table, r.musicGroup | (static_cast<std::uint32_t>(r.atmosGroup) << 16));
    Put32(table, 0);  // run-time heap address
    Put32(table, 0);  // run-time in-heap flag
    // A sharing record normally has no image of its own, so the format comes from the record it
    // points to.
    const Record& src = r.shareImageOf >= 0 ? bank.records[r.shareImageOf] : r;
    const auto fmt = src.format.size() == 18 ? src.format : FormatOf(src.image);
    table.insert(table.end(), fmt.begin(), fmt.end());
    // Two bytes of padding after the 18-byte format put loopStart at offset 312, a multiple of 4.
    Put16(table, 0);
    Put32(table, static_cast<std::uint32_t>(r.loopStart));
    Put32(table, static_cast<std::uint32_t>(r.loopEnd));
    PutText(table, r.markers, 256);
    Put32(table, r.priority);
    Put32(table, r.defaultsMask);
    Put32(table, static_cast<std::uint32_t>(r.loops));
    Put32(table, r.pan);
    PutF(table, r.x);
    PutF(table, r.y);
    PutF(table, r.z);
    Put32(table, r.volume | (static_cast<std::uint32_t>(r.userParam) << 16));
    Put32(table, r.pitch);
    Put32(table, r.pitchVariation);
    PutF(table, r.minDistance);
    PutF(table, r.maxDistance);
    PutF(table, r.distanceScale);
    Put32(table, r.type);
    Put32(table, r.enabled);
    Put32(table, static_cast<std::uint32_t>(r.atmosInterval));
    // The fields already add up to 260 + 32 + 20 + 8 + 256 + 64 = 640, so this adds nothing; it
    // holds the record stride by padding a shorter layout and cutting a longer one.
    table.resize(start + kRecordSize, 0);
  }

  // Takes the eight magic characters without the string's terminator.
  std::vector<std::uint8_t> file(kFileMagic, kFileMagic + 8);
  std::vector<std::uint8_t> info;
  Put32(info, 1);
  Put32(info, 0);
  Put32(info, bank.music ? 1 : 0);
  AppendSegment(&file, "TWFileSegmentBankInfo", info);
  AppendSegment(&file, "TWAudioWaveData", waveData);
  AppendSegment(&file, "TWAudioBankSampleTable", table);
  if (bank.withAnimTable) {
    std::vector<std::uint8_t> anim, nums;
    // Cells and wave numbers go out as given, so the caller must supply rows × width cells and put
    // the counts into the lists.
    Put32(anim, bank.anim.rows);
    Put32(anim, bank.anim.width);
    for (auto c : bank.anim.cells) Put32(anim, static_cast<std::uint32_t>(c));
    for (auto n : bank.anim.waveNums) Put32(nums, static_cast<std::uint32_t>(n));
    AppendSegment(&file, "TWAudioAnimArrayTable", anim);
    AppendSegment(&file, "TWAudioWaveNumTable", nums);
  }
  return file;
}

bool WriteBank(const std::string& path, const Bank& bank) {
  const auto bytes = BuildBank(bank);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // If the file can't be opened, the write does nothing and the stream still converts to false.
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> PcmWave(const std::vector<std::int16_t>& samples, std::uint32_t rate, std::uint16_t channels) {
  std::vector<std::uint8_t> fmt, data;
  Put16(fmt, 1);
  Put16(fmt, channels);
  Put32(fmt, rate);
  Put32(fmt, rate * 2u * channels);
  Put16(fmt, 2u * channels);
  Put16(fmt, 16);  // the plain 16-byte format: an empty wave is the 44-byte header
  for (auto s : samples) Put16(data, static_cast<std::uint16_t>(s));
  return Riff(fmt, {}, data);
}

std::vector<std::uint8_t> MsAdpcmWave(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  using platform::audio::kMsAdpcmAdapt;
  using platform::audio::kMsAdpcmCoef;
  constexpr std::uint32_t kBlock = 256;
  // The 7-byte block header holds two samples and each other byte two more: 249 × 2 + 2 = 500.
  constexpr std::uint32_t kPerBlock = (kBlock - 7) * 2 + 2;
  std::vector<std::uint8_t> data;
  for (std::size_t at = 0; at < samples.size(); at += kPerBlock) {
    // Reads past the end give silence, so the last block is full length; the fact chunk records
    // the true sample count.
    auto get = [&](std::size_t i) -> int { return at + i < samples.size() ? samples[at + i] : 0; };
    int s2 = get(0), s1 = get(1);
    int delta = 16;
    const std::size_t blockStart = data.size();
    data.push_back(0);  // predictor 0: coefficients 256, 0
    Put16(data, static_cast<std::uint16_t>(delta));
    Put16(data, static_cast<std::uint16_t>(s1));
    Put16(data, static_cast<std::uint16_t>(s2));
    std::uint8_t pendingHigh = 0;
    for (std::uint32_t i = 2; i < kPerBlock; ++i) {
      const int predicted = (s1 * kMsAdpcmCoef[0][0] + s2 * kMsAdpcmCoef[0][1]) / 256;
      // Codes the prediction error in steps of delta: predicted 1000, wanted 1100 and delta 16
      // give 6.25, so nibble 6 and a rebuilt sample of 1096.
      int nib = static_cast<int>(std::lround(static_cast<double>(get(i) - predicted) / delta));
      nib = std::clamp(nib, -8, 7);
      const int sample = std::clamp(predicted + nib * delta, -32768, 32767);
      const int code = nib & 0x0F;
      s2 = s1;
      // Predicts from the rebuilt sample, not the input, as a decoder must; otherwise the two
      // would drift apart.
      s1 = sample;
      // The floor of 16 also keeps the division above from meeting a zero step.
      delta = std::max(16, delta * kMsAdpcmAdapt[code] / 256);
      // The first sample of a pair takes the high nibble. The index runs from 2 to 499, so each
      // high nibble gets its partner within the block.
      if ((i & 1) == 0) {
        pendingHigh = static_cast<std::uint8_t>(code << 4);
      } else {
        data.push_back(static_cast<std::uint8_t>(pendingHigh | code));
      }
    }
    data.resize(blockStart + kBlock, 0);
  }
  std::vector<std::uint8_t> fmt, fact;
  Put16(fmt, 2);
  Put16(fmt, 1);
  Put32(fmt, rate);
  Put32(fmt, rate * kBlock / kPerBlock);
  Put16(fmt, kBlock);
  Put16(fmt, 4);
  // 2 + 2 + 7 × 4 = 32 bytes, which must agree with the values written below.
  Put16(fmt, 32);  // extra: samples per block, coefficient count, 7 pairs
  Put16(fmt, kPerBlock);
  Put16(fmt, 7);
  for (const auto& c : kMsAdpcmCoef) {
    Put16(fmt, static_cast<std::uint16_t>(c[0]));
    Put16(fmt, static_cast<std::uint16_t>(c[1]));
  }
  Put32(fact, static_cast<std::uint32_t>(samples.size()));
  return Riff(fmt, fact, data);
}

// The amplitude must stay within 32767 to fit the sample type. At a quarter of the rate, 16000
// gives 0, 16000, 0, -16000.
std::vector<std::int16_t> Sine(std::uint32_t frames, double hz, std::uint32_t rate, double amplitude) {
  std::vector<std::int16_t> s(frames);
  for (std::uint32_t i = 0; i < frames; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
  return s;
}

}  // namespace soundbank
