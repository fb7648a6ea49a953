/*
 * Keeps the tree of controls and the settings they show, and passes every change on to the
 * control's peer and to NotifyAccessibility. A control's parent link is separate from its owner: a
 * container's controls_ list does not own its children, and each child adds or removes itself
 * through SetParent. A TWinControl passes peer creation, peer destruction, scaling, LetGo and text
 * changes down to its children in the order they were attached. It creates its own peer before its
 * children's and destroys it after theirs, because each child's peer is made inside its parent's.
 * Fonts and colours resolve through the parent while ParentFont or ParentColor is set.
 */
#include "Controls.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Forms.h"

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // Detaching unlinks it from the parent's controls_ list, so that list never keeps a pointer to
    // a destroyed control.
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // The control is already out of the list when RemovingControl runs; TWinControl's version
        // hands the notice up to each enclosing container.
        parent_->RemovingControl(this);
    }
    parent_ = parent;
    // Appended, so controls_ keeps attach order, which is also the AccessibleChild index order.
    if (parent_) parent_->controls_.push_back(this);
}

TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return const_cast<TControl*>(c)->AsForm();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Unchanged bounds send no notice to the peer or to accessibility.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (peer_) peer_->BoundsChanged();
    NotifyAccessibility(this, acBounds);
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    TextChanged();
}

const TFont& TControl::Font() const {
    // A chain of ParentFont controls resolves to the nearest ancestor with its own font; a control
    // with no parent uses font_ even while ParentFont is set.
    return parentFont_ && parent_ ? parent_->Font() : font_;
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    parentFont_ = false;
    TextChanged();
}

void TControl::SetParentFont(bool v) {
    if (v == parentFont_) return;
    // Copies the inherited font before unlinking, so the text looks the same until a font is set.
    if (!v) font_ = Font();  // keep what is shown until changed
    parentFont_ = v;
    TextChanged();
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    // Disabling also lets go of any press in progress; in a container the release reaches every
    // child.
    if (!v) LetGo();
    StateChanged();
    NotifyAccessibility(this, acStates);
}

bool TControl::EnabledWithParents() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Enabled()) return false;
    return true;
}

void TControl::StateChanged() {
    if (peer_) peer_->StateChanged();
}

TColor TControl::Color() const {
    return parentColor_ && parent_ ? parent_->Color() : color_;
}

void TControl::SetColor(TColor c) {
    color_ = c;
    parentColor_ = false;
    TextChanged();
}

void TControl::SetParentColor(bool v) {
    if (v == parentColor_) return;
    if (!v) color_ = Color();  // keep what is shown until changed
    parentColor_ = v;
    TextChanged();
}

void TControl::TextChanged() {
    if (peer_) peer_->CaptionChanged();
    NotifyAccessibility(this, acName | acText);
}

void TControl::CreatePeer(ControlPeer* parentPeer) {
    // Creates the peer at most once, and only inside an existing parent peer.
    if (!peer_ && parentPeer) peer_ = Platform().CreatePeer(*this, *parentPeer);
}

void TControl::DestroyPeer() { peer_.reset(); }

