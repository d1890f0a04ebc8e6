/*
 * Turns the text of the sound source into bank files in memory, in one pass over its lines. A bank
 * line closes the bank before it and opens the next; a sample line is parsed into a Line, and each
 * number of its range is synthesised, wrapped in a record and appended to the open bank. A
 * record's index is its sample number less one, so lines must rise and gaps are filled with
 * clicks. A fault ends the pass at once, and the banks closed before it stay in the caller's
 * vector.
 */
#include "tools/worlddata/sound_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/soundbank/bank_writer.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One parsed sample line, with first and last both inclusive. The clicks that fill gaps use it
// too, with first left at 0.
struct Line {
  uint32_t first = 0, last = 0;
  std::string shape;
  double hz = 440;
  uint32_t ms = 200;
  uint16_t category = 0;
  float maxDistance = 0.0f;
  bool loop = false;
  bool bed = false;  // an atmosphere bank's loop bed
};

// A 15-bit generator of our own: the same noise on every build.
uint32_t Next(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  // Gives 0 to 32767 from the higher bits, because the low bits of such a generator repeat after a
  // few steps.
  return (*seed >> 16) & 0x7FFFu;
}

std::vector<int16_t> Synthesise(const Line& line, uint32_t number) {
  const uint32_t frames = kRate * line.ms / 1000;
  std::vector<int16_t> out(frames);
  uint32_t seed = 977u * number + 13u;
  // Each number of a range a little higher than the one before.
  const double hz = line.hz * (1.0 + 0.03 * static_cast<double>(number - line.first));
  double low = 0.0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double left = 1.0 - static_cast<double>(i) / frames;
    // Short fades at both ends, so nothing clicks.
    const double edge = std::fmin(1.0, std::fmin(i, frames - i) / 110.0);
    double v = 0.0;
    // A bed loops under the land's sounds for as long as it is heard: it
    // holds its level rather than dying away each time round.
    if (line.bed) left = 1.0;
    if (line.shape == "tone") {
      v = std::sin(2 * kPi * hz * t) * (line.loop ? 1.0 : std::sqrt(left));
    } else if (line.shape == "sweep") {
      // The pitch falls in a straight line from hz to 0, because the phase is hz * (t - t * t /
      // 2T) and its slope is hz * (1 - t / T). A 440 Hz sweep of 200 ms has reached 220 Hz after
      // 100 ms.
      v = std::sin(2 * kPi * hz * t * (1.0 - 0.5 * t * 1000.0 / line.ms)) * left;
    } else if (line.shape == "noise") {
      v = (static_cast<double>(Next(&seed)) / 16384.0 - 1.0) * left * left;
    } else {  // rumble: low-passed noise with a slow tail
      const double n = static_cast<double>(Next(&seed)) / 16384.0 - 1.0;
      // Each step moves a twentieth of the way to the new noise value, which smooths the noise but
      // also weakens it, hence the gain of 4 below.
      low += (n - low) * 0.05;
      v = low * 4.0 * std::pow(left, 1.5);
    }
    // Clamped before scaling, as the rumble's gain can carry v past 1. The peak is then 9000, well
    // within 16 bits.
    out[i] = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 9000.0 * edge));
  }
  return out;
}

soundbank::Record MakeRecord(const Line& line, uint32_t number) {
  soundbank::Record r;
  char path[64];
  std::snprintf(path, sizeof path, "%s%u.wav", line.shape.c_str(), number);
  r.path = path;
  r.image = soundbank::PcmWave(Synthesise(line, number), kRate);
  r.userParam = line.category;
  r.maxDistance = line.maxDistance;
  if (line.loop || line.bed) {
    r.loops = -1;
    r.defaultsMask = soundbank::kDefLoops;
  }
  if (line.bed) {
    r.atmosSampleNumber = number;
    r.atmosInterval = 0;
  }
  return r;
}

bool ParseLine(const std::string& text, Line* line, std::string* why) {
  std::istringstream in(text);
  std::string range;
  in >> range >> line->shape >> line->hz >> line->ms;
  if (!in) {
    *why = "a sample line is \"<first>[-<last>] <shape> <hz> <ms> [cat N] [max D] [loop] [bed]\"";
    return false;
  }
  const size_t dash = range.find('-');
  auto number = [](const std::string& digits, uint32_t* out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(digits.c_str(), &end, 10);
    // The limit is tested before the cast, which could otherwise cut a huge value down to a small
    // one that looks valid.
    if (digits.empty() || *end != '\0' || v > 100000) return false;
    *out = static_cast<uint32_t>(v);
    return true;
  };
  const bool ok = number(range.substr(0, dash), &line->first) &&
                  (dash == std::string::npos ? (line->last = line->first, true) : number(range.substr(dash + 1), &line->last));
  if (!ok || line->first == 0 || line->last < line->first || line->last > 1000) {
    *why = "sample numbers run from 1 to 1000, first to last";
    return false;
  }
  if (line->shape != "tone" && line->shape != "sweep" && line->shape != "noise" && line->shape != "rumble") {
    *why = "unknown shape \"" + line->shape + "\"";
    return false;
  }
  // 11025 Hz is half the sample rate, the highest pitch the samples can hold. Noise and rumble
  // make no use of the pitch, yet their lines must still give one in range.
  if (!(line->hz > 0 && line->hz < 11025) || line->ms == 0 || line->ms > 10000) {
    *why = "a tone's pitch is 1..11024 Hz and its length 1..10000 ms";
    return false;
  }
  std::string word;
  while (in >> word) {
    if (word == "cat") in >> line->category;
    else if (word == "max") in >> line->maxDistance;
    else if (word == "loop") line->loop = true;
    else if (word == "bed") line->bed = true;
    else {
      *why = "unknown word \"" + word + "\"";
      return false;
    }
    if (!in) {
      *why = "\"" + word + "\" wants a number";
      return false;
    }
  }
  return true;
}

}  // namespace

bool BuildSoundBanks(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* banks,
                     std::string* error, std::map<std::string, std::set<int>>* named) {
  std::istringstream in(source);
  std::string text, path;
  std::vector<soundbank::Record> records;
  int number = 0;
  auto finish = [&]() -> bool {
    if (path.empty()) return true;
    soundbank::Bank bank;
    for (soundbank::Record& r : records) bank.records.push_back(std::move(r));
    banks->emplace_back(path, soundbank::BuildBank(bank));
    records.clear();
    return true;
  };
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') continue;
    if (text.compare(start, 5, "bank ") == 0) {
      finish();
      path = text.substr(start + 5);
      continue;
    }
    Line line;
    std::string why;
    // records.size() is the highest number so far: after a line for 1-3 it is 3, so the next line
    // must start at 4 or more.
    if (path.empty()) why = "a sample line before any bank line";
    else if (!ParseLine(text, &line, &why)) {
    } else if (line.first <= records.size()) {
      why = "sample numbers must rise";
    }
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    // Numbers no line names are short clicks.
    Line click;
    // With first at 0 a click's pitch rises with its number: 1030 Hz for sample 1, 1060 Hz for
    // sample 2.
    click.shape = "tone";
    click.hz = 1000;
    click.ms = 20;
    while (records.size() + 1 < line.first) records.push_back(MakeRecord(click, static_cast<uint32_t>(records.size() + 1)));
    // If the bank held 1-3 and this line starts at 6, clicks 4 and 5 are in by now, so record 6
    // lands at index 5.
    for (uint32_t n = line.first; n <= line.last; ++n) {
      records.push_back(MakeRecord(line, n));
      if (named != nullptr) (*named)[path].insert(static_cast<int>(n));
    }
  }
  return finish();
}
