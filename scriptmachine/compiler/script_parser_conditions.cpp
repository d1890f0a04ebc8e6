// The script grammar's conditions: or, and, not, and the condition atoms
// (comparisons, near/at, is/exists and the native condition forms).
#include "scriptmachine/compiler/script_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/twlog/tw_sprintf.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/script_parser_internal.h"
#include "scriptmachine/vm/twvm.h"

using namespace script_parser_detail;

// Parses conditions by precedence, one method per level: or binds loosest, then and, then not,
// then the atoms. Each level emits its operands first and the operator after them, so "a or b and
// c" becomes a, b, c, OP_AND, OP_OR, and both sides are evaluated. The atom tries its alternatives
// in turn, each inside Try so that a mismatch leaves no code behind.
bool ScriptParser::ParseCondition() {
  if (!ParseAndCondition()) return false;
  while (Tok() == O_OR) {
    // When nothing usable follows the operator, the condition read so far still counts as a
    // success.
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
    // Each "not" recurses, so it goes through Nested, which keeps track of the depth.
    if (!Nested([&] { return ParseNotCondition(); })) return false;
    Emit(OP_NOT, 1, 1, 0);
    return true;
  }
  return Memoized(kMemoCondition, &ScriptParser::ParseConditionAtom);
}

bool ScriptParser::ParseConditionAtom() {
  // A bracket may also open an arithmetic expression. In "(a + b) > c" the inside is no condition,
  // so this attempt is taken back and the comparison at the end reads it.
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
        // The "not" is read before the relation is known, so it is remembered and emitted after
        // the comparison.
        const bool negate = Accept(O_NOT);
        if (Accept(T_NEAR)) {
          if (!Memoized(kMemoCoord, &ScriptParser::ParseCoord)) return false;
          EmitCallNamed("GET_DISTANCE");
          // The radius is pushed after the distance and defaults to 1. OP_LT is strict: a distance
          // of 0.5 is near, exactly 1 is not.
          if (!OptionalValue(T_RADIUS, 1.0f)) return false;
          Emit(OP_LT, 1, 2, 0);
        } else if (Accept(T_AT)) {
          if (!Memoized(kMemoCoord, &ScriptParser::ParseCoord)) return false;
          EmitCallNamed("GET_DISTANCE");
          // "at" asks for a distance of exactly 0, without tolerance.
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
          // The object was pushed before the constant; GET_PROPERTY is called with the two
          // exchanged.
          Emit(OP_SWAP, 1, 1, 0);
          Emit(OP_CALL, 1, 2, static_cast<std::uint32_t>(Native("GET_PROPERTY")));
          Emit(OP_INTCAST, 1, 6, 0);
          if (negate) Emit(OP_NOT, 1, 1, 0);
          return true;
        }
        // Here "not" comes before the keyword, while after T_IS it follows it.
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
    // A number followed by T_SECONDS is a condition by itself and needs no comparison.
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
    // A bare expression is not a condition; a comparison operator has to follow.
    return false;
  });
}
