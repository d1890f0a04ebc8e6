/*
 * Converts members of effect objects to words of effect text and back, with one Property subclass
 * for each kind of value. Declaring code fills a PropertyMap through the Add operations; a
 * property found by name then either reads its words or appends its line. Read expects the name to
 * be consumed already and takes the keyword word first, then the value words, reporting faults
 * through PersistentText. References are queued as fix-ups instead of being resolved on the spot.
 * Sound, mesh and animation names are translated by tables that are kept in per-game state and
 * loaded on first use.
 */
#include "game/particles/property.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "game/core/kernel/gameworldstate.h"
#include "game/particles/creator.h"
#include "game/particles/modifier.h"
#include "twfile/tw_os_file.h"
#include "twlib/script/enumreader.h"

// Follows %g with six digits but does not depend on the locale: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06".
std::string FormatEffectFloat(float value) {
  char text[64];
  // to_chars writes no terminating zero, so the string must be cut at r.ptr.
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, r.ptr);
}

namespace {

std::string IntText(int32_t v) { return std::to_string(v); }

// The two sides of a property kind: a value word and its text.
class FloatValueProperty : public Property {
 public:
  FloatValueProperty(const char* name, float* member) : Property(name, "FLOAT"), member_(member) {}
  std::string ValueText() override { return FormatEffectFloat(*member_); }
  // A wrong keyword does not stop the read: the number is still consumed and stored, and the
  // mismatch shows only in the returned value.
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    float v = 0.0f;
    // The number goes into a local first, so a failed read leaves the member as it was.
    if (!in.ReadFloat(&v)) return ReadFailed(in, text, "a number");
    *member_ = v;
    return keyword;
  }

 private:
  float* member_;
};

// For values that need the owner's code to fetch or store them. Both functions are held by value,
// so whatever they capture must live as long as the property.
class GetSetFloatProperty : public Property {
 public:
  GetSetFloatProperty(const char* name, PropertyMap::FloatGet get, PropertyMap::FloatSet set)
      : Property(name, "FLOAT"), get_(std::move(get)), set_(std::move(set)) {}
  std::string ValueText() override { return FormatEffectFloat(get_()); }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    // The keyword word has to be consumed to reach the number, but any word is accepted and the
    // result is dropped.
    ReadKeyword(in, text, false);
    float v = 0.0f;
    if (!in.ReadFloat(&v)) return ReadFailed(in, text, "a number");
    // Runs only once a number was read, so the setter never sees the 0 placeholder of a failed
    // read.
    set_(v);
    return true;
  }

 private:
  PropertyMap::FloatGet get_;
  PropertyMap::FloatSet set_;
};

class IntegerValueProperty : public Property {
 public:
  IntegerValueProperty(const char* name, int32_t* member) : Property(name, "INTEGER"), member_(member) {}
  std::string ValueText() override { return IntText(*member_); }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    int32_t v = 0;
    if (!in.ReadInt(&v)) return ReadFailed(in, text, "an integer");
    *member_ = v;
    return keyword;
  }

 private:
  int32_t* member_;
};

class GetSetIntegerProperty : public Property {
 public:
  // The keyword comes from the declaring class and affects only the written line, since Read skips
  // that word without comparing it. The pointer is kept, not copied.
  GetSetIntegerProperty(const char* name, const char* keyword, PropertyMap::IntGet get, PropertyMap::IntSet set)
      : Property(name, keyword), get_(std::move(get)), set_(std::move(set)) {}
  std::string ValueText() override { return IntText(get_()); }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    ReadKeyword(in, text, false);
    int32_t v = 0;
    if (!in.ReadInt(&v)) return ReadFailed(in, text, "an integer");
    set_(v);
    return true;
  }

 private:
  PropertyMap::IntGet get_;
  PropertyMap::IntSet set_;
};

class BoolProperty : public Property {
 public:
  BoolProperty(const char* name, bool* member) : Property(name, "BOOL"), member_(member) {}
  std::string ValueText() override { return *member_ ? "1" : "0"; }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    bool v = false;
    if (!in.ReadBool(&v)) return ReadFailed(in, text, "0 or 1");
    *member_ = v;
    return keyword;
  }

 private:
  bool* member_;
};

