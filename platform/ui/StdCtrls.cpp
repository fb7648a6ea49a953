#include "StdCtrls.h"

#include <cctype>

#include "Canvas.h"
#include "Forms.h"
#include "Kinds.h"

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

VCL_REGISTER_CONTROL_KIND(TLabel);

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

VCL_REGISTER_CONTROL_KIND(TButton);

// As a desktop's buttons: pressed while the pointer holds it down inside,
// clicked when let go there.
bool TButton::MouseDown() {
    if (!CanFocus()) return true;
    SetFocus();
    SetPressed(true);
    return true;
}

void TButton::MouseDrag(bool inside) {
    if (CanFocus()) SetPressed(inside);
}

// Only where it is let go counts: a backend may fold the last move into
// the release.
void TButton::MouseUp(bool inside) {
    const bool click = pressed_ && inside;
    SetPressed(false);
    if (click) Click();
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

// ---------------------------------------------------------------- looks

void TLabel::Paint(TCanvas& canvas) const {
    // Its colour is its parent's unless it was given its own.
    canvas.FillRect({0, 0, Width(), Height()}, Color());
    const int underline = showAccelChar_ ? AccelIndex(Caption()) : -1;
    DrawCaption(canvas, *this, 0, 0, DisplayText(), underline);
}

void TButton::Paint(TCanvas& canvas) const {
    const int w = Width(), h = Height();
    canvas.FillRect({0, 0, w, h}, Color());
    // The button Enter would press has the heavy frame, and its bevel
    // moves one pixel in.
    TRect bevel{0, 0, w, h};
    if (Active()) {
        canvas.FrameRect(bevel, clBlack);
        bevel = Inflate(bevel, -1);
    }
    if (pressed_) {
        canvas.FrameRect(bevel, clBtnShadow);
    } else {
        Frame3D(canvas, bevel, clBtnHighlight, cl3DDkShadow);
        Frame3D(canvas, Inflate(bevel, -1), cl3DLight, clBtnShadow);
    }
    // The caption, centred, one pixel down and right while pressed, kept
    // off the bevel.
    const std::string text = StripAccelChars(Caption());
    const TextExtent e = canvas.MeasureText(Font(), text);
    const int shift = pressed_ ? 1 : 0;
    const TRect inside = Inflate(bevel, -2);
    canvas.PushClip({inside.Left, inside.Top, std::max(inside.Left, inside.Right),
                     std::max(inside.Top, inside.Bottom)});
    DrawCaption(canvas, *this, (w - e.Width) / 2 + shift, (h - e.Height) / 2 + shift, text,
            AccelIndex(Caption()));
    canvas.PopClip();
    // The focus rectangle only while its window has the keyboard.
    const TForm* form = ParentForm();
    if (Focused() && form && form->WindowActive()) canvas.FocusRect({4, 4, w - 4, h - 4}, clBlack);
}

}  // namespace vcl
