// The class library's core against the recording backend: the form reader,
// binding by name, keyboard handling, modality, the application's rules,
// and what the core works out for every backend (placement, pictures,
// bevels, buttons' frames, peers and their owners).
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "Kinds.h"
#include "Published.h"
#include "RecordingBackend.h"
#include "RecordingCanvas.h"
#include "TestForm.h"
#include "StdCtrls.h"

using namespace vcl;
using vcl::testing::Recorder;
using vcl::testing::TFormTest;

namespace {


// This description loads without error. Each error case edits it with Replace, so expected line
// numbers count this text from 1 at the 'object FormTest' line. It uses every kind of value the
// reader takes: numbers, a quoted string with a doubled quote, sets, enumerations, booleans,
// dotted font fields, handler names, nested objects and a picture resource.
const char* const kGood = R"(object FormTest: TFormTest
  Left = 10
  Top = 20
  ClientWidth = 300
  ClientHeight = 200
  Caption = 'It''s a test'
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 8
    Top = 12
    Width = 111
    Height = 20
    Caption = 'Label &one'
    Font.Height = -16
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Button1: TButton
    Left = 48
    Top = 80
    Width = 75
    Height = 25
    Caption = 'E&xit'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 136
    Top = 80
    Width = 75
    Height = 25
    Caption = '&About'
    Default = True
    TabOrder = 0
    OnClick = Button2Click
  end
  object Panel1: TPanel
    Left = 8
    Top = 120
    Width = 280
    Height = 60
    TabOrder = 2
    object Label2: TLabel
      Left = 20
      Top = 16
      Caption = 'inside'
    end
  end
  object Image1: TImage
    Left = 0
    Top = 0
    Width = 10
    Height = 10
    Picture.Resource = 'TESTPICTURE'
  end
end
)";

// Builds a form with no owner and hands Load the table that TFormTest::Table makes from the text.
// Reading errors propagate as EFormError, and the caller owns the returned form.
std::unique_ptr<TFormTest> Load(const std::string& text) {
    auto form = std::make_unique<TFormTest>(nullptr);
    form->Load(TFormTest::Table(text));
    return form;
}

// Turns a failed load into its message so error cases can compare strings; a successful load gives
// '(no error)'.
std::string LoadError(const std::string& text) {
    try {
        Load(text);
    } catch (const EFormError& e) {
        return e.Message();
    }
    return "(no error)";
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    // Throws when the fragment is absent, so a case whose edit no longer applies fails instead of
    // quietly testing the unedited description.
    if (at == std::string::npos) throw std::logic_error("fixture lacks: " + from);
    // Only the first occurrence is replaced.
    return s.replace(at, from.size(), to);
}

}  // namespace

TEST(FormReader, BuildsTheFormAndBindsByName) {
    auto f = Load(kGood);
    EXPECT_EQ(f->Name(), "FormTest");
    EXPECT_EQ(f->Caption(), "It's a test");
    EXPECT_EQ(f->Position(), poScreenCenter);
    EXPECT_EQ(f->BorderStyle(), bsSingle);
    EXPECT_EQ(f->BorderIcons(), biSystemMenu | biMinimize);
    // The description gives ClientWidth and ClientHeight, so the size refers to the client area.
    EXPECT_TRUE(f->SizeIsClient());
    EXPECT_EQ(f->ClientWidth(), 300);
    EXPECT_EQ(f->ClientHeight(), 200);
    ASSERT_NE(f->Label1, nullptr);
    ASSERT_NE(f->Label2, nullptr);
    EXPECT_EQ(f->Label2->Parent(), f->Panel1);
    EXPECT_EQ(f->Label1->Font().Height, -16);
    EXPECT_TRUE(f->Label1->Font().Bold());
    EXPECT_FALSE(f->Label1->ParentFont());
    // Label2 sets no font, and neither does the panel holding it, so its font is the form's.
    EXPECT_EQ(f->Label2->Font(), f->Font());  // inherited through the panel
    EXPECT_EQ(f->Button2->TabOrder(), 0);
    EXPECT_TRUE(f->Button2->Default());
    ASSERT_NE(f->Image1->Picture(), nullptr);
    EXPECT_EQ(f->Image1->Picture()->Width, 3);
    // The handlers named in the description run and are counted by TFormTest: Button1Click once,
    // Button2Click twice.
    f->Button1->Click();
    f->Button2->Click();
    f->Button2->Click();
    EXPECT_EQ(f->clicks1, 1);
    EXPECT_EQ(f->clicks2, 2);
    EXPECT_EQ(f->created, 0);  // OnCreate is run by CreateForm, not by reading
}

TEST(FormReader, AutoSizedLabelsTakeTheSizeOfTheirText) {
    auto f = Load(kGood);
    // Recording metrics: 6 px a character and 13 px a line at 11 px.
    EXPECT_EQ(f->Label1->DisplayText(), "Label one");
    // Label1's font is 16 px against 11 px metrics, so each measure scales by 16 / 11. The width
    // is 9 characters × 6 × 16 / 11 = 78 in integer arithmetic, with the '&' not measured, and the
    // height is 13 × 16 / 11 = 18. These replace the designed Width 111 and Height 20.
    EXPECT_EQ(f->Label1->Width(), 9 * 6 * 16 / 11);
    EXPECT_EQ(f->Label1->Height(), 13 * 16 / 11);
    f->Label1->SetCaption("Label one and more");
    // A new caption resizes the label at once: 18 × 6 × 16 / 11 = 157.
    EXPECT_EQ(f->Label1->Width(), 18 * 6 * 16 / 11);
}