int MulDiv(int v, int m, int d) {
    const long long p = static_cast<long long>(v) * m;
    // Rounds half away from zero: 5*3/2 gives (15+1)/2 = 8, and -5*3/2 gives -8.
    return static_cast<int>(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

void TControl::ScaleBy(int m, int d) {
    // Each edge value is rounded on its own; left 10 and width 15 at 3/2 become 15 and 23.
    SetBounds(MulDiv(left_, m, d), MulDiv(top_, m, d), MulDiv(width_, m, d), MulDiv(height_, m, d));
}

TWinControl::~TWinControl() {
    // Iterates a copy because SetParent erases from controls_; the children stay alive, since
    // their owner frees them, but lose their parent.
    for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible()) return false;
    // Needs this control and every parent visible, all of them enabled, and a form at the top.
    return EnabledWithParents() && ParentForm() != nullptr;
}

void TWinControl::RemovingControl(TControl* control) {
    if (TWinControl* p = Parent()) p->RemovingControl(control);
}

void TWinControl::CreatePeer(ControlPeer* parentPeer) {
    TControl::CreatePeer(parentPeer);
    // When no peer could be made, Peer() is null and no child peer is created either.
    for (TControl* c : controls_) c->CreatePeer(Peer());
}

void TWinControl::DestroyPeer() {
    // Child peers go first, since they were made inside this one.
    for (TControl* c : controls_) c->DestroyPeer();
    TControl::DestroyPeer();
}

void TWinControl::ScaleBy(int m, int d) {
    TControl::ScaleBy(m, d);
    for (TControl* c : controls_) c->ScaleBy(m, d);
}

void TWinControl::LetGo() {
    for (TControl* c : controls_) c->LetGo();
}

void TWinControl::TextChanged() {
    TControl::TextChanged();
    // Children that take this control's font follow it.
    for (TControl* c : controls_)
        if (c->ParentFont()) c->TextChanged();
}

TControl* TWinControl::AccessibleChild(int index) const {
    // Any index outside 0 to AccessibleChildCount()-1 gives null.
    return index >= 0 && index < AccessibleChildCount() ? controls_[static_cast<std::size_t>(index)] : nullptr;
}

namespace {
// One process-wide observer; null until one is set.
TAccessibilityObserver* accessibilityObserver = nullptr;
}  // namespace

TAccessibilityObserver* AccessibilityObserver() { return accessibilityObserver; }
void SetAccessibilityObserver(TAccessibilityObserver* observer) { accessibilityObserver = observer; }

int PropertyValue::IntIn(long long low, long long high) const {
    const long long v = Int();
    // The bounds are inclusive.
    if (v < low || v > high) Fail("'" + Name() + "' out of range");
    return static_cast<int>(v);
}

void TControl::AddProperties(PropertyTable& t) {
    // Each position setter goes through SetBounds, so one edge changes at a time.
    t["Left"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetLeft(static_cast<int>(v.Int())); });
    t["Top"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetTop(static_cast<int>(v.Int())); });
    t["Width"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetWidth(static_cast<int>(v.Int())); });
    t["Height"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetHeight(static_cast<int>(v.Int())); });
    t["Caption"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetCaption(v.String()); });
    t["Enabled"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetEnabled(v.Boolean()); });
    t["ParentFont"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetParentFont(v.Boolean()); });
    t["ParentColor"] = Setter<TControl>([](TControl& c, const PropertyValue& v) { c.SetParentColor(v.Boolean()); });
    t["Color"] = Setter<TControl>([](TControl& c, const PropertyValue& v) {
        c.SetColor(v.Enum({{"clBtnFace", clBtnFace}, {"clWindow", clWindow}, {"clWindowText", clWindowText},
                           {"clBlack", clBlack}, {"clWhite", clWhite}}));
    });
    // Font.X edits one part of the font the control shows now.
    auto font = [](auto edit) {
        return Setter<TControl>([edit](TControl& c, const PropertyValue& v) {
            // Starts from the font shown now, which may be the parent's, and SetFont then clears
            // ParentFont. A later Font.X entry builds on the earlier ones.
            TFont f = c.Font();
            edit(f, v);
            c.SetFont(f);
        });
    };
    t["Font.Name"] = font([](TFont& f, const PropertyValue& v) { f.Name = v.String(); });
    t["Font.Height"] = font([](TFont& f, const PropertyValue& v) {
        const int h = v.IntIn(-1000, 1000);
        // Heights from -1000 to 1000 are accepted, except 0.
        if (h == 0) v.Fail("'Font.Height' out of range");
        f.Height = h;
    });
    t["Font.Style"] = font([](TFont& f, const PropertyValue& v) {
        f.Style = v.Flags({{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                           {"fsStrikeOut", fsStrikeOut}});
    });
    t["Font.Color"] = font([](TFont& f, const PropertyValue& v) {
        f.Color = v.Enum({{"clWindowText", clWindowText}, {"clBlack", clBlack}, {"clWhite", clWhite}});
    });
    t["Font.Charset"] = font([](TFont& f, const PropertyValue& v) {
        f.Charset = v.Enum({{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"ANSI_CHARSET", 0}});
    });
}

