/*
 * Builds the class table on the first Get, then answers lookups by scanning it in registration
 * order.
 */
#include "game/particles/class_registry.h"

const ClassRegistry& ClassRegistry::Get() {
  static const ClassRegistry* registry = [] {
    // Never deleted, so entry pointers stay valid until the process ends.
    auto* r = new ClassRegistry();
    RegisterAll(*r);
    return r;
  }();
  return *registry;
}

void ClassRegistry::RegisterAll(ClassRegistry& registry) {
  RegisterCreators(registry);
  RegisterFloatProviders(registry);
  RegisterEventConditions(registry);
  RegisterRules(registry);
}

const ClassEntry* ClassRegistry::FindByName(std::string_view name) const {
  for (const ClassEntry& e : entries_) {
    // With a duplicate name the earliest registration wins; an unknown name gives null.
    if (name == e.name) return &e;
  }
  return nullptr;
}

int32_t ClassRegistry::CountOfKind(PersistentClassKind kind) const {
  int32_t n = 0;
  for (const ClassEntry& e : entries_) n += e.kind == kind ? 1 : 0;
  return n;
}

void ClassRegistry::Register(const char* name, PersistentClassKind kind,
                             Persistent* (*factory)(PersistentOwner*, const char*)) {
  entries_.push_back({name, kind, factory});
}
