// TWDLL: one plug-in library loaded at run time, its three entry points
// "Initialise", "LookIn" and "UnInitialise", and the channel that joins it to
// the game. Every TWDLL is registered, so one library loads once.
//
// Contract: main thread; the registry is not locked. A TWDLL made by Create
// belongs to the registry until ReleaseAll. A plug-in name such as
// ".\Plug Ins\Language" resolves, with its build letter, to
// "Plug Ins/LanguageR.so" under the data folder (the working directory),
// never through a library search path. Local-only.
#pragma once

#include "platform/twlog/tw_return.h"
#include "platform/win/dynlib.h"
#include "twlib/plugin/tw_transport.h"

extern const TWDLLValueKind TWDLLValueKinds[];

class TWDLL {
 public:
  using EntryFn = int (*)(TWTransport*);
  using LookInFn = int (*)(TWTransport*, const TWDLLValueKind*);

  static TWDLL* Create(const char* name);
  static TWDLL* Register(TWDLL* dll);
  static void ReleaseAll();
  // Takes one library out of the registry, unloads and deletes it.
  static void Release(TWDLL* dll);
  static int RegisteredCount();

  explicit TWDLL(const char* name);
  virtual ~TWDLL();  // virtual: the registry deletes subclasses too
  TWDLL(const TWDLL&) = delete;
  TWDLL& operator=(const TWDLL&) = delete;

  virtual bool GetAPI() { return true; }
  virtual bool ResetAPI() { return true; }

  TW_RETURN Load(bool typeTwo);
  TW_RETURN Unload();
  int CallInitialise();
  int CallLookIn();
  int CallUnInitialise();
  TW_RETURN Send(TWNetEvent* event);
  TWNetEvent* Receive(int wait);
  bool IsLoaded() const { return _valid != 0; }
  const char* Name() const { return _name; }

 protected:
  void* Symbol(const char* name);

  unsigned char _valid = 0;
  platform::DynLibHandle _library = nullptr;
  TWTransport* _library_end = nullptr;
  TWTransport* _veldmark_end = nullptr;
  EntryFn _initialise = nullptr;
  LookInFn _lookin = nullptr;
  EntryFn _uninitialise = nullptr;
  char* _name = nullptr;

 private:
  void ResetBindings();
  void ReleaseChannel();
};
