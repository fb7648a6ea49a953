// The looks the core paints, on the recording canvas: buttons' heavy frame,
// bevels, pressed offset and focus rectangle; accelerator underlines;
// panels' rings; pictures; the classic scheme's colours.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "RecordingCanvas.h"
#include "StdCtrls.h"

using namespace vcl;
using vcl::testing::ColorName;
using vcl::testing::RecordingCanvas;
using Pixels = std::vector<std::string>;

namespace {

// A form with two buttons and a panel holding a label; the form owns them.
struct Fixture {
    TForm form{nullptr};
    TButton* exit = Add<TButton>(form, "E&xit");
    TButton* about = Add<TButton>(form, "&About");
    TPanel* panel = Add<TPanel>(form, "");
    TLabel* label = Add<TLabel>(*panel, "");

    template <class T>
    T* Add(TWinControl& parent, const std::string& caption) {
        auto* c = new T(&form);
        c->SetParent(&parent);
        c->SetCaption(caption);
        return c;
    }
};

// Held down or not, on a window with the keyboard focus or without.
Pixels PaintButton(TButton& b, int w, int h, bool pressed, bool windowActive = false) {
    b.SetBounds(0, 0, w, h);
    RecordingCanvas canvas(w, h);
    b.SetPressed(pressed);
    b.ParentForm()->SetWindowActive(windowActive);
    b.Paint(canvas);
    return canvas.pixels;
}

}  // namespace

