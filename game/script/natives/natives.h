// The native handlers built so far: references, the script-only things and
// the countdown, stopping scripts, numbers and positions, game speed, the camera and the
// real date. Each pops its arguments (the last first) and pushes exactly its
// results through the machine (game/script/scriptdll.h).
// Contract: called by the machine inside "LookIn" on the game thread, with
// the calling task current. GAME STATE: no handler reads the local player,
// the camera or the wall clock, except the camera natives' read-backs, which
// scripts ask for by name (camera_natives.cpp says which and why).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameThingWithPos;
class GPlayer;
class Living;
class Town;
class Villager;
struct TW3DVector;

// Stops the calling task with the message (debug output and the host's last
// message); the task's stack goes with it.
void ScriptNativeStop(const char* message);

void Native_ADD_REFERENCE();
void Native_REMOVE_REFERENCE();
// Creation and types (create_natives.cpp).
void Native_CREATE();
void Native_CREATE_REWARD();
void Native_CREATE_REWARD_IN_TOWN();
void Native_CREATE_WITH_ANGLE_AND_SCALE();
void Native_CREATE_MIST();
void Native_GAME_TYPE();
void Native_GAME_SUB_TYPE();
void Native_IS_OF_TYPE();
void Native_GET_LAND_HEIGHT();
// Finding things, one thing for the script, flocks, fillings and villagers
// of a tribe (search_natives.cpp).
void Native_CALL();
void Native_CALL_NEAR();
void Native_CALL_NEAR_IN_STATE();
void Native_CALL_IN();
void Native_CALL_IN_NEAR();
void Native_CALL_IN_NOT_NEAR();
void Native_CALL_POISONED_IN();
void Native_CALL_NOT_POISONED_IN();
void Native_CALL_FLYING();
void Native_CALL_BUILDING_IN_TOWN();
void Native_IS_FIRE_NEAR();
void Native_GET_OBJECT_HAND_IS_OVER();
void Native_GET_OBJECT_HELD();
void Native_GET_OBJECT_FLOCK();
void Native_GET_NEAREST_TOWN_OF_PLAYER();
void Native_GET_TOTEM_STATUE();
void Native_GET_DEAD_LIVING();
void Native_GET_SPELL_ICON_IN_TEMPLE();
void Native_FLOCK_CREATE();
void Native_POPULATE_CONTAINER();
void Native_CREATE_RANDOM_VILLAGER_OF_TRIBE();
// Thing properties by number (property_natives.cpp).
void Native_GET_PROPERTY();
void Native_SET_PROPERTY();
// Drawing switches and gates (graphics_natives.cpp); LOCAL: the two
// switches, read by this machine's drawing only.
void Native_SET_GRAPHICS_CLIPPING();
void Native_SET_SUN_DRAW();
void Native_SET_OPEN_CLOSE();
void Native_SET_HAND_DEMO_KEYS();
bool ScriptGraphicsClipping();
bool ScriptSunDrawing();
// Script highlights (highlight_natives.cpp).
void Native_CREATE_HIGHLIGHT();
void Native_HIGHLIGHT_PROPERTIES();
// Placing and deleting things (object_natives.cpp).
void Native_SET_POSITION();
void Native_OBJECT_DELETE();
// The weather and the land balance (world_natives.cpp).
void Native_KILL_STORMS_IN_AREA();
void Native_SET_LAND_BALANCE();
void Native_CHANGE_INNER_OUTER_PROPERTIES();
void Native_CHANGE_WEATHER_PROPERTIES();
void Native_CHANGE_LIGHTNING_PROPERTIES();
void Native_CHANGE_TIME_FADE_PROPERTIES();
void Native_CHANGE_CLOUD_PROPERTIES();
void Native_SET_AFFECTED_BY_WIND();
void Native_SET_HEADING_AND_SPEED();
void Native_CREATE_TIMER();
void Native_START_COUNTDOWN_TIMER();
void Native_REMOVE_COUNTDOWN_TIMER();
void Native_GET_COUNTDOWN_TIMER();
void Native_COUNTDOWN_TIMER_EXISTS();
void Native_HIDE_COUNTDOWN_TIMER();
void Native_REVEAL_COUNTDOWN_TIMER();
void Native_SET_TIMER_TIME();
void Native_GET_TIMER_TIME_REMAINING();
void Native_GET_TIMER_TIME_SINCE_SET();
void Native_STOP_SCRIPT();
void Native_STOP_ALL_SCRIPTS_EXCLUDING();
void Native_STOP_SCRIPTS_IN_FILES();
void Native_STOP_SCRIPTS_IN_FILES_EXCLUDING();
void Native_STOP_ALL_SCRIPTS_IN_FILES_EXCLUDING();
// The container natives (group_natives.cpp): dances' participants.
void Native_FLOCK_ATTACH();
void Native_FLOCK_DETACH();
void Native_FLOCK_DISBAND();
void Native_ID_SIZE();
void Native_FLOCK_MEMBER();
void Native_FLOCK_WITHIN_LIMITS();
void Native_GET_FIRST_IN_CONTAINER();
void Native_GET_NEXT_IN_CONTAINER();
// A dance of a kind at a point, belonging to a thing (or none).
void Native_DANCE_CREATE();
void Native_GET_TOWN_WITH_ID();
// Script states the container natives give to livings.
inline constexpr int32_t kScriptStateReleased = 4;
inline constexpr int32_t kScriptStateDancer = 5;
inline constexpr int32_t kScriptStateFlockMember = 27;
// An active living in the map enters the script state; the creature
// instead takes the first value of its script pair as an action to plan
// (started when it is free, else queued with priority 10).
void SetLivingScriptState(Living* living, int32_t state);
// The members of a group (a dance's participants, a flock's members, a
// town's villagers) in the group's own order; false when the thing is no
// group (the list is then empty).
bool ScriptGroupMembers(GameThingWithPos* thing, std::vector<Living*>* out);
// A town, a flock or a dance.
bool IsScriptGroup(const GameThingWithPos* thing);
// A town's villagers as the scripts walk them: the inhabitants of each of
// its abodes, abode by abode, then its homeless in their list order.
std::vector<Villager*> ScriptTownVillagers(Town* town);
// The object type code of a hunting animal's balance record: a hunter
// leaves a script's flock into a flock of its own.
inline constexpr int32_t kObjectTypeCodeHunter = 4;
// When the scripts let a flock go: its scripted members go back to the
// game (kept where they are), or one script reference of every member is
// released. Any other group: nothing.
void ReleaseScriptedFlockMembers(GameThingWithPos* group);
void ReleaseFlockMemberReferences(GameThingWithPos* group);
// A villager inside its home is inside a building; no other living is.
bool LivingInsideBuilding(Living* living);
// The creature natives (creature_natives.cpp).
void Native_CREATURE_LEARN_EVERYTHING();
void Native_CREATURE_SET_KNOWS_ACTION();
void Native_CREATURE_SET_AGENDA_PRIORITY();
void Native_CREATURE_TURN_OFF_ALL_DESIRES();
void Native_CREATURE_LEARN_DISTINCTION_ABOUT_ACTIVITY_OBJECT();
void Native_CREATURE_DO_ACTION();
// Their identity and mind (creature_mind_natives.cpp).
void Native_CREATURE_CREATE_RELATIVE_TO_CREATURE();
void Native_CREATURE_LEARN_EVERYTHING_EXCLUDING();
void Native_CREATURE_SET_DESIRE_VALUE();
void Native_CREATURE_SET_DESIRE_ACTIVATED();
// The two-argument form: every desire switched alike.
void Native_CREATURE_SET_ALL_DESIRES_ACTIVATED();
void Native_CREATURE_SET_DESIRE_MAXIMUM();
void Native_SET_CREATURE_ONLY_DESIRE();
void Native_SET_CREATURE_ONLY_DESIRE_OFF();
void Native_CREATURE_FORCE_FINISH();
void Native_CREATURE_INITIALISE_NUM_TIMES_PERFORMED_ACTION();
void Native_CREATURE_GET_NUM_TIMES_ACTION_PERFORMED();
void Native_GET_ACTION_COUNT();
void Native_SET_CREATURE_DEV_STAGE();
void Native_CREATURE_SET_PLAYER();
void Native_SWAP_CREATURE();
void Native_SET_CREATURE_NAME();
void Native_SET_CREATURE_CREED_PROPERTIES();
void Native_SET_CREATURE_HELP();
void Native_CREATURE_REACTION();
void Native_CREATURE_IN_DEV_SCRIPT();
void Native_CREATURE_SPELL_REVERSION();
void Native_SET_ATTACK_OWN_TOWN();
void Native_CREATURE_FORCE_FRIENDS();
void Native_RELEASE_OBJECT_FOCUS();
void Native_GET_INTERACTION_MAGNITUDE();
void Native_IS_CREATURE_AVAILABLE();
void Native_CALL_PLAYER_CREATURE();
// The story player's creature loaded from its mind when it has none.
void Native_LOAD_MY_CREATURE();
// Their hand, leash, home, arena, fights and body (creature_fight_natives.cpp).
void Native_IN_CREATURE_HAND();
// The held thing of a creature named (the hand's own is another record).
void Native_GET_OBJECT_HELD_BY();
void Native_GET_OBJECT_DROPPED();
void Native_CLEAR_DROPPED_BY_OBJECT();
void Native_CREATURE_INTERACTING_WITH();
void Native_TOGGLE_LEASH();
void Native_ATTACH_OBJECT_LEASH_TO_OBJECT();
void Native_ATTACH_OBJECT_LEASH_TO_HAND();
void Native_DETACH_OBJECT_LEASH();
void Native_IS_LEASHED();
void Native_IS_LEASHED_TO_OBJECT();
void Native_SET_LEASH_WORKS();
void Native_GET_OBJECT_LEASH_TYPE();
void Native_SET_CREATURE_HOME();
void Native_CONFINED_OBJECT();
void Native_CLEAR_CONFINED_OBJECT();
void Native_POS_VALID_FOR_CREATURE();
void Native_GET_ARENA();
void Native_IS_FIGHTING();
void Native_SET_CREATURE_AUTO_FIGHTING();
void Native_IS_AUTO_FIGHTING();
void Native_SET_CREATURE_QUEUE_FIGHT_MOVE();
void Native_SET_CREATURE_QUEUE_FIGHT_SPELL();
void Native_SET_CREATURE_QUEUE_FIGHT_STEP();
void Native_GET_CREATURE_FIGHT_ACTION();
void Native_CREATURE_FIGHT_QUEUE_HITS();
void Native_SET_FIGHT_EXIT();
void Native_SET_ANIMATION_MODIFY();
void Native_CREATURE_AUTOSCALE();
void Native_OPPOSING_CREATURE();
// The object control natives (objectcontrol_natives.cpp): moving, steering
// and walking things, their script values and reactions.
void Native_MOVE_GAME_THING();
void Native_SET_FOCUS();
void Native_SET_FOCUS_ON_OBJECT();
void Native_SET_TARGET();
void Native_WALK_PATH();
void Native_SET_SCRIPT_STATE();
void Native_SET_SCRIPT_STATE_POS();
void Native_SET_SCRIPT_FLOAT();
void Native_SET_SCRIPT_ULONG();
void Native_OVERRIDE_STATE_ANIMATION();
void Native_CREATE_REACTION();
void Native_REMOVE_REACTION();
void Native_REMOVE_REACTION_OF_TYPE();
// Their properties and flags (objectflag_natives.cpp).
void Native_SET_ID_MOVEABLE();
void Native_SET_ID_PICKUPABLE();
void Native_SET_INDESTRUCTABLE();
void Native_SET_SET_ON_FIRE();
void Native_SET_HURT_BY_FIRE();
void Native_SET_ON_FIRE();
void Native_SET_TEMPERATURE();
void Native_SET_POISONED();
void Native_SET_SKELETON();
void Native_SET_ACTIVE();
void Native_SET_OBJECT_FADE_IN();
void Native_SET_MIST_FADE();
void Native_VORTEX_FADE_OUT();
void Native_RESTART_OBJECT();
// The towns' desires, belief, worship deaths, spells and buildings, and a
// player's towns (town_natives.cpp).
void Native_GET_DESIRE();
void Native_SET_TOWN_DESIRE_BOOST();
void Native_GET_TOWN_WORSHIP_DEATHS();
void Native_SET_MAGIC_IN_OBJECT();
void Native_GAME_ADD_FOR_BUILDING();
void Native_BELIEF_FOR_PLAYER();
void Native_SET_PLAYER_BELIEF();
void Native_SET_OBJECT_BELIEF_SCALE();
void Native_GET_PLAYER_TOWN_TOTAL();
// A player's alignment, influence, alliances and wind resistance (player_natives.cpp).
void Native_GET_ALIGNMENT();
void Native_SET_ALIGNMENT();
void Native_INFLUENCE_OBJECT();
void Native_INFLUENCE_POSITION();
void Native_GET_INFLUENCE();
void Native_SET_VIRTUAL_INFLUENCE();
void Native_SET_PLAYER_ALLY();
void Native_GET_PLAYER_ALLY();
void Native_SET_PLAYER_WIND_RESISTANCE();
void Native_GET_PLAYER_WIND_RESISTANCE();
// Arguments the player, computer-player and miracle natives share
// (player_natives.cpp): the player a script names by number (n is player
// n - 1, 0 the neutral player; null outside 0..8), and a position pushed as
// three coordinate values.
GPlayer* ScriptPopPlayerNumber();
void ScriptPushPosition(const TW3DVector& at);
// The rival gods the computer plays (computerplayer_natives.cpp).
void Native_CALL_COMPUTER_PLAYER();
void Native_ENABLE_DISABLE_COMPUTER_PLAYER();
void Native_PAUSE_UNPAUSE_COMPUTER_PLAYER();
void Native_RELEASE_COMPUTER_PLAYER();
void Native_COMPUTER_PLAYER_READY();
void Native_MOVE_COMPUTER_PLAYER_POSITION();
void Native_SET_COMPUTER_PLAYER_POSITION();
void Native_GET_COMPUTER_PLAYER_POSITION();
void Native_SET_COMPUTER_PLAYER_PERSONALITY();
void Native_SET_COMPUTER_PLAYER_SUPPRESSION();
void Native_FORCE_COMPUTER_PLAYER_ACTION();
void Native_QUEUE_COMPUTER_PLAYER_ACTION();
void Native_GAME_CLEAR_COMPUTER_PLAYER_ACTIONS();
void Native_SET_COMPUTER_PLAYER_SPEED();
void Native_SET_COMPUTER_PLAYER_ATTITUDE();
void Native_GET_COMPUTER_PLAYER_ATTITUDE();
void Native_LOAD_COMPUTER_PLAYER_PERSONALITY();
void Native_SAVE_COMPUTER_PLAYER_PERSONALITY();
// Miracles cast by scripts, special effects, the players' miracles (magic_natives.cpp).
void Native_SPELL_AT_THING();
void Native_SPELL_AT_POS();
void Native_SPELL_AT_POINT();
void Native_SPECIAL_EFFECT_POSITION();
void Native_SPECIAL_EFFECT_OBJECT();
void Native_SET_MAGIC_RADIUS();
void Native_SET_MAGIC_PROPERTIES();
void Native_SET_PLAYER_MAGIC();
void Native_HAS_PLAYER_MAGIC();
void Native_OBJECT_CAST_BY_OBJECT();
void Native_PLAYER_SPELL_CAST_TIME();
void Native_PLAYER_SPELL_LAST_CAST();
void Native_GET_LAST_SPELL_CAST_POS();
void Native_IS_SPELL_CHARGING();
void Native_IS_THAT_SPELL_CHARGING();
void Native_CLEAR_PLAYER_SPELL_CHARGING();
void Native_GET_MANA_FOR_SPELL();
// The football games (football_natives.cpp).
void Native_GET_FOOTBALL_PITCH();
void Native_STOP_ALL_GAMES();
void Native_ATTACH_TO_GAME();
void Native_DETACH_FROM_GAME();
void Native_DETACH_UNDEFINED_FROM_GAME();
void Native_SET_ONLY_FOR_SCRIPTS();
void Native_START_MATCH_WITH_REFEREE();
void Native_GAME_TEAM_SIZE();
void Native_PLAYED();
void Native_GET_OBJECT_STATE();
void Native_SET_OBJECT_CARRYING();
void Native_SET_DISCIPLE();
void Native_ADD_SPOT_VISUAL_TARGET_POS();
void Native_ADD_SPOT_VISUAL_TARGET_OBJECT();
void Native_GET_POSITION();
void Native_GET_DISTANCE();
void Native_RANDOM();
void Native_RANDOM_ULONG();
void Native_SQUARE_ROOT();
void Native_GET_TARGET_RELATIVE_POS();
void Native_THING_VALID();
void Native_IS_ACTIVE();
void Native_GET_ACTION_TEXT_FOR_OBJECT();
void Native_RELEASE_FROM_SCRIPT();
void Native_GET_HIT_OBJECT();
void Native_GET_OBJECT_WHICH_HIT();
void Native_CLEAR_HIT_OBJECT();
void Native_GAME_THING_HIT();
void Native_START_GAME_SPEED();
void Native_SET_GAMESPEED();
void Native_END_GAME_SPEED();
void Native_GET_REAL_TIME();
void Native_GET_REAL_DAY();
void Native_GET_REAL_WEEKDAY();
void Native_GET_REAL_MONTH();
void Native_GET_REAL_YEAR();
void Native_SET_GAME_TIME();
void Native_GET_GAME_TIME();
void Native_GAME_TIME_ON_OFF();
void Native_MOVE_GAME_TIME();
void Native_SET_GAME_TIME_PROPERTIES();
void Native_RESET_GAME_TIME_PROPERTIES();
void Native_GET_MOON_PERCENTAGE();
// The camera natives (camera_natives.cpp): this machine's view.
void Native_SET_CAMERA_POSITION();
void Native_SET_CAMERA_FOCUS();
void Native_MOVE_CAMERA_POSITION();
void Native_MOVE_CAMERA_FOCUS();
void Native_GET_CAMERA_POSITION();
void Native_GET_CAMERA_FOCUS();
void Native_START_CAMERA_CONTROL();
void Native_END_CAMERA_CONTROL();
void Native_HAS_CAMERA_ARRIVED();
void Native_CONVERT_CAMERA_POSITION();
void Native_CONVERT_CAMERA_FOCUS();
void Native_START_DUAL_CAMERA();
void Native_UPDATE_DUAL_CAMERA();
void Native_RELEASE_DUAL_CAMERA();
void Native_CREATE_DUAL_CAMERA_WITH_POINT();
void Native_SET_CAMERA_TO_FACE_OBJECT();
void Native_MOVE_CAMERA_TO_FACE_OBJECT();
void Native_RUN_CAMERA_PATH();
void Native_SET_CAMERA_ZONE();
void Native_GET_INCLUSION_DISTANCE();
void Native_SET_FOCUS_AND_POSITION_FOLLOW();
void Native_SET_POSITION_FOLLOW();
void Native_SET_FOCUS_FOLLOW();
void Native_SET_FOCUS_FOLLOW_COMPUTER_PLAYER();
void Native_SET_POSITION_FOLLOW_COMPUTER_PLAYER();
void Native_FOCUS_AND_POSITION_FOLLOW();
void Native_POSITION_FOLLOW();
void Native_FOCUS_FOLLOW();
void Native_CAMERA_PROPERTIES();
void Native_SHAKE_CAMERA();
void Native_SET_FIXED_CAM_ROTATION();
void Native_MOVE_CAMERA_LENS();
void Native_SET_CAMERA_LENS();
void Native_STORE_CAMERA_DETAILS();
void Native_RESTORE_CAMERA_DETAILS();
void Native_SET_CAMERA_POS_FOC_LENS();
void Native_MOVE_CAMERA_POS_FOC_LENS();
void Native_GET_STORED_CAMERA_POSITION();
void Native_GET_STORED_CAMERA_FOCUS();
void Native_GET_FACING_CAMERA_POSITION();
void Native_END_DIALOGUE();
void Native_SET_WIDESCREEN();

