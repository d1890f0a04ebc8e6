// The machine's compile hook over a real file, with the game's enumeration
// headers imported on the first compilation of the process.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win/file.h"
#include "tests/scriptcompiler/compile_fixture.h"

namespace {

void Write(const std::filesystem::path& path, const char* text) {
  // The headers folder does not exist yet when its first file is written.
  std::filesystem::create_directories(path.parent_path());
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  std::fputs(text, f);
  std::fclose(f);
}

TEST(ScriptDriver, HookCompilesAnOpenFileAndImportsHeadersOnce) {
  smtest::TempDir dir;
  Write(dir.path / "headers" / "Enum.h", "enum { FROM_HEADER = 12, TWICE = 1 };");
  // TWICE is given again with another value, to show which of the two headers counts.
  Write(dir.path / "headers" / "GStates.h", "enum { TWICE = 2 };");
  Write(dir.path / "one.txt", "global g\r\nbegin script one\r\nstart\r\ng = variable FROM_HEADER\r\nend script one\r\n");
  TWVM vm;
  smtest::Host host(vm);
  ScriptCompilerInstall(vm);
  ASSERT_NE(vm.compileFile, nullptr);
  const std::string headers = (dir.path / "headers").string();
  const std::string path = (dir.path / "one.txt").string();
  // The hook takes a file that is already open, besides its path, and leaves closing it to the
  // caller.
  platform::FileHandle file =
      platform::FileOpen(path.c_str(), platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  ASSERT_NE(file, nullptr);
  // The duplicate is reported but does not fail the compilation.
  EXPECT_EQ(vm.compileFile(vm, path.c_str(), headers.c_str(), file), 0);
  platform::FileClose(file);
  std::string all;
  // The messages are joined so that one search covers them all. The header clash is reported
  // against the script being compiled, at its first token, and not against GStates.h.
  for (const auto& m : smtest::Host::messages) all += m;
  EXPECT_NE(all.find("one.txt(1) : error near token \"global\": Game enumeration \"TWICE\" multiply defined"), std::string::npos) << all;
  EXPECT_NE(all.find("Compilation successful"), std::string::npos) << all;
  bool pushed = false;
  // FROM_HEADER is 12, so an integer push of 12 proves that the header's value reached the code.
  for (const auto& i : vm.Code()) pushed |= i.opcode == OP_PUSH && i.type == VM_INTEGER && i.value == 12;
  EXPECT_TRUE(pushed);
  // Enum.h is read before GStates.h and the first definition stays, so the answer is 1 and not 2.
  EXPECT_EQ(ScriptCompilerDefines().LookupConstant("TWICE"), 1);
  EXPECT_EQ(vm.Scripts()[0]->sourceFile, "one.txt");
}

}  // namespace
