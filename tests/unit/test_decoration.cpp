// The frame a backend draws itself: its widths, which boxes it has, what
// each place under the pointer is and asks for, modality, the title's place
// and the colours' contrast in every scheme.
#include <string>

#include <gtest/gtest.h>

#include "Decoration.h"
#include "Forms.h"
#include "RecordingBackend.h"
#include "RecordingCanvas.h"

using namespace vcl;
using vcl::testing::RecordingCanvas;
using vcl::testing::Recorder;

namespace {

struct Window {
    TForm form{nullptr};
    TDecoration frame{form};
    Window(TFormBorderStyle style, unsigned icons, const char* caption = "Yeartally") {
        form.SetBorderStyle(style);
        form.SetBorderIcons(icons);
        form.SetCaption(caption);
    }
};

constexpr unsigned kMain = biSystemMenu | biMinimize;

std::string Boxes(const TDecoration& d, int w, int h) {
    std::string s;
    if (d.BoxRect(TFramePart::MinimizeBox, w, h).Width() > 0) s += "min ";
    if (d.BoxRect(TFramePart::MaximizeBox, w, h).Width() > 0) s += "max ";
    if (d.BoxRect(TFramePart::CloseBox, w, h).Width() > 0) s += "close";
    return s;
}

}  // namespace

TEST(Decoration, WidthsAreTheDesignsFrameScaledWithTheText) {
    struct Case {
        TFormBorderStyle style;
        int textHeight;
        TFrameInsets expected;
    } const cases[] = {
        {bsSizeable, 13, {4, 23, 4, 4}},
        {bsSingle, 13, {3, 22, 3, 3}},
        {bsDialog, 13, {3, 22, 3, 3}},
        {bsNone, 13, {0, 0, 0, 0}},
        // A screen whose text is 20 pixels high: 4 x 20/13 and 19 x 20/13.
        {bsSizeable, 20, {6, 35, 6, 6}},
    };
    for (const Case& c : cases) {
        Window w(c.style, kMain);
        // Laid out on that screen: the form measures its text there.
        Recorder().textHeight = c.textHeight;
        w.form.Loaded();
        Recorder().textHeight = 13;
        EXPECT_EQ(DesignFrame(w.form), c.expected) << "style " << c.style << " text " << c.textHeight;
    }
}

TEST(Decoration, HasExactlyTheBoxesTheFormNames) {
    struct Case {
        TFormBorderStyle style;
        unsigned icons;
        const char* expected;
    } const cases[] = {
        {bsSizeable, kMain, "min close"},
        {bsSizeable, biSystemMenu | biMinimize | biMaximize, "min max close"},
        {bsSingle, 0, ""},                                   // the About box
        {bsSingle, biSystemMenu, "close"},
        {bsDialog, biSystemMenu | biMinimize | biMaximize, "close"},  // a dialog frame has neither
        {bsSizeable, biMinimize, ""},                        // no system menu, no boxes
    };
    for (const Case& c : cases) {
        Window w(c.style, c.icons);
        EXPECT_EQ(Boxes(w.frame, 262, 142), c.expected) << "style " << c.style << " icons " << c.icons;
    }
}