// Script hours and sky hours (the day cycle's two sets of light thresholds).
float ScriptHourToSky(float hour);
float SkyHourToScript(float hour);
// The moon's fullness from its angle in radians (0 full, pi new).
float MoonPercentage(float angle);
// The moon's phase angle (radians) on a date in seconds since 1970-01-01:
// the session's date advanced by game time, so alike on every machine.
float MoonPhaseAngle(int64_t seconds);

// The civil date of a count of seconds since 1970-01-01 (proleptic Gregorian).
struct ScriptCivilDate {
  int year;
  int month;    // 1 .. 12
  int day;      // 1 .. 31
  int weekday;  // 1 Sunday .. 7
  int hour;
  int minute;
  int second;
};
ScriptCivilDate ScriptCivilDateOf(long long seconds);
// The introduction's specials (control_natives.cpp): PLAY_ZK_SPECIAL passes
// kinds 0..6 to the handler the game sets (the staged effects live above
// the script host); 14 sets and 15 clears the game-wide special switch;
// other kinds do nothing. No handler: the kinds are dropped.
void Native_PLAY_ZK_SPECIAL();
void SetZkSpecialHandler(void (*handler)(int32_t kind));
// IS_PLAYING_ZK_SPECIAL 13 asks whether the introduction's sequence still
// runs, from the game data's turn-based record of it (GData::zkSequence,
// stepped by PLAY_ZK_SPECIAL and ended by THING_ZK_SPECIAL 18); other
// specials answer true.
// THING_ZK_SPECIAL acts on a thing's high-detail instance (highdetail.h):
// 7 and 8 set its flag bits, 9, 16 and 17 turn the thing and stop the
// instance's turning, 18 ends the introduction's sequence (the game's end
// routine); 19 hides the thing's model, instance or not.
void Native_IS_PLAYING_ZK_SPECIAL();
void Native_THING_ZK_SPECIAL();
void SetZkSequenceEnd(void (*end)());
// Ends the introduction's sequence through the game's end routine (none: nothing).
// The script host calls it when its land ends (its reset).
void EndZkSequence();
// SET_HIGH_GRAPHICS_DETAIL switches a thing's high-detail instance on or off.
void Native_SET_HIGH_GRAPHICS_DETAIL();
// The scripts' screen texts and clipping window (screentext_natives.cpp).
void Native_GAME_DRAW_TEXT();
void Native_GAME_DRAW_TEMP_TEXT();
void Native_FADE_ALL_DRAW_TEXT();
void Native_SET_DRAW_TEXT_COLOUR();
void Native_SET_CLIPPING_WINDOW();
void Native_CLEAR_CLIPPING_WINDOW();
// The host's own switches (host_natives.cpp).
void Native_SET_FADE();
void Native_SET_FADE_IN();
void Native_FADE_FINISHED();
void Native_SET_AVI_SEQUENCE();
// What SET_AVI_SEQUENCE's sequence 2 starts and stops (the drawn game's
// falling sequence; null: nothing).
void SetFallingSequenceSwitch(bool (*start)(), void (*stop)());
void Native_SET_DRAW_LEASH();
// The interaction level and the temple switch (host_natives.cpp).
void Native_SET_INTERFACE_INTERACTION();
void Native_SET_INTERFACE_CITADEL();
void Native_SET_DRAW_HIGHLIGHT();
void Native_SET_CREATURE_SOUND();
void Native_ENABLE_DISABLE_ALIGNMENT_MUSIC();
void Native_SET_GAME_SOUND();
void Native_ATTACH_SOUND_TAG();
void Native_DETACH_SOUND_TAG();
void Native_SET_BOOKMARK_POSITION();
void Native_SAVE_GAME_IN_SLOT();
bool ZkSpecialSwitch();
// The sound and music natives (sound_natives.cpp): local sound, no game state.
void Native_PLAY_SOUND_EFFECT();
void Native_GAME_PLAY_SAY_SOUND_EFFECT();
void Native_STOP_SOUND_EFFECT();
void Native_GAME_SOUND_PLAYING();
void Native_SAY_SOUND_EFFECT_PLAYING();
void Native_START_MUSIC();
void Native_STOP_MUSIC();
void Native_MUSIC_PLAYED_OBJECT();
void Native_MUSIC_PLAYED_TYPE();
void Native_LAST_MUSIC_LINE();
void Native_ATTACH_MUSIC();
void Native_DETACH_MUSIC();
void Native_MOVE_MUSIC();
void Native_ENABLE_DISABLE_MUSIC();
void Native_SET_MUSIC_PLAY_POSITION();
void Native_RESTART_MUSIC();
void Native_GET_MUSIC_OBJ_DISTANCE();
void Native_GET_MUSIC_ENUM_DISTANCE();
void Native_SOUND_EXISTS();
// A spoken line of a text id (6974 or more: row 0) played for a player or
// the game; `placed`: at `at` (also the puzzle games' spoken lines).
void ScriptPlaySay(int32_t textId, bool placed, bool byPlayer, const TW3DVector* at);
// The rest of the town, worship-site and creature queries (standing_natives.cpp)
// and the wind near a point (magic_natives.cpp).
void Native_OBJECT_RELATIVE_BELIEF();
void Native_GET_TOWN_AND_VILLAGER_HEALTH_TOTAL();
void Native_GET_TIME_SINCE_OBJECT_ATTACKED();
void Native_CLEAR_ACTOR_MIND();
void Native_SET_CAN_BUILD_WORSHIPSITE();
void Native_GET_MANA();
void Native_GAME_SET_MANA();
void Native_GET_SACRIFICE_TOTAL();
void Native_CREATURE_DESIRE_IS();
void Native_GET_TARGET_OBJECT();
void Native_IS_AFFECTED_BY_SPELL();
void Native_IS_WIND_MAGIC_AT_POS();

