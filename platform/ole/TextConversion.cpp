#include "platform/ole/TextConversion.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

OleString ToOleString(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int inLength = static_cast<int>(text.size());
    const int outLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, nullptr, 0);
    if (outLength <= 0) return {};
    OleString out(static_cast<std::size_t>(outLength), OLECHAR{});
    const int written = MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, out.data(), outLength);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

namespace {

// Four ASCII characters, as a little-endian word without high bits, spread
// into four UTF-16 units.
std::uint64_t WidenFour(std::uint32_t word) noexcept {
    std::uint64_t x = word;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

}  // namespace

OleName::OleName(std::string_view text) {
    // Member names are ASCII, which reads the same in every ANSI code page
    // and in UTF-8: widened as it stands, without the conversion, four
    // characters at a time.
    const std::size_t n = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 0 && n < kInlineCapacity) {
            const char* const in = text.data();
            std::size_t i = 0;
            for (; i + 4 <= n; i += 4) {
                std::uint32_t word;
                std::memcpy(&word, in + i, 4);
                if (word & 0x80808080u) break;
                const std::uint64_t units = WidenFour(word);
                std::memcpy(inline_ + i, &units, 8);
            }
            for (; i < n && static_cast<unsigned char>(in[i]) < 0x80; ++i) inline_[i] = static_cast<OLECHAR>(in[i]);
            if (i == n) {
                size_ = n;
                inline_[n] = 0;
                return;
            }
        }
    }
    Convert(text);
}

void OleName::Convert(std::string_view text) {
    inline_[0] = 0;
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return;
    const int inLength = static_cast<int>(text.size());
    // One call in the common case: a text that fits is converted straight
    // into the inline buffer. When it does not fit (or the conversion fails)
    // the call gives 0 and the size is asked for first, as ToOleString does.
    if (text.size() < kInlineCapacity) {
        const int written =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, inline_, static_cast<int>(kInlineCapacity - 1));
        if (written > 0) {
            size_ = static_cast<std::size_t>(written);
            inline_[size_] = 0;
            return;
        }
    }
    const int outLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, nullptr, 0);
    if (outLength <= 0) return;
    OLECHAR* out = inline_;
    if (static_cast<std::size_t>(outLength) >= kInlineCapacity) {
        heap_ = std::make_unique<OLECHAR[]>(static_cast<std::size_t>(outLength) + 1);
        out = heap_.get();
    }
    const int written = MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, out, outLength);
    size_ = written > 0 ? static_cast<std::size_t>(written) : 0;
    out[size_] = 0;
    data_ = out;
}

std::string ToNarrow(const OLECHAR* text, std::size_t length) {
    if (!text || length == 0 || length > static_cast<std::size_t>(INT_MAX)) return {};
    const int inLength = static_cast<int>(length);
    const int outLength = WideCharToMultiByte(CP_UTF8, 0, text, inLength, nullptr, 0, nullptr, nullptr);
    if (outLength <= 0) return {};
    std::string out(static_cast<std::size_t>(outLength), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, 0, text, inLength, out.data(), outLength, nullptr, nullptr);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string BstrToNarrow(BSTR text) {
    return text ? ToNarrow(text, SysStringLen(text)) : std::string();
}
