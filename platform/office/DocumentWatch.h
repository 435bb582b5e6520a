// Tells when the office closes a document, by whatever hand: the user's in
// the office's window as well as this host's. The office calls back as it
// closes the document, so the host knows before its next call reaches it.
#pragma once

#include "PageColours.h"

#include <atomic>
#include <memory>

namespace office {

class DocumentWatch {
public:
    // Starts watching; throws what the office throws.
    explicit DocumentWatch(const DocumentRef& document);
    bool Closed() const { return closed_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace office
