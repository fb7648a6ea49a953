/*
 * GObject types behind every accessible the module exposes: an application root, and controls
 * specialised as windows, labels, buttons and images, each instance an Object pointing back at its
 * Tree and host Node. RegisterTypes must run before NewApplicationObject or NewControlObject. The
 * ATK virtual methods here answer every query live from the Host through the Tree: children,
 * states, bounds, text and actions. Only the states and label text last announced are kept, for
 * the module to compare against when deciding which signals to emit. Host bounds are in screen
 * coordinates and Relative converts them to what a client asked for.
 */
#include "AtkObjects.h"

#include <algorithm>
#include <cstring>

namespace a11y {
namespace {

// Instance layout shared by every type registered here; parent comes first so that a GObject
// pointer can be reinterpreted as an Object.
struct Object {
    AtkObject parent;
    // Set by NewApplicationObject or NewControlObject right after g_object_new; null until then.
    Tree* tree;
    Node node;          // null for the application
    unsigned reported;  // State bits as last announced
    // Owned: allocated in InstanceInit and deleted in Finalize, so every instance carries one, not
    // only labels.
    std::string* text;  // a label's text as last announced
};

// Adds nothing to AtkObjectClass; it only sizes the class in Register.
struct ObjectClass {
    AtkObjectClass parent;
};

// Reinterprets without a type check, so it is valid only for instances of the types registered
// here.
Object* O(gpointer p) { return reinterpret_cast<Object*>(p); }
Host& H(gpointer p) { return O(p)->tree->HostSide(); }

// Zero until RegisterTypes runs; applicationType also serves as its already-registered flag.
GType applicationType, controlType, windowType, labelType, buttonType, imageType;
// Kept so Finalize can chain to AtkObject's own finalize.
GObjectClass* atkObjectClass = nullptr;

void InstanceInit(GTypeInstance* instance, gpointer) {
    Object* o = O(instance);
    o->tree = nullptr;
    o->node = nullptr;
    o->reported = 0;
    o->text = new std::string;
}

// atkObjectClass is set in RegisterTypes before any type here exists, so the chained call always
// has a target.
void Finalize(GObject* object) {
    delete O(object)->text;
    O(object)->text = nullptr;
    atkObjectClass->finalize(object);
}

// ------------------------------------------------------------ application

gint AppChildCount(AtkObject* a) { return static_cast<gint>(O(a)->tree->ShownForms().size()); }

// The application's children are only the shown forms, in ShownForms order, so an index shifts as
// forms appear or go; a new reference is returned, as ref_child requires.
AtkObject* AppChild(AtkObject* a, gint i) {
    const std::vector<Node> forms = O(a)->tree->ShownForms();
    if (i < 0 || i >= static_cast<gint>(forms.size())) return nullptr;
    return ATK_OBJECT(g_object_ref(O(a)->tree->ObjectFor(forms[static_cast<std::size_t>(i)])));
}

// The root has no parent to be indexed in.
gint AppIndexInParent(AtkObject*) { return -1; }
AtkStateSet* AppStateSet(AtkObject*) { return atk_state_set_new(); }

void ApplicationClassInit(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    auto* c = static_cast<AtkObjectClass*>(klass);
    c->get_n_children = AppChildCount;
    c->ref_child = AppChild;
    c->get_index_in_parent = AppIndexInParent;
    c->ref_state_set = AppStateSet;
}

// ---------------------------------------------------------------- controls

bool IsForm(gpointer p) { return H(p).Parent(O(p)->node) == nullptr; }

// Climbs to the top-level node; a form returns itself.
Node FormOf(Host& h, Node n) {
    while (Node p = h.Parent(n)) n = p;
    return n;
}

gint ChildCount(AtkObject* a) { return H(a).ChildCount(O(a)->node); }

AtkObject* Child(AtkObject* a, gint i) {
    // Out-of-range indices give null rather than reaching the host.
    if (i < 0 || i >= ChildCount(a)) return nullptr;
    return ATK_OBJECT(g_object_ref(O(a)->tree->ObjectFor(H(a).Child(O(a)->node, i))));
}

// A form's index is its place among the shown forms, matching AppChild; a form not shown gives -1.
gint IndexInParent(AtkObject* a) {
    Host& h = H(a);
    const Node node = O(a)->node;
    if (Node parent = h.Parent(node)) {
        for (int i = 0; i < h.ChildCount(parent); ++i)
            if (h.Child(parent, i) == node) return i;
        return -1;
    }
    const std::vector<Node> forms = O(a)->tree->ShownForms();
    auto it = std::find(forms.begin(), forms.end(), node);
    return it == forms.end() ? -1 : static_cast<gint>(it - forms.begin());
}

// Built from the host's current states, not the bits last reported.
AtkStateSet* StateSet(AtkObject* a) { return O(a)->tree->StateSet(H(a).States(O(a)->node)); }

// One attribute, toolkit, with a copied value; the list and its strings belong to the caller.
AtkAttributeSet* Attributes(AtkObject* a) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup("toolkit");
    attribute->value = g_strdup(H(a).ToolkitName());
    return g_slist_append(nullptr, attribute);
}

// Window, label, button and image types pass no class_init, so they inherit these methods.
void ControlClassInit(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    auto* c = static_cast<AtkObjectClass*>(klass);
    c->get_n_children = ChildCount;
    c->ref_child = Child;
    c->get_index_in_parent = IndexInParent;
    c->ref_state_set = StateSet;
    c->get_attributes = Attributes;
}

// Screen coordinates to those a client asked for.
void Relative(gpointer p, gint& x, gint& y, AtkCoordType coords) {
    // Screen coordinates pass through unchanged.
    Host& h = H(p);
    const Node node = O(p)->node;
    // For a control, the origin is its form's client area; for the form itself, its outer bounds.
    // E.g. a control at screen (130, 250) in a form whose client area starts at (100, 200) gives
    // (30, 50).
    if (coords == ATK_XY_WINDOW) {
        const Node form = FormOf(h, node);
        const Rect origin = form == node ? h.Bounds(form) : h.ClientBounds(form);
        x -= origin.x;
        y -= origin.y;
    } else if (coords == ATK_XY_PARENT) {
        // A form has no parent here and stays in screen coordinates; a parent that is a form is
        // measured from its client area.
        if (Node parent = h.Parent(node)) {
            const Rect origin = h.Parent(parent) ? h.Bounds(parent) : h.ClientBounds(parent);
            x -= origin.x;
            y -= origin.y;
        }
    }
}

// Only the position is converted; width and height are the same in every system, and null out
// pointers are skipped.
void Extents(AtkComponent* c, gint* x, gint* y, gint* w, gint* hgt, AtkCoordType coords) {
    const Rect r = H(c).Bounds(O(c)->node);
    gint rx = r.x, ry = r.y;
    Relative(c, rx, ry, coords);
    if (x) *x = rx;
    if (y) *y = ry;
    if (w) *w = r.width;
    if (hgt) *hgt = r.height;
}

gboolean GrabFocus(AtkComponent* c) { return H(c).GrabFocus(O(c)->node); }
AtkLayer Layer(AtkComponent* c) { return IsForm(c) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET; }

void ComponentInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkComponentIface*>(iface);
    i->get_extents = Extents;
    i->grab_focus = GrabFocus;
    i->get_layer = Layer;
}

