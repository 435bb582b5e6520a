// The thread's COM apartment (single-threaded): opened when made, closed when
// it goes, or by Close, where opening it succeeded (S_OK, or S_FALSE when the
// thread had it open already: every success is balanced).
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/OleOwners.h"

class ComApartment {
public:
    ComApartment() noexcept : result_(CoInitialize(nullptr)), close_(SUCCEEDED(result_)) {}

    // What CoInitialize answered.
    HRESULT Result() const noexcept { return result_; }
    bool Opened() const noexcept { return static_cast<bool>(close_); }

    // Closes it now, where it is open; afterwards it owes nothing.
    void Close() noexcept { close_.Reset(); }

private:
    HRESULT result_;
    ApartmentClose close_;
};
