// The class registry: every class an effect file may name, with its kind
// (creator, float provider, event condition, rule) and its factory. Filled once, on first use, in the registration
// order of the four kinds.
//
// Contract: main thread only; read-only after it is built. A factory makes a
// new object on the general heap as the owner's last child, with its default
// values. Not game state.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class Persistent;
class PersistentOwner;

enum class PersistentClassKind : uint8_t { Creator, FloatProvider, EventCondition, Rule };

struct ClassEntry {
  const char* name;
  PersistentClassKind kind;
  Persistent* (*factory)(PersistentOwner* owner, const char* name);
};

class ClassRegistry {
 public:
  static const ClassRegistry& Get();

  const ClassEntry* FindByName(std::string_view name) const;
  const std::vector<ClassEntry>& Entries() const { return entries_; }
  int32_t CountOfKind(PersistentClassKind kind) const;

  void Register(const char* name, PersistentClassKind kind, Persistent* (*factory)(PersistentOwner*, const char*));

 private:
  ClassRegistry() = default;
  static void RegisterAll(ClassRegistry& registry);
  std::vector<ClassEntry> entries_;
};

// Registration of each family (one source file each).
void RegisterCreators(ClassRegistry& registry);
void RegisterFloatProviders(ClassRegistry& registry);
void RegisterEventConditions(ClassRegistry& registry);
void RegisterRules(ClassRegistry& registry);

template <typename T>
Persistent* MakePersistent(PersistentOwner* owner, const char*) {
  return new T(owner);
}
