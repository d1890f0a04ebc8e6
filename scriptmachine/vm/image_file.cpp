// The compiled-script file and the machine-state file: writing, and reading
// with every count, address and number checked before anything is changed.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/win/file.h"
#include "scriptmachine/vm/twvm.h"

namespace {

// Four characters with no closing NUL, so they are compared and written as exactly four bytes and
// never as a C string.
constexpr char kMagic[4] = {'T', 'W', 'V', 'M'};
// Counts characters without the NUL. Writer::Text cuts longer names to this length and
// Reader::Text refuses them, so both must use the same limit or a saved file could not be read
// back.
constexpr std::size_t kMaxName = 254;
constexpr std::uint64_t kMaxFileSize = 256u << 20;  // far above any real image
// Arguments reach a new task through the stack, so a script cannot take more of them than a stack
// holds.
constexpr std::uint32_t kMaxParameters = VMStack::kCapacity;

// Names that may occur any number of times. The duplicate checks in Validate pass over them, while
// every other name must be unique in its scope.
bool IsUnnamed(const std::string& name) { return name.empty() || name == "TWVMA"; }

// ---------------------------------------------------------------- bytes

class Writer {
 public:
  // Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
  // Reader::U32 is the exact inverse.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Byte(std::uint8_t v) { out.push_back(v); }
  void Text(const std::string& s) {
    const std::size_t n = std::min(s.size(), kMaxName);
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    out.push_back(0);
  }
  std::vector<std::uint8_t> out;
};

// Reads little-endian words and NUL-terminated names; every read checks the
// bytes left, and the first failure names what was being read.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : data_(bytes) {}

