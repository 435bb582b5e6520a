// The floor for start-up: plain Qt widgets, the same fourteen as the main
// window at the same places with the same captions and font, the colour
// lists as editable as the program's, and the same icon read the same way;
// nothing else (no OLE layer, no host, no handlers).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

template <typename Widget>
Widget* Place(QWidget& form, int left, int top, int width, int height, const char* caption = nullptr) {
    auto* widget = new Widget(&form);
    widget->setGeometry(left, top, width, height);
    if constexpr (requires { widget->setText(QString()); }) {
        if (caption) widget->setText(QString::fromUtf8(caption));
    }
    return widget;
}

// As the program's colour lists: typed into, never adding what is typed, no completion.
void FillColours(QComboBox& list) {
    list.setEditable(true);
    list.setInsertPolicy(QComboBox::NoInsert);
    list.setCompleter(nullptr);
    for (const char* name : {"Красный", "Зелёный", "Синий", "Чёрный", "Белый"}) list.addItem(QString::fromUtf8(name));
    list.setCurrentIndex(-1);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The program's icon, from the same resource, in the format named.
    QImageReader icon(QStringLiteral(":/MAINICON"), "png");
    icon.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    QWidget form;
    form.setWindowTitle(QStringLiteral("Form1"));
    form.setGeometry(192, 114, 424, 310);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(QFont::SemiCondensed);
    form.setFont(font);

    Place<QLabel>(form, 224, 16, 23, 13, "Фон");
    Place<QLabel>(form, 224, 80, 30, 13, "Текст");
    Place<QLabel>(form, 208, 152, 165, 13, "Номера слайдов для изменения");
    Place<QLabel>(form, 208, 168, 157, 13, " (через запятую, не больше 10)");
    Place<QPushButton>(form, 32, 32, 131, 25, "Создать окно");
    Place<QCheckBox>(form, 64, 72, 129, 17, "Отобразить окно");
    Place<QPushButton>(form, 32, 112, 131, 25, "Закрыть презентацию");
    Place<QPushButton>(form, 32, 144, 131, 25, "Добавить презентацию");
    Place<QPushButton>(form, 320, 240, 91, 25, "Закрыть окно");
    FillColours(*Place<QComboBox>(form, 208, 40, 145, 21));
    FillColours(*Place<QComboBox>(form, 208, 96, 145, 21));
    Place<QPushButton>(form, 32, 184, 129, 25, "Добавить слайд");
    Place<QPushButton>(form, 32, 224, 129, 25, "Изменить слайды");
    Place<QLineEdit>(form, 208, 189, 177, 21);

    form.show();
    return application.exec();
}
