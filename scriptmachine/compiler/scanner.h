// ScriptScanner: turns the text of one script source file into tokens.
//
// Contract: game thread (the compiler's caller), one scan at a time. The
// scanner borrows the text for its lifetime; tokens it hands out own their
// string contents. Its reports go to the callback it is given (the compiler's
// error and warning routines). Feeds no game state by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scriptmachine/compiler/script_tokens.h"

struct ScriptTokenValue {
  std::int32_t token = T_END_OF_INPUT;
  std::string text;        // the characters matched (quoted strings keep their quotes)
  std::string string;      // V_STRING contents, escapes resolved; T_IDENTIFIER name
  std::int32_t integer = 0;  // V_INTEGER
  float real = 0.0f;         // V_REAL
  std::int32_t line = 1;     // line on which the token ends
};

class ScriptScanner {
 public:
  // Longest string the scanner keeps; a string of this many characters or
  // more is "string too long".
  static constexpr std::size_t kStringLimit = 1024;

  // (error, text, line, token text)
  using Report = std::function<void(bool error, const char* text, std::int32_t line, const std::string& token)>;

  ScriptScanner(std::string_view source, Report report) : src_(source), report_(std::move(report)) {}

  // The next token; T_END_OF_INPUT at the end (and for ever after).
  ScriptTokenValue Lex();
  // Scans the whole text.
  std::vector<ScriptTokenValue> LexAll();
  std::int32_t Line() const { return line_; }

 private:
  bool AtCrLf() const { return pos_ + 1 < src_.size() && src_[pos_] == '\r' && src_[pos_ + 1] == '\n'; }
  bool SkipBlockComment();  // false when the input ended inside it
  void ScanString(ScriptTokenValue& t);

  std::string_view src_;
  std::size_t pos_ = 0;
  std::int32_t line_ = 1;
  Report report_;
};
