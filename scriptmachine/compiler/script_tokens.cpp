// Token names and the keyword spellings of the script language.
#include "scriptmachine/compiler/script_tokens.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace {

// Turns token numbers into names and keyword texts into tokens. Numbers split at
// kFirstKeywordToken: names below it come from a list kept by hand, the rest from the same
// keywords.inc that extends the enum, so those two stay in step. The reverse lookup uses a map
// built once, on first use, from spellings.inc.
constexpr const char* kFixedNames[] = {
    "$",          "T_IDENTIFIER",  "V_STRING",      "V_INTEGER",       "V_REAL",        "T_NEWLINE",
    "T_UNKNOWN",  "T_COMMA",       "T_OPENBRACKET", "T_CLOSEBRACKET",  "T_OPENCOORD",   "T_CLOSECOORD",
    "T_ADDRESSOF", "E_EQ",         "E_NEQ",         "E_GEQ",           "E_LEQ",         "E_GT",
    "E_LT",       "T_ASSIGN",      "O_ASSIGNPLUS",  "O_ASSIGNMINUS",   "O_ASSIGNTIMES", "O_ASSIGNDIVIDE",
    "O_ASSIGNMODULUS", "O_INCREMENT", "O_DECREMENT", "O_PLUS",         "O_MINUS",       "O_TIMES",
    "O_DIVIDE",   "O_MODULUS",
};
// Only the count is checked here, so the names must be kept in enum order by hand.
static_assert(std::size(kFixedNames) == kFirstKeywordToken);

constexpr const char* kKeywordNames[] = {
#define SCRIPT_TOKEN(code) #code,
#include "scriptmachine/compiler/keywords.inc"
#undef SCRIPT_TOKEN
};
static_assert(std::size(kKeywordNames) == kScriptTokenCount - kFirstKeywordToken);

struct Spelling {
  const char* text;
  ScriptToken token;
};
constexpr Spelling kSpellings[] = {
#define SCRIPT_SPELLING(text, code) {text, code},
#include "scriptmachine/compiler/spellings.inc"
#undef SCRIPT_SPELLING
};
static_assert(std::size(kSpellings) == 461);

const std::unordered_map<std::string_view, ScriptToken>& SpellingMap() {
  static const std::unordered_map<std::string_view, ScriptToken> map = [] {
    std::unordered_map<std::string_view, ScriptToken> m;
    m.reserve(std::size(kSpellings) * 2);
    // emplace leaves an existing key alone, so a repeated text keeps its first token. The keys are
    // views of the table's texts, not copies.
    for (const Spelling& s : kSpellings) m.emplace(s.text, s.token);
    return m;
  }();
  return map;
}

}  // namespace

const char* ScriptTokenName(std::int32_t token) {
  if (token < 0 || token >= kScriptTokenCount) return "?";
  if (token < kFirstKeywordToken) return kFixedNames[token];
  // The 32 fixed tokens take 0 to 31, so token 32 reads kKeywordNames[0].
  return kKeywordNames[token - kFirstKeywordToken];
}

ScriptToken ScriptKeyword(std::string_view text) {
  // The match is exact, so a text differing only in case counts as an identifier unless it is
  // listed too.
  const auto& map = SpellingMap();
  auto it = map.find(text);
  return it == map.end() ? T_IDENTIFIER : it->second;
}