class StringProperty : public Property {
 public:
  StringProperty(const char* name, std::string* member) : Property(name, "STRING"), member_(member) {}
  // An empty string would leave the line without a value word, so a marker stands in for it. Read
  // maps the marker back, which means the literal text NULL_STRING cannot survive a round trip.
  std::string ValueText() override { return member_->empty() ? "NULL_STRING" : *member_; }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    const std::string_view w = in.NextWord();
    if (w.empty()) return ReadFailed(in, text, "a text");
    // The word is a view, and assign copies its characters into the member, which therefore does
    // not depend on the reader afterwards.
    member_->assign(w == "NULL_STRING" ? std::string_view() : w);
    return keyword;
  }

 private:
  std::string* member_;
};

// Reads and writes exactly as a string. The extension is only kept for whoever asks through
// extension(); it is neither added to the name nor checked against it.
class FileNameProperty : public StringProperty {
 public:
  FileNameProperty(const char* name, std::string* member, const char* extension)
      : StringProperty(name, member), extension_(extension) {}
  const char* extension() const { return extension_; }

 private:
  const char* extension_;
};

// The value is a sample name followed by four pairs of label and number. A member with sample -1
// and flags 0x09 is written as "NO_SOUND LOOPING 1 ONLYONE 0 SOFTRELEASE 0 USESURFACE 1".
class SoundActionProperty : public Property {
 public:
  SoundActionProperty(const char* name, SoundAction* member) : Property(name, "SOUND_ACTION"), member_(member) {}
  std::string ValueText() override {
    std::string sample;
    // A sample number that the table cannot name ends up as NO_SOUND too, so the number is not
    // preserved in the text.
    if (member_->sample >= 0) sample = PSysNameTables::SoundNameOf(member_->sample);
    if (sample.empty()) sample = "NO_SOUND";
    const uint8_t f = member_->flags;
    return sample + " LOOPING " + ((f & SoundAction::kLooping) ? "1" : "0") + " ONLYONE 0 SOFTRELEASE " +
           ((f & SoundAction::kSoftRelease) ? "1" : "0") + " USESURFACE " + ((f & SoundAction::kUseSurface) ? "1" : "0");
  }
  // All nine words are parsed before the member is touched, so a fault halfway leaves both flags
  // and sample unchanged.
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    // This view is used again after eight more words are read, so it relies on the reader's
    // characters staying in place during the call.
    const std::string_view sample = in.NextWord();
    if (sample.empty()) return ReadFailed(in, text, "a sound name");
    int32_t looping = 0, softRelease = 0, useSurface = 0;
    bool onlyOne = false;
    // The label words are read and not compared.
    if (in.NextWord().empty() || !in.ReadInt(&looping)) return ReadFailed(in, text, "the LOOPING number");
    // ONLYONE must be present and valid but its value is not kept; ValueText writes it as 0.
    if (in.NextWord().empty() || !in.ReadBool(&onlyOne)) return ReadFailed(in, text, "the ONLYONE value");
    if (in.NextWord().empty() || !in.ReadInt(&softRelease)) return ReadFailed(in, text, "the SOFTRELEASE number");
    if (in.NextWord().empty() || !in.ReadInt(&useSurface)) return ReadFailed(in, text, "the USESURFACE number");
    // Starts from the present flags so that bits outside the three named ones survive. Only bit 0
    // of each number counts, so 2 means off and 3 means on. Old flags 0x12 with LOOPING 1,
    // SOFTRELEASE 0 and USESURFACE 1 become 0x1B.
    uint8_t f = member_->flags;
    f = static_cast<uint8_t>((f & ~SoundAction::kLooping) | ((looping & 1) ? SoundAction::kLooping : 0));
    f = static_cast<uint8_t>((f & ~SoundAction::kSoftRelease) | ((softRelease & 1) ? SoundAction::kSoftRelease : 0));
    f = static_cast<uint8_t>((f & ~SoundAction::kUseSurface) | ((useSurface & 1) ? SoundAction::kUseSurface : 0));
    member_->flags = f;
    // A name missing from the table also gives -1, so an unknown sound reads as no sound and is
    // not reported as a fault.
    member_->sample = sample == "NO_SOUND" ? -1 : PSysNameTables::SoundIndexOf(std::string(sample));
    return keyword;
  }

 private:
  SoundAction* member_;
};

