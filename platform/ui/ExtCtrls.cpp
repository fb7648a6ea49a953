#include "ExtCtrls.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

TImage::TImage(TComponent* owner) : TControl(owner) {}

void TImage::SetPicture(std::shared_ptr<const TBitmap> picture) {
    picture_ = std::move(picture);
    TextChanged();
}

}  // namespace vcl
