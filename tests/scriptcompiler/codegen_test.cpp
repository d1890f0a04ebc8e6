// Code generation: small sources and the instructions each must compile to.
#include <gtest/gtest.h>

#include "tests/scriptcompiler/compile_fixture.h"

namespace {

// g is variable 1, arr 2..4, p 5 (value) and r 6 (reference); the body
// starts at address 4.
std::string Wrap(const std::string& body) {
  return "global g\nglobal arr[3]\nbegin script t(p, *r)\nstart\n" + body + "\nend script t\n";
}

struct Case {
  // One or more statements, parted by newlines; Wrap adds the newline that ends the last one.
  const char* body;
  // The whole expected listing, with jump targets as absolute addresses. In the while case EXCEPT
  // at 4 names its handler at 18, the test at 5 leaves to 16 once g reaches 3, and JUMP(1,1,5)
  // goes round again. At 18 the until test either falls into the clean-up calls and g--, or goes
  // to FAILEXCEPT at 35; 36 is the first address after the loop.
  const char* code;
};

// Each instruction reads as NAME(mode,type,value). In a PUSH, type 1 is an integer, 2 a real, 3 a
// coordinate, 6 a truth value and 7 a variable: PUSH(2,7,1) fetches what g holds, PUSH(1,7,1)
// pushes a reference to g. Enumeration names push integers, so "variable SOUND_B" needs
// PUSH(1,1,22) INTCAST(1,2,0) to join real arithmetic.
TEST(ScriptCodegen, StatementsAndExpressions) {
  // An assignment to g pushes offset 0 and a reference to variable 1, then REF_AND_OFFSET_PUSH
  // puts the present value on top of them. A plain = drops that value with POP(1,1,0) before the
  // right side is worked out; g++ and -= keep it as their left operand. REF_AND_OFFSET_POP stores
  // through the pair left underneath. Reading a global array at a fixed index folds into the
  // number, so arr[2] is variable 4, while arr[g] needs ADD and REF at run time.
  const Case cases[] = {
      {"g = 1 + 2 * 3",
       "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(1,2,1) PUSH(1,2,2) PUSH(1,2,3) TIMES(1,2,0) "
       "ADD(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"g = - 2 * 3",
       "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(1,2,2) UMINUS(1,2,0) PUSH(1,2,3) "
       "TIMES(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"g++", "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,1) ADD(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"arr[1] -= p",
       "PUSH(1,2,1) PUSH(1,7,2) REF_AND_OFFSET_PUSH(2,7,0) PUSH(2,7,5) MINUS(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"r[0] = g",
       "PUSH(1,2,0) PUSH(2,7,6) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(2,7,1) REF_AND_OFFSET_POP(2,2,0)"},
      {"arr[g] %= 2",
       "PUSH(2,7,1) PUSH(1,7,2) REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,2) MODULUS(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"g = arr[2] + arr[g] + r[1]",
       "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(2,7,4) PUSH(2,7,1) PUSH(1,2,2) ADD(1,2,0) "
       "REF PUSH(2,7,0) ADD(1,2,0) PUSH(1,2,1) PUSH(2,7,6) REF ADD PUSH(1,7,0) ADD(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"g = sqrt 4 + (arctan2 1 over 2) + variable SOUND_B",
       "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(1,2,4) OP43(0,0,0) PUSH(1,2,1) PUSH(1,2,2) "
       "OP42(0,0,0) ADD(1,2,0) PUSH(1,1,22) INTCAST(1,2,0) ADD(1,2,0) REF_AND_OFFSET_POP(2,2,0)"},
      {"VILLAGER_FARMER of g += 1",
       "PUSH(1,1,9) PUSH(2,7,1) STACK COPY(0,0,1) STACK COPY(0,0,1) CALL(1,2,GET_PROPERTY) PUSH(1,2,1) ADD(1,2,0) "
       "CALL(1,2,SET_PROPERTY)"},
      {"wait until g == 2", "PUSH(2,7,1) PUSH(1,2,2) EQ(1,2,0) WAIT(1,1,4)"},
      {"wait 5 seconds", "PUSH(1,2,5) SLEEP(1,2,0) WAIT(1,1,4)"},
      {"wait g > 1 and not g < 0 or\n g == 2",
       "PUSH(2,7,1) PUSH(1,2,1) GT(1,2,0) PUSH(2,7,1) PUSH(1,2,0) LT(1,2,0) NOT(1,1,0) AND(1,1,0) PUSH(2,7,1) "
       "PUSH(1,2,2) EQ(1,2,0) OR(1,1,0) WAIT(1,1,4)"},
      {"wait [1, 2] near [g, 0, 0] radius 2",
       "PUSH(1,2,1) INTCAST(1,3,0) PUSH(1,2,2) INTCAST(1,3,0) PUSH(1,3,0) SWAP(1,1,0) PUSH(2,7,1) INTCAST(1,3,0) "
       "PUSH(1,2,0) INTCAST(1,3,0) PUSH(1,2,0) INTCAST(1,3,0) CALL(1,0,GET_DISTANCE) PUSH(1,2,2) LT(1,2,0) WAIT(1,1,4)"},
      {"wait [g] not at [1,2,3] - [g]",
       "PUSH(2,7,1) CALL(1,0,GET_POSITION) PUSH(1,2,1) INTCAST(1,3,0) PUSH(1,2,2) INTCAST(1,3,0) PUSH(1,2,3) "
       "INTCAST(1,3,0) PUSH(2,7,1) CALL(1,0,GET_POSITION) MINUS(1,3,0) CALL(1,0,GET_DISTANCE) PUSH(1,2,0) EQ(1,2,0) "
       "NOT(1,1,0) WAIT(1,1,4)"},
      {"wait g is not VILLAGER_FARMER",
       "PUSH(2,7,1) PUSH(1,1,9) SWAP(1,1,0) CALL(1,2,GET_PROPERTY) INTCAST(1,6,0) NOT(1,1,0) WAIT(1,1,4)"},
      {"wait g not exists", "PUSH(2,7,1) INTCAST(1,4,0) CALL(1,0,THING_VALID) NOT(1,1,0) WAIT(1,1,4)"},
      {"wait g not clicked", "PUSH(2,7,1) CALL(1,0,GAME_THING_CLICKED) NOT(1,1,0) WAIT(1,1,4)"},
      {"state g VILLAGER_FARMER", "PUSH(2,7,1) PUSH(1,1,9) CALL(1,0,SET_SCRIPT_STATE)"},
      {"move g position to [1, 2] radius 3",
       "PUSH(2,7,1) PUSH(1,2,1) INTCAST(1,3,0) PUSH(1,2,2) INTCAST(1,3,0) PUSH(1,3,0) SWAP(1,1,0) PUSH(1,2,3) "
       "CALL(1,0,MOVE_GAME_THING)"},
      {"start sound SOUND_A",
       "PUSH(1,1,20) PUSH(1,1,7) PUSH(1,3,0) PUSH(1,3,0) PUSH(1,3,0) PUSH(1,6,0) CALL(1,0,PLAY_SOUND_EFFECT)"},
      {"g = get VILLAGER_FARMER at [1,2,3] radius 5",
       "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(1,1,9) PUSH(1,1,5000) PUSH(1,2,1) "
       "INTCAST(1,3,0) PUSH(1,2,2) INTCAST(1,3,0) PUSH(1,2,3) INTCAST(1,3,0) PUSH(1,2,5) PUSH(1,6,0) "
       "CALL(1,0,CALL_NEAR) REF_AND_OFFSET_POP(2,2,0)"},
      {"g = create influence on g",
       "PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(2,7,1) PUSH(1,2,1) PUSH(1,1,0) PUSH(1,1,0) "
       "CALL(1,0,INFLUENCE_OBJECT) REF_AND_OFFSET_POP(2,2,0)"},
      {"say \"hi\"", "PUSH(1,6,0) PUSH(1,1,0) PUSH(1,1,0) PUSH(1,4,0) CALL(1,0,TEMP_TEXT)"},
      {"attach g to g as leader", "PUSH(2,7,1) PUSH(2,7,1) PUSH(1,6,1) CALL(1,0,FLOCK_ATTACH) POP(1,4,0)"},
      {"remove resource SOUND_A 2 from g",
       "PUSH(1,1,20) PUSH(1,2,2) PUSH(2,7,1) CALL(1,0,REMOVE_RESOURCE) POP(1,2,0)"},
      {"run script t(g, &g)", "PUSH(2,7,1) PUSH(1,7,1) REF PUSH(1,7,0) RUN(1,1,1)"},
      {"run background script t(p, r)", "PUSH(2,7,5) PUSH(2,7,6) RUN(2,1,1)"},
      {"if g == 1\ng++\nelsif g == 2\nelse\ng--\nend if",
       "PUSH(2,7,1) PUSH(1,2,1) EQ(1,2,0) WAIT(2,1,15) PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,1) "
       "ADD(1,2,0) REF_AND_OFFSET_POP(2,2,0) JUMP(2,1,19) PUSH(2,7,1) PUSH(1,2,2) EQ(1,2,0) WAIT(2,1,20) JUMP(2,1,28) "
       "PUSH(1,6,1) WAIT(2,1,29) PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,1) MINUS(1,2,0) "
       "REF_AND_OFFSET_POP(2,2,0) JUMP(2,1,29)"},
      {"while g < 3\ng++\nuntil g == 9\ng--\nend while",
       "EXCEPT(1,1,18) PUSH(2,7,1) PUSH(1,2,3) LT(1,2,0) WAIT(2,1,16) PUSH(1,2,0) PUSH(1,7,1) "
       "REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,1) ADD(1,2,0) REF_AND_OFFSET_POP(2,2,0) JUMP(1,1,5) ENDEXCEPT(1,1,0) "
       "JUMP(2,1,36) PUSH(2,7,1) PUSH(1,2,9) EQ(1,2,0) WAIT(2,1,35) PUSH(1,6,0) CALL(1,0,SET_WIDESCREEN) "
       "CALL(1,0,END_GAME_SPEED) CALL(1,0,END_DIALOGUE) CALL(1,0,END_CAMERA_CONTROL) PUSH(1,2,0) PUSH(1,7,1) "
       "REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,1) MINUS(1,2,0) REF_AND_OFFSET_POP(2,2,0) BRKEXCEPT(1,1,0) JUMP(2,1,36) "
       "FAILEXCEPT(1,1,0)"},
      {"begin loop\ng++\navoid_when g > 5\ng = 0\nend loop",
       "EXCEPT(1,1,12) PUSH(1,2,0) PUSH(1,7,1) REF_AND_OFFSET_PUSH(2,7,0) PUSH(1,2,1) ADD(1,2,0) "
       "REF_AND_OFFSET_POP(2,2,0) JUMP(1,1,5) PUSH(2,7,1) PUSH(1,2,5) GT(1,2,0) WAIT(2,1,22) PUSH(1,2,0) PUSH(1,7,1) "
       "REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(1,2,0) REF_AND_OFFSET_POP(2,2,0) FAILEXCEPT(1,1,0)"},
      {"begin dialogue\neject good spirit\nend dialogue",
       "CALL(1,0,START_DIALOGUE) WAIT(1,1,4) PUSH(1,1,1) CALL(1,0,SPIRIT_EJECT) CALL(1,0,END_DIALOGUE)"},
      {"begin cinema\nmove camera to CAMERA CAMERA_HIGH time 2\nend cinema",
       "CALL(1,0,START_DIALOGUE) WAIT(1,1,4) CALL(1,0,START_CAMERA_CONTROL) WAIT(1,1,6) CALL(1,0,START_GAME_SPEED) "
       "PUSH(1,6,1) CALL(1,0,SET_WIDESCREEN) PUSH(1,1,40) CALL(1,0,CONVERT_CAMERA_FOCUS) PUSH(1,1,40) "
       "CALL(1,0,CONVERT_CAMERA_POSITION) PUSH(1,2,2) SWAP(1,2,4) CALL(1,0,MOVE_CAMERA_POSITION) "
       "CALL(1,0,MOVE_CAMERA_FOCUS) PUSH(1,6,0) CALL(1,0,SET_WIDESCREEN) CALL(1,0,END_GAME_SPEED) "
       "CALL(1,0,END_CAMERA_CONTROL) CALL(1,0,END_DIALOGUE)"},
  };
  for (const Case& c : cases) {
    // A new machine for each case makes the code start at address 0 again. It is also needed
    // because the file name is the same each time, and a repeated name is ignored.
    sctest::Compiler comp;
    // Body reads the last script of the machine, so a source that did not compile must not get
    // that far.
    ASSERT_EQ(comp.Compile(Wrap(c.body)), 0) << c.body << "\n" << comp.AllMessages();
    // The match is exact, so one extra or moved instruction fails the case. In the if case the
    // jumps form a chain: the first branch ends with a jump to 19, the jump of the empty elsif
    // there leads to 28, and the one at 28 to 29, the end. The else compiles as a test of a pushed
    // true, PUSH(1,6,1) WAIT(2,1,29).
    EXPECT_EQ(comp.Body(), c.code) << c.body;
  }
}

TEST(ScriptCodegen, ScriptFrameDeclarationsAndAutoRuns) {
  sctest::Compiler comp;
  ASSERT_EQ(comp.Compile("global g = 2\nglobal h = 1.5\nglobal constant K = SOUND_A\nrun script a\nrun script b\n"
                         "define script b(x1, *y1)\ndefine script c\n"
                         "begin help script a\nk = variable K\nconstant L = SOUND_B\nlist[2]\nstart\nk = variable L\nend script a\n"
                         "begin script b(x1, *y1)\nstart\nend script b\n"
                         "begin script c\nstart\nend script c\n"),
            0)
      << comp.AllMessages();
  const TWVM& vm = comp.vm;
  // The range stops where script b starts, so it holds all of script a. Its local k is variable 3,
  // after g and h, and is set from K = 20 before ENDEXCEPT(2,1,0), the mark of "start". The
  // constant L and list[2] emit nothing; L shows up as the 22 pushed in the body. EXCEPT points at
  // FAILEXCEPT in address 14, which the normal path jumps over to END at 15.
  EXPECT_EQ(sctest::Listing(vm, 0, vm.Scripts()[1]->startAddress),
            "EXCEPT(1,1,14) PUSH(1,1,20) INTCAST(1,2,0) POP(2,2,3) ENDEXCEPT(2,1,0) PUSH(1,2,0) PUSH(1,7,3) "
            "REF_AND_OFFSET_PUSH(2,7,0) POP(1,1,0) PUSH(1,1,22) INTCAST(1,2,0) REF_AND_OFFSET_POP(2,2,0) "
            "ENDEXCEPT(1,1,0) JUMP(2,1,15) FAILEXCEPT(1,1,0) END(0,0,0)");
  EXPECT_EQ(vm.Scripts()[0]->scriptType, 2u);
  // The file was compiled as "scripts\test.txt"; the script keeps the name without its folder.
  EXPECT_EQ(vm.Scripts()[0]->sourceFile, "test.txt");
  EXPECT_EQ(vm.Scripts()[1]->parameterCount, 2u);
  // Variables are numbered from 1, so g is entry 1 and h entry 2.
  EXPECT_EQ(vm.GlobalValues()[1].value, smtest::R(2.0f));
  EXPECT_EQ(vm.GlobalValues()[2].value, smtest::R(1.5f));
  // Auto-starts in the reverse order of their lines.
  EXPECT_EQ(vm.AutoStarts(), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_TRUE(comp.Said("test.txt(4) : warning near token \"\n\": Autoruns will run in multiplayer too! \"a\""));
  EXPECT_TRUE(comp.Said("Compilation successful: "));
}

TEST(ScriptCodegen, RunResolvesAtEndOfFileAndSameNamedNatives) {
  sctest::Compiler comp;
  ASSERT_EQ(comp.Compile("begin script a\nstart\nrun background script later\nenable angle sound\n"
                         "enable pitch sound\nend script a\nbegin script later\nstart\nend script later\n"),
            0)
      << comp.AllMessages();
  const auto& code = comp.vm.Code();
  std::vector<std::uint32_t> calls;
  for (const auto& i : code) {
    if (i.opcode == OP_RUN) {
      EXPECT_EQ(i.mode, 2u);
      EXPECT_EQ(i.value, 2u);
      EXPECT_EQ(i.line, 3u);
    }
    if (i.opcode == OP_CALL) calls.push_back(i.value);
  }
  // Numbers are compared here instead of the names Listing prints, so the two sound statements
  // must pick different natives even where those share a name.
  EXPECT_EQ(calls, (std::vector<std::uint32_t>{285, 348}));
}

}  // namespace
