// The document's views held still while the host changes its pages: the
// office formats and redraws once, when the lock goes, rather than after
// every property set. Unlocked however the scope is left, failures included.
#pragma once

#include "hosts/office/PageColours.h"

#include <com/sun/star/frame/XModel.hpp>

namespace hosts::office {

class ControllersLocked {
public:
    // Throws what the office throws; then nothing is locked. Not lockNow:
    // the views are locked already (the page job locked them), and this
    // only unlocks them.
    explicit ControllersLocked(const DocumentRef& document, bool lockNow = true);
    ~ControllersLocked();
    ControllersLocked(const ControllersLocked&) = delete;
    ControllersLocked& operator=(const ControllersLocked&) = delete;
    // Asks nothing of the office when it goes: the office has gone.
    void Forget() { model_.clear(); }

private:
    com::sun::star::uno::Reference<com::sun::star::frame::XModel> model_;
};

}  // namespace hosts::office
