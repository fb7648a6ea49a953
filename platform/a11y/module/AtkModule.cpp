// The accessibility module: ATK objects for the program's forms and
// controls, registered with the ATK-AT-SPI bridge, which serves them on the
// accessibility bus. It plays the part a toolkit plays for ATK: the root
// object, the toolkit's name, global event listeners as signal emission
// hooks, and the key snooper that hands keys to the screen reader first.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Accessibility.h"
#include "AtkObjects.h"
#include "GlibPump.h"

namespace a11y {
namespace {

// ATK's state for each of the host's; a state missing here fails the build.
constexpr AtkStateType AtkStateOf(StateIndex i) {
    switch (i) {
    case kIndexEnabled: return ATK_STATE_ENABLED;
    case kIndexVisible: return ATK_STATE_VISIBLE;
    case kIndexShowing: return ATK_STATE_SHOWING;
    case kIndexFocusable: return ATK_STATE_FOCUSABLE;
    case kIndexFocused: return ATK_STATE_FOCUSED;
    case kIndexActive: return ATK_STATE_ACTIVE;
    case kIndexModal: return ATK_STATE_MODAL;
    case kIndexResizable: return ATK_STATE_RESIZABLE;
    case kIndexDefault: return ATK_STATE_DEFAULT;
    case kIndexChecked: return ATK_STATE_CHECKED;
    case kStateCount: break;
    }
    return ATK_STATE_INVALID;
}

// Each ATK state the host's bits make; Enabled is also Sensitive.
template <class F>
void ForEachAtkState(unsigned bits, F&& f) {
    for (unsigned i = 0; i < kStateCount; ++i)
        if (bits & (1u << i)) f(AtkStateOf(static_cast<StateIndex>(i)));
    if (bits & kEnabled) f(ATK_STATE_SENSITIVE);
}

// What GLib and the libraries on it print goes nowhere unless
// YT_A11Y_DEBUG asks for it: a desktop without a working accessibility bus
// is no reason to fill the user's terminal with warnings.
bool Debugging() {
    const char* v = std::getenv("YT_A11Y_DEBUG");
    return v && *v && std::strcmp(v, "0") != 0;
}

GLogWriterOutput QuietWriter(GLogLevelFlags level, const GLogField* fields, gsize n, gpointer) {
    if (Debugging()) return g_log_writer_default(level, fields, n, nullptr);
    return G_LOG_WRITER_HANDLED;
}

void QuietHandler(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (Debugging()) g_log_default_handler(domain, level, message, nullptr);
}

// The bridge asks the registry about every key and waits for its word in
// a loop of its own: half a second in this bridge, up to nine in newer
// ones. A bus that stops answering would freeze the program that long at
// every key. A key gets a second; then the bus's socket is shut down,
// which ends the bridge's wait. Done from SIGALRM, whose handler only makes
// the system call, so that no thread touches the bridge's state.
class KeyDeadline {
public:
    static constexpr long kMicroseconds = 1000000;

    static void Install() {
        struct sigaction sa {};
        sa.sa_handler = Expired;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGALRM, &sa, nullptr);
    }

    explicit KeyDeadline(int fd) {
        expired_ = 0;
        fd_ = fd;
        itimerval t{};
        t.it_value.tv_sec = kMicroseconds / 1000000;
        t.it_value.tv_usec = kMicroseconds % 1000000;
        setitimer(ITIMER_REAL, &t, nullptr);
    }
    ~KeyDeadline() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        fd_ = -1;
    }
    KeyDeadline(const KeyDeadline&) = delete;
    KeyDeadline& operator=(const KeyDeadline&) = delete;

    static bool Expired() { return expired_ != 0; }

private:
    static void Expired(int) {
        const int saved = errno;
        if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
        expired_ = 1;
        errno = saved;
    }

    static inline volatile sig_atomic_t expired_ = 0;
    static inline volatile sig_atomic_t fd_ = -1;
};

class AtkModule final : public Module, public Tree {
public:
    explicit AtkModule(Host& host) : host_(host) {}
    ~AtkModule() {
        for (auto& [node, object] : objects_) g_object_unref(object);
        if (app_) g_object_unref(app_);
    }

    bool Start();

    // Module
    void Changed(Node node, unsigned aspects) override;
    bool Key(const KeyEvent& event) override;
    void Stop() override;

