#include "Controls.h"

#include <algorithm>
#include <cctype>

#include "Forms.h"

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (TForm* form = parent_->ParentForm(); form && form->ActiveControl() == this)
            form->SetActiveControl(nullptr);
    }
    parent_ = parent;
    if (parent_) parent_->controls_.push_back(this);
}

TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (peer_) peer_->BoundsChanged();
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    TextChanged();
}

const TFont& TControl::Font() const {
    return parentFont_ && parent_ ? parent_->Font() : font_;
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    parentFont_ = false;
    TextChanged();
}

void TControl::SetParentFont(bool v) {
    if (v == parentFont_) return;
    if (!v) font_ = Font();  // keep what is shown until changed
    parentFont_ = v;
    TextChanged();
}

void TControl::TextChanged() {
    if (peer_) peer_->CaptionChanged();
}

void TControl::Click() {
    // Input queued behind the event that terminated the application is not
    // acted on.
    if (Application->Terminated()) return;
    try {
        if (OnClick) OnClick(this);
    } catch (...) {
        Application->HandleException();
    }
}

void TControl::CreatePeer(ControlPeer* parentPeer) {
    if (!peer_ && parentPeer) peer_ = Platform().CreateControlPeer(*this, *parentPeer);
}

void TControl::DestroyPeer() {
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->Controls()) c->DestroyPeer();
    peer_.reset();
}

int MulDiv(int v, int m, int d) {
    const long long p = static_cast<long long>(v) * m;
    return static_cast<int>(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

void TControl::ScaleBy(int m, int d) {
    SetBounds(MulDiv(left_, m, d), MulDiv(top_, m, d), MulDiv(width_, m, d), MulDiv(height_, m, d));
}

TWinControl::~TWinControl() {
    for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return ParentForm() != nullptr;
}

bool TWinControl::Focused() const {
    TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    if (TForm* form = ParentForm()) form->SetActiveControl(this);
}

void TWinControl::CreatePeer(ControlPeer* parentPeer) {
    TControl::CreatePeer(parentPeer);
    for (TControl* c : controls_) c->CreatePeer(Peer());
}

void TWinControl::ScaleBy(int m, int d) {
    TControl::ScaleBy(m, d);
    for (TControl* c : controls_) c->ScaleBy(m, d);
}

void TWinControl::TextChanged() {
    TControl::TextChanged();
    // Children that take this control's font follow it.
    for (TControl* c : controls_)
        if (c->ParentFont()) c->TextChanged();
}

std::string StripAccelChars(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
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
        ++i;  // "&&" shows one "&"
    }
    return -1;
}

char AccelChar(const std::string& caption) {
    const int i = AccelIndex(caption);
    return i < 0 ? 0 : StripAccelChars(caption)[static_cast<std::size_t>(i)];
}

}  // namespace vcl
