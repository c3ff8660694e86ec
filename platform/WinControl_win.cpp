// The base window: creation from a placement, the thunk of the layer's own
// window classes, alignment and anchors of the children.
#include <algorithm>
#include <cstring>

#include "platform/Controls_win.h"

namespace {

// Marks every window of the layer with its object, so that a window of any
// other origin is never taken for one.
constexpr char kObjectProp[] = "QsControl";

// The layer's own window classes have names that begin with "Qs".
bool IsLayerClass(const char* name) { return std::strncmp(name, "Qs", 2) == 0; }

}  // namespace

TWinControl::~TWinControl() {
    // Nothing to do for a window never created or already gone; WM_NCDESTROY in Thunk sets handle_
    // to null for the layer's own classes.
    if (!handle_ || !IsWindow(handle_)) return;
    // From here on the window's messages go to the default procedure only.
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    // With the property gone, FromHandle no longer finds this object for messages sent while the
    // window is destroyed.
    RemovePropA(handle_, kObjectProp);
    DestroyWindow(handle_);
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
    // Covers both kinds of window: the layer's own classes get the property in Thunk at
    // WM_NCCREATE, system classes in CreateWindowOf right after creation.
    return hwnd ? static_cast<TWinControl*>(GetPropA(hwnd, kObjectProp)) : nullptr;
}

bool TWinControl::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void TWinControl::SetEnabled(bool enabled) {
    // A disabled window keeps the focus but cannot use it: hand it to the
    // window's first control (not to the next button, which Enter would click).
    if (!enabled && GetFocus() == handle_) {
        // The focus goes to the first tab stop of the top-level window; if that is this control,
        // to the one after it; if there is no other, to the top-level window itself.
        const HWND root = GetAncestor(handle_, GA_ROOT);
        HWND next = GetNextDlgTabItem(root, nullptr, FALSE);
        if (next == handle_) next = GetNextDlgTabItem(root, handle_, FALSE);
        SetFocus(next && next != handle_ ? next : root);
    }
    EnableWindow(handle_, enabled ? TRUE : FALSE);
}

