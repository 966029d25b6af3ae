// The fixed-buffer texts and the byte functions setup.exe carries in place
// of a C library.
#include "platform/fixed_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/unit/fake_platform.h"

namespace {

TEST(FixedText, AppendsWholeOrNotAtAll) {
    FixedText<8> text;
    EXPECT_EQ(Text(text), "");
    EXPECT_TRUE(Append(text, "C:\\"));
    EXPECT_TRUE(AppendChar(text, 'a'));
    EXPECT_TRUE(Append(text, "bcde"));  // exactly full
    EXPECT_EQ(Text(text), "C:\\abcde");
    EXPECT_FALSE(AppendChar(text, 'x'));
    EXPECT_FALSE(Append(text, "xyz"));
    EXPECT_EQ(Text(text), "C:\\abcde");  // a failed append leaves it as it was
    EXPECT_EQ(text.chars[8], '\0');

    FixedText<4> other;
    EXPECT_TRUE(Append(other, "ab"));
    EXPECT_FALSE(Append(text, other));
    Truncate(text, 3);
    EXPECT_TRUE(Append(text, other));
    EXPECT_EQ(Text(text), "C:\\ab");
    Truncate(text, 40);  // past the end: nothing changes
    EXPECT_EQ(Text(text), "C:\\ab");
}

TEST(FixedText, AssignReplacesOrLeavesEmpty) {
    FixedText<5> text;
    EXPECT_TRUE(Assign(text, "abcde"));
    EXPECT_EQ(Text(text), "abcde");
    EXPECT_FALSE(Assign(text, "abcdef"));
    EXPECT_EQ(Text(text), "");
    // Bytes with a NUL inside are taken by their count, not up to the NUL.
    EXPECT_TRUE(Assign(text, "x\0y", 3));
    EXPECT_EQ(text.length, 3u);
    EXPECT_EQ(std::memcmp(text.chars, "x\0y", 4), 0);
    EXPECT_TRUE(Assign(text, "", 0));
    EXPECT_EQ(Text(text), "");
}

TEST(FixedText, LengthEndsAtTheFirstNul) {
    EXPECT_EQ(TextLength(""), 0u);
    EXPECT_EQ(TextLength("abc\0def"), 3u);
    // Within a limit: the NUL if it comes first, else the limit, and no byte
    // past it is read (the buffer below has no terminator).
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(TextLengthWithin(unterminated, 4), 4u);
    EXPECT_EQ(TextLengthWithin(unterminated, 2), 2u);
    EXPECT_EQ(TextLengthWithin("ab\0d", 4), 2u);
    EXPECT_EQ(TextLengthWithin("ab", 0), 0u);
}

// Each function against the C library's over every offset and length that
// matters for a byte loop, in a guarded buffer: no byte outside the range
// may change.
TEST(ByteFunctions, AgreeWithTheCLibrary) {
    std::vector<unsigned char> pattern(64);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 7 + 1);
    for (size_t from = 0; from < 8; ++from) {
        for (size_t count = 0; count < 40; ++count) {
            for (size_t to = 0; to < 16; ++to) {
                std::vector<unsigned char> ours = pattern;
                std::vector<unsigned char> theirs = pattern;
                SetupMemmove(&ours[to], &ours[from], count);  // overlapping either way
                std::memmove(&theirs[to], &theirs[from], count);
                ASSERT_EQ(ours, theirs) << "memmove " << from << " " << to << " " << count;

                ours = pattern;
                theirs = pattern;
                if (to >= from + count || from >= to + count) {
                    EXPECT_EQ(SetupMemcpy(&ours[to], &ours[from], count), &ours[to]);
                    std::memcpy(&theirs[to], &theirs[from], count);
                    ASSERT_EQ(ours, theirs) << "memcpy " << from << " " << to << " " << count;
                }
            }
            std::vector<unsigned char> ours = pattern;
            std::vector<unsigned char> theirs = pattern;
            EXPECT_EQ(SetupMemset(&ours[from], 0x1AB, count), &ours[from]);  // as unsigned char
            std::memset(&theirs[from], 0x1AB, count);
            ASSERT_EQ(ours, theirs) << "memset " << from << " " << count;
        }
    }
}

TEST(ByteFunctions, CompareOrdersAsUnsignedBytes) {
    const unsigned char a[] = {1, 2, 0x80, 4};
    const unsigned char b[] = {1, 2, 0x7F, 9};
    EXPECT_EQ(SetupMemcmp(a, b, 0), 0);
    EXPECT_EQ(SetupMemcmp(a, b, 2), 0);
    EXPECT_GT(SetupMemcmp(a, b, 3), 0);  // 0x80 is above 0x7F, not negative
    EXPECT_LT(SetupMemcmp(b, a, 4), 0);
    EXPECT_EQ(SetupMemcmp(a, a, 4), 0);
}

}  // namespace
