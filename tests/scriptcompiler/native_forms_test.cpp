// Every row of the native-form table: a source written from the row
// compiles, in a block that allows it, to a call of the row's native.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/scriptcompiler/compile_fixture.h"

namespace {

// A text for each grammar symbol (an optional part is left out).
const std::map<std::string, std::string>& Samples() {
  // Keys are the symbol names without their angle brackets. The sample texts may only use names
  // known where the line is compiled: "g" is the global that the first test declares ahead of its
  // script. An absent key has a meaning of its own, since Source leaves that symbol out of the
  // line.
  static const std::map<std::string, std::string> s = {
      {"object", "g"},           {"expression", "1"},        {"constant", "SOUND_A"},
      {"coord_expression", "[1, 2, 3]"}, {"string", "\"s\""}, {"comp_string", "\"c\""},
      {"types", "SOUND_A SOUND_B"}, {"camera_enum", "CAMERA CAMERA_HIGH"}, {"spirit_type", "evil spirit"},
      {"marker", "marker"},      {"thing", "g"},             {"challenge_id", "SOUND_A"},
      {"snap_col", "quest"},     {"snap_suc", "success 1"},  {"snap_align", "alignment 1"},
      {"snapfunc", "a"},         {"enable_disable", "enable"}, {"up_down", "up"},
      {"influence_type", "influence"}, {"enter_exit", "enter"}, {"pause_unpause", "pause"},
      {"open_close", "open"},    {"left_right", "left"},     {"direction", "forward"},
      {"playing_side", "home"},
  };
  return s;
}

// Builds the script line by walking the row's words: plain words are copied, symbols are swapped
// for their sample, and marked words are dropped. A form that is not a statement by itself is then
// wrapped in one.
std::string Source(const ScriptFormRow& row) {
  std::istringstream in(row.steps);
  std::string word, text;
  while (in >> word) {
    // Words with these marks are not script text. The '!' ones name the native, which LastNative
    // reads from the same string.
    if (word[0] == '!' || word[0] == '#' || word[0] == '@' || word[0] == '^') continue;
    if (word[0] == '<') {
      // Strips the brackets: "<object>" has 8 characters, so substr(1, 6) gives "object".
      auto it = Samples().find(word.substr(1, word.size() - 2));
      // A required symbol without a sample is dropped just as quietly, so a new grammar symbol
      // needs an entry in Samples.
      if (it == Samples().end()) continue;  // optional: absent
      word = it->second;
    }
    text += word + " ";
  }
  // Conditions need a wait, values need an assignment to g, and a coordinate needs a comparison to
  // become a condition. The remaining kinds are statements already.
  switch (row.kind) {
    case kConditionForm: return "wait " + text;
    case kObjectForm:
    case kExpressionForm: return "g = " + text;
    case kConstantForm: return "g = variable " + text;
    case kCoordForm: return "wait " + text + " near [0, 0, 0]";
    default: return text;
  }
}

// When a row holds several '!' words the last one wins. Its number comes either from the digits
// after a slash or from looking up the name.
std::uint32_t LastNative(const ScriptFormRow& row) {
  std::istringstream in(row.steps);
  std::string word, last;
  while (in >> word) {
    if (word[0] == '!') last = word.substr(1);
  }
  std::uint32_t record = 0;
  if (auto slash = last.find('/'); slash != std::string::npos) return std::stoul(last.substr(slash + 1));
  // Steps are split at white space, so a name containing a space is written with '~':
  // "UPDATE~SNAPSHOT_PICTURE" is looked up as "UPDATE SNAPSHOT_PICTURE".
  for (char& c : last) c = c == '~' ? ' ' : c;
  record = static_cast<std::uint32_t>(ScriptNativeNumber(last.c_str()));
  return record;
}

TEST(ScriptNativeForms, EveryRowCompilesToItsNative) {
  // Keeps the loop below from passing on an empty or cut-down table.
  ASSERT_GT(ScriptFormRows().size(), 430u);
  for (int k = 0; k < kFormKindCount; ++k) EXPECT_FALSE(ScriptFormTree(static_cast<ScriptFormKind>(k)).children.empty());
  int failures = 0;
  for (const ScriptFormRow& row : ScriptFormRows()) {
    // A new compiler for each row, so that messages and code from one row cannot satisfy the
    // checks of the next.
    sctest::Compiler comp;
    const std::string line = Source(row);
    const std::string src = "global g\nbegin script a\nstart\nbegin cinema\n" + line + "\nend cinema\nend script a\n";
    const std::int32_t result = comp.Compile(src);
    // A row marked "!-" has no native to look for, so it must be settled before LastNative is
    // called.
    if (std::string(row.steps).find("!-") != std::string::npos) {
      // No native: refused with a clear message.
      EXPECT_EQ(result, 3) << line;
      EXPECT_TRUE(comp.Said("Statement has no native function in this game")) << line << "\n" << comp.AllMessages();
      continue;
    }
    const std::uint32_t native = LastNative(row);
    bool called = false;
    // Looks for the call anywhere in the code, because the surrounding wait, assignment and cinema
    // block add instructions of their own. The operands are not checked here.
    for (const auto& i : comp.vm.Code()) called |= i.opcode == OP_CALL && i.value == native;
    if (result != 0 || !called) {
      ++failures;
      ADD_FAILURE() << row.steps << "\n  " << line << "\n" << comp.AllMessages();
    }
    // One broken grammar rule can fail hundreds of rows; the run stops at the 21st failure to keep
    // the report readable.
    if (failures > 20) break;
  }
}

// Compares the whole body as text, so a missing, extra or reordered push fails. PUSH(2,7,1) reads
// variable 1, which is g. In the first case the line gives no time and PUSH(1,2,2) supplies it.
// Operands need not follow the source order: in the snapshot case SOUND_A (20) is pushed before
// SOUND_B (22), although the line names SOUND_B first.
TEST(ScriptNativeForms, OptionalPartsPushTheirDefaults) {
  struct Case {
    const char* line;
    const char* code;
  };
  const Case cases[] = {
      {"set g fade in", "PUSH(2,7,1) PUSH(1,2,2) CALL(1,0,SET_OBJECT_FADE_IN)"},
      {"delete g with temple explode", "PUSH(2,7,1) PUSH(1,1,3) CALL(1,0,OBJECT_DELETE)"},
      {"say single line \"x\" without interaction by g",
       "PUSH(1,6,1) PUSH(1,1,0) PUSH(1,1,2) PUSH(2,7,1) CALL(1,0,TEMP_TEXT)"},
      {"start music SOUND_A", "PUSH(1,1,20) PUSH(1,2,0) CALL(1,0,START_MUSIC)"},
      {"set g velocity heading [1,2,3] speed 4",
       "PUSH(2,7,1) PUSH(1,2,1) INTCAST(1,3,0) PUSH(1,2,2) INTCAST(1,3,0) PUSH(1,2,3) INTCAST(1,3,0) PUSH(1,2,4) "
       "PUSH(1,2,0) PUSH(1,2,0) PUSH(1,2,0) CALL(1,0,SET_HEADING_AND_SPEED)"},
      {"detach from g", "PUSH(1,4,0) PUSH(2,7,1) CALL(1,0,FLOCK_DETACH) POP(1,4,0)"},
      {"update snapshot details SOUND_B success 1 alignment 2 SOUND_A taking picture",
       "CALL(1,0,GET_CAMERA_POSITION) CALL(1,0,GET_CAMERA_FOCUS) PUSH(1,2,1) PUSH(1,2,2) PUSH(1,1,20) PUSH(1,6,1) "
       "PUSH(1,1,22) CALL(1,0,UPDATE SNAPSHOT_PICTURE)"},
  };
  for (const Case& c : cases) {
    sctest::Compiler comp;
    ASSERT_EQ(comp.Compile("global g\nbegin script a\nstart\n" + std::string(c.line) + "\nend script a\n"), 0)
        << c.line << "\n" << comp.AllMessages();
    EXPECT_EQ(comp.Body(), c.code) << c.line;
  }
}

}  // namespace
