/*
 * Loads plug-in libraries and keeps one TWDLL for each file name in a registry. Load opens the
 * library, joins two transport ends and looks up the entry points; the Call methods hand the
 * plug-in _library_end, while Send and Receive work on _veldmark_end. Load must come before them,
 * and Unload closes the channel before the library. Failures are reported through TWAssertReport
 * as well as returned.
 */
#include "twlib/plugin/tw_dll.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/twlog/tw_assert.h"
#include "platform/win/path.h"
#include "twlib/twlinkedlist.h"

// The entry with kind 0 ends the table; lookups by kind stop there.
const TWDLLValueKind TWDLLValueKinds[] = {{1, "S"}, {2, "U"}, {3, "F"}, {0, nullptr}};

namespace {

// Every registered TWDLL, newest first; at exit it must be empty.
TWLinkedList<TWDLL*> gRegistry;

void Report(const char* message, const char* expression) {
  TWAssertReport("TWDLL", message, __FILE__, __LINE__, expression, "");
}

// Takes what follows the last slash of either sort: ".\Plug Ins\LanguageR" gives "LanguageR".
const char* FilePart(const char* name) {
  const char* slash = std::strrchr(name, '\\');
  const char* fwd = std::strrchr(name, '/');
  if (fwd != nullptr && (slash == nullptr || fwd > slash)) slash = fwd;
  return slash != nullptr ? slash + 1 : name;
}

}  // namespace

TWDLL::TWDLL(const char* name) {
  const std::string full = std::string(name != nullptr ? name : "") + "R";
  _name = new char[full.size() + 1];
  std::memcpy(_name, full.c_str(), full.size() + 1);
  // During construction the virtual ResetAPI called in here is this class's own, not a subclass's.
  ResetBindings();
}

TWDLL::~TWDLL() {
  Unload();
  delete[] _name;
}

// The result may be an older object with the same file name, or null when the registry could not
// take the new one; in both cases the new one is deleted here.
TWDLL* TWDLL::Create(const char* name) {
  auto* dll = new TWDLL(name);
  TWDLL* registered = Register(dll);
  if (registered != dll) delete dll;  // also when the registry had no room
  return registered;
}

// Only the file part counts, with letter case, so the same library name in two folders yields the
// first one registered. A rejected dll still belongs to the caller.
TWDLL* TWDLL::Register(TWDLL* dll) {
  for (auto* node = gRegistry.Head.Get(); node != nullptr; node = node->Next)
    if (std::strcmp(FilePart(node->Element->_name), FilePart(dll->_name)) == 0) return node->Element;
  if (gRegistry.AddHead(dll) == 0) return nullptr;
  return dll;
}

int TWDLL::RegisteredCount() { return gRegistry.Count; }

void TWDLL::ReleaseAll() {
  while (auto* node = gRegistry.Head.Get()) {
    TWDLL* d = node->Element;
    gRegistry.RemoveNode(d, true);
    // Unloaded before the delete, while a subclass is still whole and its ResetAPI override can
    // run; from the base destructor only TWDLL's own version would.
    d->Unload();
    delete d;
  }
}

void TWDLL::Release(TWDLL* dll) {
  if (dll == nullptr) return;
  // An object that is not in the registry is left alone.
  for (auto* node = gRegistry.Head.Get(); node != nullptr; node = node->Next) {
    if (node->Element == dll) {
      gRegistry.RemoveNode(dll, true);
      dll->Unload();
      delete dll;
      return;
    }
  }
}

// Only forgets the pointers; the channel and the library must have been released before.
void TWDLL::ResetBindings() {
  _initialise = nullptr;
  _lookin = nullptr;
  _uninitialise = nullptr;
  _library = nullptr;
  _library_end = nullptr;
  _veldmark_end = nullptr;
  if (!ResetAPI()) Report("Tamsk: ResetAPI() failed", "0");
}

// Each end is nulled once destroyed, so this also serves a half-built channel and may be called
// again.
void TWDLL::ReleaseChannel() {
  if (_library_end != nullptr) {
    _library_end->Close();
    TWTransport::Destroy(_library_end);
    _library_end = nullptr;
  }
  if (_veldmark_end != nullptr) {
    _veldmark_end->Close();
    TWTransport::Destroy(_veldmark_end);
    _veldmark_end = nullptr;
  }
}

void* TWDLL::Symbol(const char* name) { return platform::DynLibSymbol(_library, name); }