TEST(Decoration, EachPlaceOfASizeableFrame) {
    Window w(bsSizeable, kMain);
    const TRect close = w.frame.BoxRect(TFramePart::CloseBox, 262, 142);
    const TRect min = w.frame.BoxRect(TFramePart::MinimizeBox, 262, 142);
    struct Case {
        int x, y;
        TFramePart expected;
    } const cases[] = {
        {0, 0, TFramePart::TopLeft},       {261, 0, TFramePart::TopRight},
        {0, 141, TFramePart::BottomLeft},  {261, 141, TFramePart::BottomRight},
        {2, 10, TFramePart::TopLeft},      {10, 2, TFramePart::TopLeft},  // near a corner is the corner
        {130, 1, TFramePart::Top},         {130, 140, TFramePart::Bottom},
        {1, 70, TFramePart::Left},         {260, 70, TFramePart::Right},
        {100, 12, TFramePart::Caption},    {4, 23, TFramePart::Client},
        {257, 137, TFramePart::Client},    {258, 70, TFramePart::Right},
        {close.Left, close.Top, TFramePart::CloseBox},
        {min.Right - 1, min.Bottom - 1, TFramePart::MinimizeBox},
        {-1, 5, TFramePart::Nowhere},      {262, 5, TFramePart::Nowhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.frame.HitTest(c.x, c.y, 262, 142), c.expected) << c.x << "," << c.y;
    // The boxes lie inside the bar, clear of each other, close last.
    EXPECT_LE(min.Right, close.Left);
    EXPECT_GE(close.Top, 4);
    EXPECT_LE(close.Bottom, 23);
    EXPECT_LE(close.Right, 258);
}

TEST(Decoration, AFixedOrMaximisedFrameDoesNotResize) {
    Window fixed(bsSingle, 0);
    EXPECT_EQ(fixed.frame.HitTest(0, 0, 408, 290), TFramePart::Caption);
    EXPECT_EQ(fixed.frame.HitTest(1, 150, 408, 290), TFramePart::Caption);
    Window main(bsSizeable, kMain);
    main.frame.SetMaximized(true);
    EXPECT_EQ(main.frame.HitTest(0, 0, 262, 142), TFramePart::Caption);
}

TEST(Decoration, WhatThePointerAsks) {
    using R = TFrameRequest;
    Window w(bsSizeable, kMain);
    TDecoration& d = w.frame;
    const TRect close = d.BoxRect(TFramePart::CloseBox, 262, 142);
    const TRect min = d.BoxRect(TFramePart::MinimizeBox, 262, 142);
    // A press on the caption moves; on an edge resizes along it; the right
    // button opens the window menu anywhere on the frame but the boxes.
    EXPECT_EQ(d.PointerPressed(true, 100, 12, 262, 142, 1000), (TFrameAction{R::Move}));
    EXPECT_EQ(d.PointerPressed(true, 261, 141, 262, 142, 5000), (TFrameAction{R::Resize, TFramePart::BottomRight}));
    EXPECT_EQ(d.PointerPressed(true, 130, 140, 262, 142, 9000), (TFrameAction{R::Resize, TFramePart::Bottom}));
    EXPECT_EQ(d.PointerPressed(false, 100, 12, 262, 142, 13000), (TFrameAction{R::WindowMenu}));
    EXPECT_EQ(d.PointerPressed(false, close.Left + 1, close.Top + 1, 262, 142, 17000), TFrameAction{});
    // A double click on the caption of a window that cannot maximise does
    // nothing; of one that can, it toggles.
    EXPECT_EQ(d.PointerPressed(true, 100, 12, 262, 142, 20000), (TFrameAction{R::Move}));
    EXPECT_EQ(d.PointerPressed(true, 100, 12, 262, 142, 20300), TFrameAction{});
    EXPECT_EQ(d.PointerPressed(true, 100, 12, 262, 142, 21500), (TFrameAction{R::Move})) << "a third, later press";
    Window big(bsSizeable, kMain | biMaximize);
    big.frame.PointerPressed(true, 100, 12, 262, 142, 1000);
    EXPECT_EQ(big.frame.PointerPressed(true, 100, 12, 262, 142, 1250), (TFrameAction{R::ToggleMaximize}));
    // A box acts when the button is let go over it, not elsewhere.
    EXPECT_EQ(d.PointerPressed(true, close.Left + 2, close.Top + 2, 262, 142, 30000), TFrameAction{});
    EXPECT_EQ(d.PointerReleased(true, close.Left + 3, close.Top + 3, 262, 142), (TFrameAction{R::Close}));
    d.PointerPressed(true, min.Left + 2, min.Top + 2, 262, 142, 31000);
    EXPECT_EQ(d.PointerReleased(true, min.Left + 2, min.Top + 2, 262, 142), (TFrameAction{R::Minimize}));
    d.PointerPressed(true, close.Left + 2, close.Top + 2, 262, 142, 32000);
    EXPECT_EQ(d.PointerReleased(true, 100, 60, 262, 142), TFrameAction{}) << "let go off the box";
    // The client area is the controls'.
    EXPECT_EQ(d.PointerPressed(true, 100, 60, 262, 142, 40000), TFrameAction{});
}

TEST(Decoration, UnderAModalFormEveryPressBringsItBack) {
    using R = TFrameRequest;
    Window w(bsSizeable, kMain);
    TDecoration& d = w.frame;
    const TRect close = d.BoxRect(TFramePart::CloseBox, 262, 142);
    d.PointerMoved(close.Left + 1, close.Top + 1, 262, 142);
    EXPECT_TRUE(d.NeedsPaint()) << "hover shows";
    w.form.SetEnabled(false);
    d.PointerMoved(close.Left + 2, close.Top + 2, 262, 142);
    EXPECT_TRUE(d.NeedsPaint()) << "the hover goes";
    for (auto [x, y] : {std::pair{close.Left + 1, close.Top + 1}, {100, 12}, {0, 0}}) {
        EXPECT_EQ(d.PointerPressed(true, x, y, 262, 142, 1000), (TFrameAction{R::RaiseModal})) << x << "," << y;
        EXPECT_EQ(d.PointerReleased(true, x, y, 262, 142), TFrameAction{}) << "nothing closes";
    }
    EXPECT_EQ(d.PointerPressed(false, 100, 12, 262, 142, 5000), (TFrameAction{R::RaiseModal})) << "no window menu";
}

TEST(Decoration, TheTitleIsCentredAndWholeAtTheDesignSize) {
    Window w(bsSizeable, kMain);
    RecordingCanvas canvas(262, 142);
    w.frame.Paint(canvas, 262, 142, TColorScheme::Light);
    // 9 letters of 6 pixels: 54 wide, centred on 262; 13 high in the bar
    // from 4 to 23.
    std::string text;
    for (const std::string& line : canvas.log)
        if (line.rfind("text ", 0) == 0) text = line;
    EXPECT_EQ(text.substr(0, 22), "text 104,7 'Yeartally'") << text;
    // A long title keeps clear of the boxes and starts inside the bar.
    Window long_(bsSizeable, kMain, "A title far too long for a window of this width");
    RecordingCanvas c2(262, 142);
    long_.frame.Paint(c2, 262, 142, TColorScheme::Light);
    const TRect min = long_.frame.BoxRect(TFramePart::MinimizeBox, 262, 142);
    bool clipped = false;
    for (const std::string& line : c2.log)
        if (line == "clip 4,4 " + std::to_string(min.Left - 4) + "x19") clipped = true;
    EXPECT_TRUE(clipped);
}

TEST(Decoration, TitlesReadInEveryScheme) {
    for (TColorScheme s : {TColorScheme::Light, TColorScheme::Dark, TColorScheme::HighContrast,
                           TColorScheme::HighContrastDark}) {
        const TFramePalette& p = FramePaletteOf(s);
        const bool high = s == TColorScheme::HighContrast || s == TColorScheme::HighContrastDark;
        EXPECT_GE(ContrastRatio(p.Title, p.Bar), high ? 7.0 : 4.5) << static_cast<int>(s);
        EXPECT_GE(ContrastRatio(p.TitleInactive, p.BarInactive), high ? 7.0 : 4.5) << static_cast<int>(s);
        EXPECT_GE(ContrastRatio(p.Title, p.Hover), 4.5) << static_cast<int>(s);
    }
}
