// A menu bar divided into groups by empty top-level items (separators): File, Edit,
// Container, Object, Window and Help, in that order. A view's menu is written the same way
// and replaces the groups it fills while the view is active.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

namespace mdi {

class MenuDescriptor {
  public:
    enum Group { kFile, kEdit, kContainer, kObject, kWindow, kHelp, kGroups };

    struct Popup {
        HMENU menu;
        UINT id; // the popup's own number (its status-bar hint)
        std::vector<char> text;
    };

    MenuDescriptor() = default;
    // Takes the menu bar over; it is destroyed with the descriptor.
    explicit MenuDescriptor(HMENU bar);
    ~MenuDescriptor();
    MenuDescriptor(MenuDescriptor&& other) noexcept;
    MenuDescriptor& operator=(MenuDescriptor&& other) noexcept;

    bool empty() const { return bar_ == nullptr; }
    const std::vector<Popup>& group(int g) const { return groups_[g]; }

    // A new menu bar with this descriptor's groups, each replaced by `view`'s group where that
    // one has popups. The bar shares the popups: release it with releaseBar().
    HMENU buildBar(const MenuDescriptor* view) const;
    static void releaseBar(HMENU bar);
    // The popup of the Window group in that bar's make-up (where the MDI client lists children).
    HMENU windowMenu(const MenuDescriptor* view) const;

  private:
    HMENU bar_ = nullptr;
    std::array<std::vector<Popup>, kGroups> groups_;
};

} // namespace mdi
