// The native-call forms of the script language as prefix trees.
#include "scriptmachine/compiler/native_forms.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "scriptmachine/compiler/script_tokens.h"
#include "scriptmachine/native_table.h"

namespace {

// The place of a name in this list is its record number, so reordering the include changes the
// numbers that forms compile to.
constexpr const char* kNativeNames[] = {
#include "scriptmachine/compiler/native_names.inc"
};
static_assert(std::size(kNativeNames) == kNativeFunctionCount);

// Expanded from the same macro list as the ScriptSymbol enumeration, so an enumerator's value is
// also the index of its name.
constexpr const char* kSymbolNames[] = {
#define SCRIPT_SYMBOL_NAME(name) #name,
    SCRIPT_SYMBOLS(SCRIPT_SYMBOL_NAME)
#undef SCRIPT_SYMBOL_NAME
};

using FormRow = ScriptFormRow;

constexpr FormRow kForms[] = {
#include "scriptmachine/compiler/native_forms.inc"
};

// A broken row is a programming error of this table; the tests build every tree.
[[noreturn]] void BadRow(const char* row, std::string_view word) {
  throw std::logic_error(std::string("bad native form \"") + row + "\" at " + std::string(word));
}

// The word must not be empty, because front() is used at once; rows therefore separate their words
// with exactly one space. Exact words such as "!-" are tested before the general '!' case, which
// would otherwise take them as native names.
ScriptFormStep ParseStep(const char* row, std::string_view w) {
  ScriptFormStep s;
  if (w.front() == '<' && w.back() == '>') {
    s.kind = ScriptFormStep::Symbol;
    s.value = ScriptSymbolNumber(std::string(w.substr(1, w.size() - 2)));
    if (s.value < 0) BadRow(row, w);
  } else if (w.front() == '#' && w.size() >= 3) {
    // The number follows the type letter: "#i5" pushes the integer 5.
    s.value = std::atoi(std::string(w.substr(2)).c_str());
    switch (w[1]) {
      case 'i': s.kind = ScriptFormStep::PushInteger; break;
      case 'b': s.kind = ScriptFormStep::PushBool; break;
      case 'c': s.kind = ScriptFormStep::PushCoord; break;
      case 'o': s.kind = ScriptFormStep::PushThing; break;
      default: BadRow(row, w);
    }
  } else if (w == "@cam") {
    s.kind = ScriptFormStep::PushCamera;
  } else if (w == "@challenge") {
    s.kind = ScriptFormStep::PushChallenge;
  } else if (w == "^NOT") {
    s.kind = ScriptFormStep::Not;
  } else if (w == "^SWAP124") {
    s.kind = ScriptFormStep::SwapTimeBelowPosition;
  } else if (w == "!-") {
    s.kind = ScriptFormStep::Refuse;
  } else if (w.front() == '!') {
    std::string name(w.substr(1));
    std::int32_t record = -1;
    // A number after the slash picks a record directly. It is needed where several records share a
    // name, since the lookup by name returns the first of them.
    if (auto slash = name.find('/'); slash != std::string::npos) {
      record = std::atoi(name.c_str() + slash + 1);
      name.resize(slash);
    }
    // A tilde stands for a space inside a native name, because spaces separate the steps of a row.
    for (char& c : name) c = c == '~' ? ' ' : c;
    if (record < 0) record = ScriptNativeNumber(name.c_str());
    // The range is checked before the name is compared, which keeps the index valid. The
    // comparison catches an explicit number that no longer belongs to the written name.
    if (record <= 0 || record >= static_cast<std::int32_t>(kNativeFunctionCount) ||
        name != kNativeNames[record]) {
      BadRow(row, w);
    }
    s.kind = ScriptFormStep::Call;
    s.value = record;
  } else {
    s.kind = ScriptFormStep::Keyword;
    s.value = ScriptKeyword(w);
    // ScriptKeyword answers T_IDENTIFIER for a word that is no keyword, so a misspelt word stops
    // the build of the trees.
    if (s.value == T_IDENTIFIER) BadRow(row, w);
  }
  return s;
}

// Rows of one kind that begin with the same steps share nodes and part at the first difference.
// Children keep the order of the rows.
struct Trees {
  std::array<ScriptFormNode, kFormKindCount> roots;
  Trees() {
    for (const FormRow& row : kForms) {
      ScriptFormNode* node = &roots[row.kind];
      std::string_view rest(row.steps);
      while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        const ScriptFormStep step = ParseStep(row.steps, word);
        ScriptFormNode* next = nullptr;
        for (auto& child : node->children) {
          if (child->step == step) next = child.get();
        }
        if (!next) {
          // Nodes are held by pointer, so their addresses survive when the children vector grows.
          node->children.push_back(std::make_unique<ScriptFormNode>());
          next = node->children.back().get();
          next->step = step;
        }
        node = next;
      }
      if (node->endFlags != 0) BadRow(row.steps, "(repeated form)");
      // The added one marks the end of a form even without requirements: flags of 0 are stored as
      // 1, and kNeedCinema with kNeedSpeed, 6, as 7. Readers must subtract it.
      node->endFlags = row.flags + 1;
    }
  }
};

}  // namespace

const ScriptFormNode& ScriptFormTree(ScriptFormKind kind) {
  // Built by the first call and kept until the program ends, so the returned reference stays
  // valid. If a bad row throws, the next call tries again.
  static const Trees trees;
  return trees.roots[kind];
}

std::span<const ScriptFormRow> ScriptFormRows() { return kForms; }

std::int32_t ScriptNativeNumber(const char* name) {
  for (std::uint32_t i = 0; i < kNativeFunctionCount; ++i) {
    if (std::strcmp(kNativeNames[i], name) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const char* ScriptNativeName(std::uint32_t number) {
  // A number out of range gives an empty string, never null.
  return number < kNativeFunctionCount ? kNativeNames[number] : "";
}

std::int32_t ScriptSymbolNumber(const std::string& name) {
  for (std::int32_t i = 0; i < kScriptSymbolCount; ++i) {
    if (name == kSymbolNames[i]) return i;
  }
  return -1;
}

const char* ScriptSymbolName(std::int32_t symbol) {
  return symbol >= 0 && symbol < kScriptSymbolCount ? kSymbolNames[symbol] : "";
}
