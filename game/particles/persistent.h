// Persistent objects and the effect text format: the named objects of an
// effect file (rules, float providers, creators, event conditions, the file
// itself), their owner, the word reader of the text, and PersistentText, which
// reads an object's property block and class record, records references by
// name and resolves them at the end of the text, and writes the same text
// (or construction statements) back.
//
// Contract: main thread only. Persistent objects live on the general heap and
// are deleted only by their owner. Effect files are outside input: every
// read checks what it reads and the first fault is kept as one message
// "<file>:<line>: <what>"; the caller refuses the whole text when there is
// one. Not game state by itself (the loaded objects are shared read-only by
// every running effect).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class PersistentOwner;
class PropertyMap;
class PersistentText;

class Persistent {
 public:
  // The new object becomes the owner's last child (none: no owner).
  explicit Persistent(PersistentOwner* owner);
  virtual ~Persistent();
  Persistent(const Persistent&) = delete;
  Persistent& operator=(const Persistent&) = delete;

  // A hook every class leaves empty.
  virtual void ReservedHook() {}
  // Called on an owner after a whole text has been read into it.
  virtual void AfterLoad() {}
  // Adds the object's properties to the map (each class: base first).
  virtual void DeclareProperties(PropertyMap& map);
  // The registered class name of the object's run-time class ("" for none).
  virtual const char* ClassName() const { return ""; }
  // A check of values that the text may not hold (a group outside -1..24,
  // a count that cannot be honoured); empty when the object is sound.
  virtual std::string Validate() const { return std::string(); }

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_.assign(name.data(), name.size()); }
  // The class name followed by the smallest number, from 0, that no child of
  // the owner carries ("UNKNOWNCLASS" for an unregistered class).
  void SetDefaultName();

  PersistentOwner* owner() const { return owner_; }
  // The line of the text where the object's record began (0: not read).
  int32_t sourceLine = 0;

 private:
  PersistentOwner* owner_ = nullptr;
  std::string name_;
};

class PersistentOwner : public Persistent {
 public:
  explicit PersistentOwner(PersistentOwner* owner) : Persistent(owner) {}
  ~PersistentOwner() override;

  // Deletes every child, first to last.
  virtual void Clear();
  bool HasChildNamed(std::string_view name) const;
  const std::vector<Persistent*>& Children() const { return children_; }
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  // The 0-based position of a child, -1 when it is not one.
  int32_t IndexOfChild(const Persistent* child) const;

 protected:
  void DeleteChildren();

 private:
  friend class Persistent;
  std::vector<Persistent*> children_;
};

// The word reader of an effect text: words are maximal runs of characters
// that are not white space (space, tab, line feed, carriage return, vertical
// tab, form feed); the text ends at its first NUL. Numbers are read with the
// locale-free reader of the standard library.
class EffectTextReader {
 public:
  explicit EffectTextReader(std::string_view text);
  // The next word; empty at the end of the text or once the reader failed.
  std::string_view NextWord();
  // The line (from 1) of the word read last.
  int32_t Line() const { return line_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }
  bool AtEnd();

  // The next word as a number of that kind; false (and the reader failed)
  // when it is missing or is not wholly such a number. Non-finite floats are
  // refused.
  bool ReadFloat(float* out, std::string_view* word = nullptr);
  bool ReadInt(int32_t* out, std::string_view* word = nullptr);
  // "0" or "1".
  bool ReadBool(bool* out, std::string_view* word = nullptr);

  static bool ParseFloat(std::string_view word, float* out);
  static bool ParseInt(std::string_view word, int32_t* out);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int32_t line_ = 1;
  int32_t scanLine_ = 1;
  bool failed_ = false;
};

// The three kinds a reference property can name.
enum class PersistentKind { Condition, FloatProvider, Creator };
bool IsPersistentOfKind(const Persistent* object, PersistentKind kind);
const char* PersistentKindName(PersistentKind kind);

class PersistentText {
 public:
  // `fileName` names the text in messages.
  explicit PersistentText(std::string fileName = std::string());

  // Reads one property block into the object.
  bool ReadProperties(EffectTextReader& in, Persistent* object);
  // Reads "class name block ENDCLASS" after the opening keyword.
  bool ReadClass(EffectTextReader& in, PersistentOwner* owner, Persistent** out);
  // Reads the next object; at the end of the text resolves the references
  // and gives no object.
  bool ReadObject(EffectTextReader& in, PersistentOwner* owner, Persistent** out);

  using FixUpSetter = std::function<void(Persistent*)>;
  // Records that the member at `member` must name the object `name` of
  // `kind` (the last call for one member wins).
  void AddFixUp(const void* member, std::string_view name, PersistentKind kind, FixUpSetter set, int32_t line);
  bool ResolveFixUps();

  static bool WriteProperties(std::string& out, Persistent* object);
  static bool WriteObject(std::string& out, Persistent* object);
  static bool WritePropertiesAsCode(std::string& out, Persistent* object);
  static bool WriteObjectAsCode(std::string& out, Persistent* object);

  // Records the first fault as "<file>:<line>: <message>" (later faults are
  // ignored) and returns false.
  bool Fail(int32_t line, const std::string& message);
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& FileName() const { return fileName_; }

 private:
  struct FixUp {
    std::string name;
    PersistentKind kind;
    FixUpSetter set;
    int32_t line;
  };
  std::string fileName_;
  std::map<const void*, FixUp> fixUps_;
  PersistentOwner* owner_ = nullptr;
  std::string error_;
};

// Save-game reference of an effect-file object: (effect-file index, position
// among the file's children; -1 for the file itself). None gives (0, 0).
struct PersistentRef {
  int32_t fileIndex = 0;
  int32_t position = 0;
};
PersistentRef GetPersistentRef(const Persistent* object);
// None for index 0, an index outside the effect table, a file that cannot be
// loaded or a position past the children.
Persistent* FindPersistentByRef(int32_t fileIndex, int32_t position);
