// The scanner of the script language: longest match first, keywords before
// identifiers, nested block comments, strings with three escapes.
#include "scriptmachine/compiler/scanner.h"

#include <charconv>
#include <cmath>

namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Operator {
  const char* text;
  ScriptToken token;
};
// Two-character operators come first so that the longest match wins.
constexpr Operator kOperators[] = {
    {"==", E_EQ},          {"!=", E_NEQ},          {">=", E_GEQ},          {"<=", E_LEQ},
    {"+=", O_ASSIGNPLUS},  {"-=", O_ASSIGNMINUS},  {"*=", O_ASSIGNTIMES},  {"/=", O_ASSIGNDIVIDE},
    {"%=", O_ASSIGNMODULUS}, {"++", O_INCREMENT},  {"--", O_DECREMENT},    {",", T_COMMA},
    {"(", T_OPENBRACKET},  {")", T_CLOSEBRACKET},  {"[", T_OPENCOORD},     {"]", T_CLOSECOORD},
    {"&", T_ADDRESSOF},    {">", E_GT},            {"<", E_LT},            {"=", T_ASSIGN},
    {"+", O_PLUS},         {"-", O_MINUS},         {"*", O_TIMES},         {"/", O_DIVIDE},
    {"%", O_MODULUS},
};

}  // namespace

bool ScriptScanner::SkipBlockComment() {
  std::int32_t depth = 1;
  while (pos_ < src_.size()) {
    const char c = src_[pos_];
    if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
      ++depth;
      pos_ += 2;
    } else if (c == '*' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
      pos_ += 2;
      if (--depth == 0) return true;
    } else {
      // The '\r' of a CRLF pair passes as an ordinary character, so the pair counts as one line.
      if (c == '\n') ++line_;
      ++pos_;
    }
  }
  return false;
}

void ScriptScanner::ScanString(ScriptTokenValue& t) {
  const std::size_t start = pos_;
  ++pos_;  // the opening quote
  std::string buffer;
  std::size_t length = 0;
  bool warned = false;
  // Characters beyond the limit are dropped, but scanning goes on to the closing quote so that the
  // next token starts in the right place.
  auto store = [&](char c) {
    if (length < kStringLimit) {
      buffer.push_back(c);
      ++length;
    }
  };
  while (pos_ < src_.size()) {
    const char c = src_[pos_];
    if (c == '"') {
      ++pos_;
      // The raw source with its quotes and unresolved escapes, cut at 255 characters; it serves as
      // the token text in reports.
      t.text.assign(src_.substr(start, std::min<std::size_t>(pos_ - start, 255)));
      t.line = line_;
      // The limit itself is already too long, so 1023 characters is the most a string can carry.
      // After the error the token is still a V_STRING, with empty contents.
      if (length >= kStringLimit) {
        report_(true, "string too long", line_, t.text);
        buffer.clear();
      }
      t.token = V_STRING;
      t.string = std::move(buffer);
      return;
    }
    // A backslash before any other character is no escape and is stored as it stands.
    if (c == '\\' && pos_ + 1 < src_.size() && (src_[pos_ + 1] == 'n' || src_[pos_ + 1] == 't' || src_[pos_ + 1] == '"')) {
      const char e = src_[pos_ + 1];
      store(e == 'n' ? '\n' : e == 't' ? '\t' : '"');
      pos_ += 2;
      continue;
    }
    if (c == '\n' || AtCrLf()) {
      pos_ += c == '\n' ? 1 : 2;
      // The line break is counted but not stored, so a string over two lines joins them directly.
      // The warning comes once per string, with the number of the line after the first break.
      ++line_;
      if (!warned) {
        warned = true;
        report_(false, "Are you sure you've terminated this string?", line_, std::string(src_.substr(start, 1)));
      }
      continue;
    }
    store(c);
    ++pos_;
  }
  // The input ended inside the string: the token stream ends silently.
  t.token = T_END_OF_INPUT;
  t.text.clear();
}

