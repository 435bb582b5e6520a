// The one owner of every resource that a call hands out and another call
// gives back: a BSTR, a COM reference, a VARIANT, the thread's apartment, a
// registry key, a handle, a mapped view. What differs between them is a line
// of traits: what "nothing" is, whether a value holds something, how it is
// given back and, for a kind that can be shared, how a second owner is made.
// Moving transfers ownership and leaves the source empty; a kind is copied
// only where its traits say how (a COM reference: AddRef).
#pragma once

#include <type_traits>
#include <utility>

// Traits: Type; static Type Empty(); static bool Holds(const Type&);
// static void Close(Type&); optionally static Type Share(const Type&).
template <class Traits>
class UniqueOwner {
public:
    using Type = typename Traits::Type;

    UniqueOwner() noexcept : value_(Traits::Empty()) {}
    // Takes over a value that the caller owns.
    explicit UniqueOwner(Type value) noexcept : value_(value) {}
    ~UniqueOwner() { Reset(); }

    UniqueOwner(UniqueOwner&& other) noexcept : value_(other.Detach()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }

    UniqueOwner(const UniqueOwner& other) noexcept requires requires(const Type& held) {
        Traits::Share(held);
    } : value_(Traits::Share(other.value_)) {
    }
    UniqueOwner& operator=(const UniqueOwner& other) noexcept requires requires(const Type& held) {
        Traits::Share(held);
    }
    {
        UniqueOwner copy(other);
        Swap(copy);
        return *this;
    }

    const Type& Get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return Traits::Holds(value_); }

    Type operator->() const noexcept requires std::is_pointer_v<Type> && std::is_class_v<std::remove_pointer_t<Type>> {
        return value_;
    }

    // Gives back what is held and hands out the slot for a call that fills it.
    Type* Put() noexcept {
        Reset();
        return &value_;
    }
    void** PutVoid() noexcept requires std::is_pointer_v<Type> { return reinterpret_cast<void**>(Put()); }

    // The held value in place, for a call that reads or changes it while it
    // stays owned here.
    Type* AddressOf() noexcept { return &value_; }

    // Hands what is held to the caller, who gives it back.
    [[nodiscard]] Type Detach() noexcept { return std::exchange(value_, Traits::Empty()); }

    // Gives back what is held and takes over value. The owner is empty, or
    // holds the new value, before the old one goes, so that a release which
    // comes back here finds nothing to release twice.
    void Reset(Type value = Traits::Empty()) noexcept {
        Type old = std::exchange(value_, value);
        if (Traits::Holds(old)) Traits::Close(old);
    }
    void Swap(UniqueOwner& other) noexcept { std::swap(value_, other.value_); }

private:
    Type value_;
};

// The traits of a handle-like value: nothing is one value of its type, and a
// function gives back any other.
template <class T, auto CloseFunction, T EmptyValue = T{}>
struct HandleTraits {
    using Type = T;
    static constexpr T Empty() noexcept { return EmptyValue; }
    static bool Holds(const T& value) noexcept { return value != EmptyValue; }
    static void Close(T& value) noexcept { CloseFunction(value); }
};

// The owner of a handle-like value; one line for each kind, as
//   using UniqueHkey = UniqueAny<HKEY, CloseKey>;
template <class T, auto CloseFunction, T EmptyValue = T{}>
using UniqueAny = UniqueOwner<HandleTraits<T, CloseFunction, EmptyValue>>;