void TWinControl::AddProperties(PropertyTable& t) {
    TControl::AddProperties(t);
    // Only 0 to 1000 can be read, so the default of -1 cannot come from a description.
    t["TabOrder"] = Setter<TWinControl>([](TWinControl& c, const PropertyValue& v) { c.SetTabOrder(v.IntIn(0, 1000)); });
    t["TabStop"] = Setter<TWinControl>([](TWinControl& c, const PropertyValue& v) { c.SetTabStop(v.Boolean()); });
}

std::string StripAccelChars(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // A lone "&" is dropped, including a trailing one, and "&&" keeps one: "Save && E&xit"
            // gives "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

int AccelIndex(const std::string& caption) {
    int shown = 0;
    for (std::size_t i = 0; i < caption.size(); ++i, ++shown) {
        if (caption[i] != '&') continue;
        if (i + 1 >= caption.size()) return -1;
        if (caption[i + 1] != '&') return shown;
        // The "&&" pair counts as one shown character: in "A&&B&c" the index is 3, the "c" of
        // "A&Bc".
        ++i;  // "&&" shows one "&"
    }
    return -1;
}

char AccelChar(const std::string& caption) {
    const int i = AccelIndex(caption);
    // Gives the letter as written, without changing its case.
    return i < 0 ? 0 : StripAccelChars(caption)[static_cast<std::size_t>(i)];
}

// ------------------------------------------------ controls on their form

int TControl::DesignPixelsPerInch() const {
    const TForm* form = ParentForm();
    // Without a form, 96 is used.
    return form ? form->PixelsPerInch() : 96;
}

unsigned TControl::AccessibleStates() const {
    const TForm* form = ParentForm();
    if (!form) return 0;
    bool visible = true;
    // The walk stops below the form, so the form's own visibility counts only toward asShowing.
    for (const TControl* p = this; p && p != form; p = p->Parent())
        if (!p->Visible()) visible = false;
    const bool shown = form->Visible();
    unsigned s = 0;
    if (visible) s |= asVisible;
    if (visible && shown) s |= asShowing;
    if (EnabledWithParents()) s |= asEnabled;
    // Focused needs it to be the form's active control while the form is shown and its window is
    // active.
    if (form->ActiveControl() == this && shown && form->WindowActive()) s |= asFocused;
    return s;
}

std::optional<TRect> TControl::AccessibleCharacterRect(int offset) const {
    const std::string text = AccessibleText();
    const TForm* form = ParentForm();
    // Null off a form and for any offset outside the text.
    if (!form || offset < 0 || offset >= static_cast<int>(text.size())) return std::nullopt;
    auto width = [&](int n) {
        return Platform().MeasureText(Font(), form->PixelsPerInch(),
                                      std::string_view(text).substr(0, static_cast<std::size_t>(n))).Width;
    };
    const int x0 = width(offset), x1 = width(offset + 1);
    // The cell runs from the width of the text before the character to the width through it, never
    // narrower than zero, and spans the whole control height.
    return TRect{x0, 0, std::max(x0, x1), Height()};
}

bool TWinControl::AccessibleGrabFocus() {
    const TForm* form = ParentForm();
    // The base AccessibleStates never adds asFocusable, so only kinds that override it get past
    // this test. CanFocus already requires a form, which makes form non-null here.
    if (!(AccessibleStates() & asFocusable) || !CanFocus() || !form->Visible()) return false;
    SetFocus();
    return true;
}

bool TControl::Focused() const {
    TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    if (TForm* form = ParentForm()) form->SetActiveControl(this);
}

bool TControl::TakesInput() const {
    // Input queued behind the event that terminated the application is not
    // acted on.
    return !Application->Terminated() && EnabledWithParents();
}

void TControl::Click() {
    if (!TakesInput()) return;
    try {
        // An exception from the handler goes to the application's HandleException and does not
        // leave Click.
        if (OnClick) OnClick(this);
    } catch (...) {
        Application->HandleException();
    }
}

}  // namespace vcl
