// The failures that a command raises. Only their message is ever shown.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "rules/MessageText.h"

#include <exception>
#include <string>
#include <utility>

// The base of every failure that a command can raise; the shell catches it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EOleError : public Exception {
public:
    using Exception::Exception;
};

class EOleSysError : public EOleError {
public:
    EOleSysError(std::string message, HRESULT errorCode) : EOleError(std::move(message)), errorCode_(errorCode) {}
    HRESULT ErrorCode() const noexcept { return errorCode_; }

private:
    HRESULT errorCode_;
};

class EOleException : public EOleSysError {
public:
    EOleException(std::string message, HRESULT scode, std::string source, std::string helpFile, DWORD helpContext)
        : EOleSysError(std::move(message), scode),
          source_(std::move(source)),
          helpFile_(std::move(helpFile)),
          helpContext_(helpContext) {}
    const std::string& Source() const noexcept { return source_; }
    const std::string& HelpFile() const noexcept { return helpFile_; }
    DWORD HelpContext() const noexcept { return helpContext_; }

private:
    std::string source_;
    std::string helpFile_;
    DWORD helpContext_;
};

class EVariantInvalidOpError : public Exception {
public:
    EVariantInvalidOpError() : Exception("Invalid variant operation") {}
};

// The message of an OLE system failure for a code: the system's text for it,
// trimmed at the end, or "OLE error XXXXXXXX" when the system has none.
std::string OleSysMessage(HRESULT code);

// Whether a call that failed with this code says that the presentation
// program has gone, or that the user stopped waiting for it: its server is
// unavailable, it disconnected, the call failed on the way, or the wait for
// it was cancelled. A command that so fails leaves nothing for the clicks
// behind it.
bool HostGone(HRESULT code) noexcept;
// The same of the failure being handled; called only inside a catch block.
bool FailureMeansHostGone() noexcept;

// Raises EOleSysError for the code, with its message: every failure code
// that a command raises goes through here.
[[noreturn]] void RaiseOleSysError(HRESULT code);

// Raises EOleSysError for a failing code; returns for a success code.
inline void OleCheck(HRESULT code) {
    if (FAILED(code)) RaiseOleSysError(code);
}
