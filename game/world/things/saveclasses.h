// The world's saved classes in the object factory (savefactory.h).
// Contract: main thread, once at start-up (the game state's constructor
// calls it; calling it again changes nothing).
#pragma once

void RegisterWorldSaveClasses();