TEST(FormReader, RejectsWhatItDoesNotKnowNamingFileLineAndName) {
    struct Case { const char* what; std::string text; std::string error; };
    const std::string g = kGood;
    const Case cases[] = {
        {"unknown property", Replace(g, "    TabOrder = 1\n", "    Colour = 1\n"),
         "test.form:32: unknown property 'Colour' for TButton 'Button1'"},
        {"unknown kind", Replace(g, "object Button1: TButton", "object Button1: TEdit"),
         "test.form:26: unknown kind TEdit of 'Button1'"},
        {"no such field", Replace(g, "object Button1: TButton", "object Button9: TButton"),
         "test.form:26: no published field 'Button9' in TFormTest"},
        {"no such handler", Replace(g, "OnClick = Button1Click", "OnClick = Button1Clicked"),
         "test.form:33: no published handler 'Button1Clicked' in TFormTest for TButton 'Button1'"},
        {"kind differs from the field", Replace(g, "object Button1: TButton", "object Button1: TLabel"),
         "test.form:26: 'Button1' is a TLabel here but a TButton in TFormTest"},
        {"field without object", Replace(g, "  object Image1: TImage\n    Left = 0\n    Top = 0\n    Width = 10\n    Height = 10\n    Picture.Resource = 'TESTPICTURE'\n  end\n", ""),
         "test.form:1: published field 'Image1' of TFormTest has no object in the description"},
        {"unterminated string", Replace(g, "'It''s a test'", "'It''s a test"), "test.form:6: unterminated string"},
        {"missing end", g.substr(0, g.rfind("end")), "test.form:64: 'end' missing for 'FormTest'"},
        {"text after the end", g + "end\n", "test.form:65: text after the final 'end'"},
        {"bad number", Replace(g, "Left = 10", "Left = 10x"), "test.form:2: unexpected text after the value of 'Left'"},
        {"string for number", Replace(g, "Left = 10", "Left = '10'"), "test.form:2: 'Left' takes a number for TFormTest 'FormTest'"},
        {"number for string", Replace(g, "Caption = 'It''s a test'", "Caption = 12"),
         "test.form:6: 'Caption' takes a 'string' for TFormTest 'FormTest'"},
        {"bad boolean", Replace(g, "ParentFont = False", "ParentFont = No"),
         "test.form:24: 'ParentFont' takes True or False for TLabel 'Label1'"},
        {"unknown enumeration value", Replace(g, "poScreenCenter", "poCenter"),
         "test.form:12: unknown value for 'Position' for TFormTest 'FormTest'"},
        {"unknown set element", Replace(g, "[biSystemMenu, biMinimize]", "[biSystemMenu, biClose]"),
         "test.form:7: unknown element 'biClose' in 'BorderIcons' for TFormTest 'FormTest'"},
        {"property twice", Replace(g, "  Top = 20\n", "  Top = 20\n  Top = 21\n"),
         "test.form:4: 'Top' set twice for TFormTest 'FormTest'"},
        {"two objects of one name", Replace(g, "object Button2: TButton", "object Button1: TButton"),
         "test.form:35: a second object named 'Button1'"},
        {"description of another class", Replace(g, "FormTest: TFormTest", "FormTest: TFormOther"),
         "test.form:1: the description is of TFormOther, not of TFormTest"},
        {"controls inside a button", Replace(g, "    OnClick = Button2Click\n", "    OnClick = Button2Click\n    object Label2: TLabel\n    end\n"),
         "test.form:44: TButton 'Button2' cannot hold controls"},
        {"no such picture", Replace(g, "'TESTPICTURE'", "'NOPICTURE'"),
         "test.form:62: no picture resource 'NOPICTURE' for TImage 'Image1'"},
        {"empty text", "", "test.form:1: expected 'object'"},
    };
    // Loading stops at the first error, so each case's single edit must be the description's only
    // fault.
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.text), c.error) << c.what;
}

TEST(ErrorText, FullStopWhenTheLastCharacterSortsAfterIt) {
    struct Case { const char* in; const char* out; };
    // A full stop is added only when the last character sorts after '.': letters, digits and '/'
    // do, while '!', space and '-' sort before it. A message that already ends in '.' or is empty
    // is left as it is.
    const Case cases[] = {{"abc", "abc."}, {"abc.", "abc."}, {"abc!", "abc!"}, {"", ""},
                          {"abc ", "abc "}, {"code 5", "code 5."}, {"x/", "x/."}, {"a-", "a-"}};
    for (const Case& c : cases) EXPECT_EQ(ErrorText(c.in), c.out) << c.in;
}