// ------------------------------------------------------------------ labels

std::vector<gunichar> Chars(gpointer p) {
    // Decoded into code points so that offsets count characters, as ATK text offsets do; done
    // again on each call.
    const char* s = H(p).Text(O(p)->node);
    glong n = 0;
    gunichar* u = g_utf8_to_ucs4_fast(s, -1, &n);
    std::vector<gunichar> chars(u, u + n);
    g_free(u);
    return chars;
}

// A negative or too large end means the end of the text, and start is clamped into [0, end]. E.g.
// 5 characters, start -2, end 9: end becomes 5, start 0, the whole text.
gchar* Substring(const std::vector<gunichar>& chars, gint start, gint end) {
    const gint n = static_cast<gint>(chars.size());
    if (end < 0 || end > n) end = n;
    start = std::clamp(start, 0, end);
    return g_ucs4_to_utf8(chars.data() + start, end - start, nullptr, nullptr, nullptr);
}

gchar* GetText(AtkText* t, gint start, gint end) { return Substring(Chars(t), start, end); }
// Counts characters straight from the UTF-8, without decoding into a vector.
gint CharacterCount(AtkText* t) { return static_cast<gint>(g_utf8_strlen(H(t).Text(O(t)->node), -1)); }

gunichar CharacterAt(AtkText* t, gint offset) {
    const std::vector<gunichar> chars = Chars(t);
    return offset >= 0 && offset < static_cast<gint>(chars.size()) ? chars[static_cast<std::size_t>(offset)] : 0;
}