// The spirit adviser and dialogue natives (spirit_natives.cpp).
void Native_SPIRIT_EJECT();
void Native_SPIRIT_APPEAR();
void Native_SPIRIT_HOME();
void Native_SPIRIT_DISAPPEAR();
void Native_SPIRIT_POINT_POS();
void Native_SPIRIT_POINT_GAME_THING();
void Native_LOOK_GAME_THING();
void Native_LOOK_AT_POSITION();
void Native_STOP_POINTING();
void Native_STOP_LOOKING();
void Native_PLAY_SPIRIT_ANIM();
void Native_SPIRIT_PLAYED();
void Native_CLING_SPIRIT();
void Native_FLY_SPIRIT();
void Native_SPIRIT_SCREEN_POINT();
void Native_SPIRIT_SPEAKS();
void Native_IS_SPIRIT_READY();
void Native_START_DIALOGUE();
void Native_START_ANGLE_SOUND_TURN();
void Native_START_ANGLE_SOUND_TILT();

// Questions of things: destinations, body points, contents, capacities,
// fire, poison, fades and progress, temples (query_natives.cpp).
void Native_GET_OBJECT_DESTINATION();
void Native_GET_ARSE_POSITION();
void Native_GET_BELLY_POSITION();
void Native_GET_TEMPLE_POSITION();
void Native_GET_TEMPLE_ENTRANCE_POSITION();
void Native_GET_RESOURCE();
void Native_ADD_RESOURCE();
void Native_REMOVE_RESOURCE();
void Native_ID_ADULT_SIZE();
void Native_OBJECT_CAPACITY();
void Native_OBJECT_ADULT_CAPACITY();
void Native_IS_ON_FIRE();
void Native_IS_POISONED();
void Native_ID_POISONED_SIZE();
void Native_IS_SKELETON();
void Native_SEX_IS_MALE();
void Native_GET_OBJECT_FADE();
void Native_OBJECT_INFO_BITS();
void Native_GET_SLOWEST_SPEED();
void Native_GET_WALK_PATH_PERCENTAGE();
void Native_PLAYED_PERCENTAGE();
// The world and the game as a whole (gamecontrol_natives.cpp).
void Native_BUILD_BUILDING();
void Native_LOAD_MAP();
void Native_MAP_SCRIPT_FUNCTION();
void Native_PAUSE_UNPAUSE_CLIMATE_SYSTEM();
void Native_PAUSE_UNPAUSE_STORM_CREATION_IN_CLIMATE_SYSTEM();
void Native_VORTEX_PARAMETERS();
void Native_LOAD_CREATURE();
void Native_DEV_FUNCTION();
void Native_ENTER_EXIT_CITADEL();
void Native_INSIDE_TEMPLE();
void Native_SET_CREATURE_IN_TEMPLE();
void Native_SET_INTRO_BUILDING();
void Native_CAN_SKIP_TUTORIAL();
void Native_CAN_SKIP_CREATURE_TRAINING();
void Native_IS_KEEPING_OLD_CREATURE();
void Native_CURRENT_PROFILE_HAS_CREATURE();
void Native_SET_SCAFFOLD_PROPERTIES();
// The land a script last asked for by name ("" for none).
std::string ScriptLandRequest();
// LOCAL: the mind file name of the creature record this machine's profile
// keeps ("" for none; always none in a networked game, where no machine's
// profile is shared) (creature_mind_natives.cpp).
std::string ProfileCreatureMind();
// The presentation natives (presentation_natives.cpp): texts, the text
// box, widescreen and help switches, hand demonstrations, gestures, the
// input devices, the view tests, the help numbers and the snapshots.
void Native_RUN_TEXT();
void Native_RUN_TEXT_WITH_NUMBER();
void Native_TEMP_TEXT();
void Native_TEMP_TEXT_WITH_NUMBER();
void Native_TEXT_READ();
void Native_GAME_CLEAR_DIALOGUE();
void Native_GAME_CLOSE_DIALOGUE();
void Native_WIDESCREEN_TRANSISTION_FINISHED();
void Native_HELP_SYSTEM_ON();
void Native_SET_HELP_SYSTEM();
void Native_PLAY_HAND_DEMO();
void Native_IS_PLAYING_HAND_DEMO();
void Native_HAND_DEMO_TRIGGER();
void Native_PLAY_GESTURE();
void Native_GET_HAND_STATE();
void Native_HAS_MOUSE_WHEEL();
void Native_NUM_MOUSE_BUTTONS();
void Native_IMMERSION_EXISTS();
void Native_POS_FIELD_OF_VIEW();
void Native_GAME_THING_FIELD_OF_VIEW();
void Native_GAME_THING_CAN_VIEW_CAMERA();
void Native_GET_HELP();
void Native_GET_FIRST_HELP();
void Native_GET_LAST_HELP();
void Native_SNAPSHOT();
void Native_UPDATE_SNAPSHOT();
void Native_UPDATE_SNAPSHOT_PICTURE();
// What a snapshot statement gives: the challenge, the script that replays it
// with its argument values (at most 12, with their value types), the detail,
// alignment (-1..1) and success (0..1), the camera's position and focus, the
// kind (1 quest, 0 challenge; new entries only) and whether a picture is
// taken now.
struct ScriptSnapshot {
  int32_t id = 0;
  const char* scriptName = "";
  int32_t count = 0;
  const int32_t* values = nullptr;
  const int32_t* types = nullptr;
  int32_t detail = 0;
  float alignment = 0.0f;
  float success = 0.0f;
  const TW3DVector* position = nullptr;
  const TW3DVector* focus = nullptr;
  int32_t kind = 1;
  bool takePicture = false;
};
// Where the snapshots go: the temple's challenge list, which the game state
// installs (null: none, nothing is stored).
using ScriptSnapshotStore = void (*)(const ScriptSnapshot& snapshot);
void SetScriptSnapshotStore(ScriptSnapshotStore store);
// The interaction natives (interaction_natives.cpp): clicks, the hand, keys,
// the help events and force feedback.
void Native_GAME_THING_CLICKED();
void Native_GET_OBJECT_CLICKED();
void Native_CLEAR_CLICKED_OBJECT();
void Native_CLEAR_CLICKED_POSITION();
void Native_POSITION_CLICKED();
void Native_GET_HAND_POSITION();
void Native_IS_LOCKED_INTERACTION();
void Native_WITHIN_ROTATION();
void Native_KEY_DOWN();
void Native_GET_EVENTS_PER_SECOND();
void Native_GET_TIME_SINCE();
void Native_GET_TOTAL_EVENTS();
void Native_START_IMMERSION();
void Native_STOP_IMMERSION();
void Native_STOP_ALL_IMMERSION();
