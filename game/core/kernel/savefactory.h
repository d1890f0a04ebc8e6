// The object factory's class catalogue: which class a save type builds when
// a saved game is read. Every saved class registers its load form (its
// default constructor, which joins no list and no map cell) with one line:
//
//   VELDMARK_SAVE_CLASS(83, MobileObject);
//
// in the registration function of its layer (the world's things:
// RegisterWorldSaveClasses in game/world/things/saveclasses.cpp). Objects
// that exist already (the game object, the players' records, the camera)
// are found by a resolver the game state installs. Types the catalogue
// retires (11, 33, 34, 51, 52, 74, 75, 87, 129, 160, 256, 260), type 0,
// types above 272 and classes not built yet are refused.
// Contract: main (game) thread. The table is filled once at start-up (a
// second registration of a type replaces the first) and read by loads.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/base.h"

class GameThing;

inline constexpr int32_t kHighestSaveType = 272;

using SaveClassMaker = GameThing* (*)();
void RegisterSaveClass(int32_t saveType, SaveClassMaker make, const char* className);

template <class T>
GameThing* MakeThingForLoad() {
  return new (__FILE__, __LINE__) T();
}
#define VELDMARK_SAVE_CLASS(type, Class) RegisterSaveClass((type), &MakeThingForLoad<Class>, #Class)

// The object that already exists for a save type and instance index (the
// game object 106, player records 99 ...); null when there is none.
using ExistingThingResolver = GameThing* (*)(int32_t saveType, int32_t index);
void SetExistingThingResolver(ExistingThingResolver resolver);
bool IsExistingObjectType(int32_t saveType);
bool IsRetiredSaveType(int32_t saveType);
// The registered class name of a type ("" when none).
const char* SaveClassName(int32_t saveType);
int32_t RegisteredSaveClassCount();

// Builds (or finds) the thing for a save type; null with the reason in `why`
// when the type is refused, unknown or not built in this program.
GameThing* BuildThingForLoad(int32_t saveType, int32_t index, std::string* why);
