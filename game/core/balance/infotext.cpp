/*
 * Turns tab-separated text into sections of columns, then packs one entry at a time into bytes.
 * Reading is stateful: a header line opens a section and makes it current, the data lines under it
 * append one value per column, and an END line or the end of the text closes it. Names given in
 * place of numbers stay unresolved until writing, when a column typed as another section recurses
 * into the entry of that name. A section must therefore be read before any header that uses it as
 * a type. Faults are collected and reading goes on, so one pass can report several.
 */
#include "game/core/balance/infotext.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/core/kernel/numbertext.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr size_t kEntryNameMax = 95;
constexpr size_t kNameMax = 127;
constexpr size_t kSectionNameMax = 135;
constexpr size_t kTagMax = 11;
constexpr size_t kTextMax = 511;
constexpr int kMaxWidth = 512;
// The 1-based ordinal is stored in a uint8_t, so 255 is the highest count it can hold.
constexpr size_t kMaxFields = 255;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // An empty prefix matches nothing; otherwise a null or empty prefix given to the constructor
  // would turn every line into a header.
  return !prefix.empty() && text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

std::string Cut(std::string text, size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// Tokens between tabs; runs of tabs count as one separator.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  // No token is empty, so callers may read token[0]. An empty cell cannot be expressed: "a", two
  // tabs, "b" gives two tokens, and "b" lands in the first column after the name.
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == '\t') ++i;
    if (i >= line.size()) break;
    size_t end = line.find('\t', i);
    if (end == std::string_view::npos) end = line.size();
    tokens.push_back(line.substr(i, end - i));
    i = end;
  }
  return tokens;
}

// A decimal integer as "%d" reads it: leading white space, a sign, digits;
// anything after the digits is ignored. False when there are no digits.
bool ReadInt(std::string_view text, int32_t* value, size_t* used = nullptr) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t digits = i;
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // From 2^40 on, further digits are consumed but no longer added, which keeps v from
    // overflowing 64 bits.
    if (v < (1ull << 40)) v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    ++i;
  }
  if (i == digits) return false;
  // Out-of-range numbers keep their low 32 bits, as the C library's reader does in practice.
  uint32_t bits = static_cast<uint32_t>(v);
  // Negating the unsigned bits keeps -2147483648 exact and avoids signed overflow.
  if (negative) bits = 0u - bits;
  *value = static_cast<int32_t>(bits);
  if (used != nullptr) *used = i;
  return true;
}

// "%d.%d": digits on both sides of the point.
bool IsDecimal(std::string_view text) {
  int32_t whole = 0;
  size_t used = 0;
  // For "12.5" used is 2, the index of the point, and the rest is "5". "12", "12." and ".5" all
  // fail.
  if (!ReadInt(text, &whole, &used)) return false;
  if (used >= text.size() || text[used] != '.') return false;
  int32_t fraction = 0;
  std::string_view rest = text.substr(used + 1);
  // ReadInt would skip a blank or accept a sign, so the first character is checked here to refuse
  // "1. 5" and "1.-5".
  return !rest.empty() && rest[0] != ' ' && rest[0] != '+' && rest[0] != '-' && ReadInt(rest, &fraction);
}

