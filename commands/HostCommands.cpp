#include "commands/HostCommands.h"

#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "platform/ole/OleOwners.h"
#include "rules/HostIdentity.h"

void StartHost(Variant& powerPointApp) {
    CLSID clsid{};
    OleCheck(CLSIDFromProgID(rules::kHostProgId, &clsid));

    ComRef<IDispatch> app;
    OleCheck(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch, app.PutVoid()));
    // A success without an object would leave nothing to call; keep the old reference.
    if (!app) RaiseOleSysError(E_NOINTERFACE);

    // The move clears the old content only now that the new reference is held.
    powerPointApp = Variant::AttachDispatch(app.Detach());
}

void ShowHost(const Variant& powerPointApp, bool checked) {
    Put(powerPointApp, "Visible", checked);
}

void QuitHost(const Variant& powerPointApp) {
    Call(powerPointApp, "Quit");
}

void AddPresentation(const Variant& powerPointApp) {
    const Variant presentations = Get(powerPointApp, "Presentations");
    Call(presentations, "Add");
}

void CloseActivePresentation(const Variant& powerPointApp) {
    const Variant presentation = Get(powerPointApp, "ActivePresentation");
    Call(presentation, "Close");
}

void AddSlide(const Variant& powerPointApp) {
    const Variant presentation = Get(powerPointApp, "ActivePresentation");
    const Variant slides = Get(presentation, "Slides");
    Call(slides, "Add", {1, 2});
}
