// The table of game things by heap block: which live game-heap blocks hold a
// GameThing, so a heap offset that arrives from outside (a command packet)
// can be checked before anything reads the object there.
// Contract: main (game) thread only. Bookkeeping only, never saved or sent:
// GameThing's constructor and destructor keep it. Only a thing that starts
// its own heap block (made with Base::operator new) is listed; things inside
// other objects or outside the game heap cannot be named by an offset.
#pragma once

#include <cstdint>

class GameThing;

// Called by GameThing's constructor and destructor.
void NoteThingBuilt(const GameThing* thing);
void NoteThingGone(const GameThing* thing);

// The thing whose block starts at the offset, when that block is live,
// carries exactly that key and holds a GameThing built there; else null.
GameThing* LiveThingAt(int32_t offset, uint32_t key);
// The game heap's end: forgets every entry.
void ForgetAllThings();
int32_t ListedThingCount();
// Visits every listed live thing in heap-offset order (the same order on
// every machine); the visit may delete things.
void ForEachListedThing(void (*visit)(int32_t offset, uint32_t key, GameThing* thing, void* context), void* context);
