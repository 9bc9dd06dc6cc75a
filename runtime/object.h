// Counted objects and the one allocation routine.
//
// Every object that outlives a call derives from Object. It is born with count 0, adopted by the
// first Ref that takes it, and destroyed by the release that takes its count from 1 to 0.
// All objects and buffers come from allocate(), which zero-fills and, when the heap refuses,
// asks the low-memory handler (the game's image library) to give back decoded pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// Zero-filled block of `size` bytes, or null. Negative sizes and sizes above the largest single
// block the heap gives are refused like any other shortage.
void* allocate(int64_t size);
void deallocate(void* block);

// Called by allocate() when the heap refuses `size` bytes: answers 1 when it freed enough to try
// again, 0 when it could not. The game installs its image library's freeMemory here.
using LowMemoryHandler = int32_t (*)(int32_t size);
void setLowMemoryHandler(LowMemoryHandler handler);

// Test hook: when set, the heap refuses every request for which it answers true.
using HeapRefusal = bool (*)(int64_t size);
void setHeapRefusalForTesting(HeapRefusal refuse);

// The largest single block the heap hands out; a request above it is a failed request.
constexpr int64_t kLargestBlock = int64_t(64) << 20;

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Objects come from allocate(). A refused object allocation ends the program with a message:
    // the callers of this system assume small objects can always be had.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) { deallocate(block); }

    int32_t referenceCount() const { return count_; }

  private:
    friend void retain(const Object* object);
    friend void release(const Object* object);
    mutable int32_t count_ = 0;
};

inline void retain(const Object* object) {
    if (object) ++object->count_;
}

inline void release(const Object* object) {
    if (object && --object->count_ == 0) delete object;
}

// Intrusive counted reference. Copying retains, destruction releases; assignment retains the new
// target before releasing the old one, so self-assignment is harmless.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : p_(object) { retain(p_); }
    Ref(const Ref& other) : p_(other.p_) { retain(p_); }
    Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.get()) {
        retain(p_);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept : p_(other.leak()) {}
    ~Ref() { release(p_); }

    Ref& operator=(const Ref& other) {
        T* old = p_;
        retain(other.p_);
        p_ = other.p_;
        release(old);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            T* old = p_;
            p_ = other.p_;
            other.p_ = nullptr;
            release(old);
        }
        return *this;
    }
    Ref& operator=(T* object) {
        T* old = p_;
        retain(object);
        p_ = object;
        release(old);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        T* old = p_;
        p_ = nullptr;
        release(old);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& other) const { return p_ == other.p_; }
    bool operator==(const T* other) const { return p_ == other; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

    // Hands the count over to the caller; the Ref is null afterwards.
    T* leak() {
        T* object = p_;
        p_ = nullptr;
        return object;
    }

  private:
    T* p_ = nullptr;
};

// Creates a counted object and adopts it.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Downcast of a counted reference; the caller knows the dynamic type.
template <class T, class U>
Ref<T> staticRef(const Ref<U>& from) {
    return Ref<T>(static_cast<T*>(from.get()));
}
