// The channel's map list replaced by the service's answer: a good answer is
// written as the folder's list (blank lines and carriage returns dropped)
// and read back; an answer with any line that is no map row is refused whole
// with its line named, and the list on disk and in memory stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "game/lobby/channelmaps.h"
#include "tests/support/temp_dir.h"

using lobby::FolderMapSource;
using testsupport::TempDir;

namespace {

constexpr char kOld[] = "3:Old one:old:2:\n";

TEST(ChannelMapList, AGoodAnswerBecomesTheList) {
  struct Case {
    std::string answer, written;
    size_t maps;
  };
  for (const Case& c : {Case{"", "", 0}, Case{"7:The isle:isle:2:\n", "7:The isle:isle:2:\n", 1},
                        Case{"7:The isle:isle:2:\r\n\r\n8:Twin peaks, north:peaks-2:4:", "7:The isle:isle:2:\n8:Twin peaks, north:peaks-2:4:\n", 2},
                        Case{"4294967295:Last:last_one:1:\n", "4294967295:Last:last_one:1:\n", 1}}) {
    TempDir dir("channelmaps");
    TempDir::Write(dir.File("localmaps.txt"), kOld);
    FolderMapSource maps(dir.Path().string());
    std::string why;
    ASSERT_TRUE(maps.StoreList(c.answer, &why)) << c.answer << ": " << why;
    EXPECT_EQ(TempDir::Read(dir.File("localmaps.txt")), c.written);
    EXPECT_EQ(maps.Maps().size(), c.maps) << c.answer;
  }
}

TEST(ChannelMapList, AnAnswerWithABadLineIsRefusedWholeAndTheListKept) {
  const std::string longName(200, 'n');
  struct Case {
    std::string answer, reason;
  };
  for (const Case& c : {Case{"7:The isle:isle:2\n", "line 1: not a map row"},
                        Case{"7:The isle:isle:2:extra:\n", "line 1: not a map row"},
                        Case{"<html>gateway error</html>", "line 1: not a map row"},
                        Case{"7:The isle:isle:2:\n0:Zero:zero:2:\n", "line 2: bad map id"},
                        Case{"x7:The isle:isle:2:\n", "line 1: bad map id"},
                        Case{"4294967296:Big:big:2:\n", "line 1: bad map id"},
                        Case{"-7:Minus:minus:2:\n", "line 1: bad map id"},
                        Case{"7::isle:2:\n", "line 1: bad map name"},
                        Case{"7:" + longName + ":isle:2:\n", "line 1: bad map name"},
                        Case{"7:Bell\x07:isle:2:\n", "line 1: bad map name"},
                        Case{"7:Up:../store:2:\n", "line 1: bad map file name"},
                        Case{"7:Up:isle.map:2:\n", "line 1: bad map file name"},
                        Case{"7:Up:two words:2:\n", "line 1: bad map file name"},
                        Case{"7:None:isle:0:\n", "line 1: bad team count"},
                        Case{"7:Five:isle:5:\n", "line 1: bad team count"},
                        Case{"7:Plus:isle:+2:\n", "line 1: bad team count"}}) {
    TempDir dir("channelmaps");
    TempDir::Write(dir.File("localmaps.txt"), kOld);
    FolderMapSource maps(dir.Path().string());
    std::string why;
    EXPECT_FALSE(maps.StoreList(c.answer, &why)) << c.answer;
    EXPECT_EQ(why, c.reason) << c.answer;
    EXPECT_EQ(TempDir::Read(dir.File("localmaps.txt")), kOld) << c.answer;
    ASSERT_EQ(maps.Maps().size(), 1u) << c.answer;
    EXPECT_EQ(maps.Maps()[0].file, "old");
  }
}

}  // namespace
