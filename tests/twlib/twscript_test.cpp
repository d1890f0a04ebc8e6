// The engine's command scripts, as tables: statement forms, IF/ENDIF
// nesting, variables, the caller's commands and constants, narrow and
// UTF-16 files (with and without a byte-order mark), resource slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/file.h"
#include "tests/support/temp_dir.h"
#include "twlib/script/twscript.h"

namespace {

// Runs short scripts through the narrow and wide readers and compares what reached the caller's
// handler with the expected events. Handler appends a string per command to the Log behind the
// context pointer, except for TEST, which is counted and returns its argument so that an IF has a
// value to compare. The table tests build a new interpreter and log per row, so variables and open
// blocks cannot leak from one row to the next. The line-by-line tests register the commands with
// SetCommands first, then feed text through ParseLine or from a MemoryFile that can be told to
// fail.
struct Log {
  std::vector<std::string> events;
  int tests = 0;
};

// The row's position is the index Handler switches on, so a new command goes before the null row
// and after the others. Each letter describes one argument: N arrives in Number, F in Float and A
// in Text. The slot is the argument's place in the call, not a count per type: AFNFF fills
// Text[0], Float[1], Number[2], Float[3] and Float[4].
const TWScriptCommand kCommands[] = {
    {"MARK", "N"}, {"MARKF", "F"}, {"SAY", "A"}, {"TEST", "N"}, {"CREATE_MIST", "AFNFF"}, {nullptr, nullptr}};
// The position is the index passed to Constants: MYCONST is 0 and gets a value, BROKEN is 1 and is
// refused.
const char* const kConstants[] = {"MYCONST", "BROKEN", nullptr};

// A template because the narrow reader passes char text and the wide one char16_t. The returned
// value is what an IF compares, so the recording commands answer TW_OK.
template <class Ch>
int Handler(int32_t index, TWScriptArgsT<Ch>& args, void* context) {
  auto* log = static_cast<Log*>(context);
  // Anything outside ASCII becomes '#', so wide text can be compared with plain strings: "Café" is
  // logged as "Caf#". A negative char turns into a huge unsigned value in the cast and so becomes
  // '#' too.
  auto narrow = [](const std::basic_string<Ch>& t) {
    std::string s;
    for (Ch c : t) s.push_back(static_cast<uint32_t>(c) < 128 ? static_cast<char>(c) : '#');
    return s;
  };
  switch (index) {
    case 0: log->events.push_back(std::to_string(args.Number[0])); return TW_OK;
    case 1: log->events.push_back("f" + std::to_string(args.Float[0])); return TW_OK;
    case 2: log->events.push_back("say:" + narrow(args.Text[0])); return TW_OK;
    // Leaves no event, so the events of a script show just what its blocks let through; the count
    // tells whether a condition was evaluated at all.
    case 3: ++log->tests; return args.Number[0];
    default:
      log->events.push_back("mist:" + narrow(args.Text[0]) + "," + std::to_string(args.Float[1]) + "," +
                            std::to_string(args.Number[2]) + "," + std::to_string(args.Float[3]) + "," +
                            std::to_string(args.Float[4]));
      return TW_OK;
  }
}

// Zero accepts the constant and hands its value out through the pointer; any other answer refuses
// it, and the line using it fails.
int Constants(int32_t index, int32_t* value, void*) {
  if (index == 0) {
    *value = 42;
    return 0;
  }
  return 1;  // BROKEN: the handler refuses
}

struct Result {
  std::vector<std::string> events;
  int tests = 0;
  // Counted from 1: the line on which the run gave up, or 0 when it reached the end of the text.
  int32_t stoppedAt = 0;
};

Result RunNarrow(const std::string& text) {
  TWScript script;
  Log log;
  // Goes through bytes, as a file would. The handler gets the address of the local log, which
  // outlives the run.
  script.RunBytes(std::vector<uint8_t>(text.begin(), text.end()), kCommands, &Handler<char>, &log, kConstants,
                  &Constants);
  return {log.events, log.tests, script.LastRunStoppedAt()};
}

std::vector<std::string> Marks(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

TEST(TWScript, StatementsAndBlocks) {
  std::string deep;
  for (int i = 0; i < 20; ++i) deep += "IF TEST 1 == 1\n";
  deep += "MARK 20\n";
  for (int i = 0; i < 20; ++i) deep += "ENDIF\n";
  std::string tooDeep = deep.substr(0, deep.find("MARK")) + "IF TEST 1 == 1\nMARK 21\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> events;
    int32_t stoppedAt;
  };
  // A failing line ends the run but keeps the events before it, so rows that stop list the marks
  // already made. The first row shows that names match in either case, and that a quoted "MARK" is
  // neither run nor an error. "=" and "==" compare alike. Rows with several IFs give each MARK its
  // own number, so the events tell which conditions held.
  const Case cases[] = {
      {"white space and parentheses", "MARK 5\nMARK(6)\nmark 7\n\"MARK\" 8\n", Marks({"5", "6", "7"}), 0},
      {"a missing argument ends the file", "MARK 1\nCREATE_MIST \"a\" 1.0\nMARK 2\n", Marks({"1"}), 2},
      {"statements after a command", "MARK 1 MARK 2\n", Marks({"1", "2"}), 0},
      {"rem", "REM MARK 1\nMARK 2 REM MARK 3\n", Marks({"2"}), 0},
      {"last line without a line feed", "\n\nMARK 1\n\nMARK 2", Marks({"1", "2"}), 0},
      {"if holds", "IF TEST 1 == 1\nMARK 1\nENDIF\nMARK 2\n", Marks({"1", "2"}), 0},
      {"if fails", "IF TEST 0 == 1\nMARK 1\nENDIF\nMARK 2\n", Marks({"2"}), 0},
      {"inner if skipped whole", "IF TEST 0 = 1\nIF TEST 1 = 1\nMARK 1\nENDIF\nMARK 2\nENDIF\nMARK 3\n",
       Marks({"3"}), 0},
      {"inner if false in a true block", "IF TEST 1 = 1\nIF TEST 2 < 1\nMARK 1\nENDIF\nMARK 2\nENDIF\n",
       Marks({"2"}), 0},
      {"operators", "IF TEST 3 <> 4\nMARK 1\nENDIF\nIF TEST 3 != 3\nMARK 2\nENDIF\nIF TEST 3 >= 3\nMARK 3\nENDIF\n"
                    "IF TEST -2 < -1\nMARK 4\nENDIF\nIF TEST 5 <= 4\nMARK 5\nENDIF\nIF TEST 5 > 4\nMARK 6\nENDIF\n",
       Marks({"1", "3", "4", "6"}), 0},
      {"predefined and caller constants",
       "IF TEST 3 == TW_ERROR\nMARK 1\nENDIF\nIF TEST 32 == MAX_DEPTH\nMARK 2\nENDIF\nIF TEST 42 = MYCONST\nMARK 3\nENDIF\n",
       Marks({"1", "2", "3"}), 0},
      {"a caller constant refused", "IF TEST 1 == BROKEN\nMARK 1\nENDIF\n", Marks({}), 1},
      {"unknown operand", "IF TEST 1 == NOSUCH\nMARK 1\n", Marks({}), 1},
      {"unknown operator", "IF TEST 1 => 1\nMARK 1\n", Marks({}), 1},
      {"if without its comparison", "IF TEST 1\nMARK 1\n", Marks({}), 1},
      {"endif without a block", "MARK 1\nENDIF\nMARK 2\n", Marks({"1"}), 2},
      {"twenty levels", deep, Marks({"20"}), 0},
      {"twenty-one levels", tooDeep, Marks({}), 21},
      {"caller row letters", "CREATE_MIST(\"Fog Bank\", 1.5, 7, 2.25, -3)\n", Marks({"mist:Fog Bank,1.500000,7,2.250000,-3.000000"}), 0},
  };
  for (const Case& c : cases) {
    const Result r = RunNarrow(c.text);
    EXPECT_EQ(r.events, c.events) << c.name;
    EXPECT_EQ(r.stoppedAt, c.stoppedAt) << c.name;
  }
  // The inner IF of a skipped block is not evaluated; the IF without its
  // comparison carries nothing out.
  EXPECT_EQ(RunNarrow("IF TEST 0 = 1\nIF TEST 1 = 1\nENDIF\nENDIF\n").tests, 1);
  // The missing comparison is noticed before TEST is called, so a malformed IF has no side
  // effects.
  EXPECT_EQ(RunNarrow("IF TEST 1\n").tests, 0);
}

TEST(TWScript, Variables) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> events;
    int32_t stoppedAt;
  };
  const Case cases[] = {
      {"number", "SLONG DEPTH\nDEPTH = 16\nMARK DEPTH\n", Marks({"16"}), 0},
      {"float", "FLOAT SIZE\nSIZE = 2.5\nMARKF SIZE\n", Marks({"f2.500000"}), 0},
      {"float where a number goes", "FLOAT SIZE\nMARK SIZE\nMARK 9\n", Marks({}), 2},
      {"number as an operand", "SLONG A\nIF TEST 1 == A\nMARK 1\n", Marks({}), 2},
      {"unassigned text", "CBYTE NAME\nSAY NAME\nMARK 9\n", Marks({}), 2},
      {"assigned text", "CBYTE NAME\nNAME = \"Big Tree\"\nSAY NAME\n", Marks({"say:Big Tree"}), 0},
      {"skipped assignment", "SLONG A\nA = 1\nIF TEST 0 == 1\nA = 5\nENDIF\nMARK A\n", Marks({"1"}), 0},
      {"assignment without =", "SLONG A\nA 5\nMARK 1\n", Marks({}), 2},
      {"a later declaration hides", "SLONG A\nA = 1\nSLONG \"A\"\nMARK A\n", Marks({"0"}), 0},
      {"a declared name is a variable, not a name", "SLONG A\nSLONG A\nMARK 1\n", Marks({}), 2},
      {"assignment and command on one line", "SLONG A\nA = 3 MARK A\n", Marks({"3"}), 0},
  };
  for (const Case& c : cases) {
    const Result r = RunNarrow(c.text);
    EXPECT_EQ(r.events, c.events) << c.name;
    EXPECT_EQ(r.stoppedAt, c.stoppedAt) << c.name;
  }
}

