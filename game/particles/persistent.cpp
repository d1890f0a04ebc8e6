/*
 * Builds, names, reads and writes the named objects that make up an effect file. A constructor
 * puts the new object into its owner's child list, and that one list then serves deletion, lookup
 * by name and save-game positions. Reading pulls words from an EffectTextReader: repeated
 * ReadObject calls create objects through the class registry and fill them through the property
 * map that DeclareProperties supplies. References by name wait as fix-ups until the text ends,
 * because an object may name one that comes later, and are then matched against the owner's
 * children. Writing walks the same property map.
 */
#include "game/particles/persistent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/particles/class_registry.h"
#include "game/particles/effect_file.h"
#include "game/particles/effect_table.h"
#include "game/particles/modifier.h"
#include "game/particles/property.h"

// ---------------------------------------------------------------------------
// Persistent and PersistentOwner

Persistent::Persistent(PersistentOwner* owner) : owner_(owner) {
  // The provisional name is the object's address in hex. A 64-bit address takes at most 16 digits
  // and the NUL, so 32 bytes are enough.
  char text[32];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
  name_ = text;
  // This runs in the base constructor, so the owner already lists the object while its derived
  // parts are still unbuilt. An object without an owner is in no list, and its creator has to
  // delete it.
  if (owner != nullptr) owner->children_.push_back(this);
}

Persistent::~Persistent() = default;

void Persistent::DeclareProperties(PropertyMap&) {}

// ClassName is virtual, so this needs a fully constructed object; called from a base constructor
// it would see the empty base answer. With siblings Foo0 and Foo2, a Foo becomes Foo1. The object
// is itself among the owner's children, so its own present name counts as taken. Without an owner
// the number is 0.
void Persistent::SetDefaultName() {
  std::string base = ClassName();
  if (base.empty()) base = "UNKNOWNCLASS";
  int n = 0;
  if (owner_ != nullptr) {
    while (owner_->HasChildNamed(base + std::to_string(n))) ++n;
  }
  name_ = base + std::to_string(n);
}

// By the time this body runs, the derived parts of the owner are already destroyed, so a child's
// destructor must not rely on them.
PersistentOwner::~PersistentOwner() { DeleteChildren(); }

void PersistentOwner::DeleteChildren() {
  while (!children_.empty()) {
    Persistent* first = children_.front();
    // The pointer leaves the list before the delete, so a child's destructor that looks at its
    // owner no longer finds itself there. std::remove takes out every copy of the pointer, which
    // rules out a second delete. Taking the front afresh on each pass also tolerates a destructor
    // that changes the list.
    children_.erase(std::remove(children_.begin(), children_.end(), first), children_.end());
    delete first;
  }
}

void PersistentOwner::Clear() { DeleteChildren(); }

bool PersistentOwner::HasChildNamed(std::string_view name) const {
  for (const Persistent* c : children_) {
    if (c->GetName() == name) return true;
  }
  return false;
}

int32_t PersistentOwner::IndexOfChild(const Persistent* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] == child) return static_cast<int32_t>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The word reader

