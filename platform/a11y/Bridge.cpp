#include "Bridge.h"

#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BusProbe.h"
#include "EventLoop.h"
#include "Forms.h"
#include "ModulePaths.h"
#include "StatusWatch.h"

#ifndef YT_A11Y_MODULE_DIR
#define YT_A11Y_MODULE_DIR "../lib/yeartally/modules"  // relative to the program's directory
#endif

namespace a11y {

namespace {

// How long the accessibility bus may take to answer before the program goes
// on without it. The program stays responsive meanwhile: this only bounds
// the wait of a user who has asked for accessibility on a broken desktop,
// and a bus started on demand on a loaded machine takes its time.
constexpr double kProbeSeconds = 5.0;

using vcl::TAccessibleRole;
using vcl::TControl;
using vcl::TForm;

const TControl* C(Node n) { return static_cast<const TControl*>(n); }
TControl* M(Node n) { return const_cast<TControl*>(C(n)); }

// The core's roles, states and changes and the module's come from the same
// lists (AccessibleVocabulary.h): they cross as they are.
Role RoleFor(TAccessibleRole role) { return static_cast<Role>(role); }
static_assert(unsigned(vcl::asiCount) == unsigned(a11y::kStateCount) &&
              unsigned(vcl::aciCount) == unsigned(a11y::kAspectCount));
#define A11Y_SAME_CHANGE(Name) static_assert(unsigned(vcl::ac##Name) == unsigned(a11y::k##Name));
VCL_ACCESSIBLE_CHANGES(A11Y_SAME_CHANGE)
#undef A11Y_SAME_CHANGE
#define A11Y_SAME_BIT(Name) static_assert(unsigned(vcl::as##Name) == unsigned(a11y::k##Name));
VCL_ACCESSIBLE_STATES(A11Y_SAME_BIT)
#undef A11Y_SAME_BIT

// A control's place relative to its form's client area.
void FormOffset(const TControl& c, int& x, int& y) {
    x = c.Left();
    y = c.Top();
    for (const TControl* p = c.Parent(); p && p->Parent(); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
}

// The backend's loop as the module sees it: the module is built without
// the core's headers, and has an interface of its own of the same shape.
class ModuleLoop final : public EventLoop {
public:
    explicit ModuleLoop(vcl::EventLoop& loop) : loop_(loop) {}
    void AddCheck(Callback cb, void* data) override { loop_.AddCheck(cb, data); }
    void RemoveCheck(Callback cb, void* data) override { loop_.RemoveCheck(cb, data); }
    void WatchFd(int fd, unsigned events, FdCallback cb, void* data) override { loop_.WatchFd(fd, events, cb, data); }
    void UnwatchFd(int fd) override { loop_.UnwatchFd(fd); }
    void AddTimeout(double s, Callback cb, void* data) override { loop_.AddTimeout(s, cb, data); }
    void RemoveTimeout(Callback cb, void* data) override { loop_.RemoveTimeout(cb, data); }

private:
    vcl::EventLoop& loop_;
};
static_assert(unsigned(kReadable) == vcl::EventLoop::kReadable && unsigned(kWritable) == vcl::EventLoop::kWritable &&
              unsigned(kUrgent) == vcl::EventLoop::kUrgent);

}  // namespace

class Bridge::Impl final : public Host, public vcl::TAccessibilityObserver {
public:
    Impl(Native& native, vcl::EventLoop& loop) : native_(native), loop_(loop) {}
    ~Impl() {
        Unwatch();
        if (probing_) loop_.RemoveTimeout(ProbeTimeout, this);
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
        loop_.AddTimeout(0.0, [](void* self) { static_cast<Impl*>(self)->Decide(); }, this);
    }

    void Changed(const TControl* control, unsigned changes) override {
        if (module_) module_->Changed(control, changes);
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
    unsigned States(Node node) override { return C(node)->AccessibleStates(); }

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
            loop_.AddTimeout(0.0, [](void* self) { static_cast<Impl*>(self)->RunActions(); }, this);
        return true;
    }

    bool GrabFocus(Node node) override { return M(node)->AccessibleGrabFocus(); }

