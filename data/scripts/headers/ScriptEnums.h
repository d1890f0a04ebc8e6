// Script object types and the advisor spirits scripts name.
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
  SCRIPT_OBJECT_TYPE_SPELL_DISPENSER = 36,
};

// Spirit 1 is the good adviser, spirit 2 the evil one.
enum SCRIPT_SPIRIT_TYPE {
  SCRIPT_SPIRIT_TYPE_GOOD = 1,
  SCRIPT_SPIRIT_TYPE_EVIL = 2,
};

#endif
