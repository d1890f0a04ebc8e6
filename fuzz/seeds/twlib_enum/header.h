// kinds of things
#define NOT_THIS 1
enum THING_KIND
{
  KIND_NONE = 0,   /* nothing */
  KIND_TREE,
  KIND_ROCK = KIND_TREE + 4,
  KIND_LAST = 0x20,
  KIND_COUNT
};
