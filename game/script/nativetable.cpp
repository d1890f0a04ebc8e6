/*
 * Builds the table through which compiled scripts reach the game: the index is the number a script
 * calls, and the entry holds a handler, its stack counts, a control flag and a name.
 * InitNativeFunctionTable works in passes that must keep their order: it gives each record the
 * stopping handler, raises the control flags, then lets Bind overwrite the records that have a
 * handler of their own. The table and its built marks are one copy for the program, while the
 * number being called is held per game. SetCallingNative stores that number ahead of the handler,
 * and NativeNotAvailable reads it back to name the record.
 */
#include "game/script/nativetable.h"

#include <cstdio>
#include <cstring>

#include "game/core/kernel/gameworldstate.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// The position in the included list is the record number, so inserting or removing a name in the
// middle shifts the names of the records after it while the Bind lines stay put. The list must
// supply kNativeFunctionCount entries: a shorter one would leave null pointers at the end, which
// NativeNumber would pass to strcmp.
const char* const kNativeNames[kNativeFunctionCount] = {
#include "scriptmachine/compiler/native_names.inc"
};

NativeFunctionTable g_table[kNativeFunctionCount];
// Kept apart from the Function pointer because the pointer alone cannot tell: an unbuilt record
// points at NativeNotAvailable, and the clock record counts as built although its Function is null
// until the machine fills it in.
bool g_built[kNativeFunctionCount] = {};
// Held through PerGame, unlike g_table, so that the number one game is calling does not overwrite
// another's. It starts at 0, which is also a valid index, so a 0 here does not prove that a native
// was called.
struct NativeCallState {
  // May hold a number outside the table, since SetCallingNative stores what it is given; a reader
  // must check it against kNativeFunctionCount before indexing with it.
  uint32_t calling = 0;
};
// The const covers the handle only: the state reached through the arrow stays writable, as
// SetCallingNative shows.
const PerGame<NativeCallState> kPerGame;

// The records that take script control of the things they are given.
constexpr uint32_t kControlRecords[] = {17, 18, 19, 20, 33, 37, 109, 177, 210, 214, 215, 216, 217, 218};

// Replaces handler and counts but leaves Name and ControlFlag as the earlier passes set them, so
// it has to run after the reset loop. The number is used as an index unchecked and must be below
// kNativeFunctionCount. Binding a number twice keeps the later line without any warning. The
// counts are the handler's contract with the stack: 5 and 1 for record 27 mean that five values go
// and one comes, a net change of minus four.
void Bind(uint32_t number, NativeFunction handler, uint32_t popped, uint32_t pushed) {
  g_table[number].Function = handler;
  g_table[number].Popped = popped;
  g_table[number].Pushed = pushed;
  g_built[number] = true;
}

}  // namespace

// Hands out the array itself, not a copy, so a write through the pointer changes the record for
// every game in the process.
NativeFunctionTable* TheNativeFunctionTable() { return g_table; }

// Example: 17 is in kControlRecords, so the answer is 1; 27 is not, so it is 0; 464 is past the
// end and also gives 0, but is stored all the same.
uint32_t SetCallingNative(uint32_t number) {
  kPerGame->calling = number;
  return number < kNativeFunctionCount ? g_table[number].ControlFlag : 0;
}
// Nothing here clears the number when a handler returns, so between calls this is the last native
// called, not "none".
uint32_t CallingNative() { return kPerGame->calling; }

// The range test comes first and cuts the expression short, so a number such as 464 does not reach
// the array.
bool NativeIsBuilt(uint32_t number) { return number < kNativeFunctionCount && g_built[number]; }

// Walks the full names in kNativeNames, not the Name field of the table, so it works before
// InitNativeFunctionTable has run. The match is exact, upper and lower case included, and costs up
// to one comparison per record.
int32_t NativeNumber(const char* name) {
  // strcmp needs two real strings; a null name gets the same answer as an unknown one.
  if (name == nullptr) return -1;
  for (uint32_t i = 0; i < kNativeFunctionCount; ++i)
    if (std::strcmp(kNativeNames[i], name) == 0) return static_cast<int32_t>(i);
  // Test for -1 before passing the result on as uint32_t: it would become 4294967295, which
  // NativeIsBuilt and SetCallingNative turn away but direct indexing would not.
  return -1;
}

// Takes no arguments because many records share it; which one was called is known only from the
// number SetCallingNative stored, so that must be set before this handler runs.
void NativeNotAvailable() {
  auto& own = *kPerGame;
  // Falls back to 0 so that the name lookup stays inside the array; a stored 464 is reported under
  // the name of record 0.
  const uint32_t n = own.calling < kNativeFunctionCount ? own.calling : 0;
  char text[200];
  // snprintf cuts the message at 199 characters plus the terminator, so a long name cannot overrun
  // the buffer.
  std::snprintf(text, sizeof text, "Native %s is not available in this build", kNativeNames[n]);
  // The text is a local buffer, valid only until this function returns.
  ScriptNativeStop(text);
}

