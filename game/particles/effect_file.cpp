/*
 * Reads an effect text into owned objects, sorts them into the groups and lists, and writes them
 * back as text or code. LoadText empties the old content, reads the properties and then the
 * objects, validates them, and ends in AfterLoad, which refills the lists from the children.
 * Groups and lists only borrow pointers, so they must be emptied before the children are deleted.
 * Files also link themselves into a per-game list, newest first, through which DeleteAll reaches
 * them.
 */
#include "game/particles/effect_file.h"

#include <cstdlib>

#include "game/core/kernel/gameworldstate.h"
#include "game/particles/creator.h"
#include "game/particles/property.h"
#include "twfile/tw_os_file.h"

namespace {

struct EffectFileState {
  PSysFileData* newest = nullptr;
  int32_t count = 0;
};
const PerGame<EffectFileState> kPerGame;

}  // namespace

PSysFileData::PSysFileData() : PersistentOwner(nullptr) {
  auto& own = *kPerGame;
  older = own.newest;
  if (own.newest != nullptr) own.newest->newer = this;
  own.newest = this;
  ++own.count;
}

PSysFileData::~PSysFileData() {
  auto& own = *kPerGame;
  Clear();
  if (newer != nullptr) newer->older = older;
  if (older != nullptr) older->newer = newer;
  // With the neighbours joined, the head moves to the next older file; DeleteAll's loop relies on
  // this to end.
  if (own.newest == this) own.newest = older;
  --own.count;
  DeleteChildren();
}

PSysFileData* PSysFileData::Newest() { return kPerGame->newest; }
int32_t PSysFileData::Count() { return kPerGame->count; }

void PSysFileData::DeleteAll() {
  auto& own = *kPerGame;
  while (own.newest != nullptr) delete own.newest;
}

void PSysFileData::DeclareProperties(PropertyMap& map) {
  map.AddBoolArrayProperty(
      "InitiallyCreated", [] { return kPSysGroups; },
      [this](int32_t n) {
        // The count is only noted here, and LoadText turns the note into a refusal once the
        // properties are read. Until then the setter below drops elements past the last group.
        if (n > kPSysGroups) lastError_ = "InitiallyCreated has " + std::to_string(n) + " elements; there are 25 groups";
      },
      [this](int32_t i) { return groups[i].initiallyCreated; },
      [this](int32_t i, bool v) {
        if (i < kPSysGroups) groups[i].initiallyCreated = v;
      });
  map.AddBoolArrayProperty(
      "Hierarchies", [] { return kPSysGroups; },
      [this](int32_t n) {
        if (n > kPSysGroups) lastError_ = "Hierarchies has " + std::to_string(n) + " elements; there are 25 groups";
      },
      [this](int32_t i) { return groups[i].hierarchy != 0; },
      [this](int32_t i, bool v) {
        // The property is a plain bool: a hierarchy of 1 given by SetAllHierarchies reads as true,
        // but true is stored as -2.
        if (i < kPSysGroups) groups[i].hierarchy = v ? -2 : 0;
      });
  map.AddBoolProperty("DeleteOnCloseDown", &deleteOnCloseDown);
  map.AddFloatProperty("MaxSpellAge", &maxSpellAge, -1.0f, 20.0f);
}

void PSysFileData::Clear() {
  for (int32_t g = 0; g < kPSysGroups; ++g) RemoveRulesFromGroup(g, -1);
  creators.clear();
  floatProviders.clear();
  conditions.clear();
}

// Inserting at the front turns file order A, B, C into C, B, A. A rule with a group out of range
// is left out of the groups but still belongs to the file.
void PSysFileData::AddRuleToGroup(int32_t group, AtomCollectionModifier* rule) {
  if (group < 0 || group >= kPSysGroups) return;
  auto& rules = groups[group].rules;
  rules.insert(rules.begin(), rule);
}

