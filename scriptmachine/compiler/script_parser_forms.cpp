// The script grammar's native forms: walking a form tree of the native
// table and the symbols its steps name.
#include "scriptmachine/compiler/script_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/twlog/tw_sprintf.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/script_parser_internal.h"
#include "scriptmachine/vm/twvm.h"

using namespace script_parser_detail;

// Matches tokens against a tree of native forms by depth-first search and emits the native's
// arguments and call along the way. Walk chooses a child, Step carries out its step, and a Symbol
// step parses one named piece of grammar, often by calling back into the value parsers. A path
// counts only when it reaches a node that ends a form; a failed one is undone with its tokens,
// code and reports. cameraConstant_ and challenge_ lie outside that undo, so a form has to set
// them before the step that pushes them.
bool ScriptParser::Walk(const ScriptFormNode& node, ScriptFormKind kind, std::uint32_t* flags) {
  // Leaves are not counted, and Leave gives back only what was taken.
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
    // Children that need no keyword still get their turn when this subtree fails.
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
  // Reached only when no child matched, so a longer form wins over its own beginning and optional
  // endings are taken when present. endFlags holds the form's flags plus one: 0 means no form ends
  // here, 1 a form without flags.
  if (node.endFlags == 0) return false;
  // A statement has to fill its line; with tokens left over, the walk backs up and tries other
  // branches.
  if (kind == kStatementForm && Tok() != T_NEWLINE && Tok() != T_END_OF_INPUT) return false;
  *flags = node.endFlags - 1;
  return true;
}

// Succeeds either way and pushes one value, so the native gets the same number of arguments. A
// keyword with no value behind it is given back for the steps that follow. For S_speed_expression,
// speed 3 pushes 3 and a missing speed pushes 1.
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
    // S_camera_enum has to come earlier in the same form; it leaves its constant in
    // cameraConstant_.
    case ScriptFormStep::PushCamera:
      Emit(OP_PUSH, 1, VM_INTEGER, static_cast<std::uint32_t>(cameraConstant_));
      return true;
    case ScriptFormStep::PushChallenge:
      // Replays the instructions that S_challenge_id took out of pending_.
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
    // The form is recognised but has no native. Returning true lets the rest of it parse, so the
    // report gives the real reason instead of a parse error.
    case ScriptFormStep::Refuse:
      ReportError(kNoNative);
      return true;
  }
  return false;
}

// Parses one symbol and, except for S_challenge_id, leaves its value or values pushed. Optional
// symbols push a default when their words are absent, so the native's argument count stays fixed;
// required ones return false and make Walk back up.
bool ScriptParser::Symbol(std::int32_t symbol) {
  auto expression = [&] { return Memoized(kMemoExpression, &ScriptParser::ParseExpression); };
  auto object = [&] { return Memoized(kMemoObject, &ScriptParser::ParseObject); };
  auto constant = [&] { return Memoized(kMemoConstant, &ScriptParser::ParseConstant); };
  auto boolean = [&](bool v) {
    Emit(OP_PUSH, 1, VM_BOOL, v ? 1 : 0);
    return true;
  };
  // absentValue turns the meaning round for a phrase that switches something off: without reaction
  // pushes false, and leaving it out pushes true.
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
      // Both ways through S_types push two values: a marker pushes its type and 0, and a lone type
      // is completed with 5000.
      Emit(OP_PUSH, 1, VM_INTEGER, 5000);
      return true;
    }
    case S_camera_enum: {
      if (Tok() != T_IDENTIFIER || Tok(1) != T_IDENTIFIER) return false;
      const std::string first = Cur().string;
      const std::string second = tokens_[pos_ + 1].string;
      pos_ += 2;
      // The two words are first looked up together; the second alone is the fallback. An unknown
      // pair is reported and becomes 0.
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
      // A constant may take several instructions, a random one two pushes and a call, so
      // everything emitted since from is moved. This relies on an enclosing Try: at trial_ 0 a
      // successful parse would flush pending_ and from would no longer fit.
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
      // ParseArguments runs before Emit does, so the stack holds the name, then the arguments,
      // then their count.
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
      // Once angular x has matched, y and z are required; without it three zeros keep the argument
      // count the same.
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
    // AcceptSeq takes all the words or none, so a T_WITH that belongs to another phrase stays for
    // a later step.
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
    // The first word pushes true and the second false; with neither the symbol fails, as there is
    // no default.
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
      // All three phrases begin with T_WITH, so each test must leave the tokens alone when it
      // fails. The result is 0 for no phrase, else 1 to 3 in this order.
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
      // Absent, with and without are three different requests, hence an integer and not a bool.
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