ScriptTokenValue ScriptScanner::Lex() {
  ScriptTokenValue t;
  for (;;) {
    if (pos_ >= src_.size()) {
      t.token = T_END_OF_INPUT;
      t.line = line_;
      return t;
    }
    const char c = src_[pos_];
    // Line breaks are not skipped with the blanks, because they are tokens themselves. A line
    // comment stops before its break for the same reason, while breaks inside a block comment give
    // no token.
    if (c == ' ' || c == '\t') {
      ++pos_;
      continue;
    }
    if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
      while (pos_ < src_.size() && src_[pos_] != '\n' && !AtCrLf()) ++pos_;
      continue;
    }
    if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
      pos_ += 2;
      if (!SkipBlockComment()) {
        t.token = T_END_OF_INPUT;
        t.line = line_;
        return t;
      }
      continue;
    }
    break;
  }
  const char c = src_[pos_];
  t.line = line_;
  if (c == '\n' || AtCrLf()) {
    t.token = T_NEWLINE;
    t.text = "\n";
    pos_ += c == '\n' ? 1 : 2;
    ++line_;
    return t;
  }
  if (c == '"') {
    ScanString(t);
    return t;
  }
  if (IsWordChar(c)) {
    // Two ends are measured from the same start: that of the whole word and that of its leading
    // digits. "12" has both at 2 and is an integer; "12abc" has 5 and 2 and is looked up as a
    // word.
    std::size_t word = pos_;
    while (word < src_.size() && IsWordChar(src_[word])) ++word;
    std::size_t digits = pos_;
    while (digits < src_.size() && IsDigit(src_[digits])) ++digits;
    std::size_t real = 0;
    // Digits after the point are optional, so "12." is a real. A number starting with the point is
    // not recognised here.
    if (digits > pos_ && digits < src_.size() && src_[digits] == '.') {
      real = digits + 1;
      while (real < src_.size() && IsDigit(src_[real])) ++real;
    }
    if (real != 0 && real >= word) {
      t.token = V_REAL;
      t.text.assign(src_.substr(pos_, real - pos_));
      // A string that from_chars rejects as out of range becomes infinity or 0
      // the way a decimal conversion to float would.
      float value = 0.0f;
      // A final point is left out of the conversion, though it stays in the token text.
      auto result = std::from_chars(t.text.data(), t.text.data() + t.text.size() - (t.text.back() == '.' ? 1 : 0), value);
      if (result.ec == std::errc::result_out_of_range) value = (t.text.size() > 1 && t.text[0] != '0') ? HUGE_VALF : 0.0f;
      t.real = value;
      pos_ = real;
      return t;
    }
    t.text.assign(src_.substr(pos_, word - pos_));
    if (word == digits) {
      std::uint64_t value = 0;
      // Unsigned arithmetic, cut to 32 bits below, makes large numbers wrap: 4294967295 becomes
      // -1. A minus sign is a token of its own and never part of the number.
      for (char d : t.text) value = value * 10u + static_cast<std::uint64_t>(d - '0');
      t.token = V_INTEGER;
      t.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
      pos_ = word;
      return t;
    }
    pos_ = word;
    // The lookup takes the whole word, so a name that merely begins with a keyword stays an
    // identifier.
    const ScriptToken keyword = ScriptKeyword(t.text);
    t.token = keyword;
    if (keyword == T_IDENTIFIER) t.string = t.text;
    return t;
  }
  for (const Operator& op : kOperators) {
    const std::string_view text(op.text);
    // substr shortens at the end of the text, so a final "=" cannot match "==" and falls through
    // to the single form.
    if (src_.substr(pos_, text.size()) == text) {
      t.token = op.token;
      t.text.assign(text);
      pos_ += text.size();
      return t;
    }
  }
  // One character is consumed even when nothing matches, a lone '!' for example, so the scan
  // always moves forward.
  t.token = T_UNKNOWN;
  t.text.assign(1, c);
  ++pos_;
  return t;
}

std::vector<ScriptTokenValue> ScriptScanner::LexAll() {
  std::vector<ScriptTokenValue> tokens;
  for (;;) {
    tokens.push_back(Lex());
    // The end token is included, so the result is never empty and a reader can stop on it without
    // checking the size.
    if (tokens.back().token == T_END_OF_INPUT) return tokens;
  }
}
