// BSTR: [UINT32 byte length][UTF-16 text][one zero OLECHAR]; the BSTR points at
// the text, so it reads as an ordinary zero-terminated UTF-16 string.
#include "platform/ole/OleInternal.h"
#include "platform/ole/OleLayer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// BSTRs allocated and not yet freed. Relaxed order is enough, since the count guards no other
// data.
std::atomic<std::size_t> liveBstrs{0};

constexpr std::size_t kPrefixBytes = sizeof(std::uint32_t);

unsigned char* BlockOf(BSTR text) {
    return reinterpret_cast<unsigned char*>(text) - kPrefixBytes;
}

// Allocates room for chars characters, zeroed, with the length prefix written.
BSTR AllocateZeroed(std::size_t chars) noexcept {
    // The largest count for which prefix, text and terminator together still fit in 32 bits:
    // (4294967295 - 4) / 2 - 1 = 2147483644 characters.
    constexpr std::size_t maxChars = (std::numeric_limits<std::uint32_t>::max() - kPrefixBytes) / sizeof(OLECHAR) - 1;
    if (chars > maxChars) return nullptr;
    const std::uint32_t byteLength = static_cast<std::uint32_t>(chars * sizeof(OLECHAR));
    // calloc's zeros also serve as the terminator, so callers copy only the text.
    auto* block = static_cast<unsigned char*>(std::calloc(1, kPrefixBytes + byteLength + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &byteLength, sizeof byteLength);
    liveBstrs.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<BSTR>(block + kPrefixBytes);
}

}  // namespace

extern "C" {

// Stops at the first zero character; text with zeros inside needs SysAllocStringLen.
BSTR SysAllocString(const OLECHAR* psz) {
    if (psz == nullptr) return nullptr;
    std::size_t length = 0;
    while (psz[length] != 0) ++length;
    BSTR text = AllocateZeroed(length);
    if (text != nullptr) std::memcpy(text, psz, length * sizeof(OLECHAR));
    return text;
}

// Copies exactly ui characters, zeros included. A null strIn gives a string of ui zero characters
// for the caller to fill.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    BSTR text = AllocateZeroed(ui);
    if (text != nullptr && strIn != nullptr) std::memcpy(text, strIn, std::size_t{ui} * sizeof(OLECHAR));
    return text;
}

UINT SysStringByteLen(BSTR bstr) {
    if (bstr == nullptr) return 0;
    std::uint32_t byteLength;
    std::memcpy(&byteLength, BlockOf(bstr), sizeof byteLength);
    return byteLength;
}

UINT SysStringLen(BSTR pbstr) {
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}

// Must get the pointer the allocation returned: the block starts four bytes before it.
void SysFreeString(BSTR bstrString) {
    if (bstrString == nullptr) return;
    std::free(BlockOf(bstrString));
    liveBstrs.fetch_sub(1, std::memory_order_relaxed);
}

}  // extern "C"

namespace platform::ole {

std::size_t LiveBstrCount() {
    return liveBstrs.load(std::memory_order_relaxed);
}

namespace detail {

// Copies by stored length, so zeros inside the text survive. Null comes back both for a null
// source and when memory runs out; a caller that cares must check the source.
BSTR DuplicateBstr(BSTR source) noexcept {
    if (source == nullptr) return nullptr;
    return SysAllocStringLen(source, SysStringLen(source));
}

}  // namespace detail
}  // namespace platform::ole