// Stores the number of a mesh or animation name; mesh_ selects both the table and the word that
// stands for -1.
class EnumProperty : public Property {
 public:
  EnumProperty(const char* name, int32_t* member, bool mesh) : Property(name, "ENUM"), member_(member), mesh_(mesh) {}
  const char* InvalidName() const { return mesh_ ? "MSH_INVALID" : "ANM_INVALID"; }
  std::string ValueText() override {
    std::string n;
    // Negative numbers skip the lookup. A number without a name leaves n empty and is written as
    // the invalid word.
    if (*member_ >= 0) n = mesh_ ? PSysNameTables::MeshNameOf(*member_) : PSysNameTables::AnimNameOf(*member_);
    return n.empty() ? InvalidName() : n;
  }
  // An unknown name stores -1 just like the invalid word and does not fail the read. Only a
  // missing word does.
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    const std::string_view w = in.NextWord();
    if (w.empty()) return ReadFailed(in, text, "a name");
    if (w == InvalidName()) {
      *member_ = -1;
    } else {
      *member_ = mesh_ ? PSysNameTables::MeshIndexOf(std::string(w)) : PSysNameTables::AnimIndexOf(std::string(w));
    }
    return keyword;
  }

 private:
  int32_t* member_;
  bool mesh_;
};

// Binds a pointer to another effect object by that object's name. The member address is passed on
// untyped with the fix-up, while the typed store happens inside set_.
class PointerProperty : public Property {
 public:
  PointerProperty(const char* name, const void* member, PersistentKind kind, std::function<Persistent*()> get,
                  std::function<void(Persistent*)> set)
      : Property(name, "PERSIS_PNTR"), member_(member), kind_(kind), get_(std::move(get)), set_(std::move(set)) {}
  std::string ValueText() override {
    Persistent* p = get_();
    // The null test must come first, because GetName is called on the object. An object without a
    // name is written like a null pointer, since the text has nothing to refer to it by.
    return p == nullptr || p->GetName().empty() ? "NULL_STRING" : p->GetName();
  }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    const std::string_view w = in.NextWord();
    if (w.empty()) return ReadFailed(in, text, "an object name");
    // The target may be defined further down the text, so nothing is stored yet. The fix-up
    // carries the kind, the setter and the line number needed to finish the job later. Read can
    // therefore succeed for a name that turns out not to exist.
    text.AddFixUp(member_, w, kind_, set_, in.Line());
    return keyword;
  }

 private:
  const void* member_;
  PersistentKind kind_;
  std::function<Persistent*()> get_;
  std::function<void(Persistent*)> set_;
};

// The greatest element count an array of the text may give: past it the
// array is refused (nothing the game reads needs more).
constexpr int32_t kMaxArrayCount = 1024;

// Reads the "SIZE n" words shared by the array kinds. A count of 0 or 1024 passes; -1 and 1025 are
// refused before the caller sizes anything by it.
bool ReadArrayHead(EffectTextReader& in, PersistentText& text, const char* name, bool compare, int32_t* count) {
  const std::string_view size = in.NextWord();
  if (size.empty()) return false;
  // A wrong word is recorded but the count is still read; the HasError test at the end turns it
  // into a failure.
  if (compare && size != "SIZE") {
    text.Fail(in.Line(), std::string("array '") + name + "': expected SIZE, found '" + std::string(size) + "'");
  }
  if (!in.ReadInt(count)) return false;
  if (*count < 0 || *count > kMaxArrayCount) {
    return text.Fail(in.Line(), std::string("array '") + name + "' of " + std::to_string(*count) + " elements");
  }
  // Also catches a fault recorded before this call, such as a wrong keyword, so the array is then
  // neither resized nor filled.
  return !text.HasError();
}

