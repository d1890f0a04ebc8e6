// Script object types, the advisor spirits and the introduction's specials
// scripts name.
#ifndef SCRIPTENUMS_H
#define SCRIPTENUMS_H

// The kinds of thing scripts create, find and test by type; the subtype
// after a type is the number of the kind's balance record.
enum SCRIPT_OBJECT_TYPE {
  SCRIPT_OBJECT_TYPE_MARKER = 1,
  SCRIPT_OBJECT_TYPE_ABODE = 2,
  SCRIPT_OBJECT_TYPE_MOBILE_STATIC = 8,
  SCRIPT_OBJECT_TYPE_DANCE = 10,
  SCRIPT_OBJECT_TYPE_TIMER = 17,
  SCRIPT_OBJECT_TYPE_MOBILE_OBJECT = 20,
  SCRIPT_OBJECT_TYPE_WHALE = 25,
  SCRIPT_OBJECT_TYPE_PUZZLE_GAME = 32,
  SCRIPT_OBJECT_TYPE_PUZZLE_TOTEM = 34,
  SCRIPT_OBJECT_TYPE_SPELL_DISPENSER = 36,
};

// The dance kinds scripts start (their dance balance records, 0 to 24).
enum DANCE_TYPE {
  DANCE_TYPE_VILLAGE = 0,
};

// The puzzle games a script creates (the subtype of a puzzle game).
enum PUZZLE_GAME_KIND {
  PUZZLE_TREE_GRID_TWO = 1,
  PUZZLE_TREE_GRID_THREE = 2,
  PUZZLE_TOWER_OF_BLOCKS = 3,
  PUZZLE_TOTEMS_ROW_A = 6,
  PUZZLE_TOTEMS_ROW_B = 7,
  PUZZLE_TOTEMS_ARC_A = 8,
  PUZZLE_TOTEMS_ARC_B = 9,
  PUZZLE_MAZE_ESCAPE_SMALL = 10,
  PUZZLE_MAZE_ESCAPE_LARGE = 11,
  PUZZLE_MAZE_SLIDE_SMALL = 12,
  PUZZLE_MAZE_SLIDE_LARGE = 13,
  PUZZLE_LIONS_AND_SHEEP = 18,
};

// Spirit 1 is the good adviser, spirit 2 the evil one.
enum SCRIPT_SPIRIT_TYPE {
  SCRIPT_SPIRIT_TYPE_GOOD = 1,
  SCRIPT_SPIRIT_TYPE_EVIL = 2,
};

// The introduction's specials: "start zk special" runs one step of the
// opening land's staged sequence; "zk special ZK_SPECIAL_SEQUENCE played"
// asks whether that sequence still runs (any other special counts as played).
enum ZK_SPECIAL {
  ZK_SPECIAL_LIGHT = 0,
  ZK_SPECIAL_CAMERA_LOCK_ON = 1,
  ZK_SPECIAL_CAMERA_LOCK_OFF = 2,
  ZK_SPECIAL_FLASH = 3,
  ZK_SPECIAL_HAND_START = 4,
  ZK_SPECIAL_HAND_ADVANCE = 5,
  ZK_SPECIAL_BOAT = 6,
  ZK_SPECIAL_SEQUENCE = 13,
  ZK_SPECIAL_SWITCH_ON = 14,
  ZK_SPECIAL_SWITCH_OFF = 15,
};

// What "enable/disable zk special ... on <object>" does to a thing shown in
// high detail: mark it, flip its turn flag, mirror or turn it a quarter
// about, end the introduction's sequence, hide its model.
enum ZK_THING_COMMAND {
  ZK_THING_MARK = 7,
  ZK_THING_TURN_FLAG = 8,
  ZK_THING_MIRROR = 9,
  ZK_THING_TURN_LEFT = 16,
  ZK_THING_TURN_RIGHT = 17,
  ZK_THING_END_SEQUENCE = 18,
  ZK_THING_HIDE = 19,
};

// The creature's actions a script counts ("number of times action ... by"):
// their numbers in the creature's action table.
enum CREATURE_ACTION {
  CREATURE_ACTION_EAT_ALIVE = 11,
  CREATURE_ACTION_EAT_FROM_STORAGE_PIT = 65,
  CREATURE_ACTION_EAT_FROM_TREE = 94,
  CREATURE_ACTION_EAT_FROM_FOOD_PILE = 158,
};

#endif
