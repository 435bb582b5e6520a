// The main window's layout: the window's outer rectangle, its fourteen
// controls in the order of creation (which is their stacking), their texts,
// the tab order and the colour lists' row height. TForm1 is built from it and
// the window tests of both systems check the window against it. The numbers
// hold at 96 pixels per inch; texts are UTF-8.
#pragma once

namespace formlayout {

// The controls in the order of the layout.
enum Index {
    Label1,
    Label2,
    Label3,
    Label4,
    Button1,
    CheckBox1,
    Button2,
    Button3,
    Button4,
    ComboBox1,
    ComboBox2,
    Button5,
    Button6,
    Edit1
};

enum class Kind { Label, Button, CheckBox, ComboBox, Edit };

struct Bounds {
    int left, top, width, height;
};

struct Control {
    const char* name;
    Kind kind;
    Bounds bounds;  // a label's width is the designed one; it shows its whole text
    const char* text;
};

// The window's outer rectangle: position and size including the frame.
inline constexpr Bounds kWindow{192, 114, 424, 310};

inline constexpr Control kControls[] = {
    {"Label1", Kind::Label, {224, 16, 23, 13}, "Фон"},
    {"Label2", Kind::Label, {224, 80, 30, 13}, "Текст"},
    {"Label3", Kind::Label, {208, 152, 165, 13}, "Номера слайдов для изменения"},
    {"Label4", Kind::Label, {208, 168, 157, 13}, " (через запятую, не больше 10)"},
    {"Button1", Kind::Button, {32, 32, 131, 25}, "Создать окно"},
    {"CheckBox1", Kind::CheckBox, {64, 72, 129, 17}, "Отобразить окно"},
    {"Button2", Kind::Button, {32, 112, 131, 25}, "Закрыть презентацию"},
    {"Button3", Kind::Button, {32, 144, 131, 25}, "Добавить презентацию"},
    {"Button4", Kind::Button, {320, 240, 91, 25}, "Закрыть окно"},
    {"ComboBox1", Kind::ComboBox, {208, 40, 145, 21}, ""},
    {"ComboBox2", Kind::ComboBox, {208, 96, 145, 21}, ""},
    {"Button5", Kind::Button, {32, 184, 129, 25}, "Добавить слайд"},
    {"Button6", Kind::Button, {32, 224, 129, 25}, "Изменить слайды"},
    {"Edit1", Kind::Edit, {208, 189, 177, 21}, ""},
};

// Tab and Shift+Tab go through these; the focus starts on the first.
inline constexpr Index kTabOrder[] = {Button1,   CheckBox1, Button2, Button3, Button4,
                                      ComboBox1, ComboBox2, Button5, Button6, Edit1};

// The height of a colour list's rows; what the lists hold is ColorChoiceRows.
inline constexpr int kListRowHeight = 13;

}  // namespace formlayout
