#include "Forms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "FormReader.h"
#include "Published.h"

namespace vcl {

namespace {
// Every control on the form, depth first in creation order.
void Collect(const TWinControl& parent, std::vector<TControl*>& out) {
    for (TControl* c : parent.Controls()) {
        out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) Collect(*w, out);
    }
}

// Focusable controls in tab order: by TabOrder within each parent, parents
// before their children.
void TabList(const TWinControl& parent, std::vector<TWinControl*>& out, bool tabStopsOnly) {
    std::vector<TWinControl*> wins;
    for (TControl* c : parent.Controls())
        if (auto* w = dynamic_cast<TWinControl*>(c)) wins.push_back(w);
    std::stable_sort(wins.begin(), wins.end(), [](TWinControl* a, TWinControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    for (TWinControl* w : wins) {
        if (w->CanFocus() && (w->TabStop() || !tabStopsOnly)) out.push_back(w);
        if (w->Visible() && w->Enabled()) TabList(*w, out, tabStopsOnly);
    }
}
}  // namespace

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    SetParentFont(false);
    SetVisibleFlag(false);
}

TForm::~TForm() {
    DestroyPeer();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    sizeIsClient_ = false;
    TWinControl::SetBounds(left, top, width, height);
    clientWidth_ = width - frameLeft_ - frameRight_;
    clientHeight_ = height - frameTop_ - frameBottom_;
}

void TForm::SetClientWidth(int v) {
    sizeIsClient_ = true;
    clientWidth_ = v;
    TControl::SetBounds(Left(), Top(), v + frameLeft_ + frameRight_, Height());
}

void TForm::SetClientHeight(int v) {
    sizeIsClient_ = true;
    clientHeight_ = v;
    TControl::SetBounds(Left(), Top(), Width(), v + frameTop_ + frameBottom_);
}

void TForm::SetFrame(int left, int top, int right, int bottom) {
    frameLeft_ = left;
    frameTop_ = top;
    frameRight_ = right;
    frameBottom_ = bottom;
    if (sizeIsClient_) {
        TControl::SetBounds(Left(), Top(), clientWidth_ + left + right, clientHeight_ + top + bottom);
    } else {
        clientWidth_ = Width() - left - right;
        clientHeight_ = Height() - top - bottom;
    }
}

FormPeer* TForm::FormPeerPtr() const { return static_cast<FormPeer*>(Peer()); }

void TForm::HandleNeeded() {
    if (Peer()) return;
    // Every other form belongs to the main one, whose window must exist
    // first.
    FormPeer* owner = nullptr;
    if (TForm* main = Application->MainForm(); main && main != this) {
        main->HandleNeeded();
        owner = main->FormPeerPtr();
    }
    SetPeer(Platform().CreateFormPeer(*this, owner));
    for (TControl* c : Controls()) c->CreatePeer(Peer());
}

TPoint TForm::PlaceIn(const TRect& area, int w, int h) const {
    int x = Left(), y = Top();
    if (position_ == poScreenCenter) {
        x = area.Left + (area.Width() - w) / 2;
        y = area.Top + (area.Height() - h) / 2;
    }
    x = std::max(area.Left, std::min(x, area.Right - w));
    y = std::max(area.Top, std::min(y, area.Bottom - h));
    return {x, y};
}

TForm::FrameRules TForm::WindowFrame() const {
    FrameRules r;
    r.Border = r.Title = r.Movable = borderStyle_ != bsNone;
    r.Resizable = borderStyle_ == bsSizeable;
    r.SystemMenu = r.Close = r.Border && (borderIcons_ & biSystemMenu);
    // A dialog frame has no minimise or maximise box; a fixed one may be
    // maximised, though not resized.
    r.Minimize = r.SystemMenu && borderStyle_ != bsDialog && (borderIcons_ & biMinimize);
    r.Maximize = r.SystemMenu && borderStyle_ != bsDialog && (borderIcons_ & biMaximize);
    return r;
}

void TForm::WindowBoundsChanged(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    clientWidth_ = width - frameLeft_ - frameRight_;
    clientHeight_ = height - frameTop_ - frameBottom_;
}

bool TForm::IsDialog() const {
    return (modal_ || borderStyle_ != bsSizeable) && Application->MainForm() != this;
}

void TForm::Load(const PublishedTable& table) {
    loading_ = true;
    try {
        ReadForm(*this, table);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    Loaded();
}

void TForm::Loaded() {
    ScaleToText();
    std::vector<TControl*> all;
    Collect(*this, all);
    for (TControl* c : all) c->Loaded();
}

void TForm::ScaleToText() {
    // A screen whose text is taller or shorter than at design gets the form
    // scaled in the same proportion.
    const int measured = Platform().MeasureControlText(*this, "0").Height;
    if (textHeight_ > 0 && measured > 0 && measured != textHeight_) {
        ScaleBy(measured, textHeight_);
        textHeight_ = measured;
    }
}

void TForm::ScreenChanged() {
    ScaleToText();
    TControl::TextChanged();
    std::vector<TControl*> all;
    Collect(*this, all);
    for (TControl* c : all) c->TextChanged();
}

void TForm::ScaleBy(int m, int d) {
    if (sizeIsClient_) {
        SetClientWidth(MulDiv(clientWidth_, m, d));
        SetClientHeight(MulDiv(clientHeight_, m, d));
    } else {
        TControl::SetBounds(Left(), Top(), MulDiv(Width(), m, d), MulDiv(Height(), m, d));
    }
    for (TControl* c : Controls()) c->ScaleBy(m, d);
}

void TForm::DoCreate() {
    try {
        if (OnCreate) OnCreate(this);
    } catch (...) {
        Application->HandleException();
    }
}

void TForm::Show() {
    HandleNeeded();
    SetVisibleFlag(true);
    if (!activeControl_) SetActiveControl(FindNextControl(nullptr, true, true));
    ButtonsChanged();
    FormPeerPtr()->Show();
    NotifyAccessibility(nullptr, acShownForms | acStates);
}

void TForm::Hide() {
    if (!Visible()) return;
    SetVisibleFlag(false);
    if (FormPeer* p = FormPeerPtr()) p->Hide();
    NotifyAccessibility(nullptr, acShownForms | acStates);
}

TModalResult TForm::ShowModal() {
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    TForm* owner = nullptr;
    for (TForm* f : Application->Forms())
        if (f != this && f->Visible() && f->Enabled()) owner = f;
    const std::vector<TForm*> disabled = Application->DisableFormsFor(this);
    HandleNeeded();
    FormPeerPtr()->SetModalFor(owner);
    modal_ = true;
    NotifyAccessibility(this, acStates);
    modalResult_ = mrNone;
    Show();
    while (modalResult_ == mrNone) {
        Platform().WaitAndDispatch();
        if (Application->Terminated()) modalResult_ = mrCancel;
    }
    Hide();
    modal_ = false;
    FormPeerPtr()->SetModalFor(nullptr);
    NotifyAccessibility(this, acStates);
    Application->EnableForms(disabled);
    return modalResult_;
}

void TForm::SetModalResult(TModalResult v) {
    modalResult_ = v;
    if (modal_ && v != mrNone) Platform().Wake();
}

void TForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
    } else if (Application->MainForm() == this) {
        Application->Terminate();
    } else {
        Hide();
    }
}

