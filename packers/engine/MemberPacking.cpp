/*
 * Packs one source file into an archive member for formats whose header comes before the data.
 * writePackedMember first writes a placeholder header built from the file's size. The format's
 * encoder then writes the packed bytes behind it; if encoding fails or would not come out smaller,
 * the file is stored instead. Finally the header is rebuilt from the real sizes and CRC and
 * written over the placeholder, which needs both headers to be the same length. shortDosName
 * separately cuts a name to eight characters, a dot and three more.
 */
#include "MemberPacking.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "MemberSources.h"


namespace packers {

std::string shortDosName(const std::string& name) {
    // Splits at the last dot and truncates the stem to eight characters and the extension to
    // three. "readme.markdown" gives "readme.mar" and "longfilename" (no dot) gives "longfile"; a
    // name that already fits comes back unchanged.
    size_t dot = name.rfind('.');
    std::string stem = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (stem.size() <= 8 && ext.size() <= 3) return name;
    std::string shortName = stem.substr(0, 8);
    if (!ext.empty()) shortName += "." + ext.substr(0, 3);
    return shortName;
}

int writePackedMember(const SourceFile& src, Output& out, Meter& meter,
                      const MemberEncoder& encode, const MemberHeader& header, Report& report) {
    auto in = File::openRead(src.path);
    if (!in) {
        report.note("cannot read " + src.path);
        return kReadWriteError;
    }
    PackedData d;
    // Until the encoder has run, the header is built with the file's own size as both sizes.
    d.originalSize = d.packedSize = src.info.size;
    d.headerPos = out.position();
    std::vector<uint8_t> placeholder = header(d);
    if (placeholder.empty()) return kReadWriteError;
    if (!out.write(placeholder.data(), placeholder.size())) return kReadWriteError;
    d.dataPos = out.position();

    bool stopped = false, tooBig = false, writeFailed = false, readFailed = false;
    uint64_t limit = src.info.size, progressBytes = 0;
    EncodedSizes sizes;
    bool encoded = encode(
        [&](uint8_t* dst, size_t n) -> size_t {
            if (stopped) return 0;
            size_t got = in->read(dst, n);
            if (got == 0 && in->failed()) readFailed = true;
            progressBytes += got;
            if (got && !meter.advance(got)) stopped = true;
            return stopped ? 0 : got;
        },
        [&](const uint8_t* data, size_t n) {
            if (stopped) return false;
            // Packed output that would reach the file's size aborts the encoder early, since a
            // stored copy would then be no larger.
            if (out.position() - d.dataPos + n >= limit) {
                tooBig = true;
                return false;
            }
            if (!out.write(data, n)) {
                writeFailed = true;
                return false;
            }
            return true;
        },
        sizes);
    if (stopped) return kStopped;
    if (writeFailed) return kReadWriteError;
    if (readFailed) {
        report.note("cannot read " + src.path);
        return kReadWriteError;
    }
    // The encoded result is kept only when encoding succeeded, stayed under the limit and came out
    // smaller. Otherwise the file is stored, with a CRC-16 computed while it is copied.
    if (encoded && !tooBig && sizes.packedSize < sizes.originalSize) {
        d.originalSize = sizes.originalSize;
        d.packedSize = sizes.packedSize;
        d.crc = sizes.crc;
    } else {
        uint16_t crc = 0;
        auto sum = [&](const uint8_t* data, size_t n) { crc = common::lzh::crc16(data, n, crc); };
        uint64_t total = 0;
        // storeInstead gets the data position and the bytes already counted, and reports the
        // stored total in total.
        if (int s = storeInstead(*in, out, d.dataPos, meter, progressBytes, sum, total)) return s;
        d.stored = true;
        d.originalSize = d.packedSize = total;
        d.crc = crc;
    }
    d.endPos = d.dataPos + d.packedSize;
    std::vector<uint8_t> final = header(d);
    // A final header of a different length cannot replace the placeholder, and the mismatch is
    // reported as the file changing during packing.
    if (final.size() != placeholder.size()) {
        report.note(src.path + " changed while it was being packed");
        return kReadWriteError;
    }
    return rewriteHeader(out, d.headerPos, final) ? kOk : kReadWriteError;
}

} // namespace packers
