// What an office backend holds: the connection to its office, the
// presentations it made there and which of them is active. Shared by the
// backend's members and the tests' inspector; every call into the office
// goes through Guard.
#pragma once

#include "OfficeBackend.h"
#include "OfficeConnection.h"
#include "OfficeErrors.h"
#include "PageMap.h"
#include "UnoText.h"

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

class OfficeBackend::Impl {
public:
    struct Presentation {
        pphost::PresentationId id = 0;
        std::string name;
        bool withWindow = true;
        DocumentRef document;
        com::sun::star::uno::Reference<com::sun::star::frame::XFrame> frame;
        PageMap pages;
    };

    explicit Impl(const OfficeOptions& options);
    ~Impl();

    // Runs an operation on the office, turning whatever it throws into a
    // HostError: an office exception into a host exception with the office's
    // message, a connection that has gone (the office ended or was killed)
    // into RPC_S_SERVER_UNAVAILABLE.
    template <class Operation>
    auto Guard(std::string_view member, Operation&& operation) -> decltype(operation()) {
        if (quit_ || gone_) throw Gone();
        try {
            return operation();
        } catch (const pphost::HostError&) {
            throw;
        } catch (const com::sun::star::uno::Exception& e) {
            if (!office_->Alive()) {
                gone_ = true;
                throw Gone();
            }
            ForgetClosedDocuments();
            throw Failure(member, ToUtf8(e.Message));
        } catch (const std::exception& e) {
            throw Failure(member, e.what());
        }
    }

    Presentation& Find(pphost::PresentationId id);
    // Documents the user closed in the office are no longer open here either.
    void ForgetClosedDocuments();
    // After a presentation has gone: the active one stays if still open, else
    // the most recently added of the rest becomes active.
    void KeepActiveOpen();
    void ShowWindow(Presentation& p, bool show);
    // Closes the document without asking, whatever it holds.
    void CloseDocument(Presentation& p);
    // Closes every document and ends the office; bounded, whatever the office does.
    void Shutdown();

    std::vector<Presentation> presentations_;
    std::optional<pphost::PresentationId> active_;
    pphost::PresentationId nextPresentation_ = 1;
    pphost::SlideId nextSlide_ = 1;
    int namesGiven_ = 0;
    bool visible_ = false;
    bool everShown_ = false;
    bool quit_ = false;
    bool gone_ = false;
    std::array<std::int32_t, 8> standardScheme_{};
    std::unique_ptr<OfficeConnection> office_;
};

}  // namespace office