namespace {

// A fixed set, unlike std::isspace, depends on no locale and is well defined for negative char
// values.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// The reader keeps a view and copies nothing. The words it hands out point into the same
// characters, so the caller's buffer must outlive both the reader and those words.
EffectTextReader::EffectTextReader(std::string_view text) : text_(text) {
  const std::size_t nul = text_.find('\0');
  if (nul != std::string_view::npos) text_ = text_.substr(0, nul);
}

std::string_view EffectTextReader::NextWord() {
  if (failed_) return {};
  while (pos_ < text_.size() && IsSpace(text_[pos_])) {
    if (text_[pos_] == '\n') ++scanLine_;
    ++pos_;
  }
  // The line is taken after the leading space and before the word. The line feed behind a word is
  // counted by the next call, so Line() still fits the word just read: in "a", two line feeds,
  // "b", it gives 1 after "a" and 3 after "b".
  line_ = scanLine_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
  return text_.substr(start, pos_ - start);
}

bool EffectTextReader::AtEnd() {
  // A failed reader counts as finished, so a loop that runs until the end also stops on a fault.
  // The scan below uses a copy of the position and leaves the line count alone.
  if (failed_) return true;
  std::size_t p = pos_;
  while (p < text_.size() && IsSpace(text_[p])) ++p;
  return p >= text_.size();
}

bool EffectTextReader::ParseFloat(std::string_view word, float* out) {
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is dropped first.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  float v = 0.0f;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), v, std::chars_format::general);
  // The whole word has to be used up: "1.5x" stops at the x and is refused, as is "0x10", which
  // parses as 0 and stops there. from_chars accepts "inf" and "nan", hence the finite test. On
  // refusal *out keeps its old value.
  if (r.ec != std::errc() || r.ptr != word.data() + word.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool EffectTextReader::ParseInt(std::string_view word, int32_t* out) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  int32_t v = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
  // "1.5" is refused because parsing stops at the point, and 2147483648 because it does not fit 32
  // bits.
  if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return false;
  *out = v;
  return true;
}

bool EffectTextReader::ReadFloat(float* out, std::string_view* word) {
  const std::string_view w = NextWord();
  // The word is handed over before it is checked, so a caller can quote the offending text in its
  // message.
  if (word != nullptr) *word = w;
  if (ParseFloat(w, out)) return true;
  failed_ = true;
  return false;
}

bool EffectTextReader::ReadInt(int32_t* out, std::string_view* word) {
  const std::string_view w = NextWord();
  if (word != nullptr) *word = w;
  if (ParseInt(w, out)) return true;
  failed_ = true;
  return false;
}

bool EffectTextReader::ReadBool(bool* out, std::string_view* word) {
  const std::string_view w = NextWord();
  if (word != nullptr) *word = w;
  if (w == "0" || w == "1") {
    *out = w == "1";
    return true;
  }
  failed_ = true;
  return false;
}

// ---------------------------------------------------------------------------
// Kinds of referenced objects

bool IsPersistentOfKind(const Persistent* object, PersistentKind kind) {
  // Null passes for every kind, since a reference may be empty. Code that needs an actual object
  // has to test for null itself.
  if (object == nullptr) return true;
  Persistent* p = const_cast<Persistent*>(object);
  switch (kind) {
    case PersistentKind::Condition: return AsEventCondition(p) != nullptr;
    case PersistentKind::FloatProvider: return AsFloatProvider(p) != nullptr;
    case PersistentKind::Creator: return AsParticleCreator(p) != nullptr;
  }
  return false;
}

const char* PersistentKindName(PersistentKind kind) {
  switch (kind) {
    case PersistentKind::Condition: return "event condition";
    case PersistentKind::FloatProvider: return "float provider";
    case PersistentKind::Creator: return "creator";
  }
  return "object";
}

// ---------------------------------------------------------------------------
// PersistentText: reading

PersistentText::PersistentText(std::string fileName) : fileName_(std::move(fileName)) {}

bool PersistentText::Fail(int32_t line, const std::string& message) {
  // The first message stays for the life of this PersistentText, and the readers return false
  // while one is set, so a new text needs a new instance.
  if (error_.empty()) error_ = fileName_ + ":" + std::to_string(line) + ": " + message;
  return false;
}

bool PersistentText::ReadProperties(EffectTextReader& in, Persistent* object) {
  PropertyMap map;
  object->DeclareProperties(map);
  const std::string_view open = in.NextWord();
  if (open.empty()) return true;  // the end of the text: nothing to read
  if (open != "BEGINPROPERTIES") {
    return Fail(in.Line(), "expected BEGINPROPERTIES, found '" + std::string(open) + "'");
  }
  for (;;) {
    const std::string_view word = in.NextWord();
    // The word that ends the block is consumed here. A misspelt PROPERTY therefore ends the block
    // too, and ReadClass then reports the word after it for not being ENDCLASS.
    if (word != "PROPERTY") break;  // the closing word (written ENDPROPERTIES)
    const std::string_view name = in.NextWord();
    if (name.empty()) return Fail(in.Line(), "a PROPERTY line without a name");
    Property* property = map.Find(std::string(name));
    if (property == nullptr) {
      const std::string cls = object->ClassName()[0] != '\0' ? object->ClassName() : "the effect file";
      return Fail(in.Line(), cls + " has no property '" + std::string(name) + "'");
    }
    // Read has to consume the type keyword and the whole value, leaving the reader at the next
    // PROPERTY or the closing word; only the name has been taken so far.
    if (!property->Read(in, *this)) {
      // A property may already have recorded a more exact message. This general one makes sure
      // that a refusal is not left without any.
      if (!HasError()) Fail(in.Line(), "property '" + std::string(name) + "' cannot be read");
      return false;
    }
  }
  return !HasError();
}

