// The owner of one BSTR: freed with SysFreeString when it goes.
#pragma once

#include "OleAutomation.h"

#include <utility>

class Bstr {
public:
    Bstr() noexcept = default;
    // Takes over a string that the caller owns.
    explicit Bstr(BSTR text) noexcept : text_(text) {}
    ~Bstr() { SysFreeString(text_); }

    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        if (this != &other) {
            SysFreeString(text_);
            text_ = std::exchange(other.text_, nullptr);
        }
        return *this;
    }

    BSTR Get() const noexcept { return text_; }
    UINT Length() const noexcept { return text_ ? SysStringLen(text_) : 0; }

    // Frees what is held and hands out the slot for a call that fills it.
    BSTR* Put() noexcept {
        SysFreeString(std::exchange(text_, nullptr));
        return &text_;
    }
    BSTR Detach() noexcept { return std::exchange(text_, nullptr); }

private:
    BSTR text_ = nullptr;
};
