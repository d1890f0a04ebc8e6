// The game's enumeration headers in data/scripts/headers: every one reads
// cleanly with the values it writes, the folder import finds them all, and a
// script compiled with that folder pushes their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scriptcompiler/compile_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path HeaderFolder() {
  // The variable lets the test run from any working directory; without it the current directory
  // must be the source root.
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  return fs::path(source ? source : ".") / "data" / "scripts" / "headers";
}

std::string ReadAll(const fs::path& path) {
  // A file that cannot be opened gives an empty text, which the check for written entries below
  // then reports.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every "NAME = number," line of a header, as written.
std::vector<std::pair<std::string, std::int32_t>> WrittenEntries(const std::string& text) {
  std::vector<std::pair<std::string, std::int32_t>> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name, eq, value;
    // Words are split at white space and the comma must touch the number: "A = 5, // note" counts,
    // while "A=5," and "A = 5" are passed over. The value has to be a plain decimal number,
    // because stol throws on a name such as "B,".
    if (!(words >> name >> eq >> value) || eq != "=" || value.empty() || value.back() != ',') continue;
    value.pop_back();
    out.emplace_back(name, static_cast<std::int32_t>(std::stol(value)));
  }
  return out;
}

std::vector<fs::path> Headers() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(HeaderFolder())) {
    if (e.is_regular_file() && e.path().extension() == ".h") files.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting makes failures come out in the same order on
  // each run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(GameHeaders, EachHeaderAndTheFolderImportWithoutErrors) {
  // Checked first and fatally, since the directory iterator in Headers throws when the folder is
  // missing.
  ASSERT_TRUE(fs::is_directory(HeaderFolder())) << HeaderFolder();
  const std::vector<fs::path> files = Headers();
  ASSERT_FALSE(files.empty());

  // Alone, each header reads without a report and yields exactly what it writes.
  for (const fs::path& file : files) {
    const std::string text = ReadAll(file);
    const auto written = WrittenEntries(text);
    EXPECT_FALSE(written.empty()) << file;
    // A table of its own per file, so a clash reported here lies within that one header. Clashes
    // between headers show up in the folder import below.
    ScriptDefines alone;
    std::vector<std::string> reports;
    alone.ImportHeaderText(text, [&](const char* r) { reports.emplace_back(r); });
    EXPECT_TRUE(reports.empty()) << file << ": " << (reports.empty() ? "" : reports.front());
    for (const auto& [name, value] : written) {
      // LookupConstant answers kNameNotFound for an unknown name, so an entry with that very value
      // could not be told from a missing one.
      EXPECT_NE(value, kNameNotFound) << name << " in " << file << " could never be looked up";
      EXPECT_EQ(alone.LookupConstant(name), value) << name << " in " << file;
    }
  }

  // The folder import reaches every file under its own name and no name is
  // declared by two headers.
  ScriptDefines all;
  // Two lists, one for each callback, so a failure shows which of them spoke.
  std::vector<std::string> reports, driver;
  all.ImportGameEnums(
      HeaderFolder().string(), [&](const char* r) { reports.emplace_back(r); },
      [&](const char* r) { driver.emplace_back(r); });
  EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports.front());
  EXPECT_TRUE(driver.empty()) << (driver.empty() ? "" : driver.front());
  for (const fs::path& file : files) {
    for (const auto& [name, value] : WrittenEntries(ReadAll(file))) {
      // A header the import passed over fails here, because its names then read as kNameNotFound.
      EXPECT_EQ(all.LookupConstant(name), value) << name << " of " << file << " not reached by the folder import";
    }
  }
  // The loops compare the headers with themselves and would not notice a renumbered entry; these
  // lines pin some numbers. MARKER is 1 here although LoadTestEnums says 3, because this table is
  // separate from the shared one.
  EXPECT_EQ(all.LookupConstant("SCRIPT_OBJECT_TYPE_MARKER"), 1);
  EXPECT_EQ(all.LookupConstant("SCRIPT_SPIRIT_TYPE_GOOD"), 1);
  EXPECT_EQ(all.LookupConstant("SCRIPT_SPIRIT_TYPE_EVIL"), 2);
  EXPECT_EQ(all.LookupConstant("AUDIO_SFX_BANK_TYPE_IN_GAME"), 1);
  EXPECT_EQ(all.LookupConstant("VILLAGER_STATE_ADMIRE_MAGIC_TREE"), 152);
  EXPECT_EQ(all.LookupConstant("ANIMAL_STATE_DECIDE"), 43);
  EXPECT_EQ(all.LookupConstant("MUSIC_TYPE_NORSE_TOWN_EVIL"), 22);
  EXPECT_EQ(all.LookupConstant("MUSIC_TYPE_SCRIPT_EPIC_01"), 61);
  EXPECT_EQ(all.LookupConstant("DISCIPLE_WORSHIPPER"), 11);
}

TEST(GameHeaders, ScriptCompiledWithTheFolderPushesHeaderValues) {
  // The machine is set up by hand instead of with sctest::Compiler, whose LoadTestEnums would
  // first put SCRIPT_OBJECT_TYPE_MARKER = 3 into the shared table. The first definition wins, and
  // the marker statement would then no longer push 1.
  TWVM vm;
  smtest::Host host(vm);
  ScriptCompilerInstall(vm);
  const std::string folder = HeaderFolder().string();
  const char* source =
      "global g\r\n"
      "begin script headers\r\n"
      "start\r\n"
      "g = variable VILLAGER_STATE_SEEK_PARTNER\r\n"
      "state g ANIMAL_STATE_DECIDE\r\n"
      "set g disciple DISCIPLE_MISSIONARY\r\n"
      "start music MUSIC_TYPE_SCRIPT_CREATURE_END_SEQUENCE\r\n"
      "g = marker at [1, 2, 3]\r\n"
      "begin dialogue\r\n"
      "eject evil spirit\r\n"
      "end dialogue\r\n"
      "end script headers\r\n";
  const std::int32_t result = ScriptCompileText(vm, "scripts\\headers.txt", source, folder.c_str());
  std::string all;
  for (const auto& m : smtest::Host::messages) all += m;
  ASSERT_EQ(result, 0) << all;
  // A result of 0 is not enough: a name declared twice in the headers is reported as an error
  // without failing the compilation.
  EXPECT_EQ(all.find("error"), std::string::npos) << all;
  const std::string code = sctest::Listing(vm, 0, vm.CodeSize());
  // Fragments of the listing, looked for in any position. "state g ANIMAL_STATE_DECIDE" fetches g,
  // pushes 43 and calls the native; "marker at [1, 2, 3]" pushes type 1, a 0 and three coordinates
  // before CREATE; the evil spirit is 2.
  for (const char* expected : {
           "PUSH(1,1,254) INTCAST(1,2,0)",
           "PUSH(2,7,1) PUSH(1,1,43) CALL(1,0,SET_SCRIPT_STATE)",
           "PUSH(2,7,1) PUSH(1,1,7) ",
           "PUSH(1,1,84) ",
           "PUSH(1,1,1) PUSH(1,1,0) PUSH(1,2,1) INTCAST(1,3,0) PUSH(1,2,2) INTCAST(1,3,0) PUSH(1,2,3) "
           "INTCAST(1,3,0) CALL(1,0,CREATE)",
           "PUSH(1,1,2) CALL(1,0,SPIRIT_EJECT)",
       }) {
    EXPECT_NE(code.find(expected), std::string::npos) << expected << "\n" << code;
  }
}

}  // namespace
