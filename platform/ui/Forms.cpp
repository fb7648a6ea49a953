/*
 * Keeps a form's outer size and client size consistent with the frame the backend reports, creates
 * its window after the main form's, loads and rescales its description, and shows it plainly or
 * modally. sizeIsClient_ records whether the size was last given as outer bounds or as client
 * area, and SetFrame, ScaleBy and window reports recompute the other measure from it. Load reads
 * the description through ReadForm, then scales the form to the measured text and lets every
 * control finish loading. ShowModal disables the other forms, dispatches events until a modal
 * result is set or the application terminates, and then undoes each step in reverse.
 */
#include "Forms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "FormInput.h"
#include "FormReader.h"
#include "Published.h"

namespace vcl {

// Every control on the form, depth first in creation order.
void CollectControls(const TWinControl& parent, std::vector<TControl*>& out) {
    // A windowed child's own controls are listed right after it, before its next sibling.
    for (TControl* c : parent.Controls()) {
        out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) CollectControls(*w, out);
    }
}

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    SetParentFont(false);
    SetVisibleFlag(false);
}

TForm::~TForm() {
    DestroyPeer();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // Outer bounds now rule, so a later SetFrame keeps them and shrinks the client area instead;
    // e.g. width 300 with a frame of 4 and 4 leaves a client width of 292.
    sizeIsClient_ = false;
    TWinControl::SetBounds(left, top, width, height);
    clientWidth_ = width - frameLeft_ - frameRight_;
    clientHeight_ = height - frameTop_ - frameBottom_;
}

void TForm::SetClientWidth(int v) {
    sizeIsClient_ = true;
    clientWidth_ = v;
    // Calls TControl::SetBounds rather than this class's SetBounds, which would clear
    // sizeIsClient_ again.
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
    // A client size keeps its size and the window grows around it: client width 200 with frames of
    // 4 and 4 gives an outer width of 208.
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
    // Any other form's window is owned by the main form's, so the main form's window is created
    // first.
    if (TForm* main = Application->MainForm(); main && main != this) {
        main->HandleNeeded();
        owner = main->FormPeerPtr();
    }
    SetPeer(Platform().CreateFormPeer(*this, owner));
    // Child peers are created only after the form's own peer exists, as their parent.
    for (TControl* c : Controls()) c->CreatePeer(Peer());
}

TPoint TForm::PlaceIn(const TRect& area, int w, int h) const {
    int x = Left(), y = Top();
    if (position_ == poScreenCenter) {
        // For example, an area starting at 0 and 1024 wide with w = 400 gives x = 312.
        x = area.Left + (area.Width() - w) / 2;
        y = area.Top + (area.Height() - h) / 2;
    }
    // Clamping to the right edge happens first and to the left edge last, so an oversized window
    // keeps its left edge: an area from 0 to 800 with w = 1000 gives min(x, -200), then max(0,
    // -200) = 0.
    x = std::max(area.Left, std::min(x, area.Right - w));
    y = std::max(area.Top, std::min(y, area.Bottom - h));
    return {x, y};
}

TForm::FrameRules TForm::WindowFrame() const {
    FrameRules r;
    r.Border = r.Title = r.Movable = borderStyle_ != bsNone;
    r.Resizable = borderStyle_ == bsSizeable;
    // The close box exists only with the system menu.
    r.SystemMenu = r.Close = r.Border && (borderIcons_ & biSystemMenu);
    // A dialog frame has no minimise or maximise box; a fixed one may be
    // maximised, though not resized.
    r.Minimize = r.SystemMenu && borderStyle_ != bsDialog && (borderIcons_ & biMinimize);
    r.Maximize = r.SystemMenu && borderStyle_ != bsDialog && (borderIcons_ & biMaximize);
    return r;
}

void TForm::WindowBoundsChanged(int left, int top, int width, int height) {
    // The client area first: the peer, told of the bounds, reads it.
    clientWidth_ = width - frameLeft_ - frameRight_;
    clientHeight_ = height - frameTop_ - frameBottom_;
    TControl::SetBounds(left, top, width, height);
}

bool TForm::IsDialog() const {
    return (modal_ || borderStyle_ != bsSizeable) && Application->MainForm() != this;
}