TEST(Accelerators, MarksInCaptions) {
    struct Case { const char* caption; const char* shown; char accel; int index; };
    // '&&' is a literal '&', not a mark. In '&&&Go' the first pair gives '&' and the third marks
    // 'G', at index 1 of the shown text. A trailing '&' marks nothing and is dropped.
    const Case cases[] = {{"E&xit", "Exit", 'x', 1}, {"&About", "About", 'A', 0},
                          {"Fish && Chips", "Fish & Chips", 0, -1}, {"&&&Go", "&Go", 'G', 1},
                          {"plain", "plain", 0, -1}, {"trailing&", "trailing", 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(StripAccelChars(c.caption), c.shown) << c.caption;
        EXPECT_EQ(AccelChar(c.caption), c.accel) << c.caption;
        EXPECT_EQ(AccelIndex(c.caption), c.index) << c.caption;
    }
}

TEST(Keyboard, TabOrderArrowsEnterEscapeAndLetters) {
    auto f = Load(kGood);
    f->Show();
    // Button2 has TabOrder 0; the panel is no tab stop of its own.
    EXPECT_EQ(f->ActiveControl(), f->Button2);
    // Tab moves from TabOrder 0 to Button1, TabOrder 1. The panel, TabOrder 2, is no stop, so the
    // cycle has two stops.
    f->DialogKey(VK_TAB, false, false);
    EXPECT_EQ(f->ActiveControl(), f->Button1);
    f->DialogKey(VK_TAB, false, false);
    EXPECT_EQ(f->ActiveControl(), f->Button2);  // wraps, labels never take it
    f->DialogKey(VK_TAB, true, false);
    EXPECT_EQ(f->ActiveControl(), f->Button1);
    EXPECT_TRUE(f->Button1->Active());
    EXPECT_FALSE(f->Button2->Active());  // the focused button is the one Enter presses
    // Enter clicks the focused Button1, not the default Button2.
    f->DialogKey(VK_RETURN, false, false);
    EXPECT_EQ(f->clicks1, 1);
    EXPECT_EQ(f->clicks2, 0);
    EXPECT_TRUE(f->DialogKey(VK_ESCAPE, false, false));  // taken, presses nothing
    EXPECT_EQ(f->clicks1 + f->clicks2, 1);
    EXPECT_TRUE(f->DialogChar('a', true));  // Alt+A
    // Without Alt a letter still presses the button it marks, whatever its case. 'X' clicks
    // Button1 and Alt+A clicks Button2, while 'q' marks nothing and is not taken.
    EXPECT_TRUE(f->DialogChar('X', false));
    EXPECT_FALSE(f->DialogChar('q', true));
    EXPECT_EQ(f->clicks1, 2);
    EXPECT_EQ(f->clicks2, 1);
    f->SetEnabled(false);
    f->DialogKey(VK_RETURN, false, false);
    f->DialogChar('x', true);
    EXPECT_EQ(f->clicks1, 2);  // a disabled form takes no keys
}

TEST(Keyboard, EnterPressesTheDefaultWhenTheFocusIsNotOnAButton) {
    auto f = Load(kGood);
    f->Show();
    // With no active control the default button, Button2, becomes the active one.
    f->SetActiveControl(nullptr);
    EXPECT_TRUE(f->Button2->Active());
    f->DialogKey(VK_RETURN, false, false);
    EXPECT_EQ(f->clicks2, 1);
}

TEST(Keyboard, SpacePressesTheFocusedButtonOnItsRelease) {
    auto f = Load(kGood);
    f->Show();
    f->Button1->SetFocus();
    EXPECT_TRUE(f->DialogKey(VK_SPACE, false, false));
    EXPECT_TRUE(f->Button1->Pressed());
    EXPECT_EQ(f->clicks1, 0);  // down is not a press
    EXPECT_TRUE(f->DialogKeyUp(VK_SPACE));
    EXPECT_FALSE(f->Button1->Pressed());
    EXPECT_EQ(f->clicks1, 1);
    // Let go without acting: the window lost the keyboard, or the form
    // was disabled while Space was down.
    f->SetWindowActive(true);
    // Space down presses the button; losing the keyboard must release it without a click.
    f->DialogKey(VK_SPACE, false, false);
    f->SetWindowActive(false);
    EXPECT_FALSE(f->Button1->Pressed());
    // The key-up after the cancelled press finds nothing to click.
    f->DialogKeyUp(VK_SPACE);
    f->DialogKey(VK_SPACE, false, false);
    // Disabling the form while Space is down cancels the press the same way, and re-enabling does
    // not restore it, so the later key-up clicks nothing.
    f->SetEnabled(false);
    EXPECT_FALSE(f->Button1->Pressed());
    f->SetEnabled(true);
    f->DialogKeyUp(VK_SPACE);
    // The count is still one: neither cancelled press counted.
    EXPECT_EQ(f->clicks1, 1);
    f->Hide();
}

TEST(Controls, ADisabledControlTakesNoInputAndItsPeerIsTold) {
    auto f = Load(kGood);
    f->Show();
    // The log is cleared so it holds only what the next call sends to the backend.
    Recorder().log.clear();
    f->Button1->SetEnabled(false);
    // Exactly one backend message, naming the control by its Name.
    EXPECT_EQ(Recorder().log, (std::vector<std::string>{"disable Button1"}));
    f->Button1->Click();
    EXPECT_FALSE(f->DialogChar('x', true));  // its accelerator passes it by
    // Focusing the disabled button and pressing and releasing Space must not click it either.
    f->Button1->SetFocus();
    f->DialogKey(VK_SPACE, false, false);
    f->DialogKeyUp(VK_SPACE);
    EXPECT_EQ(f->clicks1, 0);
    f->Button1->SetEnabled(true);
    f->Panel1->SetEnabled(false);  // what a disabled parent holds is disabled too
    // EnabledWithParents is false even though Label2 itself was never disabled.
    EXPECT_FALSE(f->Label2->EnabledWithParents());
    f->SetEnabled(false);  // a form disabled by a modal one
    f->Button1->Click();
    EXPECT_EQ(f->clicks1, 0);
    f->SetEnabled(true);
    f->Button1->Click();
    EXPECT_EQ(f->clicks1, 1);
    f->Hide();
}

TEST(Controls, ALabelShowsItsParentsColourUntilGivenItsOwn) {
    auto f = Load(kGood);
    f->Panel1->SetColor(clWhite);
    // ParentColor starts true, so Label2 follows a colour set on the panel later.
    EXPECT_EQ(f->Label2->Color(), clWhite);
    EXPECT_TRUE(f->Label2->ParentColor());
    f->Label2->SetColor(clBlack);
    // A colour of its own clears ParentColor, after which the panel's colour no longer reaches the
    // label.
    EXPECT_FALSE(f->Label2->ParentColor());
    EXPECT_EQ(f->Label2->Color(), clBlack);
    EXPECT_EQ(f->Panel1->Color(), clWhite);
    EXPECT_EQ(f->Button1->Color(), clBtnFace);  // a button has its own
    // A Color in the description sets only the label's own colour; the panel keeps its default.
    auto own = Load(Replace(kGood, "    Caption = 'inside'\n", "    Caption = 'inside'\n    Color = clWhite\n"));
    EXPECT_EQ(own->Label2->Color(), clWhite);
    EXPECT_EQ(own->Panel1->Color(), clBtnFace);
}

TEST(Kinds, EachKindIsMadeByItsOwnClassWithItsOwnSettings) {
    const std::pair<std::string, const std::type_info*> kinds[] = {
        {TLabel::kClassName, &typeid(TLabel)},
        {TButton::kClassName, &typeid(TButton)},
        {TPanel::kClassName, &typeid(TPanel)},
        {TImage::kClassName, &typeid(TImage)},
    };
    for (const auto& [name, type] : kinds) {
        SCOPED_TRACE(name);
        // Each kind is registered under its class name. It must create that exact class, not a
        // base, and its property table must include Left.
        const ControlKind* kind = FindControlKind(name);
        ASSERT_NE(kind, nullptr);
        std::unique_ptr<TControl> made(kind->Create(nullptr));
        EXPECT_TRUE(typeid(*made) == *type);
        EXPECT_TRUE(kind->Properties().count("Left"));
    }
    // Every registered kind is found by its name.
    for (std::string_view name : ControlKindNames()) EXPECT_NE(FindControlKind(name), nullptr) << name;
    EXPECT_EQ(FindControlKind("TForm"), nullptr);  // a form holds kinds, it is none
    // A class with no registration gives null rather than throwing.
    EXPECT_EQ(FindControlKind("TCheckBox"), nullptr);
}

TEST(Forms, FrameRulesFromBorderStyleAndIcons) {
    struct Case {
        TFormBorderStyle style;
        unsigned icons;
        // border, title, resizable, movable, system menu, close, minimise, maximise
        std::string expect;
    };
    const unsigned all = biSystemMenu | biMinimize | biMaximize;
    const Case cases[] = {
        {bsSizeable, biSystemMenu | biMinimize, "BTRMSCn-"},  // the main window
        {bsSingle, 0, "BT-M----"},                           // the About box
        {bsSingle, all, "BT-MSCnx"},                         // fixed, yet may be maximised
        {bsSizeable, all, "BTRMSCnx"},
        {bsDialog, all, "BT-MSC--"},                         // a dialog has no min or max box
        {bsSizeable, biMinimize | biMaximize, "BTRM----"},   // no menu: no boxes at all
        {bsNone, all, "--------"},
    };
    // Each rule becomes its letter or '-' in the order of the legend, so one string shows all
    // eight rules.
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBorderStyle(c.style);
        form.SetBorderIcons(c.icons);
        const TForm::FrameRules r = form.WindowFrame();
        std::string got;
        for (auto [on, letter] : {std::pair{r.Border, 'B'}, {r.Title, 'T'}, {r.Resizable, 'R'}, {r.Movable, 'M'},
                                  {r.SystemMenu, 'S'}, {r.Close, 'C'}, {r.Minimize, 'n'}, {r.Maximize, 'x'}})
            got += on ? letter : '-';
        EXPECT_EQ(got, c.expect) << "style " << c.style << ", icons " << c.icons;
    }
}

