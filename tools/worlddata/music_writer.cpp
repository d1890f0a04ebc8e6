/*
 * Turns the text score into finished sound banks one source line at a time: a line is parsed into
 * a Piece, its length in chunks is fixed, one turn of the loop is synthesised as floats, encoded,
 * and its frames cut into records. The length is settled first and the steps are stretched to fill
 * it, so the musical loop and the encoder's frame grid end on the same sample. Waveform cycles are
 * shared between pieces through a cache that lives for one call. A fault travels outward as a
 * reason string, to which the outer loop adds the line number.
 */
#include "tools/worlddata/music_writer.h"

#include <twolame.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "game/help/gaudio.h"
#include "tools/soundbank/bank_writer.h"

namespace {

constexpr int kRate = 22050;
constexpr int kKbps = 32;
constexpr int kChunkFrames = 24192;  // 21 Layer II frames of 1152: the player's chunk
constexpr int kFramesPerChunk = 21;
constexpr int kMaxChunks = 4;
// Three frames, 3456 samples, are borrowed from the loop for each side. A loop is at least one
// chunk of 24192 samples, so that much is there to take.
constexpr int kPadFrames = 3;
constexpr double kPi = 3.14159265358979323846;

// Offsets above the root within one octave. The list's length decides where the octave turns over:
// degree 8 is the root again in a seven-note scale, degree 6 in a five-note one.
struct Scale {
  const char* name;
  std::vector<int> semitones;
};
const Scale kScales[] = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"pentatonic", {0, 2, 4, 7, 9}},      {"minorpentatonic", {0, 3, 5, 7, 10}},
};
const char* const kVoices[] = {"pluck", "organ", "reed", "flute", "bell", "choir", "chorus"};

// Degrees start at 1, so a step at or below zero starts no note.
constexpr int kRest = 0, kHold = -1;

struct Piece {
  std::string path;
  std::string voice;
  double root = 220.0;
  const Scale* scale = nullptr;
  double bpm = 100.0;
  int group = 0;
  // Negative means none was given; BuildBank then leaves the record's distances alone.
  float reach = -1.0f;
  bool drone = false;
  std::vector<int> steps;
};