void TForm::CloseRequested() {
    if (!Enabled()) return;
    try {
        Close();
    } catch (...) {
        Application->HandleException();
    }
}

void TForm::SetActiveControl(TWinControl* control) {
    if (control == activeControl_) return;
    TWinControl* previous = activeControl_;
    activeControl_ = control;
    for (TWinControl* c : {previous, control})
        if (c && c->Peer() && !c->FollowsFocus()) c->Peer()->FocusChanged();
    for (TWinControl* c : {previous, control})
        if (c) NotifyAccessibility(c, acStates);
    // The heavy frame follows the focus from button to button.
    ButtonsChanged();
}

void TForm::ButtonsChanged() {
    std::vector<TControl*> all;
    Collect(*this, all);
    for (TControl* c : all)
        if (c->Peer() && c->FollowsFocus()) c->Peer()->FocusChanged();
}

void TForm::RemovingControl(TControl* control) {
    if (spaceDown_ == control) spaceDown_ = nullptr;
    if (captured_ == control) captured_ = nullptr;
    if (activeControl_ == control) SetActiveControl(nullptr);
}

bool TForm::DialogKeyUp(int key) {
    if (key != VK_SPACE) return false;
    TWinControl* c = spaceDown_;
    spaceDown_ = nullptr;
    if (c) c->SpaceUp();
    return true;
}

void TForm::LetGo() {
    spaceDown_ = nullptr;
    captured_ = nullptr;
    TWinControl::LetGo();
}

namespace {
// Where `c` lies in its form's client area.
TRect ClientRect(const TControl& c) {
    int x = 0, y = 0;
    for (const TControl* p = &c; p && !dynamic_cast<const TForm*>(p); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
    return {x, y, x + c.Width(), y + c.Height()};
}

bool Contains(const TRect& r, int x, int y) { return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom; }

TControl* DeepestAt(const TWinControl& parent, int x, int y) {
    const auto& controls = parent.Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || !Contains({c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()}, x, y))
            continue;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* deeper = DeepestAt(*w, x - c->Left(), y - c->Top())) return deeper;
        return c;
    }
    return nullptr;
}
}  // namespace

TControl* TForm::ControlAt(int x, int y) const { return DeepestAt(*this, x, y); }

void TForm::PointerDown(int x, int y) {
    if (!Enabled() || captured_) return;
    TControl* c = ControlAt(x, y);
    if (c && c->MouseDown()) captured_ = c;
}

void TForm::PointerMove(int x, int y) {
    if (captured_) captured_->MouseDrag(Contains(ClientRect(*captured_), x, y));
}