TEST(Scaling, TallerTextScalesTheFormInProportion) {
    // The form scales during the load by measured over designed text height, 26 / 13 = 2. That
    // gives a client width of 300 × 2 = 600, Button1's Left 48 × 2 = 96 and its Width 75 × 2 =
    // 150.
    Recorder().textHeight = 26;  // text twice the design height of 13
    auto f = Load(kGood);
    // The height is restored at once for later tests; the form keeps the 26 it measured.
    Recorder().textHeight = 13;
    EXPECT_EQ(f->ClientWidth(), 600);
    EXPECT_EQ(f->ClientHeight(), 400);
    EXPECT_EQ(f->Button1->Left(), 96);
    EXPECT_EQ(f->Button1->Width(), 150);
    EXPECT_EQ(f->Label2->Top(), 32);  // inside the panel, relative to it
    EXPECT_EQ(f->TextHeight(), 26);
}

// Moved to a monitor of another density: scaled again by the new text
// height, labels fitted to their text in the new font, every peer told.
TEST(Scaling, AnotherScreenScalesTheFormAgainByItsTextHeight) {
    auto f = Load(kGood);
    // The form gets its backend peers first, so ScreenChanged has peers to tell.
    f->HandleNeeded();
    Recorder().log.clear();
    // 144 ppi holds only for ScreenChanged and the two measurements after it; then 96 is restored.
    Recorder().ppi = 144;
    f->ScreenChanged();
    // Both expectations come from the recorder's own measurements at 144 ppi, so no font metric is
    // written into the test. Label1's width is measured from its caption without the '&'.
    const int th = Recorder().MeasureText(f->Font(), 96, "0").Height;
    const int labelWidth = Recorder().MeasureText(f->Label1->Font(), 96, "Label one").Width;
    Recorder().ppi = 96;
    EXPECT_EQ(f->TextHeight(), th);
    // Expected sizes scale the description's numbers by th / 13, its design TextHeight.
    EXPECT_EQ(f->ClientWidth(), MulDiv(300, th, 13));
    EXPECT_EQ(f->ClientHeight(), MulDiv(200, th, 13));
    EXPECT_EQ(f->Button1->Left(), MulDiv(48, th, 13));
    EXPECT_EQ(f->Label2->Top(), MulDiv(16, th, 13));
    EXPECT_EQ(f->Label1->Width(), labelWidth);
    // Each peer is sent its caption again, with the '&' left in for the backend.
    for (const char* line : {"caption FormTest It's a test", "caption Label1 Label &one", "caption Button1 E&xit",
                             "caption Label2 inside"})
        EXPECT_NE(std::find(Recorder().log.begin(), Recorder().log.end(), line), Recorder().log.end()) << line;
}

