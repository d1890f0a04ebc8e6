// The compiled-script and machine-state files: layout, round trips, a saved
// state continued in a fresh process, and a table of corrupt files refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/scriptmachine/vm_fixture.h"

using namespace smtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, which
// the callers' comparisons then reject.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// ---- an independent writer of the file layout, so corrupt files can be made field by field ----

struct ScriptFields {
  // The defaults describe the first script of a file. Ids follow the order of the scripts from 1:
  // the table below has a lone script with id 5 refused.
  std::string name, file;
  std::uint32_t type = 1, base = 0;
  std::vector<std::string> locals;
  std::uint32_t start = 0, parameters = 0, id = 1;
};
struct TaskFields {
  std::vector<VMVariable> locals;
  std::uint32_t id = 1, address = 0, resume = 0, awaited = 0, base = 0, exceptionIndex = 0, wait = 1;
  std::uint32_t scriptId = 1, scriptType = 1;
  // Written as four single bytes, unlike the other numbers, which take a full word each.
  std::uint8_t flags[4] = {0, 0, 0, 0};
  // Only the depth is chosen here; Serialise makes up the entries.
  std::uint32_t stackSize = 0;
  std::vector<std::uint32_t> exceptions;
};
// The defaults form a valid file, so a test changes one field and knows that a refusal comes from
// that change.
struct Layout {
  std::uint32_t version = 8;
  std::vector<std::string> globals = {"g"};
  // Pushes variable 1, which is g, and waits on it. A mode 2 push holds the variable number as a
  // real, hence R(1.0f). The wait names instruction 0 as its target, so g is read again until it
  // is not zero.
  std::vector<VMInstruction> code = {{OP_PUSH, 2, VM_REAL, R(1.0f), 0}, {OP_WAIT, 1, 0, 0, 0}, {OP_END, 1, 0, 0, 0}};
  std::vector<std::uint32_t> autoStart = {1};
  std::vector<ScriptFields> scripts = {ScriptFields{"s", "s.txt", 1, 1, {"loc"}, 0, 0, 1}};
  std::vector<char> data = {'h', 'i', '\0'};
  // Any other value is written in place of the true size while the data itself stays as it is,
  // which lets a file claim more than it holds.
  std::uint32_t dataSize = 0xFFFFFFFF;  // else the real size
  std::uint32_t refCounter = 0;
  // Entry 0 is the null variable, so there is one more value than there are declared globals, and
  // g is number 1.
  std::vector<VMVariable> values = {{VM_REAL, 0, "Null variable"}, {VM_REAL, R(2.0f), "g"}};
  // machine state
  bool state = false;
  std::uint32_t globalStackSize = 0;
  std::vector<TaskFields> tasks = {TaskFields{}};
  std::uint32_t lastTaskId = 1;
  Bytes trailing;
  // Runs on the finished bytes, for damage that no field can express, such as a wrong magic.
  std::function<void(Bytes&)> patchName;  // optional last touch
};

