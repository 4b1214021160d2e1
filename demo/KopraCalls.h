// The archiver library's entry points that the browser uses, gathered in one table so that
// tests can put their own in place. The program installs the ones it imports from
// kopra32.dll by ordinal (KopraImports.cpp).
#pragma once

#include <windows.h>

#include "kopra32.h"

namespace quillet {

struct KopraCalls {
    int(WINAPI* list)(KAREQUEST*);
    int(WINAPI* extract)(KAREQUEST*);
    int(WINAPI* append)(KAREQUEST*);
    int(WINAPI* remove)(KAREQUEST*);
    LPCSTR(WINAPI* extensionString)(DWORD appendable);
    void(WINAPI* errMsg)(int status, const KAREQUEST* request);
};

const KopraCalls& kopra();
void useKopra(const KopraCalls& calls);

// One request record for one library call: zero-filled 96 bytes from the local heap with
// lStructSize set, freed when this goes. get() is null when the heap is exhausted.
class Request {
  public:
    Request();
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    KAREQUEST* get() const { return request_; }
    KAREQUEST* operator->() const { return request_; }

  private:
    KAREQUEST* request_;
};

} // namespace quillet
