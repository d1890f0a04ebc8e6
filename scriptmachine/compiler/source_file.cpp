// Whole-file reads for the compiler.
#include "scriptmachine/compiler/source_file.h"

#include "platform/win/file.h"

// Loads a whole file into an owned string; ReadSourceFile opens and closes the file around
// ReadOpenSourceFile, which leaves a handle it is given open for its caller.
std::optional<std::string> ReadOpenSourceFile(void* handle) {
  auto* file = static_cast<platform::FileHandle>(handle);
  if (!file) return std::nullopt;
  std::uint64_t size = 0;
  // The limit also keeps the cast to a 32-bit read count below lossless.
  if (!platform::FileGetSize(file, &size) || size > 0x7fffffffu) return std::nullopt;
  if (!platform::FileSeek(file, 0, 0, nullptr)) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  std::uint32_t done = 0;
  // An empty file skips the read and yields an empty string, not nullopt; a short read is a
  // failure.
  if (size != 0 && (!platform::FileRead(file, text.data(), static_cast<std::uint32_t>(size), &done) || done != size)) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> ReadSourceFile(const char* path) {
  platform::FileHandle file = platform::FileOpen(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (!file) return std::nullopt;
  auto text = ReadOpenSourceFile(file);
  platform::FileClose(file);
  return text;
}
