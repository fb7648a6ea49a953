#include "DialogKeys.h"

#include "FormPeer.h"

namespace vcl::win32 {

bool PreTranslateDialogKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_KEYUP &&
        msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    FormPeer* peer = FormPeerOf(msg.hwnd);
    if (!peer) return false;
    TForm& form = peer->Form();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl) return false;
    try {
        // Space is the core's, as on every backend: it presses the focused
        // control on its release.
        if (msg.message == WM_KEYUP) return msg.wParam == VK_SPACE && form.DialogKeyUp(VK_SPACE);
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            // The core's key codes are the system's virtual keys.
            switch (msg.wParam) {
            case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_SPACE:
            case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: break;
            default: return false;
            }
            const int key = static_cast<int>(msg.wParam);
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            const bool alt = msg.message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
            return form.DialogKey(key, shift, alt);
        }
        // Space went to the core as a key; control characters to nobody.
        const auto c = static_cast<unsigned char>(msg.wParam);
        if (c <= ' ' || c == 0x7F) return false;
        return form.DialogChar(static_cast<char>(c), msg.message == WM_SYSCHAR);
    } catch (...) {
        Application->HandleException();
        return true;
    }
}

}  // namespace vcl::win32
