// The script grammar: a recursive-descent parser with backtracking over the
// scanner's tokens. Code goes to a pending buffer first, so that an
// alternative that does not match can be taken back; it reaches the machine
// at the end of every statement.
#include "scriptmachine/compiler/script_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/twlog/tw_sprintf.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/vm/twvm.h"

namespace {

constexpr std::size_t kMaxMessage = 127;  // characters of a message text
constexpr std::size_t kMaxLine = 255;     // characters of a whole report line
constexpr std::size_t kMaxName = 254;     // longest name an image stores
// Entries of the parser's stack: one for each level of nesting of values,
// conditions and blocks, so no source that fits a stack of this size is
// refused (the compiler parses on a thread with room for it).
constexpr int kMaxDepth = 10000;
constexpr std::uint32_t kMaxArray = 65536;  // elements of one array variable

constexpr const char* kNoNative = "Statement has no native function in this game";

std::uint32_t RealWord(float v) { return VMRealToWord(v); }
std::uint32_t NumberWord(std::uint32_t n) { return VMRealToWord(static_cast<float>(n)); }

std::int32_t Native(const char* name) { return ScriptNativeNumber(name); }

enum MemoWhat { kMemoExpression, kMemoObject, kMemoConstant, kMemoCoord, kMemoCondition };

}  // namespace

ScriptParser::ScriptParser(TWVM& vm, ScriptDefines& defines, std::string fileName, std::vector<ScriptTokenValue> tokens,
                           Sink sink)
    : vm_(vm), defines_(defines), file_(std::move(fileName)), tokens_(std::move(tokens)), sink_(std::move(sink)) {
  if (tokens_.empty() || tokens_.back().token != T_END_OF_INPUT) tokens_.push_back(ScriptTokenValue{});
  failed_.assign(tokens_.size() * 8, 0);
}

ScriptParser::~ScriptParser() = default;

// ------------------------------------------------------------------ reports

std::string ScriptParser::Prefix(const char* kind, std::int32_t line, const std::string& token) const {
  std::string t = token;
  if (t.size() > kMaxMessage) t.resize(kMaxMessage);
  return TWSPrintf("%s(%d) : %s near token \"%s\": ", file_.c_str(), line, kind, t.c_str()).Get();
}

void ScriptParser::Queue(std::int32_t level, std::string text) {
  if (text.size() > kMaxLine) text.resize(kMaxLine);
  reports_.push_back(PendingReport{level, std::move(text)});
  if (trial_ == 0) Flush();
}

void ScriptParser::ReportAt(bool error, const char* text, std::int32_t line, const std::string& token) {
  std::string body(text);
  if (body.size() > kMaxMessage) body.resize(kMaxMessage);
  Queue(error ? kVMLevelCompileError : kVMLevelNote, Prefix(error ? "error" : "warning", line, token) + body + "\n");
}

void ScriptParser::ReportError(const char* text) { ReportAt(true, text, Line(), Cur().text); }
void ScriptParser::ReportWarning(const char* text) { ReportAt(false, text, Line(), Cur().text); }
void ScriptParser::ReportInfo(const char* text) {
  std::string body(text);
  if (body.size() > kMaxMessage) body.resize(kMaxMessage);
  Queue(kVMLevelInfo, body + ": " + file_ + "\n");
}

// ------------------------------------------------------------------ tokens

std::int32_t ScriptParser::Tok(std::size_t ahead) const {
  const std::size_t at = pos_ + ahead;
  return at < tokens_.size() ? tokens_[at].token : T_END_OF_INPUT;
}

bool ScriptParser::Accept(std::int32_t token) {
  if (Tok() != token) return false;
  if (token != T_END_OF_INPUT) ++pos_;
  return true;
}

bool ScriptParser::AcceptSeq(std::initializer_list<std::int32_t> tokens) {
  std::size_t i = 0;
  for (std::int32_t t : tokens) {
    if (Tok(i++) != t) return false;
  }
  pos_ += tokens.size();
  return true;
}

bool ScriptParser::Expect(std::int32_t token) {
  if (Accept(token)) return true;
  if (trial_ == 0) {
    ReportError(TWSPrintf("parse error, expecting `%s'", ScriptTokenName(token)));
  }
  return false;
}

std::int32_t ScriptParser::Line() const {
  // Statements report the line on which they end: the last token taken.
  if (pos_ > 0) {
    const ScriptTokenValue& last = tokens_[pos_ - 1];
    return last.token == T_NEWLINE ? last.line + 1 : last.line;
  }
  return tokens_[0].line;
}

void ScriptParser::SkipLine() {
  while (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) ++pos_;
  Accept(T_NEWLINE);
}

void ScriptParser::SkipNewlines() {
  while (Accept(T_NEWLINE)) {
  }
}

// ------------------------------------------------------------------ emission

std::uint32_t ScriptParser::Here() const { return vm_.CodeSize() + static_cast<std::uint32_t>(pending_.size()); }

void ScriptParser::Emit(std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
  pending_.push_back(VMInstruction{op, mode, type, value, static_cast<std::uint32_t>(Line())});
}

void ScriptParser::EmitLine0(std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
  pending_.push_back(VMInstruction{op, mode, type, value, 0});
}

void ScriptParser::EmitCallNamed(const char* name) { EmitCall(static_cast<std::uint32_t>(Native(name))); }

void ScriptParser::Patch(std::uint32_t address, std::uint32_t op, std::uint32_t mode, std::uint32_t type,
                         std::uint32_t value, std::int32_t line) {
  const std::uint32_t base = vm_.CodeSize();
  if (address >= base) {
    if (address - base < pending_.size()) {
      pending_[address - base] = VMInstruction{op, mode, type, value, static_cast<std::uint32_t>(line)};
    }
    return;
  }
  vm_.SetInstruction(address, op, mode, type, value, static_cast<std::uint32_t>(line));
}

std::uint32_t ScriptParser::StringOffset(const std::string& text) {
  const std::size_t offset = vm_.DataSegment().size() + pendingData_;
  pendingStrings_.push_back(text);
  pendingData_ += std::strlen(text.c_str()) + 1;
  return static_cast<std::uint32_t>(offset);
}

ScriptParser::Mark ScriptParser::Save() const {
  return Mark{pos_, pending_.size(), pendingStrings_.size(), pendingData_, reports_.size(), lastArgKind_};
}

void ScriptParser::Restore(const Mark& m) {
  furthest_ = std::max(furthest_, pos_);
  pos_ = m.pos;
  pending_.resize(m.code);
  pendingStrings_.resize(m.strings);
  pendingData_ = m.dataSize;
  reports_.resize(m.reports);
  lastArgKind_ = m.lastArgKind;
}

void ScriptParser::Flush() {
  if (trial_ != 0) return;
  for (const std::string& s : pendingStrings_) vm_.AddString(s.c_str());
  pendingStrings_.clear();
  pendingData_ = 0;
  for (const VMInstruction& i : pending_) vm_.AddInstruction(i.opcode, i.mode, i.type, i.value, i.line);
  pending_.clear();
  for (PendingReport& r : reports_) {
    if (r.level == kVMLevelCompileError) ++errors_;
    sink_(r.level, r.text);
  }
  reports_.clear();
}

template <class F>
bool ScriptParser::Try(F f) {
  const Mark m = Save();
  bool ok = false;
  {
    // Left on every path; an abandoned parse unwinds all levels in one pass.
    struct Trial {
      int& t;
      ~Trial() { --t; }
    } trial{++trial_};
    ok = f();
  }
  if (!ok) Restore(m);
  if (trial_ == 0 && ok) Flush();
  return ok;
}

// Steps over an operator and parses its right-hand operand; when the operand
// does not parse, the operator is given back so the caller can stop there.
template <class F>
bool ScriptParser::TryOperand(F operand, bool skipNewlines) {
  const Mark m = Save();
  ++pos_;
  if (skipNewlines) SkipNewlines();
  if (Try(operand)) return true;
  Restore(m);
  return false;
}

// One level deeper in a recursive form; hostile nesting ends the parse.
template <class F>
bool ScriptParser::Nested(F f) {
  if (++depth_ > kMaxDepth) throw Abandon();
  const bool ok = f();
  --depth_;
  return ok;
}

bool ScriptParser::Memoized(int what, bool (ScriptParser::*parse)()) {
  const std::size_t key = pos_ * 8 + static_cast<std::size_t>(what);
  if (failed_[key] == stamp_) return false;
  if (++depth_ > kMaxDepth) {
    depth_ = 0;
    throw Abandon();
  }
  const bool ok = Try([&] { return (this->*parse)(); });
  --depth_;
  if (!ok) failed_[key] = stamp_;
  return ok;
}

// ------------------------------------------------------------------ compile stacks

std::uint32_t ScriptParser::PopBuild() {
  if (build_.empty()) {
    Queue(kVMLevelError, "Attempted to POP() an empty build stack\n");
    return 0;
  }
  const std::uint32_t v = build_.back();
  build_.pop_back();
  return v;
}

