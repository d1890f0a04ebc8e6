// Tokens of the script language and their names.
//
// Contract: constant data, safe from any thread. Used by the scanner, the
// parser and the parse-error messages; feeds no game state by itself.
#pragma once

#include <cstdint>
#include <string_view>

enum ScriptToken : std::int32_t {
  T_END_OF_INPUT = 0,
  T_IDENTIFIER,
  V_STRING,
  V_INTEGER,
  V_REAL,
  T_NEWLINE,
  T_UNKNOWN,
  T_COMMA,
  T_OPENBRACKET,
  T_CLOSEBRACKET,
  T_OPENCOORD,
  T_CLOSECOORD,
  T_ADDRESSOF,
  E_EQ,
  E_NEQ,
  E_GEQ,
  E_LEQ,
  E_GT,
  E_LT,
  T_ASSIGN,
  O_ASSIGNPLUS,
  O_ASSIGNMINUS,
  O_ASSIGNTIMES,
  O_ASSIGNDIVIDE,
  O_ASSIGNMODULUS,
  O_INCREMENT,
  O_DECREMENT,
  O_PLUS,
  O_MINUS,
  O_TIMES,
  O_DIVIDE,
  O_MODULUS,
#define SCRIPT_TOKEN(code) code,
#include "scriptmachine/compiler/keywords.inc"
#undef SCRIPT_TOKEN
  kScriptTokenCount
};

inline constexpr std::int32_t kFirstKeywordToken = O_MODULUS + 1;

// "T_BEGIN", "O_PLUS", ...; "$" for the end of input.
const char* ScriptTokenName(std::int32_t token);

// The keyword token of a spelling ("seconds", "secs" -> T_SECONDS), or
// T_IDENTIFIER when the text is not a keyword.
ScriptToken ScriptKeyword(std::string_view text);
