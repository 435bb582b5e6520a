// The base of the controls and the type of their click handlers, over Qt.
#pragma once

#include <QObject>

#include <functional>

using TObject = QObject;
// A click handler: takes the control that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;
