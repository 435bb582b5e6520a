// The program's one conversion between its narrow text, UTF-8 on every
// system, and the UTF-16 that crosses to the host and to the system's wide
// APIs (on Windows OleString is std::wstring). Not the ANSI code page: on
// Windows that would lose every character that the code page lacks. Bytes
// that are not UTF-8, and a lone surrogate, each become U+FFFD.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

using OleString = std::basic_string<OLECHAR>;

OleString ToOleString(std::string_view text);
// length is in UTF-16 units; a null text gives "".
std::string ToNarrow(const OLECHAR* text, std::size_t length);
inline std::string ToNarrow(std::basic_string_view<OLECHAR> text) {
    return ToNarrow(text.data(), text.size());
}
// A BSTR's whole length, embedded zeros included.
std::string BstrToNarrow(BSTR text);

// A member name in UTF-16, zero-terminated, for one GetIDsOfNames. Names are
// short, so they live on the stack; a longer one goes to the heap.
class OleName {
public:
    explicit OleName(std::string_view text);
    OleName(const OleName&) = delete;
    OleName& operator=(const OleName&) = delete;

    LPOLESTR Data() noexcept { return data_; }
    std::size_t Size() const noexcept { return size_; }

private:
    static constexpr std::size_t kInlineCapacity = 64;  // units, the terminator included

    // Any text the ASCII way of the constructor does not take.
    void Convert(std::string_view text);

    OLECHAR inline_[kInlineCapacity];
    std::unique_ptr<OLECHAR[]> heap_;
    OLECHAR* data_ = inline_;
    std::size_t size_ = 0;
};
