/*
 * Stores and builds zero-terminated 8-bit texts. Interned literals sit in a linked list, are found
 * by content and borrow their characters; other texts own a copied block. StringBuffer grows as
 * characters arrive and hands a copy to a new String, so it can go on being used afterwards. When
 * memory runs out, texts come out empty or shortened instead of null.
 */
#include "runtime/string.h"

#include <cstring>

namespace {
String* gInterned = nullptr;
}

String* String::intern(const char* literal) {
    for (String* s = gInterned; s; s = s->next_) {
        if (std::strcmp(s->text_, literal) == 0) return s;
    }
    String* s = new String();
    // The characters are borrowed: owned_ stays false, so the destructor does not free them.
    s->text_ = literal;
    s->next_ = gInterned;
    retain(s);  // held by the list for the whole run
    gInterned = s;
    return s;
}

String::String(const char* bytes, int32_t offset, int32_t length) {
    if (length < 0) length = 0;
    // Adding the terminator in 64 bits keeps the largest length from overflowing, and the
    // zero-filled block already ends the text.
    char* copy = static_cast<char*>(allocate(int64_t(length) + 1));
    if (copy) {
        if (length > 0) std::memcpy(copy, bytes + offset, size_t(length));
        text_ = copy;
        owned_ = true;
    } else {
        text_ = "";
    }
}

String::~String() {
    if (owned_) deallocate(const_cast<char*>(text_));
}

Ref<String> String::substring(int32_t start) const {
    int32_t n = length();
    // Out-of-range starts are clamped: for "hello", 2 gives "llo", 9 gives an empty text and -1
    // gives the whole.
    if (start < 0) start = 0;
    if (start > n) start = n;
    return Ref<String>(new String(text_, start, n - start));
}

int32_t String::length() const {
    return int32_t(std::strlen(text_));
}

int32_t String::equals(const String* other) const {
    if (other == this) return 1;
    if (!other) return 0;
    return std::strcmp(text_, other->text_) == 0 ? 1 : 0;
}

StringBuffer::StringBuffer() : capacity_(10) {
    buffer_ = static_cast<char*>(allocate(capacity_ + 1));
    if (!buffer_) capacity_ = 0;
}

StringBuffer::~StringBuffer() {
    deallocate(buffer_);
}

void StringBuffer::ensure(int32_t needed) {
    if (needed <= capacity_ && buffer_) return;
    // Ten spare characters save a reallocation per append: the 11th character raises the capacity
    // from 10 to 21.
    int32_t capacity = needed + 10;
    char* grown = static_cast<char*>(allocate(int64_t(capacity) + 1));
    // On refusal the old buffer stays valid, and appendChar then drops the character.
    if (!grown) return;
    if (buffer_) std::memcpy(grown, buffer_, size_t(length_) + 1);
    deallocate(buffer_);
    buffer_ = grown;
    capacity_ = capacity;
}

StringBuffer* StringBuffer::appendChar(char c) {
    ensure(length_ + 1);
    if (length_ + 1 > capacity_ || !buffer_) return this;
    buffer_[length_++] = c;
    buffer_[length_] = 0;
    return this;
}

StringBuffer* StringBuffer::append(const String* text) {
    if (!text) return this;
    const char* chars = text->text();
    int32_t n = text->length();
    if (length_ + n > capacity_) ensure(length_ + n);
    for (int32_t i = 0; i < n; ++i) appendChar(chars[i]);
    return this;
}

StringBuffer* StringBuffer::append(int32_t number) {
    char digits[12];
    int32_t count = 0;
    // Negating as unsigned also handles -2147483648, whose magnitude does not fit an int32_t.
    // Digits come out lowest first and are appended in reverse.
    uint32_t magnitude = number < 0 ? 0u - uint32_t(number) : uint32_t(number);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (number < 0) appendChar('-');
    while (count > 0) appendChar(digits[--count]);
    return this;
}

Ref<String> StringBuffer::toString() const {
    return Ref<String>(new String(buffer_ ? buffer_ : "", 0, buffer_ ? length_ : 0));
}