bool PersistentText::ReadClass(EffectTextReader& in, PersistentOwner* owner, Persistent** out) {
  *out = nullptr;
  const std::string_view className = in.NextWord();
  const int32_t line = in.Line();
  if (className.empty()) return Fail(line, "BEGINCLASS without a class name");
  const ClassEntry* entry = ClassRegistry::Get().FindByName(className);
  if (entry == nullptr) return Fail(line, "unknown class '" + std::string(className) + "'");
  Persistent* object = entry->factory(owner, entry->name);
  if (object == nullptr) return Fail(line, "out of memory");
  *out = object;
  // *out is already set at this point, so after a later failure it can point to a partly read
  // object.
  object->sourceLine = line;
  const std::string_view name = in.NextWord();
  if (name.empty()) return Fail(in.Line(), std::string(className) + " without an object name");
  // A keyword in this place means that the name was left out. NULL_STRING is refused because
  // references use it for "no object", so an object of that name could not be referred to.
  if (name == "BEGINPROPERTIES" || name == "ENDCLASS" || name == "PROPERTY" || name == "NULL_STRING") {
    return Fail(in.Line(), std::string(className) + " object named '" + std::string(name) + "'");
  }
  object->SetName(name);
  if (!ReadProperties(in, object)) return false;
  const std::string_view end = in.NextWord();
  // A text that stops right after the property block is accepted without its ENDCLASS.
  if (!end.empty() && end != "ENDCLASS") {
    return Fail(in.Line(), "expected ENDCLASS after object '" + object->GetName() + "', found '" + std::string(end) + "'");
  }
  return !HasError();
}

bool PersistentText::ReadObject(EffectTextReader& in, PersistentOwner* owner, Persistent** out) {
  // Remembered for ResolveFixUps, which searches the children of the owner given last. True with a
  // null *out tells the caller that the text has ended and its references are resolved.
  owner_ = owner;
  *out = nullptr;
  const std::string_view word = in.NextWord();
  if (word.empty()) return ResolveFixUps();
  if (word != "BEGINCLASS") return Fail(in.Line(), "expected BEGINCLASS, found '" + std::string(word) + "'");
  return ReadClass(in, owner, out);
}

void PersistentText::AddFixUp(const void* member, std::string_view name, PersistentKind kind, FixUpSetter set,
                              int32_t line) {
  // The member's address serves purely as a key here; the value is stored later through the
  // setter.
  fixUps_[member] = FixUp{std::string(name), kind, std::move(set), line};
}

bool PersistentText::ResolveFixUps() {
  // In the order of the objects: the first unresolved reference of the text
  // is the one reported.
  std::vector<const FixUp*> ordered;
  // The map is ordered by member address, which says nothing about the text, hence the sort by
  // line. The pointers stay valid because map nodes do not move and the map is cleared after the
  // loop.
  for (const auto& [member, fix] : fixUps_) ordered.push_back(&fix);
  std::stable_sort(ordered.begin(), ordered.end(), [](const FixUp* a, const FixUp* b) { return a->line < b->line; });
  bool ok = true;
  for (const FixUp* fix : ordered) {
    if (fix->name == "NULL_STRING") {
      fix->set(nullptr);
      continue;
    }
    Persistent* found = nullptr;
    if (owner_ != nullptr) {
      for (Persistent* child : owner_->Children()) {
        // Name and kind must both match, so a creator and a condition may share a name. Among
        // children that match in both, the first wins.
        if (child->GetName() == fix->name && IsPersistentOfKind(child, fix->kind)) {
          found = child;
          break;
        }
      }
    }
    if (found == nullptr) {
      // The loop goes on after a miss, so the remaining references are still set; the result stays
      // false because nothing sets ok back to true.
      ok = Fail(fix->line, "'" + fix->name + "' names no " + PersistentKindName(fix->kind) + " of this file");
      continue;
    }
    fix->set(found);
  }
  fixUps_.clear();
  return ok && !HasError();
}

