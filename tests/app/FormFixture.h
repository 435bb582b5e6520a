// The base of the window's fixtures: the program's main form made as the
// program makes it, over the test run's one QApplication. The form and the
// host reference go at the end, before COM (when the fixture opened it) closes.
#pragma once

#include "app/Unit1.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleAutomation.h"
#include "platform/vcl/TApplication.h"

#include <QTest>

#include <optional>

#include <gtest/gtest.h>

class FormFixture : public testing::Test {
protected:
    enum class Com { Open, Closed };

    explicit FormFixture(Com com) {
        if (com == Com::Open) apartment_.emplace();
        application.SetTitle("Slideremote");
        Form1 = new TForm1;
        application.CreateForm(Form1);
    }
    ~FormFixture() override {
        CloseForm();
        apartment_.reset();
    }

    // Shows the form (with the focus on its first control when asked) and
    // says whether it became the active window.
    static bool ShowActive(bool focusFirstControl = false) {
        Form1->show();
        if (focusFirstControl) Form1->FocusFirstControl();
        Form1->activateWindow();
        return QTest::qWaitForWindowActive(Form1);
    }

    // Deletes the form and lets go of the host; the destructor does it too.
    static void CloseForm() {
        delete Form1;
        Form1 = nullptr;
        PowerPointApp.Clear();
    }

    TApplication application;
    std::optional<ComApartment> apartment_;
};
