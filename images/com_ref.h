// Windows only: a COM interface pointer released when it goes out of scope, for the code that
// calls the Windows Imaging Component.
#pragma once

template <typename T>
struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};
