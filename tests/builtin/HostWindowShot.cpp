// Takes a picture of the host's window, driven through the registered class
// as the remote drives it: two presentations, five slides, three recoloured.
// Built with the tests, never shipped: builtin_host_window_shot <file.png>
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "hosts/builtin/window/HostWindow.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleAutomation.h"
#include "tests/support/BuiltInHost.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Builds a one-dimensional, zero-based VARIANT array, so {1, 3} becomes 1 at index 0 and 3 at
// index 1. SafeArrayPutElement stores a copy, which lets element go out of scope on each pass.
Variant Slots(std::initializer_list<std::int32_t> numbers) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(numbers.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    LONG i = 0;
    for (const std::int32_t n : numbers) {
        Variant element = Variant::FromInt(n);
        SafeArrayPutElement(array, &i, &element.Get());
        ++i;
    }
    return Variant::AttachArray(VT_VARIANT, array);
}

// One put on a range recolours each slide in it, in whichever presentation is active at the time.
// The colour is laid out as 0x00BBGGRR: 0x00663300 is blue 0x66, green 0x33 and no red.
void Recolour(const Variant& app, std::initializer_list<std::int32_t> slides, int entry, std::int32_t bgr) {
    Variant range = CallFor(Get(Get(app, "ActivePresentation"), "Slides"), "Range", {Slots(slides)});
    Put(CallFor(Get(range, "ColorScheme"), "Colors", {entry}), "RGB", bgr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_host_window_shot <file.png>\n");
        return 2;
    }
    QApplication application(argc, argv);
    // The built-in host's window is the one pictured.
    const ole::ScopedClassRegistration builtInHost = testhost::RegisterBuiltInHost(classes::BuiltInWindow::Attached);
    // COM has to be initialised on this thread before the class is looked up and created.
    ComApartment apartment;
    if (FAILED(apartment.Result())) return 1;
    int status = 0;
    try {
        CLSID clsid;
        IDispatch* raw = nullptr;
        if (FAILED(CLSIDFromProgID(u"PowerPoint.Application", &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&raw))))
            throw Exception("the host is not registered");
        Variant app = Variant::AttachDispatch(raw);
        Call(Get(app, "Presentations"), "Add");
        Call(Get(Get(app, "ActivePresentation"), "Slides"), "Add", {1, 1});
        Call(Get(app, "Presentations"), "Add");
        // Fetched after the second Add, so these are the slides of the newer presentation, which
        // is now the active one.
        Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
        Call(slides, "Add", {1, 1});
        // Each index is one past the current count, so the slides are appended; an index below
        // that would insert before an existing slide.
        for (int i = 2; i <= 5; ++i) Call(slides, "Add", {i, 2});
        Recolour(app, {1, 3}, 1, 0x00663300);  // deep blue background
        Recolour(app, {1, 3}, 2, 0x00FFFFFF);  // white text
        Recolour(app, {1, 3}, 4, 0x0000CCFF);  // amber titles
        Recolour(app, {4}, 1, 0x00CCF0FF);     // cream background
        Recolour(app, {4}, 4, 0x00000099);     // dark red title
        Recolour(app, {5}, 1, 0x00336633);     // green background
        Recolour(app, {5}, 2, 0x00E0FFE0);
        Recolour(app, {5}, 4, 0x00FFFFFF);
        Put(app, "Visible", true);

        pphost::window::HostWindow* window = nullptr;
        // Automation hands out no widget pointer, so the window is searched for among the
        // application's own top-level widgets. This works because the host runs in this process.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<pphost::window::HostWindow*>(widget)) window = found;
        if (!window) throw Exception("the host has no window");
        window->resize(980, 660);
        // Let the window reach the screen and paint before it is grabbed.
        QTimer::singleShot(300, &application, [&] {
            // Runs inside exec() below, so the captured locals are still alive. A failed save only
            // sets the status; quit() must follow either way, or exec() would not return.
            if (!window->grab().toImage().save(QString::fromLocal8Bit(argv[1]))) status = 1;
            application.quit();
        });
        application.exec();
        // Quit comes after the event loop has ended, so the window is still there when it is
        // grabbed.
        Call(app, "Quit");
    } catch (const Exception& e) {
        std::fprintf(stderr, "builtin_host_window_shot: %s\n", e.Message().c_str());
        status = 1;
    }
    // The Variants were locals of the try block, so their references are gone before the apartment
    // is closed.
    apartment.Close();
    return status;
}