void PSysFileData::RemoveRulesFromGroup(int32_t group, int32_t mask) {
  if (group < 0 || group >= kPSysGroups) return;
  auto& rules = groups[group].rules;
  for (std::size_t i = 0; i < rules.size();) {
    // One shared bit is enough: kindFlags 6 is removed by mask 2 and kept by mask 1. After an
    // erase the index stays, because the next rule has moved into that place.
    if ((rules[i]->kindFlags & mask) != 0) {
      rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void PSysFileData::SetAllHierarchies(int32_t value) {
  for (Group& g : groups) g.hierarchy = value;
}

// Appends without emptying, so the lists must be cleared first; a second call on its own would
// enter each object twice.
void PSysFileData::SortObjects() {
  for (Persistent* child : Children()) {
    if (auto* rule = dynamic_cast<AtomCollectionModifier*>(child)) {
      AddRuleToGroup(rule->group, rule);
    } else if (auto* fp = dynamic_cast<FloatProvider*>(child)) {
      floatProviders.insert(floatProviders.begin(), fp);
    } else if (auto* creator = dynamic_cast<ParticleCreator*>(child)) {
      creators.insert(creators.begin(), creator);
    } else if (auto* condition = dynamic_cast<TEventCondition*>(child)) {
      conditions.insert(conditions.begin(), condition);
    }
  }
}

void PSysFileData::PrepareCreators() {
  for (ParticleCreator* c : creators) c->Prepare();
}

bool PSysFileData::Load(int32_t effectIndex, const std::string& path) {
  uint32_t size = 0;
  const TW_RETURN sized = TWOSFile::GetLoadSize(path.c_str(), &size);
  std::string text;
  bool readable = sized == TW_OK;
  // An empty file counts as readable and goes on to LoadText as an empty text, while a short read
  // counts as a failure.
  if (readable && size > 0) {
    text.resize(size);
    uint32_t placed = 0;
    readable = TWOSFile::LoadFile(path.c_str(), text.data(), size, &placed) == TW_OK && placed == size;
  }
  if (!readable) {
    index = effectIndex;
    Clear();
    DeleteChildren();
    SetName(path);
    SortObjects();
    lastError_ = path + ": cannot be read";
    return false;
  }
  return LoadText(effectIndex, path, text);
}

bool PSysFileData::LoadText(int32_t effectIndex, const std::string& name, std::string_view body) {
  index = effectIndex;
  Clear();
  DeleteChildren();
  // Cleared before reading because the property callbacks report through this string.
  lastError_.clear();
  PersistentText text(name);
  EffectTextReader in(body);
  bool ok = text.ReadProperties(in, this);
  if (ok && !lastError_.empty()) ok = text.Fail(in.Line(), lastError_);
  while (ok) {
    Persistent* object = nullptr;
    ok = text.ReadObject(in, this, &object);
    // No object with ok still true means the text has ended, which is success.
    if (object == nullptr) break;
  }
  // Validation waits until the whole text is read, then stops at the first fault and reports the
  // line where that object came from.
  if (ok) {
    for (Persistent* child : Children()) {
      const std::string fault = child->Validate();
      if (!fault.empty()) {
        ok = text.Fail(child->sourceLine,
                       std::string(child->ClassName()) + " '" + child->GetName() + "': " + fault);
        break;
      }
    }
  }
  SetName(name);
  if (!ok) {
    lastError_ = text.HasError() ? text.Error() : name + ": cannot be read";
    // Must come before AfterLoad, which then finds no children and leaves the lists empty.
    DeleteChildren();
  }
  AfterLoad();
  return ok;
}

bool PSysFileData::WriteText(std::string* out) {
  bool ok = PersistentText::WriteProperties(*out, this);
  // The write stands before the && so that later objects are still written after one has failed.
  for (Persistent* child : Children()) ok = PersistentText::WriteObject(*out, child) && ok;
  return ok;
}

bool PSysFileData::Save(const std::string& path) {
  std::string text;
  const bool written = WriteText(&text);
  TWReleasedOSFile file;
  if (file.Open(path.c_str(), TW_OSFILE_NEW) != TW_OK) return false;
  uint32_t done = 0;
  const bool ok = file.Write(text.data(), static_cast<uint32_t>(text.size()), &done) == TW_OK && done == text.size();
  file.Close();
  // A failure in WriteText does not stop the file being written, but it still makes the result
  // false.
  return ok && written;
}

bool PSysFileData::SaveAsCode(const std::string& path) {
  std::string text;
  bool ok = PersistentText::WritePropertiesAsCode(text, this);
  for (Persistent* child : Children()) ok = PersistentText::WriteObjectAsCode(text, child) && ok;
  TWReleasedOSFile file;
  if (file.Open(path.c_str(), TW_OSFILE_NEW) != TW_OK) return false;
  uint32_t done = 0;
  const bool written = file.Write(text.data(), static_cast<uint32_t>(text.size()), &done) == TW_OK && done == text.size();
  file.Close();
  return ok && written;
}
