/*
 * Splits a menu bar into groups of popups, starting a new group after each item that has no popup,
 * and builds bars from those groups. buildBar takes each group from a view's descriptor when the
 * view has that group, and otherwise from the frame's own. The popups are shared by every bar
 * built, so bars are freed with releaseBar, which detaches them first. The descriptor owns the
 * loaded bar, and destroying it destroys the popups.
 */
#include "MenuDescriptor.h"

#include <utility>

namespace mdi {

MenuDescriptor::MenuDescriptor(HMENU bar) : bar_(bar) {
    int group = 0;
    const int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(bar, i, TRUE, &info)) continue;
        if (!info.hSubMenu) {
            // An empty item (a separator) ends a group.
            if (group < kGroups - 1) ++group;
            continue;
        }
        // The text is copied with its NUL so that buildBar can point dwTypeData at it.
        Popup popup{info.hSubMenu, info.wID, std::vector<char>(text, text + lstrlenA(text) + 1)};
        groups_[group].push_back(std::move(popup));
    }
}

MenuDescriptor::~MenuDescriptor() {
    if (bar_) DestroyMenu(bar_);
}

MenuDescriptor::MenuDescriptor(MenuDescriptor&& other) noexcept
    : bar_(std::exchange(other.bar_, nullptr)), groups_(std::move(other.groups_)) {}

MenuDescriptor& MenuDescriptor::operator=(MenuDescriptor&& other) noexcept {
    if (this != &other) {
        if (bar_) DestroyMenu(bar_);
        bar_ = std::exchange(other.bar_, nullptr);
        groups_ = std::move(other.groups_);
    }
    return *this;
}

HMENU MenuDescriptor::buildBar(const MenuDescriptor* view) const {
    HMENU bar = CreateMenu();
    UINT at = 0;
    for (int g = 0; g < kGroups; ++g) {
        // A view group that is empty falls back to the frame's. For example, a view whose second
        // group holds Search shows Search in place of the frame's Edit and keeps the frame's other
        // groups.
        const auto& popups = view && !view->groups_[g].empty() ? view->groups_[g] : groups_[g];
        for (const Popup& p : popups) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
            info.fType = MFT_STRING;
            info.wID = p.id;
            info.hSubMenu = p.menu;
            info.dwTypeData = const_cast<char*>(p.text.data());
            InsertMenuItemA(bar, at++, TRUE, &info);
        }
    }
    return bar;
}

void MenuDescriptor::releaseBar(HMENU bar) {
    if (!bar) return;
    while (GetMenuItemCount(bar) > 0)
        RemoveMenu(bar, 0, MF_BYPOSITION);
    DestroyMenu(bar);
}

HMENU MenuDescriptor::windowMenu(const MenuDescriptor* view) const {
    // Uses the first popup of the view's Window group, else the frame's; the result is null when
    // neither has one.
    const auto& popups =
        view && !view->groups_[kWindow].empty() ? view->groups_[kWindow] : groups_[kWindow];
    return popups.empty() ? nullptr : popups.front().menu;
}

} // namespace mdi