void TForm::Load(const PublishedTable& table) {
    loading_ = true;
    // loading_ is cleared on failure too, and the error is passed on; Loaded runs only after a
    // successful read.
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
    // The form is scaled before any control's Loaded runs, so the controls finish at their final
    // size.
    ScaleToText();
    std::vector<TControl*> all;
    CollectControls(*this, all);
    for (TControl* c : all) c->Loaded();
}

void TForm::ScaleToText() {
    // A screen whose text is taller or shorter than at design gets the form
    // scaled in the same proportion.
    const int measured = Platform().MeasureControlText(*this, "0").Height;
    // Zero guards keep ScaleBy from dividing by zero. For a design height of 13 and a measured 16,
    // ScaleBy(16, 13) takes an outer width of 208 to 256. Storing the measured height makes a
    // later call scale only by any further change.
    if (textHeight_ > 0 && measured > 0 && measured != textHeight_) {
        ScaleBy(measured, textHeight_);
        textHeight_ = measured;
    }
}

void TForm::ScreenChanged() {
    ScaleToText();
    TControl::TextChanged();
    std::vector<TControl*> all;
    CollectControls(*this, all);
    for (TControl* c : all) c->TextChanged();
}

void TForm::ScaleBy(int m, int d) {
    // A size given as client area is scaled as client area, so the frame itself keeps its size.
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
        // An exception from OnCreate is reported and does not escape.
        if (OnCreate) OnCreate(this);
    } catch (...) {
        Application->HandleException();
    }
}

void TForm::Show() {
    HandleNeeded();
    SetVisibleFlag(true);
    // When nothing has the focus, the first tab stop gets it.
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
    // The owner is the last visible, enabled form in the application's list.
    for (TForm* f : Application->Forms())
        if (f != this && f->Visible() && f->Enabled()) owner = f;
    const std::vector<TForm*> disabled = Application->DisableFormsFor(this);
    HandleNeeded();
    FormPeerPtr()->SetModalFor(owner);
    modal_ = true;
    NotifyAccessibility(this, acStates);
    modalResult_ = mrNone;
    Show();
    // WaitAndDispatch blocks until an event arrives; a closing application ends the loop as a
    // cancel.
    while (modalResult_ == mrNone) {
        Platform().WaitAndDispatch();
        if (Application->Terminated()) modalResult_ = mrCancel;
    }
    // The steps before the loop are undone in reverse order, re-enabling exactly the forms that
    // were disabled.
    Hide();
    modal_ = false;
    FormPeerPtr()->SetModalFor(nullptr);
    NotifyAccessibility(this, acStates);
    Application->EnableForms(disabled);
    return modalResult_;
}

void TForm::SetModalResult(TModalResult v) {
    modalResult_ = v;
    // Wakes the dispatch wait so the modal loop sees the new result.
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
    // A disabled form, such as one beneath a modal form, ignores the request.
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
    // Controls that follow the focus are skipped here because ButtonsChanged below notifies them.
    for (TWinControl* c : {previous, control})
        if (c && c->Peer() && !c->FollowsFocus()) c->Peer()->FocusChanged();
    for (TWinControl* c : {previous, control})
        if (c) NotifyAccessibility(c, acStates);
    // The heavy frame follows the focus from button to button.
    ButtonsChanged();
}

void TForm::ButtonsChanged() {
    std::vector<TControl*> all;
    CollectControls(*this, all);
    for (TControl* c : all)
        if (c->Peer() && c->FollowsFocus()) c->Peer()->FocusChanged();
}

void TForm::RemovingControl(TControl* control) {
    // Clears every stored pointer to the removed control; losing the active one also moves the
    // focus to nothing.
    if (spaceDown_ == control) spaceDown_ = nullptr;
    if (captured_ == control) captured_ = nullptr;
    if (activeControl_ == control) SetActiveControl(nullptr);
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
    // Built once, on the first call. The base control properties are added first, then the form's
    // own.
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
        // IntIn restricts the value to the given range.
        t["PixelsPerInch"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.SetPixelsPerInch(v.IntIn(24, 960)); });
        t["TextHeight"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.SetTextHeight(v.IntIn(1, 1000)); });
        t["OnCreate"] = Setter<TForm>([](TForm& f, const PropertyValue& v) { f.OnCreate = v.Handler(); });
        return t;
    }();
    return table;
}

}  // namespace vcl