class BoolArrayProperty : public Property {
 public:
  BoolArrayProperty(const char* name, PropertyMap::CountGet count, PropertyMap::CountSet setCount,
                    PropertyMap::BoolElemGet get, PropertyMap::BoolElemSet set)
      : Property(name, "ARRAY"), count_(std::move(count)), setCount_(std::move(setCount)), get_(std::move(get)),
        set_(std::move(set)) {}
  // Each element is followed by a space, so three elements give "SIZE 3 1 0 1 " with a trailing
  // space.
  std::string ValueText() override {
    const int32_t n = count_();
    std::string s = "SIZE " + std::to_string(n) + " ";
    for (int32_t i = 0; i < n; ++i) s += get_(i) ? "1 " : "0 ";
    return s;
  }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    int32_t n = 0;
    if (!ReadArrayHead(in, text, name(), true, &n)) return ReadFailed(in, text, "SIZE and a count");
    // The count is set before any element so that set_ has a slot for each index. If a later
    // element is bad, the new count and the elements before it stay in the object.
    setCount_(n);
    for (int32_t i = 0; i < n; ++i) {
      bool v = false;
      if (!in.ReadBool(&v)) return ReadFailed(in, text, "0 or 1");
      set_(i, v);
    }
    return keyword && !text.HasError();
  }

 private:
  PropertyMap::CountGet count_;
  PropertyMap::CountSet setCount_;
  PropertyMap::BoolElemGet get_;
  PropertyMap::BoolElemSet set_;
};

class IntegerArrayProperty : public Property {
 public:
  IntegerArrayProperty(const char* name, PropertyMap::CountGet count, PropertyMap::CountSet setCount,
                       PropertyMap::IntElemGet get, PropertyMap::IntElemSet set)
      : Property(name, "ARRAY"), count_(std::move(count)), setCount_(std::move(setCount)), get_(std::move(get)),
        set_(std::move(set)) {}
  std::string ValueText() override {
    const int32_t n = count_();
    std::string s = "SIZE " + std::to_string(n) + " ";
    for (int32_t i = 0; i < n; ++i) s += std::to_string(get_(i)) + " ";
    return s;
  }
  // Elements are stored as they are read. A fault at the third of five leaves the count at 5 with
  // only the first two values taken from the text.
  bool Read(EffectTextReader& in, PersistentText& text) override {
    const bool keyword = ReadKeyword(in, text, true);
    int32_t n = 0;
    if (!ReadArrayHead(in, text, name(), true, &n)) return ReadFailed(in, text, "SIZE and a count");
    setCount_(n);
    for (int32_t i = 0; i < n; ++i) {
      int32_t v = 0;
      if (!in.ReadInt(&v)) return ReadFailed(in, text, "an integer");
      set_(i, v);
    }
    return keyword && !text.HasError();
  }

 private:
  PropertyMap::CountGet count_;
  PropertyMap::CountSet setCount_;
  PropertyMap::IntElemGet get_;
  PropertyMap::IntElemSet set_;
};

// Exchanges the whole array as one vector instead of element by element.
class FloatArrayProperty : public Property {
 public:
  FloatArrayProperty(const char* name, PropertyMap::FloatArrayGet get, PropertyMap::FloatArraySet set)
      : Property(name, "ARRAY"), get_(std::move(get)), set_(std::move(set)) {}
  std::string ValueText() override {
    const std::vector<float> values = get_();
    std::string s = "SIZE " + std::to_string(values.size()) + " ";
    for (float v : values) s += FormatEffectFloat(v) + " ";
    return s;
  }
  bool Read(EffectTextReader& in, PersistentText& text) override {
    // Neither the keyword nor the SIZE word is compared for this kind; both are only consumed.
    ReadKeyword(in, text, false);
    int32_t n = 0;
    if (!ReadArrayHead(in, text, name(), false, &n)) return ReadFailed(in, text, "SIZE and a count");
    std::vector<float> values(static_cast<std::size_t>(n));
    for (float& v : values) {
      if (!in.ReadFloat(&v)) return ReadFailed(in, text, "a number");
    }
    // Called once, after every number was read, so a bad element leaves the owner's array as it
    // was. A count of 0 passes an empty vector.
    set_(values);
    return true;
  }

 private:
  PropertyMap::FloatArrayGet get_;
  PropertyMap::FloatArraySet set_;
};

}  // namespace

// ---------------------------------------------------------------------------

void Property::WriteLine(std::string& out) {
  // Appends to out without clearing it, so lines of several properties can be collected in one
  // string. A float of 0.5 named Rate gives "Rate FLOAT 0.5" and a line feed.
  out += name_;
  out += ' ';
  out += keyword_;
  out += ' ';
  out += ValueText();
  out += '\n';
}

