// The commands of the window that start, show, hide and quit the host and
// edit its presentations. Each walks its chain from the held host reference.
#pragma once

#include "automation/Variant.h"

// Starts the host by its ProgID and stores it in powerPointApp, releasing the
// earlier reference only once the new one is held. On failure powerPointApp
// keeps what it held.
void StartHost(Variant& powerPointApp);
// put Visible = (checked ? -1 : 0), as VT_BOOL
void ShowHost(const Variant& powerPointApp, bool checked);
// call Quit; powerPointApp keeps the old reference
void QuitHost(const Variant& powerPointApp);

// get Presentations, call Add
void AddPresentation(const Variant& powerPointApp);
// get ActivePresentation, call Close
void CloseActivePresentation(const Variant& powerPointApp);
// get ActivePresentation, get Slides, call Add(1, 2)
void AddSlide(const Variant& powerPointApp);
