// Internal to the script compiler: the limits and helpers the parser's
// source files share (script_parser.cpp and script_parser_*.cpp), and the
// backtracking templates. Nothing outside scriptmachine/compiler includes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <algorithm>

#include "scriptmachine/compiler/script_parser.h"
#include "scriptmachine/vm/twvm.h"
#include "scriptmachine/vm/values.h"

namespace script_parser_detail {

inline constexpr std::size_t kMaxMessage = 127;  // characters of a message text
inline constexpr std::size_t kMaxLine = 255;     // characters of a whole report line
inline constexpr std::size_t kMaxName = 254;     // longest name an image stores
// Entries of the parser's stack: one for each level of nesting of values,
// conditions and blocks, so no source that fits a stack of this size is
// refused (the compiler parses on a thread with room for it).
inline constexpr int kMaxDepth = 10000;
inline constexpr std::uint32_t kMaxArray = 65536;  // elements of one array variable

inline constexpr const char* kNoNative = "Statement has no native function in this game";

inline std::uint32_t RealWord(float v) { return VMRealToWord(v); }
inline std::uint32_t NumberWord(std::uint32_t n) { return VMRealToWord(static_cast<float>(n)); }

inline std::int32_t Native(const char* name) { return ScriptNativeNumber(name); }

enum MemoWhat { kMemoExpression, kMemoObject, kMemoConstant, kMemoCoord, kMemoCondition };

}  // namespace script_parser_detail

template <class F>
inline bool ScriptParser::Try(F f) {
  const Mark m = Save();
  bool ok = false;
  {
    // Left on every path; an abandoned parse unwinds all levels in one pass.
    struct Trial {
      int& t;
      ~Trial() { --t; }
    } trial{++trial_};
    ok = f();
  }
  if (!ok) Restore(m);
  if (trial_ == 0 && ok) Flush();
  return ok;
}

// Steps over an operator and parses its right-hand operand; when the operand
// does not parse, the operator is given back so the caller can stop there.
template <class F>
inline bool ScriptParser::TryOperand(F operand, bool skipNewlines) {
  const Mark m = Save();
  ++pos_;
  if (skipNewlines) SkipNewlines();
  if (Try(operand)) return true;
  Restore(m);
  return false;
}

// One level deeper in a recursive form; hostile nesting ends the parse.
template <class F>
inline bool ScriptParser::Nested(F f) {
  if (++depth_ > script_parser_detail::kMaxDepth) throw Abandon();
  const bool ok = f();
  --depth_;
  return ok;
}

// The parser's hot steps, inline in every part of the grammar: tokens,
// emission with rollback, and memoized alternatives.

inline std::int32_t ScriptParser::Tok(std::size_t ahead) const {
  const std::size_t at = pos_ + ahead;
  return at < tokens_.size() ? tokens_[at].token : T_END_OF_INPUT;
}

inline bool ScriptParser::Accept(std::int32_t token) {
  if (Tok() != token) return false;
  if (token != T_END_OF_INPUT) ++pos_;
  return true;
}

inline bool ScriptParser::AcceptSeq(std::initializer_list<std::int32_t> tokens) {
  std::size_t i = 0;
  for (std::int32_t t : tokens) {
    if (Tok(i++) != t) return false;
  }
  pos_ += tokens.size();
  return true;
}

inline std::int32_t ScriptParser::Line() const {
  // Statements report the line on which they end: the last token taken.
  if (pos_ > 0) {
    const ScriptTokenValue& last = tokens_[pos_ - 1];
    return last.token == T_NEWLINE ? last.line + 1 : last.line;
  }
  return tokens_[0].line;
}

inline void ScriptParser::SkipNewlines() {
  while (Accept(T_NEWLINE)) {
  }
}

inline std::uint32_t ScriptParser::Here() const { return vm_.CodeSize() + static_cast<std::uint32_t>(pending_.size()); }

inline void ScriptParser::Emit(std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
  pending_.push_back(VMInstruction{op, mode, type, value, static_cast<std::uint32_t>(Line())});
}

inline void ScriptParser::EmitLine0(std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
  pending_.push_back(VMInstruction{op, mode, type, value, 0});
}

inline ScriptParser::Mark ScriptParser::Save() const {
  return Mark{pos_, pending_.size(), pendingStrings_.size(), pendingData_, reports_.size(), lastArgKind_};
}

inline void ScriptParser::Restore(const Mark& m) {
  furthest_ = std::max(furthest_, pos_);
  pos_ = m.pos;
  pending_.resize(m.code);
  pendingStrings_.resize(m.strings);
  pendingData_ = m.dataSize;
  reports_.resize(m.reports);
  lastArgKind_ = m.lastArgKind;
}

inline bool ScriptParser::Memoized(int what, bool (ScriptParser::*parse)()) {
  const std::size_t key = pos_ * 8 + static_cast<std::size_t>(what);
  if (failed_[key] == stamp_) return false;
  if (++depth_ > script_parser_detail::kMaxDepth) {
    depth_ = 0;
    throw Abandon();
  }
  const bool ok = Try([&] { return (this->*parse)(); });
  --depth_;
  if (!ok) failed_[key] = stamp_;
  return ok;
}