  bool U32(std::uint32_t& v, const char* what) {
    // pos_ moves only after a check like this one, so it never passes the size and the unsigned
    // subtraction cannot wrap.
    if (data_.size() - pos_ < 4) return Fail(what, "the file ends early");
    v = 0;
    // The cast comes before the shift because a byte promotes to signed int, where shifting a high
    // byte by 24 would reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Byte(std::uint8_t& v, const char* what) {
    if (pos_ >= data_.size()) return Fail(what, "the file ends early");
    v = data_[pos_++];
    return true;
  }
  bool Text(std::string& s, const char* what) {
    const std::size_t left = data_.size() - pos_;
    // The search window is the longest legal name plus its NUL, or what is left if that is less.
    // No NUL inside it gives len == limit. With 10 bytes left and none zero, both are 10 and the
    // file has ended early; with 300 left and no NUL in the first 255, the name is too long. A
    // name of 254 characters still passes.
    const std::size_t limit = std::min(left, kMaxName + 1);
    const auto* start = reinterpret_cast<const char*>(data_.data() + pos_);
    const std::size_t len = strnlen(start, limit);
    if (len == limit) return Fail(what, left <= kMaxName ? "the file ends early" : "a name is too long");
    s.assign(start, len);
    pos_ += len + 1;
    return true;
  }
  bool Bytes(std::vector<char>& v, std::uint32_t n, const char* what) {
    // Checked before the copy, so a huge length in the file neither reads past the buffer nor
    // allocates anything.
    if (data_.size() - pos_ < n) return Fail(what, "the file ends early");
    v.assign(reinterpret_cast<const char*>(data_.data() + pos_), reinterpret_cast<const char*>(data_.data() + pos_ + n));
    pos_ += n;
    return true;
  }
  // A count of records each at least `minBytes` long must fit in what is left.
  bool Count(std::uint32_t& n, std::size_t minBytes, const char* what) {
    if (!U32(n, what)) return false;
    // The product is taken in 64 bits: 0x40000000 records of 4 bytes would wrap to 0 in 32 bits
    // and pass. Callers resize their vectors right after this, so the check also bounds that
    // allocation by the size of the file.
    if (static_cast<std::uint64_t>(n) * minBytes > data_.size() - pos_) return Fail(what, "a count runs past the end");
    return true;
  }
  // Returns false in every case, so a caller can report and leave in one statement. Validate uses
  // it too, which puts read errors and consistency errors in the same place for Load to fetch.
  bool Fail(const char* what, const char* why) {
    if (error_.empty()) error_ = std::string(what) + ": " + why;
    return false;
  }
  bool AtEnd() const { return pos_ == data_.size(); }
  const std::string& Error() const { return error_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------- staging

struct ScriptData {
  std::string name, sourceFile;
  std::uint32_t type = 0, base = 0, start = 0, parameters = 0, id = 0;
  std::vector<std::string> locals;
};

// One task as the file holds it, with addresses and ids still unchecked. ApplyState turns it into
// a VMTask once Validate has accepted the whole file.
struct TaskData {
  std::vector<VMVariable> locals;
  std::uint32_t taskId = 0, address = 0, resume = 0, awaited = 0, base = 0;
  std::uint32_t exceptionIndex = 0, waitCounter = 0, scriptId = 0, scriptType = 0;
  std::uint8_t flags[4] = {};
  VMStack stack;
  std::vector<std::uint32_t> exceptions;
};

// Holds the entire file while it is read and checked. The machine is changed only after everything
// here has passed, so a refused file leaves its code, scripts and tasks as they were.
struct ImageData {
  std::vector<std::string> globalNames;
  std::vector<VMInstruction> code;
  std::vector<std::uint32_t> autoStart;
  std::vector<ScriptData> scripts;
  std::vector<char> data;
  VMReference references[VMReferenceTable::kEntries];
  std::uint32_t referenceCounter = 0;
  std::vector<VMVariable> globalValues;
  // machine state only
  VMStack globalStack;
  std::vector<TaskData> tasks;
  std::uint32_t steps = 0, line = 0, lastTaskId = 0, lastScriptId = 0, instructions = 0;
};

// Reads the sections in the order VMImageWriter::Image writes them. The format has no section
// tags, so a field added or moved in one must change in the other as well.
bool ReadImage(Reader& r, ImageData& img) {
  std::uint32_t n = 0, version = 0;
  if (!r.U32(version, "version")) return false;  // any version with the magic is read as 8
  if (!r.Count(n, 1, "global names")) return false;
  img.globalNames.resize(n);
  for (std::string& s : img.globalNames) {
    if (!r.Text(s, "global name")) return false;
  }
  // An instruction is five 32-bit words, 20 bytes.
  if (!r.Count(n, 20, "code")) return false;
  img.code.resize(n);
  for (VMInstruction& i : img.code) {
    if (!r.U32(i.opcode, "code") || !r.U32(i.mode, "code") || !r.U32(i.type, "code") || !r.U32(i.value, "code") ||
        !r.U32(i.line, "code"))
      return false;
  }
  if (!r.Count(n, 4, "auto-start list")) return false;
  img.autoStart.resize(n);
  for (std::uint32_t& id : img.autoStart) {
    if (!r.U32(id, "auto-start list")) return false;
  }
  // The smallest script record is two empty names of one NUL each and six words (type, base, local
  // count, start, parameters, id): 2 + 24 = 26 bytes.
  if (!r.Count(n, 26, "scripts")) return false;
  img.scripts.resize(n);
  for (ScriptData& s : img.scripts) {
    std::uint32_t locals = 0;
    if (!r.Text(s.name, "script name") || !r.Text(s.sourceFile, "script file") || !r.U32(s.type, "script") ||
        !r.U32(s.base, "script") || !r.Count(locals, 1, "script locals"))
      return false;
    s.locals.resize(locals);
    for (std::string& l : s.locals) {
      if (!r.Text(l, "local name")) return false;
    }
    if (!r.U32(s.start, "script") || !r.U32(s.parameters, "script") || !r.U32(s.id, "script")) return false;
  }
  if (!r.U32(n, "data segment") || !r.Bytes(img.data, n, "data segment")) return false;
  // The reference table has a fixed number of entries, so the file stores no count for it.
  for (VMReference& e : img.references) {
    if (!r.U32(e.variable, "reference table") || !r.U32(e.taskId, "reference table")) return false;
  }
  return r.U32(img.referenceCounter, "reference table");
}

bool ReadStack(Reader& r, VMStack& s, const char* what) {
  if (!r.U32(s.size, what) || !r.U32(s.pushCount, what) || !r.U32(s.popCount, what)) return false;
  // Must come before the loop, because size then indexes the stack's fixed arrays.
  if (s.size > VMStack::kCapacity) return r.Fail(what, "more than 31 entries");
  for (std::uint32_t i = 0; i < s.size; ++i) {
    if (!r.U32(s.types[i], what) || !r.U32(s.values[i], what)) return false;
  }
  return true;
}

bool ReadGlobalValues(Reader& r, ImageData& img) {
  std::uint32_t n = 0;
  // Two words and at least the NUL of the name make 9 bytes.
  if (!r.Count(n, 9, "global values")) return false;
  img.globalValues.resize(n);
  for (VMVariable& v : img.globalValues) {
    if (!r.U32(v.type, "global value") || !r.U32(v.value, "global value") || !r.Text(v.name, "global value name"))
      return false;
  }
  return true;
}

bool ReadState(Reader& r, ImageData& img) {
  if (!ReadStack(r, img.globalStack, "global stack") || !ReadGlobalValues(r, img)) return false;
  std::uint32_t n = 0;
  // The smallest task: ten words (the local count and nine fields), four flag bytes, three words
  // of stack header and the exception count, 60 bytes in all.
  if (!r.Count(n, 4 * 10 + 4 + 12 + 4, "tasks")) return false;
  img.tasks.resize(n);
  for (TaskData& t : img.tasks) {
    std::uint32_t locals = 0;
    if (!r.Count(locals, 9, "task locals")) return false;
    t.locals.resize(locals);
    for (VMVariable& v : t.locals) {
      if (!r.U32(v.type, "task local") || !r.U32(v.value, "task local") || !r.Text(v.name, "task local name"))
        return false;
    }
    if (!r.U32(t.taskId, "task") || !r.U32(t.address, "task") || !r.U32(t.resume, "task") ||
        !r.U32(t.awaited, "task") || !r.U32(t.base, "task") || !r.U32(t.exceptionIndex, "task") ||
        !r.U32(t.waitCounter, "task") || !r.U32(t.scriptId, "task") || !r.U32(t.scriptType, "task"))
      return false;
    for (std::uint8_t& f : t.flags) {
      if (!r.Byte(f, "task flags")) return false;
    }
    if (!ReadStack(r, t.stack, "task stack")) return false;
    std::uint32_t count = 0;
    if (!r.Count(count, 4, "exception stack")) return false;
    t.exceptions.resize(count);
    for (std::uint32_t& a : t.exceptions) {
      if (!r.U32(a, "exception stack")) return false;
    }
  }
  return r.U32(img.steps, "counters") && r.U32(img.line, "counters") && r.U32(img.lastTaskId, "counters") &&
         r.U32(img.lastScriptId, "counters") && r.U32(img.instructions, "counters");
}

bool ReadMagic(Reader& r, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return r.Fail("header", "not a \"TWVM\" file");
  std::uint32_t skip = 0;
  // The magic was compared straight from the buffer, so the reader still stands at 0; reading one
  // word moves it past those four bytes.
  return r.U32(skip, "header");
}

}  // namespace

// ---------------------------------------------------------------- the machine's side

class VMImageWriter {
 public:
  // The part common to both kinds of file. SaveBinaryBytes and SaveStateBytes append their own
  // sections after it, and nothing in these bytes tells which kind follows.
  static void Image(const TWVM& vm, Writer& w) {
    for (char c : kMagic) w.Byte(static_cast<std::uint8_t>(c));
    w.U32(TWVM::kVersion);
    w.U32(static_cast<std::uint32_t>(vm.globalNames_.size()));
    for (const VMGlobalName& g : vm.globalNames_) w.Text(g.name);
    w.U32(static_cast<std::uint32_t>(vm.code_.size()));
    for (const VMInstruction& i : vm.code_) {
      w.U32(i.opcode);
      w.U32(i.mode);
      w.U32(i.type);
      w.U32(i.value);
      w.U32(i.line);
    }
    w.U32(static_cast<std::uint32_t>(vm.autoStart_.size()));
    for (std::uint32_t id : vm.autoStart_) w.U32(id);
    w.U32(static_cast<std::uint32_t>(vm.scripts_.size()));
    for (const auto& s : vm.scripts_) {
      w.Text(s->name);
      w.Text(s->sourceFile);
      w.U32(s->scriptType);
      w.U32(s->variableBase);
      w.U32(static_cast<std::uint32_t>(s->localNames.size()));
      for (const VMLocalName& l : s->localNames) w.Text(l.name);
      w.U32(s->startAddress);
      w.U32(s->parameterCount);
      w.U32(s->scriptId);
    }
    w.U32(static_cast<std::uint32_t>(vm.data_.size()));
    w.out.insert(w.out.end(), vm.data_.begin(), vm.data_.end());
    // Entries are numbered from 1 in the table but stored from index 0 in ImageData, hence the n -
    // 1 in ApplyImage.
    for (std::uint32_t n = 1; n <= VMReferenceTable::kEntries; ++n) {
      w.U32(vm.references_.Entry(n).variable);
      w.U32(vm.references_.Entry(n).taskId);
    }
    w.U32(vm.references_.Counter());
  }
  static void Stack(const VMStack& s, Writer& w) {
    w.U32(s.size);
    w.U32(s.pushCount);
    w.U32(s.popCount);
    // Only the entries in use are written; whatever lies above the top has no meaning.
    for (std::uint32_t i = 0; i < s.size; ++i) {
      w.U32(s.types[i]);
      w.U32(s.values[i]);
    }
  }
  static void GlobalValues(const TWVM& vm, Writer& w) {
    w.U32(static_cast<std::uint32_t>(vm.globalValues_.size()));
    for (const VMVariable& v : vm.globalValues_) {
      w.U32(v.type);
      w.U32(v.value);
      w.Text(v.name);
    }
  }
  static void Tasks(const TWVM& vm, Writer& w) {
    // The count goes out before the list is walked, so NumTasks() has to equal the length of the
    // list from head_, or the reader would split the bytes that follow wrongly.
    w.U32(vm.NumTasks());
    for (const VMTask* t = vm.head_; t; t = t->next) {
      w.U32(static_cast<std::uint32_t>(t->locals.size()));
      for (const VMVariable& v : t->locals) {
        w.U32(v.type);
        w.U32(v.value);
        w.Text(v.name);
      }
      w.U32(t->taskId);
      w.U32(t->address);
      w.U32(t->resumeAddress);
      w.U32(t->awaitedTask);
      w.U32(t->variableBase);
      w.U32(t->exceptionIndex);
      w.U32(t->waitCounter);
      w.U32(t->scriptId);
      w.U32(t->scriptType);
      // The order of the four flags is part of the format: ApplyState takes them back by index as
      // inException, stopped, yielded, sleeping.
      for (std::uint8_t f : {t->inException, t->stopped, t->yielded, t->sleeping}) w.Byte(f ? 255 : 0);
      Stack(t->stack, w);
      w.U32(static_cast<std::uint32_t>(t->exceptionStack.size()));
      for (std::uint32_t a : t->exceptionStack) w.U32(a);
    }
    w.U32(vm.steps_);
    w.U32(vm.currentLine_);
    w.U32(vm.lastTaskId_);
    w.U32(vm.lastScriptId_);
    w.U32(vm.instructionsExecuted_);
  }
};

class VMImageReader {
 public:
  // Checks the staged file against what the machine will hold once it is
  // applied. `state`: a machine-state file (its global values replace the
  // machine's; its tasks join the list).
  static bool Validate(const TWVM& vm, const ImageData& img, bool state, Reader& r) {
    // Sizes as they will be after loading. Code and scripts are appended, so they add up; globals
    // overlap by position, so the longer list counts. A machine with 100 instructions and 5
    // globals taking a file with 40 and 8 gives addresses 0 to 139 and 8 globals.
    const std::uint64_t codeSize = vm.code_.size() + img.code.size();
    const std::uint64_t scriptCount = vm.scripts_.size() + img.scripts.size();
    const std::uint64_t globalCount = std::max(vm.globalNames_.size(), img.globalNames.size());

    // The code names globals by number: the machine's globals and the file's
    // must agree where both have one, so that neither list is renumbered.
    const std::size_t shared = std::min(vm.globalNames_.size(), img.globalNames.size());
    for (std::size_t i = 0; i < shared; ++i) {
      if (vm.globalNames_[i].name != img.globalNames[i]) return r.Fail("global names", "they differ from the machine's");
    }
    std::set<std::string> globals;
    for (const VMGlobalName& g : vm.globalNames_) globals.insert(g.name);
    // Only globals the machine does not have yet are tested here. Each must be new among the
    // machine's globals and must not take the name of a local in a script already loaded.
    for (std::size_t i = shared; i < img.globalNames.size(); ++i) {
      const std::string& g = img.globalNames[i];
      if (!IsUnnamed(g) && !globals.insert(g).second) return r.Fail("global names", "a name is declared twice");
      for (const auto& s : vm.scripts_) {
        for (const VMLocalName& l : s->localNames) {
          if (l.name == g) return r.Fail("global names", "a global is named like a local");
        }
      }
    }
    for (std::size_t i = 0; i < shared; ++i) {
      for (std::size_t j = i + 1; j < img.globalNames.size(); ++j) {
        if (!IsUnnamed(img.globalNames[i]) && img.globalNames[i] == img.globalNames[j])
          return r.Fail("global names", "a name is declared twice");
      }
    }

    std::set<std::string> scriptNames;
    for (const auto& s : vm.scripts_) scriptNames.insert(s->name);
    for (std::size_t i = 0; i < img.scripts.size(); ++i) {
      const ScriptData& s = img.scripts[i];
      if (!s.name.empty() && !scriptNames.insert(s.name).second) return r.Fail("scripts", "a script is defined twice");
      // Ids count on from the machine's scripts and nothing is renumbered on loading: with 3
      // scripts present, the file's first must have id 4. A file whose ids start at 1 therefore
      // fits only a machine without scripts.
      if (s.id != vm.scripts_.size() + i + 1) return r.Fail("scripts", "a script id is not its position");
      if (s.start >= codeSize) return r.Fail("scripts", "a start address is outside the code");
      if (s.base > globalCount) return r.Fail("scripts", "a variable base is beyond the globals");
      if (s.parameters > kMaxParameters) return r.Fail("scripts", "too many parameters");
      // A fresh set for each script, so two scripts may use the same local name, but one script
      // may not repeat it or reuse a global's.
      std::set<std::string> locals;
      for (const std::string& l : s.locals) {
        if (IsUnnamed(l)) continue;
        if (globals.count(l) || !locals.insert(l).second) return r.Fail("scripts", "a local name is taken");
      }
    }

    for (std::uint32_t id : img.autoStart) {
      if (id > scriptCount) return r.Fail("auto-start list", "a script id is out of range");
    }

    // Variable numbers in the code: each instruction belongs to the last
    // script that starts at or before it.
    struct Scope {
      std::uint64_t base, locals;
    };
    std::vector<std::pair<std::uint64_t, Scope>> scopes;
    for (const auto& s : vm.scripts_) scopes.push_back({s->startAddress, Scope{s->variableBase, s->localNames.size()}});
    for (const ScriptData& s : img.scripts) scopes.push_back({s.start, Scope{s.base, s.locals.size()}});
    // A stable sort keeps scripts with the same start in load order. The walk below takes every
    // scope up to the current address, so the last of them is the one that applies.
    std::stable_sort(scopes.begin(), scopes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t scopeAt = 0;
    // Code before the first script has no locals and may name globals only.
    Scope scope{globalCount, 0};
    // Numbers up to the base are globals, with 0 the null variable, and those above it are the
    // script's locals. With 10 globals, base 10 and 3 locals, 0 to 13 pass and 14 is refused. With
    // base 4 instead, 5 to 7 are the locals and 8 is refused.
    auto variableOk = [&](std::uint64_t n) { return n <= scope.base ? n <= globalCount : n <= scope.base + scope.locals; };
    for (std::size_t i = 0; i < img.code.size(); ++i) {
      // The file's code lands behind the machine's, so its instruction i gets this address; scopes
      // and jump targets are given in the same numbering.
      const std::uint64_t address = vm.code_.size() + i;
      while (scopeAt < scopes.size() && scopes[scopeAt].first <= address) scope = scopes[scopeAt++].second;
      const VMInstruction& ins = img.code[i];
      if (ins.opcode >= VM_OPCODE_COUNT) return r.Fail("code", "an opcode is unknown");
      switch (ins.opcode) {
        case OP_JUMP:
        case OP_WAIT:
        case OP_EXCEPT:
          if (ins.value >= codeSize) return r.Fail("code", "a jump leaves the code");
          break;
        case OP_RUN:
          if (ins.value < 1 || ins.value > scriptCount) return r.Fail("code", "a script id is out of range");
          break;
        case OP_PUSH:
          if (ins.mode != 1) {
            // PUSH keeps its variable number as a real. A negative one names a reference-table
            // entry, which is known only when the code runs, so it is not checked here.
            const std::int32_t n = VMTruncate(VMWordToReal(ins.value));
            if (n >= 0 && !variableOk(static_cast<std::uint64_t>(n))) return r.Fail("code", "a variable is out of range");
          }
          break;
        case OP_POP:
        case OP_INTCAST:
          // These hold the variable number as a plain integer, unlike PUSH. POP in mode 1 only
          // drops a value, and INTCAST outside mode 1 stores only when its type is VM_REAL, so in
          // the other cases the operand is not a variable.
          if (ins.mode != 1 && (ins.opcode == OP_POP || ins.type == VM_REAL) && !variableOk(ins.value))
            return r.Fail("code", "a variable is out of range");
          break;
        default:
          break;
      }
    }

    // With a NUL as the last byte, a text read from anywhere in the segment ends inside it. An
    // empty segment is accepted.
    if (!img.data.empty() && img.data.back() != '\0') return r.Fail("data segment", "it does not end with NUL");
    if (img.referenceCounter > VMReferenceTable::kEntries) return r.Fail("reference table", "the counter is out of range");

    if (!state) return true;

    // A state file replaces the whole value list, whose position 0 is the null variable: 3 globals
    // need at least 4 values.
    const std::size_t valuesNeeded = globalCount ? globalCount + 1 : 0;
    if (img.globalValues.size() < valuesNeeded) return r.Fail("global values", "fewer values than globals");
    std::set<std::uint32_t> ids;
    std::uint32_t highest = 0;
    // The machine's own tasks stay in the list beside the file's, so ids must be unique across
    // both, and the highest is taken over both.
    for (const VMTask* t = vm.head_; t; t = t->next) {
      ids.insert(t->taskId);
      highest = std::max(highest, t->taskId);
    }
    for (const TaskData& t : img.tasks) {
      if (t.taskId == 0 || !ids.insert(t.taskId).second) return r.Fail("tasks", "a task id is repeated");
      highest = std::max(highest, t.taskId);
      // A resume address of 0 means the task has none, so only other values are range-checked.
      if (t.address >= codeSize || (t.resume != 0 && t.resume >= codeSize))
        return r.Fail("tasks", "an address is outside the code");
      if (t.base > globalCount) return r.Fail("tasks", "a variable base is beyond the globals");
      for (std::uint32_t a : t.exceptions) {
        if (a >= codeSize) return r.Fail("tasks", "an exception address is outside the code");
      }
    }
    // This counter replaces the machine's, so it may not lie below an id already in use.
    if (img.lastTaskId < highest) return r.Fail("counters", "the last task id is below a task's id");
    for (const VMReference& e : img.references) {
      for (const TaskData& t : img.tasks) {
        // For a task in the file, a reference above its base must land on one of its locals: with
        // base 10 and 3 locals, 13 passes and 14 does not. Comparing with the base first keeps the
        // subtraction from wrapping.
        if (t.taskId == e.taskId && e.variable > t.base && e.variable - t.base > t.locals.size())
          return r.Fail("reference table", "a reference names a variable out of range");
      }
    }
    return true;
  }

  // Adds the staged image to the machine. It checks nothing itself and moves strings and data out
  // of img, so it may run only once and only after Validate has accepted the file.
  static void ApplyImage(TWVM& vm, ImageData& img) {
    for (std::size_t i = vm.globalNames_.size(); i < img.globalNames.size(); ++i) {
      std::string& name = img.globalNames[i];
      // The null variable takes position 0 before the first global's value is added, so that
      // global's value lands at position 1.
      if (vm.globalValues_.empty()) vm.globalValues_.push_back(VMVariable{VM_REAL, 0, "Null variable"});
      // This copy has to come before the next statement, which moves the string away.
      vm.globalNames_.push_back(VMGlobalName{name, 0});
      vm.globalValues_.push_back(VMVariable{VM_REAL, 0, std::move(name)});
    }
    vm.code_.insert(vm.code_.end(), img.code.begin(), img.code.end());
    // The dispatch table is indexed by address and was built for the shorter code. Clearing the
    // flag makes VMRun::Load build it again before a task next runs.
    vm.dispatchValid_ = false;
    for (std::uint32_t id : img.autoStart) vm.AddAutoStart(id);
    for (ScriptData& s : img.scripts) {
      auto script = std::make_unique<VMScript>();
      script->name = std::move(s.name);
      script->sourceFile = std::move(s.sourceFile);
      script->scriptType = s.type;
      script->variableBase = s.base;
      for (std::string& l : s.locals) script->localNames.push_back(VMLocalName{std::move(l), 0});
      script->startAddress = s.start;
      script->parameterCount = s.parameters;
      script->scriptId = s.id;
      ++vm.lastScriptId_;
      vm.scripts_.push_back(std::move(script));
    }
    // Code and scripts are appended, but the data segment and the reference table are replaced by
    // the file's.
    vm.data_ = std::move(img.data);
    for (std::uint32_t n = 1; n <= VMReferenceTable::kEntries; ++n) vm.references_.Set(n, img.references[n - 1]);
    vm.references_.SetCounter(img.referenceCounter);
  }

  // Values of globals that already exist are replaced: the record at the same
  // position when it has the name (array elements all share one name), else
  // the first of that name; others are appended.
  static void MergeGlobalValues(TWVM& vm, std::vector<VMVariable>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      VMVariable& v = values[i];
      VMVariable* target = nullptr;
      // Trying the same position first gives each element of an array its own value; a search by
      // name alone would write them all into the first element.
      if (i < vm.globalValues_.size() && vm.globalValues_[i].name == v.name) {
        target = &vm.globalValues_[i];
      } else {
        for (VMVariable& g : vm.globalValues_) {
          if (g.name == v.name) {
            target = &g;
            break;
          }
        }
      }
      if (target) {
        target->type = v.type;
        target->value = v.value;
      } else {
        vm.globalValues_.push_back(std::move(v));
      }
    }
  }

