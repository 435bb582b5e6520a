// The main window, its controls and click handlers, and the program's one
// reference to the host application.
#pragma once

#include "automation/Variant.h"
#include "platform/vcl/Controls.h"

class TForm1 : public TForm {
public:
    TForm1();

    TButton* Button1;
    TCheckBox* CheckBox1;
    TButton* Button2;
    TButton* Button3;
    TButton* Button4;
    TComboBox* ComboBox1;
    TComboBox* ComboBox2;
    TLabel* Label1;
    TLabel* Label2;
    TButton* Button5;
    TButton* Button6;
    TEdit* Edit1;
    TLabel* Label3;
    TLabel* Label4;

    void Button1Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button6Click(TObject* Sender);
};

// The one instance of the main window, while it exists.
extern TForm1* Form1;
// The host application; empty until Button1 starts it, cleared at exit.
extern Variant PowerPointApp;
