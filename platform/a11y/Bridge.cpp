#include "Bridge.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StatusWatch.h"
#include "StdCtrls.h"

#ifndef YT_A11Y_MODULE_DIR
#define YT_A11Y_MODULE_DIR "../lib/yeartally/modules"  // relative to the program's directory
#endif

namespace a11y {

namespace {

using vcl::TButton;
using vcl::TControl;
using vcl::TForm;
using vcl::TImage;
using vcl::TLabel;
using vcl::TPanel;
using vcl::TWinControl;

const TControl* C(Node n) { return static_cast<const TControl*>(n); }
TControl* M(Node n) { return const_cast<TControl*>(C(n)); }

// Where the module is looked for: beside the program (a build tree), then
// in the program's own library directory (an installed one).
std::vector<std::string> ModuleCandidates() {
    std::vector<std::string> paths;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return paths;
    std::string dir(exe, static_cast<std::size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    paths.push_back(dir + kModuleFileName);
    paths.push_back(dir + YT_A11Y_MODULE_DIR "/" + kModuleFileName);
    return paths;
}

// A control's place relative to its form's client area.
void FormOffset(const TControl& c, int& x, int& y) {
    x = c.Left();
    y = c.Top();
    for (const TControl* p = c.Parent(); p && p->Parent(); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
}

}  // namespace

class Bridge::Impl final : public Host {
public:
    explicit Impl(Native& native) : native_(native) {}
    ~Impl() {
        if (watchedFd_ >= 0) native_.UnwatchFd(watchedFd_);
        if (running == this) running = nullptr;
    }

    void FirstPainted() {
        if (decided_) return;
        decided_ = true;
        // After this event: the painting reaches the screen first.
        native_.AddTimeout(0.0, [](void* self) { static_cast<Impl*>(self)->Decide(); }, this);
    }

    Module* module() const { return module_; }

    // ---------------------------------------------------------- Host
    const char* ApplicationName() override { return Keep(vcl::Application->Title()); }
    const char* ToolkitName() override { return native_.ToolkitName(); }
    const char* ToolkitVersion() override { return native_.ToolkitVersion(); }

    int FormCount() override { return static_cast<int>(vcl::Application->Forms().size()); }
    Node Form(int index) override {
        const auto& forms = vcl::Application->Forms();
        return index >= 0 && index < FormCount() ? forms[static_cast<std::size_t>(index)] : nullptr;
    }
    Node Parent(Node node) override { return node ? C(node)->Parent() : nullptr; }
    int ChildCount(Node node) override {
        auto* w = dynamic_cast<const TWinControl*>(C(node));
        return w ? static_cast<int>(w->Controls().size()) : 0;
    }
    Node Child(Node node, int index) override {
        auto* w = dynamic_cast<const TWinControl*>(C(node));
        if (!w || index < 0 || index >= static_cast<int>(w->Controls().size())) return nullptr;
        return w->Controls()[static_cast<std::size_t>(index)];
    }

    Role RoleOf(Node node) override {
        const TControl* c = C(node);
        if (auto* f = dynamic_cast<const TForm*>(c)) return f->IsDialog() ? Role::Dialog : Role::Frame;
        if (dynamic_cast<const TLabel*>(c)) return Role::Label;
        if (dynamic_cast<const TButton*>(c)) return Role::PushButton;
        if (dynamic_cast<const TImage*>(c)) return Role::Image;
        return Role::Panel;
    }

    const char* Name(Node node) override {
        const TControl* c = C(node);
        if (auto* l = dynamic_cast<const TLabel*>(c)) return Keep(l->DisplayText());
        if (dynamic_cast<const TForm*>(c)) return Keep(c->Caption());
        if (dynamic_cast<const TImage*>(c)) return Keep(PictureName());
        return Keep(vcl::StripAccelChars(c->Caption()));
    }

    const char* Text(Node node) override {
        auto* l = dynamic_cast<const TLabel*>(C(node));
        return Keep(l ? l->DisplayText() : std::string());
    }

    unsigned States(Node node) override {
        const TControl* c = C(node);
        const TForm* form = c->ParentForm();
        if (!form) return 0;
        const bool shown = form->Visible();
        unsigned s = 0;
        bool visible = true, enabled = true;
        for (const TControl* p = c; p; p = p->Parent()) {
            if (p != form && !p->Visible()) visible = false;
            if (!p->Enabled()) enabled = false;
        }
        if (c == form) {
            visible = shown;
            if (shown && native_.FormActive(*form)) s |= kActive;
            if (form->Modal()) s |= kModal;
            if (form->BorderStyle() == vcl::bsSizeable) s |= kResizable;
        }
        if (visible) s |= kVisible;
        if (visible && shown) s |= kShowing;
        if (enabled) s |= kEnabled;
        if (auto* b = dynamic_cast<const TButton*>(c)) {
            s |= kFocusable;
            if (b->Default()) s |= kDefault;
        }
        if (c != form && form->ActiveControl() == c && shown && native_.FormActive(*form)) s |= kFocused;
        return s;
    }

    Rect Bounds(Node node) override {
        const TControl* c = C(node);
        const TForm* form = c->ParentForm();
        if (!form) return {};
        if (c == form) return native_.OuterBounds(*form);
        const Rect client = native_.ClientArea(*form);
        int x, y;
        FormOffset(*c, x, y);
        return {client.x + x, client.y + y, c->Width(), c->Height()};
    }

    Rect ClientBounds(Node node) override {
        const TForm* form = C(node)->ParentForm();
        return form ? native_.ClientArea(*form) : Rect{};
    }

    Rect CharacterBounds(Node node, int offset) override {
        auto* l = dynamic_cast<const TLabel*>(C(node));
        const TForm* form = l ? l->ParentForm() : nullptr;
        if (!form) return {};
        const std::string text = l->DisplayText();
        if (offset < 0 || offset >= static_cast<int>(text.size())) return {};
        const Rect r = Bounds(node);
        auto width = [&](int n) {
            return vcl::Platform().MeasureText(l->Font(), form->PixelsPerInch(),
                                               std::string_view(text).substr(0, static_cast<std::size_t>(n))).Width;
        };
        const int x0 = width(offset), x1 = width(offset + 1);
        return {r.x + x0, r.y, std::max(0, x1 - x0), r.height};
    }

    Rect ImageBounds(Node node) override {
        const Rect r = Bounds(node);
        auto* image = dynamic_cast<const TImage*>(C(node));
        if (!image) return r;
        // Drawn clipped to the control.
        const vcl::TRect p = image->PictureRect();
        const int left = std::max(0, p.Left), top = std::max(0, p.Top);
        const int right = std::min(image->Width(), p.Right), bottom = std::min(image->Height(), p.Bottom);
        return {r.x + left, r.y + top, std::max(0, right - left), std::max(0, bottom - top)};
    }

    int ActionCount(Node node) override { return dynamic_cast<const TButton*>(C(node)) ? 1 : 0; }
    const char* ActionName(Node, int) override { return "click"; }
    const char* ActionDescription(Node, int) override { return "Clicks the button"; }
    const char* KeyBinding(Node node, int) override {
        const char letter = vcl::AccelChar(C(node)->Caption());
        if (!letter) return "";
        return Keep(std::string("<Alt>") + static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    }

    bool DoAction(Node node, int index) override {
        auto* b = dynamic_cast<const TButton*>(C(node));
        if (!b || index != 0 || !Actionable(*b)) return false;
        pending_.push_back(b);
        if (pending_.size() == 1)
            native_.AddTimeout(0.0, [](void* self) { static_cast<Impl*>(self)->RunActions(); }, this);
        return true;
    }

    bool GrabFocus(Node node) override {
        auto* w = dynamic_cast<TWinControl*>(M(node));
        if (!w || !dynamic_cast<const TButton*>(w) || !w->CanFocus() || !w->ParentForm()->Visible()) return false;
        w->SetFocus();
        return true;
    }

    EventLoop& Loop() override { return native_; }

private:
    const char* Keep(std::string s) {
        scratch_ = std::move(s);
        return scratch_.c_str();
    }

    // The picture has no caption; it is the program's banner.
    std::string PictureName() const { return vcl::Application->Title() + " banner"; }

    // As the user could press it now: shown, and not behind a modal window.
    static bool Actionable(const TButton& b) {
        const TForm* form = b.ParentForm();
        return form && form->Visible() && b.CanFocus() && !vcl::Application->Terminated();
    }

    void RunActions() {
        std::vector<const TButton*> now;
        now.swap(pending_);
        for (const TButton* b : now)
            if (Actionable(*b)) const_cast<TButton*>(b)->Click();
    }

    void Decide() {
        if (BridgeForbidden()) return;
        if (auto socket = SessionBusSocket()) {
            if (watch_.Start(*socket)) {
                Watch();
                return;
            }
        }
        // No session bus to ask: an accessibility bus announced on the root
        // window is the user's word.
        if (native_.RootHasAccessibilityBus()) Load();
    }

    void Watch() {
        if (watchedFd_ >= 0) native_.UnwatchFd(watchedFd_);
        watchedFd_ = watch_.Fd();
        if (watchedFd_ < 0) return;
        watching_ = kReadable | (watch_.Writing() ? kWritable : 0u);
        native_.WatchFd(watchedFd_, watching_, [](int, void* self) { static_cast<Impl*>(self)->OnWatch(); }, this);
    }

    void OnWatch() {
        const bool wanted = watch_.Ready();
        const unsigned events = kReadable | (watch_.Writing() ? kWritable : 0u);
        if (wanted || !watch_.Open()) {
            native_.UnwatchFd(watchedFd_);
            watchedFd_ = -1;
            watch_.Close();
            if (wanted) Load();
        } else if (events != watching_) {
            Watch();
        }
    }

    void Load() {
        if (module_) return;
        for (const std::string& path : ModuleCandidates()) {
            if (access(path.c_str(), R_OK) != 0) continue;
            // Its libraries may be missing: then the program runs without.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) continue;
            auto start = reinterpret_cast<StartFunction>(dlsym(handle, kStartSymbol));
            if (start) module_ = start(this, kInterfaceVersion);
            // Never closed: GLib and its type system cannot be unloaded.
            break;
        }
        if (module_) {
            running = this;
            std::atexit([] {
                if (running && running->module_) running->module_->Stop();
            });
        }
    }

    static inline Impl* running = nullptr;

    Native& native_;
    Module* module_ = nullptr;
    StatusWatch watch_;
    int watchedFd_ = -1;
    unsigned watching_ = 0;
    bool decided_ = false;
    std::vector<const TButton*> pending_;
    std::string scratch_;
};

Bridge::Bridge(Native& native) : impl_(std::make_unique<Impl>(native)) {}
Bridge::~Bridge() = default;

void Bridge::FirstPainted() { impl_->FirstPainted(); }

void Bridge::Changed(const vcl::TControl* node, unsigned aspects) {
    if (Module* m = impl_->module()) m->Changed(node, aspects);
}

bool Bridge::Key(const KeyEvent& event) {
    Module* m = impl_->module();
    return m && m->Key(event);
}

bool Bridge::Running() const { return impl_->module() != nullptr; }

}  // namespace a11y
