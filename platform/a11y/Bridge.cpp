#include "Bridge.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Forms.h"
#include "ModulePaths.h"
#include "StatusWatch.h"

#ifndef YT_A11Y_MODULE_DIR
#define YT_A11Y_MODULE_DIR "../lib/yeartally/modules"  // relative to the program's directory
#endif

namespace a11y {

namespace {

using vcl::TAccessibleRole;
using vcl::TControl;
using vcl::TForm;

const TControl* C(Node n) { return static_cast<const TControl*>(n); }
TControl* M(Node n) { return const_cast<TControl*>(C(n)); }

Role RoleFor(TAccessibleRole role) {
    switch (role) {
    case TAccessibleRole::Frame: return Role::Frame;
    case TAccessibleRole::Dialog: return Role::Dialog;
    case TAccessibleRole::Label: return Role::Label;
    case TAccessibleRole::PushButton: return Role::PushButton;
    case TAccessibleRole::Image: return Role::Image;
    case TAccessibleRole::Panel: return Role::Panel;
    }
    return Role::Panel;  // not reached: every role is listed
}

// The core's bits and the module's, one to one.
struct BitPair {
    unsigned core, module;
};
constexpr BitPair kStateBits[] = {
    {vcl::asEnabled, kEnabled},     {vcl::asVisible, kVisible}, {vcl::asShowing, kShowing},
    {vcl::asFocusable, kFocusable}, {vcl::asFocused, kFocused}, {vcl::asActive, kActive},
    {vcl::asModal, kModal},         {vcl::asResizable, kResizable}, {vcl::asDefault, kDefault},
};
constexpr BitPair kChangeBits[] = {
    {vcl::acStates, a11y::kStates}, {vcl::acName, kName},         {vcl::acText, kText},
    {vcl::acBounds, kBounds},       {vcl::acShownForms, kShownForms},
};

template <std::size_t N>
unsigned Translate(const BitPair (&table)[N], unsigned bits) {
    unsigned out = 0;
    for (const auto& [core, module] : table)
        if (bits & core) out |= module;
    return out;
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

class Bridge::Impl final : public Host, public vcl::TAccessibilityObserver {
public:
    explicit Impl(Native& native) : native_(native) {}
    ~Impl() {
        if (watchedFd_ >= 0) native_.UnwatchFd(watchedFd_);
        if (running == this) running = nullptr;
        if (vcl::AccessibilityObserver() == this) vcl::SetAccessibilityObserver(nullptr);
    }

    void Install() { vcl::SetAccessibilityObserver(this); }

    Module* module() const { return module_; }

    // ---------------------------------------------- TAccessibilityObserver
    void Painted(TForm&) override {
        if (decided_) return;
        decided_ = true;
        // After this event: the painting reaches the screen first.
        native_.AddTimeout(0.0, [](void* self) { static_cast<Impl*>(self)->Decide(); }, this);
    }

    void Changed(const TControl* control, unsigned changes) override {
        if (module_) module_->Changed(control, Translate(kChangeBits, changes));
    }

    bool KeyOffered(TForm&, bool press) override {
        KeyEvent e;
        return module_ && native_.CurrentKey(press, e) && module_->Key(e);
    }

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
    int ChildCount(Node node) override { return C(node)->AccessibleChildCount(); }
    Node Child(Node node, int index) override { return C(node)->AccessibleChild(index); }

    Role RoleOf(Node node) override { return RoleFor(C(node)->AccessibleRole()); }
    const char* Name(Node node) override { return Keep(C(node)->AccessibleName()); }
    const char* Text(Node node) override { return Keep(C(node)->AccessibleText()); }
    unsigned States(Node node) override { return Translate(kStateBits, C(node)->AccessibleStates()); }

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
        const auto r = C(node)->AccessibleCharacterRect(offset);
        return r ? OnScreen(node, *r) : Rect{};
    }
    Rect ImageBounds(Node node) override { return OnScreen(node, C(node)->AccessibleImageRect()); }

    int ActionCount(Node node) override { return C(node)->AccessibleActionCount(); }
    const char* ActionName(Node node, int index) override { return Keep(C(node)->AccessibleActionName(index)); }
    const char* ActionDescription(Node node, int index) override {
        return Keep(C(node)->AccessibleActionDescription(index));
    }
    const char* KeyBinding(Node node, int index) override { return Keep(C(node)->AccessibleKeyBinding(index)); }

    bool DoAction(Node node, int index) override {
        if (!C(node)->AccessibleActionEnabled(index)) return false;
        pending_.push_back({M(node), index});
        if (pending_.size() == 1)
            native_.AddTimeout(0.0, [](void* self) { static_cast<Impl*>(self)->RunActions(); }, this);
        return true;
    }

    bool GrabFocus(Node node) override { return M(node)->AccessibleGrabFocus(); }

    EventLoop& Loop() override { return native_; }

private:
    const char* Keep(std::string s) {
        scratch_ = std::move(s);
        return scratch_.c_str();
    }

    // A rectangle relative to the control, on the screen.
    Rect OnScreen(Node node, const vcl::TRect& r) {
        const Rect at = Bounds(node);
        return {at.x + r.Left, at.y + r.Top, std::max(0, r.Width()), std::max(0, r.Height())};
    }

    // Done as the user could do them when they run: the control decides
    // again.
    void RunActions() {
        std::vector<std::pair<TControl*, int>> now;
        now.swap(pending_);
        for (auto [control, index] : now) control->DoAccessibleAction(index);
    }

    void Decide() {
        // Nothing the core reports matters until the module runs: it reads
        // everything afresh when it starts.
        vcl::SetAccessibilityObserver(nullptr);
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
        for (const std::string& path : rtl::ModuleCandidates(kModuleFileName, YT_A11Y_MODULE_DIR)) {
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
            vcl::SetAccessibilityObserver(this);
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
    std::vector<std::pair<TControl*, int>> pending_;
    std::string scratch_;
};

Bridge::Bridge(Native& native) : impl_(std::make_unique<Impl>(native)) {}
Bridge::~Bridge() = default;

void Bridge::Install() { impl_->Install(); }

bool Bridge::Running() const { return impl_->module() != nullptr; }

}  // namespace a11y
