#include "plugins/mail/maildir.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace postkin {
namespace fs = std::filesystem;

namespace {

bool IsDir(const fs::path& p) {
  std::error_code e;
  return fs::is_directory(p, e);
}

std::vector<std::string> SortedNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code e;
  for (fs::directory_iterator it(dir, e), end; !e && it != end; it.increment(e)) {
    std::error_code fe;
    if (it->is_regular_file(fe)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

void AppendLatin1(std::string* out, unsigned char c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeB(const std::string& in, std::string* out) {
  static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=') break;
    std::size_t v = chars.find(c);
    if (v == std::string::npos) return false;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return true;
}

bool DecodeQ(const std::string& in, std::string* out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '_') {
      *out += ' ';
    } else if (in[i] == '=' && i + 2 < in.size() && Hex(in[i + 1]) >= 0 && Hex(in[i + 2]) >= 0) {
      *out += static_cast<char>(Hex(in[i + 1]) * 16 + Hex(in[i + 2]));
      i += 2;
    } else {
      *out += in[i];
    }
  }
  return true;
}

}  // namespace

bool IsMaildir(const std::string& folder) {
  return IsDir(fs::path(folder) / "cur") && IsDir(fs::path(folder) / "new");
}

std::vector<MailFolder> ListFolders(const std::string& root) {
  std::vector<MailFolder> folders;
  if (!IsMaildir(root)) return folders;
  folders.push_back({root, "INBOX"});
  std::vector<std::string> subs;
  std::error_code e;
  for (fs::directory_iterator it(root, e), end; !e && it != end; it.increment(e)) {
    std::string name = it->path().filename().string();
    if (name.size() > 1 && name[0] == '.' && name != ".." && IsMaildir(it->path().string())) subs.push_back(name);
  }
  std::sort(subs.begin(), subs.end());
  for (const std::string& s : subs) folders.push_back({(fs::path(root) / s).string(), s.substr(1)});
  return folders;
}

std::vector<MailItem> ListItems(const MailFolder& folder) {
  std::vector<MailItem> items;
  for (const char* sub : {"new", "cur"}) {
    const bool isNew = sub[0] == 'n';
    for (const std::string& name : SortedNames(fs::path(folder.path) / sub)) {
      if (name[0] == '.') continue;
      MailItem item;
      item.file = (fs::path(folder.path) / sub / name).string();
      std::size_t colon = name.find(':');
      item.uniqueName = name.substr(0, colon);
      if (isNew) {
        item.unseen = true;
      } else {
        // "cur" names end in ":2,FLAGS"; the mail is seen when FLAGS hold 'S'.
        std::size_t info = name.find(":2,");
        item.unseen = info == std::string::npos || name.find('S', info + 3) == std::string::npos;
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

int CountUnseen(const std::vector<MailItem>& items) {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](const MailItem& i) { return i.unseen; }));
}

std::string DecodeHeaderText(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  bool lastWasEncoded = false;
  while (i < text.size()) {
    std::size_t start = text.find("=?", i);
    if (start == std::string::npos) {
      out += text.substr(i);
      break;
    }
    std::size_t q1 = text.find('?', start + 2);
    std::size_t q2 = q1 == std::string::npos ? q1 : text.find('?', q1 + 1);
    std::size_t end = q2 == std::string::npos ? q2 : text.find("?=", q2 + 1);
    if (end == std::string::npos || q2 != q1 + 2) {
      out += text.substr(i);
      break;
    }
    std::string between = text.substr(i, start - i);
    // White space between two encoded words is not part of the text.
    if (!(lastWasEncoded && Trim(between).empty())) out += between;
    std::string charset = Lower(text.substr(start + 2, q1 - start - 2));
    char encoding = static_cast<char>(text[q1 + 1] | 0x20);
    std::string payload = text.substr(q2 + 1, end - q2 - 1);
    std::string raw;
    bool ok = encoding == 'b' ? DecodeB(payload, &raw) : encoding == 'q' ? DecodeQ(payload, &raw) : false;
    if (ok && (charset == "utf-8" || charset == "us-ascii")) {
      out += raw;
    } else if (ok && (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252")) {
      for (unsigned char c : raw) AppendLatin1(&out, c);
    } else {
      out += text.substr(start, end + 2 - start);
    }
    lastWasEncoded = true;
    i = end + 2;
  }
  return out;
}

std::string DisplayName(const std::string& from) {
  std::string value = Trim(from);
  std::size_t lt = value.rfind('<');
  if (lt != std::string::npos && lt > 0) {
    std::string name = Trim(value.substr(0, lt));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (!name.empty()) return DecodeHeaderText(name);
  }
  std::size_t open = value.find('(');
  std::size_t close = value.rfind(')');
  if (open != std::string::npos && close != std::string::npos && close > open + 1) {
    return DecodeHeaderText(Trim(value.substr(open + 1, close - open - 1)));
  }
  if (lt != std::string::npos) {
    std::size_t gt = value.find('>', lt);
    return value.substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1);
  }
  return DecodeHeaderText(value);
}

bool ReadHeaders(const MailItem& item, MailHeaders* headers, std::string* reason) {
  std::ifstream in(item.file, std::ios::binary);
  if (!in) {
    *reason = "cannot be read";
    return false;
  }
  std::string head(kMaxHeaderBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (!ParseHeaders(head, headers, reason)) return false;
  // The delivery time begins the unique name; else the file's own time.
  std::uint32_t seconds = 0;
  const std::string& u = item.uniqueName;
  auto [ptr, ec] = std::from_chars(u.data(), u.data() + u.size(), seconds);
  if (ec == std::errc() && ptr != u.data() && ptr < u.data() + u.size() && *ptr == '.') {
    headers->received = seconds;
  } else {
    std::error_code e;
    auto t = fs::last_write_time(item.file, e);
    if (!e) {
      auto sys = std::chrono::file_clock::to_sys(t);
      headers->received = static_cast<std::uint32_t>(
          std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count());
    }
  }
  return true;
}

bool ParseHeaders(const std::string& input, MailHeaders* headers, std::string* reason) {
  std::string head = input.substr(0, kMaxHeaderBytes);
  // The header ends at the first empty line.
  std::size_t end = std::string::npos;
  for (std::size_t pos = 0; pos < head.size();) {
    std::size_t nl = head.find('\n', pos);
    if (nl == std::string::npos) break;
    if (nl == pos || (nl == pos + 1 && head[pos] == '\r')) {
      end = pos;
      break;
    }
    pos = nl + 1;
  }
  if (end == std::string::npos) {
    *reason = head.size() >= kMaxHeaderBytes ? "its header is too long" : "it has no end of header";
    return false;
  }
  head.resize(end);
  if (head.find('\0') != std::string::npos) {
    *reason = "its header holds NUL bytes";
    return false;
  }
  // Unfold continuation lines, then read "Name: value" fields.
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t pos = 0;
  while (pos < head.size()) {
    std::size_t nl = head.find('\n', pos);
    std::string line = head.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? head.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (fields.empty()) {
        *reason = "its header starts with a continuation line";
        return false;
      }
      fields.back().second += " " + Trim(line);
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
      *reason = "its header has a line that is no field";
      return false;
    }
    fields.emplace_back(Lower(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  bool haveFrom = false;
  for (const auto& [name, value] : fields) {
    if (name == "from" && !haveFrom) {
      headers->sender = DisplayName(value);
      haveFrom = !headers->sender.empty();
    } else if (name == "subject" && headers->subject.empty()) {
      headers->subject = DecodeHeaderText(value);
    }
  }
  if (!haveFrom) {
    *reason = "it has no sender";
    return false;
  }
  return true;
}

}  // namespace postkin