  // Must follow ApplyImage: it looks up the scripts just added, and its values and counters
  // overwrite those ApplyImage set.
  static void ApplyState(TWVM& vm, ImageData& img) {
    vm.globalValues_ = std::move(img.globalValues);
    vm.globalStack_ = img.globalStack;
    for (TaskData& d : img.tasks) {
      auto* t = new VMTask;
      t->locals = std::move(d.locals);
      t->taskId = d.taskId;
      t->address = d.address;
      t->resumeAddress = d.resume;
      t->awaitedTask = d.awaited;
      t->variableBase = d.base;
      t->exceptionIndex = d.exceptionIndex;
      t->waitCounter = d.waitCounter;
      t->scriptId = d.scriptId;
      t->scriptType = d.scriptType;
      // The file stores 255 for a set flag. Any nonzero byte is reduced to 1, the value the
      // handlers use, because the run loop compares inException by value.
      t->inException = d.flags[0] ? 1 : 0;
      t->stopped = d.flags[1] ? 1 : 0;
      t->yielded = d.flags[2] ? 1 : 0;
      t->sleeping = d.flags[3] ? 1 : 0;
      t->stack = d.stack;
      t->exceptionStack = std::move(d.exceptions);
      // Stands in for a task whose script is not found. The pointers found below lead into
      // VMScript objects held by pointer, so they stay valid when scripts_ grows.
      t->scriptName = &TWVM::NotCompiledName();
      t->sourceFile = &TWVM::NotCompiledName();
      for (const auto& s : vm.scripts_) {
        if (s->scriptId == t->scriptId) {
          t->scriptName = &s->name;
          t->sourceFile = &s->sourceFile;
          break;
        }
      }
      vm.AppendTask(t);
    }
    vm.steps_ = img.steps;
    vm.currentLine_ = img.line;
    vm.lastTaskId_ = img.lastTaskId;
    vm.lastScriptId_ = img.lastScriptId;
    vm.instructionsExecuted_ = img.instructions;
  }

