/*
 * Implements the recording canvas. Each drawing call appends one text line to `log`. Fills, lines
 * and frames also write letters into `pixels` through `Set`, which drops any point that lies
 * outside the grid or outside any pushed clip rectangle. Text and pictures are only logged.
 * Colours become a letter for the grid and a name for the log, with a fallback for each.
 */
#include "RecordingCanvas.h"

#include <algorithm>
#include <cstdio>

namespace vcl::testing {
namespace {

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
// Formats a rectangle as "left,top WxH". For example, {3,3,72,22} gives "3,3 69x19".
std::string Box(const TRect& r) {
    return At(r.Left, r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
}

char Letter(TColor c) {
    switch (c) {
    case clBtnFace: return 'F';
    case cl3DLight: return 'L';
    case clWindow: return 'V';
    case clBtnHighlight: return 'H';
    case clBtnShadow: return 'S';
    case cl3DDkShadow: return 'D';
    case clBlack: return 'K';
    case clWhite: return 'W';
    default: return '#';
    }
}

}  // namespace

std::string ColorName(TColor c) {
    switch (c) {
    case clBtnFace: return "clBtnFace";
    case cl3DLight: return "cl3DLight";
    case clWindow: return "clWindow";
    case clBtnHighlight: return "clBtnHighlight";
    case clBtnShadow: return "clBtnShadow";
    case cl3DDkShadow: return "cl3DDkShadow";
    case clWindowText: return "clWindowText";
    case clBlack: return "clBlack";
    case clWhite: return "clWhite";
    default: {
        char s[16];
        // Any unnamed colour prints as eight hex digits. For example, 0x00FF0000 gives
        // "$00FF0000".
        std::snprintf(s, sizeof s, "$%08X", static_cast<unsigned>(c));
        return s;
    }
    }
}

void RecordingCanvas::Set(int x, int y, char c) {
    // A point must lie inside every rectangle on the clip stack, not just the last one pushed.
    // Right and Bottom are exclusive.
    for (const TRect& r : clips_)
        if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return;
    if (y >= 0 && y < static_cast<int>(pixels.size()) && x >= 0 && x < static_cast<int>(pixels[y].size()))
        pixels[y][x] = c;
}

void RecordingCanvas::Frame(const TRect& r, char c) {
    // Draws nothing if the rectangle has zero or negative width or height. The edges are the
    // outermost rows and columns inside r.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    for (int x = r.Left; x < r.Right; ++x) Set(x, r.Top, c), Set(x, r.Bottom - 1, c);
    for (int y = r.Top; y < r.Bottom; ++y) Set(r.Left, y, c), Set(r.Right - 1, y, c);
}

void RecordingCanvas::FillRect(const TRect& r, TColor color) {
    log.push_back("fill " + Box(r) + " " + ColorName(color));
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) Set(x, y, Letter(color));
}

void RecordingCanvas::HLine(int x, int y, int x1, TColor color) {
    log.push_back("hline " + At(x, y) + ".." + std::to_string(x1) + " " + ColorName(color));
    // Both ends are inclusive and may come in either order. HLine(1,1,73) sets 73 pixels.
    for (int i = std::min(x, x1); i <= std::max(x, x1); ++i) Set(i, y, Letter(color));
}

void RecordingCanvas::VLine(int x, int y, int y1, TColor color) {
    log.push_back("vline " + At(x, y) + ".." + std::to_string(y1) + " " + ColorName(color));
    for (int i = std::min(y, y1); i <= std::max(y, y1); ++i) Set(x, i, Letter(color));
}

void RecordingCanvas::FrameRect(const TRect& r, TColor color) {
    log.push_back("frame " + Box(r) + " " + ColorName(color));
    Frame(r, Letter(color));
}

void RecordingCanvas::FocusRect(const TRect& r, TColor color) {
    log.push_back("focus " + Box(r) + " " + ColorName(color));
    // The grid always gets '.', whatever colour is logged.
    Frame(r, '.');
}

TextExtent RecordingCanvas::MeasureText(const TFont&, std::string_view text) {
    // Ignores the font. For "Exit" it returns 4 x 6 = 24 wide and 13 high.
    return {static_cast<int>(text.size()) * charWidth, textHeight};
}

void RecordingCanvas::TextOut(int left, int top, std::string_view text, const TFont&, TColor color,
                              int underline) {
    log.push_back("text " + At(left, top) + " '" + std::string(text) + "' u" + std::to_string(underline) + " " +
                  ColorName(color));
}

void RecordingCanvas::DrawPicture(const TBitmap& picture, const TRect& r) {
    log.push_back("picture " + std::to_string(picture.Width) + "x" + std::to_string(picture.Height) + " into " +
                  Box(r));
}

void RecordingCanvas::PushClip(const TRect& r) {
    log.push_back("clip " + Box(r));
    clips_.push_back(r);
}

void RecordingCanvas::PopClip() {
    log.push_back("unclip");
    // An unmatched pop still logs "unclip" but leaves the empty stack alone.
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace vcl::testing