// ---------------------------------------------------------------------------
// PersistentText: writing

bool PersistentText::WriteProperties(std::string& out, Persistent* object) {
  PropertyMap map;
  object->DeclareProperties(map);
  out += "BEGINPROPERTIES\n";
  for (const auto& [name, property] : map.Entries()) {
    out += "PROPERTY ";
    // The order name, keyword, value is what ReadProperties and Property::Read expect, so a change
    // here needs the same change there.
    out += name;
    out += ' ';
    out += property->keyword();
    out += ' ';
    out += property->ValueText();
    out += '\n';
  }
  out += "ENDPROPERTIES\n";
  return true;
}

bool PersistentText::WriteObject(std::string& out, Persistent* object) {
  const char* cls = object->ClassName();
  const bool registered = cls[0] != '\0' && ClassRegistry::Get().FindByName(cls) != nullptr;
  out += "BEGINCLASS ";
  // An unregistered class leaves the name blank but the record is still appended. Read back, the
  // object's name would be taken for the class, so a false result marks text that cannot be
  // reloaded.
  out += registered ? cls : "";
  out += ' ';
  out += object->GetName();
  out += '\n';
  const bool props = WriteProperties(out, object);
  out += "ENDCLASS\n";
  return registered && props;
}

bool PersistentText::WritePropertiesAsCode(std::string& out, Persistent* object) {
  PropertyMap map;
  object->DeclareProperties(map);
  for (const auto& [name, property] : map.Entries()) {
    out += name;
    out += '=';
    out += property->ValueText();
    out += ";\n";
  }
  return true;
}

bool PersistentText::WriteObjectAsCode(std::string& out, Persistent* object) {
  const char* cls = object->ClassName();
  const bool registered = cls[0] != '\0' && ClassRegistry::Get().FindByName(cls) != nullptr;
  const std::string name = registered ? cls : "";
  // For class Foo and object a1 this gives "Foo*a1 = new Foo;", followed by one "property=value;"
  // line per property.
  out += name + "*" + object->GetName() + " = new " + name + ";\n\n";
  const bool props = WritePropertiesAsCode(out, object);
  out += "\n";
  return registered && props;
}

// ---------------------------------------------------------------------------
// Save-game references

PersistentRef GetPersistentRef(const Persistent* object) {
  if (object == nullptr) return {0, 0};
  // The file itself gets position -1, since 0 already means its first child.
  if (const auto* file = dynamic_cast<const PSysFileData*>(object)) return {file->index, -1};
  const auto* file = dynamic_cast<const PSysFileData*>(object->owner());
  if (file == nullptr) return {0, 0};
  // The third child of file 7 gives {7, 2}. The reference holds a position and no name, so
  // reordering the objects of an effect file changes what existing saves refer to.
  return {file->index, file->IndexOfChild(object)};
}

Persistent* FindPersistentByRef(int32_t fileIndex, int32_t position) {
  // Index 0 is the "none" that GetPersistentRef returns for null and for objects not owned
  // directly by an effect file.
  if (fileIndex <= 0 || fileIndex >= kEffectTableSize) return nullptr;
  PSysFileData* file = GetEffectFile(fileIndex);
  if (file == nullptr) return nullptr;
  if (position == -1) return file;
  // The position may come from a save made with a longer effect file, so it is checked against the
  // present child count.
  if (position < 0 || position >= file->ChildCount()) return nullptr;
  return file->Children()[static_cast<std::size_t>(position)];
}
