// Start-up rules that need no game object: the command line, the setup
// values, "Country.txt" codes, "mpver.txt", the text tables, the loading
// screen's rules and the default world's writer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/boot/loadingscreen.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "tools/worlddata/world_writer.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The rows share one options object and run in order, so each parse has to clear what the row
// before set: row 3 leaves the new-game flag on, and row 4 expects it off again.
TEST(StartOptions, CommandLineTable) {
  struct Case {
    const char* line;
    bool newGame, multiplayer, skirmish, version;
    // What InitialStartKind makes of the flags: 1 for a new game, 3 for multiplayer, 4 for a
    // skirmish alone, 0 when none of these is set. A new game goes before a skirmish, as the third
    // row has both and expects 1.
    int32_t startKind;
  };
  // Of -newgame and -multiplayer the one written first wins and the other flag stays off, which
  // the first two rows show by swapping them. The skirmish flag does not shut out a new game.
  // Letter case is ignored.
  const Case cases[] = {
      {"veldmark -newgame -multiplayer", true, false, false, false, 1},
      {"veldmark -multiplayer -newgame", false, true, false, false, 3},
      {"veldmark -NEWGAME -SKIRMISH", true, false, true, false, 1},
      {"veldmark -skirmish", false, false, true, false, 4},
      {"veldmark /version", false, false, false, true, 0},
      {"veldmark NEWGAME", false, false, false, false, 0},         // an option needs '-' or '/'
      {"veldmark x-newgamexyz", true, false, false, false, 1},     // after any '-', prefix match
      {"veldmark -new", false, false, false, false, 0},            // shorter than the name
  };
  for (const Case& c : cases) {
    ParseCommandLineOptions(c.line);
    const GameStartOptions& o = TheStartOptions();
    EXPECT_EQ(o.newGame, c.newGame) << c.line;
    EXPECT_EQ(o.multiplayer, c.multiplayer) << c.line;
    EXPECT_EQ(o.skirmish, c.skirmish) << c.line;
    EXPECT_EQ(o.version, c.version) << c.line;
    EXPECT_EQ(InitialStartKind(o), c.startKind) << c.line;
  }
  ParseCommandLineOptions("veldmark -NOINETCONN -FORCEINETCONN");
  EXPECT_EQ(InternetCheckOption(TheStartOptions()), 2);
}

TEST(StartOptions, SettingsKeepsTextUpToTheBlank) {
  ParseCommandLineOptions("veldmark -SETTINGS:abc more text");
  EXPECT_STREQ(TheStartOptions().settings, "abc");
  // 400 characters are cut to 259, which with the closing zero fill 260 bytes. The overlong value
  // is shortened, not refused.
  const std::string longName(400, 'q');
  ParseCommandLineOptions(("veldmark -settings:" + longName).c_str());
  EXPECT_EQ(std::string(TheStartOptions().settings), longName.substr(0, 259));
}

TEST(StartOptions, DisplayValuesAndCountry) {
  // The third argument is the fallback: a stored 0 gives 800 even though the first flag says a
  // value was found. A usable value may still be adjusted, as 1025 comes back as 1024.
  EXPECT_EQ(ScreenSizeFor(true, 1025, 800, true), 1024);
  EXPECT_EQ(ScreenSizeFor(true, 0, 800, true), 800);
  EXPECT_EQ(ScreenSizeFor(false, 0, 600, true), 600);
  EXPECT_EQ(ScreenSizeFor(true, 24, 16, false), 24);
  EXPECT_EQ(DetailPresetFor(true, 5, 100), 5);
  EXPECT_EQ(DetailPresetFor(true, 9, 500), 3);  // 7 or more counts as missing
  // With no stored preset the last argument picks one. The samples sit on the edges of the bands:
  // 420 still gives 3, 360 still gives 2, and 359 drops to 1.
  EXPECT_EQ(DetailPresetFor(false, 0, 641), 4);
  EXPECT_EQ(DetailPresetFor(false, 0, 420), 3);
  EXPECT_EQ(DetailPresetFor(false, 0, 360), 2);
  EXPECT_EQ(DetailPresetFor(false, 0, 359), 1);
  // Codes match in either letter case and with a line end still attached, as a line read from a
  // file may have. An unknown or one-letter code gives index 0.
  EXPECT_EQ(CountryIndexFromCode("DE"), 3);
  EXPECT_EQ(CountryIndexFromCode("th\n"), 14);
  EXPECT_EQ(CountryIndexFromCode("zz"), 0);
  EXPECT_EQ(CountryIndexFromCode("u"), 0);
}