bool Property::ReadKeyword(EffectTextReader& in, PersistentText& text, bool compare) {
  const std::string_view w = in.NextWord();
  // No message is recorded here for a missing word; that is left to the value read that follows in
  // the callers.
  if (w.empty()) return false;
  if (compare && w != keyword_) {
    return text.Fail(in.Line(), std::string("property '") + name_ + "' is " + keyword_ + ", not '" + std::string(w) + "'");
  }
  return true;
}

// Returns the result of Fail so that a Read can record the fault and leave in one statement.
bool Property::ReadFailed(EffectTextReader& in, PersistentText& text, const char* what) {
  return text.Fail(in.Line(), std::string("property '") + name_ + "' needs " + what);
}

// The two limits are dropped here, so a value outside them is stored as read. The map copies the
// name for its key, but the property keeps the raw pointer, so the characters must outlive the
// map.
void PropertyMap::AddFloatProperty(const char* name, float* member, float, float) {
  map_[name] = std::make_unique<FloatValueProperty>(name, member);
}
void PropertyMap::AddIntegerProperty(const char* name, int32_t* member, int32_t, int32_t) {
  map_[name] = std::make_unique<IntegerValueProperty>(name, member);
}
void PropertyMap::AddBoolProperty(const char* name, bool* member) {
  map_[name] = std::make_unique<BoolProperty>(name, member);
}
void PropertyMap::AddStringProperty(const char* name, std::string* member) {
  map_[name] = std::make_unique<StringProperty>(name, member);
}
void PropertyMap::AddFileNameProperty(const char* name, std::string* member, const char* extension) {
  map_[name] = std::make_unique<FileNameProperty>(name, member, extension);
}
void PropertyMap::AddSoundActionProperty(const char* name, SoundAction* member) {
  map_[name] = std::make_unique<SoundActionProperty>(name, member);
}
void PropertyMap::AddMeshEnumProperty(const char* name, int32_t* member) {
  map_[name] = std::make_unique<EnumProperty>(name, member, true);
}
void PropertyMap::AddAnimEnumProperty(const char* name, int32_t* member) {
  map_[name] = std::make_unique<EnumProperty>(name, member, false);
}
// AddPointerProperty arrives here with the type already folded into the two closures, which lets
// one non-template class serve all target types.
void PropertyMap::AddReference(const char* name, const void* member, PersistentKind kind,
                               std::function<Persistent*()> get, std::function<void(Persistent*)> set) {
  Slot(name) = std::make_unique<PointerProperty>(name, member, kind, std::move(get), std::move(set));
}
void PropertyMap::AddBoolArrayProperty(const char* name, CountGet count, CountSet setCount, BoolElemGet get,
                                       BoolElemSet set) {
  map_[name] = std::make_unique<BoolArrayProperty>(name, std::move(count), std::move(setCount), std::move(get),
                                                   std::move(set));
}
void PropertyMap::AddFloatArrayProperty(const char* name, FloatArrayGet get, FloatArraySet set) {
  map_[name] = std::make_unique<FloatArrayProperty>(name, std::move(get), std::move(set));
}
// The element limits are not passed on, so elements are stored without a range check.
void PropertyMap::AddIntegerArrayProperty(const char* name, int32_t, int32_t, CountGet count, CountSet setCount,
                                          IntElemGet get, IntElemSet set) {
  map_[name] = std::make_unique<IntegerArrayProperty>(name, std::move(count), std::move(setCount), std::move(get),
                                                      std::move(set));
}
void PropertyMap::AddGetSetFloatProperty(const char* name, FloatGet get, FloatSet set, float, float) {
  Slot(name) = std::make_unique<GetSetFloatProperty>(name, std::move(get), std::move(set));
}
void PropertyMap::AddGetSetIntegerProperty(const char* name, IntGet get, IntSet set, const char* keyword) {
  Slot(name) = std::make_unique<GetSetIntegerProperty>(name, keyword, std::move(get), std::move(set));
}

// The map keeps ownership. The returned pointer becomes invalid when the same name is declared
// again or the map is destroyed.
Property* PropertyMap::Find(const std::string& name) const {
  const auto it = map_.find(name);
  return it == map_.end() ? nullptr : it->second.get();
}

