// Panels and pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"

namespace vcl {

class TCanvas;

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// One pixel-wide ring of a bevel, `Inset` pixels inside the control's edge:
// raised rings are light on the top and left, dark on the bottom and right;
// lowered ones the other way round.
struct TBevelRing {
    int Inset = 0;
    bool Raised = true;
    bool operator==(const TBevelRing&) const = default;
};

// A container drawn with a bevel.
class TPanel : public TWinControl {
public:
    static constexpr const char* kClassName = "TPanel";
    explicit TPanel(TComponent* owner);

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel v) { bevelOuter_ = v; }
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel v) { bevelInner_ = v; }
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v) { bevelWidth_ = v; }
    bool AcceptsControls() const override { return true; }
    // The rings to draw, outermost first: the outer bevel's, then the
    // inner one's, each BevelWidth rings deep.
    std::vector<TBevelRing> BevelRings() const;
    // Its look without the controls inside, for a backend that draws it.
    void Paint(TCanvas& canvas) const override;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Panel; }
    std::string AccessibleName() const override { return StripAccelChars(Caption()); }

    static const PropertyTable& Properties();

protected:

private:
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    int bevelWidth_ = 1;
};

// A picture drawn at its own size from the control's top-left corner, or
// centred, or stretched to the control; clipped to the control.
class TImage : public TControl {
public:
    static constexpr const char* kClassName = "TImage";
    explicit TImage(TComponent* owner);

    // The picture as drawn: at its own size times the form's scale. A
    // picture resource the program also draws (TPictureDrawingRegistrar) is
    // drawn at that scale, any other resized to it. It is decoded or drawn
    // when first asked for (the About box's when it is first painted), not
    // when the form is read.
    const std::shared_ptr<const TBitmap>& Picture() const;
    void SetPicture(std::shared_ptr<const TBitmap> picture);
    void SetPictureResource(std::string name);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }
    // Where the picture goes, relative to the control's top-left corner;
    // empty without a picture. Drawn scaled when its size differs from the
    // picture's.
    TRect PictureRect() const;
    void Paint(TCanvas& canvas) const override;

    // It has no caption: it is named as the program's banner, on every
    // backend.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Image; }
    std::string AccessibleName() const override;
    // PictureRect as drawn: clipped to the control.
    TRect AccessibleImageRect() const override;

    static const PropertyTable& Properties();

protected:

private:
    // The form's scale as text heights: now / at design.
    std::pair<int, int> Scale() const;
    // The picture at `scale`, kept in `shown` for the scale in `key`.
    const std::shared_ptr<const TBitmap>& PictureAt(std::pair<int, int> scale, std::shared_ptr<const TBitmap>& shown,
                                                    std::pair<int, int>& key) const;
    std::shared_ptr<const TBitmap> picture_;  // set as a bitmap
    std::string pictureResource_;             // or named among the resources
    mutable std::shared_ptr<const TBitmap> shown_;  // Picture(), for the scale below
    mutable std::pair<int, int> shownScale_{0, 0};
    // The same in device pixels, for a canvas whose DeviceScale is above 1.
    mutable std::shared_ptr<const TBitmap> deviceShown_;
    mutable std::pair<int, int> deviceShownScale_{0, 0};
    bool stretch_ = false;
    bool center_ = false;
};

}  // namespace vcl
