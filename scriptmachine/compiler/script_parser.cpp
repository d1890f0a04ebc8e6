// The script grammar: a recursive-descent parser with backtracking over the
// scanner's tokens. Code goes to a pending buffer first, so that an
// alternative that does not match can be taken back; it reaches the machine
// at the end of every statement.
#include "scriptmachine/compiler/script_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/twlog/tw_sprintf.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/script_parser_internal.h"
#include "scriptmachine/vm/twvm.h"

using namespace script_parser_detail;

// Drives one file from its token list to finished code. Parse takes the top-level items in a fixed
// order, hands each to its own method and flushes after it; EndOfFile settles what had to wait for
// the whole file. Code, strings and reports wait in buffers that Flush empties together, and it
// holds them back while trial_ is nonzero. Jump targets and script ids not yet known go out as
// placeholders, whose addresses stay in build_, exceptions_ and runs_ until Patch fills them in.
ScriptParser::ScriptParser(TWVM& vm, ScriptDefines& defines, std::string fileName, std::vector<ScriptTokenValue> tokens,
                           Sink sink)
    : vm_(vm), defines_(defines), file_(std::move(fileName)), tokens_(std::move(tokens)), sink_(std::move(sink)) {
  // Cur() reads tokens_[pos_] without a bounds check and the skipping loops stop at
  // T_END_OF_INPUT, so the list needs a closing entry even when the scanner gave no tokens.
  if (tokens_.empty() || tokens_.back().token != T_END_OF_INPUT) tokens_.push_back(ScriptTokenValue{});
  // Eight memo slots per token, the closing one included, so this has to follow the push above.
  // Zero matches no statement, because stamp_ starts at 1 and counts up.
  failed_.assign(tokens_.size() * 8, 0);
}

ScriptParser::~ScriptParser() = default;

// ------------------------------------------------------------------ reports

std::string ScriptParser::Prefix(const char* kind, std::int32_t line, const std::string& token) const {
  std::string t = token;
  if (t.size() > kMaxMessage) t.resize(kMaxMessage);
  return TWSPrintf("%s(%d) : %s near token \"%s\": ", file_.c_str(), line, kind, t.c_str()).Get();
}

// Outside a trial the report goes out at once, and the flush takes the pending code and strings
// with it. Inside a trial it waits, so that taking the alternative back can drop the report before
// it is counted as an error.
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

bool ScriptParser::Expect(std::int32_t token) {
  // A mismatch leaves the token unread. During a trial it is also silent, since another
  // alternative may still match; the caller just sees false.
  if (Accept(token)) return true;
  if (trial_ == 0) {
    ReportError(TWSPrintf("parse error, expecting `%s'", ScriptTokenName(token)));
  }
  return false;
}

// Error recovery: the rest of the line is dropped together with its newline, so that parsing
// resumes at the next line. At the end of input the position stays put.
void ScriptParser::SkipLine() {
  while (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) ++pos_;
  Accept(T_NEWLINE);
}

// ------------------------------------------------------------------ emission

void ScriptParser::EmitCallNamed(const char* name) { EmitCall(static_cast<std::uint32_t>(Native(name))); }

// Addresses count from the start of the machine's code, with the pending buffer following on. With
// CodeSize() at 100, address 103 is pending_[3], while address 98 is already in the machine and is
// rewritten there. An address beyond the pending code is ignored, which can happen once an
// abandoned parse has dropped its buffer.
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

// Gives the offset the string will have once flushed. With 40 bytes in the data segment and
// nothing pending, "abc" gets 40 and the next string 44, the terminator included. This holds as
// long as Flush adds the strings in the order they were queued.
std::uint32_t ScriptParser::StringOffset(const std::string& text) {
  const std::size_t offset = vm_.DataSegment().size() + pendingData_;
  pendingStrings_.push_back(text);
  // Measured with strlen and not size(), because Flush passes c_str(): a zero character inside the
  // text ends it there too.
  pendingData_ += std::strlen(text.c_str()) + 1;
  return static_cast<std::uint32_t>(offset);
}

void ScriptParser::Flush() {
  if (trial_ != 0) return;
  for (const std::string& s : pendingStrings_) vm_.AddString(s.c_str());
  pendingStrings_.clear();
  pendingData_ = 0;
  for (const VMInstruction& i : pending_) vm_.AddInstruction(i.opcode, i.mode, i.type, i.value, i.line);
  pending_.clear();
  for (PendingReport& r : reports_) {
    // Errors are counted here and not when they are reported, so one that was rolled back with its
    // alternative does not fail the compilation.
    if (r.level == kVMLevelCompileError) ++errors_;
    sink_(r.level, r.text);
  }
  reports_.clear();
}


