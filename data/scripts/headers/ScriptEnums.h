// Script object types and the advisor spirits scripts name.
#ifndef SCRIPTENUMS_H
#define SCRIPTENUMS_H

// Type 1 is the script marker, type 17 the script timer.
enum SCRIPT_OBJECT_TYPE {
  SCRIPT_OBJECT_TYPE_MARKER = 1,
  SCRIPT_OBJECT_TYPE_TIMER = 17,
};

// Spirit 1 is the good adviser, spirit 2 the evil one.
enum SCRIPT_SPIRIT_TYPE {
  SCRIPT_SPIRIT_TYPE_GOOD = 1,
  SCRIPT_SPIRIT_TYPE_EVIL = 2,
};

#endif
