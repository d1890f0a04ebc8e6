// Typed properties: each binds one member of a Persistent object to a name, a
// type keyword and a text form, so that the effect-file reader and writer can
// fill and show an object without knowing its class. A class lists its
// properties in DeclareProperties through the PropertyMap operations; the map
// lives for one read or write of one object.
//
// Contract: main thread only; a property borrows the member it names and
// never outlives the map. Value syntax: FLOAT (shortest of plain and exponent
// form, 6 significant digits), INTEGER, BOOL ("0"/"1"), STRING (one word,
// "NULL_STRING" for the empty text), SOUND_ACTION (nine words), ENUM (a name
// of the mesh/animation table), PERSIS_PNTR (an object name of the same
// file), ARRAY ("SIZE n" then n values). Minimum and maximum are recorded,
// never enforced; classes check what they cannot honour in Validate.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/particles/persistent.h"

// The sound of a rule or atom: a sample of the particle sound bank (-1 none)
// and play flags (bit 0 looping, bit 2 soft release, bit 3 use surface);
// `attribute` holds the size variant (1 large .. 3 small) set by some rules.
struct SoundAction {
  static constexpr uint8_t kLooping = 0x01;
  static constexpr uint8_t kSoftRelease = 0x04;
  static constexpr uint8_t kUseSurface = 0x08;
  int32_t sample = -1;
  int32_t words[4] = {1, 2, 2, 0};
  uint8_t flags = 0;
  bool HasSample() const { return sample >= 0; }
};

class Property {
 public:
  Property(const char* name, const char* keyword) : name_(name), keyword_(keyword) {}
  virtual ~Property() = default;
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  virtual std::string ValueText() = 0;
  std::string Text() { return ValueText(); }
  // Reads the keyword and the value words; false on any fault (the text's
  // first fault is recorded in `text`).
  virtual bool Read(EffectTextReader& in, PersistentText& text) = 0;
  // name, keyword, value text and a line feed.
  void WriteLine(std::string& out);

  const char* name() const { return name_; }
  const char* keyword() const { return keyword_; }

 protected:
  // Reads the keyword word; a kind that compares it fails on a mismatch.
  bool ReadKeyword(EffectTextReader& in, PersistentText& text, bool compare);
  bool ReadFailed(EffectTextReader& in, PersistentText& text, const char* what);

 private:
  const char* name_;
  const char* keyword_;
};

// The property map: properties by name (ordered by byte value); declaring a
// name again replaces the earlier property.
class PropertyMap {
 public:
  using FloatGet = std::function<float()>;
  using FloatSet = std::function<void(float)>;
  using IntGet = std::function<int32_t()>;
  using IntSet = std::function<void(int32_t)>;
  using CountGet = std::function<int32_t()>;
  using CountSet = std::function<void(int32_t)>;
  using BoolElemGet = std::function<bool(int32_t)>;
  using BoolElemSet = std::function<void(int32_t, bool)>;
  using IntElemGet = std::function<int32_t(int32_t)>;
  using IntElemSet = std::function<void(int32_t, int32_t)>;
  using FloatArrayGet = std::function<std::vector<float>()>;
  using FloatArraySet = std::function<void(const std::vector<float>&)>;