TEST(StartOptions, VersionFileHoldsTheChecksum) {
  testsupport::WorkingDir dir("veldmark-ver");
  { std::ofstream("mpver.txt") << "stale text that is longer"; }
  // The number is above 2147483647, so printing it as a signed 32-bit value would give -294967296.
  // The stale text is longer than the ten digits, so a file that was not cut short first would
  // show its tail in the exact comparison below.
  ASSERT_TRUE(WriteVersionFile(4000000000u));
  std::ifstream in("mpver.txt");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "4000000000");
}

TEST(TextTable, ReadsEntriesInOrderAndRefusesOverflow) {
  TextTable t;
  // The count of 3 allows indexes 0 to 2, so the line for index 3 is refused while the read as a
  // whole still succeeds. In entry 1 the doubled backslash puts a backslash and an n into the
  // file, and the reader turns the pair into a line break.
  const std::u16string file =
      u"NUM_ENTRIES(3)\r\n"
      u"ADD_TEXT(0, 5, 0, \"zero\")\r\n"
      u"ADD_TEXT(1, 6, 0, \"a ~ b~c\\nd\")\r\n"
      u"ADD_TEXT(2, 7, 0, \"two\")\r\n"
      u"ADD_TEXT(3, 8, 0, \"beyond\")\r\n";
  ASSERT_TRUE(ReadTextTable(file, &t));
  ASSERT_EQ(t.entries.size(), 3u);
  EXPECT_EQ(t.entries[0].text, u"zero");  // the fourth text does not overwrite entry 0
  EXPECT_EQ(t.entries[1].value, 6);
  // One blank goes with the tilde beside it.
  EXPECT_EQ(t.entries[1].text, std::u16string(u"a") + kTextFixedSpace + u" b" + kTextFixedSpace + u"c\nd");
  EXPECT_EQ(t.refusedLines, 1);

  // Without a NUM_ENTRIES line before it an ADD_TEXT has no entry to go to: the line counts as
  // refused and the read fails.
  TextTable early;
  EXPECT_FALSE(ReadTextTable(u"ADD_TEXT(0, 0, 0, \"x\")\n", &early));
  EXPECT_EQ(early.refusedLines, 1);
  // An absurd count fails the read by itself, with no text line needed.
  TextTable huge;
  EXPECT_FALSE(ReadTextTable(u"NUM_ENTRIES(99999999)\n", &huge));
}

TEST(TextTable, DecodesUtf16AndUtf8) {
  // FF FE is the little-endian UTF-16 byte order mark. It selects the decoding and is not part of
  // the text; the bytes without a mark below are read as UTF-8.
  const std::vector<uint8_t> utf16 = {0xFF, 0xFE, 'A', 0, 0xE9, 0};
  EXPECT_EQ(DecodeTextFile(utf16), u"A\u00E9");
  const std::vector<uint8_t> utf8 = {'A', 0xC3, 0xA9};
  EXPECT_EQ(DecodeTextFile(utf8), u"A\u00E9");
}

TEST(LoadingScreen, Rules) {
  EXPECT_EQ(ChooseTip(0, 12345), 0);
  // The tip is the second argument without its low four bits, plus one: 33 gives 34. 28 would give
  // 29, which is left out, so the result moves on to 30.
  EXPECT_EQ(ChooseTip(1, 28u << 4), 30);  // 29 is skipped
  EXPECT_EQ(ChooseTip(1, 31u << 4), 33);  // 32 is skipped
  EXPECT_EQ(ChooseTip(1, 33u << 4), 34);
  // A code is replaced by one blank for each of its two characters, so the text keeps its length:
  // "$5" and the blank after it make three. The fixed space below is no code and stays.
  EXPECT_EQ(BlankFormatCodes(u"a$5 b"), u"a   b");
  EXPECT_EQ(BlankFormatCodes(std::u16string(u"\\x") + kTextFixedSpace + u"y"),
            std::u16string(u"  ") + kTextFixedSpace + u"y");
  // The first number is the version in hundredths, and a second number of 0 leaves the Beta part
  // out.
  EXPECT_EQ(VersionText(100, 0), "V1.00");
  EXPECT_EQ(VersionText(112, 3), "V1.12 Beta 3");

  // The calls below build on one another through this object, so their order matters. The second
  // argument is the time in milliseconds, the third the phase: 1 for set-up, 2 for a script load.
  // The call at 1100 adds nothing, so the one at 3000 makes 1 + 350 = 351, and the one at 5000
  // adds its full 2000 for 2351.
  LoadingProgress p;
  EXPECT_FALSE(AdvanceLoadingProgress(&p, 1000, 1));  // the first call starts the count
  EXPECT_EQ(p.progressMs, 1);
  EXPECT_FALSE(AdvanceLoadingProgress(&p, 1100, 1));  // within 150 ms: no draw
  EXPECT_TRUE(AdvanceLoadingProgress(&p, 3000, 1));   // a 2 s stall counts 350 in set-up
  EXPECT_EQ(p.progressMs, 351);
  EXPECT_TRUE(AdvanceLoadingProgress(&p, 5000, 2));   // and the whole gap in a script load
  EXPECT_EQ(p.progressMs, 2351);
}

