// What an office backend holds: the connection to its office, the
// presentations it made there and which of them is active. Shared by the
// backend's members and the tests' inspector; every call into the office
// goes through Guard.
#pragma once

#include "hosts/office/DocumentWatch.h"
#include "hosts/office/OfficeBackend.h"
#include "hosts/office/OfficeConnection.h"
#include "hosts/office/OfficeErrors.h"
#include "hosts/office/PageMap.h"
#include "hosts/office/UnoText.h"

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace hosts::office {

class OfficeBackend::Impl {
public:
    struct Presentation {
        hosts::PresentationId id = 0;
        std::string name;
        bool withWindow = true;
        DocumentRef document;
        DocumentWatch watch;
        com::sun::star::uno::Reference<com::sun::star::frame::XFrame> frame;
        PageMap pages;
    };

    explicit Impl(const OfficeOptions& options);
    ~Impl();

    // Runs an operation on the office, on the office's calls' worker while
    // this thread waits through wait_, turning whatever it throws into a
    // HostError in the host's words: a connection that has gone (the office
    // ended or was killed) into RPC_S_SERVER_UNAVAILABLE, a document closed
    // behind the host's back into "The presentation has been closed", any
    // other office exception into a host exception with the office's message.
    // When the user stops waiting, it fails with RPC_E_CALL_CANCELED and the
    // office is gone for this host.
    template <class Operation>
    auto Guard(Operation&& operation) -> decltype(operation()) {
        if (quit_ || gone_) throw Gone();
        using Result = decltype(operation());
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
        std::exception_ptr failure;
        const bool answered = office_->Call(
            [&] {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        Translating(operation);
                        result.emplace(true);
                    } else {
                        result.emplace(Translating(operation));
                    }
                } catch (...) {
                    // On the office's call thread: the failure is carried back and rethrown on this one.
                    failure = std::current_exception();
                }
            },
            wait_);
        if (!answered) {
            gone_ = true;
            throw Cancelled();
        }
        if (failure) std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<Result>) return std::move(*result);
    }

    template <class Operation>
    auto Translating(Operation& operation) -> decltype(operation()) {
        try {
            return operation();
        } catch (const hosts::HostError&) {
            throw;
        } catch (const com::sun::star::lang::DisposedException&) {
            throw Translated(std::nullopt);
        } catch (const com::sun::star::uno::Exception& e) {
            throw Translated(ToUtf8(e.Message));
        } catch (const std::exception& e) {
            throw OfficeRefused(e.what());
        }
    }

    // What an office exception means here; its message, or nullopt for a
    // disposed object.
    hosts::HostError Translated(const std::optional<std::string>& message);

    // The open presentation; PresentationClosed when it is not open (any more).
    Presentation& Find(hosts::PresentationId id);
    // Documents closed in the office (by its user) are no longer open here
    // either; true when there were any. Their watches tell; ask: each
    // document is asked too (a call into the office for each).
    bool ForgetClosedDocuments(bool ask = false);
    // After a presentation has gone: the active one stays if still open, else
    // the most recently added of the rest becomes active.
    void KeepActiveOpen();
    // Shows or hides the presentation's window; a document not shown yet has
    // none, and gets its first when first shown.
    void ShowWindow(Presentation& p, bool show);
    // The presentation's window from its document's view, given its name.
    void TakeFrame(Presentation& p);
    // A new presentation, shown at once; or without a window or a view: an
    // office view is kept up to date with every page of the document at each
    // change, and one that nobody sees need not be.
    DocumentRef NewDocument(bool shown);
    // Closes the document without asking, whatever it holds.
    void CloseDocument(Presentation& p);
    // Closes every document and ends the office; bounded, whatever the office does.
    void Shutdown();
    // The views that wait for the calls to pause go on now, in every
    // presentation; bounded like closing.
    void LetViewsGoOn();

    // How long closing the documents may take at the shutdown.
    static constexpr std::chrono::milliseconds kCloseBound{5000};

    std::vector<Presentation> presentations_;
    std::optional<hosts::PresentationId> active_;
    hosts::PresentationId nextPresentation_ = 1;
    hosts::SlideId nextSlide_ = 1;
    int namesGiven_ = 0;
    bool visible_ = false;
    bool everShown_ = false;
    bool quit_ = false;
    bool gone_ = false;
    std::array<std::int32_t, 8> standardScheme_{};
    THostCallWait wait_;
    std::unique_ptr<OfficeConnection> office_;
};

}  // namespace hosts::office
