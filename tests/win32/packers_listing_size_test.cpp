// Listings of any size, through every support library and every console program under
// kopra32: a caller without KAF_LISTINGSIZE gets the listing cut after a whole line with a
// last row that counts the missing members; a caller with it gets every member after at most
// one retry, and the size it is told is exact (a listing of exactly the buffer size fits).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HostileArchives.h"
#include "Kopra32Fixture.h"
#include "packers_rar_fixture.h"

namespace kopra_test {
namespace {

// How the test archive of a route is made: byte by byte, or by our own support library
// appending files from disk.
enum class Maker { Zip, Tar, Lzh, Rar, Appended };

struct Route {
    const char* archiver; // the one file installed for listing
    const char* type;
    Maker maker;
    const char* appender = nullptr; // Maker::Appended: the support library that writes
    size_t most = 3000;             // the largest size of the table this route is given
};

const Route kRoutes[] = {
    {"MAFFEL32.DLL", "ZIP", Maker::Zip, nullptr, 100000},
    {"PKUNZIP.EXE", "ZIP", Maker::Zip, nullptr, 100000},
    {"NEPPIK32.DLL", "LZH", Maker::Lzh},
    {"LHA.EXE", "LZH", Maker::Lzh},
    {"TAR.EXE", "TAR", Maker::Tar},
    {"RAR.EXE", "RAR", Maker::Rar},
    {"BOSKEN32.DLL", "ARJ", Maker::Appended, "TIRVO32.DLL"},
    {"ARJ.EXE", "ARJ", Maker::Appended, "TIRVO32.DLL"},
    {"FESKA32.DLL", "ARC", Maker::Appended, "FESKA32.DLL"},
    {"PKXARC.COM", "ARC", Maker::Appended, "FESKA32.DLL"},
    {"ULTRAM32.DLL", "ZOO", Maker::Appended, "ULTRAM32.DLL"},
    {"ZOO.EXE", "ZOO", Maker::Appended, "ULTRAM32.DLL"},
};

// The member counts: 1,376 whole lines fill the old callers' buffer for names like these in
// a ZIP listing, so 1,377 is one more; 100,000 for ZIP only, where listing it is cheapest.
const size_t kSizes[] = {100, 1376, 1377, 3000, 100000};

std::string memberName(size_t i) {
    char name[40];
    std::snprintf(name, sizeof name, "dir%02zu/member_%05zu.txt", i / 1000, i);
    return name;
}

size_t lineCount(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

class ListingSizes : public Kopra32Test, public ::testing::WithParamInterface<Route> {
  public:
    // Archives that a support library wrote serve the console program of their type too: they
    // are kept here until the last test has run.
    static std::string& cache() {
        static std::string dir;
        return dir;
    }
    static void SetUpTestSuite() {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        cache() = std::string(base) + "kopra32-sizes-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(cache().c_str(), nullptr);
    }
    static void TearDownTestSuite() { removeTree(cache()); }

  protected:
    void installPacker(const char* name) {
        ASSERT_TRUE(CopyFileA(binFile(name).c_str(), (tools_ + "\\" + name).c_str(), FALSE))
            << name;
    }

    // The archive of n members, in work\.
    std::string archive(size_t n) {
        const Route& route = GetParam();
        std::string path = work_ + "\\N" + std::to_string(n) + "." + route.type;
        if (route.maker == Maker::Appended) {
            std::string kept = cache() + "\\N" + std::to_string(n) + "." + route.type;
            if (GetFileAttributesA(kept.c_str()) == INVALID_FILE_ATTRIBUTES)
                appendEverySize(route.type);
            installPacker(route.archiver);
            EXPECT_TRUE(CopyFileA(kept.c_str(), path.c_str(), FALSE)) << kept;
            return path;
        }
        std::vector<hostile::Member> members(n);
        for (size_t i = 0; i < n; ++i)
            members[i].name = memberName(i);
        std::string bytes;
        if (route.maker == Maker::Zip) bytes = hostile::zip(members);
        if (route.maker == Maker::Tar) bytes = hostile::tar(members);
        if (route.maker == Maker::Lzh) bytes = hostile::lzh(members);
        if (route.maker == Maker::Rar) {
            std::vector<packers_test::RarMember> rar(n);
            for (size_t i = 0; i < n; ++i)
                rar[i].name = memberName(i);
            std::vector<uint8_t> built = packers_test::rar4Archive(rar);
            bytes.assign(built.begin(), built.end());
        }
        writeFile(path, bytes);
        return path;
    }

    // Our support library writes the archives of every size up to the route's largest in one
    // pass, adding the files each size has beyond the one before, and then goes again, so that
    // only the archiver under test lists.
    void appendEverySize(const std::string& type) {
        const char* appender = GetParam().appender;
        installPacker(appender);
        std::string growing = root_ + "\\growing." + type;
        size_t have = 0;
        for (size_t n : kSizes) {
            if (n > GetParam().most) break;
            std::string folder = root_ + "\\files" + std::to_string(n);
            ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
            for (; have < n; ++have) {
                char name[16];
                std::snprintf(name, sizeof name, "\\M%07zu.TXT", have);
                writeFile(folder + name, "");
            }
            KAREQUEST r = request(growing.c_str(), "*.*", folder.c_str(), KAF_NOPATHS);
            ASSERT_EQ(append_(&r), 0);
            std::string kept = cache() + "\\N" + std::to_string(n) + "." + type;
            ASSERT_TRUE(CopyFileA(growing.c_str(), kept.c_str(), FALSE));
            removeTree(folder);
        }
        ASSERT_TRUE(DeleteFileA((tools_ + "\\" + appender).c_str()));
    }

    // A listing call with the caller's buffer of `size` bytes ('#' beyond what is written).
    struct Listed {
        int status;
        DWORD needed;
        std::vector<char> buffer;
        std::string text() const {
            return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
        }
    };
    Listed listInto(const std::string& path, size_t size, bool stated) {
        Listed l{0, 0, std::vector<char>(size + 1, '#')};
        KAREQUEST r = request(path.c_str());
        r.lpstrListing = l.buffer.data();
        if (stated) {
            r.dwFlags = KAF_LISTINGSIZE;
            r.cbListing = DWORD(size);
        }
        l.status = list_(&r);
        l.needed = r.cbNeeded;
        EXPECT_EQ(l.buffer[size], '#') << "written past " << size << " bytes";
        return l;
    }
};

TEST_P(ListingSizes, OldCallersSeeTheCutAndNewOnesEveryMember) {
    if (GetParam().maker != Maker::Appended) installPacker(GetParam().archiver);
    for (size_t n : kSizes) {
        if (n > GetParam().most) continue;
        SCOPED_TRACE(std::to_string(n) + " members");
        std::string path = archive(n);
        if (HasFatalFailure()) return;

        // A caller that states its size: one retry with the size asked for gives all.
        Listed first = listInto(path, KA_LISTING_SIZE, true);
        std::string whole = first.text();
        if (first.status == KAERR_LISTING_TOO_LONG) {
            EXPECT_EQ(whole, "");
            ASSERT_GT(first.needed, DWORD(KA_LISTING_SIZE));
            Listed again = listInto(path, first.needed, true);
            ASSERT_EQ(again.status, 0);
            whole = again.text();
            EXPECT_EQ(whole.size() + 1, first.needed);
        } else {
            ASSERT_EQ(first.status, 0);
        }
        ASSERT_EQ(lineCount(whole), n);
        EXPECT_EQ(std::count(whole.begin(), whole.end(), '\t'), std::ptrdiff_t(6 * n));

        // A caller as before: the whole listing when it fits, else whole lines and the row
        // that counts the rest.
        Listed old = listInto(path, KA_LISTING_SIZE, false);
        ASSERT_EQ(old.status, 0);
        std::string cut = old.text();
        if (whole.size() < KA_LISTING_SIZE) {
            EXPECT_EQ(cut, whole);
        } else {
            size_t marker = cut.rfind('\n', cut.size() - 2) + 1;
            size_t kept = lineCount(cut.substr(0, marker));
            EXPECT_EQ(cut.compare(0, marker, whole, 0, marker), 0) << "not whole lines";
            EXPECT_EQ(cut.substr(marker),
                      "(" + std::to_string(n - kept) + " more members)\t\t\t\t\t\t\n");
            EXPECT_GT(cut.size(), size_t(KA_LISTING_SIZE) - 100); // the buffer is used
        }

        // The boundary: a buffer of exactly the listing and its NUL fits, one byte less does
        // not, and a size of 0 only asks (nothing is written).
        if (n > 3000) continue; // three more listings of the largest archive add nothing
        DWORD exact = DWORD(whole.size() + 1);
        Listed fits = listInto(path, exact, true);
        EXPECT_EQ(fits.status, 0);
        EXPECT_EQ(fits.text(), whole);
        Listed shortBy1 = listInto(path, exact - 1, true);
        EXPECT_EQ(shortBy1.status, KAERR_LISTING_TOO_LONG);
        EXPECT_EQ(shortBy1.needed, exact);
        EXPECT_EQ(shortBy1.text(), "");
        Listed query = listInto(path, 0, true);
        EXPECT_EQ(query.status, KAERR_LISTING_TOO_LONG);
        EXPECT_EQ(query.needed, exact);
        EXPECT_EQ(query.buffer[0], '#');
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ListingSizes, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             std::string name = info.param.archiver;
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

} // namespace
} // namespace kopra_test
