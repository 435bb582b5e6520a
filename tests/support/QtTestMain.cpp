// The main of the test binaries that drive widgets: one QApplication for the
// whole run.
#include "tests/support/ErrorBoxWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases where there may be no display to open.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    // An error box that no test expected would wait for a user forever: it
    // fails the running test and is closed.
    QPointer<QMessageBox> seenBefore;
    QTimer strayBoxes;
    QObject::connect(&strayBoxes, &QTimer::timeout, [&] {
        QMessageBox* box = ShownErrorBox();
        if (box && box == seenBefore) {
            ADD_FAILURE() << "an error box was left open: " << box->text().toStdString();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->reject();
            }
            box = nullptr;
        }
        seenBefore = box;
    });
    strayBoxes.start(1000);
    return RUN_ALL_TESTS();
}
