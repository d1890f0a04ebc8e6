// The lines that follow a fixed thing's own line in a whole written land
// (its footpath links, its artifact mark), which the world that read the
// set-up files knows how to number.
// Contract: main thread; installed by the set-up world only while it writes a
// land (null otherwise: nothing follows). Local to the writing: feeds no game state.
#pragma once

#include <string>

class Object;

using SetupFollowLinesWriter = void (*)(Object* thing, std::string* out, void* context);
void SetSetupFollowLinesWriter(SetupFollowLinesWriter writer, void* context);
// Called by a multi-cell thing right after its own line of a whole land.
void WriteSetupFollowLines(Object* thing, std::string* out);
