// The leak tracker writes "MemoryLeaks.txt" into the working directory; each
// test runs in a fresh temporary directory of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "twlib/memory/memoryleak.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class MemoryLeakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
  }
  static std::string Log() {
    std::ifstream in("MemoryLeaks.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  testsupport::TempDir tmp_{"veldmark-leak"};
  const std::filesystem::path& dir_ = tmp_.Path();
  std::filesystem::path previous_;
};

TEST_F(MemoryLeakTest, ReportsOnlyUndeletedReportedBlocks) {
  { std::ofstream("MemoryLeaks.txt") << "an old log\n"; }
  int blocks[4];
  {
    TWMemoryLeak tracker;
    tracker.AddAllocation("quiet.cpp", 5, &blocks[0], 16);  // report flag still off
    tracker.SetReportFlag(true);
    tracker.AddAllocation("game.cpp", 12, &blocks[2], 100);
    tracker.AddAllocation("town.cpp", 7, &blocks[1], 40);
    tracker.AddAllocation("freed.cpp", 9, &blocks[3], 8);
    tracker.AddDeletion(&blocks[3]);
    tracker.AddDeletion(&tracker);  // never recorded: ignored
    tracker.ReportLeaks();
  }
  // Fresh log, one line per leak in address order, no stacks.
  EXPECT_EQ(Log(), "Memory leak log:\n\ntown.cpp(7): Memory leak!!\ngame.cpp(12): Memory leak!!\n");
}

TEST_F(MemoryLeakTest, StacksAndDoubleDeletion) {
  int block = 0;
  {
    TWMemoryLeak tracker;
    tracker.SetReportFlag(true);
    tracker.SetStackFlag(true);
    tracker.AddAllocation("unit.cpp", 30, &block, 24);
    tracker.ReportLeaks();
    tracker.AddDeletion(&block);
    tracker.AddDeletion(&block);  // reported
    tracker.AddDeletion(&block);  // reported again
    tracker.ReportLeaks();        // deleted: no leak any more
  }
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "unit.cpp(30): Memory leak!!\nAllocation call stack:\n"), 1) << log;
  EXPECT_EQ(Occurrences(log, "unit.cpp(30): This memory has already been deleted!!.\nFirst Deletion call stack:\n"),
            2)
      << log;
  EXPECT_EQ(Occurrences(log, "Second deletion call stack:\n"), 2);
  EXPECT_GT(Occurrences(log, "     |->"), 2) << "stack lines are listed";
}

// Records `block` from a frame of its own (not inlined, no tail call): the
// allocation stack begins there, and its second line is this frame's caller.
[[gnu::noinline]] void* RecordFromOwnFrame(TWMemoryLeak& tracker, const void* block) {
  tracker.AddAllocation("own.cpp", 40, block, 8);
  return __builtin_return_address(0);
}

TEST_F(MemoryLeakTest, AllocationStackBeginsAtTheCallerAndIsTakenWhileAsked) {
  int quiet = 0, traced = 0;
  void* callerReturn = nullptr;
  {
    TWMemoryLeak tracker;
    tracker.SetReportFlag(true);
    tracker.AddAllocation("quiet.cpp", 41, &quiet, 8);  // stack flag off: no stack taken
    tracker.SetStackFlag(true);
    callerReturn = RecordFromOwnFrame(tracker, &traced);
    tracker.ReportLeaks();
  }
  const std::string log = Log();
  EXPECT_NE(log.find("quiet.cpp(41): Memory leak!!\nAllocation call stack:\n\n"), std::string::npos) << log;
  const auto at = log.find("own.cpp(40): Memory leak!!\nAllocation call stack:\n");
  ASSERT_NE(at, std::string::npos) << log;
  std::istringstream lines(log.substr(at));
  std::string line;
  for (int i = 0; i < 4; ++i) std::getline(lines, line);  // the leak, the heading, the first frame, the second
  char address[32];
  std::snprintf(address, sizeof address, "%p", callerReturn);
  EXPECT_EQ(line.rfind("     |->", 0), 0u) << line;
  EXPECT_NE(line.find(address), std::string::npos) << "the second frame is the recorder's caller: " << line;
}

TEST_F(MemoryLeakTest, ReusedAddressStartsANewRecord) {
  int block = 0;
  {
    TWMemoryLeak tracker;
    tracker.SetReportFlag(true);
    tracker.AddAllocation("first.cpp", 1, &block, 8);
    tracker.AddDeletion(&block);
    tracker.AddAllocation("second.cpp", 2, &block, 8);  // the memory went out again
    tracker.AddDeletion(&block);                        // a proper deletion, not a double one
    tracker.AddAllocation("third.cpp", 3, &block, 8);
    tracker.ReportLeaks();
  }
  EXPECT_EQ(Log(), "Memory leak log:\n\nthird.cpp(3): Memory leak!!\n");
}

// A long game frees blocks at ever new addresses: the tracker keeps the
// live blocks' records and only the latest deleted ones, so it stays bounded,
// and still catches a second deletion of a block deleted lately.
TEST_F(MemoryLeakTest, DeletedRecordsAreBoundedAndLatestStillCatchDoubleDeletion) {
  constexpr std::size_t kKept = TWMemoryLeak::kKeptDeletions;
  std::vector<char> heap(4 * kKept + 2);
  {
    TWMemoryLeak tracker;
    tracker.SetReportFlag(true);
    tracker.AddAllocation("live.cpp", 1, &heap[0], 1);  // never deleted
    for (std::size_t i = 1; i <= 4 * kKept; ++i) {
      tracker.AddAllocation("churn.cpp", 2, &heap[i], 1);
      tracker.AddDeletion(&heap[i]);
      ASSERT_LE(tracker.RecordCount(), kKept + 1) << "after " << i << " deletions";
    }
    EXPECT_EQ(tracker.RecordCount(), kKept + 1);
    // The same address out again and deleted: still within the bound.
    tracker.AddAllocation("again.cpp", 3, &heap[4 * kKept], 1);
    tracker.AddDeletion(&heap[4 * kKept]);
    EXPECT_LE(tracker.RecordCount(), kKept + 1);
    tracker.AddDeletion(&heap[4 * kKept]);  // deleted lately: reported
    tracker.AddDeletion(&heap[1]);          // deleted long ago: forgotten, ignored
    tracker.AddAllocation("late.cpp", 4, &heap[4 * kKept + 1], 1);
    tracker.ReportLeaks();
  }
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "This memory has already been deleted!!."), 1) << log;
  EXPECT_EQ(Occurrences(log, "again.cpp(3): This memory has already been deleted!!."), 1) << log;
  EXPECT_EQ(Occurrences(log, "Memory leak!!"), 2) << log;
  EXPECT_EQ(Occurrences(log, "live.cpp(1): Memory leak!!\n"), 1) << log;
  EXPECT_EQ(Occurrences(log, "late.cpp(4): Memory leak!!\n"), 1) << log;
}

TEST_F(MemoryLeakTest, SharedLogLivesWhileAnyTrackerDoes) {
  int a = 0, b = 0;
  auto* first = new TWMemoryLeak;
  {
    TWMemoryLeak second;  // joins the open log; no second heading
    second.SetReportFlag(true);
    second.AddAllocation("b.cpp", 2, &b, 4);
    second.ReportLeaks();
  }
  first->SetReportFlag(true);
  first->AddAllocation("a.cpp", 1, &a, 4);
  first->ReportLeaks();
  delete first;
  EXPECT_EQ(Log(), "Memory leak log:\n\nb.cpp(2): Memory leak!!\na.cpp(1): Memory leak!!\n");
}

}  // namespace
