/*
 * Reads C enum blocks from a text file and answers look-ups of their entries by name. Characters
 * pass from a file buffer to a line, then to a blank-separated word, then to a token, and
 * ParseBlock builds the entries from the tokens. The order of calls is Open, Parse, Lookup, Close.
 * Parse does not rewind, so calling it again after a success moves on to the next block and
 * replaces the entries of the last one.
 */
#include "twlib/script/enumreader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/twlog/tw_logger.h"
#include "platform/win/file.h"

namespace {

constexpr std::size_t kLineBuffer = 256;  // a line of 255 characters or more ends the reading
constexpr std::size_t kMaxTokenText = 127;
constexpr std::size_t kMaxEntries = 65535;
constexpr char kDelimiters[] = " \t";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The C library's conversion as a 32-bit long makes it: out-of-range values
// stop at the limits.
std::int32_t ToInt32(const std::string& text, int base) {
  const long long value = std::strtoll(text.c_str(), nullptr, base);
  return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}

// Adds as unsigned because signed overflow is undefined: 2147483647 plus 1 gives -2147483648.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

// Reads lines the way C fgets does, over the platform file.
class TWParser::Source {
 public:
  explicit Source(platform::FileHandle file) : file_(file) {}
  ~Source() { Close(); }
  bool Close() {
    if (!file_) return true;
    const bool ok = platform::FileClose(file_);
    // Dropping the handle keeps the destructor from closing the file a second time.
    file_ = nullptr;
    return ok;
  }
  // Up to capacity - 1 characters, stopping after a line feed; false at the
  // end of the file with nothing read.
  bool GetLine(std::string* out, std::size_t capacity) {
    out->clear();
    // One place stays free, as fgets keeps it for the terminator, so a capacity of 256 yields at
    // most 255 characters.
    while (out->size() + 1 < capacity) {
      // Both positions start at 0, so the first character asked for triggers the first read. When
      // the file ends without a line feed, what was collected is still returned as a line.
      if (pos_ == len_ && !Fill()) break;
      const char c = buffer_[pos_++];
      out->push_back(c);
      if (c == '\n') break;
    }
    return !out->empty();
  }

