// A test base for engine modules that read files: a private folder for the test's files, captured
// debugger output, and a check that every engine block taken during the test came back
// (header-only test helper). Derived fixtures open their modules after SetUp and close them before
// TearDown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class EngineFileTest : public ::testing::Test {
 protected:
  explicit EngineFileTest(const char* folderPrefix) : prefix_(folderPrefix) {}

  void SetUp() override {
    baseBlocks_ = TW3DMem::LiveBlocks();
    baseBytes_ = TW3DMem::LiveBytes();
    capture_ = std::make_unique<DebugCapture>();
    dir_ = std::make_unique<TempDir>(prefix_);
  }
  void TearDown() override {
    capture_.reset();
    EXPECT_EQ(TW3DMem::LiveBlocks(), baseBlocks_) << "engine blocks leaked";
    EXPECT_EQ(TW3DMem::LiveBytes(), baseBytes_) << "engine bytes leaked";
    dir_.reset();
  }

  std::string Path(const std::string& name) const { return dir_->File(name); }
  void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Debug() const { return capture_->Text(); }

  int baseBlocks_ = 0, baseBytes_ = 0;
  std::unique_ptr<DebugCapture> capture_;
  std::unique_ptr<TempDir> dir_;

 private:
  std::string prefix_;
};

}  // namespace testsupport