// Labels have no caret and no selection.
gint CaretOffset(AtkText*) { return 0; }
gint SelectionCount(AtkText*) { return 0; }

// Words are runs of anything but white space. A word starts where such a
// run begins (and at 0), and ends where it stops (and at the end).
bool WordStart(const std::vector<gunichar>& c, gint i) {
    // E.g. "ab cd": i 3 is a start, since 'c' is not space and the space before it is.
    const gint n = static_cast<gint>(c.size());
    if (i <= 0) return true;
    if (i >= n) return true;
    return !g_unichar_isspace(c[static_cast<std::size_t>(i)]) && g_unichar_isspace(c[static_cast<std::size_t>(i - 1)]);
}
// E.g. "ab cd": i 2 is an end, since it is a space and 'b' before it is not.
bool WordEnd(const std::vector<gunichar>& c, gint i) {
    const gint n = static_cast<gint>(c.size());
    if (i <= 0 || i >= n) return true;
    return g_unichar_isspace(c[static_cast<std::size_t>(i)]) && !g_unichar_isspace(c[static_cast<std::size_t>(i - 1)]);
}

// The piece of a one-line text around `offset`, for a boundary kind.
gchar* Piece(AtkText* t, gint offset, bool chars, bool words, bool wordEnds, gint* startOut, gint* endOut) {
    // Granularities other than characters and words leave start 0 and end n: the whole text, as
    // the text is taken to be one line.
    const std::vector<gunichar> c = Chars(t);
    const gint n = static_cast<gint>(c.size());
    // An offset past the text is pulled back to its end; with characters that gives an empty piece
    // at n.
    offset = std::clamp(offset, 0, n);
    gint start = 0, end = n;
    if (chars) {
        start = offset;
        end = std::min(offset + 1, n);
    } else if (words) {
        // Trace on "ab cd" at offset 1: with word starts the piece is [0, 3), "ab "; with word
        // ends it is [0, 2), "ab".
        auto at = wordEnds ? WordEnd : WordStart;
        start = offset;
        while (start > 0 && !at(c, start)) --start;
        // Begins one past offset so that a piece within the text is never empty.
        end = offset + 1;
        while (end < n && !at(c, end)) ++end;
        // At offset n the loop never runs and end is n + 1; this brings it back to n.
        end = std::min(end, n);
    }
    if (startOut) *startOut = start;
    if (endOut) *endOut = end;
    return Substring(c, start, end);
}

// Line, sentence and paragraph granularities fall through to the whole text.
gchar* StringAtOffset(AtkText* t, gint offset, AtkTextGranularity g, gint* start, gint* end) {
    return Piece(t, offset, g == ATK_TEXT_GRANULARITY_CHAR, g == ATK_TEXT_GRANULARITY_WORD, false, start, end);
}

// Only word-end boundaries count runs by their ends; line and sentence boundaries give the whole
// text.
gchar* TextAtOffset(AtkText* t, gint offset, AtkTextBoundary b, gint* start, gint* end) {
    const bool words = b == ATK_TEXT_BOUNDARY_WORD_START || b == ATK_TEXT_BOUNDARY_WORD_END;
    return Piece(t, offset, b == ATK_TEXT_BOUNDARY_CHAR, words, b == ATK_TEXT_BOUNDARY_WORD_END, start, end);
}