 private:
  bool Fill() {
    if (!file_ || ended_) return false;
    std::uint32_t done = 0;
    // A read error and the end of the file are treated alike, and ended_ keeps further reads from
    // being tried.
    if (!platform::FileRead(file_, buffer_, sizeof buffer_, &done) || done == 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    len_ = done;
    return true;
  }
  platform::FileHandle file_;
  char buffer_[4096];
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false;
};

TWParser::TWParser(const char* path) : path_(path) {}

TWParser::~TWParser() { Close(); }

int TWParser::Open() {
  // Closing first drops all earlier state, so opening again reads from the start of the file.
  Close();
  if (!path_) return 0;
  platform::FileHandle file = platform::FileOpen(path_, platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (!file) return 0;
  source_ = std::make_unique<Source>(file);
  return 1;
}

// Also discards the parsed entries, so look-ups have to be done before closing. Returns 1 when
// nothing was open.
int TWParser::Close() {
  const bool ok = source_ ? source_->Close() : true;
  source_.reset();
  line_.clear();
  linePos_ = 0;
  word_.clear();
  wordPos_ = 0;
  lookAheadHeld_ = false;
  failed_ = false;
  name_.clear();
  entries_.clear();
  sorted_.clear();
  return ok ? 1 : 0;
}

bool TWParser::NextLine() {
  if (!source_) return false;
  std::string text;
  while (source_->GetLine(&text, kLineBuffer)) {
    if (text.size() >= kLineBuffer - 1) return false;  // too long: as if the file ended
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();  // a CR LF line end is one line end
    // Empty lines are passed over here; a line of blanks alone gets through and is passed over by
    // NextWord.
    if (text.empty()) continue;
    line_ = text;
    linePos_ = 0;
    return true;
  }
  return false;
}

// Moves to the next run of characters without blanks or tabs, fetching lines as needed. No token
// spans two words, while one word may hold several: "A=5," is a single word with four tokens.
bool TWParser::NextWord() {
  for (;;) {
    const std::size_t start = line_.find_first_not_of(kDelimiters, linePos_);
    if (start != std::string::npos) {
      std::size_t end = line_.find_first_of(kDelimiters, start);
      if (end == std::string::npos) end = line_.size();
      word_.assign(line_, start, end - start);
      wordPos_ = 0;
      linePos_ = end;
      return true;
    }
    if (!NextLine()) {
      word_.clear();
      wordPos_ = 0;
      return false;
    }
  }
}

bool TWParser::SkipBlockComment() {
  // The cursor stands just after "/*"; the comment ends after the next "*/"
  // found within one word.
  for (;;) {
    const std::size_t close = word_.find("*/", wordPos_);
    if (close != std::string::npos) {
      wordPos_ = close + 2;
      return true;
    }
    if (!NextWord()) return false;
  }
}

// Room for one token only; a second call before the next ScanToken would replace the first.
void TWParser::PutBack(const Token& token) {
  lookAhead_ = token;
  lookAheadHeld_ = true;
}

// Returns the token put back, if there is one, and otherwise reads the next from the current word,
// skipping comments. The cursor wordPos_ is left just after the token, so the next call goes on
// within the same word.
TWParser::Token TWParser::ScanToken() {
  if (lookAheadHeld_) {
    lookAheadHeld_ = false;
    return lookAhead_;
  }
  Token token;
  for (;;) {
    if (wordPos_ >= word_.size() && !NextWord()) return token;  // End
    const char c = word_[wordPos_];
    if (IsLetter(c) || c == '_') {
      const std::size_t start = wordPos_;
      while (wordPos_ < word_.size() && (IsLetter(word_[wordPos_]) || IsDigit(word_[wordPos_]) || word_[wordPos_] == '_'))
        ++wordPos_;
      token.text.assign(word_, start, wordPos_ - start);
      // The whole name has to match, so "enums" is an ordinary identifier.
      token.kind = token.text == "enum" ? TokenKind::Enum : TokenKind::Identifier;
    } else if (IsDigit(c) || c == '-') {
      int base = 10;
      std::size_t start = wordPos_;
      // Hexadecimal needs a digit after the x; a bare "0x" reads as the number 0 and then the
      // identifier x. A leading zero does not mean octal: 010 is ten.
      if (c == '0' && wordPos_ + 2 < word_.size() && (word_[wordPos_ + 1] == 'x' || word_[wordPos_ + 1] == 'X') &&
          IsHexDigit(word_[wordPos_ + 2])) {
        base = 16;
        wordPos_ += 2;
        start = wordPos_;
        while (wordPos_ < word_.size() && IsHexDigit(word_[wordPos_])) ++wordPos_;
      } else {
        // Steps over the first digit or the minus sign. The sign belongs to the number, so "5 +
        // -3" makes 2, while "5 -3" is two numbers in a row and the block is refused.
        ++wordPos_;
        while (wordPos_ < word_.size() && IsDigit(word_[wordPos_])) ++wordPos_;
      }
      token.text.assign(word_, start, wordPos_ - start);
      token.kind = TokenKind::Number;
      token.number = ToInt32(token.text, base);
    } else if (c == '/' && wordPos_ + 1 < word_.size() && word_[wordPos_ + 1] == '/') {
      // The rest of the line is a comment.
      word_.clear();
      wordPos_ = 0;
      // Moving to the end of the line makes the next NextWord fetch a new one.
      linePos_ = line_.size();
      continue;
    } else if (c == '/' && wordPos_ + 1 < word_.size() && word_[wordPos_ + 1] == '*') {
      wordPos_ += 2;
      if (!SkipBlockComment()) return token;  // End inside the comment
      continue;
    } else {
      ++wordPos_;
      token.text.assign(1, c);
      switch (c) {
        case '+': token.kind = TokenKind::Plus; break;
        case ',': token.kind = TokenKind::Comma; break;
        case ';': token.kind = TokenKind::Semicolon; break;
        case '=': token.kind = TokenKind::Equals; break;
        case '{': token.kind = TokenKind::OpenBrace; break;
        case '}': token.kind = TokenKind::CloseBrace; break;
        // Unknown characters become one-character identifiers, so ahead of an enum they are
        // skipped like other text.
        default: token.kind = TokenKind::Identifier; break;
      }
    }
    // Applies to text before the enum too: one name of 128 characters there fails the parse.
    // Comments are not made into tokens, so their words may be longer.
    if (token.text.size() > kMaxTokenText) {
      failed_ = true;
      token = Token{};  // End: the parse fails
    }
    return token;
  }
}

// Gives the value of a number or of an entry already stored in this block. An entry is stored
// after its value is complete, so "A = A" is refused unless an earlier A exists. On failure the
// value is left untouched.
bool TWParser::ReadTerm(const Token& token, std::int32_t* value) {
  if (token.kind == TokenKind::Number) {
    *value = token.number;
    return true;
  }
  if (token.kind != TokenKind::Identifier) return false;
  for (const Entry& entry : entries_) {
    if (entry.name == token.text) {
      *value = entry.value;
      return true;
    }
  }
  return false;
}

int TWParser::Parse() {
  TWSyslog.ClearError();
  name_.clear();
  entries_.clear();
  sorted_.clear();
  failed_ = false;
  const int result = ParseBlock();
  if (result == 1 && !failed_) return 1;
  // A refused block answers no look-ups: nothing of it is kept.
  name_.clear();
  entries_.clear();
  sorted_.clear();
  return 0;
}

int TWParser::ParseBlock() {
  Token token;
  for (;;) {
    // Skips everything up to the next enum keyword; reaching the end of the file first means there
    // is no block left.
    do {
      token = ScanToken();
      if (token.kind == TokenKind::End) return 0;
    } while (token.kind != TokenKind::Enum);
    name_.clear();
    token = ScanToken();
    // The name is optional, and name_ stays empty for an unnamed enum.
    if (token.kind == TokenKind::Identifier) {
      name_ = token.text;
      token = ScanToken();
      if (token.kind == TokenKind::Semicolon) continue;  // a forward declaration
    }
    break;
  }
  // Any other use of the keyword, such as "enum Colour c;", ends the parse with a failure and is
  // not skipped.
  if (token.kind != TokenKind::OpenBrace) return 0;

  // Starts at -1 because each entry first adds 1, which makes the first one 0. "A, B = A + 5, C"
  // gives 0, 5 and 6.
  std::int32_t value = -1;
  for (;;) {
    token = ScanToken();
    // An empty block "{}" is refused here, as at least one entry is required.
    if (token.kind != TokenKind::Identifier) return 0;
    const std::string entryName = token.text;
    value = WrappingAdd(value, 1);
    token = ScanToken();
    if (token.kind == TokenKind::Equals) {
      if (!ReadTerm(ScanToken(), &value)) return 0;
      for (token = ScanToken(); token.kind == TokenKind::Plus; token = ScanToken()) {
        std::int32_t term = 0;
        if (!ReadTerm(ScanToken(), &term)) return 0;
        value = WrappingAdd(value, term);
      }
    }
    if (entries_.size() == kMaxEntries) return 0;
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + 200);
    entries_.push_back({entryName, value});
    if (token.kind == TokenKind::CloseBrace) break;
    if (token.kind != TokenKind::Comma) return 0;
    token = ScanToken();
    if (token.kind == TokenKind::CloseBrace) break;  // a trailing comma
    // The token after the comma is the next entry's name, so it is handed back for the top of the
    // loop.
    PutBack(token);
  }

  // Sorting a copy leaves entries_ in the order of the file.
  sorted_ = entries_;
  std::sort(sorted_.begin(), sorted_.end(),
            [](const Entry& a, const Entry& b) { return std::strcmp(a.name.c_str(), b.name.c_str()) < 0; });
  // Sorting has put equal names side by side, so comparing neighbours finds each duplicate, and
  // one is enough to refuse the block.
  for (std::size_t i = 1; i < sorted_.size(); ++i) {
    if (sorted_[i - 1].name == sorted_[i].name) return 0;
  }
  return 1;
}

int TWParser::Lookup(const char* name, std::int32_t* value) const {
  if (!name) return 0;
  // The search has to compare with strcmp, as the sort did, or it would miss entries.
  const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), name, [](const Entry& e, const char* n) {
    return std::strcmp(e.name.c_str(), n) < 0;
  });
  // lower_bound gives the first name not less than the one sought, which may be a different name,
  // hence the comparison.
  if (found == sorted_.end() || found->name != name) return 0;
  // A null value pointer just asks whether the name exists.
  if (value) *value = found->value;
  return 1;
}
