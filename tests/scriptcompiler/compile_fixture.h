// Shared helpers of the compiler tests: a machine with a message log, a
// compile call over text and a readable listing of the emitted code.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/native_forms.h"
#include "scriptmachine/compiler/script_compiler.h"
#include "scriptmachine/vm/twvm.h"
#include "tests/scriptmachine/vm_fixture.h"

namespace sctest {

// The game enumerations the tests use, as a game header would declare them.
inline void LoadTestEnums() {
  // The table of game names belongs to the process, not to a machine. A second import would report
  // each of these names as multiply defined.
  static bool done = false;
  if (done) return;
  done = true;
  // Entries without a value count on from the one before: VILLAGER is 4, SPIRIT_TYPE_EVIL 2, and
  // SOUND_B works out as 22. Reports are dropped.
  ScriptCompilerDefines().ImportHeaderText(
      "enum SCRIPT_OBJECT_TYPE { SCRIPT_OBJECT_TYPE_MARKER = 3, SCRIPT_OBJECT_TYPE_VILLAGER, };\n"
      "enum SCRIPT_SPIRIT_TYPE { SCRIPT_SPIRIT_TYPE_GOOD = 1, SCRIPT_SPIRIT_TYPE_EVIL };\n"
      "enum { AUDIO_SFX_BANK_TYPE_IN_GAME = 7, SOUND_A = 20, SOUND_B = SOUND_A + 2 };\n"
      "enum { CAMERA_HIGH = 40, CAMERA_LOW = 41, CAMERAHIGH_CLOSE = 42, VILLAGER_FARMER = 9, BIG = 9999 };\n",
      [](const char*) {});
}

inline std::string Listing(const VMInstruction& i) {
  char buf[96];
  const char* name = VMOpcodeName(i.opcode);
  // An opcode whose name is the empty string is shown by number, as in "OP43".
  std::string op = *name ? name : "OP" + std::to_string(i.opcode);
  if (i.opcode == OP_CALL) {
    std::snprintf(buf, sizeof buf, "%s(%u,%u,%s)", op.c_str(), i.mode, i.type, ScriptNativeName(i.value));
  } else if (i.opcode == OP_PUSH && (i.type == VM_REAL || i.type == VM_COORD || i.type == VM_REFERENCE)) {
    // These words hold the bits of a float, variable numbers of references included. Printed as
    // %u, a pushed 1 would come out as 1065353216.
    std::snprintf(buf, sizeof buf, "%s(%u,%u,%g)", op.c_str(), i.mode, i.type, static_cast<double>(VMWordToReal(i.value)));
  } else {
    std::snprintf(buf, sizeof buf, "%s(%u,%u,%u)", op.c_str(), i.mode, i.type, i.value);
  }
  return buf;
}

inline std::string Listing(const TWVM& vm, std::uint32_t from, std::uint32_t to) {
  std::string s;
  // The range is half open and cut at the end of the code, so a large "to" is harmless and an
  // empty range gives "".
  for (std::uint32_t a = from; a < to && a < vm.CodeSize(); ++a) {
    if (!s.empty()) s += " ";
    s += Listing(vm.Code()[a]);
  }
  return s;
}

// A machine initialised with the test host, compiling through the compiler.
struct Compiler {
  // Must stay above host, which is built from it: members are initialised in the order they are
  // declared.
  TWVM vm;
  smtest::Host host{vm};
  // Static because the message hook is a plain function without an object. Each new Compiler
  // empties it, so read one compiler's levels before making the next.
  static inline std::vector<std::string> leveled;  // "L<level>:<text>"
  Compiler() {
    LoadTestEnums();
    leveled.clear();
    VMHostInterface host2 = host.Interface();
    // Just the message hook of the test host is replaced; OnMessage still feeds the host's own
    // list, on which Said and AllMessages rely.
    host2.message = &OnMessage;
    vm.Initialise(host2);
    ScriptCompilerInstall(vm);
  }
  static std::int32_t OnMessage(std::int32_t level, const char* text) {
    smtest::Host::messages.emplace_back(text);
    leveled.push_back("L" + std::to_string(level) + ":" + text);
    return 0;
  }
  bool SaidAt(int level, const std::string& part) const {
    const std::string tag = "L" + std::to_string(level) + ":";
    for (const auto& m : leveled) {
      // The tag has to stand at the very start, so a level is not confused with an "L3:" inside a
      // text.
      if (m.compare(0, tag.size(), tag) == 0 && m.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::int32_t Compile(const std::string& text, const char* path = "scripts\\test.txt") {
    return ScriptCompileText(vm, path, text, nullptr);
  }
  const std::vector<std::string>& Messages() const { return smtest::Host::messages; }
  bool Said(const std::string& part) const {
    for (const auto& m : Messages()) {
      if (m.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string AllMessages() const {
    std::string s;
    for (const auto& m : Messages()) s += m;
    return s;
  }
  // The body of the only script between its set-up and its handler section.
  std::string Body(const char* script = nullptr) const {
    // Needs at least one compiled script, and a name passed in must exist, since the result is
    // used unchecked.
    const VMScript* s = script ? vm.FindScriptByName(script) : vm.Scripts().back().get();
    std::uint32_t from = s->startAddress;
    while (vm.Code()[from].opcode != OP_ENDEXCEPT) ++from;
    std::uint32_t to = vm.CodeSize();
    // Searching backwards finds the script's own ENDEXCEPT; a while loop in the body emits one of
    // mode 1 too, and a forward search would cut the body there. The range reaches to the end of
    // the code, hence the script must be the last one.
    for (std::uint32_t a = to; a-- > from + 1;) {
      if (vm.Code()[a].opcode == OP_ENDEXCEPT && vm.Code()[a].mode == 1) {
        to = a;
        break;
      }
    }
    return Listing(vm, from + 1, to);
  }
};

}  // namespace sctest
