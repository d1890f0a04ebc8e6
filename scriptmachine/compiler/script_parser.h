// ScriptParser: the grammar of the script language and the code it emits.
//
// Contract: game thread; one parser per file, over tokens the scanner made.
// Emits into the machine it is given (code, scripts, variables, strings,
// auto-starts) and defines into the compiler's tables; reports through the
// sink it is given. The emitted code feeds game state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scriptmachine/compiler/native_forms.h"
#include "scriptmachine/compiler/scanner.h"
#include "scriptmachine/vm/values.h"

class TWVM;
class ScriptDefines;

class ScriptParser {
 public:
  // (level, text) of a finished message line; level 3 lines are counted
  // errors.
  using Sink = std::function<void(std::int32_t level, const std::string& text)>;

  ScriptParser(TWVM& vm, ScriptDefines& defines, std::string fileName, std::vector<ScriptTokenValue> tokens,
               Sink sink);
  ~ScriptParser();

  // What the scanner reported while it made the tokens; replayed (and
  // counted) when the parse begins.
  struct ScannerReport {
    bool error;
    std::string text;
    std::int32_t line;
    std::string token;
  };
  std::vector<ScannerReport> scannerReports;

  // Parses the whole file; 0 without errors, 1 with errors or an abandoned parse.
  int Parse();
  std::uint32_t ErrorCount() const { return errors_; }

  // Formats a report as the compiler's error or warning line, at the current
  // token; used for the scanner's and the machine's reports too.
  void ReportError(const char* text);
  void ReportWarning(const char* text);
  void ReportInfo(const char* text);
  // Reports at a given line and token (the scanner's).
  void ReportAt(bool error, const char* text, std::int32_t line, const std::string& token);

 private:
  struct Mark {
    std::size_t pos, code, strings, dataSize, reports;
    std::int32_t lastArgKind;
  };
  struct PendingReport {
    std::int32_t level;
    std::string text;
  };
  struct RunEntry {
    std::int32_t line;
    std::uint32_t background;
    std::uint32_t address;
    std::string name;
  };
  class Abandon {};  // the parse cannot go on (nesting too deep)

  // ---- tokens ----
  std::int32_t Tok(std::size_t ahead = 0) const;
  const ScriptTokenValue& Cur() const { return tokens_[pos_]; }
  bool Accept(std::int32_t token);
  bool AcceptSeq(std::initializer_list<std::int32_t> tokens);
  bool Expect(std::int32_t token);
  std::int32_t Line() const;
  void SkipLine();
  void SkipNewlines();

  // ---- emission, with rollback ----
  std::uint32_t Here() const;
  void Emit(std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value);
  void EmitLine0(std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value);
  void EmitReal(float v) { Emit(OP_PUSH, 1, VM_REAL, VMRealToWord(v)); }
  void EmitCall(std::uint32_t native) { Emit(OP_CALL, 1, 0, native); }
  void EmitCallNamed(const char* name);
  void Patch(std::uint32_t address, std::uint32_t op, std::uint32_t mode, std::uint32_t type, std::uint32_t value,
             std::int32_t line);
  std::uint32_t StringOffset(const std::string& text);
  Mark Save() const;
  void Restore(const Mark& m);
  void Flush();
  template <class F>
  bool Try(F f);
  template <class F>
  bool TryOperand(F operand, bool skipNewlines = false);
  template <class F>
  bool Nested(F f);
  void Queue(std::int32_t level, std::string text);
  std::string Prefix(const char* kind, std::int32_t line, const std::string& token) const;

  // ---- compile stacks ----
  void PushBuild(std::uint32_t v) { build_.push_back(v); }
  std::uint32_t PopBuild();
  void PatchExceptionJumps(std::size_t from);

  // ---- file structure ----
  void ParseGlobal();
  void ParseAutoRun();
  void ParseDefine();
  void ParseScript();
  bool ParseParameters(std::vector<std::pair<std::string, std::uint32_t>>& params);
  void ParseInitialisation();
  void EndOfFile();
  bool CheckName(const std::string& name);

