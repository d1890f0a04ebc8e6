// A host loads the built plug-in, hands it a table of natives and runs a
// program through the exported functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win/dynlib.h"
#include "scriptmachine/glyphworks.h"
#include "tests/scriptmachine/vm_fixture.h"

using namespace smtest;

namespace {

// The exports the natives call back into.
glyphworks::PushFn g_push = nullptr;
glyphworks::PopFn g_pop = nullptr;
glyphworks::OpCodeFn g_opcode = nullptr;
glyphworks::TaskNumberFn g_taskNumber = nullptr;
// Natives take no arguments and return nothing, so what they see reaches the test through this
// global. SetUp empties it for each test.
std::vector<std::uint32_t> g_log;

void Record() { g_log.push_back(g_pop(nullptr)); }
// The right operand is on top and comes off first. Popping two and pushing one must agree with the
// counts in this native's table record.
void AddTwo() {
  std::uint32_t type = 0;
  float b = F(g_pop(&type));
  float a = F(g_pop(&type));
  g_push(R(a + b), VM_REAL);
}
// Leaves the stack alone and asks the plug-in what it is running, so it has to be called from
// inside a task.
void SeeOpcode() {
  g_log.push_back(g_opcode());
  g_log.push_back(g_taskNumber());
}

// The parameter is the plug-in's file name, so each test runs against both builds. The library is
// loaded afresh for every test and closed after it.
class Plugin : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    // A failed ASSERT here skips the test body, but TearDown still runs. The check must come
    // before the path is built, because a std::string can't be made from a null pointer.
    ASSERT_NE(build, nullptr);
    path_ = std::string(build) + "/world/Plug Ins/" + GetParam();
    lib_ = platform::DynLibOpen(path_.c_str());
    ASSERT_NE(lib_, nullptr) << platform::DynLibLastError();
    table_.resize(kNativeFunctionCount);
    table_[1] = {&Record, 1, 0, 0, "RECORD"};
    table_[2] = {&AddTwo, 2, 1, 0, "ADD_TWO"};
    table_[3] = {&SeeOpcode, 0, 0, 0, "SEE_OPCODE"};
    table_[4] = {nullptr, 2, 1, 0, "NO_HANDLER"};
    // Starts without a handler; the test expects Initialise to write one into this table.
    table_[SCRIPT_FUNCTION_DLL_GETTIME] = {nullptr, 0, 1, 0, "DLL_GETTIME"};
    g_push = Bind<glyphworks::PushFn>("PUSH");
    g_pop = Bind<glyphworks::PopFn>("POP");
    g_opcode = Bind<glyphworks::OpCodeFn>("OpCode");
    g_taskNumber = Bind<glyphworks::TaskNumberFn>("TaskNumber");
    g_log.clear();
  }
  void TearDown() override {
    // Null when SetUp failed before the library was open. UnInitialise has to run first, because
    // its code is gone once the library is closed.
    if (lib_) {
      Bind<glyphworks::UnInitialiseFn>("UnInitialise")();
      platform::DynLibClose(lib_);
    }
  }
  template <class Fn>
  Fn Bind(const char* name) {
    void* p = platform::DynLibSymbol(lib_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<Fn>(p);
  }

  std::string path_;
  platform::DynLibHandle lib_ = nullptr;
  std::vector<NativeFunctionTable> table_;
};