// ------------------------------------------------------------------ compile stacks

std::uint32_t ScriptParser::PopBuild() {
  // An empty stack yields address 0 and a driver message. Its level is not the one Flush counts,
  // so errors_ stays as it was.
  if (build_.empty()) {
    Queue(kVMLevelError, "Attempted to POP() an empty build stack\n");
    return 0;
  }
  const std::uint32_t v = build_.back();
  build_.pop_back();
  return v;
}

// The entries are addresses of placeholder jumps, each rewritten to land at the current end of the
// code. With from at 2 and five entries, the last three are patched and removed and the first two
// stay.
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
      // A new stamp makes the failure marks of the previous item stale without clearing failed_.
      ++stamp_;
      SkipNewlines();
      const std::int32_t t = Tok();
      if (t == T_END_OF_INPUT) break;
      // Stays -1 for a token that opens no top-level item; as phase is at least 0, the order test
      // below rejects that too.
      int wanted = -1;
      if (t == T_GLOBAL) wanted = 0;
      if (t == T_RUN && Tok(1) == T_SCRIPT) wanted = 1;
      if (t == T_DEFINE) wanted = 2;
      if (t == T_BEGIN) wanted = 3;
      // Items may repeat within a phase but not go back: a T_DEFINE after the first script has
      // wanted 2 against phase 3, so it is reported and its line skipped.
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
    // The throw can come from inside nested trials, so the counter must be reset before
    // ReportError, or the report would stay queued. The buffers are emptied first because that
    // report flushes them, and half-parsed code must not reach the machine. Code flushed earlier
    // stays there.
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
  // Runs after an abandoned parse as well, and can still add errors, so the result is worked out
  // after it.
  EndOfFile();
  return errors_ != 0 ? 1 : 0;
}

void ScriptParser::ParseGlobal() {
  Accept(T_GLOBAL);
  if (Accept(T_CONSTANT)) {
    // The value has to be the name of a constant already known; a literal number is a parse error
    // here.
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
      // Read before Expect moves past the token. Anything but an integer gives 0 here and is then
      // reported by Expect.
      const std::uint32_t count = Tok() == V_INTEGER ? static_cast<std::uint32_t>(Cur().integer) : 0;
      if (!Expect(V_INTEGER) || !Expect(T_CLOSECOORD)) {
        SkipLine();
        return;
      }
      // Number 0 stands for failure, so an array over the limit and one the machine refuses share
      // the error below.
      const std::uint32_t n = count <= kMaxArray ? vm_.AddArrayVariable(name.c_str(), VM_REAL, count, true) : 0;
      if (n == 0) {
        ReportError(TWSPrintf("Unable to create global variable array \"%s\"", name.c_str()));
      } else {
        SetKind(n, 2);
      }
    } else {
      // The initial value is stored with the variable and not by emitted code, so a literal is
      // needed, not an expression. An integer 5 becomes 5.0, and no assignment means 0.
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
  // Just the name is kept: scripts come in a later phase than auto-runs, so EndOfFile looks it up.
  autos_.push_back(name);
  if (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) {
    ReportError("parse error");
    SkipLine();
  }
}

// No bracket at all means no parameters and succeeds, but an opened bracket needs at least one
// name. A star before the name marks a reference, so (a, *b) gives kinds 3 and 1. On failure the
// parameters read so far stay in the list.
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
    // Expect has already reported a missing T_SCRIPT. If that token was there and the name is what
    // is missing, this call reports it, so either case gives one message.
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
    // A declaration creates no variables, so the kinds are filed under the script's name and the
    // parameter's index.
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
  // The type is a single bit, 1 for a plain script. The two-word forms are tried before
  // T_MULTIPLAYER alone, which would otherwise take the first word and leave T_HELP where T_SCRIPT
  // is expected.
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
    // Also drops the line that ends the script; left in place, it would be reported as a stray
    // item by Parse.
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
  // Empties the buffers first, so that what is emitted from here on comes after AddScript. A
  // script the machine refuses is reported, but its body is still parsed.
  Flush();
  if (vm_.AddScript(script_.c_str(), file_.c_str(), type) != kVMOk) {
    ReportError(TWSPrintf("Unable to begin script \"%s\"", script_.c_str()));
  }
  handlerDepth_ = 0;
  cinema_ = dialogue_ = speed_ = dual_ = cannon_ = false;
  // The handler address is not known yet, so the instruction goes out with 0 and its own address
  // waits on build_. Whatever the body pushes there must be popped again before the matching
  // PopBuild.
  const std::uint32_t except = Here();
  Emit(OP_EXCEPT, 1, 1, 0);
  PushBuild(except);
  // The pops are emitted in declaration order, so the first parameter takes the value on top of
  // the stack. One whose variable could not be made gets no pop, and its error fails the
  // compilation anyway.
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string& p = params[i].first;
    const std::uint32_t n = CheckName(p) ? vm_.AddVariable(p.c_str(), VM_REAL, 0, false) : 0;
    if (n == 0) {
      ReportError(TWSPrintf("Unable to create argument variable \"%s\"", p.c_str()));
      continue;
    }
    vm_.AddParameter();
    // The kind is recorded twice: by variable number for reads in this body, and by script name
    // and index as ParseDefine does.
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
  // The normal end of the body jumps over the handlers. With OP_EXCEPT at 100 and this instruction
  // at 120, the jump is at 121 and OP_EXCEPT is patched to 122, the first handler. If
  // OP_FAILEXCEPT then lands at 130, the jump is patched to 131, where OP_END stands.
  Emit(OP_ENDEXCEPT, 1, 1, 0);
  exceptions_.push_back(Here());
  Emit(OP_JUMP, 1, 1, 0);
  Patch(PopBuild(), OP_EXCEPT, 1, 1, Here(), Line());
  ParseHandlers();
  Emit(OP_FAILEXCEPT, 1, 1, 0);
  PatchExceptionJumps(exceptionBase);
  EmitLine0(OP_END, 0, 0, 0);
  // Puts the code up to OP_END into the machine before CheckScriptDefined looks at the script. The
  // local constants go now, so the next script cannot see them.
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
    // A T_BEGIN counts as the next script when it starts a line and no block keyword follows it.
    // Without that test a nested loop or camera block would be taken for a script header.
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
    // Left-over addresses would otherwise be popped and patched by the next script.
    build_.clear();
  }
}

