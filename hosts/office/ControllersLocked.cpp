#include "hosts/office/ControllersLocked.h"

namespace hosts::office {

ControllersLocked::ControllersLocked(const DocumentRef& document, bool lockNow)
    : model_(document, com::sun::star::uno::UNO_QUERY_THROW) {
    if (lockNow) model_->lockControllers();
}

ControllersLocked::~ControllersLocked() {
    if (!model_.is()) return;
    try {
        model_->unlockControllers();
    } catch (...) {
        // The document or the office has gone: there is nothing left to unlock.
    }
}

}  // namespace hosts::office
