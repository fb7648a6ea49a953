#include "StdCtrls.h"

#include <cctype>

#include "Forms.h"

namespace vcl {

TLabel::TLabel(TComponent* owner) : TControl(owner) { SetParentColor(true); }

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
    const TextExtent e = Platform().MeasureControlText(*this, DisplayText());
    SetBounds(Left(), Top(), e.Width, e.Height);
}

std::unique_ptr<ControlPeer> TLabel::MakePeer(Backend& backend, ControlPeer& parent) {
    return backend.CreateLabelPeer(*this, parent);
}

const PropertyTable& TLabel::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        AddProperties(t);
        t["AutoSize"] = Setter<TLabel>([](TLabel& l, const PropertyValue& v) { l.SetAutoSize(v.Boolean()); });
        t["ShowAccelChar"] = Setter<TLabel>([](TLabel& l, const PropertyValue& v) { l.SetShowAccelChar(v.Boolean()); });
        return t;
    }();
    return table;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

bool TButton::Active() const {
    const TForm* form = ParentForm();
    if (!form) return false;
    // A focused control that takes Enter itself takes it from the default.
    if (const TWinControl* focused = form->ActiveControl(); focused && focused->TakesEnter())
        return focused == this;
    return default_;
}

void TButton::SetPressed(bool v) {
    if (v == pressed_) return;
    pressed_ = v;
    StateChanged();
}

void TButton::SpaceUp() {
    if (!pressed_) return;
    SetPressed(false);
    Click();
}

void TButton::SetDefault(bool v) {
    if (v == default_) return;
    default_ = v;
    if (TForm* form = ParentForm()) form->ButtonsChanged();
    NotifyAccessibility(this, acStates);
}

void TButton::Click() {
    if (!TakesInput()) return;
    if (modalResult_ != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TControl::Click();
}

unsigned TButton::AccessibleStates() const {
    return TWinControl::AccessibleStates() | asFocusable | (default_ ? asDefault : 0u);
}

std::string TButton::AccessibleActionName(int index) const { return index == 0 ? "click" : ""; }

std::string TButton::AccessibleActionDescription(int index) const { return index == 0 ? "Clicks the button" : ""; }

std::string TButton::AccessibleKeyBinding(int index) const {
    const char letter = AccelChar(Caption());
    if (index != 0 || !letter) return {};
    return std::string("<Alt>") + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

bool TButton::AccessibleActionEnabled(int index) const {
    const TForm* form = ParentForm();
    return index == 0 && form && form->Visible() && CanFocus() && !Application->Terminated();
}

void TButton::DoAccessibleAction(int index) {
    if (AccessibleActionEnabled(index)) Click();
}

std::unique_ptr<ControlPeer> TButton::MakePeer(Backend& backend, ControlPeer& parent) {
    return backend.CreateButtonPeer(*this, parent);
}

const PropertyTable& TButton::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        AddProperties(t);
        t["Default"] = Setter<TButton>([](TButton& b, const PropertyValue& v) { b.SetDefault(v.Boolean()); });
        t["Cancel"] = Setter<TButton>([](TButton& b, const PropertyValue& v) { b.SetCancel(v.Boolean()); });
        t["ModalResult"] = Setter<TButton>([](TButton& b, const PropertyValue& v) {
            b.SetModalResult(v.Enum({{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}}));
        });
        t["OnClick"] = Setter<TButton>([](TButton& b, const PropertyValue& v) { b.OnClick = v.Handler(); });
        return t;
    }();
    return table;
}

}  // namespace vcl