TEST(Scaling, FontSizesFollowTheScreen) {
    TFont font;
    font.Height = -11;
    // The size of a negative Height is scaled from the design density to the screen's. 11 × 120 /
    // 96 = 13.75 comes out as 14, so it is rounded, not cut.
    EXPECT_EQ(FontPixelSize(font, 96, 96), 11);
    EXPECT_EQ(FontPixelSize(font, 96, 192), 22);
    EXPECT_EQ(FontPixelSize(font, 96, 120), 14);
    font.Height = -16;
    EXPECT_EQ(FontPixelSize(font, 96, 144), 24);
}

TEST(Modality, ShowModalRunsUntilCloseAndGivesInputBack) {
    auto owner = Load(kGood);
    owner->SetName("Owner");
    owner->Show();
    auto box = Load(kGood);
    box->SetName("Box");
    Recorder().log.clear();
    // Recorder steps run in order, once each, while the modal loop waits. This one checks that the
    // form is showing and modal before closing it.
    Recorder().steps.push_back([&] {
        EXPECT_TRUE(box->Visible());
        EXPECT_TRUE(box->Modal());
        box->Close();
    });
    // Close with no button's ModalResult ends the loop with mrCancel.
    EXPECT_EQ(box->ShowModal(), mrCancel);
    EXPECT_FALSE(box->Visible());
    EXPECT_FALSE(box->Modal());
    // The loop consumed its step.
    EXPECT_TRUE(Recorder().steps.empty());
    // A second showing runs again on the same instance.
    Recorder().steps.push_back([&] { box->Close(); });
    EXPECT_EQ(box->ShowModal(), mrCancel);
    // A form already showing modelessly cannot then be shown modally.
    EXPECT_THROW(
        {
            box->Show();
            box->ShowModal();
        },
        EInvalidOperation);
    // Hidden so it does not remain visible during later tests.
    box->Hide();
}

TEST(Modality, ModalResultOfAButtonEndsTheLoop) {
    auto box = Load(kGood);
    box->Button1->SetModalResult(mrOk);
    // Clicking a button that has a ModalResult ends the loop with that result; its click handler
    // still runs once.
    Recorder().steps.push_back([&] { box->Button1->Click(); });
    EXPECT_EQ(box->ShowModal(), mrOk);
    EXPECT_EQ(box->clicks1, 1);
}

// The application object's rules, in one sequence: it is one per process.
TEST(Application, MainFormErrorsAndTermination) {
    // Each subclass hides Published with a table from an edited description: TFormOne's OnCreate
    // names the handler Fail, and TFormTwo's top object is named FormTwo.
    struct TFormOne : TFormTest {
        using TFormTest::TFormTest;
        static const PublishedTable& Published() {
            // Function-local statics build the text and the table once, on first use.
            static const std::string text = Replace(kGood, "OnCreate = FormCreate", "OnCreate = Fail");
            static const PublishedTable t = TFormTest::Table(text);
            return t;
        }
    };
    struct TFormTwo : TFormTest {
        using TFormTest::TFormTest;
        static const PublishedTable& Published() {
            static const std::string text = Replace(kGood, "FormTest: TFormTest", "FormTwo: TFormTest");
            static const PublishedTable t = TFormTest::Table(text);
            return t;
        }
    };
    // The title becomes the prefix of every error the application reports.
    Application->SetTitle("Tally");
    Recorder().log.clear();
    TFormOne* one = nullptr;
    TFormTwo* two = nullptr;
    // CreateForm stores the new form in the pointer and gives it Application as owner. The error
    // from TFormOne's OnCreate is reported, not thrown to the caller.
    Application->CreateForm(one);
    Application->CreateForm(two);
    EXPECT_EQ(Application->MainForm(), one);  // the first created, even though its OnCreate failed
    // Only that one error was logged; creating the second form added nothing.
    ASSERT_EQ(Recorder().log.size(), 1u);
    EXPECT_EQ(Recorder().log[0], "error Tally: Invalid argument to date encode.");
    EXPECT_EQ(one->created, 0);
    EXPECT_EQ(two->created, 1);
    EXPECT_EQ(one->Owner(), Application);

    // Errors escaping a click are reported the same way, and the program goes on.
    one->Button1->OnClick = [](TObject*) { throw std::runtime_error("boom"); };
    // Click catches the exception and reports it with the title prefix and a full stop added.
    one->Button1->Click();
    EXPECT_EQ(Recorder().log.back(), "error Tally: boom.");

    // Closing a form that is not the main one hides it; closing the main one
    // terminates, and Run then returns; queued clicks are not acted on.
    Recorder().peers.clear();
    two->Show();
    // Each kind of control gets the backend's peer for it, and a form other
    // than the main one is handed the main form's peer as its owner, which
    // exists first.
    const std::vector<std::string> controls{"TLabel Label1", "TButton Button1", "TButton Button2",
                                            "TPanel Panel1", "TLabel Label2", "TImage Image1"};
    // Each form's peer precedes its controls', which follow in description order.
    std::vector<std::string> peers{"TForm FormTest"};
    peers.insert(peers.end(), controls.begin(), controls.end());
    peers.push_back("TForm FormTwo owned by FormTest");
    peers.insert(peers.end(), controls.begin(), controls.end());
    EXPECT_EQ(Recorder().peers, peers);
    // Closing a form other than the main one only hides it and leaves the application running.
    two->Close();
    EXPECT_FALSE(two->Visible());
    EXPECT_FALSE(Application->Terminated());
    // The first step asks the main form to close, which terminates the application. The second
    // step must never run, because Run returns once Terminated is set.
    Recorder().steps.push_back([&] { one->CloseRequested(); });
    Recorder().steps.push_back([&] { ADD_FAILURE() << "the loop went on after Terminate"; });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    const int before = one->clicks2;
    one->Button2->Click();
    EXPECT_EQ(one->clicks2, before);
    // The unused step is cleared so it does not run in a later test's loop.
    Recorder().steps.clear();
}

