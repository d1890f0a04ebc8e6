// The leak tracker writes "MemoryLeaks.txt" into the working directory; each
// test runs in a fresh temporary directory of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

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