// The host gives each character's box in screen coordinates; only the position is converted.
void CharacterExtents(AtkText* t, gint offset, gint* x, gint* y, gint* w, gint* hgt, AtkCoordType coords) {
    const Rect r = H(t).CharacterBounds(O(t)->node, offset);
    gint rx = r.x, ry = r.y;
    Relative(t, rx, ry, coords);
    if (x) *x = rx;
    if (y) *y = ry;
    if (w) *w = r.width;
    if (hgt) *hgt = r.height;
}

// Linear scan in the caller's coordinates; the first box holding the point, with right and bottom
// edges excluded, wins, else -1.
gint OffsetAtPoint(AtkText* t, gint x, gint y, AtkCoordType coords) {
    const gint n = CharacterCount(t);
    for (gint i = 0; i < n; ++i) {
        gint cx, cy, cw, ch;
        CharacterExtents(t, i, &cx, &cy, &cw, &ch, coords);
        if (x >= cx && x < cx + cw && y >= cy && y < cy + ch) return i;
    }
    return -1;
}

void TextInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkTextIface*>(iface);
    i->get_text = GetText;
    i->get_character_count = CharacterCount;
    i->get_character_at_offset = CharacterAt;
    i->get_caret_offset = CaretOffset;
    i->get_n_selections = SelectionCount;
    i->get_string_at_offset = StringAtOffset;
    i->get_text_at_offset = TextAtOffset;
    i->get_character_extents = CharacterExtents;
    i->get_offset_at_point = OffsetAtPoint;
}

// ----------------------------------------------------------------- buttons

gboolean DoAction(AtkAction* a, gint i) { return H(a).DoAction(O(a)->node, i); }
gint ActionCount(AtkAction* a) { return H(a).ActionCount(O(a)->node); }

// Guards each lookup below, so an out-of-range index returns null without asking the host.
bool ValidAction(AtkAction* a, gint i) { return i >= 0 && i < ActionCount(a); }

// Interned: ATK hands these out without a copy, and they are few.
const gchar* ActionName(AtkAction* a, gint i) {
    return ValidAction(a, i) ? g_intern_string(H(a).ActionName(O(a)->node, i)) : nullptr;
}
const gchar* ActionDescription(AtkAction* a, gint i) {
    return ValidAction(a, i) ? g_intern_string(H(a).ActionDescription(O(a)->node, i)) : nullptr;
}
const gchar* KeyBinding(AtkAction* a, gint i) {
    return ValidAction(a, i) ? g_intern_string(H(a).KeyBinding(O(a)->node, i)) : nullptr;
}

void ActionInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkActionIface*>(iface);
    i->do_action = DoAction;
    i->get_n_actions = ActionCount;
    i->get_name = ActionName;
    // The same string serves as the localized name.
    i->get_localized_name = ActionName;
    i->get_description = ActionDescription;
    i->get_keybinding = KeyBinding;
}

// ---------------------------------------------------------------- pictures

void ImagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
    // The picture's own bounds, which the host may give apart from the control's.
    const Rect r = H(image).ImageBounds(O(image)->node);
    gint rx = r.x, ry = r.y;
    Relative(image, rx, ry, coords);
    if (x) *x = rx;
    if (y) *y = ry;
}

void ImageSize(AtkImage* image, gint* w, gint* h) {
    const Rect r = H(image).ImageBounds(O(image)->node);
    if (w) *w = r.width;
    if (h) *h = r.height;
}

void ImageInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkImageIface*>(iface);
    i->get_image_position = ImagePosition;
    i->get_image_size = ImageSize;
}

// AtkWindow has no methods to fill in; adding the interface gives window objects its signals, such
// as activate and create, which the module emits.
void WindowInit(gpointer, gpointer) {}

