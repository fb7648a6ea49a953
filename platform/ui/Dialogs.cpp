/*
 * Shows a modal error box built from ordinary controls: an icon, a label and one OK button. The
 * icon is drawn in code once and shared by every box. The layout is worked out after the form has
 * loaded, from the measured height of its text, so the spacing and the icon grow with the screen's
 * scale. The unique_ptr destroys the form when ShowModal returns.
 */
#include "Dialogs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace vcl {
namespace {

// A red disc with a white cross, 32 x 32, edges smoothed.
std::shared_ptr<const TBitmap> ErrorIcon() {
    static const std::shared_ptr<const TBitmap> icon = [] {
        auto bmp = std::make_shared<TBitmap>();
        bmp->Width = bmp->Height = 32;
        bmp->BitsPerPixel = 32;
        bmp->Pixels.resize(32 * 32);
        const double c = 15.5, r = 14.5;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double d = std::hypot(x - c, y - c);
                // The disc's coverage is smoothed over one pixel. At pixel (1, 15), d is about
                // 14.51, so disc is 0.49 and the pixel is half face colour, half disc. At (0, 15),
                // d is about 15.51 and the pixel is pure face colour.
                const double disc = std::clamp(r + 0.5 - d, 0.0, 1.0);
                // Distance to the nearer diagonal, for a cross 3.5 px thick.
                const double dx = x - c, dy = y - c;
                const double diag = std::min(std::fabs(dx - dy), std::fabs(dx + dy)) / std::sqrt(2.0);
                const double inside = std::max(std::fabs(dx), std::fabs(dy)) < 8.5 ? 1.0 : 0.0;
                const double cross = std::clamp(2.25 - diag, 0.0, 1.0) * inside;
                const double face = 0xD4 / 255.0, faceG = 0xD0 / 255.0, faceB = 0xC8 / 255.0;
                auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
                // Within the disc, each channel goes from (0.85, 0, 0) toward white by the cross's
                // strength. The result is then blended over the face colour by the disc's
                // coverage.
                double R = mix(face, mix(0.85, 1.0, cross), disc);
                double G = mix(faceG, mix(0.0, 1.0, cross), disc);
                double B = mix(faceB, mix(0.0, 1.0, cross), disc);
                auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
                bmp->Pixels[static_cast<std::size_t>(y * 32 + x)] =
                    0xFF000000u | byte(R) << 16 | byte(G) << 8 | byte(B);
            }
        return bmp;
    }();
    return icon;
}

}  // namespace

void ShowErrorForm(const std::string& title, const std::string& text) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption(title);
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(biSystemMenu);
    form->SetPosition(poScreenCenter);

    auto* icon = new TImage(form.get());
    icon->SetParent(form.get());
    icon->SetPicture(ErrorIcon());
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetShowAccelChar(false);
    label->SetCaption(text);
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetCaption("OK");
    // The button is both default and cancel, so Enter and Escape press the same button.
    ok->SetDefault(true);
    ok->SetCancel(true);
    ok->SetModalResult(mrOk);
    ok->SetTabOrder(0);

    // Laid out on this screen's scale, from the design text height of 13.
    form->Loaded();
    // The height of "0" in the form's font at its density is used as the text height. With th =
    // 26, scaled(11) = 22 and the icon is 64 px.
    const int th = Platform().MeasureText(form->Font(), form->PixelsPerInch(), "0").Height;
    auto scaled = [th](int v) { return MulDiv(v, th, 13); };
    const int iconSize = scaled(32);
    icon->SetBounds(scaled(11), scaled(11), iconSize, iconSize);
    const int textLeft = scaled(11) + iconSize + scaled(12);
    const int textTop = scaled(11) + (iconSize - label->Height()) / 2;
    label->SetBounds(textLeft, textTop, label->Width(), label->Height());
    // The box is wide enough for the icon, the text and a right margin. It is never narrower than
    // the button with 40 design pixels either side: with th = 26, that is 150 + 160 = 310.
    const int contentW = std::max(textLeft + label->Width() + scaled(18), scaled(75) + 2 * scaled(40));
    const int buttonTop = scaled(11) + iconSize + scaled(12);
    ok->SetBounds((contentW - scaled(75)) / 2, buttonTop, scaled(75), scaled(23));
    form->SetClientWidth(contentW);
    form->SetClientHeight(buttonTop + scaled(23) + scaled(11));
    form->ShowModal();
}

}  // namespace vcl
