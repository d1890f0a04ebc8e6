// The native-function table: the 464 records (0 .. 463) scripts call by
// number, with each record's handler, declared counts, control flag and
// name. Records whose subsystem is not built yet share one handler that
// stops the calling task with "Native <name> is not available in this build".
// Contract: built once (InitNativeFunctionTable) before the machine is
// initialised; only record 29 is written afterwards, by the machine. The
// numbering is append-only: compiled scripts and saved states name records
// by number. Handlers run on the game thread inside "LookIn". GAME STATE.
#pragma once

#include <cstdint>

#include "scriptmachine/native_table.h"

void InitNativeFunctionTable();
NativeFunctionTable* TheNativeFunctionTable();

// The record number a name has (the first record of a name), -1 for none.
int32_t NativeNumber(const char* name);
// Whether the record has a handler of its own (not the "not available" one).
bool NativeIsBuilt(uint32_t number);
// The native being called (the pre-call call-back records it); answers the
// record's control flag (0 for a number outside the table).
uint32_t SetCallingNative(uint32_t number);
uint32_t CallingNative();
// The handler of every record not yet built.
void NativeNotAvailable();
