#include "LibArchive.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "Extraction.h"
#include "MemberSources.h"
#include "NameCoding.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <locale.h>
#endif

namespace packers {

namespace {

// libarchive converts names into the C library's multibyte encoding. On Windows (the "C"
// locale) it leaves names without a stated encoding as they are stored and keeps decoded ones
// as wide characters; elsewhere it is made to use UTF-8 for the time of each call, so that the
// decoded names are UTF-8 and the others again as stored.
class NameLocale {
  public:
#ifdef _WIN32
    NameLocale() {}
    ~NameLocale() {}
#else
    NameLocale() {
        static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (utf8) previous_ = uselocale(utf8);
    }
    ~NameLocale() {
        if (previous_) uselocale(previous_);
    }

  private:
    locale_t previous_ = locale_t(0);
#endif
};

} // namespace

LibReader::LibReader(RandomAccess& source, uint64_t start)
    : source_(source), start_(std::min(start, source.size())), buffer_(1 << 17) {}

LibReader::~LibReader() {
    if (archive_) archive_read_free(archive_);
}

namespace {

la_ssize_t readCallback(archive*, void* self, const void** buffer) {
    return la_ssize_t(static_cast<LibReader*>(self)->readChunk(buffer));
}
la_int64_t seekCallback(archive*, void* self, la_int64_t offset, int whence) {
    return static_cast<LibReader*>(self)->seekTo(offset, whence);
}
la_int64_t skipCallback(archive*, void* self, la_int64_t request) {
    return static_cast<LibReader*>(self)->skipBy(request);
}

} // namespace

int64_t LibReader::readChunk(const void** buffer) {
    size_t got = source_.readAt(start_ + pos_, buffer_.data(), buffer_.size());
    if (got == 0 && source_.failed()) return -1;
    pos_ += got;
    *buffer = buffer_.data();
    return int64_t(got);
}

int64_t LibReader::seekTo(int64_t offset, int whence) {
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(pos_)
                                        : int64_t(source_.size() - start_);
    int64_t to = base + offset;
    if (to < 0) return ARCHIVE_FATAL;
    pos_ = uint64_t(to);
    return to;
}

int64_t LibReader::skipBy(int64_t request) {
    uint64_t size = source_.size() - start_;
    uint64_t to = request < 0 ? pos_ : pos_ + uint64_t(request);
    if (to > size) to = size;
    int64_t skipped = int64_t(to - pos_);
    pos_ = to;
    return skipped;
}

int LibReader::open(Format format) {
    NameLocale locale; // also for the conversions the options set up
    archive_ = archive_read_new();
    if (!archive_) return kOutOfMemory;
    switch (format) {
    case Format::Zip:
        archive_read_support_format_zip_seekable(archive_);
        break;
    case Format::Tar:
        archive_read_support_format_tar(archive_);
        archive_read_support_format_gnutar(archive_);
        archive_read_support_filter_all(archive_);
        break;
    case Format::Lzh:
        archive_read_support_format_lha(archive_);
        // Our own header reader names the members; libarchive's default for names (CP932)
        // would refuse some DOS names and the member with them.
        archive_read_set_format_option(archive_, "lha", "hdrcharset", oemCharsetName().c_str());
        break;
    case Format::Rar:
        archive_read_support_format_rar(archive_);
        archive_read_support_format_rar5(archive_);
        // Names without RAR 4's Unicode form are in the DOS convention.
        archive_read_set_format_option(archive_, "rar", "hdrcharset", oemCharsetName().c_str());
        break;
    case Format::Arj: // our own readers'
    case Format::Arc:
    case Format::Zoo:
        break;
    }
    archive_read_set_callback_data(archive_, this);
    archive_read_set_read_callback(archive_, &readCallback);
    archive_read_set_seek_callback(archive_, &seekCallback);
    archive_read_set_skip_callback(archive_, &skipCallback);
    if (archive_read_open1(archive_) != ARCHIVE_OK) return failure();
    return kOk;
}

int LibReader::next(archive_entry*& entry) {
    NameLocale locale;
    int r = archive_read_next_header(archive_, &entry);
    if (r == ARCHIVE_EOF) return 0;
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return 1;
    int status = failure();
    return status ? status : kBrokenArchive;
}

int LibReader::readData(const Sink& sink) {
    data_.resize(1 << 18);
    for (;;) {
        la_ssize_t got = archive_read_data(archive_, data_.data(), data_.size());
        if (got == 0) return kOk;
        // A warning here is a member that did not check out (CRC, size): a failure.
        if (got < 0) return failure();
        if (!sink(data_.data(), size_t(got))) return kStopped;
    }
}

int LibReader::skipData() {
    int r = archive_read_data_skip(archive_);
    return (r == ARCHIVE_OK || r == ARCHIVE_WARN) ? kOk : failure();
}

int64_t LibReader::consumed() {
    return archive_filter_bytes(archive_, -1);
}

std::string LibReader::error() const {
    const char* e = archive_ ? archive_error_string(archive_) : nullptr;
    return e ? e : "cannot read the archive";
}

int LibReader::failure() {
    if (source_.failed()) return kReadWriteError;
    if (archive_errno(archive_) == ENOMEM) return kOutOfMemory;
    std::string e = error();
    for (char& c : e)
        c = lowerAscii(c);
    if (e.find("crc") != std::string::npos || e.find("checksum") != std::string::npos)
        return kCrcError;
    return kBrokenArchive;
}

namespace {

la_ssize_t writeCallback(archive*, void* self, const void* data, size_t n) {
    return static_cast<LibWriter*>(self)->put(data, n) ? la_ssize_t(n) : -1;
}

} // namespace

LibWriter::~LibWriter() {
    if (archive_) archive_write_free(archive_);
}

int LibWriter::open(Format format, Output& out, bool binaryNames) {
    format_ = format;
    binaryNames_ = binaryNames;
    out_ = &out;
    archive_ = archive_write_new();
    if (!archive_) return kOutOfMemory;
    int r = ARCHIVE_OK;
    if (format == Format::Zip) {
        r = archive_write_set_format_zip(archive_);
        if (r == ARCHIVE_OK) r = archive_write_zip_set_compression_deflate(archive_);
    } else {
        r = archive_write_set_format_pax_restricted(archive_);
        if (r == ARCHIVE_OK && binaryNames)
            r = archive_write_set_format_option(archive_, nullptr, "hdrcharset", "BINARY");
        // No padding to a full record: the archive may follow copied members.
        if (r == ARCHIVE_OK) r = archive_write_set_bytes_in_last_block(archive_, 1);
    }
    if (r == ARCHIVE_OK) r = archive_write_open(archive_, this, nullptr, &writeCallback, nullptr);
    return r == ARCHIVE_OK ? kOk : kReadWriteError;
}

int LibWriter::add(const SourceFile& file, Meter& meter, Report& report) {
    auto in = File::openRead(file.path);
    if (!in) {
        report.note("cannot read " + file.path);
        return kReadWriteError;
    }
    archive_entry* entry = archive_entry_new();
    if (!entry) return kOutOfMemory;
    NameLocale locale;
    setStoredName(entry, file.stored);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, file.info.readOnly ? 0444 : 0644);
    archive_entry_set_size(entry, la_int64_t(file.info.size));
    archive_entry_set_mtime(entry, time_t(file.info.mtime), 0);
    int r = archive_write_header(archive_, entry);
    archive_entry_free(entry);
    if (r != ARCHIVE_OK) {
        report.note(
            file.stored + ": " +
            (archive_error_string(archive_) ? archive_error_string(archive_) : "cannot write"));
        return kReadWriteError;
    }
    std::vector<uint8_t> buffer(1 << 18);
    uint64_t left = file.info.size;
    while (left > 0) {
        size_t got = in->read(buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())));
        if (got == 0) {
            report.note(file.path + (in->failed() ? ": read error"
                                                  : " became shorter while it was being packed"));
            return kReadWriteError;
        }
        if (archive_write_data(archive_, buffer.data(), got) != la_ssize_t(got))
            return kReadWriteError;
        left -= got;
        if (!meter.advance(got)) return kStopped;
    }
    return archive_write_finish_entry(archive_) == ARCHIVE_OK ? kOk : kReadWriteError;
}