void ScriptParser::PatchExceptionJumps(std::size_t from) {
  // Only this block's jumps: an enclosing block's wait for its own end.
  while (exceptions_.size() > from) {
    Patch(exceptions_.back(), OP_JUMP, 2, 1, Here(), 0);
    exceptions_.pop_back();
  }
}

// ------------------------------------------------------------------ file structure

bool ScriptParser::CheckName(const std::string& name) {
  if (name.size() <= kMaxName) return true;
  ReportError(TWSPrintf("Name too long for a compiled image \"%.60s...\"", name.c_str()));
  return false;
}

int ScriptParser::Parse() {
  errors_ = 0;
  for (const ScannerReport& r : scannerReports) ReportAt(r.error, r.text.c_str(), r.line, r.token);
  try {
    int phase = 0;  // globals, then auto-runs, then declarations, then scripts
    for (;;) {
      ++stamp_;
      SkipNewlines();
      const std::int32_t t = Tok();
      if (t == T_END_OF_INPUT) break;
      int wanted = -1;
      if (t == T_GLOBAL) wanted = 0;
      if (t == T_RUN && Tok(1) == T_SCRIPT) wanted = 1;
      if (t == T_DEFINE) wanted = 2;
      if (t == T_BEGIN) wanted = 3;
      if (wanted < phase) {
        ReportError("parse error");
        SkipLine();
        continue;
      }
      phase = wanted;
      switch (wanted) {
        case 0: ParseGlobal(); break;
        case 1: ParseAutoRun(); break;
        case 2: ParseDefine(); break;
        default: ParseScript(); break;
      }
      Flush();
    }
  } catch (const Abandon&) {
    trial_ = 0;
    depth_ = 0;
    reports_.clear();
    pending_.clear();
    pendingStrings_.clear();
    pendingData_ = 0;
    ReportError("parser stack overflow");
    build_.clear();
    exceptions_.clear();
  }
  EndOfFile();
  return errors_ != 0 ? 1 : 0;
}

void ScriptParser::ParseGlobal() {
  Accept(T_GLOBAL);
  if (Accept(T_CONSTANT)) {
    if (Tok() != T_IDENTIFIER || Tok(1) != T_ASSIGN || Tok(2) != T_IDENTIFIER) {
      ReportError("parse error");
      SkipLine();
      return;
    }
    const std::string name = Cur().string;
    pos_ += 2;
    const std::string value = Cur().string;
    ++pos_;
    const std::int32_t v = defines_.LookupConstant(value);
    if (v == kNameNotFound) {
      ReportError(TWSPrintf("Unable to find constant \"%s\"", value.c_str()));
    } else if (!defines_.DefineConstant(name, v, DefineScope::Global,
                                        [&](const char* text) { ReportError(text); })) {
      ReportError(TWSPrintf("Unable to create global constant \"%s\"", name.c_str()));
    }
  } else if (Tok() == T_IDENTIFIER) {
    const std::string name = Cur().string;
    ++pos_;
    if (!CheckName(name)) {
      SkipLine();
      return;
    }
    if (Accept(T_OPENCOORD)) {
      const std::uint32_t count = Tok() == V_INTEGER ? static_cast<std::uint32_t>(Cur().integer) : 0;
      if (!Expect(V_INTEGER) || !Expect(T_CLOSECOORD)) {
        SkipLine();
        return;
      }
      const std::uint32_t n = count <= kMaxArray ? vm_.AddArrayVariable(name.c_str(), VM_REAL, count, true) : 0;
      if (n == 0) {
        ReportError(TWSPrintf("Unable to create global variable array \"%s\"", name.c_str()));
      } else {
        SetKind(n, 2);
      }
    } else {
      float initial = 0.0f;
      if (Accept(T_ASSIGN)) {
        if (Tok() == V_REAL) {
          initial = Cur().real;
        } else if (Tok() == V_INTEGER) {
          initial = static_cast<float>(Cur().integer);
        } else {
          ReportError("parse error");
          SkipLine();
          return;
        }
        ++pos_;
      }
      const std::uint32_t n = vm_.AddVariable(name.c_str(), VM_REAL, RealWord(initial), true);
      if (n == 0) {
        ReportError(TWSPrintf("Unable to create global variable \"%s\"", name.c_str()));
      } else {
        SetKind(n, 3);
      }
    }
  } else {
    ReportError("parse error");
    SkipLine();
    return;
  }
  if (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) {
    ReportError("parse error");
    SkipLine();
  }
}

void ScriptParser::ParseAutoRun() {
  AcceptSeq({T_RUN, T_SCRIPT});
  if (Tok() != T_IDENTIFIER) {
    ReportError("parse error, expecting `T_IDENTIFIER'");
    SkipLine();
    return;
  }
  const std::string name = Cur().string;
  ++pos_;
  ReportWarning(TWSPrintf("Autoruns will run in multiplayer too! \"%s\"", name.c_str()));
  autos_.push_back(name);
  if (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) {
    ReportError("parse error");
    SkipLine();
  }
}

bool ScriptParser::ParseParameters(std::vector<std::pair<std::string, std::uint32_t>>& params) {
  if (!Accept(T_OPENBRACKET)) return true;
  for (;;) {
    std::uint32_t kind = 3;
    if (Accept(O_TIMES)) kind = 1;
    if (Tok() != T_IDENTIFIER) return Expect(T_IDENTIFIER);
    params.emplace_back(Cur().string, kind);
    ++pos_;
    if (Accept(T_CLOSEBRACKET)) return true;
    if (!Expect(T_COMMA)) return false;
  }
}

void ScriptParser::ParseDefine() {
  Accept(T_DEFINE);
  if (!Expect(T_SCRIPT) || Tok() != T_IDENTIFIER) {
    if (Tok() != T_IDENTIFIER && pos_ > 0 && tokens_[pos_ - 1].token == T_SCRIPT) Expect(T_IDENTIFIER);
    SkipLine();
    return;
  }
  const std::string name = Cur().string;
  ++pos_;
  std::vector<std::pair<std::string, std::uint32_t>> params;
  if (!ParseParameters(params) || !CheckName(name)) {
    SkipLine();
    return;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    vm_.SetNamedKind(name.c_str(), static_cast<std::uint32_t>(i), params[i].second);
  }
  Flush();
  vm_.DeclareScript(name.c_str(), static_cast<std::uint32_t>(params.size()));
  if (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) {
    ReportError("parse error");
    SkipLine();
  }
}

void ScriptParser::ParseScript() {
  Accept(T_BEGIN);
  std::uint32_t type = 1;
  if (Accept(T_HELP)) {
    type = 2;
  } else if (AcceptSeq({T_QUEST, T_HELP}) || AcceptSeq({T_CHALLENGE, T_HELP})) {
    type = 4;
  } else if (AcceptSeq({T_TEMPLE, T_HELP})) {
    type = 8;
  } else if (AcceptSeq({T_TEMPLE, T_SPECIAL})) {
    type = 16;
  } else if (AcceptSeq({T_MULTIPLAYER, T_HELP})) {
    type = 64;
  } else if (Accept(T_MULTIPLAYER)) {
    type = 32;
  }
  // A header that does not parse loses its whole script: resume after its end.
  auto skipScript = [&] {
    while (Tok() != T_END_OF_INPUT && !(Tok() == T_END && Tok(1) == T_SCRIPT)) ++pos_;
    SkipLine();
  };
  if (!Expect(T_SCRIPT)) {
    skipScript();
    return;
  }
  if (Tok() != T_IDENTIFIER) {
    Expect(T_IDENTIFIER);
    skipScript();
    return;
  }
  script_ = Cur().string;
  ++pos_;
  std::vector<std::pair<std::string, std::uint32_t>> params;
  if (!ParseParameters(params) || !CheckName(script_)) {
    SkipLine();
    // The body still parses, so that its errors are found too.
  }
  Flush();
  if (vm_.AddScript(script_.c_str(), file_.c_str(), type) != kVMOk) {
    ReportError(TWSPrintf("Unable to begin script \"%s\"", script_.c_str()));
  }
  handlerDepth_ = 0;
  cinema_ = dialogue_ = speed_ = dual_ = cannon_ = false;
  const std::uint32_t except = Here();
  Emit(OP_EXCEPT, 1, 1, 0);
  PushBuild(except);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string& p = params[i].first;
    const std::uint32_t n = CheckName(p) ? vm_.AddVariable(p.c_str(), VM_REAL, 0, false) : 0;
    if (n == 0) {
      ReportError(TWSPrintf("Unable to create argument variable \"%s\"", p.c_str()));
      continue;
    }
    vm_.AddParameter();
    SetKind(n, params[i].second);
    vm_.SetNamedKind(script_.c_str(), static_cast<std::uint32_t>(i), params[i].second);
    Emit(OP_POP, 2, 2, n);
  }
  if (Tok() != T_NEWLINE) {
    ReportError("parse error, expecting `T_NEWLINE'");
    SkipLine();
  }
  ParseInitialisation();
  EmitLine0(OP_ENDEXCEPT, 2, 1, 0);
  if (Accept(T_START)) {
    if (Tok() != T_NEWLINE) {
      ReportError("parse error, expecting `T_NEWLINE'");
      SkipLine();
    }
  } else {
    ReportError("parse error, expecting `T_START'");
  }
  ParseStatements();
  const std::size_t exceptionBase = exceptions_.size();
  Emit(OP_ENDEXCEPT, 1, 1, 0);
  exceptions_.push_back(Here());
  Emit(OP_JUMP, 1, 1, 0);
  Patch(PopBuild(), OP_EXCEPT, 1, 1, Here(), Line());
  ParseHandlers();
  Emit(OP_FAILEXCEPT, 1, 1, 0);
  PatchExceptionJumps(exceptionBase);
  EmitLine0(OP_END, 0, 0, 0);
  Flush();
  defines_.ClearLocal();
  if (vm_.CheckScriptDefined(script_.c_str()) != kVMOk) {
    ReportError(TWSPrintf("Unable to add end  script \"%s\"", script_.c_str()));
  }
  if (AcceptSeq({T_END, T_SCRIPT})) {
    if (Tok() == T_IDENTIFIER) {
      const std::string end = Cur().string;
      ++pos_;
      if (end != script_) ReportError(TWSPrintf("Script %s is re-named %s at end", script_.c_str(), end.c_str()));
    } else {
      Expect(T_IDENTIFIER);
    }
    if (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) {
      ReportError("parse error");
      SkipLine();
    }
  } else {
    ReportError("parse error, expecting `T_END'");
    // Resume at the next script.
    while (Tok() != T_END_OF_INPUT && !(Tok() == T_BEGIN && pos_ > 0 && tokens_[pos_ - 1].token == T_NEWLINE &&
                                        Tok(1) != T_LOOP && Tok(1) != T_CINEMA && Tok(1) != T_CAMERA &&
                                        Tok(1) != T_DIALOGUE && Tok(1) != T_KNOWN && Tok(1) != T_DUAL &&
                                        Tok(1) != T_CANNON)) {
      ++pos_;
    }
  }
  if (!build_.empty()) {
    ReportError("Compile stack is non-empty");
    build_.clear();
  }
}