TEST(Placement, CentredOrAtTheDesignPlaceAndKeptInsideTheArea) {
    struct Case {
        TPosition position;
        int left, top;  // design place
        TRect area;
        int w, h;
        TPoint expected;
    };
    // Centring uses the area's own origin: (1024 - 262) / 2 = 381 and (768 - 142) / 2 = 313, and
    // on the second monitor 1280 + (1280 - 262) / 2 = 1789. A place past the edge is pulled back
    // until the form fits, as in 1024 - 262 = 762. When the form is larger than the area, its
    // top-left sits on the area's top-left.
    const Case cases[] = {
        {poScreenCenter, 10, 20, {0, 0, 1024, 768}, 262, 142, {381, 313}},
        {poScreenCenter, 10, 20, {1280, 0, 2560, 1024}, 262, 142, {1789, 441}},  // second monitor
        {poScreenCenter, 10, 20, {0, 30, 1024, 768}, 262, 142, {381, 328}},      // work area below a panel
        {poDesigned, 10, 20, {0, 0, 1024, 768}, 262, 142, {10, 20}},
        {poDesigned, 900, 700, {0, 0, 1024, 768}, 262, 142, {762, 626}},        // pulled back inside
        {poDesigned, -50, -10, {0, 0, 1024, 768}, 262, 142, {0, 0}},
        {poScreenCenter, 10, 20, {0, 0, 200, 100}, 262, 142, {0, 0}},           // larger than the screen
        {poDesigned, 500, 500, {100, 50, 300, 150}, 262, 142, {100, 50}},        // top-left corner wins
    };
    // One form is reused. PlaceIn is handed the area and size, and each case sets the position and
    // design place before calling it.
    auto form = Load(kGood);
    for (const Case& c : cases) {
        form->SetPosition(c.position);
        form->SetLeft(c.left);
        form->SetTop(c.top);
        EXPECT_EQ(form->PlaceIn(c.area, c.w, c.h), c.expected)
            << c.position << " " << c.left << "," << c.top << " in " << c.area.Left << "," << c.area.Top << " "
            << c.area.Right << "," << c.area.Bottom;
    }
}

TEST(Pictures, RectangleAtItsOwnSizeCentredOrStretched) {
    struct Case {
        bool center, stretch;
        int w, h;  // of the control; the picture is 3 x 2
        TRect expected;
    };
    // Centred: (10 - 3) / 2 = 3 and (10 - 2) / 2 = 4, giving 3,4 to 6,6. On a 1 × 1 control, (1 -
    // 3) / 2 = -1 and (1 - 2) / 2 = 0 with division toward zero, so the picture overhangs left and
    // right.
    const Case cases[] = {
        {false, false, 10, 10, {0, 0, 3, 2}},
        {true, false, 10, 10, {3, 4, 6, 6}},
        {false, true, 10, 10, {0, 0, 10, 10}},
        {true, true, 10, 10, {0, 0, 10, 10}},  // stretching fills the control: nothing to centre
        {true, false, 1, 1, {-1, 0, 2, 2}},    // centred on a smaller control: clipped on both sides
    };
    auto form = Load(kGood);
    TImage& image = *form->Image1;
    for (const Case& c : cases) {
        image.SetCenter(c.center);
        image.SetStretch(c.stretch);
        image.SetBounds(0, 0, c.w, c.h);
        EXPECT_EQ(image.PictureRect(), c.expected) << c.center << c.stretch << " " << c.w << "x" << c.h;
    }
    image.SetPicture(nullptr);
    // With no picture the rectangle is empty.
    EXPECT_EQ(image.PictureRect(), TRect{});
}

