// The program's icon, "MAINICON" of its resources, for every window class of
// the program: the system's application icon where the resources have none.
#pragma once

#include "platform/ole/WindowsApi.h"

struct ProgramIcon {
    HICON large;
    // At the caption's and the taskbar's small size. Given with the large one:
    // a class registered without it has the system make one from the large
    // icon, anew for each class.
    HICON small;
};

// Loaded once, for the life of the process.
const ProgramIcon& TheProgramIcon() noexcept;
