// The balance records: each record class adds one block per class level, a
// byte image in the 32-bit little-endian layout that the compiled info file
// holds, read through accessors at fixed block offsets (never through a
// struct layout). This header holds the block type and the families that the
// record classes share; the record classes are in inforecords_*.h.
// Contract: main thread. GAME STATE: the records are filled once at start-up
// by LoadInfoTables (infotables.h), identically on every machine, and are
// then read by the whole game; they live in static tables for the whole run
// (the magic records in the game heap, owned by the magic pointer table).
#pragma once

#include <cstdint>
#include <cstring>

#include "game/core/kernel/inforegistry.h"

// One class level's bytes. A zero byte follows the block, so a text read at
// any offset ends inside the record even when the file held no terminator.
template <uint32_t N>
struct InfoBlock {
  static constexpr uint32_t kBytes = N;
  uint8_t bytes[N] = {};
  uint8_t terminator = 0;

  uint8_t* data() { return bytes; }
  int32_t I32(uint32_t offset) const {
    int32_t v = 0;
    if (offset <= N && N - offset >= 4) std::memcpy(&v, bytes + offset, 4);
    return v;
  }
  uint32_t U32(uint32_t offset) const { return static_cast<uint32_t>(I32(offset)); }
  uint16_t U16(uint32_t offset) const {
    uint16_t v = 0;
    if (offset <= N && N - offset >= 2) std::memcpy(&v, bytes + offset, 2);
    return v;
  }
  float F32(uint32_t offset) const {
    float v = 0;
    if (offset <= N && N - offset >= 4) std::memcpy(&v, bytes + offset, 4);
    return v;
  }
  void SetI32(uint32_t offset, int32_t v) {
    if (offset <= N && N - offset >= 4) std::memcpy(bytes + offset, &v, 4);
  }
  void SetF32(uint32_t offset, float v) {
    if (offset <= N && N - offset >= 4) std::memcpy(bytes + offset, &v, 4);
  }
  void SetU16(uint32_t offset, uint16_t v) {
    if (offset <= N && N - offset >= 2) std::memcpy(bytes + offset, &v, 2);
  }
  const char* Text(uint32_t offset) const {
    return offset < N ? reinterpret_cast<const char*>(bytes + offset) : "";
  }
};

// A class level that adds no compiled bytes.
template <>
struct InfoBlock<0> {
  static constexpr uint32_t kBytes = 0;
  uint8_t* data() { return nullptr; }
};

// The blocks of one record, base class first: the loader copies the image
// into them in this order.
struct InfoBlockList {
  static constexpr int kMaxBlocks = 8;
  uint8_t* block[kMaxBlocks] = {};
  uint32_t size[kMaxBlocks] = {};
  int count = 0;

  void Add(uint8_t* bytes, uint32_t bytesCount) {
    if (bytesCount == 0 || count >= kMaxBlocks) return;
    block[count] = bytes;
    size[count] = bytesCount;
    ++count;
  }
  uint32_t Total() const {
    uint32_t total = 0;
    for (int i = 0; i < count; ++i) total += size[i];
    return total;
  }
};

// The members of a class level with a block of its own.
#define VELDMARK_INFO_LEVEL(Parent, Bytes)     \
 public:                                       \
  static constexpr uint32_t kOwnBytes = Bytes; \
  InfoBlock<Bytes> own;                        \
  void CollectBlocks(InfoBlockList* out) {     \
    Parent::CollectBlocks(out);                \
    out->Add(own.data(), Bytes);               \
  }

// The same for a class level right above GBaseInfo.
#define VELDMARK_INFO_ROOT(Bytes)              \
 public:                                       \
  static constexpr uint32_t kOwnBytes = Bytes; \
  InfoBlock<Bytes> own;                        \
  void CollectBlocks(InfoBlockList* out) { out->Add(own.data(), Bytes); }

// ---------------------------------------------------------------- objects

class GObjectInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(240)
  const char* GetName() override { return own.Text(8); }
  GBaseInfo* GetTable(int32_t* count) override;
  virtual int32_t GetMeshIndex() { return 0; }
  virtual int32_t GetAlternateMesh(int32_t /*which*/) { return 0; }
  virtual int32_t GetFirstObjectValue() { return own.I32(4); }
  // The kind's mask (the word the object mask queries test).
  virtual int32_t GetSecondObjectValue() { return own.I32(kInfoMask); }
  int32_t ObjectType() const { return own.I32(0); }
  void SetObjectType(int32_t type) { own.SetI32(0, type); }
  // What a placed thing's queries read of its kind (the block's fixed
  // offsets; the world writer fills them from each kind's profile).
  int32_t HelpTextId() const { return own.I32(kHelpTextId); }
  int32_t HelpTextParam() const { return own.I32(kHelpTextParam); }
  int32_t ResourceKind() const { return own.I32(kResourceKind); }
  int32_t ImpactMaterial() const { return own.I32(kImpactMaterial); }
  // Heat, the two kinds of damage, healing and three more (index 0..6).
  float EffectFactor(int32_t index) const {
    return index >= 0 && index < 7 ? own.F32(kEffectFactors + 4 * static_cast<uint32_t>(index)) : 0.0f;
  }
  float MassFactor() const { return own.F32(kMassFactor); }
  float ValueFactor() const { return own.F32(kValueFactor); }
  int32_t FoodFactor() const { return own.I32(kFoodFactor); }
  float EffectScale() const { return own.F32(kEffectScale); }
  float ReactionFactor() const { return own.F32(kReactionFactor); }
  float IgnitionTemperature() const { return own.F32(kIgnitionTemperature); }
  int32_t InfoMask() const { return own.I32(kInfoMask); }
  float InfoMaskValue() const { return own.F32(kInfoMaskValue); }
  int32_t InfoCount() const { return own.I32(kInfoCount); }
  float HeatCapacity() const { return own.F32(kHeatCapacity); }
  // The turns the kind burns for at full heat (0: it never burns down).
  int32_t BurnTime() const { return own.I32(kBurnTime); }
  // The life a fire at twice the ignition level takes each turn, over 0.1:
  // the kind burns down in its burn time (0 when it has none).
  float BurnRate() const { return BurnTime() > 0 ? 10.0f / static_cast<float>(BurnTime()) : 0.0f; }
  // Three words placed things answer class-wide queries with; the default
  // world leaves them 0 (no kind asks them a value of its own yet).
  int32_t KindValueA() const { return own.I32(kKindValueA); }
  int32_t KindTestWord() const { return own.I32(kKindTestWord); }
  int32_t KindValueB() const { return own.I32(kKindValueB); }
  // The wood one of the thing costs (a scaffold's, a building's).
  int32_t WoodCost() const { return own.I32(kWoodCost); }
  int32_t FoodCost() const { return own.I32(kFoodCost); }

  // The mask is the second object value: the word after the name.
  static constexpr uint32_t kInfoMask = 96;
  static constexpr uint32_t kHelpTextParam = 100;
  static constexpr uint32_t kResourceKind = 104;
  static constexpr uint32_t kImpactMaterial = 108;
  static constexpr uint32_t kEffectFactors = 112;  // seven floats
  static constexpr uint32_t kMassFactor = 140;
  static constexpr uint32_t kValueFactor = 144;
  static constexpr uint32_t kFoodFactor = 148;
  static constexpr uint32_t kEffectScale = 152;
  static constexpr uint32_t kReactionFactor = 156;
  static constexpr uint32_t kIgnitionTemperature = 160;
  static constexpr uint32_t kHelpTextId = 164;
  static constexpr uint32_t kInfoMaskValue = 168;
  static constexpr uint32_t kInfoCount = 172;
  // A, the test word and B lie in this order in the block.
  static constexpr uint32_t kKindValueA = 176;
  static constexpr uint32_t kKindTestWord = 180;
  static constexpr uint32_t kKindValueB = 184;
  static constexpr uint32_t kWoodCost = 204;
  static constexpr uint32_t kFoodCost = 208;
  static constexpr uint32_t kHeatCapacity = 216;
  static constexpr uint32_t kBurnTime = 228;
};

class GMultiMapFixedInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 32)
  // What an abode or other multi-cell thing reports as its building type.
  virtual int32_t GetBuildingType() { return 1; }
  virtual int32_t GetBuildingSubType() { return -1; }
  // The block's build time (turns): a workshop's also its time for one scaffold.
  int32_t BlockBuildTime() const { return own.I32(8); }
};

class GSingleMapFixedInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GMobileInfo : public GObjectInfo {
  VELDMARK_INFO_LEVEL(GObjectInfo, 4)
};

class GMobileWallHugInfo : public GMobileInfo {
  VELDMARK_INFO_LEVEL(GMobileInfo, 28)
};

class GLivingInfo : public GMobileWallHugInfo {
  VELDMARK_INFO_LEVEL(GMobileWallHugInfo, 212)
  // The values every living kind shares (our sources' layout of the block's
  // first words): starting life, typical age in years, starting speed (map
  // units a turn), default movement kind, the kind's own value and its
  // second speed (map units a turn).
  float StartingLife() const { return own.F32(0); }
  int32_t TypicalAge() const { return own.I32(4); }
  int32_t StartingSpeed() const { return own.I32(8); }
  int32_t DefaultMovementKind() const { return own.I32(12); }
  float KindValue() const { return own.F32(16); }
  int32_t SecondSpeed() const { return own.I32(20); }
  // The kind's body mesh (the mesh list's entry its display draws).
  int32_t BodyMesh() const { return own.I32(144); }
};

class GMobileObjectInfo : public GMobileInfo {
  VELDMARK_INFO_LEVEL(GMobileInfo, 16)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(4); }
};

class GFeatureInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 4)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t GetMeshIndex() override { return own.I32(0); }
};

class GCitadelPartInfo : public GMultiMapFixedInfo {
  VELDMARK_INFO_LEVEL(GMultiMapFixedInfo, 20)
  int32_t GetMeshIndex() override { return own.I32(4); }
};

// ---------------------------------------------------------------- others

class GContainerInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(4)
  GBaseInfo* GetTable(int32_t* count) override;
};

// An effect row: the seven effect values (burn, crush, hit, heal, fly-away,
// alignment and belief modification) and the reach of an area application.
class GEffectInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(36)
  GBaseInfo* GetTable(int32_t* count) override;
  static constexpr int32_t kValueCount = 7;
  // 0 outside 0..6.
  float Value(int32_t index) const {
    return index >= 0 && index < kValueCount ? own.F32(4 * static_cast<uint32_t>(index)) : 0.0f;
  }
  float Radius() const { return own.F32(28); }
};

class GSpellSeedInfo;
class GMagicEffectInfo;
class GMagicCreatureSpellInfo;
class GPlayer;
struct MapCoords;

