// Reading a whole source or header file through the platform file layer.
//
// Contract: game thread; returns an owned copy. Local input only.
#pragma once

#include <optional>
#include <string>

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::string> ReadSourceFile(const char* path);
// The bytes of a file already open (a platform::FileHandle), from its start.
std::optional<std::string> ReadOpenSourceFile(void* file);
