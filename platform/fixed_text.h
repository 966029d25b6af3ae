// Text in fixed buffers. setup.exe carries no C++ library, and every text it
// handles has a known longest form: registry data, the temporary and Windows
// directories, the package address and the page. An append either fits
// whole or leaves the text as it was and says so, so a cut path, address or
// page is never used.
#pragma once

#include <cstddef>

// Characters before the terminating NUL.
inline size_t TextLength(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// Characters before the first NUL among the first `limit` bytes, or `limit`
// when there is none: text a system call may have left unterminated.
inline size_t TextLengthWithin(const char* bytes, size_t limit) {
    size_t length = 0;
    while (length < limit && bytes[length] != '\0') ++length;
    return length;
}

// At most Capacity characters, always followed by a NUL.
template <size_t Capacity>
struct FixedText {
    static constexpr size_t kCapacity = Capacity;
    char chars[Capacity + 1] = {};
    size_t length = 0;
};

// The core of every append: `count` bytes after the first `*length` of a
// buffer of capacity + 1 bytes.
inline bool AppendToBuffer(char* chars, size_t capacity, size_t* length, const char* bytes,
                           size_t count) {
    if (count > capacity - *length) return false;
    for (size_t i = 0; i < count; ++i) chars[*length + i] = bytes[i];
    *length += count;
    chars[*length] = '\0';
    return true;
}

template <size_t Capacity>
bool AppendBytes(FixedText<Capacity>& text, const char* bytes, size_t count) {
    return AppendToBuffer(text.chars, Capacity, &text.length, bytes, count);
}

template <size_t Capacity>
bool Append(FixedText<Capacity>& text, const char* more) {
    return AppendBytes(text, more, TextLength(more));
}

template <size_t Capacity, size_t OtherCapacity>
bool Append(FixedText<Capacity>& text, const FixedText<OtherCapacity>& more) {
    return AppendBytes(text, more.chars, more.length);
}

template <size_t Capacity>
bool AppendChar(FixedText<Capacity>& text, char c) {
    return AppendBytes(text, &c, 1);
}

template <size_t Capacity>
void Clear(FixedText<Capacity>& text) {
    text.length = 0;
    text.chars[0] = '\0';
}

// Keeps the first `length` characters (all of them when there are fewer).
template <size_t Capacity>
void Truncate(FixedText<Capacity>& text, size_t length) {
    if (length >= text.length) return;
    text.length = length;
    text.chars[length] = '\0';
}

// Replaces the text; on failure it is left empty. The bytes must not lie in
// the text's own buffer.
template <size_t Capacity>
bool Assign(FixedText<Capacity>& text, const char* bytes, size_t count) {
    Clear(text);
    return AppendBytes(text, bytes, count);
}

template <size_t Capacity>
bool Assign(FixedText<Capacity>& text, const char* more) {
    return Assign(text, more, TextLength(more));
}
