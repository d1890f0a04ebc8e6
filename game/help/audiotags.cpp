/*
 * Reads stage directions from the cue labels of a RIFF/WAVE image and plays them on an adviser.
 * ReadAudioTags walks the chunks with FindChunk, joins a label to the cue point of the same id for
 * its time, and hands each bracket's text to ParseFields, which ParseAudioTag shares. A bad field
 * does not stop the parsing: it keeps a default and adds to the count in Errors. ApplyAudioTag
 * later turns the parsed numbers into calls on a HelpDude, first picking the advisers when asked
 * to.
 */
#include "game/help/audiotags.h"

#include <cctype>
#include <cstring>
#include <string>

#include "game/help/helpdude.h"

namespace {

// A tag's name is stored as an index into these tables, so their order matters, and the lengths 10
// and 8 given to Prefix in ParseFields must follow a change of size.
const char* const kAnimationNames[] = {"Stand",      "Hover",      "Hover left", "Hover right", "Wingflap",
                                       "L Eye Shut", "R Eye Shut", "Vowel E",    "Vowel O",     "Vowel S"};
const char* const kExpressionNames[] = {"Normal", "Pleased", "Displeased", "Sad",
                                        "Sarcastic", "Afraid", "Confused", "Furious"};

// The running count of tags that did not parse (a debugging figure; it only
// grows, and a wrong reading from two threads would only miscount).
int32_t& Errors() {
  // Each thread has its own count, so AudioTagErrors answers for the calling thread alone.
  static thread_local int32_t errors = 0;
  return errors;
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The first chunk of that id among [p, end), or none; sizes checked.
bool FindChunk(const uint8_t* p, const uint8_t* end, const char* id, Chunk* out, const char* listForm = nullptr) {
  while (end - p >= 8) {
    const uint32_t size = Le32(p + 4);
    // The loop condition keeps end - p - 8 from going negative, so a size running past the end is
    // caught here before p moves.
    if (size > static_cast<uint32_t>(end - p - 8)) return false;
    if (std::memcmp(p, id, 4) == 0 &&
        (listForm == nullptr || (size >= 4 && std::memcmp(p + 8, listForm, 4) == 0))) {
      out->data = p + 8;
      out->size = size;
      return true;
    }
    // Chunks are padded to an even length: size 5 advances 8 + 5 + 1 = 14. A missing last pad byte
    // leaves p one past end, which the signed difference in the loop condition handles.
    p += 8 + size + (size & 1u);
  }
  return false;
}

int32_t Prefix(const char* const* names, int32_t count, const std::string& name) {
  for (int32_t i = 0; i < count; ++i) {
    // The shorter length decides, so abbreviations match and the first fitting entry wins: "S"
    // gives Sad (3) among the expressions. An empty name compares nothing and answers 0.
    const size_t len = std::min(std::strlen(names[i]), name.size());
    bool same = true;
    for (size_t k = 0; k < len && same; ++k)
      same = std::tolower(static_cast<unsigned char>(names[i][k])) == std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return i;
  }
  return -1;
}

}  // namespace

int32_t AudioTagErrors() { return Errors(); }

namespace {

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One tag's talker, type and name from [p, e); answers where the next word
// starts (e when none is left).
const char* ParseFields(AudioTag* tag, const char* p, const char* e) {
  // Kept because e is trimmed below: answering the trimmed end would make callers take trailing
  // blanks for another tag.
  const char* const end = e;
  while (p < e && Space(*p)) ++p;
  while (e > p && Space(e[-1])) --e;
  // ReadAudioTags sets the time beforehand, so it must survive the reset.
  const float time = tag->time;
  *tag = AudioTag{};
  tag->time = time;
  switch (p < e ? Upper(*p) : '\0') {
    case '!': case 'O': tag->talker = 1; break;
    case '*': case 'B': tag->talker = 4; break;
    case 'E': tag->talker = 3; break;
    case 'G': tag->talker = 2; break;
    case 'T': tag->talker = 0; break;
    default: ++Errors(); break;
  }
  if (p < e) ++p;
  while (p < e && Space(*p)) ++p;
  const char a = p < e ? Upper(p[0]) : '\0', b = p + 1 < e ? Upper(p[1]) : '\0';
  int32_t length = 1;
  // Two-letter forms are tested before their single letters, or "AS" would read as A with the S
  // left over for the name.
  if (a == 'A' && b == 'S') tag->type = 2, length = 2;
  else if (a == 'A' && b == 'R') tag->type = 3, length = 2;
  else if (a == 'A') tag->type = 1;
  else if (a == 'R') tag->type = 3;
  else if (a == 'E') tag->type = 4;
  else if (a == 'L' && b == 'S') tag->type = 6, length = 2;
  else if (a == 'L' && b == 'R') tag->type = 7, length = 2;
  else if (a == 'L') tag->type = 5;
  else ++Errors();
  if (a != '\0') p += length;
  while (p < e && Space(*p)) ++p;
  const char* wordEnd = p;
  while (wordEnd < e && !Space(*wordEnd)) ++wordEnd;
  const std::string word(p, wordEnd);
  if (word.empty()) {
    ++Errors();
  } else {
    size_t digits = word.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(word[digits - 1]))) --digits;
    if (digits < word.size()) {
      const std::string number = word.substr(digits);
      // Trailing digits of 1 to 99 are the value: "Sad25" gives 25, while "Sad0" and "Sad250" give
      // 100. Numbers over two digits skip strtol, so none can overflow.
      const long v = number.size() > 2 ? 100 : std::strtol(number.c_str(), nullptr, 10);
      tag->value = v >= 1 && v <= 99 ? static_cast<int32_t>(v) : 100;
    }
    size_t letters = 0;
    while (letters < word.size() && std::isalpha(static_cast<unsigned char>(word[letters]))) ++letters;
    const std::string name = word.substr(0, letters);
    int32_t index = -1;
    // A type left at 0 enters no branch, so index stays -1 and a second error is counted below.
    if (tag->type >= 1 && tag->type <= 3) {
      index = Prefix(kAnimationNames, 10, name);
    } else if (tag->type == 4) {
      index = Prefix(kExpressionNames, 8, name);
    } else if (tag->type >= 5) {
      switch (Upper(word[0])) {
        case 'C': index = 2; break;
        case 'D': case 'N': index = 0; break;
        case 'H': case 'M': index = 4; break;
        case 'O': index = 1; break;
        case 'P': index = 3; break;
        default: break;
      }
    }
    if (index < 0) {
      ++Errors();
      index = 0;
    }
    tag->name = index;
  }
  p = wordEnd;
  while (p < e && Space(*p)) ++p;
  return p < e ? p : end;
}