void TForm::PointerUp(int x, int y) {
    TControl* c = captured_;
    captured_ = nullptr;
    if (c) c->MouseUp(Contains(ClientRect(*c), x, y));
}

void TForm::PointerLeave() {
    if (captured_) captured_->MouseDrag(false);
}

TWinControl* TForm::FindNextControl(TWinControl* from, bool forward, bool tabStopsOnly) const {
    std::vector<TWinControl*> list;
    TabList(*this, list, tabStopsOnly);
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) return forward ? list.front() : list.back();
    const std::size_t n = list.size();
    std::size_t i = static_cast<std::size_t>(it - list.begin());
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    return list[i];
}

TControl* TForm::PressedBy(int key) const {
    if (key == VK_RETURN && activeControl_ && activeControl_->TakesEnter()) return activeControl_;
    std::vector<TControl*> all;
    Collect(*this, all);
    for (TControl* c : all)
        if (c->CanFocus() && (key == VK_RETURN ? c->PressesOnEnter() : c->PressesOnEscape())) return c;
    return nullptr;
}

bool TForm::DialogKey(int key, bool shift, bool alt) {
    if (!Enabled()) return true;
    switch (key) {
    case VK_TAB:
        if (alt) return false;
        if (TWinControl* next = FindNextControl(activeControl_, !shift, true)) next->SetFocus();
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (alt) return false;
        // Among the tab stops too: containers such as panels never take it.
        if (TWinControl* next = FindNextControl(activeControl_, key == VK_RIGHT || key == VK_DOWN, true))
            next->SetFocus();
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        // Without a default or cancel button the key presses nothing, and
        // never closes the window.
        if (TControl* c = PressedBy(key)) c->Click();
        return true;
    case VK_SPACE:
        if (alt) return false;
        spaceDown_ = activeControl_;
        if (spaceDown_) spaceDown_->SpaceDown();
        return true;
    default:
        return false;
    }
}

bool TForm::DialogChar(char c, bool /*alt*/) {
    // No control here takes text, so the letter alone works as Alt+letter.
    if (!Enabled() || c == 0) return false;
    const int lower = std::tolower(static_cast<unsigned char>(c));
    std::vector<TControl*> all;
    Collect(*this, all);
    for (TControl* ctl : all) {
        const char accel = ctl->Accelerator();
        if (accel && ctl->CanFocus() && std::tolower(static_cast<unsigned char>(accel)) == lower) {
            ctl->Click();
            return true;
        }
    }
    return false;
}

void TForm::SetWindowActive(bool v) {
    if (v == windowActive_) return;
    windowActive_ = v;
    // A key held down there is let go without acting.
    if (!v) {
        TWinControl* c = spaceDown_;
        spaceDown_ = nullptr;
        if (c) c->LetGo();
    }
    NotifyAccessibility(this, acStates);
}

void TForm::Painted() {
    if (TAccessibilityObserver* o = AccessibilityObserver()) o->Painted(*this);
}

bool TForm::PreviewKey(bool press) {
    TAccessibilityObserver* o = AccessibilityObserver();
    return o && o->KeyOffered(*this, press);
}

TAccessibleRole TForm::AccessibleRole() const {
    return IsDialog() ? TAccessibleRole::Dialog : TAccessibleRole::Frame;
}

unsigned TForm::AccessibleStates() const {
    unsigned s = 0;
    if (Visible()) s |= asVisible | asShowing;
    if (Visible() && windowActive_) s |= asActive;
    if (Enabled()) s |= asEnabled;
    if (modal_) s |= asModal;
    if (WindowFrame().Resizable) s |= asResizable;
    return s;
}

const PropertyTable& TForm::Properties() {
    static const PropertyTable table = [] {
        PropertyTable t;
        TControl::AddProperties(t);
        t["ClientWidth"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.SetClientWidth(static_cast<int>(v.Int())); });
        t["ClientHeight"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.SetClientHeight(static_cast<int>(v.Int())); });
        t["Position"] = Setter<TForm>([](TForm& f, const PropertyValue& v) {
            f.SetPosition(static_cast<TPosition>(v.Enum({{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}})));
        });
        t["BorderStyle"] = Setter<TForm>([](TForm& f, const PropertyValue& v) {
            f.SetBorderStyle(static_cast<TFormBorderStyle>(v.Enum(
                {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}})));
        });
        t["BorderIcons"] = Setter<TForm>([](TForm& f, const PropertyValue& v) {
            f.SetBorderIcons(v.Flags({{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                                      {"biMaximize", biMaximize}, {"biHelp", biHelp}}));
        });
        t["PixelsPerInch"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.SetPixelsPerInch(v.IntIn(24, 960)); });
        t["TextHeight"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.SetTextHeight(v.IntIn(1, 1000)); });
        t["OnCreate"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.OnCreate = v.Handler(); });
        return t;
    }();
    return table;
}

}  // namespace vcl
