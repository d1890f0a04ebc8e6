// The channel's map list replaced by the service's answer: a good answer is
// written as the folder's list (blank lines and carriage returns dropped)
// and read back; an answer with any line that is no map row is refused whole
// with its line named, and the list on disk and in memory stays as it was.
// A map to fetch: one already here needs nothing; one not listed, or whose
// file cannot be had, asks the list once more and then fetches or fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    std::string rows, alone;
    EXPECT_FALSE(lobby::ReadMapListAnswer(c.answer, &rows, &alone)) << c.answer;
    EXPECT_EQ(alone, c.reason) << c.answer;
    ASSERT_EQ(maps.Maps().size(), 1u) << c.answer;
    EXPECT_EQ(maps.Maps()[0].file, "old");
  }
}

TEST(ChannelMapList, AMapToFetchAsksTheListAtMostOnce) {
  struct Case {
    const char* what;
    std::string localList;   // the list here
    bool filePresent;        // "old.map" is here
    bool listFetcher;        // the service's list can be asked
    std::string served;      // the service's list
    std::vector<std::string> files;  // the files the service has
    uint32_t mapId;
    bool fetched;
    size_t queries;
    std::string listAfter;
  };
  const std::string old = kOld;
  const std::string isle = "7:The isle:isle:2:\n";
  for (const Case& c : {
           Case{"here already, nothing asked", old, true, true, isle, {}, 3, true, 0, old},
           Case{"listed and served", old, false, true, isle, {"old"}, 3, true, 0, old},
           Case{"not listed, the fresh list names it", old, false, true, old + isle, {"isle"}, 7, true, 1, old + isle},
           Case{"not listed anywhere", old, false, true, isle, {"isle"}, 9, false, 1, isle},
           Case{"listed, the fresh list gives another file", old, false, true, "3:Old one:renamed:2:\n", {"renamed"}, 3,
                true, 1, "3:Old one:renamed:2:\n"},
           Case{"listed, not served, no list to ask", old, false, false, isle, {}, 3, false, 0, old},
           Case{"not listed, a hostile list", old, false, true, "7:The isle:../isle:2:\n", {"isle"}, 7, false, 1, old},
       }) {
    TempDir dir("channelmaps");
    TempDir::Write(dir.File("localmaps.txt"), c.localList);
    if (c.filePresent) TempDir::Write(dir.File("old.map"), "old map");
    FolderMapSource maps(dir.Path().string());
    std::vector<std::string> asked;
    maps.SetFetcher([&](const FolderMapSource::Map& m, std::vector<uint8_t>* bytes) {
      asked.push_back(m.file);
      for (const std::string& f : c.files)
        if (f == m.file) {
          bytes->assign(f.begin(), f.end());
          return true;
        }
      return false;
    });
    if (c.listFetcher)
      maps.SetListFetcher([&](std::string* answer) {
        *answer = c.served;
        return true;
      });
    EXPECT_EQ(maps.FetchMap(c.mapId), c.fetched) << c.what;
    EXPECT_EQ(maps.ListQueries(), c.queries) << c.what;
    EXPECT_EQ(TempDir::Read(dir.File("localmaps.txt")), c.listAfter) << c.what;
    EXPECT_EQ(maps.MapFileExists(c.mapId), c.fetched) << c.what;
    if (c.filePresent) EXPECT_TRUE(asked.empty()) << c.what;
  }
}

}  // namespace