// The program draws TESTPICTURE at any scale: the scale's size, every pixel
// telling the scale it was drawn for. TESTDIB, the same picture, it does not.
int testDrawings = 0;
// Registered during static initialisation, before any test runs. Each pixel holds num from bit 8
// up and den in the low bits, so a test can read back the scale a picture was drawn for.
const TPictureDrawingRegistrar kTestDrawing("TESTPICTURE", [](int num, int den) {
    ++testDrawings;
    // At 16 / 13, the width 3 × 16 / 13 = 48 / 13 becomes 4 and the height 32 / 13 becomes 2, as
    // the 120 ppi case expects.
    const int w = MulDiv(3, num, den), h = MulDiv(2, num, den);
    return TBitmap{w, h, 24, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0xFF000000u | num << 8 | den)};
});

TEST(Pictures, DrawnAtTheFormsScaleOnceTheResourceAtItsOwn) {
    // The form's scale is its text height over the design's, 13.
    struct Case {
        int ppi;
        int w, h;
        std::uint32_t pixel;
        int drawings;
    };
    // The form's scale is its measured text height over 13: 120 ppi gives 16 and 144 gives 20, so
    // 3 × 2 becomes 5 × 3 at 20 / 13. At 96 the scale is 13 / 13, and the resource's own pixels
    // are used with no drawing.
    const Case cases[] = {
        {96, 3, 2, 0xFF336699u, 0},          // the resource's own pixels: nothing drawn
        {120, 4, 2, 0xFF000000u | 16 << 8 | 13, 1},  // 16 / 13
        {144, 5, 3, 0xFF000000u | 20 << 8 | 13, 1},  // 20 / 13
        {192, 6, 4, 0xFF000000u | 26 << 8 | 13, 1},
        {384, 12, 8, 0xFF000000u | 52 << 8 | 13, 1},
        {72, 2, 1, 0xFF000000u | 9 << 8 | 13, 1},    // a smaller scale is drawn too
    };
    for (const Case& c : cases) {
        // The density is set before the load, because the form measures its text height while
        // loading.
        Recorder().ppi = c.ppi;
        auto form = Load(kGood);
        testDrawings = 0;
        // The picture is read twice, yet the counter may show at most one drawing: the picture for
        // the scale is kept after the first read.
        for (int twice = 0; twice < 2; ++twice) {
            const auto& picture = form->Image1->Picture();
            ASSERT_NE(picture, nullptr) << c.ppi;
            EXPECT_EQ(picture->Width, c.w) << c.ppi;
            EXPECT_EQ(picture->Height, c.h) << c.ppi;
            EXPECT_EQ(picture->Pixels, std::vector<std::uint32_t>(static_cast<std::size_t>(c.w * c.h), c.pixel)) << c.ppi;
        }
        EXPECT_EQ(testDrawings, c.drawings) << c.ppi << ": drawn once for the scale";
        EXPECT_EQ(form->Image1->PictureRect(), (TRect{0, 0, c.w, c.h})) << c.ppi;
    }
    // The default density is restored for later tests.
    Recorder().ppi = 96;
}

TEST(Pictures, OnADenserDeviceDrawnForItsPixelsIntoTheFormsRectangle) {
    // A 200 % output: the core lays out in its own pixels, the picture comes
    // at twice the form's scale, 1:1 in device pixels.
    for (int ppi : {96, 144}) {
        Recorder().ppi = ppi;
        auto form = Load(kGood);
        // The rectangle is taken before painting; the paint log must place the picture into
        // exactly this size.
        const TRect place = form->Image1->PictureRect();
        const int th = ppi == 96 ? 13 : 20;
        vcl::testing::RecordingCanvas canvas;
        // A device scale of 2 asks for a picture at twice the form's scale. At 96 ppi that is 3 ×
        // 26 / 13 = 6 by 2 × 26 / 13 = 4, drawn into the form's unchanged rectangle.
        canvas.deviceScale = 2;
        form->Image1->Paint(canvas);
        EXPECT_EQ(canvas.log, std::vector<std::string>{"picture " + std::to_string(MulDiv(3, 2 * th, 13)) + "x" +
                                                       std::to_string(MulDiv(2, 2 * th, 13)) + " into 0,0 " +
                                                       std::to_string(place.Width()) + "x" +
                                                       std::to_string(place.Height())})
            << ppi;
    }
    Recorder().ppi = 96;
}

TEST(Pictures, ResizedByAreaWhenReducedAndBetweenNeighboursWhenEnlarged) {
    // Columns of black and white, 4 x 1.
    TBitmap stripes{4, 1, 24, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}};
    // Reduced by area, so each output pixel averages one black and one white column, giving the
    // same grey for both.
    EXPECT_EQ(ResizePicture(stripes, 2, 1)->Pixels, (std::vector<std::uint32_t>(2, 0xFF808080u)));
    EXPECT_EQ(ResizePicture(stripes, 4, 1)->Pixels, stripes.Pixels);  // the same size: the same pixels
    // 3 to 2: each pixel covers one and a half.
    TBitmap ramp{3, 1, 24, {0xFF000000u, 0xFF606060u, 0xFFC0C0C0u}};
    // The first output pixel covers one input pixel and half the next: (0 + 0x60 / 2) / 1.5 =
    // 0x20. The second covers half of 0x60 and all of 0xC0: (0x30 + 0xC0) / 1.5 = 0xA0.
    EXPECT_EQ(ResizePicture(ramp, 2, 1)->Pixels, (std::vector<std::uint32_t>{0xFF202020u, 0xFFA0A0A0u}));
    // Enlarged: the ends stay, the middle is interpolated.
    TBitmap two{2, 1, 24, {0xFF000000u, 0xFFFFFFFFu}};
    const auto wide = ResizePicture(two, 4, 1);
    EXPECT_EQ(wide->Pixels.front(), 0xFF000000u);
    EXPECT_EQ(wide->Pixels.back(), 0xFFFFFFFFu);
    // 0x40 is a quarter of the way from black to white, as when output pixel centres map onto
    // input ones: (1 + 0.5) × 2 / 4 - 0.5 = 0.25.
    EXPECT_EQ(wide->Pixels[1], 0xFF404040u);
    // A zero width gives an empty picture rather than failing.
    EXPECT_EQ(ResizePicture(two, 0, 1)->Pixels.size(), 0u);
}

