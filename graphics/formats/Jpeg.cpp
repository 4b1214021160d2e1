/*
 * Connects the C JPEG codec to DIBs. Decoder reads a JPEG through Source, which feeds the codec
 * 4096-byte chunks of the file, into an 8-bit DIB whose colours the codec quantises to at most
 * 256. Encoder turns each row of a packed DIB into RGB and hands it to the codec, which writes
 * through Destination into a ByteSink. Both use ErrorManager: messages go to CodecMessages, and a
 * fatal error longjmps back to the setjmp in run(), where codeOfFatal() turns it into a library
 * error code. Each run() must attach the error manager and call setjmp before it creates the codec
 * object.
 */
#include "Jpeg.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "DispatchRules.h"
#include "Errors.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace mrd {

namespace {

constexpr size_t kBufferBytes = 4096;

// The codec's standard error manager with our message hooks. A fatal error is shown, then
// jumps back to the setjmp of the conversion (never to exit()): the codec is C, and the
// callbacks it passes through hold nothing that needs destroying.
struct ErrorManager {
    // Must stay the first member: errors() casts the codec's err pointer back to the whole
    // ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    CodecMessages* messages;
};

ErrorManager& errors(j_common_ptr c) { return *reinterpret_cast<ErrorManager*>(c->err); }

// Formats the codec's current message and passes the text to the conversion's message sink.
void showMessage(j_common_ptr c) {
    char text[JMSG_LENGTH_MAX];
    c->err->format_message(c, text);
    errors(c).messages->show(CodecMessageKind::Jpeg, text);
}

// Warnings: only the first of an image unless tracing at level 3 or more; traces up to the
// trace level. Neither is shown or counted while the conversion is quiet.
void emitMessage(j_common_ptr c, int level) {
    jpeg_error_mgr* err = c->err;
    if (errors(c).messages->quiet()) return;
    // A negative level marks a warning; every warning is counted, even those that are not shown.
    if (level < 0) {
        if (err->num_warnings == 0 || err->trace_level >= 3) err->output_message(c);
        err->num_warnings++;
    } else if (err->trace_level >= level) {
        err->output_message(c);
    }
}

// Shows the message, then returns to run() through setjmp with a value of 1.
[[noreturn]] void errorExit(j_common_ptr c) {
    c->err->output_message(c);
    std::longjmp(errors(c).jump, 1);
}

void attachErrors(ErrorManager& e, CodecMessages& messages) {
    // The standard manager is filled in first, so the three hooks set after it replace its
    // defaults.
    jpeg_std_error(&e.pub);
    e.pub.error_exit = errorExit;
    e.pub.emit_message = emitMessage;
    e.pub.output_message = showMessage;
    e.messages = &messages;
}

// Looks at the message code of the error that ended the conversion; any code not listed here
// becomes `otherwise`.
int codeOfFatal(const jpeg_error_mgr& err, int otherwise) {
    switch (err.msg_code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return ErrNoMemory;
    case JERR_INPUT_EMPTY:
        return ErrEndOfFile;
    case JERR_FILE_WRITE:
        return ErrWrite;
    default:
        return otherwise;
    }
}

// Source: 4096-byte reads. The end of the file inserts an end-of-image marker (after a
// warning), so a truncated file still decodes; an empty file is an error.
struct Source {
    // First member, so the codec's src pointer can be cast back to the whole Source.
    jpeg_source_mgr pub;
    common::ByteSource* file;
    bool started;
    JOCTET buffer[kBufferBytes];
};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
    auto* s = reinterpret_cast<Source*>(cinfo->src);
    size_t n = s->file->read(s->buffer, kBufferBytes);
    if (n == 0) {
        // Only a file that gives no bytes at all is fatal; codeOfFatal() maps this error to
        // ErrEndOfFile.
        if (!s->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A fake FF D9 end-of-image marker lets the codec end the image normally.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        n = 2;
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = n;
    s->started = true;
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    size_t n = static_cast<size_t>(count);
    // Skips across buffer reloads. Skipping 5000 bytes with 100 in the buffer drops those 100,
    // reloads 4096 and drops them too, then reloads and moves 804 bytes into the new chunk.
    // fillInput always returns TRUE, so each pass gets new data or the 2-byte end marker.
    while (n > src->bytes_in_buffer) {
        n -= src->bytes_in_buffer;
        fillInput(cinfo);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
}

void termSource(j_decompress_ptr) {}

// Destination: 4096-byte writes; a short write is the codec's file-write error.
struct Destination {
    jpeg_destination_mgr pub;
    ByteSink* sink;
    JOCTET buffer[kBufferBytes];
};

// Gives the codec the whole empty buffer to write into.
void initDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kBufferBytes;
}

boolean emptyOutput(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // The codec calls this only when the buffer is full, so all 4096 bytes are written. A failed
    // write longjmps and becomes ErrWrite.
    if (!d->sink->write(d->buffer, kBufferBytes)) ERREXIT(cinfo, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kBufferBytes;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // Flushes only the part that is filled: with 1000 bytes still free, 3096 are written.
    size_t n = kBufferBytes - d->pub.free_in_buffer;
    if (n && !d->sink->write(d->buffer, n)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Converts the JFIF density to the DIB's pixels per metre. Unit 1 turns 72 dpi into 72 × 10000 /
// 254 = 2834, unit 2 turns 28 dots per cm into 2800, and a pure aspect ratio gives 0.
int32_t pelsPerMetre(int unit, unsigned density) {
    switch (unit) {
    case 1: return static_cast<int32_t>(density * 10000u / 254u); // dots per inch
    case 2: return static_cast<int32_t>(density * 100u);          // dots per centimetre
    default: return 0;                                            // aspect ratio only
    }
}

// Everything the decoder touches between setjmp and longjmp lives here, so no object with a
// destructor is skipped by the jump.
struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Source src;
    Dib work;
    // Set only after jpeg_create_decompress, so the destructor destroys only a codec object that
    // exists, even after a longjmp.
    bool created = false;

    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }

    int run(common::ByteSource& file, const PixelMemory& memory, Progress& progress,
            CodecMessages& messages, uint64_t maxBytes) {
        attachErrors(err, messages);
        cinfo.err = &err.pub;
        // Returns zero now; after errorExit's longjmp it returns 1, and the codec error becomes
        // the result.
        if (setjmp(err.jump)) return codeOfFatal(err.pub, ErrConversion);
        jpeg_create_decompress(&cinfo);
        created = true;
        // The codec may not use more than the picture it decodes into is allowed (progressive
        // files keep all coefficients); beyond that it fails cleanly instead of swapping.
        cinfo.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(maxBytes * 2, 1u << 30));
        src.pub.init_source = initSource;
        src.pub.fill_input_buffer = fillInput;
        src.pub.skip_input_data = skipInput;
        src.pub.resync_to_restart = jpeg_resync_to_restart;
        src.pub.term_source = termSource;
        // An empty buffer makes the codec's first read call fillInput.
        src.pub.bytes_in_buffer = 0;
        src.pub.next_input_byte = nullptr;
        src.file = &file;
        src.started = false;
        cinfo.src = &src.pub;

        jpeg_read_header(&cinfo, TRUE);
        // Asks the codec to quantise to a 256-colour map. The output size is computed before the
        // DIB is shaped and allocated.
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 256;
        jpeg_calc_output_dimensions(&cinfo);
        if (cinfo.output_width > INT32_MAX || cinfo.output_height > INT32_MAX) return ErrNoMemory;
        const int32_t width = static_cast<int32_t>(cinfo.output_width);
        const int32_t height = static_cast<int32_t>(cinfo.output_height);
        {
            auto shape = Dib::shape(width, height, 8, 256, maxBytes);
            if (!shape) return ErrNoMemory;
            work = std::move(*shape);
        }
        // For an 8-bit DIB, 0 means the full 256-entry table.
        work.header.clrUsed = 0;
        work.header.xPelsPerMeter = pelsPerMetre(cinfo.density_unit, cinfo.X_density);
        work.header.yPelsPerMeter = pelsPerMetre(cinfo.density_unit, cinfo.Y_density);
        uint8_t* pixels = memory(work);
        if (!pixels) return ErrNoMemory;

        jpeg_start_decompress(&cinfo);
        // Entries beyond the colours the codec produced stay black.
        std::fill(work.colours.begin(), work.colours.end(), RgbQuad{});
        if (cinfo.colormap) {
            const int n = std::min(cinfo.actual_number_of_colors, 256);
            // A single-component (grey) colour map has only row 0, so it supplies all three
            // channels.
            const bool rgb = cinfo.out_color_components >= 3;
            for (int i = 0; i < n; ++i) {
                RgbQuad& q = work.colours[static_cast<size_t>(i)];
                q.red = cinfo.colormap[0][i];
                q.green = cinfo.colormap[rgb ? 1 : 0][i];
                q.blue = cinfo.colormap[rgb ? 2 : 0][i];
            }
        } else {
            for (int i = 0; i < 256; ++i)
                work.colours[static_cast<size_t>(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        }

        const uint32_t rowBytes = work.rowBytes();
        uint32_t delivered = 0;
        while (cinfo.output_scanline < cinfo.output_height) {
            if (progress.poll(static_cast<int>(uint64_t{cinfo.output_scanline} * 100 /
                                               cinfo.output_height))) {
                jpeg_abort_decompress(&cinfo);
                return ErrCancelled;
            }
            // DIB rows are stored bottom-up, so with a height of 100 the first scanline goes into
            // row 99.
            JSAMPROW row = pixels + static_cast<size_t>(height - 1 - delivered) * rowBytes;
            // If no scanline comes back, the loop stops, and rows not yet delivered keep what
            // memory() supplied.
            if (jpeg_read_scanlines(&cinfo, &row, 1) == 0) break;
            ++delivered;
        }
        jpeg_finish_decompress(&cinfo);
        return 0;
    }
};

struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    Destination dest;
    bool created = false;

    // The destructor runs on every return path, including the one after a longjmp, so the codec
    // object is always released.
    ~Encoder() {
        if (created) jpeg_destroy_compress(&cinfo);
    }

    int run(ByteSink& out, const DibView& dib, std::span<const RgbQuad> table,
            const JpegWriteOptions& options, Progress& progress, CodecMessages& messages,
            std::vector<uint8_t>& rgb) {
        attachErrors(err, messages);
        cinfo.err = &err.pub;
        if (setjmp(err.jump)) return codeOfFatal(err.pub, ErrConversion);
        jpeg_create_compress(&cinfo);
        created = true;
        // The colour space has to be set before jpeg_set_defaults, whose defaults depend on it.
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        dest.pub.init_destination = initDestination;
        dest.pub.empty_output_buffer = emptyOutput;
        dest.pub.term_destination = termDestination;
        dest.sink = &out;
        cinfo.dest = &dest.pub;

        const DibHeader& h = dib.header;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        cinfo.data_precision = 8;
        cinfo.image_width = static_cast<JDIMENSION>(h.width);
        cinfo.image_height = static_cast<JDIMENSION>(h.height);
        // Density is written only when both resolutions are known, as dots per centimetre: 2834
        // pels per metre becomes 28.
        if (h.xPelsPerMeter > 0 && h.yPelsPerMeter > 0) {
            cinfo.density_unit = 2;
            cinfo.X_density = static_cast<UINT16>(std::min(h.xPelsPerMeter / 100, 65535));
            cinfo.Y_density = static_cast<UINT16>(std::min(h.yPelsPerMeter / 100, 65535));
        }
        cinfo.optimize_coding = options.optimiseHuffman ? TRUE : FALSE;
        // FALSE leaves the quantisation tables free of baseline limits.
        jpeg_set_quality(&cinfo, options.quality, FALSE);
        jpeg_start_compress(&cinfo, TRUE);

        const uint32_t rowBytes = *dibRowBytes(h.width, h.bitCount);
        while (cinfo.next_scanline < cinfo.image_height) {
            if (progress.poll(static_cast<int>(uint64_t{cinfo.next_scanline} * 100 /
                                               cinfo.image_height))) {
                jpeg_abort_compress(&cinfo);
                return 0;
            }
            // The DIB is bottom-up, so scanline 0 comes from the last stored row; writeJpeg passes
            // only positive heights.
            const uint8_t* row =
                dib.pixels.data() +
                static_cast<size_t>(cinfo.image_height - 1 - cinfo.next_scanline) * rowBytes;
            dibRowToRgb(row, cinfo.image_width, h.bitCount, table, rgb.data());
            JSAMPROW line = rgb.data();
            jpeg_write_scanlines(&cinfo, &line, 1);
        }
        jpeg_finish_compress(&cinfo);
        return 0;
    }
};

} // namespace

// The start-of-image marker FF D8, followed by the FF of the next marker.
bool sniffJpeg(std::span<const uint8_t> head) {
    return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// Decoder is placed on the heap because it holds the codec state and a 4096-byte buffer.
int readJpeg(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
             CodecMessages& messages, uint64_t maxBytes) {
    auto decoder = std::make_unique<Decoder>();
    int err = decoder->run(file, memory, progress, messages, maxBytes);
    if (err) return err;
    shape = std::move(decoder->work);
    return 0;
}

int readJpeg(common::ByteSource& file, Dib& out, Progress& progress, CodecMessages& messages,
             uint64_t maxBytes) {
    // Binds `messages`, so this reader takes the form that readWholeDib calls with.
    return readWholeDib(
        [&](common::ByteSource& f, Dib& shape, const PixelMemory& memory, Progress& p,
            uint64_t max) { return readJpeg(f, shape, memory, p, messages, max); },
        file, out, progress, maxBytes);
}

int jpegQualityFromFlags(uint32_t flags) {
    const uint32_t field = flags & kFieldJpegQuality;
    // A flag field of 0 gives quality 75; otherwise the field is divided by 410, so a field of
    // 41000 gives 100.
    return field ? static_cast<int>(field / 410) : 75;
}

void dibRowToRgb(const uint8_t* row, uint32_t width, uint16_t bitCount,
                 std::span<const RgbQuad> table, uint8_t* rgb) {
    std::array<RgbQuad, 256> palette{};
    // When a 1-bit DIB has a short table, index 1 defaults to white and index 0 to black; table
    // entries copied next override both.
    if (bitCount == 1) palette[1] = {255, 255, 255, 0};
    std::copy_n(table.begin(), std::min<size_t>(table.size(), palette.size()), palette.begin());
    auto put = [&](uint32_t x, const RgbQuad& q) {
        rgb[3 * x] = q.red;
        rgb[3 * x + 1] = q.green;
        rgb[3 * x + 2] = q.blue;
    };
    // Five bits widened the way displays do it: the top bits copied into the low ones.
    auto widen5 = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
    for (uint32_t x = 0; x < width; ++x) {
        switch (bitCount) {
        // Pixels are packed from the most significant bit, so pixel 0 is bit 7 of byte 0.
        case 1: put(x, palette[(row[x / 8] >> (7 - x % 8)) & 1]); break;
        case 4: put(x, palette[x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4]); break;
        case 8: put(x, palette[row[x]]); break;
        case 16: {
            // Reads 5-5-5 fields, red in the high bits; bit 15 is ignored.
            const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
            rgb[3 * x] = widen5(v >> 10 & 31);
            rgb[3 * x + 1] = widen5(v >> 5 & 31);
            rgb[3 * x + 2] = widen5(v & 31);
            break;
        }
        case 24:
        case 32: {
            // The bytes are blue, green, red; the fourth byte of a 32-bit pixel is skipped.
            const uint8_t* p = row + x * (bitCount / 8);
            rgb[3 * x] = p[2];
            rgb[3 * x + 1] = p[1];
            rgb[3 * x + 2] = p[0];
            break;
        }
        default: break;
        }
    }
}

int writeJpeg(ByteSink& out, std::span<const uint8_t> packedDib, const JpegWriteOptions& options,
              Progress& progress, CodecMessages& messages) {
    auto dib = viewPackedDib(packedDib);
    if (!dib) return ErrParameters;
    const DibHeader& h = dib->header;
    const uint16_t bits = h.bitCount;
    // 65500 is the codec's largest image dimension.
    if (h.compression != kBiRgb || h.width <= 0 || h.height <= 0 || h.width > 65500 ||
        h.height > 65500 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return ErrParameters;
    auto image = dibImageBytes(h.width, h.height, bits);
    // The pixel data must hold every row the header claims.
    if (!image || dib->pixels.size() < *image) return ErrParameters;
    std::vector<RgbQuad> table;
    // Tables after a core header have 3-byte entries, others 4. Each entry is stored blue, green,
    // red, matching RgbQuad's order.
    const size_t entry = dib->headerSize == kCoreHeaderSize ? 3 : 4;
    for (size_t i = 0; i + entry <= dib->table.size(); i += entry)
        table.push_back({dib->table[i], dib->table[i + 1], dib->table[i + 2], 0});
    // Room for one row of 3-byte RGB pixels plus 4 spare bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(h.width) * 3 + 4);
    auto encoder = std::make_unique<Encoder>();
    return encoder->run(out, *dib, table, options, progress, messages, rgb);
}

} // namespace mrd
