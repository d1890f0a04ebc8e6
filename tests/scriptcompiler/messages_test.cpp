// Compile errors and warnings: texts, levels, file and line; the driver's
// results across files.
#include <gtest/gtest.h>

#include "tests/scriptcompiler/compile_fixture.h"

namespace {

std::string Script(const std::string& body, const std::string& pre = "") {
  return pre + "begin script a\nstart\n" + body + "\nend script a\n";
}

TEST(ScriptMessages, ErrorsOfATable) {
  struct Case {
    std::string source;
    // A part of the text is enough, so rows may leave out the file name or stop early. One source
    // can stand in several rows when it gives several messages, as the reserved token does at
    // levels 3 and 0.
    std::string message;  // level 3 unless it begins with "L"
  };
  // The expected place is where the parser noticed the problem, often the newline that ends the
  // statement. Some texts are built from the source: "NO WHERE" is looked up as one name,
  // "NOWHERE", and the 1100 character string is quoted in its own error.
  const std::vector<Case> cases = {
      {Script("set game speed to 2"), "test.txt(3) : error near token \"\n\": Speed statement only valid in game speed blocks"},
      {Script("make evil spirit appear"), "(3) : error near token \"\n\": Dialogue statement only valid in dialogue/cinema blocks"},
      {Script("begin cinema\nbegin dual camera to g g\nset camera focus follow g\nend dual camera\nend cinema",
              "global g\n"),
       "(6) : error near token \"\n\": Camera statement not valid in dual blocks"},
      {Script("begin dual camera to g g\nend dual camera", "global g\n"), "Camera statement only valid in cinema blocks"},
      {Script("begin cinema\nbegin dialogue\nend dialogue\nend cinema"), "Cannot have nested BEGIN/END dialogue statements"},
      {"begin script a\nstart\nend script b\n", "(3) : error near token \"\n\": Script a is re-named b at end"},
      {Script("while 1 == 1\nuntil 1 == 2\nwhile 2 == 2\nuntil 3 == 3\nend while\nend while"),
       "It is naughty to have an exception within an exception"},
      {Script("g = q"), "Variable \"q\" not declared"},
      {Script("g = arr", "global g\nglobal arr[2]\n"), "Variable \"arr\" is an array or reference, so must be accessed as such"},
      {Script("g[1] = 2", "global g\n"), "Variable \"g\" declared as an array or reference not a normal variable"},
      {Script("run script later(1)") + "begin script later(p)\nstart\nend script later\n",
       "(3) : error near token \")\": Script not defined yet. Define at top of file or move script above this calling point \"later\""},
      {"global g\ndefine script b(*r)\n" + Script("run script b(g + 1)") + "begin script b(*r)\nstart\nend script b\n",
       "Incorrect arguments \"b\", 1"},
      {"define script b(p)\n" + Script("run script b") + "begin script b(p)\nstart\nend script b\n",
       "Incorrect number of arguments to script \"b\""},
      {Script("run script nowhere"), "Cannot run script \"nowhere\"; doesn't exist"},
      {"run script nowhere\n" + Script(""), "Cannot autostart script \"nowhere\"; doesn't exist"},
      {"define script d(p)\n" + Script(""), "Script defined but not declared\"d\""},
      {Script("state NOT_A_NAME NOT_A_NAME", "global g\n"), "Unknown constant \"NOT_A_NAME\""},
      {"global constant C = NOPE\n" + Script(""), "Unable to find constant \"NOPE\""},
      {"begin script a\nconstant SOUND_A = SOUND_B\nstart\nend script a\n",
       "Unable to define local constant \"SOUND_A\": game define already exists"},
      {"begin script a\nconstant SOUND_A = SOUND_B\nstart\nend script a\n", "Unable to create local constant \"SOUND_A\""},
      {"global constant C = SOUND_A\nglobal constant C = SOUND_B\n" + Script(""),
       "Unable to define global constant \"C\": global define already exists"},
      {Script("move camera to NO WHERE time 1"), "Unknown camera enumeration \"NOWHERE\""},
      {Script("TWVMA"), "(3) : error near token \"\n\": Use of reserved token."},
      {Script("TWVMA"), "L0:Use of reserved token.: scripts\\test.txt"},
      {Script("open the door"), "(3) : error near token \"door\": parse error"},
      {Script("say \"" + std::string(1100, 's') + "\""), "(3) : error near token \"\"sss"},
      {Script("say \"" + std::string(1100, 's') + "\""), "string too long"},
      {Script("say \"two\nlines\""), "L1:scripts\\test.txt(4) : warning near token \"\"\": Are you sure you've terminated this string?"},
      {"global " + std::string(300, 'n') + "\n" + Script(""), "Name too long for a compiled image"},
      {Script("g = " + std::string(10050, '(') + "1" + std::string(10050, ')'), "global g\n"), "parser stack overflow"},
      {Script("wait 1 =="), "L0:Compilation failed with 1 errors: scripts\\test.txt"},
      {Script("begin cannon\nend cannon"), "Statement has no native function in this game"},
  };
  for (const Case& c : cases) {
    // A failed file blocks the machine for later ones, so each row needs a new one.
    sctest::Compiler comp;
    const std::int32_t result = comp.Compile(c.source);
    // The form is "L", one digit and a colon: "L0:Use of reserved token." gives level 0 and the
    // text from the fourth character on. The size test guards the look at index 2.
    const bool leveled = c.message.rfind("L", 0) == 0 && c.message.size() > 2 && c.message[2] == ':';
    const int level = leveled ? c.message[1] - '0' : 3;
    const std::string text = leveled ? c.message.substr(3) : c.message;
    EXPECT_TRUE(comp.SaidAt(level, text)) << c.message << "\n---\n" << comp.AllMessages();
    // Rows at level 0 and 1 check just the text; the string that runs over two lines, for one, is
    // a warning.
    if (level == 3) {
      EXPECT_EQ(result, 3) << c.message;
    }
  }
}

std::string Repeated(const std::string& text, int times) {
  std::string r;
  for (int i = 0; i < times; ++i) r += text;
  return r;
}

// The parser's stack holds 10,000 entries, and every level of nesting takes
// at least one: nesting up to that depth compiles, in expressions,
// conditions and blocks, and nesting beyond it ends the parse with
// "parser stack overflow" and result 3.
TEST(ScriptMessages, NestingCompilesUpToTheParserStackAndNotBeyond) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    std::string (*source)(int levels);
  };
  const Case cases[] = {
      {"parentheses", [](int n) { return Script("g = " + Repeated("(", n) + "1" + Repeated(")", n), "global g\n"); }},
      {"unary minus", [](int n) { return Script("g = " + Repeated("- ", n) + "1", "global g\n"); }},
      {"not", [](int n) { return Script("wait until " + Repeated("not ", n) + "g == 1", "global g\n"); }},
      {"if blocks", [](int n) { return Script(Repeated("if g == 1\n", n) + "g = 2\n" + Repeated("end if\n", n), "global g\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends this machine before the next one is built; the new Compiler then
      // empties the shared log, so the overflow message must come from the second compile.
      sctest::Compiler comp;
      // 9900 levels leave 100 of the 10,000 entries for the script and statement around them;
      // 10050 is past the limit even without those.
      EXPECT_EQ(comp.Compile(c.source(9900)), 0) << comp.AllMessages().substr(0, 500);
    }
    sctest::Compiler comp;
    EXPECT_EQ(comp.Compile(c.source(10050)), 3);
    EXPECT_TRUE(comp.SaidAt(3, "parser stack overflow")) << comp.AllMessages().substr(0, 500);
  }
}

TEST(ScriptMessages, RefusedStatementEmitsNoCall) {
  sctest::Compiler comp;
  // The same statement stands once outside and once inside a cinema block. The first is refused
  // and makes the result 3, yet parsing goes on and the second still compiles.
  EXPECT_EQ(comp.Compile(Script("set game speed to 2\nbegin cinema\nset game speed to 3\nend cinema")), 3);
  int calls = 0;
  // The && is worked out before the +=, so each call of native 66 adds 1. A count of 2 would mean
  // the refused statement had left its call behind.
  for (const auto& i : comp.vm.Code()) calls += i.opcode == OP_CALL && i.value == 66;
  EXPECT_EQ(calls, 1);
}

TEST(ScriptMessages, FailedFileBlocksUntilRebootAndRepeatedFilesAreIgnored) {
  // One machine serves the whole test on purpose: each step depends on the files compiled before
  // it.
  sctest::Compiler comp;
  ASSERT_EQ(comp.Compile(Script("g = 1", "global g\n"), "one.txt"), 0);
  const std::uint32_t first = comp.vm.CodeSize();
  EXPECT_TRUE(comp.SaidAt(0, "Compilation successful: " + std::to_string(first) + " instructions in VM code: one.txt"));
  EXPECT_EQ(comp.Compile("begin script b\nstart\nend script b\n", "dir\\two.txt"), 0);
  // The summary counts every file's code.
  EXPECT_GT(comp.vm.CodeSize(), first);
  EXPECT_TRUE(comp.SaidAt(0, "Compilation successful: " + std::to_string(comp.vm.CodeSize()) +
                                 " instructions in VM code: dir\\two.txt"));
  // A file counts as repeated by its bare name, whatever folder it is in. The text is not parsed,
  // or "anything" would be a parse error; the result is 0 and the note comes at level 1.
  EXPECT_EQ(comp.Compile("anything", "other\\one.txt"), 0);
  EXPECT_TRUE(comp.SaidAt(1, "Compilation ignored: Repeated File:other\\one.txt"));

  EXPECT_EQ(comp.Compile("begin script c\nstart\nbad bad\nend script c\n", "three.txt"), 3);
  EXPECT_TRUE(comp.SaidAt(0, "Compilation failed with 1 errors: three.txt"));
  // The source is correct. Result 2 says that the machine refuses further files after the failure
  // in three.txt, unlike 3, which reports errors in the file itself.
  EXPECT_EQ(comp.Compile("begin script d\nstart\nend script d\n", "four.txt"), 2);
  // Reboot lifts the refusal, and the very same text then compiles.
  comp.vm.Reboot();
  EXPECT_EQ(comp.Compile("begin script d\nstart\nend script d\n", "four.txt"), 0);
}

TEST(ScriptMessages, DefinesScopesAndGameEnums) {
  sctest::Compiler comp;
  ASSERT_EQ(comp.Compile("global constant G = SOUND_A\nglobal g\n"
                         "begin script a\nconstant G = SOUND_B\nstart\ng = variable G\nend script a\n"
                         "begin script b\nstart\ng = variable G\nend script b\n"),
            0)
      << comp.AllMessages();
  std::vector<std::uint32_t> ints;
  for (const auto& i : comp.vm.Code()) {
    // Offsets and plain numbers are pushed as reals, so the integers found are the two values of
    // G.
    if (i.opcode == OP_PUSH && i.type == VM_INTEGER) ints.push_back(i.value);
  }
  // The local constant wins inside its script; the global one after it.
  EXPECT_EQ(ints, (std::vector<std::uint32_t>{22, 20}));
  // A game enumeration valued 9999 reads as unknown; case matters.
  sctest::Compiler other;
  // An unknown constant does not stop the parse, so both names are reported in one compilation.
  EXPECT_EQ(other.Compile(Script("g = variable BIG\ng = variable sound_a", "global g\n")), 3);
  EXPECT_TRUE(other.Said("Unknown constant \"BIG\""));
  EXPECT_TRUE(other.Said("Unknown constant \"sound_a\""));
}

TEST(ScriptMessages, NameTableOrderAndImport) {
  NameTable t;
  // Add answers with the value that is stored, which is how the second "a" shows that 1 was kept
  // and not 7.
  EXPECT_EQ(t.Add("b", 2), 2);
  EXPECT_EQ(t.Add("a", 1), 1);
  EXPECT_EQ(t.Add("ab", 3), 3);
  EXPECT_EQ(t.Add("a", 7), 1);  // first definition wins
  // Starts at a value no slot here can have, so the check proves that Find wrote it. Names are
  // kept sorted as a, ab, b; "aa" is missing and would go in at 1.
  std::uint32_t at = 99;
  EXPECT_EQ(t.Find("aa", &at), kNameNotFound);
  EXPECT_EQ(at, 1u);
  // The table holds three entries, so an insertion this far past the end is refused with 0.
  EXPECT_EQ(t.Insert("z", 5, 9), 0);
  // This byte is negative where char is signed; looking it up must still end in a plain miss.
  EXPECT_EQ(t.Find("\xff"), kNameNotFound);

  ScriptDefines d;
  std::vector<std::string> reports;
  // Comments are skipped, so HIDDEN does not exist. B follows A as 3, C is 2 + 3 + 16 = 21 and D
  // goes on with 22. The typedef has no braces and must pass without a report.
  d.ImportHeaderText("/* enum { HIDDEN } */ enum First { A = 2, B, C = A + B + 0x10, // c\n D };\n"
                     "enum { A = 5, E }; typedef enum Second Second;",
                     [&](const char* r) { reports.emplace_back(r); });
  EXPECT_EQ(d.LookupConstant("B"), 3);
  EXPECT_EQ(d.LookupConstant("C"), 21);
  EXPECT_EQ(d.LookupConstant("D"), 22);
  EXPECT_EQ(d.LookupConstant("A"), 2);
  // The second A is reported and its value not kept, but counting still goes on from the 5 written
  // there, so E is 6.
  EXPECT_EQ(d.LookupConstant("E"), 6);
  EXPECT_EQ(d.LookupConstant("HIDDEN"), kNameNotFound);
  EXPECT_EQ(reports, std::vector<std::string>{"Game enumeration \"A\" multiply defined\n"});
  // With an empty prefix the lookup is that of the plain name.
  EXPECT_EQ(d.LookupPrefixedConstant("", "D"), 22);
}

TEST(ScriptMessages, HeaderFolderImport) {
  smtest::TempDir dir;
  auto write = [&](const std::string& rel, const char* text) {
    const auto path = dir.path / rel;
    // The relative path may contain folders, as "audio/sub/Bank.hpp" does, and fopen would not
    // create them.
    std::filesystem::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
  };
  // Enum.h is read before AudioSFX.h although it sorts after it, so SHARED stays 10. The second
  // header is still read to its end, which SFX shows.
  write("Enum.h", "enum { FIRST_HEADER = 1, SHARED = 10 };");
  write("AudioSFX.h", "enum { SHARED = 20, SFX = 3 };");
  write("audio/sub/Bank.hpp", "enum { FROM_HPP = 4 };");
  // A folder with a dot in its name is not entered, so FROM_DOTTED stays unknown, while the .hpp
  // two folders down is read.
  write("audio/skip./Bank.h", "enum { FROM_DOTTED = 5 };");
  ScriptDefines d;
  std::vector<std::string> reports;
  d.ImportGameEnums(dir.path.string(), [&](const char* r) { reports.emplace_back(r); }, [](const char*) {});
  EXPECT_EQ(d.LookupConstant("SHARED"), 10);
  EXPECT_EQ(d.LookupConstant("SFX"), 3);
  EXPECT_EQ(d.LookupConstant("FROM_HPP"), 4);
  EXPECT_EQ(d.LookupConstant("FROM_DOTTED"), kNameNotFound);
  // The lists must be equal: one clash, one report, and none from the skipped folder.
  EXPECT_EQ(reports, std::vector<std::string>{"Game enumeration \"SHARED\" multiply defined\n"});
}

}  // namespace

namespace {

TEST(ScriptMessages, RecoveryGoesOnWithTheNextScript) {
  sctest::Compiler comp;
  // A keyword as a script name loses that script only; a bad statement only its line.
  EXPECT_EQ(comp.Compile("begin script x\nstart\nwait 1 seconds\nend script x\n"
                         "begin script b\nstart\nwhat is this\nwait 1 seconds\nend script b\n"),
            3);
  EXPECT_TRUE(comp.SaidAt(3, "test.txt(1) : error near token \"x\": parse error, expecting `T_IDENTIFIER'"));
  EXPECT_TRUE(comp.SaidAt(3, "test.txt(7) : error near token \"is\": parse error"));
  // Two errors and no more: the rest of script x is skipped silently, and the wait after the bad
  // line compiles.
  EXPECT_TRUE(comp.SaidAt(0, "Compilation failed with 2 errors"));
  // Script b is entered in the machine even though the file as a whole failed.
  ASSERT_NE(comp.vm.FindScriptByName("b"), nullptr);
}

}  // namespace