struct Out {
  Bytes b;
  void U32(std::uint32_t v) {
    // Low byte first: 8 becomes 08 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
};

// An image and a state share everything up to the reference counter. After that an image has just
// the global values, while a state has the global stack, the values, the tasks and five closing
// words. The magic takes bytes 0 to 3 and the version 4 to 7, so the count of globals starts at
// byte 8, which the huge_count case relies on.
Bytes Serialise(const Layout& s) {
  Out o;
  o.b = {'T', 'W', 'V', 'M'};
  o.U32(s.version);
  o.U32(static_cast<std::uint32_t>(s.globals.size()));
  for (const auto& g : s.globals) o.Text(g);
  o.U32(static_cast<std::uint32_t>(s.code.size()));
  for (const auto& i : s.code) {
    for (std::uint32_t w : {i.opcode, i.mode, i.type, i.value, i.line}) o.U32(w);
  }
  o.U32(static_cast<std::uint32_t>(s.autoStart.size()));
  for (auto id : s.autoStart) o.U32(id);
  o.U32(static_cast<std::uint32_t>(s.scripts.size()));
  for (const auto& sc : s.scripts) {
    o.Text(sc.name);
    o.Text(sc.file);
    o.U32(sc.type);
    o.U32(sc.base);
    o.U32(static_cast<std::uint32_t>(sc.locals.size()));
    for (const auto& l : sc.locals) o.Text(l);
    o.U32(sc.start);
    o.U32(sc.parameters);
    o.U32(sc.id);
  }
  o.U32(s.dataSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(s.data.size()) : s.dataSize);
  o.b.insert(o.b.end(), s.data.begin(), s.data.end());
  for (int i = 0; i < 1024; ++i) o.U32(0);
  o.U32(s.refCounter);
  auto values = [&] {
    o.U32(static_cast<std::uint32_t>(s.values.size()));
    for (const auto& v : s.values) {
      o.U32(v.type);
      o.U32(v.value);
      o.Text(v.name);
    }
  };
  // The depth is written twice and followed by a zero word, then by a type and a value for each
  // entry.
  auto stack = [&](std::uint32_t size) {
    o.U32(size);
    o.U32(size);
    o.U32(0);
    for (std::uint32_t i = 0; i < size; ++i) {
      o.U32(VM_INTEGER);
      o.U32(i);
    }
  };
  if (!s.state) {
    values();
  } else {
    stack(s.globalStackSize);
    values();
    o.U32(static_cast<std::uint32_t>(s.tasks.size()));
    for (const auto& t : s.tasks) {
      o.U32(static_cast<std::uint32_t>(t.locals.size()));
      for (const auto& v : t.locals) {
        o.U32(v.type);
        o.U32(v.value);
        o.Text(v.name);
      }
      // These nine words must keep this order; the flag bytes, the stack and the exception
      // addresses follow them.
      for (std::uint32_t w : {t.id, t.address, t.resume, t.awaited, t.base, t.exceptionIndex, t.wait, t.scriptId, t.scriptType})
        o.U32(w);
      o.b.insert(o.b.end(), t.flags, t.flags + 4);
      stack(t.stackSize);
      o.U32(static_cast<std::uint32_t>(t.exceptions.size()));
      for (auto e : t.exceptions) o.U32(e);
    }
    for (std::uint32_t w : {7u, 0u, s.lastTaskId, static_cast<std::uint32_t>(s.scripts.size()), 100u}) o.U32(w);
  }
  o.b.insert(o.b.end(), s.trailing.begin(), s.trailing.end());
  if (s.patchName) s.patchName(o.b);
  return o.b;
}

// The same layout goes to a different loader depending on its state flag, since the two kinds of
// file end differently.
std::int32_t Load(TWVM& vm, const Layout& s) {
  Bytes b = Serialise(s);
  return s.state ? vm.RestoreStateBytes(b) : vm.LoadBinaryBytes(b);
}

TEST(ImageFile, RebootedMachineWritesTheEmptyLayout) {
  TWVM vm;
  Host host(vm);
  TempDir dir;
  ASSERT_EQ(vm.SaveBinary(dir.File("empty.chl").c_str()), kVMOk);
  Bytes b = ReadFile(dir.File("empty.chl"));
  // Magic and version take 8 bytes, the five counts and sizes before the table 20, the 1024 zero
  // words 4096, and the reference counter and value count 8: 4132 in all.
  ASSERT_EQ(b.size(), 4132u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "TWVM");
  EXPECT_EQ(b[4], 8);
  for (std::size_t i = 8; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(ImageFile, HandWrittenFilesLoadAndRunAsWritten) {
  Layout good;
  TWVM vm;
  Host host(vm);
  ASSERT_EQ(Load(vm, good), kVMOk) << vm.LoadError();
  // Equal bytes show that the test's writer and the machine agree on the layout, which the corrupt
  // cases below depend on.
  EXPECT_EQ(vm.SaveBinaryBytes(), Serialise(good));  // same layout both ways
  EXPECT_EQ(F(vm.GlobalValues()[1].value), 2.0f);
  vm.RunScript(vm.AutoStarts()[0]);
  vm.LookIn(1);  // g is 2.0: the wait passes and the task ends
  EXPECT_EQ(vm.NumTasks(), 0u);

  Layout state = good;
  state.state = true;
  // The third flag byte is the one that comes back as yielded.
  state.tasks[0].flags[2] = 1;  // any non-zero byte is a set flag
  TWVM restored;
  Host host2(restored);
  ASSERT_EQ(Load(restored, state), kVMOk) << restored.LoadError();
  EXPECT_EQ(restored.FirstTask()->yielded, 1);
  EXPECT_EQ(*restored.FirstTask()->scriptName, "s");
  Bytes again = restored.SaveStateBytes();
  Bytes expected = Serialise(state);
  EXPECT_EQ(again.size(), expected.size());

  // Id 0 means that the task belongs to no script. Such a task is accepted and gets a fixed name,
  // whereas the id of an unknown script is an error elsewhere in a file.
  state.tasks[0].scriptId = 0;
  TWVM orphan;
  Host host3(orphan);
  ASSERT_EQ(Load(orphan, state), kVMOk);
  EXPECT_EQ(*orphan.FirstTask()->scriptName, "Not compiled");
}

TEST(ImageFile, RoundTripAndMergeOfDeclaredGlobals) {
  TWVM vm;
  Host host(vm);
  BuildRichProgram(vm);
  Bytes image = vm.SaveBinaryBytes();
  TWVM copy;
  Host host2(copy);
  ASSERT_EQ(copy.LoadBinaryBytes(image), kVMOk) << copy.LoadError();
  EXPECT_EQ(copy.SaveBinaryBytes(), image);

  // Globals the machine already declared keep their numbers and take the file's values.
  TWVM declared;
  Host host3(declared);
  // The machine knows g before the file is loaded. The file's g must join this entry instead of
  // adding another, so two values remain: the null variable and g.
  declared.AddVariable("g", VM_REAL, 0, true);
  Layout s;
  ASSERT_EQ(Load(declared, s), kVMOk) << declared.LoadError();
  EXPECT_EQ(declared.GlobalValues().size(), 2u);
  EXPECT_EQ(F(declared.GlobalValues()[1].value), 2.0f);
}

// The twin takes 3 steps, saves, and takes 6 more. A helper program loads the saved file in its
// own process, takes 6 steps and saves again. Equal bytes show that nothing the scripts need
// stayed behind in the first process's memory. The environment must name the build directory that
// holds the helper.
TEST(StateFile, ContinuesInAFreshProcessLikeAnUnsavedTwin) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  TempDir dir;
  TWVM twin;
  Host host(twin);
  BuildRichProgram(twin);
  for (int i = 0; i < 3; ++i) twin.LookIn(1);
  const std::string saved = dir.File("Script_state");
  ASSERT_EQ(twin.SaveState(saved.c_str()), kVMOk);
  for (int i = 0; i < 6; ++i) twin.LookIn(1);
  const Bytes expected = twin.SaveStateBytes();
  // Makes sure the program really ran; two idle machines would also compare equal.
  EXPECT_GT(twin.SchedulerSteps(), 8u);

  const std::string continued = dir.File("Script_continued");
  const std::string helper = std::string(build) + "/tests/scriptmachine_state_helper";
  const std::string command = "\"" + helper + "\" \"" + saved + "\" 6 \"" + continued + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ReadFile(continued), expected);
}

TEST(StateFile, SaveReportsFailures) {
  TWVM vm;
  Host host(vm);
  TempDir dir;
  EXPECT_EQ(vm.SaveState(dir.File("missing/folder/state").c_str()), kVMFail);
  // This device can be opened but refuses the data, so it tests the write errors and not the
  // opening. Systems without it skip the check.
  if (std::filesystem::is_character_file("/dev/full")) {
    EXPECT_EQ(vm.SaveBinary("/dev/full"), kVMFail);  // every write fails: no space
  }
  EXPECT_EQ(vm.RestoreState(dir.File("absent").c_str()), kVMFail);
}

// The name also becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
struct Corrupt {
  const char* name;
  std::function<void(Layout&)> change;
  const char* reason;  // part of the refusal
};

class CorruptFile : public ::testing::TestWithParam<Corrupt> {};

TEST_P(CorruptFile, IsRefusedAndChangesNothing) {
  const Corrupt& c = GetParam();
  Layout s;
  c.change(s);
  TWVM vm;
  Host host(vm);
  // Gives the machine a string and a stack entry to lose. On an empty machine, a load that wiped
  // everything before failing would go unnoticed.
  vm.AddString("kept");
  vm.Push(3, VM_INTEGER);
  const Bytes before = vm.SaveStateBytes();
  EXPECT_EQ(Load(vm, s), kVMFail) << c.name;
  // Checks the reason as well, so that a file refused by some other check does not count as a
  // pass.
  EXPECT_NE(vm.LoadError().find(c.reason), std::string::npos) << c.name << ": " << vm.LoadError();
  EXPECT_EQ(vm.SaveStateBytes(), before) << c.name;
}

std::string Long(std::size_t n) { return std::string(n, 'n'); }

// Sizes in the default layout set the limits: with 3 instructions a jump to 4 is outside, and with
// one global a task base of 2 is too high. In huge_count three bytes of the count become FF, which
// claims 16777215 globals. In state_values_missing only the null variable is left although g is
// declared. The state cases must set the state flag, or the changed task fields would never be
// written.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFile,
    ::testing::Values(
        Corrupt{"magic", [](Layout& s) { s.patchName = [](Bytes& b) { b[3] = 'X'; }; }, "not a \"TWVM\" file"},
        Corrupt{"opcode45", [](Layout& s) { s.code[2].opcode = 45; }, "opcode"},
        Corrupt{"jump_past_code", [](Layout& s) { s.code[1].value = 3 + 1; }, "jump leaves"},
        Corrupt{"except_past_code", [](Layout& s) { s.code[0] = {OP_EXCEPT, 1, 0, 900, 0}; }, "jump leaves"},
        Corrupt{"run_bad_script", [](Layout& s) { s.code[0] = {OP_RUN, 1, 0, 7, 0}; }, "script id"},
        Corrupt{"pop_bad_variable", [](Layout& s) { s.code[0] = {OP_POP, 2, 0, 3 + 1, 0}; }, "variable is out of range"},
        Corrupt{"push_bad_variable", [](Layout& s) { s.code[0] = {OP_PUSH, 2, VM_REAL, R(40.0f), 0}; }, "variable is out of range"},
        Corrupt{"start_past_code", [](Layout& s) { s.scripts[0].start = 9; }, "start address"},
        Corrupt{"base_past_globals", [](Layout& s) { s.scripts[0].base = 5; }, "variable base"},
        Corrupt{"many_parameters", [](Layout& s) { s.scripts[0].parameters = 4000000000u; }, "parameters"},
        Corrupt{"script_id", [](Layout& s) { s.scripts[0].id = 5; }, "script id"},
        Corrupt{"autostart_id", [](Layout& s) { s.autoStart = {3}; }, "auto-start"},
        Corrupt{"duplicate_script", [](Layout& s) {
                                       s.scripts.push_back(s.scripts[0]);
                                       // The copy gets the next valid id, so the repeated name is
                                       // what the loader has to object to.
                                       s.scripts[1].id = 2;
                                     }, "defined twice"},
        Corrupt{"duplicate_global", [](Layout& s) { s.globals = {"g", "g"}; }, "declared twice"},
        Corrupt{"local_like_global", [](Layout& s) { s.scripts[0].locals = {"g"}; }, "local name"},
        Corrupt{"name_300", [](Layout& s) { s.scripts[0].name = Long(300); }, "too long"},
        Corrupt{"name_255", [](Layout& s) { s.globals[0] = Long(255); }, "too long"},
        Corrupt{"huge_data", [](Layout& s) { s.dataSize = 0xFFFFFFF0u; }, "ends early"},
        Corrupt{"data_without_nul", [](Layout& s) { s.data = {'h', 'i'}; }, "NUL"},
        Corrupt{"reference_counter", [](Layout& s) { s.refCounter = 513; }, "counter"},
        Corrupt{"trailing_bytes", [](Layout& s) { s.trailing = {1}; }, "bytes follow"},
        Corrupt{"huge_count", [](Layout& s) { s.patchName = [](Bytes& b) { b[8] = b[9] = b[10] = 0xFF; }; }, "count runs past"},
        Corrupt{"state_global_stack_32", [](Layout& s) { s.state = true; s.globalStackSize = 32; }, "more than 31"},
        Corrupt{"state_task_stack_32", [](Layout& s) { s.state = true; s.tasks[0].stackSize = 32; }, "more than 31"},
        Corrupt{"state_task_address", [](Layout& s) { s.state = true; s.tasks[0].address = 3 + 1; }, "outside the code"},
        Corrupt{"state_resume_address", [](Layout& s) { s.state = true; s.tasks[0].resume = 50; }, "outside the code"},
        Corrupt{"state_exception_address", [](Layout& s) { s.state = true; s.tasks[0].exceptions = {0, 77}; }, "exception address"},
        Corrupt{"state_task_id_zero", [](Layout& s) { s.state = true; s.tasks[0].id = 0; }, "task id"},
        Corrupt{"state_task_id_twice", [](Layout& s) { s.state = true; s.tasks.push_back(s.tasks[0]); }, "task id"},
        Corrupt{"state_last_task_id", [](Layout& s) { s.state = true; s.tasks[0].id = 9; }, "last task id"},
        Corrupt{"state_task_base", [](Layout& s) { s.state = true; s.tasks[0].base = 2; }, "variable base"},
        Corrupt{"state_values_missing", [](Layout& s) { s.state = true; s.values.resize(1); }, "fewer values"}),
    [](const ::testing::TestParamInfo<Corrupt>& param) { return std::string(param.param.name); });

// Cuts an image and a state at every length short of the full one, so the end of the data falls
// once inside each field.
TEST(CorruptFile, EveryTruncationIsRefused) {
  TWVM source;
  Host host(source);
  BuildRichProgram(source);
  source.LookIn(1);
  for (const Bytes& whole : {source.SaveBinaryBytes(), source.SaveStateBytes()}) {
    // Both files come from the same machine, and the state is told apart by its different length.
    const bool state = whole.size() != source.SaveBinaryBytes().size();
    // One machine takes all the cut files in turn. Its code must stay empty after each, and the
    // full file must still load at the end, so a refused load may leave nothing behind that blocks
    // a later one.
    TWVM vm;
    Host h(vm);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      std::span<const std::uint8_t> part(whole.data(), n);
      ASSERT_EQ(state ? vm.RestoreStateBytes(part) : vm.LoadBinaryBytes(part), kVMFail) << n;
      ASSERT_EQ(vm.CodeSize(), 0u);
    }
    ASSERT_EQ(state ? vm.RestoreStateBytes(whole) : vm.LoadBinaryBytes(whole), kVMOk) << vm.LoadError();
  }
}

}  // namespace
