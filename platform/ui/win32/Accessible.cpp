// The object handed out is the system's standard object for the window
// (what a screen reader gets without us), wrapped to give another role and
// name for the window itself and to pass everything else through.
//
// ole32, oleaut32 and oleacc are loaded on the first WM_GETOBJECT only: a
// program no screen reader asks about never loads them.
#include "Accessible.h"

#include <new>
#include <string>

#include <oleacc.h>

#include "Controls.h"

namespace vcl::win32 {
namespace {

// The entry points the wrapper calls, found once; ok is true only when CoInitializeEx,
// SysAllocString, CreateStdAccessibleObject and LresultFromObject were all found and COM started
// on this thread.
struct Libraries {
    HRESULT(WINAPI* createStd)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* lresult)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    BSTR(WINAPI* sysAllocString)(const OLECHAR*) = nullptr;
    bool ok = false;
};

// Sets f to the named export of module, or to null when the library failed to load or lacks that
// export; the cast through void* turns the returned FARPROC into the exact pointer type F.
template <class F>
void Find(F& f, HMODULE module, const char* name) {
    f = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Built by a function-local static on the first call, so the libraries are loaded and COM started
// at most once; a failed attempt is kept as well, and later calls return the same result without
// retrying.
const Libraries& Library() {
    static const Libraries lib = [] {
        Libraries l;
        HRESULT(WINAPI * coInitializeEx)(LPVOID, DWORD) = nullptr;
        Find(coInitializeEx, LoadLibraryA("ole32.dll"), "CoInitializeEx");
        Find(l.sysAllocString, LoadLibraryA("oleaut32.dll"), "SysAllocString");
        HMODULE oleacc = LoadLibraryA("oleacc.dll");
        Find(l.createStd, oleacc, "CreateStdAccessibleObject");
        Find(l.lresult, oleacc, "LresultFromObject");
        // The object is handed out through COM: the program's one thread
        // becomes its one apartment.
        l.ok = coInitializeEx && l.sysAllocString && l.createStd && l.lresult &&
               SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        // The module handles are not stored, so nothing here unloads the libraries and the
        // pointers found in them stay callable.
        return l;
    }();
    return lib;
}

// True only for a VT_I4 child id equal to CHILDID_SELF, the window's own object; any other
// variant, whether a child element or another type, is answered by the system's object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The standard object with our role and name for the window itself.
class Accessible final : public IAccessible {
public:
    // Takes over one reference to inner, released by the destructor. An empty name or a role of 0
    // leaves that property to the system's object.
    Accessible(IAccessible* inner, long role, std::wstring name)
        : inner_(inner), role_(role), name_(std::move(name)) {}
    ~Accessible() { inner_->Release(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // The three interfaces implemented here return the wrapper itself, so queries for them
        // reach the overrides below; any other interface comes from the inner object and bypasses
        // the wrapper.
        if (!out) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(iid, out);  // IOleWindow, IEnumVARIANT: the window's own
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // The count is read before the delete, so this is never touched after it.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return inner_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return inner_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return inner_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        return inner_->Invoke(d, r, l, f, p, v, e, a);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return inner_->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override { return inner_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** d) override { return inner_->get_accChild(c, d); }
    // Library() is already loaded here, since a wrapper is only made when lib.ok is true. The BSTR
    // passes to the caller; a null from the allocation becomes E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT c, BSTR* name) override {
        if (!IsSelf(c) || name_.empty()) return inner_->get_accName(c, name);
        if (!name) return E_POINTER;
        *name = Library().sysAllocString(name_.c_str());
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override { return inner_->get_accValue(c, v); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* d) override {
        return inner_->get_accDescription(c, d);
    }
    // For the window itself the role is a VT_I4, for example ROLE_SYSTEM_DIALOG for a dialog form.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT* role) override {
        if (!IsSelf(c) || role_ == 0) return inner_->get_accRole(c, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* s) override { return inner_->get_accState(c, s); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override { return inner_->get_accHelp(c, h); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
        return inner_->get_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* k) override {
        return inner_->get_accKeyboardShortcut(c, k);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* f) override { return inner_->get_accFocus(f); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* s) override { return inner_->get_accSelection(s); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* a) override {
        return inner_->get_accDefaultAction(c, a);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override { return inner_->accSelect(f, c); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT c) override {
        return inner_->accLocation(x, y, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override {
        return inner_->accNavigate(d, s, e);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override { return inner_->accHitTest(x, y, c); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return inner_->accDoDefaultAction(c); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override { return inner_->put_accName(c, n); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override { return inner_->put_accValue(c, v); }

private:
    // The one reference taken over in the constructor.
    IAccessible* inner_;
    long role_;
    std::wstring name_;
    // Starts at 1 for the creator's reference, which AnswerGetObject drops once LresultFromObject
    // has taken its own.
    ULONG refs_ = 1;
};

// Converts from the ANSI code page in two passes: the first only measures, the second fills. For
// "OK", n is 2 and the result is L"OK". An empty string returns early.
std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

// The core's role where the system's object for our window classes gives
// another; 0 where the system's is right.
long MsaaRole(TAccessibleRole role) {
    switch (role) {
    case TAccessibleRole::Dialog: return ROLE_SYSTEM_DIALOG;
    case TAccessibleRole::Image: return ROLE_SYSTEM_GRAPHIC;
    case TAccessibleRole::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case TAccessibleRole::Frame:
    case TAccessibleRole::Label:
    case TAccessibleRole::PushButton:
    case TAccessibleRole::Panel: return 0;
    }
    // Reached for any value the switch does not list.
    return 0;
}

}  // namespace

// The role is checked before Library() is called, so a window whose role the system already
// serves, or a request for another object, never loads the libraries.
LRESULT AnswerGetObject(HWND hwnd, WPARAM w, LPARAM l, const TControl& control) {
    const long role = MsaaRole(control.AccessibleRole());
    // The object id is a 32-bit signed value and OBJID_CLIENT is negative; casting l to LONG makes
    // the comparison hold whether the 64-bit LPARAM arrived sign-extended or not.
    if (static_cast<LONG>(l) != OBJID_CLIENT || role == 0) return 0;
    const Libraries& lib = Library();
    if (!lib.ok) return 0;
    IAccessible* inner = nullptr;
    // Any failure here returns 0, so the caller leaves the message to the system.
    if (FAILED(lib.createStd(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&inner))) || !inner)
        return 0;
    // With nothrow new, an allocation failure gives null instead of throwing out of a window
    // procedure; the inner reference, not yet taken over, is released here.
    auto* acc = new (std::nothrow) Accessible(inner, role, Wide(control.AccessibleName()));
    if (!acc) {
        inner->Release();
        return 0;
    }
    // The LRESULT stands for the marshalled interface; a screen reader turns it back into the
    // object.
    const LRESULT r = lib.lresult(__uuidof(IAccessible), w, static_cast<IAccessible*>(acc));
    acc->Release();  // LresultFromObject holds its own reference
    return r;
}

}  // namespace vcl::win32
