// Closes every error box with its OK button as soon as it is shown, and keeps
// what each one showed: read from the real message box.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

struct ShownBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

class ErrorBoxWatcher {
public:
    ErrorBoxWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(1);
    }
    // Runs while a box is shown, before it is closed.
    std::function<void()> whileShown;
    std::vector<ShownBox> boxes;

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const ShownBox& box : boxes) texts.push_back(box.text);
        return texts;
    }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxes.push_back({box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size())});
        if (whileShown) whileShown();
        box->button(QMessageBox::Ok)->click();
    }
    QTimer timer_;
};