void ScriptParser::ParseInitialisation() {
  for (;;) {
    ++stamp_;
    SkipNewlines();
    if (Tok() == T_START || Tok() == T_END_OF_INPUT || Tok() == T_END) return;
    if (Accept(T_CONSTANT)) {
      if (Tok() != T_IDENTIFIER || Tok(1) != T_ASSIGN || Tok(2) != T_IDENTIFIER) {
        ReportError("parse error");
        SkipLine();
        continue;
      }
      const std::string name = Cur().string;
      const std::string value = tokens_[pos_ + 2].string;
      pos_ += 3;
      const std::int32_t v = defines_.LookupConstant(value);
      if (v == kNameNotFound) {
        ReportError(TWSPrintf("Unable to find constant \"%s\"", value.c_str()));
      } else if (!defines_.DefineConstant(name, v, DefineScope::Local, [&](const char* text) { ReportError(text); })) {
        ReportError(TWSPrintf("Unable to create local constant \"%s\"", name.c_str()));
      }
    } else if (Tok() == T_IDENTIFIER && Tok(1) == T_OPENCOORD) {
      const std::string name = Cur().string;
      pos_ += 2;
      const std::uint32_t count = Tok() == V_INTEGER ? static_cast<std::uint32_t>(Cur().integer) : 0;
      if (!Expect(V_INTEGER) || !Expect(T_CLOSECOORD)) {
        SkipLine();
        continue;
      }
      const std::uint32_t n =
          CheckName(name) && count <= kMaxArray ? vm_.AddArrayVariable(name.c_str(), VM_REAL, count, false) : 0;
      if (n == 0) {
        ReportError(TWSPrintf("Unable to create variable \"%s\"", name.c_str()));
      } else {
        SetKind(n, 2);
      }
    } else if (Tok() == T_IDENTIFIER && Tok(1) == T_ASSIGN) {
      const std::string name = Cur().string;
      pos_ += 2;
      const std::uint32_t n = CheckName(name) ? vm_.AddVariable(name.c_str(), VM_REAL, 0, false) : 0;
      if (n == 0) ReportError(TWSPrintf("Unable to create variable \"%s\"", name.c_str()));
      if (!ParseValueExpression()) {
        ReportError("parse error");
        SkipLine();
        continue;
      }
      if (n != 0) {
        SetKind(n, 3);
        Emit(OP_POP, 2, 2, n);
      }
    } else {
      ReportError("parse error");
      SkipLine();
      continue;
    }
    if (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) {
      ReportError("parse error");
      SkipLine();
    }
    Flush();
  }
}

void ScriptParser::EndOfFile() {
  Flush();
  while (!runs_.empty()) {
    const RunEntry r = runs_.back();
    runs_.pop_back();
    std::uint32_t id = vm_.FindScriptByName(r.name.c_str()) ? vm_.ScriptPosition(r.name.c_str()) : 0;
    if (id == 0) ReportError(TWSPrintf("Cannot run script \"%s\"; doesn't exist", r.name.c_str()));
    Patch(r.address, OP_RUN, r.background ? 2 : 1, 1, id, r.line);
  }
  while (!autos_.empty()) {
    const std::string name = autos_.back();
    autos_.pop_back();
    std::uint32_t id = vm_.FindScriptByName(name.c_str()) ? vm_.ScriptPosition(name.c_str()) : 0;
    if (id == 0) ReportError(TWSPrintf("Cannot autostart script \"%s\"; doesn't exist", name.c_str()));
    vm_.AddAutoStart(id);
  }
  Flush();
  vm_.CheckDeclarations();
  Flush();
  if (errors_ != 0) {
    ReportInfo(TWSPrintf("Compilation failed with %d errors", static_cast<int>(errors_)));
  } else {
    ReportInfo(TWSPrintf("Compilation successful: %d instructions in VM code", static_cast<int>(vm_.CodeSize())));
  }
  Flush();
}

// ------------------------------------------------------------------ statements

bool ScriptParser::AtBlockEnd() const {
  switch (Tok()) {
    case T_END:
    case T_UNTIL:
    case T_AVOIDWHEN:
    case T_ELSEIF:
    case T_ELSE:
    case T_END_OF_INPUT:
      return true;
    case T_BEGIN:
      // A new script: the current one lacks its end.
      return Tok(1) == T_SCRIPT || Tok(1) == T_HELP || Tok(1) == T_QUEST || Tok(1) == T_TEMPLE ||
             Tok(1) == T_MULTIPLAYER || (Tok(1) == T_CHALLENGE && Tok(2) == T_HELP);
    default:
      return false;
  }
}

void ScriptParser::ParseStatements() {
  for (;;) {
    ++stamp_;
    SkipNewlines();
    if (AtBlockEnd()) return;
    const std::size_t reports = errors_;
    const std::size_t start = pos_;
    furthest_ = pos_;
    if (!ParseStatement() || (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT)) {
      if (errors_ == reports || pos_ == start) {
        // Named at the first token no alternative could take.
        const ScriptTokenValue& at = tokens_[std::min(std::max(furthest_, pos_), tokens_.size() - 1)];
        ReportAt(true, "parse error", at.line, at.text);
      }
      SkipLine();
    }
    Flush();
  }
}

bool ScriptParser::ParseStatement() {
  if (++depth_ > kMaxDepth) throw Abandon();
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  switch (Tok()) {
    case T_RESERVED:
      ++pos_;
      ReportError("Use of reserved token.");
      ReportInfo("Use of reserved token.");
      return true;
    case T_IF: return ParseIf();
    case T_WHILE: return ParseWhile();
    case T_WAIT: return ParseWait();
    case T_RUN:
      if (Tok(1) == T_SCRIPT || Tok(1) == T_BACKGROUND) return ParseRun();
      break;
    case T_BEGIN: return ParseBlock();
    case T_STATE:
      if (Try([&] { return ParseState(); })) return true;
      break;
    default: break;
  }
  if (Try([&] { return ParseAssignment(); })) return true;
  return ParseNativeStatement();
}

bool ScriptParser::BlockAllowed(std::uint32_t flags) {
  const char* message = nullptr;
  if ((flags & kNeedDialogue) && !dialogue_) message = "Dialogue statement only valid in dialogue/cinema blocks";
  if ((flags & kNeedCinema) && !cinema_) message = "Camera statement only valid in cinema blocks";
  if ((flags & kNotDual) && dual_) message = "Camera statement not valid in dual blocks";
  if ((flags & kNeedCannon) && !cannon_) message = "Camera statement only valid in cannon blocks";
  if ((flags & kNeedSpeed) && !speed_) message = "Speed statement only valid in game speed blocks";
  if (!message) return true;
  ReportError(message);
  return false;
}

