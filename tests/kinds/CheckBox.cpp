#include "CheckBox.h"

#include <algorithm>
#include <cctype>

#include "Canvas.h"
#include "Forms.h"
#include "Kinds.h"

namespace kinds {

using namespace vcl;

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetParentColor(true);  // it shows what it sits on, as a label does
}

void TCheckBox::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    StateChanged();
    NotifyAccessibility(this, acStates);
}

void TCheckBox::SetPressed(bool v) {
    if (v == pressed_) return;
    pressed_ = v;
    StateChanged();
}

void TCheckBox::Click() {
    if (!TakesInput()) return;
    SetChecked(!checked_);
    TControl::Click();
}

void TCheckBox::SpaceUp() {
    if (!pressed_) return;
    SetPressed(false);
    Click();
}

// The pointer as on a button: pressed while held inside, toggled when let
// go there. Where it is let go decides, not the last drag: a window system
// may fold the last motion into the release.
bool TCheckBox::MouseDown() {
    if (!CanFocus()) return true;
    SetFocus();
    SetPressed(true);
    return true;
}

void TCheckBox::MouseDrag(bool inside) {
    if (CanFocus()) SetPressed(inside);
}

void TCheckBox::MouseUp(bool inside) {
    const bool toggle = pressed_ && inside;
    SetPressed(false);
    if (toggle) Click();
}

unsigned TCheckBox::AccessibleStates() const {
    return TWinControl::AccessibleStates() | asFocusable | (checked_ ? asChecked : 0u);
}

std::string TCheckBox::AccessibleActionDescription(int index) const {
    return index == 0 ? "Toggles the check box" : "";
}

std::string TCheckBox::AccessibleKeyBinding(int index) const {
    const char letter = AccelChar(Caption());
    if (index != 0 || !letter) return {};
    return std::string("<Alt>") + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

bool TCheckBox::AccessibleActionEnabled(int index) const {
    const TForm* form = ParentForm();
    return index == 0 && form && form->Visible() && CanFocus() && !Application->Terminated();
}

void TCheckBox::DoAccessibleAction(int index) {
    if (AccessibleActionEnabled(index)) Click();
}

VCL_REGISTER_CONTROL_KIND(TCheckBox);

const PropertyTable& TCheckBox::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        AddProperties(t);
        t["Checked"] = Setter<TCheckBox>([](TCheckBox& c, const PropertyValue& v) { c.SetChecked(v.Boolean()); });
        t["OnClick"] = Setter<TCheckBox>([](TCheckBox& c, const PropertyValue& v) { c.OnClick = v.Handler(); });
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- look

namespace {
constexpr int kBox = 13;     // the box's side, as the desktops draw it at 96 dpi
constexpr int kGap = 4;      // between the box and the caption


// The classic mark: seven columns, three pixels each, falling then rising.
void DrawMark(TCanvas& canvas, int left, int top, TColor color) {
    static constexpr int kRise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) canvas.VLine(left + i, top + kRise[i], top + kRise[i] + 2, color);
}
}  // namespace

void TCheckBox::Paint(TCanvas& canvas) const {
    const int w = Width(), h = Height();
    canvas.FillRect({0, 0, w, h}, Color());
    const bool greyed = DrawnGreyed(*this);

    // A sunken box, centred on the height; grey inside while pressed or
    // greyed, as a field that takes no typing.
    const int top = (h - kBox) / 2;
    const TRect box{0, top, kBox, top + kBox};
    Frame3D(canvas, box, clBtnShadow, clBtnHighlight);
    Frame3D(canvas, Inflate(box, -1), cl3DDkShadow, cl3DLight);
    canvas.FillRect(Inflate(box, -2), pressed_ || greyed ? clBtnFace : clWindow);
    if (checked_) DrawMark(canvas, box.Left + 3, box.Top + 3, greyed ? clBtnShadow : clWindowText);

    const std::string text = StripAccelChars(Caption());
    const TextExtent e = canvas.MeasureText(Font(), text);
    const int x = kBox + kGap, y = (h - e.Height) / 2;
    DrawCaption(canvas, *this, x, y, text, AccelIndex(Caption()));
    // Around the caption, inside the control, only while its window has
    // the keyboard.
    const TForm* form = ParentForm();
    if (Focused() && form && form->WindowActive())
        canvas.FocusRect({x - 1, std::max(0, y - 1), std::min(w, x + e.Width + 1), std::min(h, y + e.Height + 1)},
                         clBlack);
}

}  // namespace kinds
