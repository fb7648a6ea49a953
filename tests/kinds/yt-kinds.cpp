// yt-kinds: one form holding a kind the class library does not have, read
// from a description like the program's, on whichever backend the program
// would use. Each toggle and the close print a line on stdout for the tests.
#include <cstdio>
#include <string_view>

#include "CheckBox.h"
#include "Forms.h"
#include "Published.h"
#include "StdCtrls.h"

namespace {

// Remember is the one to operate; Locked shows a disabled, checked box
// that no input may change; Close is the default button, so that Enter on
// a check box is seen to go to it.
constexpr std::string_view kDescription = R"(object FormKinds: TFormKinds
  Left = 120
  Top = 100
  ClientWidth = 220
  ClientHeight = 100
  Caption = 'Kinds'
  BorderIcons = [biSystemMenu, biMinimize]
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object CheckBoxRemember: TCheckBox
    Left = 16
    Top = 16
    Width = 150
    Height = 17
    Caption = '&Remember the day'
    TabOrder = 0
    OnClick = CheckBoxRememberClick
  end
  object CheckBoxLocked: TCheckBox
    Left = 16
    Top = 40
    Width = 150
    Height = 17
    Caption = '&Locked'
    Checked = True
    Enabled = False
    TabOrder = 1
    OnClick = CheckBoxLockedClick
  end
  object ButtonClose: TButton
    Left = 72
    Top = 66
    Width = 75
    Height = 25
    Caption = '&Close'
    Default = True
    TabOrder = 2
    OnClick = ButtonCloseClick
  end
end
)";

const char* State(const kinds::TCheckBox* box) { return box->Checked() ? "checked" : "unchecked"; }

class TFormKinds : public vcl::TForm {
public:
    using TForm::TForm;
    static const vcl::PublishedTable& Published() {
        static const vcl::PublishedTable table =
            vcl::Publish<TFormKinds>("TFormKinds", {"Kinds.form", kDescription})
                .Field("CheckBoxRemember", &TFormKinds::CheckBoxRemember)
                .Field("CheckBoxLocked", &TFormKinds::CheckBoxLocked)
                .Field("ButtonClose", &TFormKinds::ButtonClose)
                .Method("CheckBoxRememberClick", &TFormKinds::CheckBoxRememberClick)
                .Method("CheckBoxLockedClick", &TFormKinds::CheckBoxLockedClick)
                .Method("ButtonCloseClick", &TFormKinds::ButtonCloseClick);
        return table;
    }

    kinds::TCheckBox* CheckBoxRemember = nullptr;
    kinds::TCheckBox* CheckBoxLocked = nullptr;
    vcl::TButton* ButtonClose = nullptr;

    // Run after the toggle: what it prints is the state the user made.
    void CheckBoxRememberClick(vcl::TObject*) { Say("remember", State(CheckBoxRemember)); }
    void CheckBoxLockedClick(vcl::TObject*) { Say("locked", State(CheckBoxLocked)); }
    void ButtonCloseClick(vcl::TObject*) {
        Say("close", State(CheckBoxRemember));
        Close();
    }

private:
    static void Say(const char* what, const char* state) {
        std::printf("%s %s\n", what, state);
        std::fflush(stdout);
    }
};

TFormKinds* FormKinds = nullptr;

}  // namespace

int main() {
    using vcl::Application;
    Application->Initialize();
    Application->SetTitle("Kinds");
    Application->CreateForm(FormKinds);
    Application->Run();
    return 0;
}
