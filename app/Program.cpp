#include "Program.h"

#include "OleAutomation.h"
#include "Unit1.h"

#include <string_view>

bool DisplayAvailable(const char* platform, const char* display, const char* waylandDisplay) {
    const auto named = [](const char* value) { return value && *value; };
    if (named(platform)) {
        const std::string_view name(platform);
        // The plugins that talk to a display server; any other draws by itself.
        const bool needsServer = name.starts_with("xcb") || name.starts_with("wayland");
        if (!needsServer) return true;
    }
    return named(display) || named(waylandDisplay);
}

std::string NoDisplayMessage() {
    return "slideremote: no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "to run it under Xvfb: xvfb-run -a ./run";
}

int RunProgram(TApplication& application) {
    const bool comOpened = SUCCEEDED(CoInitialize(nullptr));

    Form1 = new TForm1;
    application.CreateForm(Form1);
    application.HandleTerminationSignals();
    application.Run();

    delete Form1;
    Form1 = nullptr;
    // Released without telling the host to quit, before COM goes.
    PowerPointApp.Clear();
    if (comOpened) CoUninitialize();
    return 0;
}
