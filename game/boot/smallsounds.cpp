/*
 * Turns whitespace-separated text into a value and a cue list for each named animation.
 * ReadSmallSounds loads the file and hands it to ApplySmallSounds, which parses everything into
 * temporary entries before it touches a record, then clears the old values and matches entries to
 * records by name. The value is kept in the record's spare[1], where SmallSoundValue reads it
 * back. The cues go into the table at the record's index, so the record array must keep its order
 * for as long as the table is used.
 */
#include "game/boot/smallsounds.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/anim/anim.h"

namespace {

constexpr std::size_t kMaxFileBytes = 1u << 24;

struct Entry {
  std::string name;
  int32_t value = 0;
  std::vector<SmallSoundCue> cues;  // in file order
};

// Keeps a reference to the text, not a copy, so the string must outlive the reader.
class Tokens {
 public:
  explicit Tokens(const std::string& text) : text_(text) {}
  bool Next(std::string* word) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) ++pos_;
    if (pos_ >= text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) == 0) ++pos_;
    *word = text_.substr(start, pos_ - start);
    return true;
  }
  bool NextInt(int32_t* out) {
    std::string word;
    if (!Next(&word)) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    // The whole word must be a number: "12x" stops at the x and fails. errno catches values beyond
    // long, and the range test catches those beyond 32 bits where long is wider.
    if (end == word.c_str() || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

bool Parse(const std::string& text, std::vector<Entry>* entries, std::string* error) {
  Tokens tokens(text);
  int32_t valueFlag = 0;
  if (!tokens.NextInt(&valueFlag)) {
    *error = "no value flag at the start";
    return false;
  }
  for (;;) {
    std::string name;
    if (!tokens.Next(&name)) {
      *error = "the file ends before END";
      return false;
    }
    if (name == "END") return true;
    Entry e;
    e.name = name;
    // With a zero flag the text has no value column, and reading one here would swallow the first
    // cue number.
    if (valueFlag != 0 && !tokens.NextInt(&e.value)) {
      *error = "no value for " + name;
      return false;
    }
    int32_t more = 1;
    // Starting at 1 forces at least one cue per entry. "5 6 7 1 8 9 10 0" gives two cues, the last
    // 0 ending the entry.
    while (more != 0) {
      SmallSoundCue cue;
      if (!tokens.NextInt(&cue.a) || !tokens.NextInt(&cue.b) || !tokens.NextInt(&cue.c) || !tokens.NextInt(&more)) {
        *error = "a cue of " + name + " is not four numbers";
        return false;
      }
      e.cues.push_back(cue);
    }
    entries->push_back(std::move(e));
  }
}

bool ReadWhole(const char* path, std::string* out) {
  std::vector<std::uint8_t> bytes;
  if (!platform::FileReadAll(path, kMaxFileBytes, &bytes)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// The record's name is a fixed field, not always terminated.
bool NameIs(const TW3DAnim& anim, const std::string& name) {
  // The bounded length lets a name that fills the whole field be compared without reading past it.
  const std::size_t n = strnlen(anim.name, sizeof anim.name);
  return n == name.size() && std::memcmp(anim.name, name.data(), n) == 0;
}

// Leaves one empty list per record, null records included, so a record's index is always valid in
// the table.
void ClearValues(TW3DAnim* const* anims, int32_t count, SmallSoundTable* table) {
  for (int32_t i = 0; i < count; ++i)
    if (anims[i] != nullptr) anims[i]->spare[1] = 0;
  if (count > 0 && anims[0] != nullptr) anims[0]->flags &= ~TW3DAnim::kCyclic;
  table->cues.assign(static_cast<std::size_t>(count > 0 ? count : 0), {});
}

}  // namespace

SmallSoundsReport ApplySmallSounds(const std::string& text, TW3DAnim* const* anims, int32_t count,
                                   SmallSoundTable* table) {
  SmallSoundsReport report;
  std::vector<Entry> entries;
  if (!Parse(text, &entries, &report.error)) {
    report.result = SmallSoundsResult::Corrupt;
    return report;
  }
  ClearValues(anims, count, table);
  for (const Entry& e : entries) {
    int32_t found = -1;
    // The first matching record wins. A name repeated in the text finds the same record again: its
    // later value replaces the earlier one and its cues go in front.
    for (int32_t i = 0; i < count && found < 0; ++i)
      if (anims[i] != nullptr && NameIs(*anims[i], e.name)) found = i;
    if (found < 0) {
      ++report.dropped;
      continue;
    }
    anims[found]->spare[1] = static_cast<uint32_t>(e.value);
    std::vector<SmallSoundCue>& list = table->cues[static_cast<std::size_t>(found)];
    // Each cue goes to the head of the list.
    for (const SmallSoundCue& cue : e.cues) list.insert(list.begin(), cue);
    ++report.applied;
  }
  report.result = SmallSoundsResult::Read;
  return report;
}

SmallSoundsReport ReadSmallSounds(const char* path, TW3DAnim* const* anims, int32_t count, SmallSoundTable* table) {
  std::string text;
  if (!ReadWhole(path, &text)) {
    ClearValues(anims, count, table);
    return SmallSoundsReport{};
  }
  SmallSoundsReport report = ApplySmallSounds(text, anims, count, table);
  if (report.result == SmallSoundsResult::Corrupt) {
    DebugPrintf("%s is corrupt (%s): the animations play without their small sounds\n", path, report.error.c_str());
    // Ends in the same cleared state as a missing file, whatever the records held before.
    ClearValues(anims, count, table);
  }
  return report;
}

int32_t SmallSoundValue(const TW3DAnim& anim) { return static_cast<int32_t>(anim.spare[1]); }