bool ScriptParser::ParseNativeStatement() {
  std::uint32_t flags = 0;
  if (Try([&] {
        const std::size_t code = pending_.size();
        if (!Walk(ScriptFormTree(kStatementForm), kStatementForm, &flags)) return false;
        // Outside its block a statement is refused: no code, only the report.
        if (!BlockAllowed(flags)) pending_.resize(code);
        return true;
      })) {
    return true;
  }
  if (Try([&] {
        if (!Walk(ScriptFormTree(kObjectStatementForm), kObjectStatementForm, &flags)) return false;
        Emit(OP_POP, 1, 4, 0);
        return true;
      })) {
    return true;
  }
  return Try([&] {
    if (!Walk(ScriptFormTree(kResourceForm), kResourceForm, &flags)) return false;
    Emit(OP_POP, 1, 2, 0);
    return true;
  });
}

bool ScriptParser::ParseIf() {
  Accept(T_IF);
  if (!ParseCondition()) return false;
  PushBuild(Here());
  Emit(OP_WAIT, 1, 1, 0);
  ParseStatements();
  PushBuild(Here());
  Emit(OP_JUMP, 1, 1, 0);
  while (Tok() == T_ELSEIF) {
    ++pos_;
    const std::uint32_t jump = PopBuild();
    Patch(PopBuild(), OP_WAIT, 2, 1, Here(), Line());
    if (!ParseCondition()) {
      ReportError("parse error");
      SkipLine();
    }
    PushBuild(Here());
    Emit(OP_WAIT, 1, 1, 0);
    ParseStatements();
    const std::uint32_t next = Here();
    Emit(OP_JUMP, 1, 1, 0);
    Patch(jump, OP_JUMP, 2, 1, next, Line());
    PushBuild(next);
  }
  if (Accept(T_ELSE)) {
    const std::uint32_t jump = PopBuild();
    Patch(PopBuild(), OP_WAIT, 2, 1, Here(), Line());
    Emit(OP_PUSH, 1, 6, 1);
    PushBuild(Here());
    Emit(OP_WAIT, 1, 1, 0);
    ParseStatements();
    const std::uint32_t next = Here();
    Emit(OP_JUMP, 1, 1, 0);
    Patch(jump, OP_JUMP, 2, 1, next, Line());
    PushBuild(next);
  }
  const std::uint32_t jump = PopBuild();
  const std::uint32_t wait = PopBuild();
  if (!AcceptSeq({T_END, T_IF})) return Expect(T_END) && Expect(T_IF);
  Patch(jump, OP_JUMP, 2, 1, Here(), Line());
  Patch(wait, OP_WAIT, 2, 1, Here(), Line());
  return true;
}

void ScriptParser::ParseHandlers() {
  for (;;) {
    ++stamp_;
    SkipNewlines();
    const bool until = Tok() == T_UNTIL;
    if (!until && Tok() != T_AVOIDWHEN) return;
    ++pos_;
    if (handlerDepth_ > 0) ReportError("It is naughty to have an exception within an exception");
    if (!ParseCondition()) {
      ReportError("parse error");
      SkipLine();
    }
    const std::uint32_t wait = Here();
    Emit(OP_WAIT, 1, 1, 0);
    if (until) {
      Emit(OP_PUSH, 1, 6, 0);
      EmitCallNamed("SET_WIDESCREEN");
      EmitCallNamed("END_GAME_SPEED");
      EmitCallNamed("END_DIALOGUE");
      EmitCallNamed("END_CAMERA_CONTROL");
    }
    ++handlerDepth_;
    ParseStatements();
    --handlerDepth_;
    if (until) {
      Emit(OP_BRKEXCEPT, 1, 1, 0);
      exceptions_.push_back(Here());
      Emit(OP_JUMP, 1, 1, 0);
    }
    Patch(wait, OP_WAIT, 2, 1, Here(), Line());
    Flush();
  }
}

bool ScriptParser::ParseWhile() {
  Accept(T_WHILE);
  PushBuild(Here());
  Emit(OP_EXCEPT, 1, 1, 0);
  const std::uint32_t loop = Here();
  if (!ParseCondition()) {
    PopBuild();
    return false;
  }
  PushBuild(Here());
  Emit(OP_WAIT, 1, 1, 0);
  ParseStatements();
  Emit(OP_JUMP, 1, 1, loop);
  Patch(PopBuild(), OP_WAIT, 2, 1, Here(), Line());
  const std::size_t exceptionBase = exceptions_.size();
  Emit(OP_ENDEXCEPT, 1, 1, 0);
  exceptions_.push_back(Here());
  Emit(OP_JUMP, 1, 1, 0);
  Patch(PopBuild(), OP_EXCEPT, 1, 1, Here(), Line());
  ParseHandlers();
  Emit(OP_FAILEXCEPT, 1, 1, 0);
  PatchExceptionJumps(exceptionBase);
  return AcceptSeq({T_END, T_WHILE}) || (Expect(T_END) && Expect(T_WHILE));
}

bool ScriptParser::ParseLoop() {
  const std::uint32_t except = Here();
  Emit(OP_EXCEPT, 1, 1, 0);
  PushBuild(except);
  const std::uint32_t loop = Here();
  ParseStatements();
  Emit(OP_JUMP, 1, 1, loop);
  const std::size_t exceptionBase = exceptions_.size();
  Patch(PopBuild(), OP_EXCEPT, 1, 1, Here(), Line());
  ParseHandlers();
  Emit(OP_FAILEXCEPT, 1, 1, 0);
  PatchExceptionJumps(exceptionBase);
  return AcceptSeq({T_END, T_LOOP}) || (Expect(T_END) && Expect(T_LOOP));
}

bool ScriptParser::ParseWait() {
  Accept(T_WAIT);
  Accept(T_UNTIL);
  const std::uint32_t start = Here();
  if (!ParseCondition()) return false;
  Emit(OP_WAIT, 1, 1, start);
  return true;
}

std::uint32_t ScriptParser::ParseArguments(const std::string& script, bool reminder) {
  std::uint32_t index = 0;
  if (Accept(T_OPENBRACKET)) {
    for (;;) {
      lastArgKind_ = 0;
      if (!ParseExpression()) {
        ReportError("parse error");
        return index;
      }
      const std::uint32_t kind = vm_.GetNamedKind(script.c_str(), index);
      if (kind == 0) {
        ReportError(TWSPrintf(
            "Script not defined yet. Define at top of file or move script above this calling point \"%s\"",
            script.c_str()));
      } else if ((kind == 3 && lastArgKind_ == 1) || (kind == 1 && lastArgKind_ != 1)) {
        ReportError(TWSPrintf("Incorrect arguments \"%s\", %d", script.c_str(), static_cast<int>(index + 1)));
      }
      lastArgKind_ = 0;
      ++index;
      if (Accept(T_CLOSEBRACKET)) break;
      if (!Expect(T_COMMA)) return index;
    }
  }
  Flush();
  if (index != vm_.GetParameterCount(script.c_str())) {
    ReportError(reminder ? TWSPrintf("Incorrect number of arguments to reminder\"%s\"", script.c_str()).Get()
                         : TWSPrintf("Incorrect number of arguments to script \"%s\"", script.c_str()).Get());
  }
  return index;
}

bool ScriptParser::ParseRun() {
  Accept(T_RUN);
  const std::uint32_t background = Accept(T_BACKGROUND) ? 1 : 0;
  if (!Expect(T_SCRIPT) || !(Tok() == T_IDENTIFIER || Expect(T_IDENTIFIER))) return false;
  const std::string name = Cur().string;
  ++pos_;
  ParseArguments(name, false);
  runs_.push_back(RunEntry{Line(), background, Here(), name});
  Emit(OP_RUN, 1, 1, 0);
  return true;
}