// The end of a tag's text from `p`: its ']', else the comment or the end.
const char* TagEnd(const char* p, bool* closed) {
  const char* e = p + std::strcspn(p, ";/");
  const void* close = std::memchr(p, ']', static_cast<size_t>(e - p));
  *closed = close != nullptr;
  return close != nullptr ? static_cast<const char*>(close) : e;
}

}  // namespace

const char* ParseAudioTag(AudioTag* tag, const char* text) {
  const char* const stop = text + std::strlen(text);
  const char* p = text;
  while (*p != '\0' && Space(*p)) ++p;
  const char* e = p + std::strcspn(p, ";/");
  if (*p == '[') {
    bool closed = false;
    ++p;
    e = TagEnd(p, &closed);
    if (!closed) ++Errors();
  }
  const char* rest = ParseFields(tag, p, e);
  // Words left inside the brackets are a further tag; else nothing is left.
  return rest < e ? rest : stop;
}

// Tags come out in the order of the labels in the image, not sorted by time.
std::vector<AudioTag> ReadAudioTags(const uint8_t* image, uint32_t size) {
  std::vector<AudioTag> tags;
  if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
    return tags;
  const uint8_t* body = image + 12;
  // The stated RIFF size may shorten the range but not extend it: in a 1000-byte image, 500 ends
  // it at 508 and 5000 at 1000.
  const uint8_t* end = image + std::min<uint32_t>(size, Le32(image + 4) <= size - 8 ? Le32(image + 4) + 8 : size);
  Chunk fmt, cue, list;
  if (!FindChunk(body, end, "fmt ", &fmt) || fmt.size < 16) return tags;
  const uint32_t rate = Le32(fmt.data + 4);
  if (rate == 0 || !FindChunk(body, end, "cue ", &cue) || cue.size < 4) return tags;
  if (!FindChunk(body, end, "LIST", &list, "adtl")) return tags;
  // The stated count is capped by the 24-byte points that fit: a 52-byte chunk holds (52 - 4) / 24
  // = 2.
  const uint32_t count = std::min(Le32(cue.data), (cue.size - 4) / 24);
  const uint8_t* p = list.data + 4;
  const uint8_t* listEnd = list.data + list.size;
  Chunk label;
  while (FindChunk(p, listEnd, "labl", &label)) {
    // Moved on before the size test, since the continue would otherwise find the same label
    // forever.
    p = label.data + label.size + (label.size & 1u);
    if (label.size < 4) continue;
    const uint32_t id = Le32(label.data);
    std::string text(reinterpret_cast<const char*>(label.data + 4),
                     std::min<uint32_t>(label.size - 4, kAudioTagMaxLabel));
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* point = cue.data + 4 + 24 * k;
      if (Le32(point) != id) continue;
      const float time = static_cast<float>(Le32(point + 4)) / static_cast<float>(rate);
      // From the first tag on, a ';' or '/' ends the label (the rest is a comment).
      if (const size_t first = text.find('['); first != std::string::npos) {
        const size_t comment = text.find_first_of(";/", first);
        if (comment != std::string::npos) text.resize(comment);
      }
      const char* t = text.c_str();
      while ((t = std::strchr(t, '[')) != nullptr && tags.size() < kAudioTagMaxTags) {
        bool closed = false;
        const char* e = TagEnd(t + 1, &closed);
        const char* q = t + 1;
        // Several tags may share one bracket and its time: "[B LS Camera T E Sad25]" yields two.
        // Empty brackets still push one default tag, with three errors.
        do {
          AudioTag tag;
          tag.time = time;
          q = ParseFields(&tag, q, e);
          tags.push_back(tag);
        } while (q < e && tags.size() < kAudioTagMaxTags);
        if (!closed) {
          ++Errors();
          break;  // the rest is a comment or the end
        }
        t = e + 1;
      }
      break;
    }
  }
  return tags;
}

