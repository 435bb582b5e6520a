// The host's object model, answered through IDispatch over a Backend:
// Application, Presentations, Presentation, Slides, Slide, SlideRange,
// ColorScheme and RGBColor. Every argument is checked here, the same for
// every backend.
#pragma once

#include "hosts/Backend.h"
#include "hosts/builtin/DispatchObject.h"

#include <functional>
#include <memory>

namespace hosts::builtin {

using BackendMaker = std::function<std::unique_ptr<Backend>()>;

// A class factory's CreateInstance for the host's application. One host runs
// per process: while one runs, this hands out another reference to its
// application, and makeBackend is not called; after Quit, after a backend
// call failed with RPC_S_SERVER_UNAVAILABLE (its server has gone), or once
// every object of the host is released, the next call starts a fresh host
// with a backend from makeBackend. S_OK with *ppv set, or a failure with *ppv
// null.
HRESULT CreateApplication(const BackendMaker& makeBackend, REFIID riid, void** ppv);

// True while a host runs in this process (started, not quit nor found gone,
// still referenced).
bool HostRunning();

}  // namespace hosts::builtin
