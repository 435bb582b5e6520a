// The base of the controls and the type of their click handlers, over the
// system's windows.
#pragma once

#include <functional>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A click handler: takes the control that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;
