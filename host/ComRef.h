// A releasing reference to a COM interface: holds one reference and gives it
// back when it goes, so that no code path has to call Release by hand.
#pragma once

#include "OleAutomation.h"

#include <utility>

template <class T>
class ComRef {
public:
    ComRef() noexcept = default;
    // Takes over one reference that the caller already holds.
    explicit ComRef(T* pointer) noexcept : pointer_(pointer) {}
    ~ComRef() { Reset(); }

    ComRef(const ComRef& other) noexcept : pointer_(other.pointer_) {
        if (pointer_) pointer_->AddRef();
    }
    ComRef& operator=(const ComRef& other) noexcept {
        ComRef copy(other);
        Swap(copy);
        return *this;
    }
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        ComRef moved(std::move(other));
        Swap(moved);
        return *this;
    }

    T* Get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    // Releases what is held and hands out the slot for a call that fills it.
    T** Put() noexcept {
        Reset();
        return &pointer_;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

    // Gives the reference to the caller, who must release it.
    T* Detach() noexcept { return std::exchange(pointer_, nullptr); }

    void Reset() noexcept {
        if (T* old = std::exchange(pointer_, nullptr)) old->Release();
    }
    void Swap(ComRef& other) noexcept { std::swap(pointer_, other.pointer_); }

private:
    T* pointer_ = nullptr;
};