    EventLoop& Loop() override { return loop_; }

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
                WatchSocket(watch_.Fd(), watch_.Writing(), [](int, void* self) { static_cast<Impl*>(self)->OnWatch(); });
                return;
            }
        }
        // No session bus to ask: an accessibility bus announced on the root
        // window is the user's word.
        if (!native_.RootAccessibilityBus().empty()) Probe();
    }

    // One socket of ours is watched at a time: the status watch's, then the
    // probe's.
    void WatchSocket(int fd, bool writing, FdCallback cb) {
        Unwatch();
        if (fd < 0) return;
        watchedFd_ = fd;
        watching_ = kReadable | (writing ? kWritable : 0u);
        loop_.WatchFd(fd, watching_, cb, this);
    }

    void Unwatch() {
        if (watchedFd_ >= 0) loop_.UnwatchFd(watchedFd_);
        watchedFd_ = -1;
    }

    void OnWatch() {
        const bool wanted = watch_.Ready();
        if (wanted || !watch_.Open()) {
            Unwatch();
            watch_.Close();
            if (wanted) Probe();
        } else if (watching_ != (kReadable | (watch_.Writing() ? kWritable : 0u))) {
            WatchSocket(watch_.Fd(), watch_.Writing(), [](int, void* self) { static_cast<Impl*>(self)->OnWatch(); });
        }
    }

    // Accessibility is wanted: the bus the bridge would use must answer
    // before the module, whose D-Bus library would wait for it without a
    // bound, is loaded.
    void Probe() {
        if (module_ || probing_) return;
        probing_ = true;
        loop_.AddTimeout(kProbeSeconds, ProbeTimeout, this);
        ProbeStep(probe_.Start(native_.RootAccessibilityBus(), SessionBusSocket()));
    }

    void ProbeStep(BusProbe::Result r) {
        switch (r) {
        case BusProbe::Result::Waiting:
            if (watchedFd_ != probe_.Fd() || watching_ != (kReadable | (probe_.Writing() ? kWritable : 0u)))
                WatchSocket(probe_.Fd(), probe_.Writing(),
                            [](int, void* self) { static_cast<Impl*>(self)->ProbeStep(static_cast<Impl*>(self)->probe_.Ready()); });
            return;
        case BusProbe::Result::Answered:
            EndProbe();
            // The bridge goes to the very bus that answered.
            setenv("AT_SPI_BUS_ADDRESS", probe_.Address().c_str(), 1);
            Load();
            return;
        case BusProbe::Result::Failed:
            EndProbe();
            Off(probe_.Why());
            return;
        }
    }

    static void ProbeTimeout(void* self) { static_cast<Impl*>(self)->ProbeTimedOut(); }
    void ProbeTimedOut() {
        if (!probing_) return;
        probing_ = false;
        Unwatch();
        probe_.Close();
        Off(probe_.Address().empty() ? std::string("the session bus does not say where the accessibility bus is")
                                     : "the accessibility bus at \"" + probe_.Address() + "\" does not answer");
    }

    void EndProbe() {
        probing_ = false;
        Unwatch();
        loop_.RemoveTimeout(ProbeTimeout, this);
    }

    static void Off(const std::string& why) {
        std::fprintf(stderr, "%s: accessibility is off for this run: %s\n", program_invocation_short_name, why.c_str());
    }

    void Load() {
        if (module_) return;
        std::string failure;
        for (const std::string& path : rtl::ModuleCandidates(kModuleFileName, YT_A11Y_MODULE_DIR)) {
            if (access(path.c_str(), R_OK) != 0) continue;
            // A module that is there and cannot be loaded (its libraries
            // missing, no memory left) leaves the program without, saying so.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* e = dlerror();
                if (failure.empty()) failure = e ? e : path;
                continue;
            }
            failure.clear();
            auto start = reinterpret_cast<StartFunction>(dlsym(handle, kStartSymbol));
            if (start) module_ = start(this, kInterfaceVersion);
            // Never closed: GLib and its type system cannot be unloaded.
            break;
        }
        if (!failure.empty())
            std::fprintf(stderr, "%s: accessibility is off for this run: the module cannot be loaded: %s\n",
                         program_invocation_short_name, failure.c_str());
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
    ModuleLoop loop_;
    Module* module_ = nullptr;
    StatusWatch watch_;
    BusProbe probe_;
    bool probing_ = false;
    int watchedFd_ = -1;
    unsigned watching_ = 0;
    bool decided_ = false;
    std::vector<std::pair<TControl*, int>> pending_;
    std::string scratch_;
};

Bridge::Bridge(Native& native, vcl::EventLoop& loop) : impl_(std::make_unique<Impl>(native, loop)) {}
Bridge::~Bridge() = default;

void Bridge::Install() { impl_->Install(); }

bool Bridge::Running() const { return impl_->module() != nullptr; }

void InstallBridge(Native& native, vcl::EventLoop& loop) {
    static auto* bridge = new Bridge(native, loop);
    bridge->Install();
}

}  // namespace a11y
