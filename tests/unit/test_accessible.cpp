// How a screen reader sees forms and controls, as each kind describes
// itself, and what the core tells the accessibility observer as it changes.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Published.h"
#include "RecordingBackend.h"
#include "TestForm.h"
#include "StdCtrls.h"

using namespace vcl;
using vcl::testing::TFormTest;

namespace {

// A kind that states no role or name cannot be made: it never passes for
// a panel.
struct TUndescribed : TWinControl {
    using TWinControl::TWinControl;
};
static_assert(std::is_abstract_v<TUndescribed>);


const char* const kForm = R"(object FormA11y: TFormTest
  ClientWidth = 300
  ClientHeight = 200
  Caption = 'Tally && Co'
  BorderStyle = bsSizeable
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 12
    Caption = 'Day &number'
  end
  object Button1: TButton
    Left = 48
    Top = 80
    Width = 75
    Height = 25
    Caption = 'E&xit'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 136
    Top = 80
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    TabOrder = 1
  end
  object Panel1: TPanel
    Left = 8
    Top = 120
    Width = 280
    Height = 60
    Caption = '&Panel'
    TabOrder = 2
    object Label2: TLabel
      Left = 20
      Top = 16
      Caption = 'inside'
    end
  end
  object Image1: TImage
    Left = 200
    Top = 0
    Width = 10
    Height = 1
    Center = True
    Picture.Resource = 'TESTPICTURE'
  end
end
)";

std::unique_ptr<TFormTest> Load() {
    auto form = std::make_unique<TFormTest>(nullptr);
    form->Load(TFormTest::Table(kForm, "a11y.form"));
    return form;
}

// Logs each report as "<name> <what>", "* <what>" for no control.
class Observer final : public TAccessibilityObserver {
public:
    Observer() { SetAccessibilityObserver(this); }
    ~Observer() { SetAccessibilityObserver(nullptr); }
    std::vector<std::string> log;
    bool takeKeys = false;

