/*
 * Gives panels and pictures their look and the settings a form description may name. A panel fills
 * itself, then draws its bevel as a list of one-pixel rings. An image holds either a bitmap or a
 * resource name and builds the picture it shows when first asked for it. It caches one copy for
 * the form's scale and one for the device's; both caches are cleared whenever the source changes.
 * Each kind's property table is built once, from the inherited entries plus its own.
 */
#include "ExtCtrls.h"

#include <algorithm>

#include "Canvas.h"
#include "Forms.h"
#include "Kinds.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

// Each bevel that is not bvNone adds BevelWidth rings, with insets following on without gaps.
// Outer raised, inner lowered and width 2 give raised rings at 0 and 1 and lowered rings at 2 and
// 3. A bvNone bevel takes no inset.
std::vector<TBevelRing> TPanel::BevelRings() const {
    std::vector<TBevelRing> rings;
    int inset = 0;
    for (TPanelBevel b : {bevelOuter_, bevelInner_}) {
        if (b == bvNone) continue;
        for (int i = 0; i < bevelWidth_; ++i) rings.push_back({inset++, b == bvRaised});
    }
    return rings;
}

VCL_REGISTER_CONTROL_KIND(TPanel);

const PropertyTable& TPanel::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        AddProperties(t);
        const std::map<std::string, int> bevel{{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};
        t["BevelOuter"] = Setter<TPanel>([bevel](TPanel& p, const PropertyValue& v) {
            p.SetBevelOuter(static_cast<TPanelBevel>(v.Enum(bevel)));
        });
        t["BevelInner"] = Setter<TPanel>([bevel](TPanel& p, const PropertyValue& v) {
            p.SetBevelInner(static_cast<TPanelBevel>(v.Enum(bevel)));
        });
        t["BevelWidth"] = Setter<TPanel>([](TPanel& p, const PropertyValue& v) { p.SetBevelWidth(v.IntIn(1, 100)); });
        return t;
    }();
    return table;
}

TImage::TImage(TComponent* owner) : TControl(owner) {}

std::pair<int, int> TImage::Scale() const {
    const TForm* form = ParentForm();
    // Without a form, or when either text height is not positive, the picture is shown at its own
    // size, so the scale never has a zero or negative denominator.
    if (!form || form->DesignTextHeight() <= 0 || form->TextHeight() <= 0) return {1, 1};
    return {form->TextHeight(), form->DesignTextHeight()};
}

const std::shared_ptr<const TBitmap>& TImage::Picture() const { return PictureAt(Scale(), shown_, shownScale_); }

const std::shared_ptr<const TBitmap>& TImage::PictureAt(std::pair<int, int> scale,
                                                        std::shared_ptr<const TBitmap>& shown,
                                                        std::pair<int, int>& key) const {
    if (scale == key) return shown;
    const auto [num, den] = scale;
    // The key is set before any attempt. A picture that cannot be made stays null for this scale
    // and is not retried on every call.
    key = scale;
    // A picture the program draws is drawn for the scale: exact at any
    // density, where one resized from another size would be blurred.
    if (!pictureResource_.empty() && num != den) {
        shown = DrawPicture(pictureResource_, num, den);
        if (shown) return shown;
    }
    shown = pictureResource_.empty() ? picture_ : LoadPicture(pictureResource_);
    if (!shown && !pictureResource_.empty()) shown = DrawPicture(pictureResource_, num, den);
    // For example, a 32 x 32 picture at scale {26, 13} becomes 64 x 64. A picture that is already
    // that size is kept as it is.
    if (shown && shown->Width > 0 && shown->Height > 0) {
        // Its own size times the scale.
        const int w = MulDiv(shown->Width, num, den), h = MulDiv(shown->Height, num, den);
        if (w != shown->Width || h != shown->Height) shown = ResizePicture(*shown, w, h);
    }
    return shown;
}

void TImage::SetPicture(std::shared_ptr<const TBitmap> picture) {
    picture_ = std::move(picture);
    pictureResource_.clear();
    // A {0, 0} key matches no scale that Scale or Paint produce, so both cached pictures are
    // rebuilt on their next use.
    shownScale_ = deviceShownScale_ = {0, 0};
    TextChanged();
}

void TImage::SetPictureResource(std::string name) {
    picture_ = nullptr;
    pictureResource_ = std::move(name);
    shownScale_ = deviceShownScale_ = {0, 0};
    TextChanged();
}

TRect TImage::PictureRect() const {
    const auto& picture = Picture();
    if (!picture || picture->Width <= 0 || picture->Height <= 0) return {};
    if (stretch_) return {0, 0, Width(), Height()};
    int x = 0, y = 0;
    if (center_) {
        // These offsets are negative when the picture is larger than the control, so both sides of
        // the picture are cut.
        x = (Width() - picture->Width) / 2;
        y = (Height() - picture->Height) / 2;
    }
    return {x, y, x + picture->Width, y + picture->Height};
}

std::string TImage::AccessibleName() const { return Application->Title() + " banner"; }

TRect TImage::AccessibleImageRect() const {
    const TRect p = PictureRect();
    const int left = std::max(0, p.Left), top = std::max(0, p.Top);
    // A 64 px picture centred in a 50 px control runs from -7 to 57 and is clipped to 0..50. The
    // max keeps the rectangle from turning inside out when the picture lies wholly off the
    // control.
    return {left, top, std::max(left, std::min(Width(), p.Right)), std::max(top, std::min(Height(), p.Bottom))};
}

VCL_REGISTER_CONTROL_KIND(TImage);

const PropertyTable& TImage::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        AddProperties(t);
        // An image has no caption, so a description that sets one fails as an unknown property.
        t.erase("Caption");
        t["Stretch"] = Setter<TImage>([](TImage& i, const PropertyValue& v) { i.SetStretch(v.Boolean()); });
        t["Center"] = Setter<TImage>([](TImage& i, const PropertyValue& v) { i.SetCenter(v.Boolean()); });
        t["Picture.Resource"] = Setter<TImage>([](TImage& i, const PropertyValue& v) {
            // Decoded when first painted; that it is there is checked now.
            if (Platform().PictureResource(v.String()).empty())
                v.Fail("no picture resource '" + v.String() + "'");
            i.SetPictureResource(v.String());
        });
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- looks

void TPanel::Paint(TCanvas& canvas) const {
    const TRect all{0, 0, Width(), Height()};
    canvas.FillRect(all, Color());
    // The rings are drawn over the fill, each one shrinking the whole rectangle by its inset.
    for (const TBevelRing& r : BevelRings())
        Frame3D(canvas, Inflate(all, -r.Inset), r.Raised ? clBtnHighlight : clBtnShadow,
                r.Raised ? clBtnShadow : clBtnHighlight);
}

void TImage::Paint(TCanvas& canvas) const {
    const int device = canvas.DeviceScale();
    auto scale = Scale();
    // Only the numerator grows. At device scale 2 and form scale {26, 13}, the picture is made at
    // {52, 13}: a 32 px picture becomes 128 device pixels, drawn into a 64-pixel PictureRect.
    scale.first *= device;
    // At a device scale above 1 the picture comes at that density, drawn
    // 1:1 in device pixels, not the form's picture blown up.
    const auto& picture = device > 1 ? PictureAt(scale, deviceShown_, deviceShownScale_) : Picture();
    const TRect r = PictureRect();
    if (picture && r.Width() > 0 && r.Height() > 0) canvas.DrawPicture(*picture, r);
}

}  // namespace vcl
