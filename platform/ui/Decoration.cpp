/*
 * Draws and runs a window frame that the library paints itself: a bar with title and boxes, plus
 * borders, all sized from the form's design units. DesignFrame and Insets give the frame's depth.
 * CaptionRect and BoxRect lay out the bar, and HitTest uses them to sort a pointer position into a
 * frame part. The pointer methods keep hover_, pressed_ and the caption-click time. They return
 * TFrameAction requests for the window system and set dirty_, which NeedsPaint reads and clears.
 * Paint and PaintBox draw from the current hover and press state in the palette of the colour
 * scheme.
 */
#include "Decoration.h"

#include <algorithm>

#include "Forms.h"

namespace vcl {
namespace {

// A plain colour from 0xRRGGBB.
constexpr TColor Rgb(unsigned rgb) {
    // Swaps the first and third bytes: 0x123456 becomes 0x563412.
    return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// The scheme's bar as GNOME's title bars have it; high contrast in the
// text colour and its ground alone.
constexpr TFramePalette kLight{0xDEDDDA, 0xF6F5F4, 0x2E3436, 0x5E6366, 0x9A9996, 0xC8C6C2, 0xB3B0AB, false};
constexpr TFramePalette kDark{0x303030, 0x242424, 0xFFFFFF, 0xB0B0B0, 0x111111, 0x484848, 0x5A5A5A, false};
constexpr TFramePalette kHighContrast{0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000, true};
constexpr TFramePalette kHighContrastDark{0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, true};

// Design pixels at the form's scale, never below one.
int Scaled(const TForm& f, int v) { return std::max(1, MulDiv(v, f.TextHeight(), std::max(1, f.DesignTextHeight()))); }

// Half-open on the right and bottom, so the empty rectangle BoxRect gives for a missing box
// contains no point.
bool Inside(const TRect& r, int x, int y) { return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom; }

// The longest gap between two caption presses that still counts as a double click.
constexpr int kDoubleClickMs = 400;
// Along an edge, this far from a corner still takes the corner.
constexpr int kCornerReach = 12;

}  // namespace

const TFramePalette& FramePaletteOf(TColorScheme scheme) {
    switch (scheme) {
    case TColorScheme::Dark: return kDark;
    case TColorScheme::HighContrast: return kHighContrast;
    case TColorScheme::HighContrastDark: return kHighContrastDark;
    case TColorScheme::Light: break;
    }
    // Light is also the fallback for any value not listed.
    return kLight;
}

TFrameInsets DesignFrame(const TForm& form) {
    const TForm::FrameRules rules = form.WindowFrame();
    if (!rules.Border) return {};
    // A resizable frame gets 4 design pixels of border and a fixed one 3; a title adds 19.
    // Resizable and titled at design scale, the frame is 4 on the sides and bottom and 23 on top.
    const int border = Scaled(form, rules.Resizable ? 4 : 3);
    const int caption = rules.Title ? Scaled(form, 19) : 0;
    return {border, border + caption, border, border};
}

TRect TDecoration::CaptionRect(int w, int /*h*/) const {
    const TFrameInsets in = Insets();
    // The bar starts below a top border as deep as the side border and ends at the top inset: with
    // insets 4 and 23 it spans y 4 to 23.
    return {in.Left, in.Left, w - in.Right, in.Top};
}

bool TDecoration::HasBox(TFramePart box) const {
    const TForm::FrameRules rules = form_.WindowFrame();
    switch (box) {
    case TFramePart::CloseBox: return rules.Close;
    case TFramePart::MinimizeBox: return rules.Minimize;
    case TFramePart::MaximizeBox: return rules.Maximize;
    default: return false;
    }
}

// Square boxes at the bar's right end, close last, a pixel inside the bar.
TRect TDecoration::BoxRect(TFramePart box, int w, int h) const {
    if (!HasBox(box)) return {};
    const TRect bar = CaptionRect(w, h);
    // Boxes are the bar height less a pixel on each side: 19 - 2 = 17.
    const int size = std::max(1, bar.Height() - 2 * Scaled(form_, 1));
    const int gap = Scaled(form_, 2);
    int right = bar.Right - Scaled(form_, 1);
    for (TFramePart b : {TFramePart::CloseBox, TFramePart::MaximizeBox, TFramePart::MinimizeBox}) {
        if (!HasBox(b)) continue;
        const TRect r{right - size, bar.Top + (bar.Height() - size) / 2, right, bar.Top + (bar.Height() - size) / 2 + size};
        if (b == box) return r;
        // Each box moves the next one left by its width plus the gap. Missing boxes take no room,
        // so with no maximise box the minimise box sits straight next to the close box.
        right -= size + gap;
    }
    return {};
}

TFramePart TDecoration::HitTest(int x, int y, int w, int h) const {
    // Points off the window, then the inner client area, are sorted out before the boxes.
    if (x < 0 || y < 0 || x >= w || y >= h) return TFramePart::Nowhere;
    const TFrameInsets in = Insets();
    if (x >= in.Left && y >= in.Top && x < w - in.Right && y < h - in.Bottom) return TFramePart::Client;
    for (TFramePart b : {TFramePart::MinimizeBox, TFramePart::MaximizeBox, TFramePart::CloseBox})
        if (Inside(BoxRect(b, w, h), x, y)) return b;
    // A frame that cannot be resized, or a maximised one, treats its borders as caption.
    if (!form_.WindowFrame().Resizable || maximized_) return TFramePart::Caption;
    const int reach = Scaled(form_, kCornerReach);
    const bool left = x < in.Left, right = x >= w - in.Right;
    const bool top = y < in.Left, bottom = y >= h - in.Bottom;  // the top border is as wide as the sides
    const bool nearLeft = x < reach, nearRight = x >= w - reach, nearTop = y < reach, nearBottom = y >= h - reach;
    // Corners reach 12 design pixels along each edge: with a 4-pixel border, (2, 8) is TopLeft but
    // (2, 50) is Left.
    if ((top && nearLeft) || (left && nearTop)) return TFramePart::TopLeft;
    if ((top && nearRight) || (right && nearTop)) return TFramePart::TopRight;
    if ((bottom && nearLeft) || (left && nearBottom)) return TFramePart::BottomLeft;
    if ((bottom && nearRight) || (right && nearBottom)) return TFramePart::BottomRight;
    if (top) return TFramePart::Top;
    if (bottom) return TFramePart::Bottom;
    if (left) return TFramePart::Left;
    if (right) return TFramePart::Right;
    return TFramePart::Caption;
}

void TDecoration::SetHover(TFramePart p) {
    // Only boxes show the pointer over them, and only on a window that
    // takes input.
    if (p != TFramePart::MinimizeBox && p != TFramePart::MaximizeBox && p != TFramePart::CloseBox) p = TFramePart::Nowhere;
    // A disabled form, one under a modal form, shows no hover.
    if (!form_.Enabled()) p = TFramePart::Nowhere;
    if (p == hover_) return;
    hover_ = p;
    // Only a real change marks the frame for repainting.
    dirty_ = true;
}

void TDecoration::PointerMoved(int x, int y, int w, int h) { SetHover(HitTest(x, y, w, h)); }

void TDecoration::PointerLeft() { SetHover(TFramePart::Nowhere); }

TFrameAction TDecoration::PointerPressed(bool left, int x, int y, int w, int h, std::uint32_t timeMs) {
    const TFramePart part = HitTest(x, y, w, h);
    if (part == TFramePart::Nowhere || part == TFramePart::Client) return {};
    // Under a modal form the frame does nothing but bring that form back,
    // as a click anywhere on the window does.
    if (!form_.Enabled()) return {TFrameRequest::RaiseModal};
    const bool box = part == TFramePart::MinimizeBox || part == TFramePart::MaximizeBox || part == TFramePart::CloseBox;
    // The right button opens the window menu anywhere on the frame except a box, where it does
    // nothing.
    if (!left) return box ? TFrameAction{} : TFrameAction{TFrameRequest::WindowMenu};
    if (box) {
        // A box only records the press here; it acts on release.
        pressed_ = part;
        hover_ = part;
        dirty_ = true;
        return {};
    }
    if (part != TFramePart::Caption) return {TFrameRequest::Resize, part};
    // The subtraction is unsigned, so it stays right when the millisecond counter wraps. Presses
    // at 1000 and 1300 count as a double click.
    const bool twice = captionPressed_ && timeMs - lastCaptionPress_ <= kDoubleClickMs;
    // A double click clears the flag, so a third press starts a new pair.
    captionPressed_ = !twice;
    lastCaptionPress_ = timeMs;
    // A window that cannot be maximised does nothing on a double click.
    if (twice) return form_.WindowFrame().Maximize ? TFrameAction{TFrameRequest::ToggleMaximize} : TFrameAction{};
    return {TFrameRequest::Move};
}

TFrameAction TDecoration::PointerReleased(bool left, int x, int y, int w, int h) {
    // Only a left release that ends a box press does anything.
    if (!left || pressed_ == TFramePart::Nowhere) return {};
    const TFramePart was = pressed_;
    pressed_ = TFramePart::Nowhere;
    dirty_ = true;
    // Hover is recomputed after the press is cleared, so the box shows its plain hover or nothing.
    SetHover(HitTest(x, y, w, h));
    // The box acts only when the release lands on the box that was pressed, and the form still
    // takes input.
    if (HitTest(x, y, w, h) != was || !form_.Enabled()) return {};
    switch (was) {
    case TFramePart::CloseBox: return {TFrameRequest::Close};
    case TFramePart::MinimizeBox: return {TFrameRequest::Minimize};
    case TFramePart::MaximizeBox: return {TFrameRequest::ToggleMaximize};
    default: return {};
    }
}

bool TDecoration::NeedsPaint() {
    const bool d = dirty_;
    // Reading clears the mark, so two calls in a row give true at most once.
    dirty_ = false;
    return d;
}

const char* TDecoration::CursorName(TFramePart part) {
    switch (part) {
    case TFramePart::Left: return "left_side";
    case TFramePart::Right: return "right_side";
    case TFramePart::Top: return "top_side";
    case TFramePart::Bottom: return "bottom_side";
    case TFramePart::TopLeft: return "top_left_corner";
    case TFramePart::TopRight: return "top_right_corner";
    case TFramePart::BottomLeft: return "bottom_left_corner";
    case TFramePart::BottomRight: return "bottom_right_corner";
    // Every other part, boxes and caption included, gets the ordinary arrow.
    default: return "left_ptr";
    }
}

void TDecoration::PaintBox(TCanvas& canvas, TFramePart box, int w, int h, const TFramePalette& p) const {
    const TRect r = BoxRect(box, w, h);
    if (r.Width() <= 0) return;
    const bool active = form_.WindowActive();
    unsigned ink = active ? p.Title : p.TitleInactive;
    const unsigned bar = active ? p.Bar : p.BarInactive;
    // A box looks pressed only while the pointer is still over it.
    const bool pressed = pressed_ == box && hover_ == box;
    if (pressed || hover_ == box) {
        // High-contrast schemes outline a hovered box; a pressed one is filled with the text
        // colour, and its glyph is then drawn in the bar colour.
        if (p.Outlined && !pressed) {
            canvas.FrameRect(r, Rgb(ink));
        } else {
            // Shaded with its corners cut, as the desktops' round buttons.
            const TColor face = Rgb(p.Outlined ? ink : pressed ? p.Pressed : p.Hover);
            canvas.FillRect({r.Left + 1, r.Top, r.Right - 1, r.Bottom}, face);
            // Two overlapping fills leave each one-pixel corner unpainted.
            canvas.FillRect({r.Left, r.Top + 1, r.Right, r.Bottom - 1}, face);
            if (p.Outlined) ink = bar;
        }
    }
    // The glyph: about half the box, its strokes as thick as the form's
    // pixel, centred.
    const int t = Scaled(form_, 1);
    // Half the box width, forced odd and at least 3: a 17-pixel box gives a 9-pixel glyph, inset
    // by 4.
    const int n = std::max(3, (r.Width() / 2) | 1);
    const int x = r.Left + (r.Width() - n) / 2, y = r.Top + (r.Height() - n) / 2;
    const TColor c = Rgb(ink);
    switch (box) {
    case TFramePart::CloseBox:
        // Steps a t-by-t square down both diagonals, n - t + 1 steps each.
        for (int i = 0; i + t <= n; ++i) {
            canvas.FillRect({x + i, y + i, x + i + t, y + i + t}, c);
            canvas.FillRect({x + n - t - i, y + i, x + n - i, y + i + t}, c);
        }
        break;
    case TFramePart::MinimizeBox:
        canvas.FillRect({x, y + n - t, x + n, y + n}, c);
        break;
    case TFramePart::MaximizeBox:
        canvas.FillRect({x, y, x + n, y + t}, c);
        canvas.FrameRect({x, y, x + n, y + n}, c);
        break;
    default: break;
    }
}

void TDecoration::Paint(TCanvas& canvas, int w, int h, TColorScheme scheme) const {
    const TFrameInsets in = Insets();
    // A borderless form has zero insets and no frame to paint.
    if (in == TFrameInsets{}) return;
    const TFramePalette& p = FramePaletteOf(scheme);
    const bool active = form_.WindowActive();
    const TColor bar = Rgb(active ? p.Bar : p.BarInactive);
    // The top strip spans the full width; the side strips run below it and the bottom strip
    // between them.
    canvas.FillRect({0, 0, w, in.Top}, bar);
    canvas.FillRect({0, in.Top, in.Left, h}, bar);
    canvas.FillRect({w - in.Right, in.Top, w, h}, bar);
    canvas.FillRect({in.Left, h - in.Bottom, w - in.Right, h}, bar);
    // The one-pixel outline is left off while maximised.
    if (!maximized_) canvas.FrameRect({0, 0, w, h}, Rgb(p.Outline));
    for (TFramePart b : {TFramePart::MinimizeBox, TFramePart::MaximizeBox, TFramePart::CloseBox}) PaintBox(canvas, b, w, h, p);

    // The title, bold, centred on the bar and kept clear of the boxes;
    // where it cannot be whole, cut at the boxes.
    const TRect barRect = CaptionRect(w, h);
    if (barRect.Width() <= 0 || barRect.Height() <= 0) return;
    int limit = barRect.Right;
    for (TFramePart b : {TFramePart::MinimizeBox, TFramePart::MaximizeBox, TFramePart::CloseBox})
        if (const TRect r = BoxRect(b, w, h); r.Width() > 0) limit = std::min(limit, r.Left);
    TFont font = form_.Font();
    font.Style |= fsBold;
    const std::string& title = form_.Caption();
    const TextExtent e = canvas.MeasureText(font, title);
    const int margin = Scaled(form_, 4);
    // Centred on the whole window width, then moved left so that it ends a margin before the
    // boxes. The left clamp comes last and wins. At width 200 with the boxes from 159, a 100-pixel
    // title stays at 50. A 170-pixel one would go to -15, so it is held at 8 and cut at 159.
    int x = (w - e.Width) / 2;
    x = std::min(x, limit - margin - e.Width);
    x = std::max(x, barRect.Left + margin);
    const int y = barRect.Top + (barRect.Height() - e.Height) / 2;
    canvas.PushClip({barRect.Left, barRect.Top, limit, barRect.Bottom});
    canvas.TextOut(x, y, title, font, Rgb(active ? p.Title : p.TitleInactive));
    canvas.PopClip();
}

}  // namespace vcl