// Looks symbols up by plain name, which C++ name mangling would break, and checks that a mangled
// TWVM method can't be found.
TEST_P(Plugin, ExportsEveryFunctionByName) {
  for (const char* name :
       {"Initialise", "LookIn", "UnInitialise", "Reboot", "Version", "ParseFile", "ParsedFile", "SaveBinary",
        "LoadBinary", "SaveState", "RestoreState", "CodeSize", "StartScript", "FindScript", "AutoStart", "StopTask",
        "StopAllTasks", "StopTasksOfType", "StopScripts", "NumTasks", "GetHighestRunningTask", "GetNextTask",
        "GetPreviousTask", "GetFirstRunningTaskId", "GetTaskName", "GetTaskFilename", "GetScriptType", "TaskNumber",
        "TaskName", "TaskFilename", "GetScriptID", "GetCurrentScriptType", "OpCode", "Mode", "Type", "Value",
        "OpCodeName", "LineNumber", "GetScriptInstructionCount", "PUSH", "POP", "STRING", "GetGlobalVariableValue",
        "GetLocalVariableValue", "LoopGlobalVariables", "LoopTaskVariables"}) {
    EXPECT_NE(platform::DynLibSymbol(lib_, name), nullptr) << name;
  }
  // Nothing of the machine's inside leaks out.
  EXPECT_EQ(platform::DynLibSymbol(lib_, "_ZN4TWVM6LookInEj"), nullptr);
}

TEST_P(Plugin, RunsAProgramWithNativesAndABalancedStack) {
  auto version = Bind<glyphworks::VersionFn>("Version");
  EXPECT_EQ(version(), 8u);

  // The program is built with the machine library and handed over as a file.
  TempDir dir;
  const std::string image = dir.File("Challenge.chl");
  {
    // A separate machine linked into the test itself; only the saved file passes from it to the
    // plug-in.
    TWVM vm;
    Asm a{vm};
    std::uint32_t g = vm.AddVariable("g", VM_REAL, 0, true);
    vm.AddScript("calls", "scripts\\calls.txt", 1);
    // The stack 7, 1.5, 2.5 becomes 7, 4 after native 2 and 7 after native 1. Native 3 changes
    // nothing. Native 4 turns 5 and 6 into one zero, which native 1 logs. Only 7 is left to store
    // in g, so a call that pops or pushes the wrong number of values shows up there.
    a.Real(7.0f);  // sentinel beneath everything the natives touch
    a.Real(1.5f);
    a.Real(2.5f);
    a.Call(2);  // pops 2, pushes 1
    a.Call(1);  // pops the sum
    a.Call(3);
    a.Int(5);
    a.Int(6);
    a.Call(4);  // no handler: pops 2, pushes a zero
    a.Call(1);
    a.Store(g);  // the sentinel
    // Jumps to itself so that the task still exists for the queries after LookIn.
    a.Op(OP_JUMP, 1, 0, a.Here());
    vm.AddScript("help", "scripts\\help.txt", 2);
    a.Op(OP_END);
    vm.AddScript("third", "scripts\\third.txt", 1);
    a.Op(OP_END);
    vm.AddString("text");
    ASSERT_EQ(vm.SaveBinary(image.c_str()), kVMOk);
  }

  auto initialise = Bind<glyphworks::InitialiseFn>("Initialise");
  ASSERT_EQ(initialise(nullptr, table_.data(), nullptr, nullptr, nullptr, 0, nullptr), TW_OK);
  EXPECT_NE(table_[SCRIPT_FUNCTION_DLL_GETTIME].Function, nullptr);
  EXPECT_EQ(version(), 8u);
  ASSERT_EQ(Bind<glyphworks::LoadBinaryFn>("LoadBinary")(nullptr, image.c_str()), TW_OK);

  auto start = Bind<glyphworks::StartScriptFn>("StartScript");
  // Type 2 shares no bit with 0x60, so the start is refused with 0 and uses up no id: the next
  // task still gets 1.
  EXPECT_EQ(start(nullptr, "help", 0x60), 0u);
  const std::uint32_t id = start(nullptr, "calls", 1);
  ASSERT_EQ(id, 1u);
  ASSERT_EQ(Bind<glyphworks::LookInFn>("LookIn")(nullptr, 0x7f), TW_OK);

  // In order: the sum, the two answers seen by native 3, and the zero pushed for the native
  // without a handler.
  EXPECT_EQ(g_log, (std::vector<std::uint32_t>{R(4.0f), OP_CALL, id, R(0.0f)}));
  EXPECT_EQ(Bind<glyphworks::GetGlobalVariableValueFn>("GetGlobalVariableValue")(nullptr, "g"), 7.0f);

  auto next = Bind<glyphworks::GetNextTaskFn>("GetNextTask");
  EXPECT_EQ(next(nullptr, id), id);
  EXPECT_STREQ(Bind<glyphworks::GetTaskNameFn>("GetTaskName")(nullptr, id), "calls");
  EXPECT_STREQ(Bind<glyphworks::GetTaskNameFn>("GetTaskName")(nullptr, 99), "No Task Name");
  auto filename = Bind<glyphworks::GetTaskFilenameFn>("GetTaskFilename");
  // Scripts are counted from 0 here, so 2 is the third one and 3 is past the end. The folder is
  // stripped from the name.
  EXPECT_STREQ(filename(nullptr, 2), "third.txt");
  EXPECT_EQ(filename(nullptr, 3), nullptr);
  EXPECT_EQ(Bind<glyphworks::OpCodeFn>("OpCode")(), 0u);  // no task current
  EXPECT_EQ(Bind<glyphworks::ModeFn>("Mode")(), 1u);
  EXPECT_STREQ(Bind<glyphworks::TaskNameFn>("TaskName")(), "No Task");
  EXPECT_STREQ(Bind<glyphworks::OpCodeNameFn>("OpCodeName")(nullptr, 5), "CALL");
  EXPECT_STREQ(Bind<glyphworks::StringFn>("STRING")(0), "text");
  EXPECT_STREQ(Bind<glyphworks::StringFn>("STRING")(99), "");
  // Only the file name counts: the script was added under another folder.
  EXPECT_EQ(Bind<glyphworks::ParsedFileFn>("ParsedFile")("C:\\elsewhere\\calls.txt"), 1u);
  EXPECT_EQ(Bind<glyphworks::StopTaskFn>("StopTask")(nullptr, id), TW_OK);
  EXPECT_EQ(Bind<glyphworks::StopTaskFn>("StopTask")(nullptr, id), TW_FAIL);
  EXPECT_EQ(Bind<glyphworks::NumTasksFn>("NumTasks")(), 0u);
}

