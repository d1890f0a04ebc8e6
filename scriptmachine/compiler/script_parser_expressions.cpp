// The script grammar's values: one sum/product/negation grammar for
// numbers and coordinates, their primaries, objects, variables, constants
// and strings.
#include "scriptmachine/compiler/script_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/twlog/tw_sprintf.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/script_parser_internal.h"
#include "scriptmachine/vm/twvm.h"

using namespace script_parser_detail;

// Parses the values of the script language and emits their code on the way: operands are pushed
// first and the operator or native call follows, so 2 + 3 becomes push, push, add. ParseSum,
// ParseProduct and ParseNegation do the arithmetic for whichever ValueGrammar they are given,
// while the primaries fall back to objects, variables and the native form trees. A parser that
// returns false may have moved pos_ and emitted code; the Try or Memoized around it undoes both.
// lastArgKind_ carries the kind of the last variable read on to ParseArguments.
void ScriptParser::SetKind(std::uint32_t number, std::uint32_t kind) {
  vm_.SetVariableKind(number, kind);
  kinds_[number] = kind;
}

// Returns a number from 1, or 0 with kind 0 when the name is unknown. Locals are searched only
// when no global matched, so a global hides a local of the same name. With variableBase 40, the
// third local is variable 43.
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

// The arithmetic grammar, shared by numbers and coordinates:
//   sum      = product { ("+" | "-") product }
//   product  = negation { operator operand }           (numbers: * / % on negations)
//            | expression "*" negation                  (coordinates: scaled by a number)
//            | negation { "/" expression }              (coordinates: divided by a number)
//   negation = "-" negation | primary
// Each value type brings its operand type word for the emitted arithmetic,
// its primary and what its product allows.
const ScriptParser::ValueGrammar ScriptParser::kNumberGrammar{2, &ScriptParser::ParsePrimary, false, true};
const ScriptParser::ValueGrammar ScriptParser::kCoordGrammar{3, &ScriptParser::ParseCoordPrimary, true, false};

// Groups to the left: 7 - 2 - 1 emits 7, 2, minus, 1, minus and gives 4. An operator whose right
// side does not parse is handed back and the sum so far still succeeds, so the caller decides
// about the leftover token.
bool ScriptParser::ParseSum(const ValueGrammar& g) {
  if (!ParseProduct(g)) return false;
  for (;;) {
    const std::int32_t op = Tok();
    if (op != O_PLUS && op != O_MINUS) return true;
    if (!TryOperand([&] { return ParseProduct(g); })) return true;
    Emit(op == O_PLUS ? OP_ADD : OP_MINUS, 1, g.type, 0);
  }
}

bool ScriptParser::ParseProduct(const ValueGrammar& g) {
  // In 2 * [1, 2] the number parser meets the * first, finds no number behind it and gives it back
  // through TryOperand, which is why it is still there for Accept. If this alternative fails, the
  // product is parsed again as a plain coordinate.
  if (g.scaledByNumber && Try([&] {
        if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression) || !Accept(O_TIMES)) return false;
        if (!ParseNegation(g)) return false;
        Emit(OP_TIMES, 1, g.type, 0);
        return true;
      })) {
    return true;
  }
  if (!ParseNegation(g)) return false;
  for (;;) {
    const std::int32_t op = Tok();
    // Numbers multiply, divide and take remainders of numbers; a coordinate
    // is only divided, and by a number.
    const bool allowed = g.ownOperands ? (op == O_TIMES || op == O_DIVIDE || op == O_MODULUS) : op == O_DIVIDE;
    if (!allowed) return true;
    // The divisor of a coordinate is a whole expression: c / 2 + 1 divides by 3, while for numbers
    // 8 / 2 + 1 is 5.
    if (!TryOperand([&] {
          return g.ownOperands ? ParseNegation(g) : Memoized(kMemoExpression, &ScriptParser::ParseExpression);
        })) {
      return true;
    }
    Emit(op == O_TIMES ? OP_TIMES : op == O_DIVIDE ? OP_DIVIDE : OP_MODULUS, 1, g.type, 0);
  }
}

// The sign binds tighter than the product, so -2 * 3 negates 2 before multiplying. Each further
// minus recurses, which Nested counts against kMaxDepth.
bool ScriptParser::ParseNegation(const ValueGrammar& g) {
  if (Tok() == O_MINUS) {
    ++pos_;
    if (!Nested([&] { return ParseNegation(g); })) return false;
    Emit(OP_UMINUS, 1, g.type, 0);
    return true;
  }
  return (this->*g.primary)();
}

bool ScriptParser::ParseExpression() { return ParseSum(kNumberGrammar); }

// Tries literals, functions and fixed phrases, then the expression forms and last an object. A
// bare variable such as x in x + 1 arrives by that last step, since ParseObject reads variables.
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
      // The argument is a negation and not a sum, so sin a + b adds b to the sine of a.
      if (!Nested([&] { return ParseNegation(kNumberGrammar); })) return false;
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
    // An unknown name is reported and replaced by 0 so that the rest still parses. If the
    // surrounding alternative fails later, Restore drops the report along with the code.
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

// An identifier not followed by T_OF is taken as a variable, and no form is tried after it.
// Otherwise the object forms go before the statements that yield an object.
bool ScriptParser::ParseObject() {
  const std::int32_t t = Tok();
  if (t == T_ADDRESSOF || (t == T_IDENTIFIER && Tok(1) != T_OF)) return ParseVariableRead();
  std::uint32_t flags = 0;
  if (Try([&] { return Walk(ScriptFormTree(kObjectForm), kObjectForm, &flags); })) return true;
  return Try([&] { return Walk(ScriptFormTree(kObjectStatementForm), kObjectStatementForm, &flags); });
}

// Kind 1 is a reference, 2 an array and 3 a plain variable. An undeclared name is reported and
// parsed on as number 0, so its index is still consumed.
bool ScriptParser::ParseVariableRead() {
  const bool address = Accept(T_ADDRESSOF);
  if (Tok() != T_IDENTIFIER) return false;
  const std::string name = Cur().string;
  ++pos_;
  std::uint32_t kind = 0;
  const std::uint32_t n = FindVariable(name, &kind);
  if (n == 0) ReportError(TWSPrintf("Variable \"%s\" not declared", name.c_str()));
  if (!Accept(T_OPENCOORD)) {
    // A reference named without T_ADDRESSOF passes: its content is itself a reference and is
    // handed on as one, with lastArgKind_ 1.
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
      // The elements of an array are consecutive variables, so a literal index is settled here:
      // with the array at 12, index 3 is variable 15.
      const std::uint32_t element = NumberWord(n + static_cast<std::uint32_t>(index));
      Emit(OP_PUSH, address ? 1 : 2, 7, element);
      if (address) Emit(OP_REF_PUSH, 1, 7, 0);
    } else {
      // What a reference points at is known only when the script runs, so even a literal index is
      // added at that time.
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

// Symbol ignores a false result: the value is then 0 and the report has already been made.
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
  // Two readings share this keyword: a random pick between two constants, or an expression turned
  // into an integer. Try returns to the keyword, so the second reading steps over it again.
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

bool ScriptParser::ParseCoord() { return ParseSum(kCoordGrammar); }

bool ScriptParser::ParseCoordPrimary() {
  const std::int32_t t = Tok();
  if (t == T_OPENCOORD) {
    // An object variable also parses as a number, so [x] gets through the first expression and
    // fails only at the missing comma; the rewind then lets the object reading below take it.
    if (Try([&] {
          ++pos_;
          if (!Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
          Emit(OP_INTCAST, 1, 3, 0);
          if (!Accept(T_COMMA) || !Memoized(kMemoExpression, &ScriptParser::ParseExpression)) return false;
          Emit(OP_INTCAST, 1, 3, 0);
          // Only the closing token tells that there are two components. [10, 20] has pushed 10 and
          // 20 by now; pushing 0 and swapping the top two leaves 10, 0, 20.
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

bool ScriptParser::ParseString() {
  if (Tok() != V_STRING) return false;
  Emit(OP_PUSH, 1, 1, StringOffset(Cur().string));
  ++pos_;
  return true;
}