// Writes each code unit as two bytes, with no special care for surrogates. 'M' is 0x004D and
// becomes 4D 00 in little-endian order and 00 4D in big-endian order.
std::vector<uint8_t> Utf16(const std::u16string& text, int bom, bool bigEndian) {
  std::vector<uint8_t> out;
  // The mark is U+FEFF in the file's own byte order, so its first byte tells the reader which
  // order follows.
  if (bom != 0) {
    out.push_back(bigEndian ? 0xFE : 0xFF);
    out.push_back(bigEndian ? 0xFF : 0xFE);
  }
  for (char16_t c : text) {
    const uint8_t lo = static_cast<uint8_t>(c), hi = static_cast<uint8_t>(c >> 8);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

TEST(TWScript, WideFilesWithAndWithoutByteOrderMark) {
  const std::u16string text = u"MARK 1\r\nSLONG N\r\nN = 7\r\nIF TEST 1 == 1\r\nMARK N\r\nENDIF\r\nSAY \"Caf\u00e9\"\r\n";
  struct Case {
    const char* name;
    int bom;
    bool bigEndian;
  };
  // The rows differ in encoding alone, so the same three events must come out of each. A wrong
  // guess of the byte order would turn the command names into other characters.
  const Case cases[] = {{"little-endian with mark", 1, false}, {"little-endian, no mark", 0, false},
                        {"big-endian with mark", 1, true}};
  for (const Case& c : cases) {
    TWScriptWide script;
    Log log;
    // The script uses no constant of the caller, so both the table and its handler may be null
    // here.
    script.RunBytes(Utf16(text, c.bom, c.bigEndian), kCommands, &Handler<char16_t>, &log, nullptr, nullptr);
    EXPECT_EQ(log.events, Marks({"1", "7", "say:Caf#"})) << c.name;
    EXPECT_EQ(script.LastRunStoppedAt(), 0) << c.name;
  }
  // The mark is taken off by the decoder: three code units go in, two characters come out.
  EXPECT_EQ(TWScriptDecodeWide(Utf16(u"\u00e9x", 1, false)), u"\u00e9x");
}

TEST(TWScript, FilesSlotsAndSignatures) {
  testsupport::TempDir tmp("veldmark-twscript");
  const std::string data = (tmp.Path() / "blob.bin").string();
  std::vector<uint8_t> blob = {1, 2, 3, 4, 5};
  uint32_t done = 0;
  platform::FileHandle h = platform::FileOpen(data.c_str(), platform::FileAccess::ReadWrite,
                                              platform::FileCreation::CreateAlways);
  ASSERT_NE(h, nullptr);
  platform::FileWrite(h, blob.data(), 5, &done);
  platform::FileClose(h);
  const std::string script = (tmp.Path() / "load.txt").string();
  // The path is quoted so that a temporary directory with a space in its name still arrives as one
  // argument. MARK 1 runs if the second load answers TW_ERROR, which makes the refusal visible in
  // the log.
  const std::string text = "LOAD_DATA \"" + data + "\" 7\nIF LOAD_SPRITES_DEPTH \"x\" 100 16 == TW_ERROR\nMARK 1\nENDIF\n";
  h = platform::FileOpen(script.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  platform::FileWrite(h, text.data(), static_cast<uint32_t>(text.size()), &done);
  // Both files are closed before the script runs, so the interpreter opens finished files.
  platform::FileClose(h);
  TWScript s;
  Log log;
  s.RunWithCommands(script.c_str(), kCommands, &Handler<char>, &log);
  EXPECT_EQ(log.events, Marks({"1"}));  // slot 100 refused, no slot touched
  EXPECT_EQ(TWScriptResourceSlot(7).kind, 1);
  void* bound = nullptr;
  // Pairs the address of a pointer with a slot number, ended by a row with a null address. Binding
  // writes the address of the slot's data into the caller's pointer.
  const TWScriptResourceBinding table[] = {{&bound, 7}, {nullptr, 0}};
  TWScriptResourcesBind(table);
  ASSERT_NE(bound, nullptr);
  // The fifth byte is the last one written, so the blob was loaded to its end.
  EXPECT_EQ(static_cast<uint8_t*>(bound)[4], 5);
  // A missing file runs nothing and answers TW_OK.
  EXPECT_EQ(s.Run((tmp.Path() / "missing.txt").string().c_str()), TW_OK);
  // The letters choose the format: A gives %s, F gives %f and N gives %d. The last check shows L
  // giving a %s inside quotes.
  EXPECT_EQ(TWScriptFormatSignature(kCommands[4]), "CREATE_MIST(%s, %f, %d, %f, %f)\n");
  EXPECT_EQ(TWScriptFormatSignature({"QUIT", ""}), "QUIT()\n");
  EXPECT_EQ(TWScriptFormatSignature({"NAME", "L"}), "NAME(\"%s\")\n");
}

TEST(TWScript, LinesFedByTheCaller) {
  TWScript s;
  Log log;
  s.SetCommands(kCommands, &Handler<char>, &log);
  EXPECT_EQ(s.ParseLine("IF TEST 1 == 1"), TW_OK);
  // One open block answers 0, not 1.
  EXPECT_EQ(s.Depth(), 0);
  EXPECT_EQ(s.ParseLine("MARK 4"), TW_OK);
  // Drops the block opened by the IF above, so the ENDIF that follows has nothing to close and
  // fails.
  s.ResetBlocks();
  EXPECT_EQ(s.ParseLine("ENDIF"), TW_ERROR);
  EXPECT_EQ(log.events, Marks({"4"}));
  // The engine's option commands do nothing without an engine; the screen needs one.
  TWScriptArgsT<char> args;
  EXPECT_EQ(s.Execute(kTWUseWireframe, args), TW_OK);
  EXPECT_EQ(s.Execute(kTWOpenScreen, args), TW_ERROR);
  EXPECT_EQ(s.Execute(kTWOpenKeyboard, args), TW_ERROR);
  EXPECT_EQ(s.Execute(28, args), TW_ERROR);
}

// A file that reads like TWOSFile from bytes in memory; a read at `failAt`
// fails.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  std::size_t at = 0;
  std::size_t failAt = SIZE_MAX;
  TW_RETURN Read(void* buffer, uint32_t count, uint32_t* done) {
    // Looks at where the read starts, not where it ends. On failure neither the position nor *done
    // is touched.
    if (at >= failAt) return TW_ERROR;
    // At the end of the bytes this gives a read of 0 that still answers TW_OK, as reading a file
    // does. The position cannot pass the size, so the subtraction does not wrap.
    const std::size_t n = std::min<std::size_t>(count, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    *done = static_cast<uint32_t>(n);
    return TW_OK;
  }
};
MemoryFile Narrow(const std::string& text) { return {std::vector<uint8_t>(text.begin(), text.end())}; }

TEST(TWScript, LinesReadFromAnOpenFile) {
  struct Case {
    const char* text;
    std::size_t failAt;
    std::size_t capacity;
    std::vector<bool> answers;  // ParseNextLine, call by call
    std::vector<std::string> events;
  };
  // A false answer does not mean that nothing was parsed: MARK 3 runs in the call that reports the
  // end. In the third row offset 13 is the line feed after MARK 7, so the line is whole when the
  // read fails. In the last row six characters keep "MARK 1" of "MARK 12345"; the remainder is
  // dropped, not read as a line of its own.
  const Case cases[] = {
      // Empty lines are read and not parsed; a carriage return is white
      // space; a last line without a line feed is parsed and ends the file.
      {"MARK 1\n\nMARK 2\r\nMARK 3", SIZE_MAX, kTWScriptTextSlot, {true, true, true, false}, {"1", "2", "3"}},
      // A failing line stops the reader there.
      {"ENDIF\nMARK 5\n", SIZE_MAX, kTWScriptTextSlot, {false}, {}},
      // A read that fails ends the file; the part read is still a line.
      {"MARK 6\nMARK 7\n", 13, kTWScriptTextSlot, {true, false}, {"6", "7"}},
      // A line longer than the buffer is cut to it.
      {"MARK 12345\nMARK 8\n", SIZE_MAX, 6, {true, true, false}, {"1", "8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TWScript s;
    Log log;
    s.SetCommands(kCommands, &Handler<char>, &log);
    MemoryFile file = Narrow(c.text);
    file.failAt = c.failAt;
    std::string line;
    std::vector<bool> answers;
    // Makes as many calls as the row has answers and does not stop at the first false. The line
    // buffer is shared by the calls, so text left in it must not reach the next line.
    for (std::size_t i = 0; i < c.answers.size(); ++i) answers.push_back(s.ParseNextLine(file, &line, c.capacity));
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(log.events, c.events);
  }

  // The wide build reads two little-endian bytes a character.
  const std::u16string wide = u"MARK 9\nSAY \"\u00e9t\u00e9\"\n";
  MemoryFile file;
  for (char16_t ch : wide) {
    file.bytes.push_back(static_cast<uint8_t>(ch & 0xFF));
    file.bytes.push_back(static_cast<uint8_t>(ch >> 8));
  }
  TWScriptWide w;
  Log log;
  w.SetCommands(kCommands, &Handler<char16_t>, &log);
  std::u16string line;
  EXPECT_TRUE(w.ParseNextLine(file, &line));
  EXPECT_TRUE(w.ParseNextLine(file, &line));
  // Both lines end in a line feed, so the end of the file shows up in a third call that finds
  // nothing.
  EXPECT_FALSE(w.ParseNextLine(file, &line));
  EXPECT_EQ(log.events, Marks({"9", "say:#t#"}));

  // Skipping: lines are counted, the last may lack its line feed.
  TWScript s;
  Log skipped;
  s.SetCommands(kCommands, &Handler<char>, &skipped);
  std::string text;
  // The first line is skipped, the second parsed and the third skipped although it has no line
  // feed; the next skip finds no line and fails. Just MARK 2 reaches the log.
  MemoryFile three = Narrow("MARK 1\nMARK 2\nMARK 3");
  EXPECT_TRUE(s.SkipLines(three, &text, 1));
  EXPECT_TRUE(s.ParseNextLine(three, &text));
  EXPECT_TRUE(s.SkipLines(three, &text, 1));
  EXPECT_FALSE(s.SkipLines(three, &text, 1));
  // A and B are no commands. Skipping does not parse them; the answer is false because three lines
  // were asked for and two exist.
  MemoryFile two = Narrow("A\nB\n");
  EXPECT_FALSE(s.SkipLines(two, &text, 3));
  EXPECT_EQ(skipped.events, Marks({"2"}));
}

}  // namespace
