/*
 * Wraps calloc and free, so these blocks must never meet delete.
 */
#include "twlib/memory/twalloc.h"

#include <cstdlib>

void* TWAlloc(std::size_t size, const char* /*file*/, int /*line*/) { return std::calloc(size, 1); }

void TWFree(void* block, const char* /*file*/, int /*line*/) { std::free(block); }
