/*
 * Checks strings and string buffers through their text, length, capacity and, for interned
 * strings, identity.
 */
#include "runtime/string.h"

#include <gtest/gtest.h>

TEST(String, InterningIsByCharacters) {
    static const char a[] = "club";
    // A separate array with equal text, so a match must come from the characters and not the
    // address.
    static const char b[] = "club";
    EXPECT_EQ(String::intern(a), String::intern(a));
    EXPECT_EQ(String::intern(a), String::intern(b));
    EXPECT_NE(String::intern("club"), String::intern("clubs"));
}

TEST(String, SubstringLengthAndEquals) {
    Ref<String> s(new String("xxhello", 2, 5));
    EXPECT_STREQ(s->text(), "hello");
    EXPECT_EQ(s->length(), 5);
    EXPECT_STREQ(s->substring(2)->text(), "llo");
    EXPECT_EQ(s->substring(5)->length(), 0);
    EXPECT_EQ(s->equals(lit("hello")), 1);
    EXPECT_EQ(s->equals(s.get()), 1);
    EXPECT_EQ(s->equals(nullptr), 0);
    EXPECT_EQ(s->equals(lit("hell")), 0);
}

TEST(StringBuffer, GrowthFollowsTheTenCharacterRule) {
    Ref<StringBuffer> b(new StringBuffer());
    EXPECT_EQ(b->capacity(), 10);
    b->append(lit("abcdefghijklmnopqrstuvwxy"));
    // Growing allots the length needed plus 10: 25 + 10 = 35.
    EXPECT_EQ(b->capacity(), 35);
    EXPECT_EQ(b->length(), 25);

    Ref<StringBuffer> c(new StringBuffer());
    c->append(lit("0123456789"));
    EXPECT_EQ(c->capacity(), 10);
    c->append(7);
    // Ten characters fitted exactly without growth; the eleventh makes it 11 + 10 = 21.
    EXPECT_EQ(c->capacity(), 21);
    EXPECT_STREQ(c->toString()->text(), "01234567897");
}

TEST(StringBuffer, AppendsIntegers) {
    struct Case {
        int32_t value;
        // INT32_MIN has no positive counterpart in 32 bits, so negating it first would overflow.
        const char* text;
    } cases[] = {{-123, "-123"}, {0, "0"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        Ref<StringBuffer> b(new StringBuffer());
        b->append(c.value);
        EXPECT_STREQ(b->toString()->text(), c.text);
    }
}