void PutLittle(uint8_t* out, uint32_t value, uint32_t bytes) {
  // Writes the lowest byte first on any host. Narrow fields keep the low bytes only: 300 in one
  // byte gives 44. At most 4 bytes may be asked for, since a shift by 32 is undefined.
  for (uint32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The output of one record: writes past the capacity are refused (and
// counted once) rather than run off the buffer.
struct LoaderAnon::Output {
  uint8_t* base;
  uint32_t capacity;
  uint32_t position;
  bool overflowed;

  // Subtracting after the first test avoids the wrap that position + bytes could have.
  bool Fits(uint32_t bytes) const { return position <= capacity && bytes <= capacity - position; }
};

LoaderAnon::LoaderAnon(const char* firstPrefix, const char* secondPrefix, const char* loadId)
    : firstPrefix_(Cut(firstPrefix != nullptr ? firstPrefix : "", kNameMax)),
      secondPrefix_(Cut(secondPrefix != nullptr ? secondPrefix : "", kNameMax)),
      loadId_(Cut(loadId != nullptr ? loadId : kLoaderDefaultLoadId, kTagMax)) {}

LoaderAnon::~LoaderAnon() = default;

void LoaderAnon::Error(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string message;
  if (!fileName_.empty()) {
    message = fileName_;
    if (lineNumber_ > 0) message += "(" + std::to_string(lineNumber_) + ")";
    message += ": ";
  }
  errors_.push_back(message + text);
}

LoaderSection* LoaderAnon::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  // Newest first, so a section read later hides an earlier one of the same name.
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if (SameName((*it)->name, name)) return it->get();
  }
  return nullptr;
}

const LoaderSection* LoaderAnon::FindSection(const char* name) const { return Find(name); }

void LoaderAnon::ReadFile(const char* path) {
  fileName_ = path != nullptr ? path : "";
  lineNumber_ = 0;
  uint32_t size = 0;
  if (path == nullptr || TWOSFile::GetLoadSize(path, &size) != TW_OK) {
    Error("cannot find the file");
    fileName_.clear();
    return;
  }
  if (size == 0) {
    Error("the file is empty");
    fileName_.clear();
    return;
  }
  std::vector<char> buffer(size);
  uint32_t placed = 0;
  if (TWOSFile::LoadFile(path, buffer.data(), size, &placed) != TW_OK || placed != size) {
    Error("cannot read the file");
    fileName_.clear();
    return;
  }
  std::string name = fileName_;
  ReadText(name.c_str(), buffer.data(), size);
}

void LoaderAnon::ReadText(const char* name, const char* text, uint32_t length) {
  fileName_ = name != nullptr ? name : "";
  // Cleared here and again at the end, so a section cannot run on from one text into the next.
  current_ = nullptr;
  std::string_view all(text, length);
  size_t position = 0;
  lineNumber_ = 0;
  while (position < all.size()) {
    ++lineNumber_;
    size_t end = all.find('\n', position);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(position, end - position);
    position = end + 1;
    // Both CR LF and bare LF line ends are read whole; an empty line is just skipped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= kLoaderLineBytes) {
      Error("the line is longer than %u characters and is ignored", kLoaderLineBytes - 1);
      continue;
    }
    ParseLine(line);
  }
  lineNumber_ = 0;
  current_ = nullptr;
  fileName_.clear();
}

void LoaderAnon::ParseLine(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  line.remove_prefix(start);
  if (line.empty() || line[0] == '#' || (line.size() >= 2 && line[0] == '/' && line[1] == '/')) return;
  // The END test has to come before the header test: an END line starts with the prefix too and
  // would otherwise open a new section.
  for (const std::string* prefix : {&firstPrefix_, &secondPrefix_}) {
    if (StartsWith(line, *prefix + "END")) {
      current_ = nullptr;
      return;
    }
  }
  if (StartsWith(line, firstPrefix_) || StartsWith(line, secondPrefix_)) {
    ParseHeader(line);
    return;
  }
  ParseData(line);
}

void LoaderAnon::ParseHeader(std::string_view line) {
  std::vector<std::string_view> tokens = SplitTabs(line);
  auto section = std::make_unique<LoaderSection>();
  // ParseLine has removed leading blanks and tabs and dropped empty lines, so there is a first
  // token.
  section->name = Cut(std::string(tokens[0]), kSectionNameMax);
  sections_.push_back(std::move(section));
  // The sections are held by pointer, so this address stays valid while sections_ grows.
  current_ = sections_.back().get();
  for (size_t i = 1; i < tokens.size(); ++i) ParseDeclaration(tokens[i]);
}

void LoaderAnon::ParseDeclaration(std::string_view token) {
  std::string text = WithoutSpaces(token);
  std::string name;
  std::string typeName;
  std::string tag;
  bool hasType = false;
  int width = 4;
  size_t i = 0;
  // The name runs to the first ':'; every ':' starts a part whose kind is
  // decided by what follows it.
  enum class Part { kName, kType, kWidth, kTag } part = Part::kName;
  // With neither prefix matching, "Speed:2:$AB" gives the name "Speed", width 2 and tag "$AB".
  // Without a width part the field keeps 4 bytes.
  while (i < text.size()) {
    char c = text[i];
    if (c == ':') {
      std::string_view rest = std::string_view(text).substr(i + 1);
      int32_t number = 0;
      size_t used = 0;
      if (StartsWith(rest, firstPrefix_) || StartsWith(rest, secondPrefix_)) {
        part = Part::kType;
        hasType = true;
        typeName.clear();
      } else if (ReadInt(rest, &number, &used)) {
        part = Part::kWidth;
        // A negative width or one above the limit becomes 512, so ":600" declares 512 bytes.
        width = (number > kMaxWidth || number < 0) ? kMaxWidth : number;
        // Steps over the number; the common ++i below then steps over the ':'.
        i += used;
      } else if (!rest.empty() && rest[0] == '$') {
        part = Part::kTag;
        tag.clear();
      } else {
        // Any other text after a ':' continues the name, so "a:b" is the field "ab".
        part = Part::kName;
      }
      ++i;
      continue;
    }
    switch (part) {
      case Part::kName: name += c; break;
      case Part::kType: typeName += c; break;
      case Part::kWidth: break;  // text after a width is ignored
      case Part::kTag: tag += c; break;
    }
    ++i;
  }
  // Without an explicit type the field's own name is tried, so a field named like an earlier
  // section holds that section's records.
  if (!hasType) typeName = name;
  if (current_ == nullptr) {
    Error("a field is declared outside a section");
    return;
  }
  if (current_->fields.size() >= kMaxFields) {
    Error("section %s has more than %zu fields; field %s is dropped", current_->name.c_str(), kMaxFields,
          name.c_str());
    return;
  }
  auto field = std::make_unique<LoaderField>();
  field->name = Cut(name, kNameMax);
  field->width = static_cast<uint16_t>(width);
  field->ordinal = static_cast<uint8_t>(current_->fields.size() + 1);
  field->tagText = Cut(tag, kTagMax);
  field->tagged = !field->tagText.empty();
  // The type must be a section read before this one.
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if (it->get() != current_ && SameName((*it)->name, typeName)) {
      // Kept as a name, not a pointer: Write looks it up again and takes the newest section of
      // that name at that time.
      field->type = (*it)->name;
      break;
    }
  }
  // Only a type that starts with a prefix is reported. Any other name without a section is an
  // ordinary plain field.
  if (field->type.empty() && (StartsWith(typeName, firstPrefix_) || StartsWith(typeName, secondPrefix_))) {
    Error("field %s names the type %s, which no earlier section declares", field->name.c_str(), typeName.c_str());
  }
  current_->fields.push_back(std::move(field));
}

