// Panels and pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"

namespace vcl {

enum TPanelBevel { bvNone, bvLowered, bvRaised };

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

private:
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    int bevelWidth_ = 1;
};

// Decoded pixels, 0xAARRGGBB, top row first.
struct TBitmap {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    std::vector<std::uint32_t> Pixels;
};

// A picture drawn at its own size from the control's top-left corner,
// clipped to the control.
class TImage : public TControl {
public:
    static constexpr const char* kClassName = "TImage";
    explicit TImage(TComponent* owner);

    const std::shared_ptr<const TBitmap>& Picture() const { return picture_; }
    void SetPicture(std::shared_ptr<const TBitmap> picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v) { stretch_ = v; }
    bool Center() const { return center_; }
    void SetCenter(bool v) { center_ = v; }

private:
    std::shared_ptr<const TBitmap> picture_;
    bool stretch_ = false;
    bool center_ = false;
};

}  // namespace vcl
