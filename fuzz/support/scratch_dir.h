// A folder of the fuzz process's own under the system's temporary folder, for
// readers that take a path rather than bytes (header-only fuzz helper). The
// process id keeps fuzzers that run side by side apart; the folder is
// emptied when the process ends normally.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

class ScratchDir {
 public:
  explicit ScratchDir(const char* tag)
      : path_(std::filesystem::temp_directory_path() /
              (std::string("veldmark-fuzz-") + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Folder() const { return path_; }

  // Writes the bytes as the file `name`; aborts when the disk refuses, since
  // a run that cannot lay its input down tests nothing.
  std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    const std::string path = Path(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    return path;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzzsupport
