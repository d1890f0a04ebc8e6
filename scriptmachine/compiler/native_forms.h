// The table of language forms that compile to native calls, as prefix trees
// the parser walks.
//
// Contract: constant data built on first use; game thread. Compile-time
// only, but the record numbers it names end up in compiled code and feed game
// state.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// What a form is, i.e. where the parser may use it.
enum ScriptFormKind : std::uint8_t {
  kStatementForm,
  kConditionForm,
  kObjectForm,
  kConstantForm,
  kCoordForm,
  kExpressionForm,
  kResourceForm,         // "add"/"remove" "resource": a statement or a value
  kObjectStatementForm,  // "attach"/"detach": a statement or an object
  kFormKindCount
};

// Block requirements of a form.
enum : std::uint32_t {
  kNeedDialogue = 1,
  kNeedCinema = 2,
  kNeedSpeed = 4,
  kNotDual = 8,
  kNeedCannon = 16,
};

// Grammar symbols a form may name.
#define SCRIPT_SYMBOLS(X) \
  X(object) \
  X(expression) \
  X(constant) \
  X(coord_expression) \
  X(string) \
  X(comp_string) \
  X(types) \
  X(camera_enum) \
  X(spirit_type) \
  X(marker) \
  X(thing) \
  X(opt_object) \
  X(opt_narrator) \
  X(soundbank) \
  X(challenge_id) \
  X(snap_col) \
  X(snap_pos) \
  X(snap_foc) \
  X(snap_suc) \
  X(snap_align) \
  X(snapfunc) \
  X(take_pic) \
  X(opt_expression) \
  X(speed_expression) \
  X(time) \
  X(opt_time_24) \
  X(opt_time_0) \
  X(opt_time_2) \
  X(opt_angular_velocity) \
  X(calm) \
  X(loop) \
  X(opt_radius) \
  X(opt_radius_0) \
  X(opt_strength) \
  X(default_100_percentage) \
  X(opt_zk_param) \
  X(opt_at_expression) \
  X(opt_fixed) \
  X(from_sky) \
  X(in_world) \
  X(opt_extra) \
  X(opt_forces_destroy) \
  X(exclude_scripted) \
  X(opt_sound) \
  X(opt_3d) \
  X(flock_leader) \
  X(opt_single) \
  X(opt_pause_on_trigger) \
  X(opt_no_change_status) \
  X(opt_say) \
  X(opt_without_reaction) \
  X(enable_disable) \
  X(up_down) \
  X(influence_type) \
  X(enter_exit) \
  X(pause_unpause) \
  X(open_close) \
  X(left_right) \
  X(direction) \
  X(playing_side) \
  X(opt_delete_type) \
  X(interaction)

enum ScriptSymbol : std::int32_t {
#define SCRIPT_SYMBOL_ENUM(name) S_##name,
  SCRIPT_SYMBOLS(SCRIPT_SYMBOL_ENUM)
#undef SCRIPT_SYMBOL_ENUM
  kScriptSymbolCount
};

// One element of a form.
struct ScriptFormStep {
  enum Kind : std::uint8_t {
    Keyword,      // token
    Symbol,       // a grammar symbol (object, expression, options...)
    PushInteger,  // fixed integer value
    PushBool,
    PushCoord,
    PushThing,
    PushCamera,   // the last camera constant again
    PushChallenge,  // the challenge id the form named earlier
    Call,         // native record
    Not,
    SwapTimeBelowPosition,
    Refuse,       // a form without a native: a compile error
  };
  Kind kind = Keyword;
  std::int32_t value = 0;  // token, symbol number, fixed value or record
  bool operator==(const ScriptFormStep&) const = default;
};

struct ScriptFormNode {
  ScriptFormStep step;
  std::vector<std::unique_ptr<ScriptFormNode>> children;
  // Set where a form ends: its block requirements, plus one.
  std::uint32_t endFlags = 0;
};

// One row of the form table, as written.
struct ScriptFormRow {
  ScriptFormKind kind;
  const char* steps;
  std::uint32_t flags;
};
std::span<const ScriptFormRow> ScriptFormRows();

// The prefix tree of every form of one kind (its root has no step).
const ScriptFormNode& ScriptFormTree(ScriptFormKind kind);

// The record number of a native by name (the first record of that name), or
// -1.
std::int32_t ScriptNativeNumber(const char* name);
const char* ScriptNativeName(std::uint32_t number);
// Grammar symbol numbers, by the names the form table uses ("object", ...);
// -1 when unknown.
std::int32_t ScriptSymbolNumber(const std::string& name);
const char* ScriptSymbolName(std::int32_t symbol);