  // ---- statements ----
  bool AtBlockEnd() const;
  void ParseStatements();
  bool ParseStatement();
  bool ParseIf();
  bool ParseWhile();
  bool ParseLoop();
  bool ParseWait();
  bool ParseRun();
  bool ParseBlock();
  bool ParseState();
  bool ParseAssignment();
  bool ParseAssignOperator();
  bool ParseValueExpression();
  bool ParseNativeStatement();
  void ParseHandlers();
  bool BlockAllowed(std::uint32_t flags);
  std::uint32_t ParseArguments(const std::string& script, bool reminder);

  // ---- values ----
  // One arithmetic grammar for both value types (see script_parser_expressions.cpp).
  struct ValueGrammar {
    std::uint32_t type;              // operand type word of the emitted arithmetic
    bool (ScriptParser::*primary)();  // the value type's primary
    bool scaledByNumber;              // "expression * value" is a product
    bool ownOperands;                 // * / % take the same value type (else "/" takes a number)
  };
  static const ValueGrammar kNumberGrammar;
  static const ValueGrammar kCoordGrammar;
  bool ParseSum(const ValueGrammar& g);
  bool ParseProduct(const ValueGrammar& g);
  bool ParseNegation(const ValueGrammar& g);
  bool ParseExpression();
  bool ParsePrimary();
  bool ParseObject();
  bool ParseVariableRead();
  bool ParseConstant();
  bool ParseCoord();
  bool ParseCoordPrimary();
  bool ParseCondition();
  bool ParseAndCondition();
  bool ParseNotCondition();
  bool ParseConditionAtom();
  bool ParseString();
  bool Walk(const ScriptFormNode& node, ScriptFormKind kind, std::uint32_t* flags);
  bool Step(const ScriptFormStep& step);
  bool Symbol(std::int32_t symbol);
  bool OptionalValue(std::int32_t keyword, float absent);
  bool NamedConstant(const char* name, const char* missing, std::int32_t* value);
  bool Memoized(int what, bool (ScriptParser::*parse)());

  // Variable number and kind (3 plain, 2 array, 1 reference), 0 when unknown.
  std::uint32_t FindVariable(const std::string& name, std::uint32_t* kind) const;

  TWVM& vm_;
  ScriptDefines& defines_;
  std::string file_;
  std::vector<ScriptTokenValue> tokens_;
  Sink sink_;
  std::size_t pos_ = 0;
  std::size_t furthest_ = 0;  // the furthest token an alternative reached

  std::vector<VMInstruction> pending_;
  std::vector<std::string> pendingStrings_;
  std::size_t pendingData_ = 0;
  std::vector<PendingReport> reports_;
  int trial_ = 0;
  int depth_ = 0;
  // (position, what) pairs that did not parse in the current statement:
  // marked with the statement's stamp, so forgetting them all is one step.
  std::vector<std::uint32_t> failed_;
  // Kinds this file recorded (the machine's own table is a linear list).
  std::unordered_map<std::uint32_t, std::uint32_t> kinds_;
  void SetKind(std::uint32_t number, std::uint32_t kind);
  std::uint32_t stamp_ = 1;

  std::uint32_t errors_ = 0;
  std::vector<std::uint32_t> build_;
  std::vector<RunEntry> runs_;
  std::vector<std::uint32_t> exceptions_;
  std::vector<std::string> autos_;

  bool cinema_ = false, dialogue_ = false, speed_ = false, dual_ = false, cannon_ = false;
  std::int32_t handlerDepth_ = 0;
  std::int32_t cameraConstant_ = 0;
  std::int32_t lastArgKind_ = 0;
  std::string script_;
  std::vector<VMInstruction> challenge_;  // the id a snapshot or highlight pushes last
};
