/*
 * Holds the one table of library entry points that kopra() returns and useKopra() replaces, and
 * allocates and frees a request record.
 */
#include "KopraCalls.h"

namespace quillet {

namespace {
KopraCalls g_calls{};
} // namespace

const KopraCalls& kopra() {
    return g_calls;
}
void useKopra(const KopraCalls& calls) {
    g_calls = calls;
}

Request::Request() : request_(static_cast<KAREQUEST*>(LocalAlloc(LPTR, sizeof(KAREQUEST)))) {
    if (request_) request_->lStructSize = sizeof(KAREQUEST);
}

Request::~Request() {
    if (request_) LocalFree(request_);
}

} // namespace quillet
