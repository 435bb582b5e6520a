#include "app/Unit1.h"

#include "app/FormLayout.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "recolour/ColorChoices.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

TForm1* Form1 = nullptr;
Variant PowerPointApp;

namespace {

// The handler of a control, bound to the form.
TNotifyEvent Bind(TForm1* form, void (TForm1::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

constexpr int kRussianCharset = 204;

// What the form's tab order is a list of, on either system.
template <class Form, class Control>
Control TabStopOf(void (Form::*)(std::initializer_list<Control>));
using TabStop = decltype(TabStopOf(&TForm::SetTabOrder));

// The form's controls by their row of the layout, as they are created.
class LayoutControls {
public:
    explicit LayoutControls(TForm* form) : form_(form) {}

    // Creates the control of that row, at the row's place, with its text.
    template <class Control>
    Control* Create(formlayout::Index index) {
        const formlayout::Control& row = formlayout::kControls[index];
        auto* control = new Control(form_);
        control->SetBounds(row.bounds.left, row.bounds.top, row.bounds.width, row.bounds.height);
        if constexpr (requires { control->SetCaption(row.text); }) control->SetCaption(row.text);
        controls_[index] = control;
        return control;
    }

    // Tab and Shift+Tab go through the controls in the layout's tab order.
    void SetTabOrder() { SetTabOrder(std::make_index_sequence<std::size(formlayout::kTabOrder)>{}); }

private:
    template <std::size_t... I>
    void SetTabOrder(std::index_sequence<I...>) {
        form_->SetTabOrder({controls_[formlayout::kTabOrder[I]]...});
    }

    TForm* form_;
    std::array<TabStop, std::size(formlayout::kControls)> controls_{};
};

// Item i stands for row i of the table the recolour command reads.
void FillColourList(TComboBox& list) {
    list.SetItemHeight(formlayout::kListRowHeight);
    for (const ColorChoice& choice : ColorChoiceRows) list.AddItem(choice.name);
}

}  // namespace

TForm1::TForm1() {
    SetCaption("Form1");
    const formlayout::Bounds& window = formlayout::kWindow;
    SetBounds(window.left, window.top, window.width, window.height);
    // The layout's numbers hold for this font: a text height of 13 at 96 pixels
    // per inch. Its Cyrillic face, since every text of the window is Russian:
    // the face of the system's own code page may have no Cyrillic letters.
    SetFont({"MS Sans Serif", -11, kRussianCharset});

    // Created, and so stacked, in the order of the layout.
    LayoutControls layout(this);
    Label1 = layout.Create<TLabel>(formlayout::Label1);
    Label2 = layout.Create<TLabel>(formlayout::Label2);
    Label3 = layout.Create<TLabel>(formlayout::Label3);
    Label4 = layout.Create<TLabel>(formlayout::Label4);

    Button1 = layout.Create<TButton>(formlayout::Button1);
    Button1->OnClick = Bind(this, &TForm1::Button1Click);
    CheckBox1 = layout.Create<TCheckBox>(formlayout::CheckBox1);
    CheckBox1->OnClick = Bind(this, &TForm1::CheckBox1Click);
    Button2 = layout.Create<TButton>(formlayout::Button2);
    Button2->OnClick = Bind(this, &TForm1::Button2Click);
    Button3 = layout.Create<TButton>(formlayout::Button3);
    Button3->OnClick = Bind(this, &TForm1::Button3Click);
    Button4 = layout.Create<TButton>(formlayout::Button4);
    Button4->OnClick = Bind(this, &TForm1::Button4Click);
    ComboBox1 = layout.Create<TComboBox>(formlayout::ComboBox1);
    FillColourList(*ComboBox1);
    ComboBox2 = layout.Create<TComboBox>(formlayout::ComboBox2);
    FillColourList(*ComboBox2);
    Button5 = layout.Create<TButton>(formlayout::Button5);
    Button5->OnClick = Bind(this, &TForm1::Button5Click);
    Button6 = layout.Create<TButton>(formlayout::Button6);
    Button6->OnClick = Bind(this, &TForm1::Button6Click);
    Edit1 = layout.Create<TEdit>(formlayout::Edit1);

    layout.SetTabOrder();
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
