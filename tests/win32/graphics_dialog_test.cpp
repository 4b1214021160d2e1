// The open and save dialogs, driven for real: a thread timer fires inside the dialog's modal
// loop, reads what the dialog shows and makes the choices a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "graphics_inprocess.h"
#include "graphics_test_support.h"

namespace {

using namespace gfxwin;
using namespace mrd::win;

// Control IDs of the file dialog that the driver and the steps look up. The name field is an edit
// control in some dialog layouts and a combo box in others.
constexpr int kFileTypeBox = 1136, kFileNameEdit = 1152, kFileNameCombo = 1148;

// Returns the combo's items in list order, each read into a 256-byte buffer.
std::vector<std::string> comboEntries(HWND combo) {
    std::vector<std::string> entries;
    LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = {};
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Text past 255 characters is cut off.
std::string windowText(HWND w) {
    char text[256] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Runs `steps` one per timer tick on the first file dialog of this thread, then presses OK.
class DialogDriver {
public:
    using Step = std::function<void(HWND)>;
    // The timer has no window, so it belongs to this thread, and its WM_TIMER messages are
    // dispatched by whatever message loop runs here, the dialog's modal loop included. A new
    // driver replaces the one current() holds.
    explicit DialogDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 30, tick);
    }
    // Killing the timer and clearing current() keeps a late tick from reaching a destroyed driver.
    ~DialogDriver() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    // True once every step has run; the tests check it after the modal call returns, because a
    // dialog that closed early would leave steps undone.
    bool finished() const { return next_ == steps_.size(); }

private:
    // A static pointer, because a thread timer's callback gets no user data to find its driver.
    static DialogDriver*& current() {
        static DialogDriver* driver = nullptr;
        return driver;
    }
    // Picks the first visible dialog-class window ("#32770") that holds a file-type box. Returning
    // FALSE stops the enumeration at that window.
    static BOOL CALLBACK findDialog(HWND w, LPARAM found) {
        char cls[16] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(w) && GetDlgItem(w, kFileTypeBox)) {
            *reinterpret_cast<HWND*>(found) = w;
            return FALSE;
        }
        return TRUE;
    }
    // Runs one step per tick. Ticks that come before the dialog is up do nothing, so the steps
    // wait for it. busy_ stops a tick that arrives while a step pumps messages from starting the
    // next step inside the current one.
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* self = current();
        if (!self || self->finished() || self->busy_) return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        self->busy_ = true;
        // next_ moves on before the step runs, so each step runs once even if it does not return
        // normally.
        self->steps_[self->next_++](dialog);
        self->busy_ = false;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool busy_ = false;
    UINT_PTR timer_ = 0;
};

// CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand for the dialog to react as
// it would to a user's pick.
void chooseFileType(HWND dialog, int index) {
    HWND types = GetDlgItem(dialog, kFileTypeBox);
    SendMessageA(types, CB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(types));
}

