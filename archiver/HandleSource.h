#pragma once
// A ByteSource over a Win32 file handle, which it does not own.
#include <windows.h>

#include "ByteSource.h"

namespace kopra {

class HandleSource final : public common::ByteSource {
public:
    explicit HandleSource(HANDLE file) : file_(file) {}
    size_t read(void* dst, size_t n) override;
    bool seek(uint64_t pos) override;
    uint64_t size() const override;

private:
    HANDLE file_;
};

} // namespace kopra