    // Tree
    Host& HostSide() override { return host_; }
    AtkObject* Application() override { return app_; }
    AtkObject* ObjectFor(Node node) override;
    std::vector<Node> ShownForms() override;
    AtkStateSet* StateSet(unsigned states) override;

    static AtkModule* running;

private:
    // ATK's toolkit side, as AtkUtilClass wants it.
    static guint AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType);
    static void RemoveGlobalListener(guint id);
    static guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data);
    static void RemoveKeyListener(guint id);
    static AtkObject* Root() { return running ? running->app_ : nullptr; }
    static const gchar* ToolkitName() { return running ? g_intern_string(running->host_.ToolkitName()) : ""; }
    static const gchar* ToolkitVersion() {
        return running ? g_intern_string(running->host_.ToolkitVersion()) : "";
    }
    static gboolean Reannounce(gpointer);

    void Build(Node node);
    void DiffStates(Node node, bool turningOn);
    void DiffShownForms(bool added);
    void EmitFocus(AtkObject* object, Node node);

    Host& host_;
    AtkObject* app_ = nullptr;
    std::unordered_map<Node, AtkObject*> objects_;  // one reference each
    std::vector<Node> shown_;                       // as last reported
    std::unique_ptr<GlibPump> pump_;
    bool stopped_ = false;
    int busFd_ = -1;
    int slowKeys_ = 0;

    struct GlobalListener {
        guint signal;
        gulong hook;
    };
    std::map<guint, GlobalListener> globalListeners_;
    std::map<guint, std::pair<AtkKeySnoopFunc, gpointer>> keyListeners_;
    guint nextListener_ = 1;
    guint reannounce_ = 0;
};

AtkModule* AtkModule::running = nullptr;

bool AtkModule::Start() {
    running = this;
    RegisterTypes();
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = AddGlobalListener;
    util->remove_global_event_listener = RemoveGlobalListener;
    util->add_key_event_listener = AddKeyListener;
    util->remove_key_event_listener = RemoveKeyListener;
    util->get_root = Root;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;

    app_ = NewApplicationObject(*this);
    atk_object_set_name(app_, host_.ApplicationName());
    for (int i = 0; i < host_.FormCount(); ++i) Build(host_.Form(i));
    shown_ = ShownForms();

    g_log_set_writer_func(QuietWriter, nullptr, nullptr);
    g_log_set_default_handler(QuietHandler, nullptr);

    pump_ = std::make_unique<GlibPump>(host_.Loop());
    // The bridge connects to the accessibility bus (found on the root
    // window or through the session bus) and registers the application.
    if (!pump_->Ready() || atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        pump_.reset();
        running = nullptr;
        return false;
    }
    // The bridge's connection: the program found it answering a moment ago.
    if (DBusConnection* bus = atspi_get_a11y_bus()) {
        int fd = -1;
        if (dbus_connection_get_socket(bus, &fd)) busFd_ = fd;
    }
    KeyDeadline::Install();
    return true;
}

// Objects for a node and everything in it, with the states they start in.
void AtkModule::Build(Node node) {
    ObjectFor(node);
    for (int i = 0; i < host_.ChildCount(node); ++i) Build(host_.Child(node, i));
}

AtkObject* AtkModule::ObjectFor(Node node) {
    if (!node) return app_;
    if (auto it = objects_.find(node); it != objects_.end()) return it->second;
    Node parent = host_.Parent(node);
    AtkObject* parentObject = parent ? ObjectFor(parent) : app_;
    AtkObject* object = NewControlObject(*this, node, host_.RoleOf(node));
    objects_[node] = object;
    atk_object_set_name(object, host_.Name(node));
    atk_object_set_parent(object, parentObject);
    SetReportedStates(object, host_.States(node));
    return object;
}

std::vector<Node> AtkModule::ShownForms() {
    std::vector<Node> forms;
    for (int i = 0; i < host_.FormCount(); ++i)
        if (Node f = host_.Form(i); host_.States(f) & kShowing) forms.push_back(f);
    return forms;
}

AtkStateSet* AtkModule::StateSet(unsigned states) {
    AtkStateSet* set = atk_state_set_new();
    ForEachAtkState(states, [&](AtkStateType state) { atk_state_set_add_state(set, state); });
    return set;
}

