// The menu bar and its items: check marks, enabled states and clicks.
#include "platform/Controls_win.h"

namespace {
// Command ids of menu items; below them lie the ids of the controls.
constexpr UINT kFirstId = 1000;
}  // namespace

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    // Only popup items get a check mark. A top-level item, or an item not yet built, keeps the
    // state in checked_, which Build reads.
    if (menu_ && !topLevel_) {
        CheckMenuItem(menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Before Build, or for a hidden item, only the flag is kept.
    if (!menu_) return;
    const UINT state = enabled ? MF_ENABLED : MF_GRAYED;
    if (topLevel_) {
        // A top-level item is reached by its position on the bar. DrawMenuBar is needed, since the
        // bar is not redrawn by itself.
        EnableMenuItem(menu_, position_, MF_BYPOSITION | state);
        DrawMenuBar(window_);
    } else {
        EnableMenuItem(menu_, id_, MF_BYCOMMAND | state);
    }
}

void TMenuItem::Click() {
    // A disabled item ignores a click, including one made from code.
    if (!enabled_) return;
    if (AutoCheck) SetChecked(!checked_);
    if (OnClick) OnClick();
}

void TMainMenu::Build(HWND window, const Menus& menus) {
    const HMENU bar = CreateMenu();
    UINT position = 0;
    for (const auto& [top, children] : menus) {
        const HMENU popup = CreatePopupMenu();
        for (TMenuItem* item : children) {
            item->window_ = window;
            // Ids are given in order across all the menus, hidden items included, so FindItem
            // finds an item at id - kFirstId. The third item, for example, gets 1002.
            item->id_ = kFirstId + static_cast<UINT>(items_.size());
            items_.push_back(item);
            // A hidden item stays reachable from code only.
            if (!item->Visible) continue;
            item->menu_ = popup;
            // A caption of "-" makes a separator, which has no command id in the menu.
            if (item->CaptionText == "-") {
                AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(popup,
                            MF_STRING | (item->checked_ ? MF_CHECKED : 0) |
                                (item->enabled_ ? 0 : MF_GRAYED),
                            item->id_, item->CaptionText.c_str());
            }
        }
        top->window_ = window;
        top->menu_ = bar;
        top->topLevel_ = true;
        // The position counts the bar's entries and is used by SetEnabled's MF_BYPOSITION.
        top->position_ = position++;
        AppendMenuA(bar, MF_POPUP | MF_STRING | (top->enabled_ ? 0 : MF_GRAYED),
                    reinterpret_cast<UINT_PTR>(popup), top->CaptionText.c_str());
    }
    SetMenu(window, bar);
}

TMenuItem* TMainMenu::FindItem(UINT id) const {
    // The check on kFirstId comes first, so the unsigned subtraction cannot wrap.
    if (id < kFirstId || id - kFirstId >= items_.size()) return nullptr;
    return items_[id - kFirstId];
}