TEST_P(Plugin, ParseFileCompilesAScriptThatThenRuns) {
  TempDir dir;
  const std::string source = dir.File("main.txt");
  {
    std::FILE* f = std::fopen(source.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("global g = 0\nbegin script main\nstart\ng = 40 + 2\nend script main\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(Bind<glyphworks::InitialiseFn>("Initialise")(nullptr, table_.data(), nullptr, nullptr, nullptr, 0,
                                                          nullptr),
            TW_OK);
  auto parse = Bind<glyphworks::ParseFileFn>("ParseFile");
  ASSERT_EQ(parse(nullptr, source.c_str(), nullptr), TW_OK);
  EXPECT_EQ(parse(nullptr, source.c_str(), nullptr), TW_OK);  // a repeated file is ignored
  EXPECT_EQ(parse(nullptr, dir.File("missing.txt").c_str(), nullptr), TW_FAIL);
  ASSERT_NE(Bind<glyphworks::StartScriptFn>("StartScript")(nullptr, "main", 1), 0u);
  auto numTasks = Bind<glyphworks::NumTasksFn>("NumTasks");
  // The limit of 20 turns a script that never ends into a failed check below instead of a hang.
  for (int step = 0; step < 20 && numTasks() != 0; ++step) Bind<glyphworks::LookInFn>("LookIn")(nullptr, 0x7f);
  EXPECT_EQ(numTasks(), 0u);
  EXPECT_EQ(Bind<glyphworks::GetGlobalVariableValueFn>("GetGlobalVariableValue")(nullptr, "g"), 42.0f);
}

// Eleven characters keep GlyphworksR or GlyphworksD and drop the extension, whose dot isn't
// allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Builds, Plugin, ::testing::Values("GlyphworksR.so", "GlyphworksD.so"),
                         [](const auto& param) { return std::string(param.param).substr(0, 11); });

}  // namespace