bool ScriptParser::ParseBlock() {
  Accept(T_BEGIN);
  auto statements = [&] { ParseStatements(); };
  auto startDialogue = [&] {
    const std::uint32_t a = Here();
    EmitCallNamed("START_DIALOGUE");
    Emit(OP_WAIT, 1, 1, a);
  };
  if (Accept(T_LOOP)) return ParseLoop();
  if (Accept(T_CINEMA) || Tok() == T_CAMERA) {
    const bool camera = Accept(T_CAMERA);
    startDialogue();
    const std::uint32_t b = Here();
    EmitCallNamed("START_CAMERA_CONTROL");
    Emit(OP_WAIT, 1, 1, b);
    EmitCallNamed("START_GAME_SPEED");
    if (!camera) {
      Emit(OP_PUSH, 1, 6, 1);
      EmitCallNamed("SET_WIDESCREEN");
    }
    cinema_ = dialogue_ = speed_ = true;
    statements();
    cinema_ = speed_ = false;
    if (!camera) {
      Emit(OP_PUSH, 1, 6, 0);
      EmitCallNamed("SET_WIDESCREEN");
    }
    EmitCallNamed("END_GAME_SPEED");
    EmitCallNamed("END_CAMERA_CONTROL");
    if (!Expect(T_END) || !Expect(camera ? T_CAMERA : T_CINEMA)) return false;
    if (Accept(T_WITH)) {
      if (!camera && Accept(T_WIDESCREEN)) {
        ReportError(kNoNative);
      } else {
        if (!Expect(T_DIALOGUE)) return false;
        statements();
        if (!Expect(T_END) || !Expect(T_DIALOGUE)) return false;
      }
    }
    EmitCallNamed("END_DIALOGUE");
    dialogue_ = false;
    return true;
  }
  if (Accept(T_DIALOGUE)) {
    if (dialogue_) ReportError("Cannot have nested BEGIN/END dialogue statements");
    startDialogue();
    dialogue_ = true;
    statements();
    dialogue_ = false;
    if (!Expect(T_END) || !Expect(T_DIALOGUE)) return false;
    EmitCallNamed("END_DIALOGUE");
    return true;
  }
  if (Accept(T_KNOWN)) {
    if (Accept(T_DIALOGUE)) {
      if (dialogue_) ReportError("Cannot have nested BEGIN/END dialogue statements");
      dialogue_ = true;
      statements();
      dialogue_ = false;
      return Expect(T_END) && Expect(T_KNOWN) && Expect(T_DIALOGUE);
    }
    if (!Expect(T_CINEMA)) return false;
    cinema_ = dialogue_ = speed_ = true;
    statements();
    cinema_ = dialogue_ = speed_ = false;
    return Expect(T_END) && Expect(T_KNOWN) && Expect(T_CINEMA);
  }
  if (Accept(T_DUAL)) {
    if (!Expect(T_CAMERA) || !Expect(T_TO)) return false;
    if (!cinema_) ReportError("Camera statement only valid in cinema blocks");
    if (dual_) ReportError("Cannot have nested BEGIN/END dual camera statements");
    if (!ParseObject()) return false;
    bool withPoint = false;
    if (Accept(T_WITH)) {
      withPoint = true;
      if (!ParseCoord()) return false;
      EmitCallNamed("CREATE_DUAL_CAMERA_WITH_POINT");
    } else {
      if (!ParseObject()) return false;
      EmitCallNamed("START_DUAL_CAMERA");
    }
    dual_ = true;
    statements();
    dual_ = false;
    if (!Expect(T_END)) return false;
    if (withPoint ? !Expect(T_DIALOGUE) : !(Expect(T_DUAL) && Expect(T_CAMERA))) return false;
    if (!cinema_) ReportError("Camera statement only valid in cinema blocks");
    EmitCallNamed("RELEASE_DUAL_CAMERA");
    return true;
  }
  if (Accept(T_CANNON)) {
    if (!cinema_) ReportError("Camera statement only valid in cinema blocks");
    ReportError(kNoNative);
    cannon_ = true;
    statements();
    cannon_ = false;
    return Expect(T_END) && Expect(T_CANNON);
  }
  return false;
}

bool ScriptParser::ParseState() {
  Accept(T_STATE);
  if (!ParseObject() || !ParseConstant()) return false;
  if (Tok() == T_POSITION) {
    ReportError(kNoNative);
    ++pos_;
    if (!ParseCoord()) return false;
    SkipNewlines();
    if (!Expect(T_FLOAT) || !ParseExpression()) return false;
    SkipNewlines();
    if (!Expect(T_ULONG) || !ParseExpression() || !Expect(T_COMMA) || !ParseExpression()) return false;
    return true;
  }
  EmitCallNamed("SET_SCRIPT_STATE");
  return true;
}

bool ScriptParser::ParseAssignOperator() {
  const std::int32_t op = Tok();
  switch (op) {
    case T_ASSIGN:
      ++pos_;
      Emit(OP_POP, 1, 1, 0);
      return ParseValueExpression();
    case O_ASSIGNPLUS:
    case O_ASSIGNMINUS:
    case O_ASSIGNTIMES:
    case O_ASSIGNDIVIDE:
    case O_ASSIGNMODULUS: {
      ++pos_;
      if (!ParseValueExpression()) return false;
      const std::uint32_t code = op == O_ASSIGNPLUS    ? OP_ADD
                                 : op == O_ASSIGNMINUS ? OP_MINUS
                                 : op == O_ASSIGNTIMES ? OP_TIMES
                                 : op == O_ASSIGNDIVIDE ? OP_DIVIDE
                                                        : OP_MODULUS;
      Emit(code, 1, 2, 0);
      return true;
    }
    case O_INCREMENT:
    case O_DECREMENT:
      ++pos_;
      EmitReal(1.0f);
      Emit(op == O_INCREMENT ? OP_ADD : OP_MINUS, 1, 2, 0);
      return true;
    default:
      return false;
  }
}

bool ScriptParser::ParseValueExpression() {
  if (Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return true;
  std::uint32_t flags = 0;
  return Try([&] { return Walk(ScriptFormTree(kResourceForm), kResourceForm, &flags); });
}

bool ScriptParser::ParseAssignment() {
  if (Tok() == T_IDENTIFIER && Tok(1) != T_OF) {
    const std::string name = Cur().string;
    ++pos_;
    std::uint32_t kind = 0;
    const std::uint32_t n = FindVariable(name, &kind);
    if (Accept(T_OPENCOORD)) {
      const bool literal = Tok() == V_INTEGER && Tok(1) == T_CLOSECOORD;
      if (literal) {
        EmitReal(static_cast<float>(Cur().integer));
        pos_ += 2;
      } else if (!ParseExpression() || !Accept(T_CLOSECOORD)) {
        return false;
      }
      if (n == 0) {
        ReportError(TWSPrintf("Variable \"%s\" not declared", name.c_str()));
      } else if (kind != 2 && kind != 1) {
        ReportError(TWSPrintf("Variable \"%s\" declared as an array or reference not a normal variable", name.c_str()));
      }
      Emit(OP_PUSH, kind == 1 ? 2 : 1, 7, NumberWord(n));
    } else {
      if (Tok() < T_ASSIGN || Tok() > O_DECREMENT) return false;  // the assignment operators, in token order
      if (n == 0) {
        ReportError(TWSPrintf("Variable \"%s\" not declared", name.c_str()));
      } else if (kind != 3 && kind != 0) {
        ReportError(TWSPrintf("Variable \"%s\" is an array or reference, so must be accessed as such", name.c_str()));
      }
      EmitReal(0.0f);
      Emit(OP_PUSH, 1, 7, NumberWord(n));
    }
    Emit(OP_REF_AND_OFFSET_PUSH, 2, 7, 0);
    if (!ParseAssignOperator()) return false;
    Emit(OP_REF_AND_OFFSET_POP, 2, 2, 0);
    return true;
  }
  // A property: constant "of" object.
  if (!ParseConstant() || !Accept(T_OF) || !ParseObject()) return false;
  Emit(OP_STACK_COPY, 0, 0, 1);
  Emit(OP_STACK_COPY, 0, 0, 1);
  Emit(OP_CALL, 1, 2, static_cast<std::uint32_t>(Native("GET_PROPERTY")));
  if (!ParseAssignOperator()) return false;
  Emit(OP_CALL, 1, 2, static_cast<std::uint32_t>(Native("SET_PROPERTY")));
  return true;
}

// ------------------------------------------------------------------ values

void ScriptParser::SetKind(std::uint32_t number, std::uint32_t kind) {
  vm_.SetVariableKind(number, kind);
  kinds_[number] = kind;
}

std::uint32_t ScriptParser::FindVariable(const std::string& name, std::uint32_t* kind) const {
  // The machine's own numbering: globals first (from 1), then the locals of
  // the script being compiled.
  std::uint32_t n = 0;
  const auto& globals = vm_.GlobalNames();
  for (std::size_t i = 0; i < globals.size() && n == 0; ++i) {
    if (globals[i].name == name) n = static_cast<std::uint32_t>(i + 1);
  }
  if (n == 0 && !vm_.Scripts().empty()) {
    const VMScript& s = *vm_.Scripts().back();
    for (std::size_t i = 0; i < s.localNames.size(); ++i) {
      if (s.localNames[i].name == name) {
        n = s.variableBase + static_cast<std::uint32_t>(i + 1);
        break;
      }
    }
  }
  if (n == 0) {
    *kind = 0;
  } else if (auto it = kinds_.find(n); it != kinds_.end()) {
    *kind = it->second;
  } else {
    *kind = vm_.GetVariableKind(n);
  }
  return n;
}

// term { ("+" | "-") term }: expressions (operand type 2) and coordinates
// (type 3) share the rule with their own terms.
bool ScriptParser::ParseSum(bool (ScriptParser::*term)(), std::uint32_t type) {
  if (!(this->*term)()) return false;
  for (;;) {
    const std::int32_t op = Tok();
    if (op != O_PLUS && op != O_MINUS) return true;
    if (!TryOperand([&] { return (this->*term)(); })) return true;
    Emit(op == O_PLUS ? OP_ADD : OP_MINUS, 1, type, 0);
  }
}

bool ScriptParser::ParseExpression() { return ParseSum(&ScriptParser::ParseTerm, 2); }

bool ScriptParser::ParseTerm() {
  if (!ParseUnary()) return false;
  for (;;) {
    const std::int32_t op = Tok();
    if (op != O_TIMES && op != O_DIVIDE && op != O_MODULUS) return true;
    if (!TryOperand([&] { return ParseUnary(); })) return true;
    Emit(op == O_TIMES ? OP_TIMES : op == O_DIVIDE ? OP_DIVIDE : OP_MODULUS, 1, 2, 0);
  }
}

bool ScriptParser::ParseUnary() {
  if (Tok() == O_MINUS) {
    ++pos_;
    if (!Nested([&] { return ParseUnary(); })) return false;
    Emit(OP_UMINUS, 1, 2, 0);
    return true;
  }
  return ParsePrimary();
}

bool ScriptParser::ParsePrimary() {
  struct Function {
    std::int32_t token;
    std::uint32_t op;
  };
  static constexpr Function kFunctions[] = {
      {T_TAN, OP_TAN},       {T_SIN, OP_SIN},       {T_COS, OP_COS},
      {T_ARCTAN, OP_ARCTAN}, {T_ARCSIN, OP_ARCSIN}, {T_ARCCOS, OP_ARCCOS},
      {T_SQUARE_ROOT, OP_SQUARE_ROOT}, {T_ABS, OP_ABS},
  };
  const std::int32_t t = Tok();
  if (t == V_INTEGER || t == V_REAL) {
    EmitReal(t == V_INTEGER ? static_cast<float>(Cur().integer) : Cur().real);
    ++pos_;
    return true;
  }
  for (const Function& f : kFunctions) {
    if (t == f.token) {
      ++pos_;
      if (!Nested([&] { return ParseUnary(); })) return false;
      Emit(f.op, 0, 0, 0);
      return true;
    }
  }
  if (t == T_OPENBRACKET && Try([&] {
        ++pos_;
        return Memoized(kMemoExpression, &ScriptParser::ParseExpression) && Accept(T_CLOSEBRACKET);
      })) {
    return true;
  }
  if (t == T_ARCTAN2) {
    ++pos_;
    if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression) || !Accept(T_OVER) ||
        !Memoized(kMemoExpression, &ScriptParser::ParseExpression)) {
      return false;
    }
    Emit(OP_ARCTAN2, 0, 0, 0);
    return true;
  }
  if (t == T_VARIABLE) {
    ++pos_;
    if (!Memoized(kMemoConstant, &ScriptParser::ParseConstant)) return false;
    Emit(OP_INTCAST, 1, 2, 0);
    return true;
  }
  if (t == T_IDENTIFIER && Tok(1) == T_OF) {
    const std::string name = Cur().string;
    pos_ += 2;
    std::int32_t v = defines_.LookupConstant(name);
    if (v == kNameNotFound) {
      ReportError(TWSPrintf("Unknown constant \"%s\"", name.c_str()));
      v = 0;
    }
    Emit(OP_PUSH, 1, 1, static_cast<std::uint32_t>(v));
    if (!Memoized(kMemoObject, &ScriptParser::ParseObject)) return false;
    EmitCallNamed("GET_PROPERTY");
    return true;
  }
  if (t == T_GET && Try([&] {
        ++pos_;
        if (!Memoized(kMemoConstant, &ScriptParser::ParseConstant) || !Accept(T_OF) ||
            !Memoized(kMemoObject, &ScriptParser::ParseObject)) {
          return false;
        }
        EmitCallNamed("GET_PROPERTY");
        return true;
      })) {
    return true;
  }
  if (AcceptSeq({T_ALIGNMENT, T_OF, T_PLAYER})) {
    Emit(OP_PUSH, 1, 1, 0);
    EmitCallNamed("GET_ALIGNMENT");
    return true;
  }
  if (t == T_INFLUENCE && Tok(1) == T_AT) {
    pos_ += 2;
    EmitReal(1.0f);
    Emit(OP_PUSH, 1, 6, 0);
    if (!Memoized(kMemoCoord, &ScriptParser::ParseCoord)) return false;
    EmitCallNamed("GET_INFLUENCE");
    return true;
  }
  std::uint32_t flags = 0;
  if (Try([&] { return Walk(ScriptFormTree(kExpressionForm), kExpressionForm, &flags); })) return true;
  return Memoized(kMemoObject, &ScriptParser::ParseObject);
}

