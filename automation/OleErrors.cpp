/*
 * Turns HRESULT codes into message texts and exceptions, and recognises the codes of a vanished
 * host. RaiseOleSysError stores the code beside its text in the exception, and
 * FailureMeansHostGone later takes that code back out of the exception in flight for HostGone to
 * judge.
 */
#include "automation/OleErrors.h"

#include "platform/ole/TextConversion.h"

#include <cstdio>

std::string OleSysMessage(HRESULT code) {
    constexpr DWORD kBufferSize = 256;
    // No insert arguments are passed, so placeholders such as %1 in a system text must stay
    // unexpanded.
    constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY;
#ifdef _WIN32
    // The wide text, as UTF-8: the system's language need not be the ANSI code page's.
    wchar_t buffer[kBufferSize] = {};
    const DWORD length = FormatMessageW(kFlags, nullptr, static_cast<DWORD>(code), 0, buffer, kBufferSize, nullptr);
    std::string text =
        length > 0 && length <= kBufferSize ? rules::TrimMessageEnd(ToNarrow(buffer, length)) : std::string();
#else
    char buffer[kBufferSize] = {};
    const DWORD length = FormatMessageA(kFlags, nullptr, static_cast<DWORD>(code), 0, buffer, kBufferSize, nullptr);
    std::string text =
        length > 0 && length <= kBufferSize ? rules::TrimMessageEnd(std::string(buffer, length)) : std::string();
#endif
    // Reached when the lookup fails (length 0) or trimming leaves nothing; 0x800706BA then gives
    // "OLE error 800706BA", 18 characters.
    if (text.empty()) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "OLE error %.8X", static_cast<unsigned>(code));
        text = fallback;
    }
    return text;
}

bool HostGone(HRESULT code) noexcept {
    for (const HRESULT gone : {HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), HRESULT_FROM_WIN32(RPC_S_CALL_FAILED),
                               HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE), RPC_E_DISCONNECTED, RPC_E_CALL_CANCELED}) {
        if (code == gone) return true;
    }
    return false;
}

bool FailureMeansHostGone() noexcept {
    try {
        // Rethrows to learn the type; with no exception in flight this would terminate the
        // program.
        throw;
    } catch (const EOleSysError& failure) {
        // EOleException lands here too, judged by the scode its host reported.
        return HostGone(failure.ErrorCode());
    } catch (...) {
        // Any other failure comes from this side, not from a host that has gone.
        return false;
    }
}

void RaiseOleSysError(HRESULT code) {
    throw EOleSysError(OleSysMessage(code), code);
}
