// The byte functions that GCC and Clang call on their own, for zeroed arrays
// and copied records. setup.exe links no C library, so platform/memory.cpp
// defines them under their C names there; in the native test build they are
// compiled under these names instead, beside the C library's own, and
// tested.
#pragma once

#include <cstddef>

#ifndef SETUP_OWN_RUNTIME
extern "C" {
void* SetupMemset(void* destination, int value, size_t count);
void* SetupMemcpy(void* destination, const void* source, size_t count);
void* SetupMemmove(void* destination, const void* source, size_t count);
int SetupMemcmp(const void* a, const void* b, size_t count);
}
#endif
