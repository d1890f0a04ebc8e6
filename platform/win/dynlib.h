// Dynamic libraries (plug-ins): load, find exports, free.
//
// Contract: any thread; a handle belongs to whoever loaded it and must be
// freed by it once. Libraries load with every symbol bound at once and keep
// their symbols to themselves (RTLD_NOW | RTLD_LOCAL).
//
// Exports by ordinal: shared objects have no ordinals, so a library that
// exports by ordinal defines `extern "C"` symbols named "Ordinal1",
// "Ordinal2", ... "OrdinalN"; DynLibSymbolByOrdinal(h, n) finds "Ordinal<n>".
#pragma once

#include <string>

namespace platform {

struct DynLib;  // opaque
using DynLibHandle = DynLib*;

// `path` is a file-system path as given (no search, no name mapping).
// Null on failure (see DynLibLastError).
DynLibHandle DynLibOpen(const char* path);
void* DynLibSymbol(DynLibHandle lib, const char* name);
void* DynLibSymbolByOrdinal(DynLibHandle lib, unsigned ordinal);
// False when the system refused to unload; the handle is gone either way.
bool DynLibClose(DynLibHandle lib);
// The calling thread's last failure text of the calls above ("" when none).
std::string DynLibLastError();

}  // namespace platform