void LoaderAnon::ParseData(std::string_view line) {
  if (current_ == nullptr) {
    Error("a data line outside a section");
    return;
  }
  std::vector<std::string_view> tokens = SplitTabs(line);
  std::string entry = Cut(WithoutSpaces(tokens[0]), kEntryNameMax);
  // Token k belongs to field k - 1. Surplus tokens are ignored, and a short line leaves its last
  // fields without a value for this entry.
  for (size_t k = 1; k < tokens.size() && k <= current_->fields.size(); ++k) {
    LoaderField* field = current_->fields[k - 1].get();
    std::string_view token = tokens[k];
    LoaderValue value;
    value.entryName = entry;
    value.owner = field;
    int32_t number = 0;
    // Must be tested before ReadInt, which would accept "1.5" as 1.
    if (IsDecimal(token)) {
      float f = ReadDecimalFloat(std::string(token).c_str());
      // Stores the float's bits unchanged: 1.0 becomes 0x3F800000.
      std::memcpy(&value.number, &f, 4);
    } else if (ReadInt(token, &number)) {
      // Text after the digits is ignored, so a token such as "3rd" is the number 3 and not a name.
      value.number = static_cast<uint32_t>(number);
    } else if (token[0] == '*') {
      // A copy of the value another entry gave this field: its number and
      // reference only, so a copied text keeps its first four characters.
      std::string other = WithoutSpaces(token.substr(1));
      const LoaderValue* source = nullptr;
      // Only values already read for this column are searched, so the entry copied from must stand
      // on an earlier line.
      for (const LoaderValue& v : field->values) {
        if (SameName(v.entryName, other)) {
          source = &v;
          break;
        }
      }
      if (source == nullptr) continue;
      value.number = source->number;
      value.reference = source->reference;
    } else if (token[0] == '"') {
      for (char c : token) {
        if (c != '"') value.text += c;
      }
      value.text = Cut(value.text, kTextMax);
      value.isText = true;
      // Zero-filled so that a short text has defined bytes: "ab" gives 61 62 00 00.
      char first[4] = {};
      std::memcpy(first, value.text.data(), value.text.size() < 4 ? value.text.size() : 4);
      std::memcpy(&value.number, first, 4);
    } else {
      // The name is not checked here, so it may refer to an entry that is read later.
      value.reference = Cut(WithoutSpaces(token), kNameMax);
    }
    // Appended even when the entry name is already present; Write takes the first match, so the
    // earlier line wins.
    field->values.push_back(std::move(value));
  }
}

