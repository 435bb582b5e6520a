// Closes every error box with its OK button as soon as it is shown, and keeps
// what each one showed: read from the real message box.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

// The error box now shown, if one is.
inline QMessageBox* ShownErrorBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

struct ShownBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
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
        QMessageBox* box = ShownErrorBox();
        if (!box) return;
        boxes.push_back({box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size()),
                         box->button(QMessageBox::Ok) != nullptr, box->windowModality(), box->parentWidget()});
        if (whileShown) whileShown();
        box->button(QMessageBox::Ok)->click();
    }
    QTimer timer_;
};
