#pragma once

#include "KopraCalls.h"

namespace quillet {

// The entry points imported from kopra32.dll.
KopraCalls importedKopra();

} // namespace quillet