void typeNameAndPressOk(HWND dialog, const std::string& name) {
    // Dialog layouts with a name combo have no edit at kFileNameEdit, so the combo gets the text
    // instead.
    if (GetDlgItem(dialog, kFileNameEdit))
        SetDlgItemTextA(dialog, kFileNameEdit, name.c_str());
    else
        SetDlgItemTextA(dialog, kFileNameCombo, name.c_str());
    // Posted rather than sent, so the step and the tick return before the dialog acts on OK and
    // ends its modal loop.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// The last call that recordingWriter saw; SetUp resets it for each test.
struct Written {
    int calls = 0;
    std::string name;
    DWORD flags = 0;
} g_written;

// Records the call and reports success without writing any file.
int WINAPI recordingWriter(LPCSTR name, DWORD flags, IPPROGRESSPROC, HGLOBAL) {
    ++g_written.calls;
    g_written.name = name;
    g_written.flags = flags;
    return 0;
}

class SaveDialogTest : public ::testing::Test {
protected:
    // Writers for BMP, TIFF and JPEG are saved in this order and replaced with the recorder;
    // TearDown puts them back in the same order.
    void SetUp() override {
        g_written = Written{};
        for (int type : {IPT_BMP, IPT_TIF, IPT_JPG}) {
            saved_.push_back(*dibWriterSlot(type));
            *dibWriterSlot(type) = recordingWriter;
        }
    }
    void TearDown() override {
        int i = 0;
        for (int type : {IPT_BMP, IPT_TIF, IPT_JPG}) *dibWriterSlot(type) = saved_[i++];
    }
    std::vector<DibWriterFn> saved_;
    TestWindow parent;
    TempDir temp;
};

TEST_F(SaveDialogTest, SubFormatBoxFollowsTheFileTypeAndOkAddsTheChoice) {
    HGLOBAL dib = toGlobal(samplePicture(8).packed());
    std::vector<std::string> types, first, tiff, jpeg;
    std::string label, title;
    RECT typeBox{}, subBox{};
    const std::string target = temp.file("chosen.tif");
    // Four steps, one per tick: read the first state, switch to JPEG, switch to TIFF and pick
    // Packbits, then enter the name and press OK.
    DialogDriver driver({
        [&](HWND d) {
            title = windowText(d);
            types = comboEntries(GetDlgItem(d, kFileTypeBox));
            // Control 732 is the box whose entries the test expects to list the sub-formats.
            first = comboEntries(GetDlgItem(d, 732));
            // A label with ID 0xFFFF in its low 16 bits and the text "Sub-Format:" must be among
            // the dialog's children.
            for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if ((GetDlgCtrlID(c) & 0xFFFF) == 0xFFFF && windowText(c) == "Sub-Format:")
                    label = "found";
            GetWindowRect(GetDlgItem(d, kFileTypeBox), &typeBox);
            GetWindowRect(GetDlgItem(d, 732), &subBox);
        },
        [&](HWND d) {
            // Index 2 is the third file type in the list checked below.
            chooseFileType(d, 2); // JPEG
            jpeg = comboEntries(GetDlgItem(d, 732));
        },
        [&](HWND d) {
            chooseFileType(d, 1); // TIFF
            tiff = comboEntries(GetDlgItem(d, 732));
            // Only the selection is set here; the chosen sub-format shows up in the flags the
            // writer gets.
            SendMessageA(GetDlgItem(d, 732), CB_SETCURSEL, 1, 0); // Packbits
            saveCapture(capture(d), windowsPath(KOPRA_SCREENSHOTS) + "\\save_dialog.bmp");
        },
        [&](HWND d) { typeNameAndPressOk(d, target); },
    });
    // The empty buffer receives the name picked in the dialog.
    char name[128] = "";
    // Type 0 is given, so the file type comes from the dialog.
    int result = ipExport(name, IPF_DIALOG | IPF_SUBFORMAT | IPF_ERRORBOX, nullptr, 0,
                          parent.hwnd(), nullptr, dib, nullptr);
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(title, "Grafik exportieren");
    EXPECT_EQ(types, (std::vector<std::string>{"Windows Bitmap (*.BMP)", "TIFF 6.0 (*.TIF)",
                                               "JPEG (*.JPG)"}));
    EXPECT_EQ(label, "found");
    EXPECT_EQ(first, (std::vector<std::string>{"None"}));
    EXPECT_EQ(jpeg, (std::vector<std::string>{"Quality 10", "Quality 20", "Quality 40",
                                              "Quality 60", "Quality 80"}));
    EXPECT_EQ(tiff, (std::vector<std::string>{"Uncompressed", "Packbits", "LZW-Compressed",
                                              "Grayscale uncompressed", "Grayscale LZW"}));
    // The sub-format box has the width of the file-type box and sits below it.
    EXPECT_EQ(subBox.right - subBox.left, typeBox.right - typeBox.left);
    EXPECT_GT(subBox.top, typeBox.bottom) << "below the old client area";
    ASSERT_EQ(g_written.calls, 1);
    // IPF_ERRORBOX does not reach the writer, while the Packbits choice and IPF_NOPROGRESS are
    // added to the caller's flags.
    EXPECT_EQ(g_written.flags,
              DWORD(IPF_DIALOG | IPF_SUBFORMAT | IPF_TIFF_PACKBITS | IPF_NOPROGRESS));
    // ipTypFromName upper-cases the chosen name in the caller's buffer.
    char upper[128];
    lstrcpyA(upper, target.c_str());
    CharUpperA(upper);
    EXPECT_STREQ(name, upper);
    EXPECT_EQ(g_written.name, upper);
    GlobalFree(dib);
}

TEST_F(SaveDialogTest, QualityFortyForJpegAndCancel) {
    HGLOBAL dib = toGlobal(samplePicture(24).packed());
    const std::string target = temp.file("photo.jpg");
    {
        DialogDriver driver({
            [&](HWND d) {
                chooseFileType(d, 2);
                // Index 2 of the JPEG sub-formats is "Quality 40".
                SendMessageA(GetDlgItem(d, 732), CB_SETCURSEL, 2, 0); // Quality 40
            },
            [&](HWND d) { typeNameAndPressOk(d, target); },
        });
        char name[128] = "";
        EXPECT_EQ(ipExport(name, IPF_DIALOG | IPF_SUBFORMAT, nullptr, 0, parent.hwnd(), nullptr,
                           dib, nullptr),
                  0);
        EXPECT_TRUE(driver.finished());
    }
    ASSERT_EQ(g_written.calls, 1);
    // Only the quality bits are compared.
    EXPECT_EQ(g_written.flags & IPF_JPEG_QUALITY, DWORD(IPF_JPEG_Q40));

    // Cancelled: nothing written, result 0.
    DialogDriver driver({[](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }});
    char name[128] = "";
    EXPECT_EQ(ipExport(name, IPF_DIALOG | IPF_SUBFORMAT, nullptr, 0, parent.hwnd(), nullptr, dib,
                       nullptr),
              0);
    // The count is still 1 from the first export, so the cancelled dialog called no writer.
    EXPECT_EQ(g_written.calls, 1);
    GlobalFree(dib);
}

// No slot is replaced here, so the real BMP reader reads the file picked in the dialog.
TEST(OpenDialog, ChosenFileIsReadAndItsNameReturned) {
    TestWindow parent;
    TempDir temp;
    const std::string file = temp.file("chosen.bmp");
    writeFile(file, bmpFileOf(samplePicture(4)));
    std::string title;
    std::vector<std::string> types;
    DialogDriver driver({
        [&](HWND d) {
            title = windowText(d);
            types = comboEntries(GetDlgItem(d, kFileTypeBox));
        },
        [&](HWND d) { typeNameAndPressOk(d, file); },
    });
    HGLOBAL dib = nullptr;
    char name[128] = "";
    EXPECT_EQ(ipImport(&dib, nullptr, name, IPF_DIALOG | IPF_DIB, nullptr, 0, parent.hwnd(),
                       nullptr),
              0);
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(title, "Grafik importieren");
    // The open dialog offers five file types, where the save dialog offers three.
    EXPECT_EQ(types, (std::vector<std::string>{"Windows Bitmap (*.BMP)", "TIFF 6.0 (*.TIF)",
                                               "Compuserve GIF (*.GIF)", "PC-Paintbrush (*.PCX)",
                                               "JPEG (*.JPG)"}));
    ASSERT_NE(dib, nullptr);
    // The DIB read back equals the picture written to the file.
    EXPECT_EQ(fromGlobal(dib), samplePicture(4).packed());
    char upper[128];
    lstrcpyA(upper, file.c_str());
    CharUpperA(upper);
    EXPECT_STREQ(name, upper);
    GlobalFree(dib);
}

} // namespace