TW_RETURN TWDLL::Load(bool typeTwo) {
  if (_valid) return TW_OK;
  // The library is looked for in the data folder only, by a path, so no
  // library search order can substitute another file.
  std::string file = std::string(_name) + ".so";
  platform::HostPath host;
  if (platform::ResolvePath(file, &host)) file = host.path;
  // A bare name would send the loader to its search path: "LanguageR.so" becomes "./LanguageR.so".
  if (file.find('/') == std::string::npos) file = "./" + file;
  _library = platform::DynLibOpen(file.c_str());
  if (_library == nullptr) {
    char text[600];
    std::snprintf(text, sizeof text, "Tamsk: Unable to find %s.dll", _name);
    Report(text, "_library");
    return TW_FAIL;
  }
  // Undoes a load that fails before _valid is set; the entry points are still null then.
  auto release = [this]() {
    ReleaseChannel();
    platform::DynLibClose(_library);
    _library = nullptr;
  };
  _veldmark_end = TWTransport::Create(1);
  if (_veldmark_end == nullptr) {
    release();
    Report("Tamsk: Unable to create transport", "_veldmark_end");
    return TW_FAIL;
  }
  // This end must be open first, because Connect refuses a peer that is not.
  if (int r = _veldmark_end->Open(0, 0, 0); r != 0) {
    release();
    Report("Tamsk: Unable to open transport", "_veldmark_end");
    return r;
  }
  _library_end = TWTransport::Create(typeTwo ? 2 : 1);
  if (_library_end == nullptr) {
    release();
    Report("Tamsk: Unable to create transport", "_library_end");
    return TW_FAIL;
  }
  if (int r = _library_end->Connect(_veldmark_end, typeTwo ? 1 : 0, 0); r != 0) {
    release();
    Report("Tamsk: Unable to open transport", "_library_end");
    return r;
  }
  // Set before the lookups: a missing entry point makes the result 1 but keeps the library loaded,
  // and only the matching Call method then fails.
  _valid = 1;
  TW_RETURN result = TW_OK;
  _initialise = reinterpret_cast<EntryFn>(Symbol("Initialise"));
  if (_initialise == nullptr) {
    Report("Tamsk: Unable to find the Initialise function", "_initialise");
    result = 1;
  }
  _lookin = reinterpret_cast<LookInFn>(Symbol("LookIn"));
  if (_lookin == nullptr) {
    Report("Tamsk: Unable to find the LookIn function", "_lookin");
    result = 1;
  }
  _uninitialise = reinterpret_cast<EntryFn>(Symbol("UnInitialise"));
  if (_uninitialise == nullptr) {
    Report("Tamsk: Unable to find the UnInitialise function", "_uninitialise");
    result = 1;
  }
  // Runs last, so that an override can use Symbol on the open library.
  if (!GetAPI()) {
    Report("Tamsk: GetAPI() failed", "0");
    // A failed load leaves nothing loaded, so the state agrees with the result.
    Unload();
    return TW_FAIL;
  }
  return result;
}

TW_RETURN TWDLL::Unload() {
  if (!_valid && _library == nullptr) return TW_OK;
  ReleaseChannel();
  // If closing fails, _library and _valid keep their values and a later Unload tries again.
  if (_library != nullptr && !platform::DynLibClose(_library)) {
    Report("Tamsk: Unable to free library", "_library");
    return TW_FAIL;
  }
  _valid = 0;
  ResetBindings();
  return TW_OK;
}

int TWDLL::CallInitialise() {
  if (!_valid) {
    Report("Tamsk: Library not loaded", "_valid");
    return TW_ERROR;
  }
  if (_initialise == nullptr) {
    Report("Tamsk: Initialise function doesn't exist", "_initialise");
    return TW_ERROR;
  }
  return _initialise(_library_end);
}

int TWDLL::CallLookIn() {
  if (!_valid) {
    Report("Tamsk: Library not loaded", "_valid");
    return TW_ERROR;
  }
  if (_lookin == nullptr) {
    Report("Tamsk: LookIn function doesn't exist", "_lookin");
    return TW_ERROR;
  }
  // The plug-in gets the kind table along with its end, so it can build and decode events without
  // a symbol of the game.
  return _lookin(_library_end, TWDLLValueKinds);
}

int TWDLL::CallUnInitialise() {
  if (!_valid) {
    Report("Tamsk: Library not loaded", "_valid");
    return TW_ERROR;
  }
  if (_uninitialise == nullptr) {
    Report("Tamsk: UnInitialise function doesn't exist", "_uninitialise");
    return TW_ERROR;
  }
  return _uninitialise(_library_end);
}

// The channel ends are checked as well as the loaded flag: after a failed
// unload they are gone while the library stays.
TW_RETURN TWDLL::Send(TWNetEvent* event) {
  if (!_valid || _veldmark_end == nullptr) {
    // Send owns the event even when it fails, so the caller must not touch it afterwards.
    delete event;
    return TW_ERROR;
  }
  _veldmark_end->Send(event);
  return TW_OK;
}

TWNetEvent* TWDLL::Receive(int wait) {
  if (!_valid || _veldmark_end == nullptr) return nullptr;
  return _veldmark_end->Receive(wait);
}