void AtkModule::Changed(Node node, unsigned aspects) {
    if (stopped_) return;
    // A window appears before anything happens in it, and goes after.
    if (aspects & kShownForms) DiffShownForms(true);
    if (aspects & kStates) {
        DiffStates(node, false);
        DiffStates(node, true);
    }
    if (aspects & kShownForms) DiffShownForms(false);
    if (!node) return;
    AtkObject* object = ObjectFor(node);
    if (aspects & kName) {
        const char* name = host_.Name(node);
        const char* was = atk_object_get_name(object);
        if (!was || std::strcmp(was, name) != 0) atk_object_set_name(object, name);
    }
    if ((aspects & kText) && ATK_IS_TEXT(object)) {
        std::string& was = ReportedText(object);
        std::string now = host_.Text(node);
        if (now != was) {
            if (!was.empty())
                g_signal_emit_by_name(object, "text-remove", 0,
                                      static_cast<gint>(g_utf8_strlen(was.c_str(), -1)), was.c_str());
            if (!now.empty())
                g_signal_emit_by_name(object, "text-insert", 0,
                                      static_cast<gint>(g_utf8_strlen(now.c_str(), -1)), now.c_str());
            was = std::move(now);
        }
    }
    if ((aspects & kBounds) && ATK_IS_COMPONENT(object)) {
        const Rect r = host_.Bounds(node);
        AtkRectangle rect{r.x, r.y, r.width, r.height};
        g_signal_emit_by_name(object, "bounds-changed", &rect);
    }
}

// States that changed under `node` (every form for null): first those that
// went off, innermost first, then those that came on, outermost first, so
// that focus leaves a window before the window goes inactive and a window
// is active before focus lands in it.
void AtkModule::DiffStates(Node node, bool turningOn) {
    auto visit = [&](Node n) {
        AtkObject* object = ObjectFor(n);
        const unsigned was = ReportedStates(object), now = host_.States(n);
        const unsigned changed = (turningOn ? ~was & now : was & ~now);
        if (!changed) return;
        SetReportedStates(object, turningOn ? was | changed : was & ~changed);
        const bool form = host_.Parent(n) == nullptr;
        if (form && (changed & kActive)) g_signal_emit_by_name(object, turningOn ? "activate" : "deactivate");
        ForEachAtkState(changed, [&](AtkStateType state) { atk_object_notify_state_change(object, state, turningOn); });
    };
    std::vector<Node> roots;
    if (node) roots.push_back(node);
    else for (int i = 0; i < host_.FormCount(); ++i) roots.push_back(host_.Form(i));
    // Depth first; each node before its children when turning on, after
    // them when turning off.
    struct Walk {
        Host& host;
        bool pre;
        decltype(visit)& fn;
        void operator()(Node n) {
            if (pre) fn(n);
            for (int i = 0; i < host.ChildCount(n); ++i) (*this)(host.Child(n, i));
            if (!pre) fn(n);
        }
    } walk{host_, turningOn, visit};
    for (Node r : roots) walk(r);
}

void AtkModule::DiffShownForms(bool added) {
    const std::vector<Node> now = ShownForms();
    auto contains = [](const std::vector<Node>& v, Node n) {
        for (Node x : v) if (x == n) return true;
        return false;
    };
    if (added) {
        // Forms that went are still counted until the removal pass.
        std::vector<Node> gone;
        for (Node n : shown_) if (!contains(now, n)) gone.push_back(n);
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (contains(shown_, now[i])) continue;
            AtkObject* object = ObjectFor(now[i]);
            g_signal_emit_by_name(app_, "children-changed::add", static_cast<guint>(i), object);
            g_signal_emit_by_name(object, "create");
        }
        shown_ = now;
        shown_.insert(shown_.end(), gone.begin(), gone.end());
        return;
    }
    for (std::size_t i = shown_.size(); i-- > 0;) {
        if (contains(now, shown_[i])) continue;
        AtkObject* object = ObjectFor(shown_[i]);
        g_signal_emit_by_name(object, "destroy");
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
        g_signal_emit_by_name(app_, "children-changed::remove", static_cast<guint>(i), object);
    }
}

