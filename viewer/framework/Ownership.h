// Taking one object out of a list that owns its objects.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace mdi {

// The list's owner of `item`, removed from the list; null when the list does not hold it.
template <class T>
std::unique_ptr<T> takeOut(std::vector<std::unique_ptr<T>>& list, const T& item) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<T> taken = std::move(*it);
    list.erase(it);
    return taken;
}

} // namespace mdi