void ScriptParser::ParseInitialisation() {
  for (;;) {
    ++stamp_;
    SkipNewlines();
    // Stopping at T_END as well leaves a script without T_START to its caller, which reports that
    // and still reads the closing line.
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
      // Unlike a global, a local gets its value at run time: the expression leaves it on the stack
      // and OP_POP stores it. If the variable could not be made, the expression is still parsed
      // for its own errors, but the pop is left out.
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
    // Commits one line's code. The branches that continue after an error need no flush, as
    // ReportError has already done it.
    Flush();
  }
}

void ScriptParser::EndOfFile() {
  Flush();
  // Runs wait for the whole file because a script may be run before it is defined. An unknown name
  // is patched with id 0, and its error fails the compilation.
  while (!runs_.empty()) {
    const RunEntry r = runs_.back();
    runs_.pop_back();
    std::uint32_t id = vm_.FindScriptByName(r.name.c_str()) ? vm_.ScriptPosition(r.name.c_str()) : 0;
    if (id == 0) ReportError(TWSPrintf("Cannot run script \"%s\"; doesn't exist", r.name.c_str()));
    Patch(r.address, OP_RUN, r.background ? 2 : 1, 1, id, r.line);
  }
  // Taken from the back, so auto-starts are added in reverse: A then B in the source reaches the
  // machine as B then A.
  while (!autos_.empty()) {
    const std::string name = autos_.back();
    autos_.pop_back();
    std::uint32_t id = vm_.FindScriptByName(name.c_str()) ? vm_.ScriptPosition(name.c_str()) : 0;
    if (id == 0) ReportError(TWSPrintf("Cannot autostart script \"%s\"; doesn't exist", name.c_str()));
    vm_.AddAutoStart(id);
  }
  Flush();
  // The machine's findings come back through ReportError, so this must precede the test of errors_
  // that picks the summary.
  vm_.CheckDeclarations();
  Flush();
  if (errors_ != 0) {
    ReportInfo(TWSPrintf("Compilation failed with %d errors", static_cast<int>(errors_)));
  } else {
    // CodeSize() covers all code in the machine, including what was there before this file.
    ReportInfo(TWSPrintf("Compilation successful: %d instructions in VM code", static_cast<int>(vm_.CodeSize())));
  }
  Flush();
}