int LibWriter::close() {
    if (closed_) return kOk;
    closed_ = true;
    return archive_write_close(archive_) == ARCHIVE_OK ? kOk : kReadWriteError;
}

namespace {

// A RAR name read as OEM text (libarchive's charset option) that is UTF-8 after all, as RAR for
// Unix stores names without the Unicode form: its OEM bytes are valid UTF-8 beyond ASCII.
bool utf8ReadAsOem(const std::u32string& wide, std::string& bytes) {
    bool exact = false;
    bytes = encodeName(wide, NameEncoding::Oem, &exact);
    bool ascii = std::all_of(bytes.begin(), bytes.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return exact && !ascii && isValidUtf8(bytes);
}

} // namespace

std::string entryName(archive_entry* e, bool decodedOnly) {
    NameLocale locale;
    std::u32string wide;
#ifdef _WIN32
    const wchar_t* w = archive_entry_pathname_w(e);
    if (!w) return {};
    bool bytes = true; // each character a byte: libarchive's reading of an undecoded name
    for (; *w; ++w) {
        char32_t c = char16_t(*w);
        if (c >= 0xD800 && c < 0xDC00 && w[1] >= 0xDC00 && w[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (char16_t(*++w) - 0xDC00);
        if (c > 0xFF) bytes = false;
        wide.push_back(c);
    }
    std::string stored(wide.begin(), wide.end());
#else
    // Decoded names are UTF-8 here, and the others as they are stored.
    const char* name = archive_entry_pathname(e);
    if (!name) return {};
    std::string stored = name;
    bool bytes = !decodeName(stored, NameEncoding::Utf8, wide);
#endif
    if (decodedOnly) {
        std::string utf8;
        if (utf8ReadAsOem(wide, utf8)) return ansiName(utf8, NameEncoding::Utf8);
        return encodeName(wide, NameEncoding::Ansi);
    }
    if (!bytes) return encodeName(wide, NameEncoding::Ansi);
    // A name without a stated encoding: UTF-8 when it is valid UTF-8, else the bytes as they
    // are.
    if (isValidUtf8(stored)) return ansiName(stored, NameEncoding::Utf8);
    return stored;
}

std::string oemCharsetName() {
    return "CP" + std::to_string(hostOemCodePage());
}

void LibWriter::setStoredName(archive_entry* entry, const std::string& ansi) {
    if (format_ != Format::Tar) {
        // ZIP: the bytes as the format stores them, written unchanged.
        bool utf8 = false;
        archive_entry_copy_pathname(entry, oemOrUtf8(ansi, utf8).c_str());
        return;
    }
    // TAR: libarchive writes a UTF-8 path record for names beyond ASCII. On Windows it takes
    // them as wide characters, but also wants them in the "C" locale, where only Latin-1 has a
    // place: with a name beyond that in the archive, every name goes over as UTF-8 bytes,
    // marked as undecoded (readers take them as they are).
#ifdef _WIN32
    if (!binaryNames_) {
        std::u32string wide;
        decodeName(ansi, NameEncoding::Ansi, wide);
        std::wstring w;
        for (char32_t c : wide) {
            if (c >= 0x10000) {
                w.push_back(wchar_t(0xD800 + ((c - 0x10000) >> 10)));
                w.push_back(wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                w.push_back(wchar_t(c));
            }
        }
        archive_entry_copy_pathname_w(entry, w.c_str());
        return;
    }
#endif
    archive_entry_copy_pathname(entry, storedName(ansi, NameEncoding::Utf8).c_str());
}

Member memberOfEntry(archive_entry* e) {
    Member m;
    m.name = entryName(e, false);
    m.size = archive_entry_size_is_set(e) ? uint64_t(archive_entry_size(e)) : 0;
    m.packed = m.size;
    m.time = localTimeOf(archive_entry_mtime(e));
    m.mode = archive_entry_mode(e);
    m.attributes = (m.mode & 0200) ? 0x20 : 0x21;
    return m;
}

bool isRegularFile(archive_entry* e) {
    return archive_entry_filetype(e) == AE_IFREG && archive_entry_hardlink(e) == nullptr;
}

int readOnlyMember(RandomAccess& archive, Format format, const std::string& name, const Sink& sink,
                   Report& report) {
    LibReader reader(archive);
    int s = reader.open(format);
    archive_entry* entry = nullptr;
    if (s == kOk) {
        s = reader.next(entry);
        if (s == 1)
            s = reader.readData(sink);
        else if (s == 0)
            s = kBrokenArchive;
    }
    if (s != kOk && s != kStopped) report.note(name + ": " + reader.error());
    return s;
}

int writeMembers(Format format, Output& out, const std::vector<SourceFile>& files, Meter& meter,
                 Report& report) {
    bool binaryNames = false;
#ifdef _WIN32
    if (format == Format::Tar)
        for (const SourceFile& f : files) {
            std::u32string wide;
            decodeName(f.stored, NameEncoding::Ansi, wide);
            for (char32_t c : wide)
                if (c > 0xFF) binaryNames = true;
        }
#endif
    LibWriter writer;
    if (int s = writer.open(format, out, binaryNames)) return s;
    for (const SourceFile& f : files) {
        if (!meter.file(f.stored)) return kStopped;
        if (int s = writer.add(f, meter, report)) return s;
    }
    return writer.close();
}

int listSequentially(Format format, const std::string& archive, std::vector<Member>& members,
                     Progress& progress, Report& report, const Describe& describe,
                     uint64_t start) {
    ExistingArchive existing;
    if (int s = existing.open(archive, report)) return s;
    LibReader reader(existing.access(), start);
    int s = reader.open(format);
    archive_entry* e = nullptr;
    while (s == kOk && (s = reader.next(e)) == 1) {
        bool regular = isRegularFile(e);
        Member m;
        // A member whose header is whole is listed even when its data is cut off.
        int d = describe(reader, e, m);
        if (regular) {
            members.push_back(m);
            if (!progress.onFile(m.name)) return kStopped;
        }
        if ((s = d) != kOk) break;
    }
    if (s != kOk) report.note(archive + ": " + reader.error());
    return s;
}

int extractSequentially(Format format, const Request& request, Progress& progress, Report& report,
                        bool brokenMemberEndsRun, uint64_t start) {
    ExistingArchive existing;
    if (int s = existing.open(request.archive, report)) return s;
    // Read once, front to back: the total is the archive's size.
    Extractor extractor(request, progress, report, existing.access().size());
    LibReader reader(existing.access(), start);
    int s = reader.open(format);
    archive_entry* e = nullptr;
    while (s == kOk && (s = reader.next(e)) == 1) {
        s = kOk;
        std::string name = entryName(e, format == Format::Rar);
        bool directory = archive_entry_filetype(e) == AE_IFDIR;
        if (directory) name = asDirectoryName(name);
        if (!extractor.selected(name)) continue;
        if (!isRegularFile(e) && !directory) {
            report.note("not a regular file, skipped: " + name);
            continue;
        }
        int r = extractor.extract(name, archive_entry_mtime(e), 0,
                                  [&](const Sink& sink) { return reader.readData(sink); });
        if (Extractor::fatal(r) || (brokenMemberEndsRun && r == kBrokenArchive)) return r;
    }
    if (s != kOk) {
        report.note(request.archive + ": " + reader.error());
        return s;
    }
    return extractor.finish();
}

} // namespace packers
