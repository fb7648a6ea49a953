#include "ExtCtrls.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

std::vector<TBevelRing> TPanel::BevelRings() const {
    std::vector<TBevelRing> rings;
    int inset = 0;
    for (TPanelBevel b : {bevelOuter_, bevelInner_}) {
        if (b == bvNone) continue;
        for (int i = 0; i < bevelWidth_; ++i) rings.push_back({inset++, b == bvRaised});
    }
    return rings;
}

std::unique_ptr<ControlPeer> TPanel::MakePeer(Backend& backend, ControlPeer& parent) {
    return backend.CreatePanelPeer(*this, parent);
}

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

void TImage::SetPicture(std::shared_ptr<const TBitmap> picture) {
    picture_ = std::move(picture);
    TextChanged();
}

TRect TImage::PictureRect() const {
    if (!picture_ || picture_->Width <= 0 || picture_->Height <= 0) return {};
    if (stretch_) return {0, 0, Width(), Height()};
    int x = 0, y = 0;
    if (center_) {
        x = (Width() - picture_->Width) / 2;
        y = (Height() - picture_->Height) / 2;
    }
    return {x, y, x + picture_->Width, y + picture_->Height};
}

std::unique_ptr<ControlPeer> TImage::MakePeer(Backend& backend, ControlPeer& parent) {
    return backend.CreateImagePeer(*this, parent);
}

const PropertyTable& TImage::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        AddProperties(t);
        t.erase("Caption");
        t["Stretch"] = Setter<TImage>([](TImage& i, const PropertyValue& v) { i.SetStretch(v.Boolean()); });
        t["Center"] = Setter<TImage>([](TImage& i, const PropertyValue& v) { i.SetCenter(v.Boolean()); });
        t["Picture.Resource"] = Setter<TImage>([](TImage& i, const PropertyValue& v) {
            auto picture = LoadPicture(v.String());
            if (!picture) v.Fail("no picture resource '" + v.String() + "'");
            i.SetPicture(std::move(picture));
        });
        return t;
    }();
    return table;
}

}  // namespace vcl