bool ScriptParser::ParseObject() {
  const std::int32_t t = Tok();
  if (t == T_ADDRESSOF || (t == T_IDENTIFIER && Tok(1) != T_OF)) return ParseVariableRead();
  std::uint32_t flags = 0;
  if (Try([&] { return Walk(ScriptFormTree(kObjectForm), kObjectForm, &flags); })) return true;
  return Try([&] { return Walk(ScriptFormTree(kObjectStatementForm), kObjectStatementForm, &flags); });
}

bool ScriptParser::ParseVariableRead() {
  const bool address = Accept(T_ADDRESSOF);
  if (Tok() != T_IDENTIFIER) return false;
  const std::string name = Cur().string;
  ++pos_;
  std::uint32_t kind = 0;
  const std::uint32_t n = FindVariable(name, &kind);
  if (n == 0) ReportError(TWSPrintf("Variable \"%s\" not declared", name.c_str()));
  if (!Accept(T_OPENCOORD)) {
    if (n != 0 && (kind == 2 || (address && kind == 1))) {
      ReportError(TWSPrintf("Variable \"%s\" is an array or reference, so must be accessed as such", name.c_str()));
    }
    if (address) {
      Emit(OP_PUSH, 1, 7, NumberWord(n));
      Emit(OP_REF_PUSH, 1, 7, 0);
      lastArgKind_ = 1;
    } else {
      Emit(OP_PUSH, 2, 7, NumberWord(n));
      lastArgKind_ = static_cast<std::int32_t>(kind);
    }
    return true;
  }
  const bool reference = kind == 1;
  if (n != 0 && kind != 1 && kind != 2) {
    ReportError(TWSPrintf("Variable \"%s\" declared as an array or reference not a normal variable", name.c_str()));
  }
  if (Tok() == V_INTEGER && Tok(1) == T_CLOSECOORD) {
    const std::int32_t index = Cur().integer;
    pos_ += 2;
    if (!reference) {
      const std::uint32_t element = NumberWord(n + static_cast<std::uint32_t>(index));
      Emit(OP_PUSH, address ? 1 : 2, 7, element);
      if (address) Emit(OP_REF_PUSH, 1, 7, 0);
    } else {
      EmitReal(static_cast<float>(index));
      Emit(OP_PUSH, 2, 7, NumberWord(n));
      Emit(OP_REF_ADD_PUSH, address ? 2 : 1, 7, 0);
    }
  } else {
    const std::int32_t saved = lastArgKind_;
    if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression) || !Accept(T_CLOSECOORD)) return false;
    lastArgKind_ = saved;
    if (!reference && !address) {
      Emit(OP_PUSH, 1, 2, NumberWord(n));
      Emit(OP_ADD, 1, 2, 0);
      Emit(OP_REF_PUSH, 2, 7, 0);
    } else if (!reference) {
      Emit(OP_PUSH, 1, 7, NumberWord(n));
      Emit(OP_REF_ADD_PUSH, 2, 7, 0);
    } else {
      Emit(OP_PUSH, 2, 7, NumberWord(n));
      if (address) {
        Emit(OP_REF_ADD_PUSH, 2, 7, 0);
      } else {
        Emit(OP_REF_ADD_PUSH, 1, 2, 0);
      }
    }
  }
  lastArgKind_ = address ? 1 : 3;
  return true;
}

bool ScriptParser::NamedConstant(const char* name, const char* missing, std::int32_t* value) {
  *value = defines_.LookupConstant(name);
  if (*value != kNameNotFound) return true;
  ReportError(missing);
  *value = 0;
  return false;
}

bool ScriptParser::ParseConstant() {
  const std::int32_t t = Tok();
  if (t == T_IDENTIFIER) {
    const std::string name = Cur().string;
    ++pos_;
    std::int32_t v = defines_.LookupConstant(name);
    if (v == kNameNotFound) {
      ReportError(TWSPrintf("Unknown constant \"%s\"", name.c_str()));
      v = 0;
    }
    Emit(OP_PUSH, 1, 1, static_cast<std::uint32_t>(v));
    return true;
  }
  if (t == T_CONSTANT) {
    if (Try([&] {
          ++pos_;
          if (!Accept(T_FROM) || !Memoized(kMemoConstant, &ScriptParser::ParseConstant) || !Accept(T_TO) ||
              !Memoized(kMemoConstant, &ScriptParser::ParseConstant)) {
            return false;
          }
          EmitCallNamed("RANDOM_ULONG");
          return true;
        })) {
      return true;
    }
    ++pos_;
    if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
    Emit(OP_INTCAST, 1, 1, 0);
    return true;
  }
  std::uint32_t flags = 0;
  return Try([&] { return Walk(ScriptFormTree(kConstantForm), kConstantForm, &flags); });
}

bool ScriptParser::ParseCoord() { return ParseSum(&ScriptParser::ParseCoordTerm, 3); }

bool ScriptParser::ParseCoordTerm() {
  // expression "*" coordinate
  if (Try([&] {
        if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression) || !Accept(O_TIMES)) return false;
        if (!ParseCoordUnary()) return false;
        Emit(OP_TIMES, 1, 3, 0);
        return true;
      })) {
    return true;
  }
  if (!ParseCoordUnary()) return false;
  while (Tok() == O_DIVIDE) {
    if (!TryOperand([&] { return Memoized(kMemoExpression, &ScriptParser::ParseExpression); })) return true;
    Emit(OP_DIVIDE, 1, 3, 0);
  }
  return true;
}

