#pragma once
// The TIFF codec's file access over our byte sources and sinks (client procedures: no memory
// mapping), with its warnings and errors routed to a CodecMessages of the caller's.
#include <cstdint>
#include <cstdarg>
#include <memory>
#include <string>

#include "ByteSink.h"
#include "ByteSource.h"
#include "CodecMessages.h"

extern "C" {
#include <tiffio.h>
}

namespace mrd {

// One open TIFF file. The source or sink and the messages must outlive it.
class TiffFile {
public:
    // name is what the codec's messages call the file. No single allocation of the codec may
    // exceed maxAlloc (0: the codec's own rule). Empty when the codec refuses to open it.
    static std::unique_ptr<TiffFile> openForReading(common::ByteSource& source, const char* name,
                                                    CodecMessages& messages,
                                                    uint64_t maxAlloc = 0);
    static std::unique_ptr<TiffFile> openForWriting(ByteSink& sink, const char* name,
                                                    CodecMessages& messages);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* tif() const { return tif_; }
    // Writes what is pending (strips, directory) and closes; false when something could not
    // be written.
    bool close();

    struct Client; // the codec's client data

private:
    TiffFile() = default;
    static TIFF* openClient(Client* client, const char* name, const char* mode,
                            uint64_t maxAlloc);
    TIFF* tif_ = nullptr;
    std::unique_ptr<Client> client_;
};

// "Module %s: " (when the codec names one) followed by the formatted message.
std::string tiffMessageText(const char* module, const char* format, va_list args);

} // namespace mrd