TEST(WorldWriter, TextTableHasAnEntryForEveryNumber) {
  std::map<int32_t, std::string> texts;
  std::string error;
  // Numbers 1 and 2 are left out and the lines are out of order. The table still runs from 0 to
  // the highest number, so it has four entries, with empty text in the gaps.
  ASSERT_TRUE(ParseTextSource("# comment\n3\tthree\n0\tzero\n", &texts, &error)) << error;
  const std::vector<uint8_t> bytes = BuildTextTable(texts);
  TextTable t;
  ASSERT_TRUE(ReadTextTable(DecodeTextFile(bytes), &t));
  ASSERT_EQ(t.entries.size(), 4u);
  EXPECT_EQ(t.entries[0].text, u"zero");
  EXPECT_EQ(t.entries[1].text, u"");
  EXPECT_EQ(t.entries[3].id, 3);
  EXPECT_EQ(t.entries[3].text, u"three");
  EXPECT_EQ(t.refusedLines, 0);

  std::map<int32_t, std::string> bad;
  // A number given twice is an error that names the second line, not a silent replacement of the
  // first text.
  EXPECT_FALSE(ParseTextSource("1\tone\n1\tagain\n", &bad, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
  EXPECT_FALSE(ParseTextSource("x\tone\n", &bad, &error));
}

TEST(WorldWriter, HelpTextsCarryTheirSpeakerAndDrawnFlag) {
  std::map<int32_t, std::string> texts;
  std::map<int32_t, HelpTextSource> help;
  std::string error;
  ASSERT_TRUE(ParseTextSource("0\tnone\n2\tplain\n", &texts, &error)) << error;
  // The help texts are checked against the plain ones already read, as both share one numbering.
  // The speaker words become 2 for good, 3 for evil and 0 for a dash.
  ASSERT_TRUE(ParseHelpTextSource("# spirits\n3\tgood\tHello $C0there\n5\tevil\tBoo\n4\t-\tClick\n", texts, &help,
                                  &error))
      << error;
  TextTable t;
  ASSERT_TRUE(ReadTextTable(DecodeTextFile(BuildTextTable(texts, help)), &t));
  ASSERT_EQ(t.entries.size(), 6u);
  struct Row {
    int32_t number, speaker, drawn;
    const char16_t* text;
  };
  // The drawn flag tells the two sources apart: 0 for a plain text, 1 for a help text even when it
  // has no speaker, as number 4 shows.
  for (const Row& r : {Row{2, 0, 0, u"plain"}, Row{3, 2, 1, u"Hello $C0there"}, Row{4, 0, 1, u"Click"},
                       Row{5, 3, 1, u"Boo"}}) {
    const TextEntry& e = t.entries[static_cast<size_t>(r.number)];
    EXPECT_EQ(e.value, r.speaker) << r.number;
    EXPECT_EQ(e.second, r.drawn) << r.number;
    EXPECT_EQ(e.text, r.text) << r.number;
  }
  // Damaged sources: the line named.
  struct Bad {
    const char* source;
    const char* says;
  };
  for (const Bad& b : {Bad{"3\tgood\tfine\nx\tgood\tno number\n", "line 2"},
                       Bad{"# c\n\n3\tsomeone\tWho?\n", "line 3: the speaker \"someone\""},
                       Bad{"3\tgood\n", "line 1"}, Bad{"2\tgood\ttaken by a plain text\n", "text 2 is given twice"},
                       Bad{"3\tevil\tsay \"no\"\n", "double quote"}}) {
    std::map<int32_t, HelpTextSource> out;
    EXPECT_FALSE(ParseHelpTextSource(b.source, texts, &out, &error)) << b.source;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
}

TEST(WorldWriter, ADamagedHelpTextFileIsRefusedWithItsNameAndLine) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::TempDir dir("veldmark-helptexts");
  const std::filesystem::path data = dir.Path() / "data";
  // The damage is done to a copy, so the source tree that other tests read stays as it is.
  std::filesystem::copy(std::filesystem::path(source) / "data", data, std::filesystem::copy_options::recursive);
  {
    // Opened for appending, so the good lines stay and the bad one comes last. This needs help.txt
    // to end with a line end, or the bad text would join its last line.
    std::ofstream bad(data / "text" / "help.txt", std::ios::app);
    bad << "3999\tnobody\tWho speaks?\n";
  }
  std::ifstream lines(data / "text" / "help.txt");
  // The bad line is the last, so the number of lines is also its line number. Counting here keeps
  // the test right when help.txt grows.
  int count = 0;
  for (std::string l; std::getline(lines, l);) ++count;
  const WorldWriteResult r = WriteDefaultWorld(data.string(), (dir.Path() / "world").string());
  ASSERT_FALSE(r.Ok());
  const std::string want = "text/help.txt: line " + std::to_string(count) + ":";
  bool named = false;
  for (const std::string& e : r.errors) named = named || e.find(want) != std::string::npos;
  EXPECT_TRUE(named) << r.errors.front();
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "world" / "scripts" / "InfoScript2.txt")) << "no table written";
}

