// Counted array handle: a shared count cell, the element storage and a fixed length.
//
// Element kinds are bytes, 16-bit and 32-bit integers and Refs. Copies share the storage; the last
// copy to go frees it (releasing each Ref element first). A zero length, and any allocation that
// fails, is the empty handle, so callers check length() rather than a separate error.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "runtime/object.h"

template <class T>
class Array {
  public:
    Array() = default;

    // New zero-filled array of `length` elements; the empty handle when length <= 0 or when the
    // storage cannot be had.
    explicit Array(int32_t length) {
        if (length <= 0) return;
        int64_t bytes = int64_t(length) * int64_t(sizeof(T));
        T* elements = static_cast<T*>(allocate(bytes));
        if (!elements) return;
        int32_t* cell = static_cast<int32_t*>(allocate(sizeof(int32_t)));
        if (!cell) {
            deallocate(elements);
            return;
        }
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            for (int32_t i = 0; i < length; ++i) new (elements + i) T();
        }
        *cell = 1;
        cell_ = cell;
        data_ = elements;
        length_ = length;
    }

    Array(const Array& other) : cell_(other.cell_), data_(other.data_), length_(other.length_) {
        if (cell_) ++*cell_;
    }
    Array(Array&& other) noexcept : cell_(other.cell_), data_(other.data_), length_(other.length_) {
        other.cell_ = nullptr;
        other.data_ = nullptr;
        other.length_ = 0;
    }
    ~Array() { drop(); }

    Array& operator=(const Array& other) {
        if (other.cell_) ++*other.cell_;
        drop();
        cell_ = other.cell_;
        data_ = other.data_;
        length_ = other.length_;
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            drop();
            cell_ = other.cell_;
            data_ = other.data_;
            length_ = other.length_;
            other.cell_ = nullptr;
            other.data_ = nullptr;
            other.length_ = 0;
        }
        return *this;
    }

    int32_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    T* data() const { return data_; }
    T& operator[](int32_t i) const { return data_[i]; }
    T* begin() const { return data_; }
    T* end() const { return data_ + length_; }
    // Number of handles sharing the storage (0 for the empty handle).
    int32_t shareCount() const { return cell_ ? *cell_ : 0; }
    bool sameStorage(const Array& other) const { return data_ == other.data_; }

  private:
    void drop() {
        if (cell_ && --*cell_ == 0) {
            if constexpr (!std::is_trivially_destructible_v<T>) {
                for (int32_t i = 0; i < length_; ++i) data_[i].~T();
            }
            deallocate(data_);
            deallocate(cell_);
        }
        cell_ = nullptr;
        data_ = nullptr;
        length_ = 0;
    }

    int32_t* cell_ = nullptr;
    T* data_ = nullptr;
    int32_t length_ = 0;
};

using ByteArray = Array<uint8_t>;
using ShortArray = Array<int16_t>;
using IntArray = Array<int32_t>;