int32_t LoaderAnon::Write(LoaderSection* section, const char* entry, Output* out, int depth) {
  int32_t total = 0;
  bool anyValue = false;
  // Acts as a stack of the open sections for the cycle test, so every path must reach the pop_back
  // at the end.
  writing_.push_back(section);
  for (const auto& fieldPtr : section->fields) {
    const LoaderField& field = *fieldPtr;
    const LoaderValue* value = nullptr;
    for (const LoaderValue& v : field.values) {
      if (SameName(v.entryName, entry)) {
        value = &v;
        break;
      }
    }
    if (value == nullptr) {
      if (anyValue) continue;  // the record comes out short; the caller's size check reports it
      Error("section %s, entry %s: no value for field %s", section->name.c_str(), entry, field.name.c_str());
      if (out->Fits(field.width)) {
        std::memset(out->base + out->position, 0, field.width);
        out->position += field.width;
      } else {
        out->overflowed = true;
      }
      continue;
    }
    // Set before the tag test: a field left out because of its tag still proves that the entry
    // exists.
    anyValue = true;
    if (field.tagged) {
      bool keep = false;
      if (tagsInUse_) {
        // One shared character is enough, and case counts. With the letters "ABCDEF", "$AX" is
        // kept and "$XY" is left out, taking no bytes in the record.
        for (char c : field.tagText) {
          if (loadId_.find(c) != std::string::npos) keep = true;
        }
      }
      if (!keep) continue;
    }
    if (!value->reference.empty()) {
      LoaderSection* type = field.type.empty() ? nullptr : Find(field.type.c_str());
      if (type != nullptr) {
        bool cycle = false;
        // Checks all open sections, so a loop through several sections is caught as well as a
        // direct one.
        for (const LoaderSection* s : writing_) cycle = cycle || s == type;
        if (cycle || depth >= kLoaderMaxNesting) {
          // A section whose records hold records of itself would never end.
          Error("section %s, entry %s: field %s refers back to section %s", section->name.c_str(), entry,
                field.name.c_str(), type->name.c_str());
          continue;
        }
        // The nested call moves position itself, including over zero filling that its result does
        // not count. Going back and adding the result puts the next field directly behind the
        // counted bytes.
        uint32_t before = out->position;
        int32_t bytes = Write(type, value->reference.c_str(), out, depth + 1);
        out->position = before;
        if (bytes > 0 && !out->Fits(static_cast<uint32_t>(bytes))) bytes = static_cast<int32_t>(out->capacity - before);
        out->position += static_cast<uint32_t>(bytes);
        total += bytes;
        continue;
      }
      // A name in a field without a section type has no number to write, so the field is reported
      // and zeroed, and its width is not added to the total.
      Error("section %s, entry %s: field %s cannot hold the name %s", section->name.c_str(), entry,
            field.name.c_str(), value->reference.c_str());
      if (out->Fits(field.width)) {
        std::memset(out->base + out->position, 0, field.width);
        out->position += field.width;
      } else {
        out->overflowed = true;
      }
      continue;
    }
    if (!out->Fits(field.width)) {
      out->overflowed = true;
      continue;
    }
    uint8_t* at = out->base + out->position;
    // A text in a field this narrow is written through its first four characters, without a
    // terminator.
    if (field.width <= 4) {
      PutLittle(at, value->number, field.width);
    } else {
      std::memset(at, 0, field.width);
      if (value->isText) {
        std::memcpy(at, value->text.data(), value->text.size() < field.width ? value->text.size() : field.width);
      } else {
        PutLittle(at, value->number, 4);
      }
      // The last byte of a wide field is always zero, so "ABCDEFGH" in 8 bytes is stored as
      // "ABCDEFG" and a terminator.
      at[field.width - 1] = 0;
    }
    out->position += field.width;
    total += field.width;
  }
  writing_.pop_back();
  return total;
}

int32_t LoaderAnon::WriteRecord(const char* section, const char* entry, uint8_t* out, uint32_t capacity) {
  LoaderSection* found = Find(section);
  if (found == nullptr) {
    Error("no section %s", section != nullptr ? section : "(null)");
    return 0;
  }
  // Without a buffer nothing fits, so no byte is written through the null pointer.
  if (out == nullptr) capacity = 0;
  Output output{out, capacity, 0, false};
  writing_.clear();
  int32_t bytes = Write(found, entry != nullptr ? entry : "", &output, 0);
  // Reported once per record, however many fields did not fit.
  if (output.overflowed) {
    Error("section %s, entry %s: the record is longer than %u bytes", found->name.c_str(), entry, capacity);
  }
  return bytes;
}

const LoaderValue* LoaderAnon::GetEntry(const char* section, int32_t n) const {
  const LoaderSection* found = Find(section);
  if (found == nullptr || found->fields.empty() || n < 0) return nullptr;
  // Counts the values of the first field, not the data lines: a line that gave this field no value
  // has no index. The pointer returned holds only until more values are read into the field.
  const std::vector<LoaderValue>& values = found->fields[0]->values;
  return static_cast<size_t>(n) < values.size() ? &values[static_cast<size_t>(n)] : nullptr;
}

int32_t LoaderAnon::WriteRecordByIndex(const char* section, int32_t n, uint8_t* out, uint32_t capacity) {
  const LoaderValue* value = GetEntry(section, n);
  if (value == nullptr) return 0;
  std::string entry = value->entryName;  // the write may not outlive a moved vector
  // The record is found by name, so if two lines share a name, both indices write the first line's
  // values.
  return WriteRecord(section, entry.c_str(), out, capacity);
}