// Has to come before the first script call, which finds its handler here. The Bind lines are
// grouped by subject, and a record's place comes only from the number in its line, so lines can be
// moved about freely while the numbers must stay as they are.
void InitNativeFunctionTable() {
  static bool done = false;
  // A second run would reset the whole table and so wipe the handler the machine later puts in the
  // clock record.
  if (done) return;
  done = true;
  for (uint32_t i = 0; i < kNativeFunctionCount; ++i) {
    NativeFunctionTable& r = g_table[i];
    // Comes before the name and handler are written, since it clears the whole record, control
    // flag included.
    r = NativeFunctionTable{};
    // A name longer than the field is cut to fit with its terminator; kNativeNames keeps it whole.
    std::snprintf(r.Name, sizeof r.Name, "%s", kNativeNames[i]);
    // Not built yet: stops its task, whose stack goes with it. The
    // counts are those of a record that balances nothing.
    r.Function = &NativeNotAvailable;
  }
  // Must follow the loop, which clears the flags, but may precede the Bind lines, which do not
  // touch them. Record 37, for instance, gets its flag here and its handler further down.
  for (uint32_t n : kControlRecords) g_table[n].ControlFlag = 1;
  // The machine's own records.
  g_table[SCRIPT_FUNCTION_NONE].Function = nullptr;
  // Null instead of NativeNotAvailable: the machine supplies this handler itself when it is
  // initialised, so the table has to be built before that.
  g_table[SCRIPT_FUNCTION_DLL_GETTIME].Function = nullptr;
  // Written by hand because no Bind line covers the clock record; the time is the one value it
  // pushes.
  g_table[SCRIPT_FUNCTION_DLL_GETTIME].Pushed = 1;

  // References (the machine calls these directly when variables change).
  Bind(110, &Native_ADD_REFERENCE, 1, 1);
  // One in and one out, as for ADD_REFERENCE, so the stack ends as deep as it was.
  Bind(111, &Native_REMOVE_REFERENCE, 1, 1);
  // Creation of the kinds the world can make, and their types.
  Bind(27, &Native_CREATE, 5, 1);
  // Two more than plain CREATE, for the angle and the scale: seven go, one comes, and the stack
  // ends six lower.
  Bind(252, &Native_CREATE_WITH_ANGLE_AND_SCALE, 7, 1);
  Bind(263, &Native_CREATE_MIST, 10, 1);
  Bind(220, &Native_GAME_TYPE, 1, 1);
  Bind(221, &Native_GAME_SUB_TYPE, 1, 1);
  Bind(192, &Native_IS_OF_TYPE, 3, 1);
  Bind(151, &Native_GET_LAND_HEIGHT, 3, 1);
  // Four is the thing plus a position's three coordinates. Nothing is pushed, so a script form
  // that expected an answer here would take a value belonging to something else.
  Bind(24, &Native_SET_POSITION, 4, 0);
  Bind(48, &Native_OBJECT_DELETE, 2, 0);
  Bind(404, &Native_KILL_STORMS_IN_AREA, 4, 0);
  Bind(326, &Native_PLAY_ZK_SPECIAL, 1, 0);
  Bind(427, &Native_SET_LAND_BALANCE, 2, 0);
  // The weather things' clouds.
  Bind(56, &Native_CHANGE_INNER_OUTER_PROPERTIES, 4, 0);
  Bind(123, &Native_CHANGE_WEATHER_PROPERTIES, 6, 0);
  Bind(124, &Native_CHANGE_LIGHTNING_PROPERTIES, 5, 0);
  Bind(125, &Native_CHANGE_TIME_FADE_PROPERTIES, 3, 0);
  Bind(126, &Native_CHANGE_CLOUD_PROPERTIES, 4, 0);
  Bind(131, &Native_SET_AFFECTED_BY_WIND, 2, 0);
  Bind(127, &Native_SET_HEADING_AND_SPEED, 8, 0);
  // Steering things, their script values and reactions.
  Bind(33, &Native_MOVE_GAME_THING, 5, 0);
  Bind(34, &Native_SET_FOCUS, 4, 0);
  // Two where SET_FOCUS pops four, because one object stands in for three coordinates: 4 - 3 + 1 =
  // 2. The same difference separates several position and object pairs below.
  Bind(302, &Native_SET_FOCUS_ON_OBJECT, 2, 0);
  Bind(176, &Native_SET_TARGET, 5, 0);
  // Record 177 and the four after it, 17 to 20, are in kControlRecords, so SetCallingNative
  // answers 1 for them; SET_TARGET just above, 176, is not and gets 0.
  Bind(177, &Native_WALK_PATH, 5, 0);
  Bind(17, &Native_SET_SCRIPT_STATE, 2, 0);
  Bind(18, &Native_SET_SCRIPT_STATE_POS, 4, 0);
  Bind(19, &Native_SET_SCRIPT_FLOAT, 2, 0);
  // Three, where the two-value SET_SCRIPT_FLOAT line above looks the same at a glance; a count of
  // two here would leave one value behind on the stack at each call.
  Bind(20, &Native_SET_SCRIPT_ULONG, 3, 0);
  Bind(68, &Native_OVERRIDE_STATE_ANIMATION, 2, 0);
  Bind(90, &Native_CREATE_REACTION, 2, 0);
  Bind(91, &Native_REMOVE_REACTION, 1, 0);
  Bind(258, &Native_REMOVE_REACTION_OF_TYPE, 2, 0);
  // Things' switches.
  Bind(168, &Native_SET_ID_MOVEABLE, 2, 0);
  Bind(169, &Native_SET_ID_PICKUPABLE, 2, 0);
  Bind(298, &Native_SET_INDESTRUCTABLE, 2, 0);
  Bind(426, &Native_SET_SET_ON_FIRE, 2, 0);
  Bind(321, &Native_SET_HURT_BY_FIRE, 2, 0);
  Bind(175, &Native_SET_ON_FIRE, 3, 0);
  Bind(174, &Native_SET_TEMPERATURE, 2, 0);
  Bind(173, &Native_SET_POISONED, 2, 0);
  Bind(291, &Native_SET_SKELETON, 2, 0);
  Bind(255, &Native_SET_ACTIVE, 2, 0);
  Bind(384, &Native_SET_OBJECT_FADE_IN, 2, 0);
  Bind(264, &Native_SET_MIST_FADE, 6, 0);
  Bind(257, &Native_VORTEX_FADE_OUT, 1, 0);
  Bind(406, &Native_RESTART_OBJECT, 1, 0);
  // The one record in this group that answers: it swaps the value it pops for its result.
  Bind(64, &Native_PLAYED, 1, 1);
  // The towns' standing and a player's towns.
  Bind(234, &Native_GET_DESIRE, 2, 1);
  Bind(341, &Native_SET_TOWN_DESIRE_BOOST, 3, 0);
  Bind(410, &Native_GET_TOWN_WORSHIP_DEATHS, 1, 1);
  Bind(386, &Native_SET_MAGIC_IN_OBJECT, 3, 0);
  Bind(444, &Native_GAME_ADD_FOR_BUILDING, 2, 0);
  Bind(247, &Native_BELIEF_FOR_PLAYER, 2, 1);
  Bind(325, &Native_SET_PLAYER_BELIEF, 3, 0);
  Bind(428, &Native_SET_OBJECT_BELIEF_SCALE, 2, 0);
  Bind(417, &Native_GET_PLAYER_TOWN_TOTAL, 1, 1);
  // A player's standing.
  Bind(58, &Native_GET_ALIGNMENT, 1, 1);
  Bind(59, &Native_SET_ALIGNMENT, 2, 0);
  Bind(60, &Native_INFLUENCE_OBJECT, 4, 1);
  // Six against the four of INFLUENCE_OBJECT, since three coordinates replace one object: 4 - 1 +
  // 3 = 6.
  Bind(61, &Native_INFLUENCE_POSITION, 6, 1);
  Bind(62, &Native_GET_INFLUENCE, 5, 1);
  Bind(254, &Native_SET_VIRTUAL_INFLUENCE, 2, 0);
  Bind(382, &Native_SET_PLAYER_ALLY, 3, 0);
  Bind(398, &Native_GET_PLAYER_ALLY, 2, 1);
  // The compiler's forms: the switch and the player to set, the player to ask.
  Bind(399, &Native_SET_PLAYER_WIND_RESISTANCE, 2, 0);
  Bind(400, &Native_GET_PLAYER_WIND_RESISTANCE, 1, 1);
  // Miracles and special effects.
  Bind(195, &Native_SPELL_AT_THING, 9, 1);
  Bind(196, &Native_SPELL_AT_POS, 10, 1);
  Bind(227, &Native_SPELL_AT_POINT, 5, 1);
  Bind(52, &Native_SPECIAL_EFFECT_POSITION, 5, 1);
  Bind(53, &Native_SPECIAL_EFFECT_OBJECT, 3, 1);
  Bind(230, &Native_SET_MAGIC_RADIUS, 2, 0);
  Bind(356, &Native_SET_MAGIC_PROPERTIES, 3, 0);
  Bind(244, &Native_SET_PLAYER_MAGIC, 3, 0);
  Bind(245, &Native_HAS_PLAYER_MAGIC, 2, 1);
  Bind(261, &Native_OBJECT_CAST_BY_OBJECT, 2, 1);
  Bind(293, &Native_PLAYER_SPELL_CAST_TIME, 1, 1);
  Bind(294, &Native_PLAYER_SPELL_LAST_CAST, 1, 1);
  // One value goes and a whole position comes, so the stack grows by two; the script has to take
  // all three.
  Bind(295, &Native_GET_LAST_SPELL_CAST_POS, 1, 3);
  Bind(330, &Native_IS_SPELL_CHARGING, 1, 1);
  Bind(331, &Native_IS_THAT_SPELL_CHARGING, 2, 1);
  Bind(423, &Native_CLEAR_PLAYER_SPELL_CHARGING, 1, 0);
  Bind(403, &Native_GET_MANA_FOR_SPELL, 1, 1);
  // The computer players.
  Bind(374, &Native_CALL_COMPUTER_PLAYER, 1, 1);
  Bind(311, &Native_ENABLE_DISABLE_COMPUTER_PLAYER, 2, 0);
  Bind(345, &Native_PAUSE_UNPAUSE_COMPUTER_PLAYER, 2, 0);
  Bind(370, &Native_RELEASE_COMPUTER_PLAYER, 1, 0);
  Bind(344, &Native_COMPUTER_PLAYER_READY, 1, 1);
  Bind(310, &Native_MOVE_COMPUTER_PLAYER_POSITION, 6, 0);
  Bind(313, &Native_SET_COMPUTER_PLAYER_POSITION, 5, 0);
  Bind(312, &Native_GET_COMPUTER_PLAYER_POSITION, 1, 3);
  Bind(364, &Native_SET_COMPUTER_PLAYER_PERSONALITY, 3, 0);
  Bind(365, &Native_SET_COMPUTER_PLAYER_SUPPRESSION, 3, 0);
  Bind(366, &Native_FORCE_COMPUTER_PLAYER_ACTION, 4, 0);
  // Has the same counts as FORCE_COMPUTER_PLAYER_ACTION above, so mixing up the two numbers would
  // keep the stack balanced and show only in behaviour.
  Bind(367, &Native_QUEUE_COMPUTER_PLAYER_ACTION, 4, 0);
  Bind(454, &Native_GAME_CLEAR_COMPUTER_PLAYER_ACTIONS, 1, 0);
  Bind(371, &Native_SET_COMPUTER_PLAYER_SPEED, 2, 0);
  Bind(378, &Native_SET_COMPUTER_PLAYER_ATTITUDE, 3, 0);
  Bind(379, &Native_GET_COMPUTER_PLAYER_ATTITUDE, 2, 1);
  Bind(380, &Native_LOAD_COMPUTER_PLAYER_PERSONALITY, 2, 0);
  Bind(381, &Native_SAVE_COMPUTER_PLAYER_PERSONALITY, 2, 0);
  // The football games: the pitch, its teams, its referee and its match.
  Bind(212, &Native_GET_FOOTBALL_PITCH, 1, 1);
  Bind(213, &Native_STOP_ALL_GAMES, 1, 0);
  // Records 214 to 218, this line and the next four, carry the control flag; 212, 213 and 219
  // around them do not.
  Bind(214, &Native_ATTACH_TO_GAME, 3, 0);
  Bind(215, &Native_DETACH_FROM_GAME, 3, 0);
  Bind(216, &Native_DETACH_UNDEFINED_FROM_GAME, 2, 0);
  Bind(217, &Native_SET_ONLY_FOR_SCRIPTS, 2, 0);
  Bind(218, &Native_START_MATCH_WITH_REFEREE, 2, 0);
  Bind(219, &Native_GAME_TEAM_SIZE, 2, 1);
  Bind(143, &Native_GET_OBJECT_STATE, 1, 1);
  Bind(440, &Native_SET_OBJECT_CARRYING, 2, 0);
  Bind(369, &Native_SET_DISCIPLE, 3, 0);
  Bind(296, &Native_ADD_SPOT_VISUAL_TARGET_POS, 4, 0);
  Bind(297, &Native_ADD_SPOT_VISUAL_TARGET_OBJECT, 2, 0);
  Bind(146, &Native_CREATE_TIMER, 1, 1);
  // Countdown and timers.
  Bind(84, &Native_START_COUNTDOWN_TIMER, 1, 0);
  // With nothing popped there is no value to choose a countdown by, unlike
  // GET_TIMER_TIME_REMAINING, which pops one.
  Bind(87, &Native_REMOVE_COUNTDOWN_TIMER, 0, 0);
  Bind(92, &Native_GET_COUNTDOWN_TIMER, 0, 1);
  Bind(99, &Native_COUNTDOWN_TIMER_EXISTS, 0, 1);
  Bind(103, &Native_HIDE_COUNTDOWN_TIMER, 0, 0);
  Bind(144, &Native_REVEAL_COUNTDOWN_TIMER, 0, 0);
  Bind(145, &Native_SET_TIMER_TIME, 2, 0);
  Bind(147, &Native_GET_TIMER_TIME_REMAINING, 1, 1);
  Bind(148, &Native_GET_TIMER_TIME_SINCE_SET, 1, 1);
  // Stopping scripts.
  Bind(155, &Native_STOP_SCRIPT, 1, 0);
  Bind(153, &Native_STOP_ALL_SCRIPTS_EXCLUDING, 1, 0);
  Bind(172, &Native_STOP_SCRIPTS_IN_FILES, 1, 0);
  // Pops two where the other file-wide stops, 172 and 154, pop one, so the three are not
  // interchangeable.
  Bind(352, &Native_STOP_SCRIPTS_IN_FILES_EXCLUDING, 2, 0);
  Bind(154, &Native_STOP_ALL_SCRIPTS_IN_FILES_EXCLUDING, 1, 0);
  // Containers.
  Bind(37, &Native_FLOCK_ATTACH, 3, 1);
  // Not in kControlRecords, although its counterpart FLOCK_ATTACH, 37, is: SetCallingNative
  // answers 0 here and 1 there.
  Bind(38, &Native_FLOCK_DETACH, 2, 1);
  Bind(39, &Native_FLOCK_DISBAND, 1, 0);
  Bind(40, &Native_ID_SIZE, 1, 1);
  Bind(41, &Native_FLOCK_MEMBER, 2, 1);
  Bind(333, &Native_FLOCK_WITHIN_LIMITS, 1, 1);
  Bind(455, &Native_GET_FIRST_IN_CONTAINER, 1, 1);
  Bind(456, &Native_GET_NEXT_IN_CONTAINER, 2, 1);
  Bind(54, &Native_DANCE_CREATE, 6, 1);
  Bind(368, &Native_GET_TOWN_WITH_ID, 1, 1);
  // Numbers, positions and references.
  Bind(23, &Native_GET_POSITION, 1, 3);
  Bind(25, &Native_GET_DISTANCE, 6, 1);
  Bind(28, &Native_RANDOM, 2, 1);
  Bind(65, &Native_RANDOM_ULONG, 2, 1);
  Bind(397, &Native_SQUARE_ROOT, 1, 1);
  // Eight values go and three come, so the stack ends five lower.
  Bind(136, &Native_GET_TARGET_RELATIVE_POS, 8, 3);
  Bind(256, &Native_THING_VALID, 1, 1);
  Bind(361, &Native_IS_ACTIVE, 1, 1);
  Bind(104, &Native_GET_ACTION_TEXT_FOR_OBJECT, 0, 1);
  Bind(159, &Native_RELEASE_FROM_SCRIPT, 1, 0);
  Bind(224, &Native_GET_HIT_OBJECT, 0, 1);
  Bind(225, &Native_GET_OBJECT_WHICH_HIT, 0, 1);
  Bind(193, &Native_CLEAR_HIT_OBJECT, 0, 0);
  Bind(194, &Native_GAME_THING_HIT, 1, 1);
  // Game speed.
  Bind(128, &Native_START_GAME_SPEED, 0, 0);
  Bind(66, &Native_SET_GAMESPEED, 1, 0);
  Bind(129, &Native_END_GAME_SPEED, 0, 0);
  // Real date, from the session's start advanced by game time.
  Bind(114, &Native_GET_REAL_TIME, 0, 1);
  Bind(115, &Native_GET_REAL_DAY, 0, 1);
  Bind(116, &Native_GET_REAL_WEEKDAY, 0, 1);
  Bind(117, &Native_GET_REAL_MONTH, 0, 1);
  Bind(118, &Native_GET_REAL_YEAR, 0, 1);
  // Game time and the day cycle.
  Bind(112, &Native_SET_GAME_TIME, 1, 0);
  Bind(113, &Native_GET_GAME_TIME, 0, 1);
  Bind(288, &Native_GAME_TIME_ON_OFF, 1, 0);
  Bind(289, &Native_MOVE_GAME_TIME, 2, 0);
  Bind(407, &Native_SET_GAME_TIME_PROPERTIES, 3, 0);
  Bind(408, &Native_RESET_GAME_TIME_PROPERTIES, 0, 0);
  Bind(108, &Native_GET_MOON_PERCENTAGE, 0, 1);
  // The camera (this machine's view; see camera_natives.cpp).
  Bind(1, &Native_SET_CAMERA_POSITION, 3, 0);
  Bind(2, &Native_SET_CAMERA_FOCUS, 3, 0);
  Bind(3, &Native_MOVE_CAMERA_POSITION, 4, 0);
  Bind(4, &Native_MOVE_CAMERA_FOCUS, 4, 0);
  // The mirror of SET_CAMERA_POSITION: this pushes the three values that one pops, so a get
  // followed by a set leaves the stack level.
  Bind(5, &Native_GET_CAMERA_POSITION, 0, 3);
  Bind(6, &Native_GET_CAMERA_FOCUS, 0, 3);
  // Pushes an answer while END_CAMERA_CONTROL pushes none, so the two calls are not symmetrical on
  // the stack and the script must use up the answer each time.
  Bind(30, &Native_START_CAMERA_CONTROL, 0, 1);
  Bind(31, &Native_END_CAMERA_CONTROL, 0, 0);
  Bind(35, &Native_HAS_CAMERA_ARRIVED, 0, 1);
  Bind(81, &Native_CONVERT_CAMERA_POSITION, 1, 3);
  Bind(82, &Native_CONVERT_CAMERA_FOCUS, 1, 3);
  Bind(93, &Native_START_DUAL_CAMERA, 2, 0);
  Bind(94, &Native_UPDATE_DUAL_CAMERA, 2, 0);
  Bind(95, &Native_RELEASE_DUAL_CAMERA, 0, 0);
  Bind(105, &Native_CREATE_DUAL_CAMERA_WITH_POINT, 4, 0);
  Bind(106, &Native_SET_CAMERA_TO_FACE_OBJECT, 2, 0);
  Bind(107, &Native_MOVE_CAMERA_TO_FACE_OBJECT, 3, 0);
  Bind(119, &Native_RUN_CAMERA_PATH, 1, 0);
  Bind(142, &Native_SET_CAMERA_ZONE, 1, 0);
  Bind(150, &Native_GET_INCLUSION_DISTANCE, 0, 1);
  Bind(278, &Native_SET_FOCUS_AND_POSITION_FOLLOW, 2, 0);
  Bind(277, &Native_SET_POSITION_FOLLOW, 1, 0);
  Bind(276, &Native_SET_FOCUS_FOLLOW, 1, 0);
  Bind(372, &Native_SET_FOCUS_FOLLOW_COMPUTER_PLAYER, 1, 0);
  Bind(373, &Native_SET_POSITION_FOLLOW_COMPUTER_PLAYER, 1, 0);
  Bind(178, &Native_FOCUS_AND_POSITION_FOLLOW, 2, 0);
  Bind(50, &Native_POSITION_FOLLOW, 1, 0);
  Bind(49, &Native_FOCUS_FOLLOW, 1, 0);
  Bind(180, &Native_CAMERA_PROPERTIES, 4, 0);
  Bind(201, &Native_SHAKE_CAMERA, 6, 0);
  Bind(209, &Native_SET_FIXED_CAM_ROTATION, 4, 0);
  Bind(280, &Native_MOVE_CAMERA_LENS, 2, 0);
  Bind(279, &Native_SET_CAMERA_LENS, 1, 0);
  Bind(283, &Native_STORE_CAMERA_DETAILS, 0, 0);
  Bind(284, &Native_RESTORE_CAMERA_DETAILS, 0, 0);
  // Seven is three coordinates for the position, three for the focus and one for the lens; the
  // MOVE form below pops one more.
  Bind(286, &Native_SET_CAMERA_POS_FOC_LENS, 7, 0);
  Bind(287, &Native_MOVE_CAMERA_POS_FOC_LENS, 8, 0);
  Bind(314, &Native_GET_STORED_CAMERA_POSITION, 0, 3);
  Bind(315, &Native_GET_STORED_CAMERA_FOCUS, 0, 3);
  Bind(377, &Native_GET_FACING_CAMERA_POSITION, 1, 3);
  // The introduction's specials (the game's sequence answers 13).
  Bind(327, &Native_IS_PLAYING_ZK_SPECIAL, 1, 1);
  Bind(349, &Native_THING_ZK_SPECIAL, 4, 0);
  Bind(290, &Native_SET_HIGH_GRAPHICS_DETAIL, 2, 0);
  // The scripts' screen texts and clipping window (this machine's screen).
  Bind(433, &Native_GAME_DRAW_TEXT, 7, 0);
  Bind(434, &Native_GAME_DRAW_TEMP_TEXT, 7, 0);
  Bind(435, &Native_FADE_ALL_DRAW_TEXT, 1, 0);
  Bind(436, &Native_SET_DRAW_TEXT_COLOUR, 3, 0);
  Bind(437, &Native_SET_CLIPPING_WINDOW, 5, 0);
  Bind(438, &Native_CLEAR_CLIPPING_WINDOW, 1, 0);
  // The host's own switches: fade, draw and sound switches, the save request.
  Bind(239, &Native_CREATE_REWARD, 5, 1);
  Bind(240, &Native_CREATE_REWARD_IN_TOWN, 6, 1);
  Bind(241, &Native_SET_FADE, 4, 0);
  Bind(242, &Native_SET_FADE_IN, 1, 0);
  Bind(243, &Native_FADE_FINISHED, 0, 1);
  Bind(203, &Native_SET_AVI_SEQUENCE, 2, 0);
  Bind(63, &Native_SET_INTERFACE_INTERACTION, 1, 0);
  Bind(414, &Native_SET_INTERFACE_CITADEL, 1, 0);
  Bind(305, &Native_SET_DRAW_LEASH, 1, 0);
  Bind(306, &Native_SET_DRAW_HIGHLIGHT, 1, 0);
  Bind(317, &Native_SET_CREATURE_SOUND, 1, 0);
  // The creature's script orders.
  Bind(70, &Native_CREATURE_LEARN_EVERYTHING, 1, 0);
  Bind(71, &Native_CREATURE_SET_KNOWS_ACTION, 5, 0);
  Bind(72, &Native_CREATURE_SET_AGENDA_PRIORITY, 2, 0);
  Bind(73, &Native_CREATURE_TURN_OFF_ALL_DESIRES, 1, 0);
  Bind(74, &Native_CREATURE_LEARN_DISTINCTION_ABOUT_ACTIVITY_OBJECT, 4, 0);
  Bind(75, &Native_CREATURE_DO_ACTION, 4, 0);
  // The creature's identity and mind (the counts are what the compiler's forms push).
  Bind(69, &Native_CREATURE_CREATE_RELATIVE_TO_CREATURE, 7, 1);
  Bind(259, &Native_CREATURE_LEARN_EVERYTHING_EXCLUDING, 2, 0);
  Bind(77, &Native_CREATURE_SET_DESIRE_VALUE, 3, 0);
  Bind(78, &Native_CREATURE_SET_DESIRE_ACTIVATED, 3, 0);
  Bind(79, &Native_CREATURE_SET_ALL_DESIRES_ACTIVATED, 2, 0);
  Bind(80, &Native_CREATURE_SET_DESIRE_MAXIMUM, 3, 0);
  Bind(188, &Native_SET_CREATURE_ONLY_DESIRE, 3, 0);
  Bind(189, &Native_SET_CREATURE_ONLY_DESIRE_OFF, 1, 0);
  Bind(102, &Native_CREATURE_FORCE_FINISH, 1, 0);
  Bind(85, &Native_CREATURE_INITIALISE_NUM_TIMES_PERFORMED_ACTION, 2, 0);
  Bind(86, &Native_CREATURE_GET_NUM_TIMES_ACTION_PERFORMED, 2, 1);
  Bind(274, &Native_GET_ACTION_COUNT, 2, 1);
  Bind(208, &Native_SET_CREATURE_DEV_STAGE, 2, 0);
  Bind(83, &Native_CREATURE_SET_PLAYER, 2, 0);
  // The only record in the creature groups that is in kControlRecords, so it alone among them
  // makes SetCallingNative answer 1.
  Bind(210, &Native_SWAP_CREATURE, 2, 0);
  Bind(343, &Native_SET_CREATURE_NAME, 2, 0);
  Bind(338, &Native_SET_CREATURE_CREED_PROPERTIES, 5, 0);
  Bind(96, &Native_SET_CREATURE_HELP, 1, 0);
  Bind(281, &Native_CREATURE_REACTION, 2, 0);
  Bind(282, &Native_CREATURE_IN_DEV_SCRIPT, 2, 0);
  Bind(233, &Native_CREATURE_SPELL_REVERSION, 2, 0);
  Bind(228, &Native_SET_ATTACK_OWN_TOWN, 2, 0);
  Bind(309, &Native_CREATURE_FORCE_FRIENDS, 3, 0);
  Bind(303, &Native_RELEASE_OBJECT_FOCUS, 1, 0);
  Bind(270, &Native_GET_INTERACTION_MAGNITUDE, 1, 1);
  Bind(271, &Native_IS_CREATURE_AVAILABLE, 1, 1);
  Bind(197, &Native_CALL_PLAYER_CREATURE, 1, 1);
  Bind(250, &Native_LOAD_MY_CREATURE, 3, 0);
  // The creature's hand, leash, home, arena, fights and body.
  Bind(76, &Native_IN_CREATURE_HAND, 2, 1);
  Bind(273, &Native_GET_OBJECT_HELD_BY, 1, 1);
  Bind(88, &Native_GET_OBJECT_DROPPED, 1, 1);
  Bind(89, &Native_CLEAR_DROPPED_BY_OBJECT, 1, 0);
  Bind(318, &Native_CREATURE_INTERACTING_WITH, 2, 1);
  Bind(354, &Native_TOGGLE_LEASH, 1, 0);
  Bind(185, &Native_ATTACH_OBJECT_LEASH_TO_OBJECT, 2, 0);
  Bind(186, &Native_ATTACH_OBJECT_LEASH_TO_HAND, 1, 0);
  Bind(187, &Native_DETACH_OBJECT_LEASH, 1, 0);
  Bind(222, &Native_IS_LEASHED, 1, 1);
  Bind(269, &Native_IS_LEASHED_TO_OBJECT, 2, 1);
  Bind(249, &Native_SET_LEASH_WORKS, 2, 0);
  Bind(275, &Native_GET_OBJECT_LEASH_TYPE, 1, 1);
  Bind(223, &Native_SET_CREATURE_HOME, 4, 0);
  Bind(322, &Native_CONFINED_OBJECT, 6, 0);
  Bind(323, &Native_CLEAR_CONFINED_OBJECT, 2, 0);
  Bind(441, &Native_POS_VALID_FOR_CREATURE, 3, 1);
  Bind(211, &Native_GET_ARENA, 6, 1);
  Bind(229, &Native_IS_FIGHTING, 1, 1);
  Bind(390, &Native_SET_CREATURE_AUTO_FIGHTING, 2, 0);
  Bind(391, &Native_IS_AUTO_FIGHTING, 1, 1);
  Bind(392, &Native_SET_CREATURE_QUEUE_FIGHT_MOVE, 3, 0);
  Bind(393, &Native_SET_CREATURE_QUEUE_FIGHT_SPELL, 2, 0);
  Bind(394, &Native_SET_CREATURE_QUEUE_FIGHT_STEP, 2, 0);
  Bind(395, &Native_GET_CREATURE_FIGHT_ACTION, 1, 1);
  Bind(396, &Native_CREATURE_FIGHT_QUEUE_HITS, 1, 1);
  Bind(420, &Native_SET_FIGHT_EXIT, 1, 0);
  Bind(202, &Native_SET_ANIMATION_MODIFY, 2, 0);
  Bind(452, &Native_CREATURE_AUTOSCALE, 3, 0);
  Bind(332, &Native_OPPOSING_CREATURE, 1, 1);
  Bind(445, &Native_ENABLE_DISABLE_ALIGNMENT_MUSIC, 1, 0);
  // The game sound's switch and the sound tags on things (local sound).
  Bind(357, &Native_SET_GAME_SOUND, 1, 0);
  Bind(447, &Native_ATTACH_SOUND_TAG, 4, 0);
  // One value fewer than ATTACH_SOUND_TAG, so the pair cannot share a count.
  Bind(448, &Native_DETACH_SOUND_TAG, 3, 0);
  Bind(362, &Native_SET_BOOKMARK_POSITION, 4, 0);
  Bind(439, &Native_SAVE_GAME_IN_SLOT, 1, 0);
  // The leave sequence's widescreen: nothing can hold it while the
  // widescreen native is not built.
  Bind(32, &Native_SET_WIDESCREEN, 1, 0);
  // Sound effects, spoken lines and music (this machine's sound; the
  // counts are the compiler's forms: START_MUSIC takes its "at" value too).
  Bind(43, &Native_PLAY_SOUND_EFFECT, 6, 0);
  Bind(340, &Native_GAME_PLAY_SAY_SOUND_EFFECT, 6, 0);
  Bind(424, &Native_STOP_SOUND_EFFECT, 3, 0);
  Bind(450, &Native_GAME_SOUND_PLAYING, 2, 1);
  Bind(458, &Native_SAY_SOUND_EFFECT_PLAYING, 2, 1);
  Bind(44, &Native_START_MUSIC, 2, 0);
  // Takes nothing, although START_MUSIC takes two values and DETACH_MUSIC one.
  Bind(45, &Native_STOP_MUSIC, 0, 0);
  Bind(191, &Native_MUSIC_PLAYED_OBJECT, 1, 1);
  Bind(350, &Native_MUSIC_PLAYED_TYPE, 1, 1);
  Bind(335, &Native_LAST_MUSIC_LINE, 1, 1);
  Bind(46, &Native_ATTACH_MUSIC, 2, 0);
  Bind(47, &Native_DETACH_MUSIC, 1, 0);
  Bind(149, &Native_MOVE_MUSIC, 2, 0);
  Bind(181, &Native_ENABLE_DISABLE_MUSIC, 2, 0);
  Bind(184, &Native_SET_MUSIC_PLAY_POSITION, 4, 0);
  Bind(190, &Native_RESTART_MUSIC, 1, 0);
  Bind(182, &Native_GET_MUSIC_OBJ_DISTANCE, 1, 1);
  Bind(183, &Native_GET_MUSIC_ENUM_DISTANCE, 1, 1);
  Bind(409, &Native_SOUND_EXISTS, 0, 1);
  // The rest of the towns', worship sites' and creature's queries, and the wind.
  Bind(251, &Native_OBJECT_RELATIVE_BELIEF, 3, 0);
  Bind(443, &Native_GET_TOWN_AND_VILLAGER_HEALTH_TOTAL, 1, 1);
  Bind(442, &Native_GET_TIME_SINCE_OBJECT_ATTACKED, 2, 1);
  Bind(346, &Native_CLEAR_ACTOR_MIND, 1, 0);
  Bind(376, &Native_SET_CAN_BUILD_WORSHIPSITE, 2, 0);
  Bind(422, &Native_GET_MANA, 1, 1);
  Bind(355, &Native_GAME_SET_MANA, 2, 0);
  Bind(449, &Native_GET_SACRIFICE_TOTAL, 1, 1);
  Bind(98, &Native_CREATURE_DESIRE_IS, 2, 1);
  Bind(97, &Native_GET_TARGET_OBJECT, 1, 1);
  Bind(385, &Native_IS_AFFECTED_BY_SPELL, 2, 1);
  Bind(262, &Native_IS_WIND_MAGIC_AT_POS, 4, 1);
  // The spirit adviser and dialogue natives.
  Bind(7, &Native_SPIRIT_EJECT, 1, 0);
  Bind(300, &Native_SPIRIT_APPEAR, 1, 0);
  Bind(8, &Native_SPIRIT_HOME, 1, 0);
  Bind(301, &Native_SPIRIT_DISAPPEAR, 1, 0);
  Bind(9, &Native_SPIRIT_POINT_POS, 5, 0);
  Bind(10, &Native_SPIRIT_POINT_GAME_THING, 3, 0);
  Bind(100, &Native_LOOK_GAME_THING, 2, 0);
  Bind(139, &Native_LOOK_AT_POSITION, 4, 0);
  Bind(137, &Native_STOP_POINTING, 1, 0);
  Bind(138, &Native_STOP_LOOKING, 1, 0);
  Bind(140, &Native_PLAY_SPIRIT_ANIM, 5, 0);
  Bind(165, &Native_SPIRIT_PLAYED, 1, 1);
  Bind(166, &Native_CLING_SPIRIT, 3, 0);
  Bind(167, &Native_FLY_SPIRIT, 3, 0);
  Bind(418, &Native_SPIRIT_SCREEN_POINT, 3, 0);
  Bind(246, &Native_SPIRIT_SPEAKS, 2, 1);
  Bind(122, &Native_IS_SPIRIT_READY, 0, 1);
  // Pushes an answer that the script has to consume; END_DIALOGUE below neither takes nor gives a
  // value.
  Bind(120, &Native_START_DIALOGUE, 0, 1);
  Bind(121, &Native_END_DIALOGUE, 0, 0);
  Bind(285, &Native_START_ANGLE_SOUND_TURN, 1, 0);
  Bind(348, &Native_START_ANGLE_SOUND_TILT, 1, 0);
  // Searches, one thing for the script, flocks, fillings and villagers (the
  // counts are what the compiler's forms push).
  Bind(26, &Native_CALL, 6, 1);
  Bind(51, &Native_CALL_NEAR, 7, 1);
  // Counts climb by one along these three: 6 for CALL, 7 for CALL_NEAR, 8 here. Each pushes one
  // result.
  Bind(316, &Native_CALL_NEAR_IN_STATE, 8, 1);
  Bind(55, &Native_CALL_IN, 4, 1);
  Bind(67, &Native_CALL_IN_NEAR, 8, 1);
  Bind(141, &Native_CALL_IN_NOT_NEAR, 8, 1);
  Bind(163, &Native_CALL_POISONED_IN, 4, 1);
  Bind(164, &Native_CALL_NOT_POISONED_IN, 4, 1);
  Bind(383, &Native_CALL_FLYING, 7, 1);
  Bind(375, &Native_CALL_BUILDING_IN_TOWN, 4, 1);
  Bind(171, &Native_IS_FIRE_NEAR, 4, 1);
  Bind(160, &Native_GET_OBJECT_HAND_IS_OVER, 0, 1);
  Bind(199, &Native_GET_OBJECT_HELD, 0, 1);
  Bind(324, &Native_GET_OBJECT_FLOCK, 1, 1);
  Bind(226, &Native_GET_NEAREST_TOWN_OF_PLAYER, 5, 1);
  Bind(425, &Native_GET_TOTEM_STATUE, 1, 1);
  Bind(446, &Native_GET_DEAD_LIVING, 4, 1);
  Bind(453, &Native_GET_SPELL_ICON_IN_TEMPLE, 2, 1);
  Bind(36, &Native_FLOCK_CREATE, 3, 1);
  // The only record of this group with the control flag, and the only one that pushes nothing.
  Bind(109, &Native_POPULATE_CONTAINER, 4, 0);
  Bind(353, &Native_CREATE_RANDOM_VILLAGER_OF_TRIBE, 4, 1);
  // Thing properties.
  Bind(21, &Native_GET_PROPERTY, 2, 1);
  // Takes the new value on top of the two that GET_PROPERTY pops, and gives no answer.
  Bind(22, &Native_SET_PROPERTY, 3, 0);
  // The machine's clock: "Initialise" puts its handler in (the scheduler's
  // steps x 0.1 s, the same on every machine); the record counts as built.
  g_built[SCRIPT_FUNCTION_DLL_GETTIME] = true;
  // Drawing switches (local), gates and the demonstration keys (the
  // statement's one value is taken).
  Bind(299, &Native_SET_GRAPHICS_CLIPPING, 2, 0);
  Bind(319, &Native_SET_SUN_DRAW, 1, 0);
  Bind(307, &Native_SET_OPEN_CLOSE, 2, 0);
  Bind(459, &Native_SET_HAND_DEMO_KEYS, 1, 0);
  // Script highlights.
  Bind(272, &Native_CREATE_HIGHLIGHT, 5, 1);
  Bind(334, &Native_HIGHLIGHT_PROPERTIES, 3, 0);
  // Questions of things (the counts are the compiler's forms).
  Bind(101, &Native_GET_OBJECT_DESTINATION, 1, 3);
  Bind(268, &Native_GET_ARSE_POSITION, 1, 3);
  Bind(337, &Native_GET_BELLY_POSITION, 1, 3);
  Bind(451, &Native_GET_TEMPLE_POSITION, 1, 3);
  // Pops three where the four position queries above pop one, so here the stack depth does not
  // change.
  Bind(457, &Native_GET_TEMPLE_ENTRANCE_POSITION, 3, 3);
  Bind(133, &Native_GET_RESOURCE, 2, 1);
  // This and REMOVE_RESOURCE change something and still push an answer, unlike the many setters
  // that push none.
  Bind(134, &Native_ADD_RESOURCE, 3, 1);
  Bind(135, &Native_REMOVE_RESOURCE, 3, 1);
  Bind(387, &Native_ID_ADULT_SIZE, 1, 1);
  Bind(388, &Native_OBJECT_CAPACITY, 1, 1);
  Bind(389, &Native_OBJECT_ADULT_CAPACITY, 1, 1);
  Bind(170, &Native_IS_ON_FIRE, 1, 1);
  Bind(162, &Native_IS_POISONED, 1, 1);
  Bind(161, &Native_ID_POISONED_SIZE, 1, 1);
  Bind(292, &Native_IS_SKELETON, 1, 1);
  Bind(358, &Native_SEX_IS_MALE, 1, 1);
  Bind(265, &Native_GET_OBJECT_FADE, 1, 1);
  Bind(320, &Native_OBJECT_INFO_BITS, 1, 1);
  Bind(198, &Native_GET_SLOWEST_SPEED, 1, 1);
  Bind(179, &Native_GET_WALK_PATH_PERCENTAGE, 1, 1);
  Bind(260, &Native_PLAYED_PERCENTAGE, 1, 1);
  // The world and the game as a whole, and the scaffolds' properties.
  Bind(130, &Native_BUILD_BUILDING, 4, 0);
  Bind(152, &Native_LOAD_MAP, 1, 0);
  Bind(415, &Native_MAP_SCRIPT_FUNCTION, 1, 0);
  Bind(401, &Native_PAUSE_UNPAUSE_CLIMATE_SYSTEM, 1, 0);
  Bind(402, &Native_PAUSE_UNPAUSE_STORM_CREATION_IN_CLIMATE_SYSTEM, 1, 0);
  Bind(328, &Native_VORTEX_PARAMETERS, 8, 0);
  Bind(329, &Native_LOAD_CREATURE, 6, 0);
  Bind(205, &Native_DEV_FUNCTION, 1, 0);
  Bind(347, &Native_ENTER_EXIT_CITADEL, 1, 0);
  Bind(405, &Native_INSIDE_TEMPLE, 0, 1);
  Bind(432, &Native_SET_CREATURE_IN_TEMPLE, 1, 0);
  Bind(308, &Native_SET_INTRO_BUILDING, 1, 0);
  Bind(460, &Native_CAN_SKIP_TUTORIAL, 0, 1);
  Bind(461, &Native_CAN_SKIP_CREATURE_TRAINING, 0, 1);
  Bind(462, &Native_IS_KEEPING_OLD_CREATURE, 0, 1);
  // 463 is the last index of a table of 464. A further record needs the count and the name list
  // extended first, or Bind would write past the end of both arrays.
  Bind(463, &Native_CURRENT_PROFILE_HAS_CREATURE, 0, 1);
  Bind(363, &Native_SET_SCAFFOLD_PROPERTIES, 4, 0);
  // Presentation: the "say" texts (each takes the narrator too), the text
  // box, widescreen and help switches, hand demonstrations, gestures, the
  // input devices, the view tests, help numbers and the snapshots (the
  // first two take the script's argument values, a variable count).
  Bind(13, &Native_RUN_TEXT, 4, 0);
  // The number to show is the fifth value; RUN_TEXT above pops four. The TEMP_TEXT pair differs in
  // the same way.
  Bind(232, &Native_RUN_TEXT_WITH_NUMBER, 5, 0);
  Bind(14, &Native_TEMP_TEXT, 4, 0);
  Bind(231, &Native_TEMP_TEXT_WITH_NUMBER, 5, 0);
  Bind(15, &Native_TEXT_READ, 0, 1);
  Bind(411, &Native_GAME_CLEAR_DIALOGUE, 0, 0);
  Bind(412, &Native_GAME_CLOSE_DIALOGUE, 0, 0);
  Bind(132, &Native_WIDESCREEN_TRANSISTION_FINISHED, 0, 1);
  Bind(200, &Native_HELP_SYSTEM_ON, 0, 1);
  Bind(253, &Native_SET_HELP_SYSTEM, 1, 0);
  Bind(266, &Native_PLAY_HAND_DEMO, 3, 0);
  Bind(267, &Native_IS_PLAYING_HAND_DEMO, 0, 1);
  Bind(336, &Native_HAND_DEMO_TRIGGER, 0, 1);
  Bind(204, &Native_PLAY_GESTURE, 5, 0);
  Bind(413, &Native_GET_HAND_STATE, 0, 1);
  Bind(206, &Native_HAS_MOUSE_WHEEL, 0, 1);
  Bind(207, &Native_NUM_MOUSE_BUTTONS, 0, 1);
  Bind(304, &Native_IMMERSION_EXISTS, 0, 1);
  Bind(12, &Native_POS_FIELD_OF_VIEW, 3, 1);
  Bind(11, &Native_GAME_THING_FIELD_OF_VIEW, 1, 1);
  Bind(339, &Native_GAME_THING_CAN_VIEW_CAMERA, 2, 1);
  Bind(248, &Native_GET_HELP, 1, 1);
  Bind(359, &Native_GET_FIRST_HELP, 1, 1);
  Bind(360, &Native_GET_LAST_HELP, 1, 1);
  // A marker in place of a fixed count, because the depth taken differs from call to call; code
  // that does arithmetic with Popped has to test for it first.
  Bind(57, &Native_SNAPSHOT, kNativeVariableCount, 0);
  Bind(238, &Native_UPDATE_SNAPSHOT, kNativeVariableCount, 0);
  // A fixed eleven, unlike the two snapshot records above it.
  Bind(351, &Native_UPDATE_SNAPSHOT_PICTURE, 11, 0);
  // Interaction: the clicks (from the click command's record), the hand,
  // keys, the help events and force feedback.
  Bind(16, &Native_GAME_THING_CLICKED, 1, 1);
  Bind(421, &Native_GET_OBJECT_CLICKED, 0, 1);
  Bind(156, &Native_CLEAR_CLICKED_OBJECT, 0, 0);
  Bind(157, &Native_CLEAR_CLICKED_POSITION, 0, 0);
  Bind(158, &Native_POSITION_CLICKED, 4, 1);
  Bind(42, &Native_GET_HAND_POSITION, 0, 3);
  Bind(342, &Native_IS_LOCKED_INTERACTION, 1, 1);
  Bind(416, &Native_WITHIN_ROTATION, 0, 1);
  Bind(419, &Native_KEY_DOWN, 1, 1);
  Bind(235, &Native_GET_EVENTS_PER_SECOND, 1, 1);
  Bind(236, &Native_GET_TIME_SINCE, 1, 1);
  Bind(237, &Native_GET_TOTAL_EVENTS, 1, 1);
  Bind(429, &Native_START_IMMERSION, 1, 0);
  Bind(430, &Native_STOP_IMMERSION, 1, 0);
  // Pops nothing because it picks out no single effect, where START_IMMERSION and STOP_IMMERSION
  // each pop one value.
  Bind(431, &Native_STOP_ALL_IMMERSION, 0, 0);
}