bool ScriptParser::ParseCoordUnary() {
  if (Tok() == O_MINUS) {
    ++pos_;
    if (!Nested([&] { return ParseCoordUnary(); })) return false;
    Emit(OP_UMINUS, 1, 3, 0);
    return true;
  }
  return ParseCoordPrimary();
}

bool ScriptParser::ParseCoordPrimary() {
  const std::int32_t t = Tok();
  if (t == T_OPENCOORD) {
    if (Try([&] {
          ++pos_;
          if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
          Emit(OP_INTCAST, 1, 3, 0);
          if (!Accept(T_COMMA) || !Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
          Emit(OP_INTCAST, 1, 3, 0);
          if (Accept(T_CLOSECOORD)) {
            Emit(OP_PUSH, 1, 3, 0);
            Emit(OP_SWAP, 1, 1, 0);
            return true;
          }
          if (!Accept(T_COMMA) || !Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
          Emit(OP_INTCAST, 1, 3, 0);
          return Accept(T_CLOSECOORD);
        })) {
      return true;
    }
    return Try([&] {
      ++pos_;
      if (!Memoized(kMemoObject, &ScriptParser::ParseObject) || !Accept(T_CLOSECOORD)) return false;
      EmitCallNamed("GET_POSITION");
      return true;
    });
  }
  if (t == T_OPENBRACKET && Try([&] {
        ++pos_;
        return Memoized(kMemoCoord, &ScriptParser::ParseCoord) && Accept(T_CLOSEBRACKET);
      })) {
    return true;
  }
  std::uint32_t flags = 0;
  return Try([&] { return Walk(ScriptFormTree(kCoordForm), kCoordForm, &flags); });
}

bool ScriptParser::ParseCondition() {
  if (!ParseAndCondition()) return false;
  while (Tok() == O_OR) {
    if (!TryOperand([&] { return ParseAndCondition(); }, true)) return true;
    Emit(OP_OR, 1, 1, 0);
  }
  return true;
}

bool ScriptParser::ParseAndCondition() {
  if (!ParseNotCondition()) return false;
  while (Tok() == O_AND) {
    if (!TryOperand([&] { return ParseNotCondition(); }, true)) return true;
    Emit(OP_AND, 1, 1, 0);
  }
  return true;
}

bool ScriptParser::ParseNotCondition() {
  if (Tok() == O_NOT) {
    ++pos_;
    if (!Nested([&] { return ParseNotCondition(); })) return false;
    Emit(OP_NOT, 1, 1, 0);
    return true;
  }
  return Memoized(kMemoCondition, &ScriptParser::ParseConditionAtom);
}

bool ScriptParser::ParseConditionAtom() {
  if (Tok() == T_OPENBRACKET && Try([&] {
        ++pos_;
        return ParseCondition() && Accept(T_CLOSEBRACKET);
      })) {
    return true;
  }
  std::uint32_t flags = 0;
  if (Try([&] { return Walk(ScriptFormTree(kConditionForm), kConditionForm, &flags); })) return true;
  // coordinate ["not"] "near" / "at" coordinate
  if (Try([&] {
        if (!Memoized(kMemoCoord, &ScriptParser::ParseCoord)) return false;
        const bool negate = Accept(O_NOT);
        if (Accept(T_NEAR)) {
          if (!Memoized(kMemoCoord, &ScriptParser::ParseCoord)) return false;
          EmitCallNamed("GET_DISTANCE");
          if (!OptionalValue(T_RADIUS, 1.0f)) return false;
          Emit(OP_LT, 1, 2, 0);
        } else if (Accept(T_AT)) {
          if (!Memoized(kMemoCoord, &ScriptParser::ParseCoord)) return false;
          EmitCallNamed("GET_DISTANCE");
          EmitReal(0.0f);
          Emit(OP_EQ, 1, 2, 0);
        } else {
          return false;
        }
        if (negate) Emit(OP_NOT, 1, 1, 0);
        return true;
      })) {
    return true;
  }
  // object "is" ["not"] constant; object ["not"] "exists"
  if (Try([&] {
        if (!Memoized(kMemoObject, &ScriptParser::ParseObject)) return false;
        if (Accept(T_IS)) {
          const bool negate = Accept(O_NOT);
          if (!Memoized(kMemoConstant, &ScriptParser::ParseConstant)) return false;
          Emit(OP_SWAP, 1, 1, 0);
          Emit(OP_CALL, 1, 2, static_cast<std::uint32_t>(Native("GET_PROPERTY")));
          Emit(OP_INTCAST, 1, 6, 0);
          if (negate) Emit(OP_NOT, 1, 1, 0);
          return true;
        }
        const bool negate = Accept(O_NOT);
        if (!Accept(T_EXISTS)) return false;
        Emit(OP_INTCAST, 1, 4, 0);
        EmitCallNamed("THING_VALID");
        if (negate) Emit(OP_NOT, 1, 1, 0);
        return true;
      })) {
    return true;
  }
  return Try([&] {
    if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
    if (Accept(T_SECONDS)) {
      Emit(OP_SLEEP, 1, 2, 0);
      return true;
    }
    struct Comparison {
      std::int32_t token;
      std::uint32_t op;
    };
    static constexpr Comparison kComparisons[] = {{E_EQ, OP_EQ},   {E_NEQ, OP_NEQ}, {E_GEQ, OP_GEQ},
                                                  {E_LEQ, OP_LEQ}, {E_GT, OP_GT},   {E_LT, OP_LT}};
    for (const Comparison& c : kComparisons) {
      if (Accept(c.token)) {
        if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
        Emit(c.op, 1, 2, 0);
        return true;
      }
    }
    return false;
  });
}

bool ScriptParser::ParseString() {
  if (Tok() != V_STRING) return false;
  Emit(OP_PUSH, 1, 1, StringOffset(Cur().string));
  ++pos_;
  return true;
}

// ------------------------------------------------------------------ native forms

bool ScriptParser::Walk(const ScriptFormNode& node, ScriptFormKind kind, std::uint32_t* flags) {
  if (!node.children.empty() && ++depth_ > kMaxDepth) throw Abandon();
  struct Leave {
    int& d;
    bool on;
    ~Leave() {
      if (on) --d;
    }
  } leave{depth_, !node.children.empty()};
  // Keywords first: they decide without trying anything.
  for (const auto& child : node.children) {
    if (child->step.kind != ScriptFormStep::Keyword || child->step.value != Tok()) continue;
    const Mark m = Save();
    ++pos_;
    if (Walk(*child, kind, flags)) return true;
    Restore(m);
  }
  for (const auto& child : node.children) {
    if (child->step.kind == ScriptFormStep::Keyword) continue;
    const Mark m = Save();
    if (Try([&] { return Step(child->step) && Walk(*child, kind, flags); })) return true;
    Restore(m);
  }
  if (node.endFlags == 0) return false;
  if (kind == kStatementForm && Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) return false;
  *flags = node.endFlags - 1;
  return true;
}

bool ScriptParser::OptionalValue(std::int32_t keyword, float absent) {
  if (Tok() == keyword) {
    const Mark m = Save();
    ++pos_;
    if (Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return true;
    Restore(m);
  }
  EmitReal(absent);
  return true;
}

bool ScriptParser::Step(const ScriptFormStep& step) {
  switch (step.kind) {
    case ScriptFormStep::Keyword:
      return Accept(step.value);
    case ScriptFormStep::Symbol:
      return Symbol(step.value);
    case ScriptFormStep::PushInteger:
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(step.value));
      return true;
    case ScriptFormStep::PushBool:
      Emit(OP_PUSH, 1, VM_BOOL, static_cast<std::uint32_t>(step.value));
      return true;
    case ScriptFormStep::PushCoord:
      Emit(OP_PUSH, 1, VM_COORD, RealWord(static_cast<float>(step.value)));
      return true;
    case ScriptFormStep::PushThing:
      Emit(OP_PUSH, 1, VM_THING, static_cast<std::uint32_t>(step.value));
      return true;
    case ScriptFormStep::PushCamera:
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(cameraConstant_));
      return true;
    case ScriptFormStep::PushChallenge:
      for (const VMInstruction& i : challenge_) pending_.push_back(i);
      return true;
    case ScriptFormStep::Call:
      EmitCall(static_cast<std::uint32_t>(step.value));
      return true;
    case ScriptFormStep::Not:
      Emit(OP_NOT, 1, 1, 0);
      return true;
    case ScriptFormStep::SwapTimeBelowPosition:
      Emit(OP_SWAP, 1, 2, 4);
      return true;
    case ScriptFormStep::Refuse:
      ReportError(kNoNative);
      return true;
  }
  return false;
}

bool ScriptParser::Symbol(std::int32_t symbol) {
  auto expression = [&] { return Memoized(kMemoExpression, &ScriptParser::ParseExpression); };
  auto object = [&] { return Memoized(kMemoObject, &ScriptParser::ParseObject); };
  auto constant = [&] { return Memoized(kMemoConstant, &ScriptParser::ParseConstant); };
  auto boolean = [&](bool v) {
    Emit(OP_PUSH, 1, VM_BOOL, v ? 1 : 0);
    return true;
  };
  auto option = [&](std::initializer_list<std::int32_t> words, bool absentValue = false) {
    return boolean(AcceptSeq(words) ? !absentValue : absentValue);
  };
  auto choice = [&](std::int32_t one, std::int32_t zero) {
    if (Accept(one)) return boolean(true);
    if (Accept(zero)) return boolean(false);
    return false;
  };
  switch (symbol) {
    case S_object: return object();
    case S_expression: return expression();
    case S_constant: return constant();
    case S_coord_expression: return Memoized(kMemoCoord, &ScriptParser::ParseCoord);
    case S_string:
    case S_comp_string: return ParseString();
    case S_types: {
      if (Tok() == T_MARKER) return Symbol(S_marker);
      if (!constant()) return false;
      if (Tok() == T_IDENTIFIER || Tok() == T_CONSTANT) {
        const Mark m = Save();
        if (constant()) return true;
        Restore(m);
      }
      Emit(OP_PUSH, 1, VM_INTEGER, 5000);
      return true;
    }
    case S_camera_enum: {
      if (Tok() != T_IDENTIFIER || Tok(1) != T_IDENTIFIER) return false;
      const std::string first = Cur().string;
      const std::string second = tokens_[pos_ + 1].string;
      pos_ += 2;
      std::int32_t v = defines_.LookupPrefixedConstant(first, second);
      if (v == kNameNotFound) v = defines_.LookupConstant(second);
      if (v == kNameNotFound) {
        ReportError(TWSPrintf("Unknown camera enumeration \"%s\"", (first + second).c_str()));
        v = 0;
      }
      cameraConstant_ = v;
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(v));
      return true;
    }
    case S_spirit_type: {
      std::int32_t v = 0;
      if (AcceptSeq({T_GOOD, T_SPIRIT})) {
        NamedConstant("SCRIPT_SPIRIT_TYPE_GOOD", "Good undeclared", &v);
      } else if (AcceptSeq({T_EVIL, T_SPIRIT})) {
        NamedConstant("SCRIPT_SPIRIT_TYPE_EVIL", "Evil undeclared", &v);
      } else {
        return false;
      }
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(v));
      return true;
    }
    case S_marker: {
      if (!Accept(T_MARKER)) return false;
      std::int32_t v = 0;
      NamedConstant("SCRIPT_OBJECT_TYPE_MARKER", "Marker undeclared", &v);
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(v));
      Emit(OP_PUSH, 1, VM_INTEGER, 0);
      return true;
    }
    case S_thing:
    case S_opt_object: {
      const Mark m = Save();
      if (object()) return true;
      Restore(m);
      Emit(OP_PUSH, 1, VM_THING, 0);
      return true;
    }
    case S_opt_narrator:
      if (Tok() == T_BY) {
        const Mark m = Save();
        ++pos_;
        if (object()) return true;
        Restore(m);
      }
      Emit(OP_PUSH, 1, VM_THING, 0);
      return true;
    case S_soundbank: {
      if (Tok() == T_IDENTIFIER) return constant();
      std::int32_t v = 0;
      NamedConstant("AUDIO_SFX_BANK_TYPE_IN_GAME", "Unable to find default audio bank constant", &v);
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(v));
      return true;
    }
    case S_challenge_id: {
      // Written first, pushed last: kept aside until the form asks for it.
      const std::size_t from = pending_.size();
      if (!constant()) return false;
      challenge_.assign(pending_.begin() + static_cast<std::ptrdiff_t>(from), pending_.end());
      pending_.resize(from);
      return true;
    }
    case S_snap_col: return choice(T_QUEST, T_CHALLENGE);
    case S_snap_pos:
      if (AcceptSeq({T_AT, T_POSITION})) return Memoized(kMemoCoord, &ScriptParser::ParseCoord);
      EmitCallNamed("GET_CAMERA_POSITION");
      return true;
    case S_snap_foc:
      if (Accept(T_FOCUS)) return Memoized(kMemoCoord, &ScriptParser::ParseCoord);
      EmitCallNamed("GET_CAMERA_FOCUS");
      return true;
    case S_snap_suc: return Accept(T_SUCCESS) && expression();
    case S_snap_align: return Accept(T_ALIGNMENT) && expression();
    case S_snapfunc: {
      if (Tok() != T_IDENTIFIER) return false;
      const std::string name = Cur().string;
      ++pos_;
      Emit(OP_PUSH, 1, VM_INTEGER, StringOffset(name));
      Emit(OP_PUSH, 1, VM_INTEGER, ParseArguments(name, true));
      return true;
    }
    case S_take_pic: return option({T_TAKING, T_PICTURE});
    case S_opt_expression: {
      const Mark m = Save();
      if (Tok() != T_NEWLINE && expression()) return true;
      Restore(m);
      EmitReal(0.0f);
      return true;
    }
    case S_speed_expression: return OptionalValue(T_SPEED, 1.0f);
    case S_time: return OptionalValue(T_TIME, 1.0f);
    case S_opt_time_24: return OptionalValue(T_TIME, 86400.0f);
    case S_opt_time_0: return OptionalValue(T_TIME, 0.0f);
    case S_opt_time_2: return OptionalValue(T_TIME, 2.0f);
    case S_opt_angular_velocity:
      if (AcceptSeq({T_ANGULAR, T_X})) {
        return expression() && Accept(T_Y) && expression() && Accept(T_Z) && expression();
      }
      EmitReal(0.0f);
      EmitReal(0.0f);
      EmitReal(0.0f);
      return true;
    case S_calm: return OptionalValue(T_CALM, 0.0f);
    case S_loop: return OptionalValue(T_LOOP, 1.0f);
    case S_opt_radius: return OptionalValue(T_RADIUS, 1.0f);
    case S_opt_radius_0: return OptionalValue(T_RADIUS, 0.0f);
    case S_opt_strength: return OptionalValue(T_STRENGTH, 0.0f);
    case S_default_100_percentage: return OptionalValue(T_PERCENTAGE, 1.0f);
    case S_opt_zk_param:
      if (AcceptSeq({T_WITH, T_NUMBER})) return expression();
      EmitReal(0.0f);
      return true;
    case S_opt_at_expression: return OptionalValue(T_AT, 0.0f);
    case S_opt_fixed: return option({T_WITH, T_FIXED, T_HEIGHT});
    case S_from_sky: return option({T_FROM, T_SKY});
    case S_in_world: return option({T_IN, T_WORLD});
    case S_opt_extra: return option({T_EXTRA});
    case S_opt_forces_destroy: return option({T_DESTROYS, T_WHEN, T_PLACED});
    case S_exclude_scripted: return option({T_EXCLUDING, T_SCRIPTED});
    case S_opt_sound: return option({T_WITH, T_SOUND});
    case S_opt_3d: return option({T_3D});
    case S_flock_leader: return option({T_AS, T_LEADER});
    case S_opt_single: return option({T_SINGLE, T_LINE});
    case S_opt_pause_on_trigger: return option({T_WITH, T_PAUSE, T_ON, T_TRIGGER});
    case S_opt_no_change_status: return option({T_WITHOUT, T_HAND, T_MODIFY});
    case S_opt_say: return option({T_SAY});
    case S_opt_without_reaction: return option({T_WITHOUT, T_REACTION}, true);
    case S_enable_disable: return choice(T_ENABLE, T_DISABLE);
    case S_up_down: return choice(T_UP, T_DOWN);
    case S_influence_type:
      if (Accept(T_INFLUENCE)) return boolean(false);
      if (AcceptSeq({T_RAW, T_INFLUENCE})) return boolean(true);
      return false;
    case S_enter_exit: return choice(T_ENTER, T_EXIT);
    case S_pause_unpause: return choice(T_PAUSE, T_UNPAUSE);
    case S_open_close: return choice(T_OPEN, T_CLOSE);
    case S_left_right: return choice(T_LEFT, T_RIGHT);
    case S_direction: return choice(T_FORWARD, T_REVERSE);
    case S_playing_side: return choice(T_HOME, T_AWAY);
    case S_opt_delete_type: {
      std::uint32_t v = 0;
      if (AcceptSeq({T_WITH, T_FADE})) {
        v = 1;
      } else if (AcceptSeq({T_WITH, T_EXPLODE})) {
        v = 2;
      } else if (AcceptSeq({T_WITH, T_TEMPLE, T_EXPLODE})) {
        v = 3;
      }
      Emit(OP_PUSH, 1, VM_INTEGER, v);
      return true;
    }
    case S_interaction: {
      std::uint32_t v = 0;
      if (AcceptSeq({T_WITH, T_INTERACTION})) {
        v = 1;
      } else if (AcceptSeq({T_WITHOUT, T_INTERACTION})) {
        v = 2;
      }
      Emit(OP_PUSH, 1, VM_INTEGER, v);
      return true;
    }
    default:
      return false;
  }
}
