// The enumeration header reader on small header fixtures written into a
// temporary directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "twlib/script/enumreader.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class EnumReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes `text` as a header and parses it with `parser`.
  int ParseText(TWParser& parser, const std::string& text) {
    path_ = (dir_ / ("h" + std::to_string(++count_) + ".h")).string();
    std::ofstream(path_, std::ios::binary) << text;
    parser.SetPath(path_.c_str());
    if (!parser.Open()) return -1;
    return parser.Parse();
  }

  testsupport::TempDir tmp_{"veldmark-enum"};

  const std::filesystem::path& dir_ = tmp_.Path();
  std::string path_;
  int count_ = 0;
};

using Values = std::vector<std::pair<std::string, std::int32_t>>;

void ExpectValues(const TWParser& parser, const Values& values) {
  EXPECT_EQ(parser.GetCount(), static_cast<int>(values.size()));
  for (const auto& [name, value] : values) {
    std::int32_t got = 12345;
    EXPECT_EQ(parser.Lookup(name.c_str(), &got), 1) << name;
    EXPECT_EQ(got, value) << name;
  }
}

TEST_F(EnumReaderTest, ForwardDeclarationThenNamedBlock) {
  TWParser parser;
  ASSERT_EQ(ParseText(parser,
                      "// Colours of the sample header\n"
                      "#pragma once\n"
                      "enum Forward;\n"
                      "\n"
                      "typedef enum N\n"
                      "{\n"
                      "\tR,\n"
                      "\tG = 5,\n"
                      "\tB,\n"
                      "\tM = G + 2 + 0x10\n"
                      "} N;\n"
                      "enum Later { X = 1 };\n"),
            1);
  EXPECT_STREQ(parser.GetName(), "N");
  ExpectValues(parser, {{"R", 0}, {"G", 5}, {"B", 6}, {"M", 23}});
  std::int32_t v = 0;
  EXPECT_EQ(parser.Lookup("X", &v), 0) << "only the first complete block is read";
  EXPECT_EQ(parser.Lookup("g", &v), 0) << "look-up is case-sensitive";
  EXPECT_EQ(parser.Lookup("", &v), 0);
  EXPECT_EQ(parser.Close(), 1);
  EXPECT_EQ(parser.Lookup("R", &v), 0);
}

TEST_F(EnumReaderTest, AcceptedForms) {
  struct Case {
    const char* text;
    const char* name;
    Values values;
  };
  const Case cases[] = {
      {"enum { A = -1, B };", "", {{"A", -1}, {"B", 0}}},
      {"enum T { A, B, };", "T", {{"A", 0}, {"B", 1}}},  // trailing comma
      {"enum T { A /* one */ = /* two */ 4 + // three\n 1, B };", "T", {{"A", 5}, {"B", 6}}},
      {"enum T {\n A, /* a block comment\n over\n lines */ B\n };", "T", {{"A", 0}, {"B", 1}}},
      {"enum T{A=0x10,B=0XfF,C=-,D=A+B};", "T", {{"A", 16}, {"B", 255}, {"C", 0}, {"D", 271}}},
      {"enum T { Only };", "T", {{"Only", 0}}},  // a lone entry closed directly
      {"enum T { Big = 0x7FFFFFFF, Wrap, Clamp = 99999999999 };", "T",
       {{"Big", 2147483647}, {"Wrap", -2147483647 - 1}, {"Clamp", 2147483647}}},
      {"enum T\r\n{\r\n  A,\r\n  B\r\n};\r\n", "T", {{"A", 0}, {"B", 1}}},  // CR LF line ends
  };
  for (const Case& c : cases) {
    TWParser parser;
    ASSERT_EQ(ParseText(parser, c.text), 1) << c.text;
    EXPECT_STREQ(parser.GetName(), c.name) << c.text;
    ExpectValues(parser, c.values);
  }
}

TEST_F(EnumReaderTest, RefusedForms) {
  const std::string longName(128, 'n');
  const std::string longLine = "enum T { A, // " + std::string(240, '-') + "\n B };";
  const std::string refused[] = {
      "",
      "int x;",
      "enum T;",                          // only a forward declaration
      "enum T A, B };",                   // no "{"
      "enum T { 5 };",                    // an entry that is not a name
      "enum T { A = B, B };",             // names an entry defined later
      "enum T { A = A };",
      "enum T { A, B, A };",              // duplicate
      "enum T { A B };",                  // no separator
      "enum T { A = 1 + };",
      "enum T { A, B",                    // the file ends inside the block
      "enum T { A, /* never closed };",
      "enum T { }",
      "enum T { " + longName + " };",     // a name past 127 characters
      longLine,                           // a line past 253 characters ends the reading
  };
  for (const std::string& text : refused) {
    TWParser parser;
    EXPECT_EQ(ParseText(parser, text), 0) << text;
    // A refused block keeps nothing: no entries, and no look-up answers from it.
    EXPECT_EQ(parser.GetCount(), 0) << text;
    std::int32_t v = 0;
    EXPECT_EQ(parser.Lookup("A", &v), 0) << text;
    EXPECT_STREQ(parser.GetName(), "") << text;
  }
  // 127 characters is still a name.
  TWParser parser;
  const std::string name127(127, 'n');
  ASSERT_EQ(ParseText(parser, "enum T { " + name127 + " = 3 };"), 1);
  ExpectValues(parser, {{name127, 3}});
}

TEST_F(EnumReaderTest, OpenAndReuse) {
  TWParser parser;
  EXPECT_EQ(parser.Open(), 0) << "no path";
  const std::string missing = (dir_ / "missing.h").string();
  parser.SetPath(missing.c_str());
  EXPECT_EQ(parser.Open(), 0);
  EXPECT_EQ(parser.Parse(), 0);
  // The path goes through the file layer: back slashes and any letter case.
  fs::create_directories(dir_ / "Data");
  std::ofstream(dir_ / "Data" / "SoundAction.h") << "enum SOUND_ACTION { SA_NONE, SA_BOOM = 7 };\n";
  const std::string windowsStyle = dir_.string() + "\\data\\soundaction.h";
  parser.SetPath(windowsStyle.c_str());
  ASSERT_EQ(parser.Open(), 1);
  ASSERT_EQ(parser.Parse(), 1);
  ExpectValues(parser, {{"SA_NONE", 0}, {"SA_BOOM", 7}});
  // Opening again starts afresh.
  ASSERT_EQ(parser.Open(), 1);
  EXPECT_EQ(parser.GetCount(), 0);
  ASSERT_EQ(parser.Parse(), 1);
  EXPECT_EQ(parser.Close(), 1);
}

}  // namespace
