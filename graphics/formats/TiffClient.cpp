/*
 * Connects the TIFF codec's client interface to a caller's ByteSource (reading) or ByteSink
 * (writing) and routes the codec's messages to a CodecMessages. Each TiffFile owns a Client, which
 * the codec gets both as its file handle and as the user data of its per-file message handlers;
 * the procedures test sink to tell a writing file from a reading one. Open files register their
 * Client in liveClients. The process-wide handlers, installed on the first open, deliver messages
 * only to registered clients. close flushes, closes the codec and removes the registration; the
 * destructor runs it before the Client is destroyed.
 */
#include "TiffClient.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

namespace mrd {

struct TiffFile::Client {
    common::ByteSource* source = nullptr;
    ByteSink* sink = nullptr;
    CodecMessages* messages = nullptr;
    uint64_t pos = 0; // the source's position (it has no way to tell)
};

namespace {

using Client = TiffFile::Client;

Client* clientOf(thandle_t h) { return static_cast<Client*>(h); }

tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
    Client* c = clientOf(h);
    if (n <= 0) return 0;
    // A file opened for writing reads back from its sink what it has written.
    if (c->sink) return static_cast<tmsize_t>(c->sink->read(buf, static_cast<size_t>(n)));
    size_t got = c->source->read(buf, static_cast<size_t>(n));
    // pos follows the reads so that SEEK_CUR and seekProc know where the source is.
    c->pos += got;
    return static_cast<tmsize_t>(got);
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t n) {
    Client* c = clientOf(h);
    // A write either succeeds whole or reports -1; a file opened for reading cannot write.
    if (!c->sink || n < 0) return -1;
    return c->sink->write(buf, static_cast<size_t>(n)) ? n : -1;
}

toff_t seekProc(thandle_t h, toff_t off, int whence) {
    Client* c = clientOf(h);
    // Example: here = 100 with SEEK_CUR and off = 20 asks for 120; SEEK_END counts from the sink's
    // or source's size.
    const uint64_t here = c->sink ? c->sink->position() : c->pos;
    const uint64_t end = c->sink ? c->sink->size() : c->source->size();
    uint64_t target;
    switch (whence) {
    case SEEK_SET: target = off; break;
    case SEEK_CUR: target = here + off; break;
    case SEEK_END: target = end + off; break;
    default: return static_cast<toff_t>(-1);
    }
    bool ok = c->sink ? c->sink->seek(target) : c->source->seek(target);
    if (!ok) return static_cast<toff_t>(-1);
    // pos moves only once the seek has succeeded, so a failed seek leaves it where the source
    // still is.
    if (!c->sink) c->pos = target;
    return target;
}

// The source or sink belongs to the caller, so closing the codec leaves it as it is.
int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t h) {
    Client* c = clientOf(h);
    return c->sink ? c->sink->size() : c->source->size();
}

// No mapping: returning 0 makes the codec read through readProc instead.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// The clients of our open files: the process-wide handlers also hear about files others
// opened (with client data we must not touch).
std::set<const void*>& liveClients() {
    // deliver dereferences a client only while its pointer is in this set, that is, while its file
    // is open.
    static std::set<const void*> clients;
    return clients;
}

void deliver(Client* c, bool warning, const char* module, const char* fmt, va_list ap) {
    // Pointers not in the set are never dereferenced.
    if (!liveClients().count(c) || !c->messages) return;
    // quiet() silences warnings only; errors are shown either way.
    if (warning && c->messages->quiet()) return;
    c->messages->show(warning ? CodecMessageKind::TiffWarning : CodecMessageKind::TiffError,
                      tiffMessageText(module, fmt, ap));
}

int errorR(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    deliver(static_cast<Client*>(user), false, module, fmt, ap);
    // Returning 1 tells the codec the message was handled, so the process-wide handler is not
    // called for it as well.
    return 1;
}

int warningR(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    deliver(static_cast<Client*>(user), true, module, fmt, ap);
    return 1;
}

// Parts of the codec still report through the process-wide handlers, with the client data.
void errorExt(thandle_t h, const char* module, const char* fmt, va_list ap) {
    deliver(clientOf(h), false, module, fmt, ap);
}

void warningExt(thandle_t h, const char* module, const char* fmt, va_list ap) {
    deliver(clientOf(h), true, module, fmt, ap);
}

void installProcessHandlers() {
    static bool done = false;
    if (done) return;
    done = true;
    TIFFSetErrorHandler(nullptr); // nothing on stderr
    TIFFSetWarningHandler(nullptr);
    // These handlers get the file's handle, which is a Client of ours only for files opened here;
    // deliver checks it against liveClients before use.
    TIFFSetErrorHandlerExt(errorExt);
    TIFFSetWarningHandlerExt(warningExt);
}

} // namespace

std::string tiffMessageText(const char* module, const char* format, va_list args) {
    std::string text;
    if (module) text = std::string("Module ") + module + ": ";
    char buffer[1024];
    // Text longer than the 1023 characters the buffer holds is cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return text + buffer;
}

TIFF* TiffFile::openClient(Client* client, const char* name, const char* mode,
                          uint64_t maxAlloc) {
    installProcessHandlers();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorR, client);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningR, client);
    if (maxAlloc) TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(maxAlloc));
    // The client is registered before opening, so messages raised while the codec reads the header
    // are delivered; it is removed again if the open fails.
    liveClients().insert(client);
    TIFF* tif = TIFFClientOpenExt(name ? name : "", mode, client, readProc, writeProc, seekProc,
                                  closeProc, sizeProc, mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tif) liveClients().erase(client);
    return tif;
}

std::unique_ptr<TiffFile> TiffFile::openForReading(common::ByteSource& source, const char* name,
                                                   CodecMessages& messages, uint64_t maxAlloc) {
    std::unique_ptr<TiffFile> file(new TiffFile);
    file->client_ = std::make_unique<Client>();
    file->client_->source = &source;
    file->client_->messages = &messages;
    // The codec reads from the start and pos begins at 0, so the source must be there too.
    if (!source.seek(0)) return nullptr;
    file->tif_ = openClient(file->client_.get(), name, "r", maxAlloc);
    // Returning here destroys file; its destructor's close does nothing while tif_ is null.
    if (!file->tif_) return nullptr;
    return file;
}

std::unique_ptr<TiffFile> TiffFile::openForWriting(ByteSink& sink, const char* name,
                                                   CodecMessages& messages) {
    std::unique_ptr<TiffFile> file(new TiffFile);
    file->client_ = std::make_unique<Client>();
    file->client_->sink = &sink;
    file->client_->messages = &messages;
    file->tif_ = openClient(file->client_.get(), name, "w", 0);
    if (!file->tif_) return nullptr;
    return file;
}

bool TiffFile::close() {
    // A second close, or one after a failed open, returns true without touching the codec.
    if (!tif_) return true;
    // TIFFClose gives no result, so the flush is what reports a failed write.
    bool ok = TIFFFlush(tif_) != 0;
    TIFFClose(tif_);
    tif_ = nullptr;
    // The client is removed only after TIFFClose, so messages raised while closing still reach the
    // caller.
    liveClients().erase(client_.get());
    return ok;
}

TiffFile::~TiffFile() { close(); }

} // namespace mrd