void ApplyAudioTag(AudioTag* tag, HelpDude* dude, bool select, bool apply) {
  if (dude == nullptr) return;
  // Resolves the talker to one or both advisers, then calls itself with select off. It passes
  // apply as true, so the caller's apply counts just when select is false. A null adviser is
  // skipped.
  if (select) {
    HelpDude* other = dude->Other();
    HelpDude* first = nullptr;
    HelpDude* second = nullptr;
    switch (tag->talker) {
      case 0: first = dude; break;
      case 1: first = other; break;
      case 2: first = dude->Index() == 0 ? dude : other; break;
      case 3: first = dude->Index() == 1 ? dude : other; break;
      case 4: first = dude, second = other; break;
      default: return;
    }
    if (first != nullptr) ApplyAudioTag(tag, first, false, true);
    if (second != nullptr) ApplyAudioTag(tag, second, false, true);
    return;
  }
  // The wrapped index is written back into the tag. The next line is needed because % keeps the
  // sign: -1 becomes kHelpDudeRows - 1.
  tag->name %= kHelpDudeRows;
  if (tag->name < 0) tag->name += kHelpDudeRows;
  switch (tag->type) {
    case 1:
    case 2:
      // With apply false just the play is held back; releases, moods and looks still happen.
      if (apply) dude->PlayRow(tag->name, tag->type);
      break;
    case 3:
      dude->ReleaseRow(tag->name);
      break;
    case 4:
      dude->SetMood(tag->name, static_cast<float>(tag->value) / 100.0f);
      break;
    case 5:
    case 6:
      dude->SetLookMode(tag->name, true);
      break;
    case 7:
      dude->LookBack();
      break;
    default:
      break;
  }
}