  static std::int32_t Load(TWVM& vm, std::span<const std::uint8_t> bytes, bool state) {
    // A running task keeps raw pointers to the code and variables in its VMRun, and loading would
    // move those vectors under it.
    if (vm.Busy()) {
      vm.loadError_ = "the machine is running a task";
      return kVMFail;
    }
    Reader r(bytes);
    auto img = std::make_unique<ImageData>();
    // The && chain stops at the first failure, so later sections are never read from a wrong
    // position.
    bool ok = ReadMagic(r, bytes) && ReadImage(r, *img) && (state ? ReadState(r, *img) : ReadGlobalValues(r, *img));
    // Both kinds of file begin alike, so bytes left over after the last section are refused as a
    // sign that the file is not what was asked for.
    if (ok && !r.AtEnd()) ok = r.Fail("end", "bytes follow the last section");
    if (ok) ok = Validate(vm, *img, state, r);
    if (!ok) {
      vm.loadError_ = r.Error();
      vm.Message(kVMLevelError, (std::string(state ? "Script state refused: " : "Compiled scripts refused: ") +
                                 vm.loadError_ + "\n").c_str());
      return kVMFail;
    }
    // From here on the machine changes. Every check lies above, so a file is applied whole or not
    // at all.
    vm.loadError_.clear();
    ApplyImage(vm, *img);
    if (state) {
      ApplyState(vm, *img);
    } else {
      MergeGlobalValues(vm, img->globalValues);
    }
    return kVMOk;
  }
};

std::vector<std::uint8_t> TWVM::SaveBinaryBytes() const {
  Writer w;
  VMImageWriter::Image(*this, w);
  VMImageWriter::GlobalValues(*this, w);
  // out is a member of a local and would be copied by a plain return; the move avoids duplicating
  // the buffer.
  return std::move(w.out);
}

// The stack goes before the global values here, as ReadState expects; in a compiled-script file
// the values follow the image directly.
std::vector<std::uint8_t> TWVM::SaveStateBytes() const {
  Writer w;
  VMImageWriter::Image(*this, w);
  VMImageWriter::Stack(globalStack_, w);
  VMImageWriter::GlobalValues(*this, w);
  VMImageWriter::Tasks(*this, w);
  return std::move(w.out);
}

std::int32_t TWVM::LoadBinaryBytes(std::span<const std::uint8_t> bytes) { return VMImageReader::Load(*this, bytes, false); }
std::int32_t TWVM::RestoreStateBytes(std::span<const std::uint8_t> bytes) { return VMImageReader::Load(*this, bytes, true); }

namespace {

std::int32_t WriteWhole(const char* path, const std::vector<std::uint8_t>& bytes) {
  platform::FileHandle f = platform::FileOpen(path, platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (!f) return kVMFail;
  std::uint32_t done = 0;
  const bool written = platform::FileWrite(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done) &&
                       done == bytes.size();
  // Closing happens even when the write failed, and a failed close makes the whole save fail.
  const bool closed = platform::FileClose(f);
  return written && closed ? kVMOk : kVMFail;
}

bool ReadWhole(const char* path, std::vector<std::uint8_t>& bytes, std::string& error) {
  platform::FileHandle f = platform::FileOpen(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  if (!f) {
    error = "the file cannot be opened";
    return false;
  }
  std::uint64_t size = 0;
  bool ok = platform::FileGetSize(f, &size);
  // Tested before the buffer is allocated. The limit also keeps the remaining length within the 32
  // bits FileRead takes.
  if (ok && size > kMaxFileSize) {
    error = "the file is too large";
    ok = false;
  }
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t at = 0;
    while (ok && at < bytes.size()) {
      std::uint32_t done = 0;
      // A read may return less than asked, so the loop goes on from where it stopped. One that
      // returns nothing counts as a failure; otherwise a file that became shorter would keep the
      // loop running forever.
      ok = platform::FileRead(f, bytes.data() + at, static_cast<std::uint32_t>(bytes.size() - at), &done) && done > 0;
      at += done;
    }
    if (!ok) error = "the file cannot be read";
  } else if (error.empty()) {
    error = "the file cannot be read";
  }
  platform::FileClose(f);
  return ok;
}

}  // namespace

std::int32_t TWVM::SaveBinary(const char* path) const {
  if (!path) return kVMFail;
  return WriteWhole(path, SaveBinaryBytes());
}

std::int32_t TWVM::SaveState(const char* path) const {
  if (!path) return kVMFail;
  return WriteWhole(path, SaveStateBytes());
}

std::int32_t TWVM::LoadBinary(const char* path) {
  std::vector<std::uint8_t> bytes;
  // A null path fails before loadError_ is touched, so the text of an earlier failure stays there;
  // when ReadWhole fails, it has set the reason.
  if (!path || !ReadWhole(path, bytes, loadError_)) return kVMFail;
  return LoadBinaryBytes(bytes);
}

std::int32_t TWVM::RestoreState(const char* path) {
  std::vector<std::uint8_t> bytes;
  if (!path || !ReadWhole(path, bytes, loadError_)) return kVMFail;
  return RestoreStateBytes(bytes);
}