    void Painted(TForm& form) override { log.push_back(form.Name() + " painted"); }
    void Changed(const TControl* c, unsigned changes) override {
        std::string line = c ? c->Name() : "*";
        const std::pair<unsigned, const char*> names[] = {
            {acStates, "states"}, {acName, "name"}, {acText, "text"}, {acBounds, "bounds"}, {acShownForms, "shown"}};
        for (const auto& [bit, name] : names)
            if (changes & bit) line += std::string(" ") + name;
        log.push_back(line);
    }
    bool KeyOffered(TForm& form, bool press) override {
        log.push_back(form.Name() + (press ? " key down" : " key up"));
        return takeKeys;
    }
    // What was heard since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace

TEST(Accessible, EachKindStatesItsRoleNameTextStatesAndActions) {
    Application->SetTitle("Tally");
    auto f = Load();
    f->Show();
    f->SetWindowActive(true);  // the focus is on Button1, the first tab stop
    const unsigned on = asEnabled | asVisible | asShowing;
    struct Case {
        TControl* control;
        TAccessibleRole role;
        std::string name, text;
        unsigned states;
        int actions;
        std::string keyBinding;
    };
    const Case cases[] = {
        {f.get(), TAccessibleRole::Frame, "Tally && Co", "", on | asActive | asResizable, 0, ""},
        {f->Label1, TAccessibleRole::Label, "Day number", "Day number", on, 0, ""},
        {f->Button1, TAccessibleRole::PushButton, "Exit", "", on | asFocusable | asFocused, 1, "<Alt>x"},
        {f->Button2, TAccessibleRole::PushButton, "OK", "", on | asFocusable | asDefault, 1, ""},
        {f->Panel1, TAccessibleRole::Panel, "Panel", "", on, 0, ""},
        {f->Label2, TAccessibleRole::Label, "inside", "inside", on, 0, ""},
        {f->Image1, TAccessibleRole::Image, "Tally banner", "", on, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        EXPECT_EQ(c.control->AccessibleRole(), c.role);
        EXPECT_EQ(c.control->AccessibleName(), c.name);
        EXPECT_EQ(c.control->AccessibleText(), c.text);
        EXPECT_EQ(c.control->AccessibleStates(), c.states);
        EXPECT_EQ(c.control->AccessibleActionCount(), c.actions);
        EXPECT_EQ(c.control->AccessibleKeyBinding(0), c.keyBinding);
    }
    EXPECT_EQ(f->Button1->AccessibleActionName(0), "click");
    EXPECT_EQ(f->Button1->AccessibleActionDescription(0), "Clicks the button");
    EXPECT_EQ(f->Button1->AccessibleActionName(1), "");

    // Children as the form holds them, the panel's inside it.
    ASSERT_EQ(f->AccessibleChildCount(), 5);
    EXPECT_EQ(f->AccessibleChild(3), f->Panel1);
    EXPECT_EQ(f->AccessibleChild(5), nullptr);
    ASSERT_EQ(f->Panel1->AccessibleChildCount(), 1);
    EXPECT_EQ(f->Panel1->AccessibleChild(0), f->Label2);
    EXPECT_EQ(f->Label1->AccessibleChildCount(), 0);
    f->Hide();
}

TEST(Accessible, StatesFollowTheFormTheWindowAndModality) {
    auto f = Load();
    const unsigned on = asEnabled | asVisible | asShowing;
    EXPECT_EQ(f->AccessibleStates(), asEnabled | asResizable);  // not shown yet
    EXPECT_EQ(f->Label1->AccessibleStates(), asEnabled | asVisible);
    f->Show();
    // The focused control is focused only while its window has the focus.
    EXPECT_EQ(f->Button1->AccessibleStates(), on | asFocusable);
    f->SetWindowActive(true);
    EXPECT_EQ(f->Button1->AccessibleStates(), on | asFocusable | asFocused);
    f->SetEnabled(false);
    EXPECT_EQ(f->Label2->AccessibleStates(), asVisible | asShowing);  // through the panel
    EXPECT_EQ(f->AccessibleStates(), asVisible | asShowing | asActive | asResizable);
    f->SetEnabled(true);
    // A fixed frame makes a form other than the main one a dialog.
    f->SetBorderStyle(bsSingle);
    EXPECT_EQ(f->AccessibleStates(), on | asActive);
    EXPECT_EQ(f->AccessibleRole(), TAccessibleRole::Dialog);
    f->Hide();
    EXPECT_EQ(f->Button1->AccessibleStates(), asEnabled | asVisible | asFocusable);

    // A modal form is a dialog while shown so.
    auto box = Load();
    EXPECT_EQ(box->AccessibleRole(), TAccessibleRole::Frame);
    vcl::testing::Recorder().steps.push_back([&] {
        EXPECT_EQ(box->AccessibleRole(), TAccessibleRole::Dialog);
        EXPECT_EQ(box->AccessibleStates() & asModal, asModal);
        box->Close();
    });
    box->ShowModal();
    EXPECT_EQ(box->AccessibleStates() & asModal, 0u);
}

TEST(Accessible, PictureAndCharacterRectanglesRelativeToTheControl) {
    auto f = Load();
    // A 3 x 2 picture centred in 10 x 1: drawn from (3, 0), clipped below.
    EXPECT_EQ(f->Image1->PictureRect(), (TRect{3, 0, 6, 2}));
    EXPECT_EQ(f->Image1->AccessibleImageRect(), (TRect{3, 0, 6, 1}));
    EXPECT_EQ(f->Label1->AccessibleImageRect(), (TRect{0, 0, f->Label1->Width(), f->Label1->Height()}));
    // Recording metrics: 6 px a character at 11 px.
    EXPECT_EQ(f->Label1->AccessibleCharacterRect(1), (TRect{6, 0, 12, f->Label1->Height()}));
    EXPECT_EQ(f->Label1->AccessibleCharacterRect(9), (TRect{54, 0, 60, f->Label1->Height()}));
    EXPECT_FALSE(f->Label1->AccessibleCharacterRect(10));  // "Day number" has 10
    EXPECT_FALSE(f->Label1->AccessibleCharacterRect(-1));
    EXPECT_FALSE(f->Button1->AccessibleCharacterRect(0));  // no text to read
}

TEST(Accessible, ActionsAndFocusOnlyAsTheUserCould) {
    auto f = Load();
    EXPECT_FALSE(f->Button1->AccessibleActionEnabled(0));  // not shown
    f->Show();
    EXPECT_TRUE(f->Button1->AccessibleActionEnabled(0));
    EXPECT_FALSE(f->Button1->AccessibleActionEnabled(1));
    f->Button1->DoAccessibleAction(0);
    EXPECT_EQ(f->clicks1, 1);
    f->SetEnabled(false);  // as behind a modal window
    EXPECT_FALSE(f->Button1->AccessibleActionEnabled(0));
    f->Button1->DoAccessibleAction(0);
    EXPECT_FALSE(f->Button2->AccessibleGrabFocus());
    EXPECT_EQ(f->clicks1, 1);
    f->SetEnabled(true);

    EXPECT_TRUE(f->Button2->AccessibleGrabFocus());
    EXPECT_EQ(f->ActiveControl(), f->Button2);
    EXPECT_FALSE(f->Panel1->AccessibleGrabFocus());  // not focusable for a screen reader
    EXPECT_FALSE(f->Label1->AccessibleGrabFocus());
    EXPECT_EQ(f->ActiveControl(), f->Button2);
    f->Hide();
    EXPECT_FALSE(f->Button1->AccessibleGrabFocus());
}

TEST(AccessibilityObserver, HearsCaptionFocusShowingEnabledAndBounds) {
    auto f = Load();
    Observer o;
    f->Show();
    // The focus goes to the first tab stop, then the set of shown forms.
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"Button1 states", "* states shown"}));
    f->Label1->SetCaption("Day 7");
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"Label1 bounds", "Label1 name text"}));  // auto-sized
    f->SetCaption("Other");
    // Children that take the form's font hear it too.
    const std::vector<std::string> heard = o.Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "FormA11y name text");
    f->Button2->SetFocus();
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"Button1 states", "Button2 states"}));
    f->Button2->SetDefault(false);
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"Button2 states"}));
    f->SetWindowActive(true);
    f->SetWindowActive(true);  // no change, nothing heard
    f->SetEnabled(false);
    f->Panel1->SetEnabled(false);
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"FormA11y states", "FormA11y states", "Panel1 states"}));
    f->SetEnabled(true);
    o.Heard();
    f->Button1->SetLeft(50);
    f->Button1->SetLeft(50);
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"Button1 bounds"}));
    f->Hide();
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"* states shown"}));

    // Modality comes and goes with the modal showing.
    vcl::testing::Recorder().steps.push_back([&] { f->Close(); });
    f->ShowModal();
    const std::vector<std::string> modal = o.Heard();
    ASSERT_GE(modal.size(), 4u);
    EXPECT_EQ(modal.front(), "FormA11y states");
    EXPECT_EQ(modal[modal.size() - 2], "* states shown");  // hidden
    EXPECT_EQ(modal.back(), "FormA11y states");             // no longer modal
}

TEST(AccessibilityObserver, PaintingAndKeysReachItFromTheBackendsCalls) {
    auto f = Load();
    EXPECT_FALSE(f->PreviewKey(true));  // no observer: every key is the program's
    Observer o;
    f->Painted();
    EXPECT_FALSE(f->PreviewKey(true));
    o.takeKeys = true;
    EXPECT_TRUE(f->PreviewKey(false));
    EXPECT_EQ(o.Heard(), (std::vector<std::string>{"FormA11y painted", "FormA11y key down", "FormA11y key up"}));
}