// F face, L light, H highlight, S shadow, D dark shadow, K black.
TEST(ButtonLook, HeavyFrameBevelsAndPressedFrame) {
    struct Case {
        const char* what;
        bool active, pressed;
        Pixels expected;
    };
    const Case cases[] = {
        {"plain", false, false,
         {"HHHHHHD",
          "HLLLLSD",
          "HLFFFSD",
          "HLFFFSD",
          "HSSSSSD",
          "DDDDDDD"}},
        {"active: the bevels move inside the black frame", true, false,
         {"KKKKKKK",
          "KHHHHDK",
          "KHLLSDK",
          "KHLFSDK",
          "KHSSSDK",
          "KDDDDDK",
          "KKKKKKK"}},
        {"pressed: one shadow ring, no bevel", true, true,
         {"KKKKKKK",
          "KSSSSSK",
          "KSFFFSK",
          "KSFFFSK",
          "KSFFFSK",
          "KSSSSSK",
          "KKKKKKK"}},
        {"pressed, not active", false, true,
         {"SSSSSSS",
          "SFFFFFS",
          "SFFFFFS",
          "SFFFFFS",
          "SFFFFFS",
          "SSSSSSS"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.about->SetDefault(c.active);
        f.exit->SetDefault(!c.active);  // another button takes the heavy frame
        const int h = static_cast<int>(c.expected.size());
        EXPECT_EQ(PaintButton(*f.about, 7, h, c.pressed), c.expected) << c.what;
    }
}

TEST(ButtonLook, FocusRectangleOnlyOnTheFocusedButtonOfTheActiveWindow) {
    struct Case {
        bool focused, windowActive, drawn;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        Fixture f;
        f.form.SetActiveControl(c.focused ? static_cast<TWinControl*>(f.exit) : f.panel);
        f.exit->SetBounds(0, 0, 75, 25);
        RecordingCanvas canvas;
        f.form.SetWindowActive(c.windowActive);
        f.exit->Paint(canvas);
        // Drawn last, over the caption, inside the bevels.
        EXPECT_EQ(canvas.log.back() == "focus 4,4 67x17 clBlack", c.drawn) << c.focused << c.windowActive;
    }
    // Its pixels: inside the heavy frame and both bevels.
    Fixture f;
    f.exit->SetFocus();
    EXPECT_EQ(PaintButton(*f.exit, 10, 10, false, true),
              (Pixels{"KKKKKKKKKK",
                      "KHHHHHHHDK",
                      "KHLLLLLSDK",
                      "KHLFFFFSDK",
                      "KHLF..FSDK",
                      "KHLF..FSDK",
                      "KHLFFFFSDK",
                      "KHSSSSSSDK",
                      "KDDDDDDDDK",
                      "KKKKKKKKKK"}));
}

TEST(ButtonLook, CaptionCentredShiftedWhenPressedAndClippedInsideTheBevels) {
    // 6 x 13 per character: "Exit" is 24 x 13 on a 75 x 25 button.
    struct Case {
        bool active, pressed;
        const char* caption;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, false, "E&xit", {"clip 2,2 71x21", "text 25,6 'Exit' u1 clWindowText", "unclip"}},
        {true, false, "E&xit", {"clip 3,3 69x19", "text 25,6 'Exit' u1 clWindowText", "unclip"}},
        {true, true, "E&xit", {"clip 3,3 69x19", "text 26,7 'Exit' u1 clWindowText", "unclip"}},
        // A button always underlines its accelerator; "&&" is a plain "&".
        {false, false, "&&Save", {"clip 2,2 71x21", "text 22,6 '&Save' u-1 clWindowText", "unclip"}},
        // Wider than the button: centred all the same, the clip cuts it.
        {false, false, "A very long caption", {"clip 2,2 71x21", "text -19,6 'A very long caption' u-1 clWindowText", "unclip"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.exit->SetCaption(c.caption);
        f.exit->SetDefault(c.active);
        f.exit->SetBounds(0, 0, 75, 25);
        RecordingCanvas canvas;
        f.exit->SetPressed(c.pressed);
        f.exit->Paint(canvas);
        const auto& log = canvas.log;
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()), c.expected) << c.caption;
    }
    // A bevel too small for any text clips to nothing, never to a negative size.
    Fixture f;
    f.exit->SetBounds(0, 0, 3, 3);
    RecordingCanvas canvas;
    f.exit->Paint(canvas);
    EXPECT_EQ(canvas.log[canvas.log.size() - 3], "clip 2,2 0x0");
}

TEST(LabelLook, TextWithItsAcceleratorUnderlinedOnItsParentsColour) {
    struct Case {
        const char* caption;
        bool showAccel;
        const char* text;
        int underline;
    };
    const Case cases[] = {
        {"E&xit", true, "Exit", 1},
        {"&About", true, "About", 0},
        {"A && &B", true, "A & B", 4},
        {"Save && quit", true, "Save & quit", -1},
        {"Plain", true, "Plain", -1},
        {"E&xit", false, "E&xit", -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.panel->SetColor(clWhite);
        f.label->SetCaption(c.caption);
        f.label->SetShowAccelChar(c.showAccel);
        TFont font = f.label->Font();
        font.Color = static_cast<TColor>(0x0000FF);
        f.label->SetFont(font);
        RecordingCanvas canvas;
        f.label->Paint(canvas);
        const std::string size = std::to_string(f.label->Width()) + "x" + std::to_string(f.label->Height());
        EXPECT_EQ(canvas.log, (std::vector<std::string>{
                                  "fill 0,0 " + size + " clWhite",
                                  "text 0,0 '" + std::string(c.text) + "' u" + std::to_string(c.underline) +
                                      " $000000FF"}))
            << c.caption;
    }
}

TEST(PanelLook, BevelRingsOutermostFirst) {
    struct Case {
        TPanelBevel outer, inner;
        int width;
        Pixels expected;
    };
    const Case cases[] = {
        {bvRaised, bvLowered, 1,
         {"HHHHHS",
          "HSSSHS",
          "HSFFHS",
          "HHHHHS",
          "SSSSSS"}},
        {bvLowered, bvNone, 2,
         {"SSSSSH",
          "SSSSHH",
          "SSFFHH",
          "SHHHHH",
          "HHHHHH"}},
        {bvNone, bvNone, 1,
         {"FFFFFF",
          "FFFFFF",
          "FFFFFF",
          "FFFFFF",
          "FFFFFF"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.panel->SetBevelOuter(c.outer);
        f.panel->SetBevelInner(c.inner);
        f.panel->SetBevelWidth(c.width);
        f.panel->SetBounds(0, 0, 6, 5);
        RecordingCanvas canvas(6, 5);
        f.panel->Paint(canvas);
        EXPECT_EQ(canvas.pixels, c.expected) << c.outer << " " << c.inner << " " << c.width;
    }
}

TEST(ImageLook, PictureIntoItsRectangleOrNothing) {
    TImage image(nullptr);
    image.SetBounds(0, 0, 10, 10);
    auto paint = [&] {
        RecordingCanvas canvas;
        image.Paint(canvas);
        return canvas.log;
    };
    EXPECT_EQ(paint(), std::vector<std::string>{});
    image.SetPicture(std::make_shared<TBitmap>(TBitmap{3, 2, 24, std::vector<std::uint32_t>(6)}));
    image.SetCenter(true);
    EXPECT_EQ(paint(), std::vector<std::string>{"picture 3x2 into 3,4 3x2"});
    image.SetStretch(true);
    EXPECT_EQ(paint(), std::vector<std::string>{"picture 3x2 into 0,0 10x10"});
    image.SetBounds(0, 0, 0, 10);
    EXPECT_EQ(paint(), std::vector<std::string>{});
}

TEST(ClassicScheme, SystemColoursAndPlainOnesAsRgb) {
    const std::pair<TColor, unsigned> cases[] = {
        {clBtnFace, 0xD4D0C8},      {cl3DLight, 0xD4D0C8},   {clBtnHighlight, 0xFFFFFF},
        {clBtnShadow, 0x808080},    {cl3DDkShadow, 0x404040}, {clWindowText, 0x000000},
        {static_cast<TColor>(0x336699), 0x996633},  // plain colours are 0xBBGGRR
    };
    for (const auto& [color, rgb] : cases) EXPECT_EQ(SchemeRgb(color, TColorScheme::Light), rgb) << ColorName(color);
}

// Text against its ground, and edges against the face where the scheme is
// for low vision: WCAG's 4.5:1 for text (7:1 in high contrast).
TEST(ColourSchemes, TextAndEdgesStandOutInEachScheme) {
    struct Case { TColorScheme scheme; const char* name; double text, edges; };
    const Case cases[] = {
        {TColorScheme::Light, "light", 4.5, 1.4},
        {TColorScheme::Dark, "dark", 4.5, 1.4},
        {TColorScheme::HighContrast, "high contrast", 7.0, 7.0},
        {TColorScheme::HighContrastDark, "high contrast dark", 7.0, 7.0},
    };
    for (const Case& c : cases) {
        const TPalette& p = PaletteOf(c.scheme);
        // Captions are drawn on the face: forms, buttons, panels and the
        // labels on them.
        EXPECT_GE(ContrastRatio(p.Text, p.Face), c.text) << c.name;
        EXPECT_GE(ContrastRatio(p.Text, p.Light), c.text) << c.name;
        // A raised or sunken frame's outer lines, the highlight and the dark
        // shadow, show against the face; in high contrast every line does.
        EXPECT_GE(ContrastRatio(p.Highlight, p.Face), c.edges) << c.name;
        EXPECT_GE(ContrastRatio(p.DarkShadow, p.Face), c.edges) << c.name;
        if (c.edges >= 7.0) {
            EXPECT_GE(ContrastRatio(p.Shadow, p.Face), c.edges) << c.name;
        }
        EXPECT_EQ(SchemeRgb(clWindowText, c.scheme), p.Text) << c.name;
        EXPECT_EQ(SchemeRgb(static_cast<TColor>(0x336699), c.scheme), 0x996633u) << c.name;
    }
    EXPECT_EQ(ContrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_EQ(ContrastRatio(0x777777, 0x777777), 1.0);
    EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);  // the lightest grey that passes on white
}

TEST(DisabledLook, EmbossedCaptionsUnlessOnlyTheFormIsDisabled) {
    Fixture f;
    f.exit->SetBounds(0, 0, 75, 25);
    f.label->SetCaption("&Note");
    auto captions = [](TControl& c) {
        RecordingCanvas canvas;
        if (auto* b = dynamic_cast<TButton*>(&c)) b->Paint(canvas);
        else static_cast<TLabel&>(c).Paint(canvas);
        std::vector<std::string> texts;
        for (const std::string& line : canvas.log)
            if (line.rfind("text ", 0) == 0) texts.push_back(line);
        return texts;
    };
    const auto exitEnabled = captions(*f.exit);
    ASSERT_EQ(exitEnabled.size(), 1u);
    f.exit->SetEnabled(false);
    const auto exitGreyed = captions(*f.exit);
    ASSERT_EQ(exitGreyed.size(), 2u);  // highlight one pixel down and right, shadow over it
    EXPECT_NE(exitGreyed[0].find(" clBtnHighlight"), std::string::npos) << exitGreyed[0];
    EXPECT_NE(exitGreyed[1].find(" clBtnShadow"), std::string::npos) << exitGreyed[1];
    f.panel->SetEnabled(false);  // a disabled container greys what it holds
    EXPECT_EQ(captions(*f.label).size(), 2u);
    f.exit->SetEnabled(true);
    f.panel->SetEnabled(true);
    f.form.SetEnabled(false);  // disabled while another form is modal: looks as it did
    EXPECT_EQ(captions(*f.exit), exitEnabled);
    EXPECT_EQ(captions(*f.label).size(), 1u);
}