bool AtkModule::Key(const KeyEvent& event) {
    if (stopped_ || keyListeners_.empty()) return false;
    AtkKeyEventStruct e{};
    e.type = event.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    e.state = event.modifiers;
    e.keyval = event.keysym;
    e.string = const_cast<gchar*>(event.text ? event.text : "");
    e.length = static_cast<gint>(std::strlen(e.string));
    e.keycode = static_cast<guint16>(event.keycode);
    e.timestamp = event.timestamp;
    bool consumed = false;
    const gint64 start = g_get_monotonic_time();
    {
        KeyDeadline deadline(busFd_);
        // A listener may go away while the others run.
        const auto listeners = keyListeners_;
        for (const auto& [id, listener] : listeners)
            if (listener.first(&e, listener.second)) consumed = true;
    }
    // Two keys in a row that ran into the bridge's own half second: the
    // registry no longer answers, and every key would cost that much.
    constexpr gint64 kBridgeGaveUp = 450000;
    slowKeys_ = g_get_monotonic_time() - start >= kBridgeGaveUp ? slowKeys_ + 1 : 0;
    if (KeyDeadline::Expired() || slowKeys_ >= 2) {
        // Nothing more is said on the bus.
        if (busFd_ >= 0) shutdown(busFd_, SHUT_RDWR);
        stopped_ = true;
        std::fprintf(stderr, "%s: accessibility is off for this run: the accessibility bus stopped answering\n",
                     program_invocation_short_name);
        return false;
    }
    return consumed;
}

void AtkModule::Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (reannounce_) g_source_remove(reannounce_);
    reannounce_ = 0;
    atk_bridge_adaptor_cleanup();
    pump_.reset();
}

guint AtkModule::AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType) {
    // "Toolkit:Type:signal"; the old two-part "window:..." form is not
    // offered, so the bridge asks for AtkWindow's own signals instead.
    if (!running || !eventType) return 0;
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    if (parts[0] && parts[1] && parts[2]) {
        if (GType type = g_type_from_name(parts[1])) {
            if (G_TYPE_IS_INTERFACE(type)) g_type_default_interface_unref(g_type_default_interface_ref(type));
            if (guint signal = g_signal_lookup(parts[2], type)) {
                const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
                id = running->nextListener_++;
                running->globalListeners_[id] = {signal, hook};
            }
        }
    }
    g_strfreev(parts);
    return id;
}

void AtkModule::RemoveGlobalListener(guint id) {
    if (!running) return;
    auto it = running->globalListeners_.find(id);
    if (it == running->globalListeners_.end()) return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    running->globalListeners_.erase(it);
}

guint AtkModule::AddKeyListener(AtkKeySnoopFunc listener, gpointer data) {
    if (!running) return 0;
    const guint id = running->nextListener_++;
    running->keyListeners_[id] = {listener, data};
    // The bridge registers its listeners only once a screen reader or
    // another client listens, the key snooper last of all: what was
    // announced before went nowhere, so say again where the user is.
    if (!running->reannounce_) running->reannounce_ = g_idle_add(Reannounce, nullptr);
    return id;
}

void AtkModule::RemoveKeyListener(guint id) {
    if (running) running->keyListeners_.erase(id);
}

gboolean AtkModule::Reannounce(gpointer) {
    AtkModule* m = running;
    if (!m) return G_SOURCE_REMOVE;
    m->reannounce_ = 0;
    Host& h = m->host_;
    for (Node form : m->ShownForms()) {
        if (!(h.States(form) & kActive)) continue;
        AtkObject* window = m->ObjectFor(form);
        g_signal_emit_by_name(window, "activate");
        atk_object_notify_state_change(window, ATK_STATE_ACTIVE, TRUE);
        std::vector<Node> todo{form};
        while (!todo.empty()) {
            Node n = todo.back();
            todo.pop_back();
            if (n != form && (h.States(n) & kFocused)) m->EmitFocus(m->ObjectFor(n), n);
            for (int i = 0; i < h.ChildCount(n); ++i) todo.push_back(h.Child(n, i));
        }
    }
    return G_SOURCE_REMOVE;
}

void AtkModule::EmitFocus(AtkObject* object, Node) {
    atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
}

}  // namespace
}  // namespace a11y

extern "C" __attribute__((visibility("default"))) a11y::Module* yeartally_a11y_start(a11y::Host* host,
                                                                                       int version) {
    using a11y::AtkModule;
    if (!host || version != a11y::kInterfaceVersion) return nullptr;
    if (AtkModule::running) return AtkModule::running;
    auto module = std::make_unique<AtkModule>(*host);
    if (!module->Start()) return nullptr;
    // Lives until the process ends: GLib and the bridge cannot be unloaded.
    return module.release();
}
