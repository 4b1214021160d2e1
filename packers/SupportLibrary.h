#pragma once
// The support libraries' side of a KAREQUEST: the request's fields to an engine request, the
// callback as progress, the uniform listing into the caller's buffer.
#include <windows.h>

#include "kopra32.h"

#include "Engine.h"
#include "Listings.h"

namespace packers {

enum class Operation { Extract, Append, Delete };

// Each answers 0 or a status code; no exception leaves them.
int supportList(Format format, UniformStyle style, KAREQUEST* request);
int supportRun(Format format, Operation operation, KAREQUEST* request);

} // namespace packers
