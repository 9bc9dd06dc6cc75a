// Immutable 8-bit texts and the buffer that builds them.
//
// Every text literal the game uses is interned once (String::intern) and lives for the whole run;
// texts made at run time are assembled in a StringBuffer and turned into a new String.
#pragma once

#include <cstdint>

#include "runtime/object.h"

class String : public Object {
  public:
    // The one String for this literal's characters. The literal must outlive the program run
    // (a string literal); the interning list keeps one count on it forever.
    static String* intern(const char* literal);

    // A private copy of `length` bytes starting at `offset`.
    String(const char* bytes, int32_t offset, int32_t length);
    ~String() override;

    Ref<String> substring(int32_t start) const;
    int32_t length() const;
    // 1 when `other` is this object or holds the same characters; 0 for null.
    int32_t equals(const String* other) const;
    const char* text() const { return text_; }

  private:
    String() = default;

    const char* text_ = nullptr;
    String* next_ = nullptr;  // interning list
    bool owned_ = false;
};

// Shorthand for an interned literal.
inline String* lit(const char* literal) {
    return String::intern(literal);
}

class StringBuffer : public Object {
  public:
    StringBuffer();
    ~StringBuffer() override;

    StringBuffer* append(const String* text);
    StringBuffer* append(int32_t number);
    StringBuffer* appendChar(char c);
    Ref<String> toString() const;

    int32_t capacity() const { return capacity_; }
    int32_t length() const { return length_; }
    const char* buffer() const { return buffer_; }

  private:
    void ensure(int32_t needed);

    int32_t capacity_ = 0;
    int32_t length_ = 0;
    char* buffer_ = nullptr;
};
