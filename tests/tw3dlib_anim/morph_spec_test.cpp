// The body specification reader: parts and items by their marks, the end
// mark, and refusal of what does not read (with the reason).
#include "tw3dlib/anim/morph_spec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/meshbuild/hand_mesh.h"

namespace {

TEST(MorphSpec, PartsAndItemsReadInOrder) {
  MorphSpec spec;
  ASSERT_EQ(spec.ReadText("27 any words first E"), 1);
  EXPECT_EQ(spec.header, 27);
  EXPECT_EQ(spec.partCount, 0) << "an end mark before any part";

  ASSERT_EQ(spec.ReadText("5\n- Arm C wave N lift x y\n= Leg L kick W walk D gone - plain E"), 1) << spec.Error();
  EXPECT_EQ(spec.header, 5);
  ASSERT_EQ(spec.partCount, 2);
  EXPECT_STREQ(spec.partNames[0], "Arm");
  EXPECT_STREQ(spec.partNames[1], "Leg");
  ASSERT_EQ(spec.parts[0].itemCount, 2) << "characters between items are skipped";
  EXPECT_STREQ(spec.parts[0].itemNames[1], "lift");
  const int32_t kinds[] = {6, 9, 16, 0};
  ASSERT_EQ(spec.parts[1].itemCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(spec.parts[1].itemKinds[i], kinds[i]) << i;
  EXPECT_EQ(spec.parts[0].itemKinds[0], 1);
  EXPECT_EQ(spec.parts[0].itemKinds[1], 2);

  // An item letter followed by a letter word takes the word as its name.
  ASSERT_EQ(spec.ReadText("1 = P C N E"), 1);
  ASSERT_EQ(spec.parts[0].itemCount, 1);
  EXPECT_STREQ(spec.parts[0].itemNames[0], "N");
}

TEST(MorphSpec, WhatDoesNotReadIsRefusedWithItsReason) {
  std::string manyParts = "1";
  for (int i = 0; i < 25; ++i) manyParts += " = p" + std::to_string(i);
  manyParts += " E";
  std::string manyItems = "1 - p";
  for (int i = 0; i < 25; ++i) manyItems += " N i" + std::to_string(i);
  manyItems += " E";
  const struct {
    std::string text;
    const char* reason;
  } rows[] = {
      {"", "no header value"},
      {"x5 - p E", "the header value is no number"},
      {"5 - p N a", "the file ends before \"E\""},
      {"5 words only", "the file ends before \"E\""},
      {"5 - " + std::string(32, 'n') + " E", "a part name longer than 31 characters"},
      {"5 - p N " + std::string(32, 'n') + " E", "an item name longer than 31 characters"},
      {manyParts, "more than 24 parts"},
      {manyItems, "more than 24 items in a part"},
  };
  for (const auto& row : rows) {
    MorphSpec spec;
    EXPECT_EQ(spec.ReadText(row.text), 0) << row.text;
    EXPECT_EQ(spec.Error(), row.reason) << row.text;
    EXPECT_EQ(spec.partCount, 0);
  }
  MorphSpec spec;
  EXPECT_EQ(spec.Read("no/such/hndspec5.txt"), 0);
  EXPECT_NE(spec.Error().find("cannot be opened"), std::string::npos);
}

// A refused text names the line where reading stopped, and a refused file
// its name with that line after the reason; a text that reads names none.
TEST(MorphSpec, ARefusalNamesTheLineAndTheFile) {
  const struct {
    std::string text;
    int32_t line;
  } rows[] = {
      {"", 1},
      {"5\n- body\n N walk\n N " + std::string(40, 'n') + "\nE\n", 4},
      {"5\n- body\n N walk\n", 4},
      {"5\n- body\nE\n", 0},
  };
  for (const auto& row : rows) {
    MorphSpec spec;
    spec.ReadText(row.text);
    EXPECT_EQ(spec.ErrorLine(), row.line) << row.text;
  }
  testsupport::TempDir dir("veldmark-ctrspec");
  const std::string file = (dir.Path() / "ctrspec27.txt").string();
  {
    std::ofstream out(file);
    out << rows[1].text;
  }
  MorphSpec spec;
  EXPECT_EQ(spec.Read(file.c_str()), 0);
  EXPECT_EQ(spec.Error(), "an item name longer than 31 characters: " + file + ":4");
  EXPECT_EQ(spec.ErrorLine(), 4);
}

// The world writer's hand specification reads: the hand's bones and its
// five morph targets.
TEST(MorphSpec, TheDefaultWorldsHandSpecificationReads) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::TempDir dir("veldmark-hndspec");
  std::string error;
  ASSERT_TRUE(meshbuild::WriteHandFile(std::string(source) + "/data", dir.Path().string(), &error)) << error;
  MorphSpec spec;
  ASSERT_EQ(spec.Read((dir.Path() / "Data" / "hndspec5.txt").string().c_str()), 1) << spec.Error();
  EXPECT_EQ(spec.header, 5);
  ASSERT_EQ(spec.partCount, 2);
  EXPECT_EQ(spec.parts[0].itemCount, 6);
  EXPECT_EQ(spec.parts[1].itemCount, 5);
}

}  // namespace
