/*
 * Turns a table of rule names and property descriptions into objects that can hold, declare and
 * check those properties. MakeLaterRule looks a name up, and the LaterRule constructor lays out
 * one Value per property, in table order, filled with the defaults. DeclareProperties and Validate
 * walk the same table with the same index, so values[i] belongs to properties[i] throughout. The
 * table is a static vector, and each rule keeps a pointer to its row.
 */
#include "game/particles/rules/later_rules.h"

#include <cstring>

#include "game/particles/class_registry.h"
#include "game/particles/creator.h"
#include "game/particles/rules/orientation_rules.h"

namespace {

using P = LaterProperty;

P F(const char* n, float lo, float hi, float d) { return {n, P::Float, lo, hi, d}; }
P I(const char* n, float lo, float hi, float d) { return {n, P::Integer, lo, hi, d}; }

// 0: base rules, 1: update rules, 2: appearance rules (none declared-only
// now).
constexpr int32_t kCreate = 3;

// The braces fill LaterRuleClass by position: name, base, kindFlags, properties. In each row
// kCreate therefore selects the create rule's own properties and checks, while the plain 3 after
// it is the flag word that the constructor copies into kindFlags.
std::vector<LaterRuleClass> BuildClasses() {
  std::vector<LaterRuleClass> c;
  // Creature spells.
  c.push_back({"UR_CreatureSpellFreeze", kCreate, 3,
               {I("MaxAtoms", 0, 100, 20), F("DieAge", 0, 10, 5), F("InitSpeed", 0, 10, 10), F("MinHeight", 0, 10, 5)}});
  c.push_back({"UR_CreatureSpellGeneric", kCreate, 3,
               {I("NumAtoms", 0, 10, 10), F("ThetaSpeed", 0, 10, 2), F("PhiSpeed", 0, 10, 1),
                F("DelayBeforeEmit", 0, 10, 1), F("EmitDuration", 0, 10, 2), F("TaperFrac", 0, 10, 1)}});
  c.push_back({"UR_CreatureSpellCompassion", kCreate, 3,
               {I("MaxAtoms", 0, 100, 20), F("DieAge", 0, 10, 5), F("InitSpeed", 0, 10, 10)}});
  return c;
}

}  // namespace

const std::vector<LaterRuleClass>& LaterRuleClasses() {
  // Built on the first call and left alone afterwards. Rules hold raw pointers into this vector,
  // so adding or removing rows later would leave them dangling.
  static const std::vector<LaterRuleClass> classes = BuildClasses();
  return classes;
}

const LaterRuleClass* FindLaterRuleClass(const char* name) {
  for (const LaterRuleClass& c : LaterRuleClasses()) {
    if (std::strcmp(c.name, name) == 0) return &c;
  }
  return nullptr;
}

LaterRule::LaterRule(PersistentOwner* owner, const LaterRuleClass* cls) : AtomCreateRule(owner), class_(cls) {
  kindFlags = cls->kindFlags;
  // Sized once, here. DeclareProperties hands out addresses inside these elements, so resizing the
  // vector after that would leave the property map with stale pointers.
  values.resize(cls->properties.size());
  for (std::size_t i = 0; i < cls->properties.size(); ++i) {
    const LaterProperty& p = cls->properties[i];
    Value& v = values[i];
    switch (p.kind) {
      case P::Float: v.f = p.defaultValue; break;
      case P::Integer:
      case P::Group:
      case P::GetSetInt: v.i = static_cast<int32_t>(p.defaultValue); break;
      case P::Bool: v.b = p.defaultValue != 0.0f; break;
      case P::Sound:
        // A negative default leaves the SoundAction in its initial state. From 0 upwards the
        // default is the sample number, and the two flags go with it.
        if (p.defaultValue >= 0.0f) {
          v.sound.sample = static_cast<int32_t>(p.defaultValue);
          v.sound.flags = SoundAction::kLooping | SoundAction::kSoftRelease;
        }
        break;
      case P::KeyPoints: v.knots = p.knots; break;
      default: break;
    }
  }
}

void LaterRule::DeclareProperties(PropertyMap& map) {
  if (class_->base == 3) {
    AtomCreateRule::DeclareProperties(map);
  } else {
    // LaterRule derives from AtomCreateRule whatever its row says, so for another base the create
    // rule's properties are passed over by calling AtomCollectionModifier directly.
    AtomCollectionModifier::DeclareProperties(map);
  }
  for (std::size_t i = 0; i < class_->properties.size(); ++i) {
    const LaterProperty& p = class_->properties[i];
    Value& v = values[i];
    switch (p.kind) {
      case P::Float: map.AddFloatProperty(p.name, &v.f, p.minimum, p.maximum); break;
      case P::Integer:
      case P::Group:
        map.AddIntegerProperty(p.name, &v.i, static_cast<int32_t>(p.minimum), static_cast<int32_t>(p.maximum));
        break;
      case P::Bool: map.AddBoolProperty(p.name, &v.b); break;
      case P::Sound: map.AddSoundActionProperty(p.name, &v.sound); break;
      case P::Condition: map.AddPointerProperty(p.name, &v.condition); break;
      case P::Provider: map.AddPointerProperty(p.name, &v.provider); break;
      case P::Creator: map.AddPointerProperty(p.name, &v.creator); break;
      case P::FileName: map.AddFileNameProperty(p.name, &v.text, "raw"); break;
      case P::KeyPoints:
        map.AddFloatArrayProperty(
            p.name,
            [&v] {
              KeyPointCurve curve;
              curve.Set(v.knots);
              return curve.Get();
            },
            [&v](const std::vector<float>& knots) { v.knots = knots; });
        break;
      case P::GetSetInt:
        map.AddGetSetIntegerProperty(
            p.name, [&v] { return v.i; },
            [&v](int32_t x) {
              // A value outside 0 to 2 is dropped and the old one stays: setting 3 over 1 leaves
              // 1.
              if (x >= 0 && x <= 2) v.i = x;
            },
            "FLOAT");
        break;
    }
  }
}

std::string LaterRule::Validate() const {
  std::string f = class_->base == 3 ? AtomCreateRule::Validate() : AtomCollectionModifier::Validate();
  // The loop ends at the first fault, so the message names one property even if several are wrong.
  // An empty string means that the checks passed.
  for (std::size_t i = 0; f.empty() && i < class_->properties.size(); ++i) {
    const LaterProperty& p = class_->properties[i];
    if (p.kind == P::Group) {
      f = CheckGroup(p.name, values[i].i);
    } else if (p.kind == P::KeyPoints) {
      KeyPointCurve curve;
      curve.Set(values[i].knots);
      f = curve.Check(p.name);
    }
  }
  return f;
}

Persistent* MakeLaterRule(PersistentOwner* owner, const char* name) {
  const LaterRuleClass* cls = FindLaterRuleClass(name);
  return cls != nullptr ? new LaterRule(owner, cls) : nullptr;
}
