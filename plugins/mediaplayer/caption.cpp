#include "plugins/mediaplayer/caption.h"

#include <cstring>

namespace zvwinamp {

std::string TitleFromCaption(const std::string& caption) {
  static const char kMark[] = "- Winamp";
  const std::size_t markLen = sizeof kMark - 1;
  if (caption.size() < markLen) return std::string();
  std::size_t start = caption.size() >= 8 ? caption.size() - 8 : 0;
  for (std::size_t pos = start + 1; pos-- > 0;) {
    if (pos + markLen > caption.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < markLen && match; ++i) {
      char a = caption[pos + i], b = kMark[i];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      match = a == b;
    }
    if (!match) continue;
    std::string title = caption.substr(0, pos);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    std::size_t i = 0;
    if (!title.empty() && title[0] >= '0' && title[0] <= '9') {
      while (i < title.size() && title[i] >= '0' && title[i] <= '9') ++i;
      if (i < title.size() && title[i] == '.') ++i;
      while (i < title.size() && (title[i] == ' ' || title[i] == '\t')) ++i;
    }
    return title.substr(i);
  }
  return std::string();
}

std::string CaptionFor(int position, const std::string& artists, const std::string& title) {
  std::string caption = std::to_string(position + 1) + ". ";
  if (!artists.empty()) caption += artists + " - ";
  return caption + title + " - Winamp";
}

char* CopyToBuffer(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  const std::size_t room = static_cast<std::size_t>(size);
  const std::size_t n = std::min(text.size(), room - 1);
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, room - n);
  return buffer;
}

}  // namespace zvwinamp
