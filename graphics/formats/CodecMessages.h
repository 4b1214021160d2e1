#pragma once
// Messages of the TIFF and JPEG codecs on their way to the user. The library shows them in
// message boxes (captions by kind) and leaves warnings out while a dispatcher call is quiet;
// tests record them.
#include <string>

namespace mrd {

enum class CodecMessageKind {
    TiffWarning, // "TIFF Warning"
    TiffError,   // "TIFF Error"
    Jpeg,        // "JPEG Message" (the JPEG codec's warning rule is the reader's own)
};

class CodecMessages {
public:
    virtual ~CodecMessages() = default;
    // True while warnings are not to be shown (and, for the JPEG codec, not counted).
    virtual bool quiet() const { return false; }
    virtual void show(CodecMessageKind kind, const std::string& text) = 0;
};

// For conversions nobody watches.
class NoCodecMessages final : public CodecMessages {
public:
    void show(CodecMessageKind, const std::string&) override {}
};

} // namespace mrd
