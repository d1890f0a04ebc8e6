// The rule classes whose behaviour comes with later subsystems (the
// creature spells, the gestures and the surfaces of revolution). Each is
// declared with its whole property table, so that every effect file loads
// and saves unchanged; an effect that would run one is refused when it is
// created (IsBuilt answers false).
// Contract: main thread; the objects belong to their effect file and keep
// only their property values.
#pragma once

#include <string>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"

class ClassRegistry;

// One property of a declared-only rule.
struct LaterProperty {
  enum Kind : uint8_t { Float, Integer, Bool, Sound, Condition, Provider, Creator, FileName, KeyPoints, GetSetInt, Group };
  const char* name;
  Kind kind;
  float minimum;
  float maximum;
  float defaultValue;
  // Key points: the default knots as x, y pairs.
  std::vector<float> knots = {};
};

struct LaterRuleClass {
  const char* name;
  // 0: AtomCollectionModifier, 1: update rule, 2: appearance rule, 3: create rule.
  int32_t base;
  int32_t kindFlags;
  std::vector<LaterProperty> properties;
};

class LaterRule : public AtomCreateRule {
 public:
  LaterRule(PersistentOwner* owner, const LaterRuleClass* cls);
  const char* ClassName() const override { return class_->name; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool IsBuilt() const override { return false; }
  bool ApplyToCollection(AtomCollection*) override { return false; }

  struct Value {
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
    SoundAction sound;
    TEventCondition* condition = nullptr;
    FloatProvider* provider = nullptr;
    ParticleCreator* creator = nullptr;
    std::string text;
    std::vector<float> knots;
  };
  const LaterRuleClass* cls() const { return class_; }
  std::vector<Value> values;

 private:
  const LaterRuleClass* class_;
};

const std::vector<LaterRuleClass>& LaterRuleClasses();
const LaterRuleClass* FindLaterRuleClass(const char* name);
Persistent* MakeLaterRule(PersistentOwner* owner, const char* name);

void RegisterLaterRule(ClassRegistry& registry, const char* name);
