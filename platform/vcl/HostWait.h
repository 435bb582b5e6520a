// How long the program lets a call to the presentation program be out before
// it shows that it waits, and what it then asks: one rule for both systems and
// every host that can keep a call waiting.
#pragma once

#include <chrono>

namespace platform::vcl {

// Once a call has been out this long, the window shows the busy cursor until
// the command ends.
inline constexpr std::chrono::milliseconds kBusyCursorAfter{500};
// Once a call has been out this long, a box asks whether to go on waiting.
inline constexpr std::chrono::milliseconds kNotAnsweringAfter{5000};

// How long the orderly exit lets the presentation program take to let go of
// what the program held (on Windows, each release is a call to it); then the
// process ends anyway, with exit status 0.
inline constexpr std::chrono::milliseconds kHostReleaseAtExitBound{5000};

// That box's text (UTF-8) and its two choices.
inline constexpr char kNotAnsweringText[] =
    "Программа презентаций ещё не ответила.\n\nПодождать ещё или прекратить ожидание?";
inline constexpr char kWaitLongerChoice[] = "Подождать";
inline constexpr char kStopWaitingChoice[] = "Прекратить ожидание";

}  // namespace platform::vcl