  void AddFloatProperty(const char* name, float* member, float minimum, float maximum);
  void AddIntegerProperty(const char* name, int32_t* member, int32_t minimum, int32_t maximum);
  void AddBoolProperty(const char* name, bool* member);
  void AddStringProperty(const char* name, std::string* member);
  void AddFileNameProperty(const char* name, std::string* member, const char* extension);
  void AddSoundActionProperty(const char* name, SoundAction* member);
  void AddMeshEnumProperty(const char* name, int32_t* member);
  void AddAnimEnumProperty(const char* name, int32_t* member);
  // A reference to an object of the kind, resolved at the end of the text.
  template <typename T>
  void AddPointerProperty(const char* name, T** member);
  void AddBoolArrayProperty(const char* name, CountGet count, CountSet setCount, BoolElemGet get, BoolElemSet set);
  void AddFloatArrayProperty(const char* name, FloatArrayGet get, FloatArraySet set);
  void AddIntegerArrayProperty(const char* name, int32_t elementMinimum, int32_t elementMaximum, CountGet count,
                               CountSet setCount, IntElemGet get, IntElemSet set);
  void AddGetSetFloatProperty(const char* name, FloatGet get, FloatSet set, float minimum, float maximum);
  // `keyword` is the text written ("INTEGER" unless a class says otherwise);
  // reading never compares it.
  void AddGetSetIntegerProperty(const char* name, IntGet get, IntSet set, const char* keyword = "INTEGER");

  Property* Find(const std::string& name) const;
  std::unique_ptr<Property>& Slot(const char* name) { return map_[name]; }
  const std::map<std::string, std::unique_ptr<Property>>& Entries() const { return map_; }

  // The reference properties need the kind and a typed store.
  void AddReference(const char* name, const void* member, PersistentKind kind, std::function<Persistent*()> get,
                    std::function<void(Persistent*)> set);

 private:
  std::map<std::string, std::unique_ptr<Property>> map_;
};

// Kind of a reference property's target class.
template <typename T>
struct PersistentKindOf;

class TEventCondition;
class FloatProvider;
class ParticleCreator;
template <>
struct PersistentKindOf<TEventCondition> {
  static constexpr PersistentKind value = PersistentKind::Condition;
};
template <>
struct PersistentKindOf<FloatProvider> {
  static constexpr PersistentKind value = PersistentKind::FloatProvider;
};
template <>
struct PersistentKindOf<ParticleCreator> {
  static constexpr PersistentKind value = PersistentKind::Creator;
};

// Casts an effect-file object to the kind (none when it is another kind).
TEventCondition* AsEventCondition(Persistent* object);
FloatProvider* AsFloatProvider(Persistent* object);
ParticleCreator* AsParticleCreator(Persistent* object);
Persistent* AsPersistent(TEventCondition* object);
Persistent* AsPersistent(FloatProvider* object);
Persistent* AsPersistent(ParticleCreator* object);

template <typename T>
T* CastPersistentTo(Persistent* object);
template <>
inline TEventCondition* CastPersistentTo<TEventCondition>(Persistent* o) { return AsEventCondition(o); }
template <>
inline FloatProvider* CastPersistentTo<FloatProvider>(Persistent* o) { return AsFloatProvider(o); }
template <>
inline ParticleCreator* CastPersistentTo<ParticleCreator>(Persistent* o) { return AsParticleCreator(o); }

template <typename T>
void PropertyMap::AddPointerProperty(const char* name, T** member) {
  AddReference(
      name, member, PersistentKindOf<T>::value, [member] { return AsPersistent(*member); },
      [member](Persistent* p) { *member = CastPersistentTo<T>(p); });
}

// Formats a float as the effect text writes it (6 significant digits, %g style).
std::string FormatEffectFloat(float value);

// The name tables of the SOUND_ACTION and ENUM kinds: C header enumerations
// read on first use ("Data\SoundAction.h", with the CD twin as a second try;
// "Data\AllMeshes.h" for meshes and animations). A table that cannot be read
// is tried again at the next use; meanwhile every name reads as missing.
namespace PSysNameTables {
// -1 when the name is not in the table (or there is no table).
int32_t SoundIndexOf(const std::string& name);
// Empty when the value has no name.
std::string SoundNameOf(int32_t value);
int32_t MeshIndexOf(const std::string& name);
std::string MeshNameOf(int32_t value);
int32_t AnimIndexOf(const std::string& name);
std::string AnimNameOf(int32_t value);
// Forgets the tables (tests point the game at another folder).
void Reset();
}  // namespace PSysNameTables
