// 100 listings through a DOS archiver leave no handle and no temporary file behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "Kopra32Fixture.h"

namespace kopra_test {
namespace {

using Kopra32Leaks = Kopra32Test;

// The handles of this process. GetProcessHandleCount only gives 0 under Wine, so look at every
// handle value: both Windows and Wine hand out the lowest free ones, so the open handles lie
// close together and a long run of unused values ends the search.
std::set<UINT_PTR> openHandles() {
    std::set<UINT_PTR> handles;
    DWORD flags;
    for (UINT_PTR value = 4, unused = 0; unused < 4096; value += 4) {
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            handles.insert(value);
            unused = 0;
        } else {
            ++unused;
        }
    }
    return handles;
}

TEST_F(Kopra32Leaks, HundredListingsLeaveNothingBehind) {
    installProgram("TAR.EXE");
    programPrints("rw-r--r-- 0/0 1234 Jan 5 12:00 1995 A.TXT\r\n");
    KAREQUEST r = request("A.TAR");
    // A first call sets up what the system keeps for later process starts.
    ASSERT_EQ(list_(&r), 0);
    ASSERT_EQ(fileCount(temp_), 0u);
    std::set<UINT_PTR> handlesBefore = openHandles();
    ASSERT_FALSE(handlesBefore.empty());

    for (int i = 0; i < 100; ++i) {
        r = request("A.TAR");
        ASSERT_EQ(list_(&r), 0) << i;
        ASSERT_EQ(listing(), "A.TXT\t1234\t1234\t100.0\t5.01.95\t12:00\t\n") << i;
    }
    EXPECT_EQ(fileCount(temp_), 0u);
    std::set<UINT_PTR> handlesAfter = openHandles();
    EXPECT_EQ(handlesAfter.size(), handlesBefore.size());
    for (UINT_PTR handle : handlesAfter)
        EXPECT_TRUE(handlesBefore.count(handle)) << "new handle " << handle;
}

} // namespace
} // namespace kopra_test
