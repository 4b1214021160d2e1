#pragma once
// The library's own module handle, kept from process attach for loading its string resources.
#include <windows.h>

namespace kopra {
HINSTANCE kopraModule();
} // namespace kopra
