// The listing view: one owner-drawn row per archive member, sorted by name (byte order), with
// a small picture for the kind of view the member would get, the name and five right-aligned
// columns. Delete (Del) removes the selected member from the archive, Add Files (Ins) adds
// files to it, a double-click views a member.
//
// The view's window holds a list box that fills it; the list box's rows (TTamborLine) belong
// to the view and go when the list box deletes them.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "Document.h"
#include "ListingRows.h"
#include "Window.h"

namespace mdi {
class DocTemplate;
}

namespace tambor {

class tamborListView;
class TLZHListDocument;

// The seven column positions in pixels: 0 the name's left edge, 1 the name column's right
// edge (the printout's), 2 to 6 the right edges of the five value columns.
using ListingColumns = std::array<int, 7>;
// The positions for a font of this average character width.
ListingColumns listingColumns(int averageCharWidth);

// One row of the listing.
class TTamborLine {
  public:
    TTamborLine(std::string_view line, tamborListView& view);

    const std::string& name() const { return fields[kName]; }

    ListingFields fields;
    mdi::DocTemplate* docTemplate = nullptr; // what viewing the member would use
    RowIcon icon = kNoIcon;
    tamborListView& view;
};

// Draws one row on any device context into `band` (its left edge is the columns' origin):
// white behind the picture, the name from column 0 on with the selection's colours up to the
// band's right end, the values right-aligned at columns 2 to 6, the picture's upper 12 by 12
// pixels at the band's left edge. The font and picture are the caller's.
void drawListingRow(HDC dc, const TTamborLine& row, const RECT& band, const ListingColumns& columns,
                    bool selected, HFONT font, HBITMAP picture);

class tamborListView : public mdi::View, public mdi::Window {
  public:
    explicit tamborListView(mdi::Document& document);
    ~tamborListView() override;

    const char* viewName() const override { return "List View"; }
    HWND window() const override { return handle(); }
    bool createWindow(HWND parent) override;
    SIZE requestedSize() const override;
    UINT menuId() const override;
    bool command(UINT id) override;
    bool commandEnabled(UINT id, bool& enabled) override;
    // Only while printing: the listing's pages in the printer settings' range, each row drawn
    // by drawListingRow. On the screen the list box draws itself.
    void paint(HDC dc, bool erase, const RECT& rect) override;

    // Fills the rows from the document's listing, scrolled to `top` with `selection` selected.
    bool load(int top, int selection);
    // Deletes the selected member after asking (command Delete).
    void deleteSelected();
    // Asks for files and adds them (command Add Files).
    void addFiles();
    // Adds `files` one at a time, each shown at once as a row with empty columns; stops at the
    // first the library refuses. The number added.
    size_t appendFiles(const std::vector<std::string>& files);
    // Opens the selected member as its template says (double-click).
    void viewSelected();

    HWND listBox() const { return list_; }
    HFONT font() const { return font_; }
    const ListingColumns& columns() const { return columns_; }
    HBITMAP picture(RowIcon icon) const;
    int rowHeight() const { return rowHeight_; }
    int rowCount() const;
    const TTamborLine* row(int index) const;
    int selection() const;

  protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    TLZHListDocument& listDocument() const;
    bool confirm(UINT text) const;
    void addRow(std::string_view line);

    HWND list_ = nullptr;
    HFONT font_ = nullptr;
    int rowHeight_ = 0;
    ListingColumns columns_{};
    std::array<HBITMAP, 4> pictures_{};
};

} // namespace tambor