std::string WindowText(HWND window) {
    // GetWindowTextLengthA can report more than it copies, so the string is cut to the count
    // GetWindowTextA returns, which leaves out the NUL.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string TWinControl::Caption() const { return WindowText(handle_); }

void TWinControl::SetCaption(const std::string& text) { SetWindowTextA(handle_, text.c_str()); }

void TWinControl::SetFont(HFONT font) {
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TWinControl::CreateIn(TWinControl& parent, const Placement& place, const std::string& text,
                           int id) {
    // The placement is stored and the child registered before the window exists, because PlaceIn
    // and the parent's ArrangeChildren read them.
    place_ = place;
    parent.children_.push_back(this);
    RECT client{};
    GetClientRect(parent.handle_, &client);
    // Bounds come from the parent's current client size, so anchors already fit a parent that was
    // resized after design.
    const RECT bounds = PlaceIn({client.right, client.bottom});
    CreateWindowOf(Params(), text, bounds, parent.handle_, id);
    Created();
    // The parent lays out all its children again, which also applies this child's alignment.
    parent.ArrangeChildren();
}

void TWinControl::CreateWindowOf(const CreateParams& params, const std::string& text,
                                 const RECT& bounds, HWND parent, int id) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const bool layerClass = IsLayerClass(params.className);
    // A layer class is registered once per module, at the first window of that class; later
    // creations find it and skip this block.
    if (WNDCLASSEXA existing{};
        layerClass && !GetClassInfoExA(instance, params.className, &existing)) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Thunk;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.hIcon = ProgramIcon();
        // The system-colour brush convention: the colour index plus one, cast to a brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = params.className;
        RegisterClassExA(&windowClass);
    }
    const HWND hwnd = CreateWindowExA(
        params.exStyle, params.className, text.c_str(), params.style, bounds.left, bounds.top,
        bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
        (params.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr,
        instance, layerClass ? this : nullptr);
    // System classes never pass through Thunk, so the handle and the property are set here
    // instead; a failed creation leaves both unset.
    if (!layerClass && hwnd) {
        handle_ = hwnd;
        SetPropA(hwnd, kObjectProp, this);
    }
}

// Anchor example, with ScaleForDpi leaving values unchanged: design parentWidth 400, left 10,
// width 100 gives a right margin of 290; in a client 600 wide, anchors left and right give width
// 600 - 290 - 10 = 300, right alone gives left 600 - 290 - 100 = 210.
RECT TWinControl::PlaceIn(SIZE parentClient) const {
    int left = ScaleForDpi(place_.left), top = ScaleForDpi(place_.top);
    int width = ScaleForDpi(place_.width), height = ScaleForDpi(place_.height);
    if (place_.anchors & akRight) {
        const int right = ScaleForDpi(place_.parentWidth - place_.left - place_.width);
        if (place_.anchors & akLeft) {
            // The width stops at 0 when the parent is narrower than both margins together.
            width = std::max(0, static_cast<int>(parentClient.cx) - right - left);
        } else {
            left = parentClient.cx - right - width;
        }
    }
    if (place_.anchors & akBottom) {
        const int bottom = ScaleForDpi(place_.parentHeight - place_.top - place_.height);
        if (place_.anchors & akTop) {
            height = std::max(0, static_cast<int>(parentClient.cy) - bottom - top);
        } else {
            top = parentClient.cy - bottom - height;
        }
    }
    return {left, top, left + width, top + height};
}

void TWinControl::ArrangeChildren() {
    RECT client{};
    GetClientRect(handle_, &client);
    // Bottom-aligned children stack upwards, the lowest in the design first.
    std::vector<TWinControl*> bottom;
    for (TWinControl* child : children_) {
        if (child->place_.align == TAlign::alBottom) bottom.push_back(child);
    }
    // Sorting by design top in descending order puts the lowest child first; the stable sort keeps
    // children_ order for equal tops.
    std::stable_sort(bottom.begin(), bottom.end(), [](const TWinControl* a, const TWinControl* b) {
        return a->place_.top > b->place_.top;
    });
    // Example: in a client 320 high, a bar of height 20 goes to y 300, then a panel of height 40
    // to y 260, leaving free at 260.
    int free = client.bottom;
    for (TWinControl* child : bottom) {
        const int height = ScaleForDpi(child->place_.height);
        free -= height;
        MoveWindow(child->handle_, 0, free, client.right, height, TRUE);
    }
    for (TWinControl* child : children_) {
        if (child->place_.align == TAlign::alClient) {
            // A client-aligned child fills from the top down to what the bottom-aligned ones
            // leave, and gets height 0 when they take more than the client.
            MoveWindow(child->handle_, 0, 0, client.right, std::max(0, free), TRUE);
        } else if (child->place_.align == TAlign::alNone) {
            // An unaligned child is placed by its anchors against the current client size;
            // bottom-aligned children were already moved above.
            const RECT r = child->PlaceIn({client.right, client.bottom});
            MoveWindow(child->handle_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
    }
}

LRESULT TWinControl::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Notifications go back to the control that sent them.
            if (TWinControl* control = FromHandle(reinterpret_cast<HWND>(lParam))) {
                control->Command(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (TWinControl* control =
                    item.CtlType != ODT_MENU ? FromHandle(item.hwndItem) : nullptr) {
                control->DrawItem(item);
                // TRUE tells the system that the item was drawn.
                return TRUE;
            }
            break;
        }
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            if (TWinControl* control = FromHandle(header.hwndFrom);
                control && control->Notify(header, result))
                return result;
            break;
        }
        case WM_SIZE:
            // The layout follows every resize; the message does not reach the default procedure.
            ArrangeChildren();
            return 0;
        default:
            break;
    }
    return DefaultProc(message, wParam, lParam);
}

LRESULT CALLBACK TWinControl::Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object arrives only with WM_NCCREATE; messages sent before it find no user data and go
    // to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->handle_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetPropA(hwnd, kObjectProp, self);
    }
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    // WM_NCDESTROY is the window's last message: after this unlinking, the destructor sees handle_
    // null and does not call DestroyWindow again.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        RemovePropA(hwnd, kObjectProp);
        self->handle_ = nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    try {
        // A message that arrives while the window is created, before CreateWindowExA returns,
        // already reaches the object's WndProc here.
        return self->WndProc(message, wParam, lParam);
    } catch (...) {
        // The last guard: nothing may unwind through the system's code.
        Application.HandleException(std::current_exception());
        return 0;
    }
}
