#include "app/Unit1.h"

#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "recolour/ColorChoices.h"

TForm1* Form1 = nullptr;
Variant PowerPointApp;

namespace {

// The handler of a control, bound to the form.
TNotifyEvent Bind(TForm1* form, void (TForm1::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

constexpr int kRussianCharset = 204;

// Item i stands for row i of the table the recolour command reads.
void FillColourList(TComboBox& list) {
    list.SetItemHeight(13);
    for (const ColorChoice& choice : ColorChoiceRows) list.AddItem(choice.name);
}

}  // namespace

TForm1::TForm1() {
    SetCaption("Form1");
    SetBounds(192, 114, 424, 310);
    // The layout's numbers hold for this font: a text height of 13 at 96 pixels
    // per inch. Its Cyrillic face, since every text of the window is Russian:
    // the face of the system's own code page may have no Cyrillic letters.
    SetFont({"MS Sans Serif", -11, kRussianCharset});

    // Created, and so stacked, in the order of the layout.
    Label1 = new TLabel(this);
    Label1->SetBounds(224, 16, 23, 13);
    Label1->SetCaption("Фон");
    Label2 = new TLabel(this);
    Label2->SetBounds(224, 80, 30, 13);
    Label2->SetCaption("Текст");
    Label3 = new TLabel(this);
    Label3->SetBounds(208, 152, 165, 13);
    Label3->SetCaption("Номера слайдов для изменения");
    Label4 = new TLabel(this);
    Label4->SetBounds(208, 168, 157, 13);
    Label4->SetCaption(" (через запятую, не больше 10)");

    Button1 = new TButton(this);
    Button1->SetBounds(32, 32, 131, 25);
    Button1->SetCaption("Создать окно");
    Button1->OnClick = Bind(this, &TForm1::Button1Click);
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetBounds(64, 72, 129, 17);
    CheckBox1->SetCaption("Отобразить окно");
    CheckBox1->OnClick = Bind(this, &TForm1::CheckBox1Click);
    Button2 = new TButton(this);
    Button2->SetBounds(32, 112, 131, 25);
    Button2->SetCaption("Закрыть презентацию");
    Button2->OnClick = Bind(this, &TForm1::Button2Click);
    Button3 = new TButton(this);
    Button3->SetBounds(32, 144, 131, 25);
    Button3->SetCaption("Добавить презентацию");
    Button3->OnClick = Bind(this, &TForm1::Button3Click);
    Button4 = new TButton(this);
    Button4->SetBounds(320, 240, 91, 25);
    Button4->SetCaption("Закрыть окно");
    Button4->OnClick = Bind(this, &TForm1::Button4Click);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetBounds(208, 40, 145, 21);
    FillColourList(*ComboBox1);
    ComboBox2 = new TComboBox(this);
    ComboBox2->SetBounds(208, 96, 145, 21);
    FillColourList(*ComboBox2);
    Button5 = new TButton(this);
    Button5->SetBounds(32, 184, 129, 25);
    Button5->SetCaption("Добавить слайд");
    Button5->OnClick = Bind(this, &TForm1::Button5Click);
    Button6 = new TButton(this);
    Button6->SetBounds(32, 224, 129, 25);
    Button6->SetCaption("Изменить слайды");
    Button6->OnClick = Bind(this, &TForm1::Button6Click);
    Edit1 = new TEdit(this);
    Edit1->SetBounds(208, 189, 177, 21);

    SetTabOrder({Button1, CheckBox1, Button2, Button3, Button4, ComboBox1, ComboBox2, Button5, Button6, Edit1});
}

void TForm1::Button1Click(TObject*) {
    StartHost(PowerPointApp);
}

void TForm1::CheckBox1Click(TObject*) {
    ShowHost(PowerPointApp, CheckBox1->Checked());
}

void TForm1::Button2Click(TObject*) {
    CloseActivePresentation(PowerPointApp);
}

void TForm1::Button3Click(TObject*) {
    AddPresentation(PowerPointApp);
}

void TForm1::Button4Click(TObject*) {
    QuitHost(PowerPointApp);
}

void TForm1::Button5Click(TObject*) {
    AddSlide(PowerPointApp);
}

void TForm1::Button6Click(TObject*) {
    RecolourSlides(
        PowerPointApp, Edit1->Text(), [this] { return ComboBox1->ItemIndex(); },
        [this] { return ComboBox2->ItemIndex(); });
}
