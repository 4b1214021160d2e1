// LZH: listing from our own header walk, extraction by our own decoder, append with our -lh5-
// encoder, delete by copying records.
#include "Formats.h"
#include "LzhDecoder.h"
#include "LzhEncoder.h"
#include "LzhRecords.h"
#include "MemberPacking.h"
#include "Crc16.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "Extraction.h"
#include "RecordEditing.h"
#include "MemberSources.h"
#include "DosTime.h"
#include "NameCoding.h"

#include <algorithm>
#include <cstdio>

namespace packers::lzh {

namespace {

namespace klzh = common::lzh;

// Prefers the header's Unix time. Otherwise the DOS time is read as local time and converted.
int64_t unixTimeOfHeader(const klzh::Header& h) {
    return h.hasUnixTime ? h.unixTime : unixTimeOf(localTimeOfDos(h.dosTime));
}

Member memberOf(const klzh::Header& h) {
    Member m;
    m.name = h.name;
    m.size = h.originalSize;
    m.packed = h.packedSize;
    m.method = h.method;
    m.crc = h.crc;
    // hasCrc is set for each LZH member, since crc holds the header's CRC-16.
    m.hasCrc = true;
    m.time = h.hasUnixTime ? localTimeOf(h.unixTime) : localTimeOfDos(h.dosTime);
    m.attributes = h.attribute;
    return m;
}

// Our own decoder for every method: libarchive refuses headers that other readers take (a
// level-2 header without the header CRC, as written on the Atari).
int decodeMember(RandomAccess& source, const LzhRecord& r, const Sink& sink, Report& report) {
    const klzh::Header& h = r.header;
    // A non-negative dictionaryBits marks a method the decoder handles. Any other method is
    // reported as unsupported below.
    if (klzh::dictionaryBits(h.method) >= 0) {
        // The cursor is bounded by this record's data, so decoding cannot read into the next
        // header.
        Cursor cursor(source, r.dataStart(), r.end());
        uint16_t crc = 0;
        bool sinkStopped = false;
        klzh::DecodeStatus d = klzh::decode(
            h.method, [&](uint8_t* dst, size_t n) { return cursor.read(dst, n); }, h.originalSize,
            [&](const uint8_t* data, size_t n) {
                // The flag remembers that the sink refused, so every later call is refused as well
                // and decode can report Stopped.
                if (!sink(data, n)) sinkStopped = true;
                return !sinkStopped;
            },
            &crc);
        switch (d) {
        case klzh::DecodeStatus::Ok:
            // The CRC-16 that decode accumulated over its output is compared with the header's.
            if (crc == h.crc) return kOk;
            report.note(h.name + ": CRC error");
            return kCrcError;
        case klzh::DecodeStatus::Stopped:
            return kStopped;
        default:
            report.note(h.name + ": damaged packed data");
            // A read failure on the source counts as a read/write error; otherwise the packed data
            // itself is broken.
            return source.failed() ? kReadWriteError : kBrokenArchive;
        }
    }
    report.note(h.name + ": unsupported method " + h.method);
    return kBrokenArchive;
}

// The packed form of one file: -lh5- unless that would not be smaller, then -lh0-.
int writeMember(const SourceFile& src, Output& out, Meter& meter, Report& report) {
    // writePackedMember calls the header lambda twice, first with placeholder sizes and then with
    // the final ones. The header it builds must therefore come out the same length both times.
    return writePackedMember(
        src, out, meter,
        [](const InputFn& input, const OutputFn& output, EncodedSizes& sizes) {
            klzh::EncodeResult r;
            bool ok = klzh::encodeLh5(input, output, r) == klzh::EncodeStatus::Ok;
            // Sizes are copied even when encoding failed, but writePackedMember takes them only on
            // success.
            sizes = {r.originalSize, r.packedSize, r.crc};
            return ok;
        },
        [&](const PackedData& d) {
            klzh::Header h;
            h.method = d.stored ? "-lh0-" : "-lh5-";
            bool utf8 = false;
            // oemOrUtf8 sets utf8 when the stored name needs UTF-8, and the header then records
            // the UTF-8 code page.
            h.name = oemOrUtf8(src.stored, utf8);
            if (utf8) h.codePage = kUtf8CodePage;
            h.originalSize = d.originalSize;
            h.packedSize = d.packedSize;
            h.crc = d.crc;
            h.unixTime = src.info.mtime;
            h.hasUnixTime = true;
            // 0x20 is always set, and 0x01 is added for a read-only file.
            h.attribute = src.info.readOnly ? 0x21 : 0x20;
            // A level-2 header. An empty result means the name did not fit, and writePackedMember
            // then returns a read/write error.
            std::vector<uint8_t> header = klzh::writeHeader(h, 2);
            if (header.empty()) report.note("name too long for an LZH header: " + src.stored);
            return header;
        },
        report);
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    ExistingArchive existing;
    LzhArchive lzh;
    // A damaged archive still gives the whole members in front of the damage.
    int s = openIndexed(archive, existing, lzh, readLzhArchive, report);
    // Records are listed even when openIndexed reported damage, and its status is returned after
    // them. Directory entries are left out of the listing.
    for (const LzhRecord& r : lzh.records) {
        if (r.header.isDirectory()) continue;
        // The progress callback can end the listing early, keeping the members pushed so far.
        if (!progress.onFile(r.header.name)) return kStopped;
        members.push_back(memberOf(r.header));
    }
    return s;
}

int extract(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    LzhArchive lzh;
    if (int s = openIndexed(request.archive, existing, lzh, readLzhArchive, report)) return s;
    uint64_t total = 0;
    // The total adds the original size of every record whose raw header name matches, including
    // ones later skipped.
    for (const LzhRecord& r : lzh.records)
        if (request.members.match(r.header.name) >= 0) total += r.header.originalSize;
    Extractor extractor(request, progress, report, total);
    for (const LzhRecord& r : lzh.records) {
        // Directory entries are matched both by their stored name and by their directory form, so
        // either spelling selects them.
        std::string name = r.header.isDirectory() ? asDirectoryName(r.header.name) : r.header.name;
        if (!extractor.selected(r.header.name) && !extractor.selected(name)) continue;
        // A Unix symbolic link is a directory entry named "link|target": not extracted, like
        // the links of the other formats.
        if (r.header.isDirectory() && r.header.name.find('|') != std::string::npos) {
            report.note("not a regular file, skipped: " + r.header.name);
            continue;
        }
        // Stored members are their own size; a match of at most 256 bytes costs a bit or more.
        const std::string& method = r.header.method;
        bool stored = method == "-lh0-" || method == "-lz4-" || method == "-lhd-";
        // The allowed ratio of original to packed size is 1 for the stored methods and 2048 for
        // the others. For a refused size, the extractor either stops the whole run or skips the
        // member.
        if (!plausibleSize(r.header.originalSize, r.header.packedSize, stored ? 1 : 2048)) {
            if (!extractor.refuseSize(r.header.name, r.header.originalSize)) return kStopped;
            continue;
        }
        int s = extractor.extract(
            name, unixTimeOfHeader(r.header), r.header.originalSize,
            [&](const Sink& sink) { return decodeMember(existing.access(), r, sink, report); });
        // Non-fatal member results stay with the extractor and the loop goes on; finish gives the
        // overall result.
        if (Extractor::fatal(s)) return s;
    }
    return extractor.finish();
}

int append(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    LzhArchive lzh;
    FileInfo info = fileInfo(request.archive);
    // A missing or empty archive file is not opened, so the new members start an archive of their
    // own.
    if (info.exists && info.size > 0)
        if (int s = openIndexed(request.archive, existing, lzh, readLzhArchive, report)) return s;
    std::vector<SourceFile> sources;
    if (int s = collectSources(request, sources, report)) return s;
    auto nameOf = [](const LzhRecord& r) { return r.header.name; };
    auto write = [&](const SourceFile& f, Output& out, Meter& meter) {
        return writeMember(f, out, meter, report);
    };
    // appendRecords receives the existing records, their names and writeMember as the packer for
    // each new source.
    return appendRecords(request, progress, report, existing, lzh.firstHeader, lzh.records, nameOf,
                         sources, {}, write, {0});
}

int remove(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    LzhArchive lzh;
    if (int s = openIndexed(request.archive, existing, lzh, readLzhArchive, report)) return s;
    auto nameOf = [](const LzhRecord& r) { return r.header.name; };
    return removeRecords(request, progress, report, existing, lzh.firstHeader, lzh.records, nameOf,
                         {0});
}

} // namespace packers::lzh