// Subtypes use the same class and instance sizes, since they add no fields.
GType Register(GType parent, const char* name, GClassInitFunc classInit,
               std::initializer_list<std::pair<GType, GInterfaceInitFunc>> interfaces) {
    GTypeInfo info{};
    info.class_size = sizeof(ObjectClass);
    info.class_init = classInit;
    info.instance_size = sizeof(Object);
    // Runs for every type of an instance's lineage: once, at the base.
    info.instance_init = parent == ATK_TYPE_OBJECT ? InstanceInit : nullptr;
    // Static registration of a name fails if repeated, which the guard in RegisterTypes prevents.
    const GType type = g_type_register_static(parent, name, &info, GTypeFlags(0));
    for (const auto& [iface, init] : interfaces) {
        GInterfaceInfo ii{init, nullptr, nullptr};
        g_type_add_interface_static(type, iface, &ii);
    }
    return type;
}

}  // namespace

void RegisterTypes() {
    // Registering twice is not allowed, so later calls return at once.
    if (applicationType) return;
    // Taken before any type exists, so Finalize can always chain.
    atkObjectClass = G_OBJECT_CLASS(g_type_class_ref(ATK_TYPE_OBJECT));
    applicationType = Register(ATK_TYPE_OBJECT, "YeartallyApplicationAccessible", ApplicationClassInit, {});
    controlType = Register(ATK_TYPE_OBJECT, "YeartallyAccessible", ControlClassInit,
                           {{ATK_TYPE_COMPONENT, ComponentInit}});
    windowType = Register(controlType, "YeartallyWindowAccessible", nullptr, {{ATK_TYPE_WINDOW, WindowInit}});
    labelType = Register(controlType, "YeartallyLabelAccessible", nullptr, {{ATK_TYPE_TEXT, TextInit}});
    buttonType = Register(controlType, "YeartallyButtonAccessible", nullptr, {{ATK_TYPE_ACTION, ActionInit}});
    imageType = Register(controlType, "YeartallyImageAccessible", nullptr, {{ATK_TYPE_IMAGE, ImageInit}});
    // Classes made now create the interfaces' signals, which the bridge
    // looks up by name before any object of a kind may exist.
    for (GType t : {applicationType, controlType, windowType, labelType, buttonType, imageType})
        g_type_class_ref(t);
}

AtkObject* NewApplicationObject(Tree& tree) {
    // node stays null, which marks the application object.
    auto* a = ATK_OBJECT(g_object_new(applicationType, nullptr));
    O(a)->tree = &tree;
    atk_object_set_role(a, ATK_ROLE_APPLICATION);
    return a;
}

AtkObject* NewControlObject(Tree& tree, Node node, Role role) {
    GType type = controlType;
    AtkRole atkRole = ATK_ROLE_PANEL;
    // Panel keeps the plain control type with ATK_ROLE_PANEL.
    switch (role) {
    case Role::Frame: type = windowType; atkRole = ATK_ROLE_FRAME; break;
    case Role::Dialog: type = windowType; atkRole = ATK_ROLE_DIALOG; break;
    case Role::Label: type = labelType; atkRole = ATK_ROLE_LABEL; break;
    case Role::PushButton: type = buttonType; atkRole = ATK_ROLE_PUSH_BUTTON; break;
    case Role::CheckBox: type = buttonType; atkRole = ATK_ROLE_CHECK_BOX; break;
    case Role::Image: type = imageType; atkRole = ATK_ROLE_IMAGE; break;
    case Role::Panel: break;
    }
    auto* a = ATK_OBJECT(g_object_new(type, nullptr));
    O(a)->tree = &tree;
    O(a)->node = node;
    atk_object_set_role(a, atkRole);
    // Seeded with the current text so the module's first text comparison reports only real
    // changes, not the initial text as inserted.
    if (type == labelType) *O(a)->text = tree.HostSide().Text(node);
    return a;
}

// The module reads and writes these bits when diffing states, to signal only those that changed.
unsigned ReportedStates(AtkObject* object) { return O(object)->reported; }
void SetReportedStates(AtkObject* object, unsigned states) { O(object)->reported = states; }
// A reference to the object's own string, so the caller can update it in place after emitting text
// signals.
std::string& ReportedText(AtkObject* object) { return *O(object)->text; }

}  // namespace a11y