// These casts live here because they need the complete classes, while the header only declares
// them. A null pointer or an object of another kind gives null.
TEventCondition* AsEventCondition(Persistent* o) { return dynamic_cast<TEventCondition*>(o); }
FloatProvider* AsFloatProvider(Persistent* o) { return dynamic_cast<FloatProvider*>(o); }
ParticleCreator* AsParticleCreator(Persistent* o) { return dynamic_cast<ParticleCreator*>(o); }
Persistent* AsPersistent(TEventCondition* o) { return o; }
Persistent* AsPersistent(FloatProvider* o) { return o; }
Persistent* AsPersistent(ParticleCreator* o) { return o; }

// ---------------------------------------------------------------------------
// Name tables

namespace {

struct NameTable {
  // Stays false after a failed load, which is what makes the accessors below try again at the next
  // lookup.
  bool loaded = false;
  std::vector<std::pair<std::string, int32_t>> byName;  // sorted by name

  // Reads the first enumeration of the header; false (and nothing kept) when
  // it cannot be opened or parsed.
  bool Load(const char* path) {
    TWParser parser(path);
    if (parser.Open() == 0) return false;
    if (parser.Parse() == 0) {
      parser.Close();
      return false;
    }
    byName.clear();
    for (int i = 0; i < parser.GetCount(); ++i) {
      std::string name;
      int32_t value = 0;
      // Entries are kept in the order the parser returns them, and IndexOf relies on that order
      // being ascending by name. Entries for which the parser returns 0 are left out.
      if (parser.GetSortedEntry(i, &name, &value) != 0) byName.emplace_back(std::move(name), value);
    }
    parser.Close();
    loaded = true;
    return true;
  }
  // The binary search stops at the first entry not below the name, so equality must still be
  // tested: with only A and C in the table, B lands on C and gives -1.
  int32_t IndexOf(const std::string& name) const {
    const auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                     [](const auto& e, const std::string& n) { return e.first < n; });
    return it != byName.end() && it->first == name ? it->second : -1;
  }
  // The table is ordered by name, so a value needs a linear scan. If several names share a value,
  // the first in name order is returned.
  std::string NameOf(int32_t value) const {
    for (const auto& e : byName) {
      if (e.second == value) return e.first;
    }
    return std::string();
  }
};

struct ParticleNameState {
  NameTable sounds;
  NameTable meshes;
  NameTable anims;
};
// The handle is const, but the state it leads to is not: lookups load tables into it and Reset
// empties them.
const PerGame<ParticleNameState> kPerGame;

NameTable& Sounds() {
  auto& own = *kPerGame;
  // The relative path is tried first and the CD only if that fails. When both fail the empty table
  // is returned, and lookups give -1 or an empty name.
  if (!own.sounds.loaded && !own.sounds.Load("Data\\SoundAction.h")) {
    // Builds the root of the drive as text; a drive letter of D gives "D:\Data\SoundAction.h".
    const char cd[] = {TWCDDriveLetter, ':', '\\', '\0'};
    own.sounds.Load((std::string(cd) + "Data\\SoundAction.h").c_str());
  }
  return own.sounds;
}
NameTable& Meshes() {
  auto& own = *kPerGame;
  if (!own.meshes.loaded) own.meshes.Load("Data\\AllMeshes.h");
  return own.meshes;
}
// Parses the same header as Meshes but into a table of its own, so each has its own loaded flag
// and can succeed or fail separately.
NameTable& Anims() {
  auto& own = *kPerGame;
  if (!own.anims.loaded) own.anims.Load("Data\\AllMeshes.h");
  return own.anims;
}

}  // namespace

namespace PSysNameTables {
int32_t SoundIndexOf(const std::string& name) { return Sounds().IndexOf(name); }
std::string SoundNameOf(int32_t value) { return Sounds().NameOf(value); }
int32_t MeshIndexOf(const std::string& name) { return Meshes().IndexOf(name); }
std::string MeshNameOf(int32_t value) { return Meshes().NameOf(value); }
int32_t AnimIndexOf(const std::string& name) { return Anims().IndexOf(name); }
std::string AnimNameOf(int32_t value) { return Anims().NameOf(value); }
// Fresh tables have loaded set to false, so the next lookup reads the headers again. Numbers
// already stored in objects are not translated anew.
void Reset() {
  auto& own = *kPerGame;
  own.sounds = NameTable();
  own.meshes = NameTable();
  own.anims = NameTable();
}
}  // namespace PSysNameTables
