#include "beastpost/cfg_text.h"

#include <vector>

#include "platform/win/file.h"
#include "platform/win/wide.h"

namespace beastpost {
namespace {

constexpr std::uint64_t kMaxCfgBytes = 4u << 20;
constexpr std::size_t kMaxField = 2047;

bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }

// One line (without its line feed): adds the entry, or nothing for an empty
// line, a comment or a value cut by '#'.
void ParseLine(const std::u16string& line, bool wide, std::vector<std::pair<std::string, std::string>>* out) {
  std::size_t i = 0;
  while (i < line.size() && Blank(line[i])) ++i;
  if (i == line.size() || line[i] == u'#' || (line[i] == u'\r' && i + 1 == line.size())) return;
  std::string key;
  while (i < line.size() && line[i] != u' ' && line[i] != u'=' && line[i] != u'#') {
    // Key characters are taken as bytes.
    if (key.size() < kMaxField) key += static_cast<char>(line[i] & 0xFF);
    ++i;
  }
  while (i < line.size() && (line[i] == u' ' || line[i] == u'=')) ++i;
  while (i < line.size() && Blank(line[i])) ++i;
  if (i < line.size() && line[i] == u'#') return;

  std::u16string value;
  if (wide) {
    value = line.substr(i);
    // The carriage return of the CR LF line end is dropped.
    if (!value.empty() && value.back() == u'\r') value.pop_back();
  } else {
    for (; i < line.size(); ++i) {
      if (line[i] == u'#') return;  // a value that runs into '#' drops the line
      if (line[i] == u'\\' && i + 1 < line.size() && line[i + 1] == u'n') {
        value += u'\n';
        ++i;
        continue;
      }
      value += line[i];
    }
  }
  if (value.size() > kMaxField) value.resize(kMaxField);
  out->insert(out->begin(), {key, platform::Utf16ToUtf8(value)});
}

}  // namespace

void CfgTable::Load(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  entries_.clear();
  if (!platform::FileReadAll(path.c_str(), kMaxCfgBytes, &bytes)) return;
  Parse(std::string(bytes.begin(), bytes.end()));
}

void CfgTable::Parse(const std::string& bytes) {
  entries_.clear();
  const bool wide = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                    static_cast<unsigned char>(bytes[1]) == 0xFE;
  std::u16string text;
  if (wide) {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
  } else {
    // Single-byte text is the ANSI code page.
    text = platform::AnsiToWide(bytes);
  }
  // Only complete lines count: a last line without a line feed is not read.
  std::size_t start = 0;
  for (std::size_t nl = text.find(u'\n'); nl != std::u16string::npos; nl = text.find(u'\n', start)) {
    ParseLine(text.substr(start, nl - start), wide, &entries_);
    start = nl + 1;
  }
}

const std::string& CfgTable::Get(const std::string& key) const {
  static const std::string empty;
  for (const auto& [k, v] : entries_) {
    if (k == key) return v;
  }
  return empty;
}

std::string FormatCfgText(const std::string& format, const std::string& argument) {
  std::string out;
  bool substituted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's' && !substituted) {
        out += argument;
        substituted = true;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace beastpost
