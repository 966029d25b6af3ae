#include "platform/memory.h"

// The string instructions do the work: they are on every processor from the
// 386 on, and a compiler cannot turn them back into a call to the very
// function being defined, as it may with a plain byte loop.
#ifdef SETUP_OWN_RUNTIME
#define SETUP_BYTES_FUNCTION(c_name, test_name) c_name
#else
#define SETUP_BYTES_FUNCTION(c_name, test_name) test_name
#endif

extern "C" {

void* SETUP_BYTES_FUNCTION(memset, SetupMemset)(void* destination, int value, size_t count) {
    void* at = destination;
    asm volatile("rep stosb" : "+D"(at), "+c"(count) : "a"(value) : "memory");
    return destination;
}

void* SETUP_BYTES_FUNCTION(memcpy, SetupMemcpy)(void* destination, const void* source,
                                                size_t count) {
    void* to = destination;
    asm volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

// Overlapping ranges: when the destination starts inside the source, copy
// from the last byte down so no source byte is overwritten before it is read.
void* SETUP_BYTES_FUNCTION(memmove, SetupMemmove)(void* destination, const void* source,
                                                  size_t count) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    if (to <= from || to >= from + count) {
        asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    } else {
        to += count - 1;
        from += count - 1;
        asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    }
    return destination;
}

int SETUP_BYTES_FUNCTION(memcmp, SetupMemcmp)(const void* a, const void* b, size_t count) {
    const unsigned char* left = static_cast<const unsigned char*>(a);
    const unsigned char* right = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < count; ++i) {
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

}  // extern "C"
