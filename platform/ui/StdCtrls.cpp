#include "StdCtrls.h"

#include "Forms.h"

namespace vcl {

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustBounds();
}

void TLabel::SetShowAccelChar(bool v) {
    showAccelChar_ = v;
    TextChanged();
}

std::string TLabel::DisplayText() const {
    return showAccelChar_ ? StripAccelChars(Caption()) : Caption();
}

void TLabel::TextChanged() {
    AdjustBounds();
    TControl::TextChanged();
}

void TLabel::AdjustBounds() {
    // Sizes need the screen's fonts; while the description is read, the
    // form sizes its labels once it is complete.
    TForm* form = ParentForm();
    if (!autoSize_ || !form || form->Loading()) return;
    const TextExtent e = Platform().MeasureText(Font(), form->PixelsPerInch(), DisplayText());
    SetBounds(Left(), Top(), e.Width, e.Height);
}

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

bool TButton::Active() const {
    const TForm* form = ParentForm();
    if (!form) return false;
    if (auto* focused = dynamic_cast<const TButton*>(form->ActiveControl()))
        return focused == this;
    return default_;
}

void TButton::Click() {
    if (modalResult_ != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TControl::Click();
}

}  // namespace vcl
