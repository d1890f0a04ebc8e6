// The tests' one temporary-folder helper: a fresh folder of its own for a
// test (unique even when tests of one program run in parallel processes),
// removed with everything in it; the working folder moved into one for a
// scope; and the fixture base of a test that runs in its own folder with a
// private registry store.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace testsupport {

class TempDir {
 public:
  // A new folder named "<stem>-<random>" in the system's temporary folder.
  explicit TempDir(const std::string& stem = "veldmark") {
    std::random_device random;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(random()) + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // A path inside the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Whole-file text, read and written in binary.
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Creates the file's folders first.
  static void Write(const std::string& file, const std::string& text) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  std::filesystem::path path_;
};

// For its scope the working folder is a fresh temporary folder, the registry
// store (VELDMARK_REGISTRY) a file in it and the system's temporary folder
// (TMPDIR) its folder "tmp", so that tests started together share no file the
// game writes (the logo screen's user logo goes to the temporary folder); all
// three come back at the end.
class WorkingDir {
 public:
  explicit WorkingDir(const std::string& stem = "veldmark")
      : dir_(stem), old_(std::filesystem::current_path()), registry_("VELDMARK_REGISTRY"), temp_("TMPDIR") {
    std::filesystem::current_path(dir_.Path());
    std::filesystem::create_directory(dir_.Path() / "tmp");
    registry_.Set(dir_.File("registry"));
    temp_.Set(dir_.File("tmp"));
  }
  ~WorkingDir() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

  const std::filesystem::path& Path() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  // An environment variable set for the scope, then given back.
  class ScopedVariable {
   public:
    explicit ScopedVariable(const char* name) : name_(name) {
      const char* value = std::getenv(name);
      had_ = value != nullptr;
      if (had_) old_ = value;
    }
    ~ScopedVariable() {
      if (had_) ::setenv(name_, old_.c_str(), 1);
      else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }

   private:
    const char* name_;
    bool had_ = false;
    std::string old_;
  };

  TempDir dir_;
  std::filesystem::path old_;
  ScopedVariable registry_;
  ScopedVariable temp_;
};

// The fixture base of a test that runs in a temporary working folder of its
// own (see WorkingDir); the folder is made before SetUp and goes after
// TearDown.
class TempDirTest : public ::testing::Test {
 protected:
  explicit TempDirTest(const std::string& stem = "veldmark") : work_(stem) {}

  const std::filesystem::path& Dir() const { return work_.Path(); }
  std::string File(const std::string& name) const { return work_.File(name); }
  static std::string ReadFile(const std::string& file) { return TempDir::Read(file); }
  static void WriteFile(const std::string& file, const std::string& text) { TempDir::Write(file, text); }

 private:
  WorkingDir work_;
};

}  // namespace testsupport