TEST(WorldWriter, GestureFileLayout) {
  std::vector<GestureDef> gestures;
  std::string error;
  ASSERT_TRUE(ParseGestureSource("gesture 7 0 1 0 1 0.5\npoint 0 0 0 2\npoint 0 1 0.25 2\nend\n", &gestures, &error))
      << error;
  const std::vector<uint8_t> file = BuildGestureFile(gestures);
  // Four bytes of gesture count, then one record of 1628 bytes for each gesture. The offsets below
  // are the 4 plus the place within the record, whose first 1600 bytes come before the point
  // count.
  ASSERT_EQ(file.size(), 4u + 1628u);
  EXPECT_EQ(file[0], 1);
  EXPECT_EQ(file[4 + 1600], 2);  // point count
  EXPECT_EQ(file[4 + 1604], 7);  // gesture number
  EXPECT_EQ(file[4 + 1612], 1);  // direction check
  float aspect = 0;
  // Copied out bytewise, as a float cannot be read straight from a byte buffer that promises no
  // alignment for it.
  std::memcpy(&aspect, &file[4 + 1624], 4);
  EXPECT_FLOAT_EQ(aspect, 0.5f);
  // A gesture with no closing "end" is refused, and so is a point outside a gesture.
  EXPECT_FALSE(ParseGestureSource("gesture 7 0 1 0 1 0.5\npoint 0 0 0 2\n", &gestures, &error));
  EXPECT_FALSE(ParseGestureSource("point 0 0 0 2\n", &gestures, &error));
}

// A file that cannot be written (a folder stands in its place) is reported
// with the system's reason, and nothing is left of it: no half file and no
// temporary one. The other files are still written.
TEST(WorldWriter, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::TempDir world("veldmark-world-writer");
  // The folder has something in it, so it cannot be removed or replaced as an empty one might be.
  fs::create_directories(world.Path() / "Data" / "Gestures.kst" / "in the way");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", world.Path().string());
  ASSERT_EQ(written.errors.size(), 1u);
  // A search from the end limited to position 0 is a test for the beginning of the text. The
  // reason's wording depends on the system, so the next check only asks that the brackets are not
  // empty.
  EXPECT_EQ(written.errors[0].rfind("Data/Gestures.kst: cannot be written (", 0), 0u) << written.errors[0];
  EXPECT_GT(written.errors[0].size(), std::string("Data/Gestures.kst: cannot be written ()").size());
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(world.Path()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  EXPECT_TRUE(fs::exists(world.Path() / "Data" / "Textures" / "OriginalChooseSymbol.raw"));
}

// Writing the world again over itself leaves each file that already holds
// its bytes untouched (its time stays the old one), and writes anew one that
// differs: a build that changes nothing disturbs no game or test reading it.
TEST(WorldWriter, WritingAgainLeavesTheFilesThatHoldTheirBytesAlone) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::TempDir world("veldmark-world-rewrite");
  const std::string data = std::string(source) + "/data";
  ASSERT_TRUE(WriteDefaultWorld(data, world.Path().string()).Ok());
  // A full day back, so that a rewritten file's time differs clearly even where file times are
  // coarse.
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const char* kept[] = {"Data/camera.edt", "scripts/InfoScript2.txt", "Data/physicsconstants.txt"};
  const fs::path changed = world.Path() / "Data" / "Gestures.kst";
  std::string before;
  {
    std::ifstream in(changed, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    before = s.str();
  }
  ASSERT_FALSE(before.empty());
  for (const char* name : kept) fs::last_write_time(world.Path() / name, old);
  {
    // Opening for both reading and writing keeps the contents, so one byte changes and the size
    // does not: comparing sizes would miss it. The exclusive or with a nonzero value is sure to
    // give a different byte.
    std::fstream f(changed, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(0);
    f.put(static_cast<char>(before[0] ^ 0x5a));
  }
  // Set only after the stream above has closed, since its write would renew the time. The changed
  // file then looks as old as the kept ones, and only its bytes tell it apart.
  fs::last_write_time(changed, old);
  ASSERT_TRUE(WriteDefaultWorld(data, world.Path().string()).Ok());
  for (const char* name : kept) EXPECT_EQ(fs::last_write_time(world.Path() / name), old) << name;
  EXPECT_NE(fs::last_write_time(changed), old);
  std::ifstream in(changed, std::ios::binary);
  std::ostringstream after;
  after << in.rdbuf();
  EXPECT_EQ(after.str(), before);
}

}  // namespace