// The spell records, reached by magic type through the magic pointer table.
class GMagicInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(72)
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t MagicType() const { return own.I32(0); }
  // The force-feedback effect a seed's cast starts and whether its release stops it.
  int32_t ForceEffect() const { return own.I32(4); }
  int32_t StopsForceOnRelease() const { return own.I32(8); }
  // The effect file of the spell's visual (0: none).
  int32_t SpellEffect() const { return own.I32(16); }
  // The kind code the spell answers in place of the ordinary things' 27.
  int32_t KindCode() const { return own.I32(20); }
  int32_t GestureNumber() const { return own.I32(28); }
  // -1 for the seed's main spell, 0..2 for its power-ups.
  int32_t PowerLevel() const { return own.I32(32); }
  // Where the miracle may be cast: 0 anywhere, 1 land, 2 influence, 3 both.
  int32_t CastRule() const { return own.I32(36); }
  int32_t ShownInHand() const { return own.I32(40); }
  // The running spell refills its power store from its caster.
  int32_t DrawsFromCaster() const { return own.I32(44); }
  int32_t CastFromAbove() const { return own.I32(48); }
  int32_t IsPlayful() const { return own.I32(52); }
  int32_t IsAggressive() const { return own.I32(56); }
  int32_t IsCompassionate() const { return own.I32(60); }
  int32_t IsHealing() const { return own.I32(64); }
  int32_t HandEffect() const { return own.I32(68); }
  int32_t SpellSeedIndex() const { return own.I32(24); }
  // The spell-seed row of the record's seed kind and the effect row of its
  // type (null when the kind or type is out of range), the miracle's name
  // (the effect row's; "" without one).
  GSpellSeedInfo* GetSpellSeedInfo() const;
  GMagicEffectInfo* GetEffectInfo() const;
  const char* GetMagicName() const;
  // Forests and shields keep their full initial power.
  bool IsForestOrShield() const;
  // The duration limits of a spell cast from a seed, by a creature and by
  // the computer player or a script, and the charge a cast needs (0 without
  // an effect row).
  float GetSeedDuration() const;
  float GetCreatureDuration() const;
  float GetScriptDuration() const;
  float GetCost() const;
  // The water spell's settings: its power level, the range of its drop
  // distances and the least seconds between drops.
  float GetWaterPowerLevel() const;
  float GetWaterSpread() const;
  static float GetWaterDropInterval() { return 0.1f; }
  // The cast-position rule: a position off the map is refused; rule 0
  // accepts, 1 land only, 2 where the player has influence, 3 both, any
  // other value accepts. GAME STATE.
  bool CanCastAt(const MapCoords& at, GPlayer* player) const;
  int32_t PowerUpValue() const { return own.I32(28); }
  int32_t PowerUpSlot() const { return own.I32(32); }
  void SetSpellSeedIndex(int32_t v) { own.SetI32(24, v); }
  void SetPowerUpValue(int32_t v) { own.SetI32(28, v); }
  void SetPowerUpSlot(int32_t v) { own.SetI32(32, v); }
};

class GMagicObjectInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 0)
  int32_t objectValue = 0;  // no section fills it
};

class GMagicRadiusSpellInfo : public GMagicInfo {
  VELDMARK_INFO_LEVEL(GMagicInfo, 12)
  // The range a cast's size is held in and the size the upkeep is reckoned
  // against (world units).
  float SmallestRadius() const { return GMagicRadiusSpellInfo::own.F32(0); }
  float LargestRadius() const { return GMagicRadiusSpellInfo::own.F32(4); }
  float ReferenceRadius() const { return GMagicRadiusSpellInfo::own.F32(8); }
};

// ---------------------------------------------------------------- tables

inline constexpr int32_t kObjectInfoCount = 45;
inline constexpr int32_t kDefaultObjectType = 17;
inline constexpr int32_t kMagicTypeCount = 42;
inline constexpr int32_t kSingleMapFixedInfoCount = 4;
inline constexpr int32_t kMobileObjectInfoCount = 32;
inline constexpr int32_t kFeatureInfoCount = 76;
inline constexpr int32_t kContainerInfoCount = 4;
inline constexpr int32_t kEffectInfoCount = 12;
// Container info record 3 belongs to every flock.
inline constexpr int32_t kFlockContainerInfo = 3;

// Stand-in: the object module's default object records and the one it
// hands to things without a record of their own.
GObjectInfo* ObjectInfoTable();
GObjectInfo* DefaultObjectInfo();
GSingleMapFixedInfo* SingleMapFixedInfoTable();
GMobileObjectInfo* MobileObjectInfoTable();
GFeatureInfo* FeatureInfoTable();
GContainerInfo* ContainerInfoTable();
GEffectInfo* EffectInfoTable();
// Indexed by magic type; null until the loader creates the record.
GMagicInfo** MagicInfoTable();
GMagicInfo* GetMagicInfo(int32_t magicType);
// The first type (0..41) whose miracle name equals the text, letter case
// ignored; 42 (kMagicTypeCount) when none does. Callers take 1..41 only.
int32_t FindMagicTypeByName(const char* text);
// The record of creature spell n (0..15), type 26 + n; null outside.
GMagicCreatureSpellInfo* GetCreatureSpellInfo(int32_t n);