TEST(Pictures, DecodedOnceFromTheBackendsBytesAndShared) {
    const auto file = LoadPicture("TESTPICTURE");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Width, 3);
    EXPECT_EQ(file->Height, 2);
    EXPECT_EQ(file->BitsPerPixel, 24);
    EXPECT_EQ(file->Pixels, std::vector<std::uint32_t>(6, 0xFF336699u));
    // A BITMAP resource has no file header: the same picture, read from the
    // backend once and then shared.
    const int reads = Recorder().pictureReads;
    const auto dib = LoadPicture("TESTDIB");
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->Pixels, file->Pixels);
    EXPECT_EQ(LoadPicture("TESTDIB"), dib);
    EXPECT_EQ(Recorder().pictureReads, reads + 1);
    // An unknown name gives null.
    EXPECT_EQ(LoadPicture("NOPICTURE"), nullptr);
}

TEST(Pictures, NotDrawnResizedFromItsOwnSize) {
    Recorder().ppi = 144;
    auto form = Load(kGood);
    testDrawings = 0;
    // TESTDIB has no registered drawing. At 144 ppi it is resized from its own 3 × 2 pixels to 5 ×
    // 3, keeping its single colour, and the drawing counter stays at zero.
    form->Image1->SetPictureResource("TESTDIB");
    const auto& picture = form->Image1->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width, 5);
    EXPECT_EQ(picture->Height, 3);
    EXPECT_EQ(picture->Pixels, std::vector<std::uint32_t>(15, 0xFF336699u));
    EXPECT_EQ(testDrawings, 0);
    // DrawPicture gives null for a name that has no registered drawing.
    EXPECT_EQ(DrawPicture("TESTDIB", 2, 1), nullptr);
    Recorder().ppi = 96;
}

TEST(Panels, BevelRingsOuterFirstEachBevelWidthDeep) {
    struct Case {
        TPanelBevel outer, inner;
        int width;
        std::vector<TBevelRing> expected;
    };
    // Each bevel adds as many rings as the width, outer bevel first, and bvNone adds none. In each
    // pair the first member counts from the outer edge, and the second is true for a raised ring.
    const Case cases[] = {
        {bvRaised, bvNone, 1, {{0, true}}},
        {bvLowered, bvNone, 2, {{0, false}, {1, false}}},
        {bvRaised, bvLowered, 1, {{0, true}, {1, false}}},
        {bvNone, bvRaised, 2, {{0, true}, {1, true}}},
        {bvNone, bvNone, 3, {}},
    };
    // One panel is reused; every setter runs in each case, so nothing carries over from the last.
    TPanel panel(nullptr);
    for (const Case& c : cases) {
        panel.SetBevelOuter(c.outer);
        panel.SetBevelInner(c.inner);
        panel.SetBevelWidth(c.width);
        EXPECT_EQ(panel.BevelRings(), c.expected) << c.outer << " " << c.inner << " " << c.width;
    }
}

TEST(Buttons, EveryButtonHearsWhenTheFocusOrTheDefaultMoves) {
    auto form = Load(kGood);
    form->SetName("Buttons");
    // Reads and clears the counts, so each check sees only the notifications since the previous
    // one.
    auto told = [] {
        auto& f = Recorder().focusChanges;
        std::vector<int> counts{f["Button1"], f["Button2"], f["Label1"]};
        f.clear();
        return counts;
    };
    Recorder().focusChanges.clear();
    form->Show();  // the focus goes to the first tab stop, Button2
    EXPECT_EQ(form->ActiveControl(), form->Button2);
    EXPECT_GE(told()[0], 1);
    form->Button1->SetFocus();
    // Moving the focus from one button to another tells both, once each; the label hears nothing.
    EXPECT_EQ(told(), (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(form->Button1->Active());
    EXPECT_FALSE(form->Button2->Active());
    form->Panel1->SetFocus();  // no button focused: the default one is active
    // Moving the focus to the panel tells both buttons again, since being active passes back to
    // the default.
    EXPECT_EQ(told(), (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(form->Button2->Active());
    form->Button2->SetDefault(false);
    form->Button1->SetDefault(true);
    // Two default changes, each telling both buttons, give two notifications apiece.
    EXPECT_EQ(told(), (std::vector<int>{2, 2, 0}));
    EXPECT_TRUE(form->Button1->Active());
    form->Hide();
}

TEST(Controls, FontsAreDesignedAtTheirFormsPixelsPerInch) {
    auto form = Load(Replace(kGood, "PixelsPerInch = 96", "PixelsPerInch = 120"));
    // The design density comes from the form's PixelsPerInch, reached through the panel; a control
    // with no form uses 96.
    EXPECT_EQ(form->Label2->DesignPixelsPerInch(), 120);  // inside the panel
    TLabel loose(nullptr);
    EXPECT_EQ(loose.DesignPixelsPerInch(), 96);
}