// "A4" = 440 Hz; letters A..G, then '#' or 'b', then an octave 1..6.
bool ParseNote(const std::string& text, double* hz) {
  static const int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
  int semis = kLetter[text[0] - 'A'];
  size_t at = 1;
  if (text[at] == '#' || text[at] == 'b') semis += text[at++] == '#' ? 1 : -1;
  // Exactly one character, the octave, must remain: "A#" fails on its length here.
  if (at + 1 != text.size() || text[at] < '1' || text[at] > '6') return false;
  // MIDI numbering: "A4" gives 12 * 5 + 9 = 69, hence 440 Hz. A flat may step below C: "Cb4" gives
  // 59, the same pitch as "B3".
  const int midi = 12 * (text[at] - '0' + 1) + semis;
  *hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

// Reads the fixed words and options left of the colon, then the steps right of it. Each false
// return fills `why`, which the caller tests instead of the result; *p may be half filled by then.
bool ParsePiece(const std::string& text, Piece* p, std::string* why) {
  const size_t colon = text.find(':');
  std::istringstream head(text.substr(0, colon));
  std::string root, scale;
  head >> p->path >> p->voice >> root >> scale >> p->bpm;
  // Must come before `colon + 1` is used below. A tempo that ends the text sets only end-of-file
  // on the stream, which does not count as a failure.
  if (colon == std::string::npos || !head) {
    *why = "a piece line is \"<file> <voice> <root> <scale> <bpm> [group N] [reach D] [drone] : <steps>\"";
    return false;
  }
  if (std::find(std::begin(kVoices), std::end(kVoices), p->voice) == std::end(kVoices)) {
    *why = "unknown voice \"" + p->voice + "\"";
    return false;
  }
  if (!ParseNote(root, &p->root)) {
    *why = "a root is a note from A1 to G6 (\"" + root + "\")";
    return false;
  }
  for (const Scale& s : kScales)
    if (scale == s.name) p->scale = &s;
  if (p->scale == nullptr) {
    *why = "unknown scale \"" + scale + "\"";
    return false;
  }
  // The negated range also refuses a value that is not a number, and the lower bound keeps
  // ChunksOf from dividing by zero.
  if (!(p->bpm >= 30 && p->bpm <= 240)) {
    *why = "a tempo is 30..240 beats a minute";
    return false;
  }
  std::string word;
  while (head >> word) {
    if (word == "drone") {
      p->drone = true;
      continue;
    }
    if (word == "group") head >> p->group;
    else if (word == "reach") head >> p->reach;
    else {
      *why = "unknown word \"" + word + "\"";
      return false;
    }
    if (!head || (word == "group" && (p->group < 0 || p->group > 64)) || (word == "reach" && !(p->reach > 0))) {
      *why = "\"" + word + "\" wants a " + (word == "group" ? "group 0..64" : "reach above 0");
      return false;
    }
  }
  std::istringstream tail(text.substr(colon + 1));
  while (tail >> word) {
    if (word == ".") p->steps.push_back(kRest);
    else if (word == "-") {
      // A hold may follow a hold, so "3 - -" is one note of three steps. Refusing it after a rest
      // or at the start means a run of holds leads back to a degree.
      if (p->steps.empty() || p->steps.back() == kRest) {
        *why = "a hold follows a note";
        return false;
      }
      p->steps.push_back(kHold);
    } else {
      char* end = nullptr;
      const long d = std::strtol(word.c_str(), &end, 10);
      // `word` is not empty, so text without digits leaves `end` on its first character and is
      // refused, as is "5x".
      if (*end != '\0' || d < 1 || d > 15) {
        *why = "a step is a scale degree 1..15, '.' (rest) or '-' (hold), not \"" + word + "\"";
        return false;
      }
      p->steps.push_back(static_cast<int>(d));
    }
  }
  if (p->steps.empty()) {
    *why = "a piece has no steps";
    return false;
  }
  return true;
}

// The piece's length in chunks: its steps as eighths at its tempo, to the nearest chunk.
int ChunksOf(const Piece& p) {
  // An eighth is half a beat, hence 30 / bpm seconds. Sixteen steps at 120 last 4 s, or 3.65
  // chunks, which rounds to 4; each step then takes 6048 samples instead of 5512.5, so the piece
  // plays a little slower than written.
  const double seconds = static_cast<double>(p.steps.size()) * 30.0 / p.bpm;
  return std::max(1, static_cast<int>(std::lround(seconds * kRate / kChunkFrames)));
}

// One period of a sine, 1024 points: the voices' tables and their vibrato read it.
const std::vector<double>& SineTable() {
  static const std::vector<double> table = [] {
    std::vector<double> t(1024);
    for (size_t i = 0; i < t.size(); ++i) t[i] = std::sin(2 * kPi * static_cast<double>(i) / 1024.0);
    return t;
  }();
  return table;
}

// A sine of a phase in turns.
double SineTurns(double turns) {
  // Interpolates between table points, the masks joining point 1023 to point 0. A quarter turn
  // gives x = 256, the crest.
  const double x = (turns - std::floor(turns)) * 1024.0;
  const size_t a = static_cast<size_t>(x) & 1023u;
  const double frac = x - std::floor(x);
  return SineTable()[a] * (1.0 - frac) + SineTable()[(a + 1) & 1023u] * frac;
}

// The voices' cycles made so far in one build: a piece repeats its notes.
using CycleCache = std::map<std::pair<std::string, double>, std::vector<float>>;

// One cycle of a harmonic voice at `hz`, 1024 points.
const std::vector<float>& Cycle(const std::string& voice, double hz, CycleCache* made) {
  static const double kOrgan[6] = {1.0, 0.5, 0.3, 0.2, 0.1, 0.05};
  std::vector<float>& table = (*made)[{voice, hz}];
  if (!table.empty()) return table;
  table.assign(1024, 0.0f);
  const std::vector<double>& sine = SineTable();
  // Harmonics stop below 10000 Hz because those above half the sample rate, 11025 Hz, would fold
  // back as false tones. At 440 Hz the last one is k = 22.
  for (int k = 1; k * hz < 10000.0 && k <= 40; ++k) {
    double a = 0.0;
    const double h = k * hz;
    if (voice == "pluck") a = k <= 8 ? 1.0 / std::pow(k, 1.2) : 0.0;
    else if (voice == "organ") a = k <= 6 ? kOrgan[k - 1] : 0.0;
    else if (voice == "reed") a = k % 2 == 1 ? 1.0 / k : 0.15 / k;
    else if (voice == "flute") a = k == 1 ? 1.0 : k == 2 ? 0.2 : k == 3 ? 0.05 : 0.0;
    else {  // choir, chorus: a bright source through the formants of "ah"
      const double f[3] = {700, 1200, 2600}, g[3] = {1.0, 0.6, 0.25}, b[3] = {110, 140, 200};
      // Each formant weighs a harmonic by its distance from the centre f in widths b: full gain at
      // the centre, half of it one width away.
      for (int i = 0; i < 3; ++i) a += g[i] / (1.0 + ((h - f[i]) / b[i]) * ((h - f[i]) / b[i]));
      a = a * 3.0 / std::sqrt(k) + 0.02 / k;
    }
    if (a == 0.0) continue;
    // Stepping k points at a time fits k whole periods into the table, so the cycle joins itself.
    for (size_t i = 0; i < table.size(); ++i) table[i] += static_cast<float>(a * sine[(static_cast<size_t>(k) * i) & 1023u]);
  }
  return table;
}

// Adds one note into the loop buffer, wrapping past its end so that a ring
// that outlasts the loop sounds again at its start.
void AddNote(const std::string& voice, double hz, size_t start, size_t length, std::vector<float>* loop,
             CycleCache* cycles) {
  const bool rings = voice == "pluck" || voice == "bell";
  const size_t total = length + (rings ? static_cast<size_t>(kRate * 0.5) : 0);
  const size_t edge = static_cast<size_t>(kRate * 0.01);
  const size_t attack = voice == "pluck" || voice == "bell" ? edge / 2 : static_cast<size_t>(kRate * 0.06);
  // The cap of about a third keeps a short note from being all fade, and the added one keeps the
  // divisor above zero.
  const size_t release = std::min(static_cast<size_t>(kRate * 0.05), total / 3 + 1);
  const std::vector<double> detunes = voice == "chorus" ? std::vector<double>{1.0, 1.006, 0.994, 0.5}
                                                        : std::vector<double>{1.0};
  const bool vibrato = voice == "reed" || voice == "flute" || voice == "choir" || voice == "chorus";
  const bool bell = voice == "bell", pluck = voice == "pluck";
  for (double detune : detunes) {
    // The bell's partials at 2.76 and 5.4 times the pitch do not repeat with the fundamental, so
    // no single cycle can hold them; the empty vector only gives the reference something to bind
    // to.
    static const std::vector<float> kNone;
    const std::vector<float>& table = bell ? kNone : Cycle(voice, hz * detune, cycles);
    const double gain = (detune == 0.5 ? 0.5 : 1.0) / static_cast<double>(detunes.size());
    double phase = 0.0;
    double pluckDecay = 1.0;
    // A per-sample factor that brings a pluck down to about 2 percent after one second.
    const double pluckFall = std::exp(-4.0 / kRate);
    // The bell's partials: their phases and their decays, stepped per sample.
    const double ratio[4] = {1.0, 2.0, 2.76, 5.4}, kBellLevels[4] = {1.0, 0.6, 0.4, 0.25};
    double decay[4], fall[4];
    for (int k = 0; k < 4; ++k) {
      decay[k] = kBellLevels[k];
      fall[k] = std::exp(-(1.5 + k) / kRate);
    }
    for (size_t i = 0; i < total; ++i) {
      const double t = static_cast<double>(i) / kRate;
      double env = std::min(1.0, static_cast<double>(i) / static_cast<double>(attack + 1));
      if (total - i < release) env *= static_cast<double>(total - i) / static_cast<double>(release);
      double v = 0.0;
      if (bell) {
        for (int k = 0; k < 4; ++k) {
          v += decay[k] * SineTurns(hz * ratio[k] * t);
          decay[k] *= fall[k];
        }
        v *= 0.6;
      } else {
        const double wobble = vibrato ? 1.0 + 0.005 * SineTurns(5.3 * t) : 1.0;
        // The phase is accumulated, not computed as pitch times t: with the vibrato's changing
        // pitch, that product would swing the phase further and further as t grows.
        phase += hz * detune * wobble / kRate;
        phase -= std::floor(phase);
        const double x = phase * 1024.0;
        const size_t a = static_cast<size_t>(x) & 1023u;
        const double frac = x - std::floor(x);
        v = table[a] * (1.0 - frac) + table[(a + 1) & 1023u] * frac;
        if (pluck) v *= pluckDecay;
        pluckDecay *= pluckFall;
      }
      (*loop)[(start + i) % loop->size()] += static_cast<float>(v * env * gain);
    }
  }
}

std::vector<int16_t> Synthesise(const Piece& p, int chunks, CycleCache* cycles) {
  const size_t frames = static_cast<size_t>(chunks) * kChunkFrames;
  std::vector<float> loop(frames, 0.0f);
  const double stepFrames = static_cast<double>(frames) / static_cast<double>(p.steps.size());
  const size_t n = p.scale->semitones.size();
  for (size_t i = 0; i < p.steps.size(); ++i) {
    const int d = p.steps[i];
    // Holds are skipped as well, since the note before them has already counted them into its
    // length.
    if (d <= 0) continue;
    size_t held = 1;
    while (i + held < p.steps.size() && p.steps[i + held] == kHold) ++held;
    const size_t idx = static_cast<size_t>(d - 1);
    // Degree 9 of a major scale has idx 8: 8 % 7 = 1 gives 2 semitones and 8 / 7 = 1 adds an
    // octave, 14 in all.
    const int semis = p.scale->semitones[idx % n] + 12 * static_cast<int>(idx / n);
    const double hz = p.root * std::pow(2.0, semis / 12.0);
    // Rounded from the step's index rather than summed from rounded lengths, so the error stays
    // within half a sample to the end of the loop.
    const auto start = static_cast<size_t>(std::lround(static_cast<double>(i) * stepFrames));
    const auto length = static_cast<size_t>(std::lround(static_cast<double>(held) * stepFrames));
    AddNote(p.voice, hz, start, length, &loop, cycles);
  }
  if (p.drone) {
    // The root an octave down and its fifth, each a whole number of cycles
    // in the loop so that it runs on without a seam.
    for (const double ratio : {0.5, 0.75}) {
      // With a root of 220 Hz and one chunk, the lower tone would make 110 * 24192 / 22050 = 120.7
      // turns; rounded to 121 it sounds at about 110.3 Hz.
      const double turns = std::max(1.0, std::round(p.root * ratio * static_cast<double>(frames) / kRate));
      for (size_t i = 0; i < frames; ++i)
        loop[i] += static_cast<float>(0.25 * SineTurns(turns * static_cast<double>(i) / static_cast<double>(frames)));
    }
  }
  // The small floor keeps a piece made only of rests from dividing by zero. Because the result is
  // scaled to its peak, a voice's own level matters only against the drone.
  float peak = 1e-6f;
  for (float v : loop) peak = std::max(peak, std::fabs(v));
  std::vector<int16_t> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(std::lround(loop[i] / peak * 20000.0f));
  return out;
}

// The Layer II frames of one turn of the loop: the loop is encoded with a
// few frames of itself before and after, and the frames kept start after
// them, so the encoder's delay (under one frame) falls inside the repeated
// signal.
bool EncodeLoop(const std::vector<int16_t>& loop, int chunks, std::vector<std::vector<uint8_t>>* frames) {
  std::vector<short> in;
  const std::ptrdiff_t pad = kPadFrames * 1152;
  in.reserve(loop.size() + 2 * static_cast<size_t>(pad));
  in.insert(in.end(), loop.end() - pad, loop.end());
  in.insert(in.end(), loop.begin(), loop.end());
  in.insert(in.end(), loop.begin(), loop.begin() + pad);
  twolame_options* o = twolame_init();
  if (o == nullptr) return false;
  twolame_set_verbosity(o, 0);
  twolame_set_num_channels(o, 1);
  twolame_set_mode(o, TWOLAME_MONO);
  twolame_set_in_samplerate(o, kRate);
  twolame_set_out_samplerate(o, kRate);
  twolame_set_bitrate(o, kKbps);
  twolame_set_psymodel(o, -1);  // synthesised tones need no hearing model, and it is the slow part
  std::vector<uint8_t> mp2;
  // A failed set-up leaves `mp2` empty and is caught by the frame count at the end, so
  // twolame_close is reached either way.
  if (twolame_init_params(o) == 0) {
    std::vector<unsigned char> buf(in.size() + 16384);
    const int n = twolame_encode_buffer(o, in.data(), in.data(), static_cast<int>(in.size()), buf.data(),
                                        static_cast<int>(buf.size()));
    if (n > 0) mp2.insert(mp2.end(), buf.begin(), buf.begin() + n);
    const int f = twolame_encode_flush(o, buf.data(), static_cast<int>(buf.size()));
    if (n >= 0 && f > 0) mp2.insert(mp2.end(), buf.begin(), buf.begin() + f);
  }
  twolame_close(&o);
  // Whole frames: lower sampling frequencies (MPEG-2), 22050 Hz.
  static const int kBitrates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  std::vector<std::vector<uint8_t>> all;
  for (size_t at = 0; at + 4 <= mp2.size();) {
    if (mp2[at] != 0xFF || (mp2[at + 1] & 0xE0) != 0xE0) return false;
    // Index 4 is 32 kbit/s: 144 * 32 * 1000 / 22050 = 208 bytes, plus one when the header's
    // padding bit is set. Frames therefore differ in length and have to be walked one by one.
    const size_t length = static_cast<size_t>(144 * kBitrates[mp2[at + 2] >> 4] * 1000 / kRate + ((mp2[at + 2] >> 1) & 1));
    if (length == 0 || at + length > mp2.size()) break;
    all.emplace_back(mp2.begin() + static_cast<std::ptrdiff_t>(at), mp2.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  const size_t first = kPadFrames, count = static_cast<size_t>(chunks) * kFramesPerChunk;
  // For one chunk, 27 frames of samples go in and 3 + 21 = 24 are needed, so a cut-off frame at
  // the very end does no harm.
  if (all.size() < first + count) return false;
  frames->assign(all.begin() + static_cast<std::ptrdiff_t>(first),
                 all.begin() + static_cast<std::ptrdiff_t>(first + count));
  return true;
}

bool BuildBank(const Piece& p, std::vector<uint8_t>* bytes, std::string* why, CycleCache* cycles) {
  const int chunks = ChunksOf(p);
  if (chunks > kMaxChunks) {
    *why = "a piece lasts at most " + std::to_string(kMaxChunks) + " chunks (about 4.4 seconds)";
    return false;
  }
  std::vector<std::vector<uint8_t>> frames;
  if (!EncodeLoop(Synthesise(p, chunks, cycles), chunks, &frames)) {
    *why = "the Layer II encoder failed";
    return false;
  }
  soundbank::Bank bank;
  bank.music = true;
  for (int c = 0; c < chunks; ++c) {
    soundbank::Record r;
    r.path = "chunk" + std::to_string(c + 1) + ".mp2";
    for (int f = 0; f < kFramesPerChunk; ++f) {
      const auto& frame = frames[static_cast<size_t>(c * kFramesPerChunk + f)];
      r.image.insert(r.image.end(), frame.begin(), frame.end());
    }
    r.format = soundbank::MpegFormat(1, kRate, kKbps * 1000 / 8);
    r.musicGroup = static_cast<uint16_t>(p.group);
    if (p.reach > 0) {
      // Half the reach caps the near distance and keeps it below the far one: a reach of 8 gives 4
      // and 8, a reach of 50 gives 10 and 50.
      r.minDistance = std::min(10.0f, p.reach / 2);
      r.maxDistance = p.reach;
      r.defaultsMask = soundbank::kDefMinDistance | soundbank::kDefMaxDistance;
    }
    bank.records.push_back(std::move(r));
  }
  *bytes = soundbank::BuildBank(bank);
  return true;
}

}  // namespace

bool BuildMusicBanks(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* banks,
                     std::string* error) {
  std::map<std::string, int> table;  // file -> first music type naming it
  for (int32_t t = 1; t < kMusicTypeCount; ++t)
    if (const char* file = MusicTypeFile(t)) table.emplace(file, t);
  std::map<std::string, int> written;  // file -> line
  CycleCache cycles;
  std::istringstream in(source);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    // Only a '#' that opens the line marks a comment, because a root such as "F#3" contains one.
    if (start == std::string::npos || text[start] == '#') continue;
    Piece p;
    std::string why;
    std::vector<uint8_t> bytes;
    // The first fault ends the chain, and an empty `why` is what marks success. Synthesis comes
    // last, so a misnamed or repeated file costs no encoding.
    if (!ParsePiece(text, &p, &why)) {
    } else if (table.count(p.path) == 0) {
      why = "\"" + p.path + "\" is not a file of the music table";
    } else if (written.count(p.path) != 0) {
      why = "\"" + p.path + "\" is written already by line " + std::to_string(written[p.path]);
    } else {
      BuildBank(p, &bytes, &why, &cycles);
    }
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    written[p.path] = number;
    // If a later line fails, the banks built before it stay in the list.
    banks->emplace_back(p.path, std::move(bytes));
  }
  for (int32_t t = 1; t < kMusicTypeCount; ++t) {
    const char* file = MusicTypeFile(t);
    if (file != nullptr && written.count(file) == 0) {
      *error = std::string("no piece for ") + file + " (" + MusicTypeName(t) + ")";
      return false;
    }
  }
  return true;
}
