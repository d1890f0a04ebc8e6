// The script grammar's statements: blocks, control flow, waits, runs, state
// changes, assignments and the native statements.
#include "scriptmachine/compiler/script_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/twlog/tw_sprintf.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/script_parser_internal.h"
#include "scriptmachine/vm/twvm.h"

using namespace script_parser_detail;

// Turns the statements of a script into code. ParseStatements takes one statement at a time until
// AtBlockEnd sees a token that belongs to the enclosing construct, and leaves that token for it.
// Forward targets are unknown when a jump is emitted, so its address waits on the build stack or
// in exceptions_ until it can be patched. Blocks set dialogue_, cinema_, speed_, dual_ and cannon_
// around their statements, and BlockAllowed checks native statements against them. ParseStatement
// calls the control flow parsers without Try, since their inner statements are flushed one by one.
bool ScriptParser::AtBlockEnd() const {
  switch (Tok()) {
    case T_END:
    case T_UNTIL:
    case T_AVOIDWHEN:
    case T_ELSEIF:
    case T_ELSE:
    case T_END_OF_INPUT:
      return true;
    // T_BEGIN also opens loops, cinemas and other inner blocks, so only the tokens behind it show
    // whether a script starts.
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
    // A new stamp voids the failures recorded so far without clearing failed_.
    ++stamp_;
    SkipNewlines();
    if (AtBlockEnd()) return;
    const std::size_t reports = errors_;
    const std::size_t start = pos_;
    furthest_ = pos_;
    if (!ParseStatement() || (Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT)) {
      // A statement that already reported its own error gets no second message, unless it took no
      // token at all.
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

// Makes at most one report: the last check that fails sets the message, so a form needing both
// dialogue and cinema gets the camera text when both are missing.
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
        // The form left an object on the stack that nobody uses, so it has to come off. The
        // resource forms below leave a number, popped likewise.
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

// Each branch is a condition, an OP_WAIT that goes to the next branch when the condition is false,
// the statements and an OP_JUMP towards the end. The build stack holds the latest wait and jump,
// jump on top. Jumps form a chain: with branch jumps at 10 and 20 and the end at 25, the one at 10
// leads to 20 and that one to 25.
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
    // The if is already under way, so a bad condition is reported here and parsing goes on,
    // keeping the wait and jump pairs complete.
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
    // An else is a branch whose condition is the pushed 1, so it too leaves a wait and a jump, and
    // the ending below handles both shapes alike.
    Emit(OP_PUSH, 1, 6, 1);
    PushBuild(Here());
    Emit(OP_WAIT, 1, 1, 0);
    ParseStatements();
    const std::uint32_t next = Here();
    Emit(OP_JUMP, 1, 1, 0);
    Patch(jump, OP_JUMP, 2, 1, next, Line());
    PushBuild(next);
  }
  // Both are popped before the ending is checked, so a missing end if leaves no addresses on the
  // build stack for an enclosing construct.
  const std::uint32_t jump = PopBuild();
  const std::uint32_t wait = PopBuild();
  if (!AcceptSeq({T_END, T_IF})) return Expect(T_END) && Expect(T_IF);
  Patch(jump, OP_JUMP, 2, 1, Here(), Line());
  Patch(wait, OP_WAIT, 2, 1, Here(), Line());
  return true;
}

// Parses the until and avoidwhen parts of a loop, each a condition, a wait that skips the part,
// and statements. An until part then leaves through a jump kept in exceptions_; an avoidwhen part
// runs on into what follows it.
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
      // An until may fire in the middle of a cinema or dialogue block, whose closing calls are
      // then skipped, so its handler makes them first.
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

// With OP_EXCEPT at 10, the condition at 11 to 13, the wait at 14, statements at 15 to 19 and no
// handlers, there follow the jump back to 11 at 20, OP_ENDEXCEPT at 21, the exit jump at 22 and
// OP_FAILEXCEPT at 23. OP_EXCEPT is patched to 23, where handlers would begin, and the wait to 21.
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
  // Read before the push below, so the loop's own exit is patched along with the jumps of its
  // handlers.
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

// Like ParseWhile without a condition: no wait and no normal exit are emitted, so the until
// handlers supply the jumps out.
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
  // Goes back to start while the condition is false, so it is evaluated afresh until it holds.
  Emit(OP_WAIT, 1, 1, start);
  return true;
}

// Returns how many arguments were pushed; without brackets that is 0. Wrong counts and kinds are
// reported but do not stop the parse.
std::uint32_t ScriptParser::ParseArguments(const std::string& script, bool reminder) {
  std::uint32_t index = 0;
  if (Accept(T_OPENBRACKET)) {
    for (;;) {
      lastArgKind_ = 0;
      if (!ParseExpression()) {
        ReportError("parse error");
        return index;
      }
      // Compared with what ParseVariableRead left in lastArgKind_. A parameter of kind 1 needs a
      // reference and one of kind 3 refuses it; 0, from an argument that read no variable, passes
      // for kind 3 but not for kind 1.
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
  // Recorded after the arguments, so Here() is the address of the OP_RUN below, which is emitted
  // with a 0 for its target.
  runs_.push_back(RunEntry{Line(), background, Here(), name});
  Emit(OP_RUN, 1, 1, 0);
  return true;
}

bool ScriptParser::ParseBlock() {
  Accept(T_BEGIN);
  auto statements = [&] { ParseStatements(); };
  // Asks again until the native grants the dialogue: a false result sends OP_WAIT back to the
  // call.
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
    // dialogue_ stays set, because a with dialogue part after the end may still hold dialogue
    // statements.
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
    // Set although the block is refused, so its statements draw no further reports about being
    // outside one.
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
    // This long form has no native but is parsed to its end, across line breaks, so that its
    // remaining lines are not read as statements.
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

// Expects the current value on top of the stack, put there by ParseAssignment. Plain assignment
// pops it first; the others keep it as left operand, so with x at 10, x -= 3 stacks 10 and 3 and
// leaves 7.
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
      // The offset lies below and the variable number on top; a plain variable takes the same
      // shape with offset 0. A reference pushes its content, since that names the array.
      Emit(OP_PUSH, kind == 1 ? 2 : 1, 7, NumberWord(n));
    } else {
      // Leaves before anything is reported: an identifier without an assignment operator may begin
      // some other statement.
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
  // Copying the entry one below the top twice turns constant, object into constant, object,
  // constant, object. GET_PROPERTY uses the upper pair, and the lower pair stays for SET_PROPERTY
  // beneath the new value.
  Emit(OP_STACK_COPY, 0, 0, 1);
  Emit(OP_STACK_COPY, 0, 0, 1);
  Emit(OP_CALL, 1, 2, static_cast<std::uint32_t>(Native("GET_PROPERTY")));
  if (!ParseAssignOperator()) return false;
  Emit(OP_CALL, 1, 2, static_cast<std::uint32_t>(Native("SET_PROPERTY")));
  return true;
}
