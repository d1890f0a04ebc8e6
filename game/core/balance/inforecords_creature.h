// Creature records: body, balance, desires, actions and development.
// Contract: as inforecords.h (main thread; game state filled once at start-up).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"

// A creature row carries five blocks, collected base class first: 240 bytes from GObjectInfo, 4
// from GMobileInfo, 28 from GMobileWallHugInfo, 212 from GLivingInfo and 416 here, 900 in all.
// Changing the size of one level moves the place in the image of every level after it.
class CreatureInfo : public GLivingInfo {
  // This `own` hides the base levels' blocks of the same name; inherited accessors such as
  // StartingLife still read the GLivingInfo block, because the name was bound there.
  VELDMARK_INFO_LEVEL(GLivingInfo, 416)
  GBaseInfo* GetTable(int32_t* count) override;
};

class DifferentCreatureInfo : public GBaseInfo {
  // The root form collects no parent blocks first, so these 92 bytes are the record's whole image.
  VELDMARK_INFO_ROOT(92)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureActionInfo : public GBaseInfo {
  // The last four-byte value that fits starts at offset 252; from 253 on the block's four-byte
  // reads give 0 and its four-byte writes do nothing.
  VELDMARK_INFO_ROOT(256)
  GBaseInfo* GetTable(int32_t* count) override;
};

// Row type of three tables: the desire actions and the compassion actions for towns and for
// creatures. A new block size applies to all three.
class CreatureDesireActionEntry : public GBaseInfo {
  VELDMARK_INFO_ROOT(120)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureDesireDependency : public GBaseInfo {
  VELDMARK_INFO_ROOT(160)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureInitialDesireInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(432)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureDesireForType : public GBaseInfo {
  VELDMARK_INFO_ROOT(68)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureDesireSourceTable : public GBaseInfo {
  VELDMARK_INFO_ROOT(148)
  GBaseInfo* GetTable(int32_t* count) override;
};

// Serves both the initial values and the initial thresholds, so the two tables share one 68-byte
// layout.
class CreatureInitialSourceInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(68)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureSourceBoundsInfo : public GBaseInfo {
  // Room for three four-byte values, at offsets 0, 4 and 8; a read at 9 would have 3 bytes left
  // and gives 0.
  VELDMARK_INFO_ROOT(12)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureDesireAttributeEntry : public GBaseInfo {
  VELDMARK_INFO_ROOT(40)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureActionKnownAboutEntry : public GBaseInfo {
  VELDMARK_INFO_ROOT(88)
  GBaseInfo* GetTable(int32_t* count) override;
};

// Adds 8 bytes behind the 88 of the normal row, 96 in all, so offset 0 of this level's `own` is
// byte 88 of the image.
class CreatureMagicActionKnownAboutEntry : public CreatureActionKnownAboutEntry {
  VELDMARK_INFO_LEVEL(CreatureActionKnownAboutEntry, 8)
};

class CreatureMimicInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(176)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureDevelopmentPhaseEntry : public GBaseInfo {
  VELDMARK_INFO_ROOT(116)
  GBaseInfo* GetTable(int32_t* count) override;
};

class CreatureDevelopmentDurationEntry : public GBaseInfo {
  VELDMARK_INFO_ROOT(56)
  GBaseInfo* GetTable(int32_t* count) override;
};

class GScriptOpposingCreature : public GBaseInfo {
  VELDMARK_INFO_ROOT(12)
  GBaseInfo* GetTable(int32_t* count) override;
};

// The static tables, in record order.
inline constexpr int32_t kCreatureInfoCount = 17;
// The pointer carries no bound, so callers must keep to the count declared beside it: here rows 0
// to 16.
CreatureInfo* CreatureInfoTable();
inline constexpr int32_t kDifferentCreatureInfoCount = 17;
DifferentCreatureInfo* DifferentCreatureInfoTable();
inline constexpr int32_t kCreatureActionInfoCount = 328;
CreatureActionInfo* CreatureActionInfoTable();
inline constexpr int32_t kCreatureDesireActionCount = 40;
CreatureDesireActionEntry* CreatureDesireActionTable();
inline constexpr int32_t kCreatureDesireDependencyCount = 40;
CreatureDesireDependency* CreatureDesireDependencyTable();
inline constexpr int32_t kCreatureInitialDesireInfoCount = 40;
CreatureInitialDesireInfo* CreatureInitialDesireInfoTable();
inline constexpr int32_t kCreatureDesireForTypeCount = 40;
CreatureDesireForType* CreatureDesireForTypeTable();
inline constexpr int32_t kCreatureDesireSourceTableCount = 61;
// Four tables have 61 rows (these, the initial values, the bounds and the thresholds), each with a
// constant of its own; changing one does not resize the others.
CreatureDesireSourceTable* CreatureDesireSourcesTable();
inline constexpr int32_t kCreatureInitialSourceValueCount = 61;
CreatureInitialSourceInfo* CreatureInitialSourceValueTable();
inline constexpr int32_t kCreatureSourceBoundsInfoCount = 61;
CreatureSourceBoundsInfo* CreatureSourceBoundsInfoTable();
inline constexpr int32_t kCreatureDesireAttributeCount = 40;
CreatureDesireAttributeEntry* CreatureDesireAttributeTable();
inline constexpr int32_t kCreatureNormalActionKnownAboutCount = 6;
CreatureActionKnownAboutEntry* CreatureNormalActionKnownAboutTable();
inline constexpr int32_t kCreatureMagicActionKnownAboutCount = 42;
// As many rows as kMagicTypeCount, but the 42 is written out again, so a change there does not
// reach this table.
CreatureMagicActionKnownAboutEntry* CreatureMagicActionKnownAboutTable();
inline constexpr int32_t kCreatureMimicInfoCount = 46;
CreatureMimicInfo* CreatureMimicInfoTable();
inline constexpr int32_t kCreatureDevelopmentPhaseCount = 14;
CreatureDevelopmentPhaseEntry* CreatureDevelopmentPhaseTable();
inline constexpr int32_t kCreatureDevelopmentDurationCount = 17;
CreatureDevelopmentDurationEntry* CreatureDevelopmentDurationTable();
inline constexpr int32_t kScriptOpposingCreatureCount = 17;
GScriptOpposingCreature* ScriptOpposingCreatureTable();
inline constexpr int32_t kCreatureCompassionForTownActionCount = 17;
CreatureDesireActionEntry* CreatureCompassionForTownActionTable();
inline constexpr int32_t kCreatureCompassionForCreatureActionCount = 40;
CreatureDesireActionEntry* CreatureCompassionForCreatureActionTable();
inline constexpr int32_t kCreatureInitialSourceThresholdCount = 61;
CreatureInitialSourceInfo* CreatureInitialSourceThresholdTable();
