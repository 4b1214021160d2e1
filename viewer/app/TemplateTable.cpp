/*
 * Builds the viewer's document templates from a fixed table of rows, one template per row in row
 * order. Each row's kind picks a pair of makers, one for the document and one for the view, so a
 * template's documents get the view class that fits them. Rows without a filter of their own take
 * the archive or picture filter the libraries supplied.
 */
#include "TemplateTable.h"

#include "tamborEditView.h"
#include "tamborListView.h"
#include "TLZHBmpDocument.h"
#include "TLZHBmpView.h"
#include "TLZHListDocument.h"
#include "TLZHRegDocument.h"
#include "kopra32.h"
#include "mrd32.h"
#include "resource.h"

namespace tambor {

namespace {

// Every template: the document goes with its last view, opens at once, the template keeps
// the folder of the last file chosen through it, and File Open ticks the read-only box.
constexpr unsigned kFlags =
    mdi::kAutoDelete | mdi::kOpenOnCreate | mdi::kUpdateDirectory | mdi::kReadOnlyBox;

// The kind of document and view each template makes.
enum class Kind { Listing, Text, Picture, External };

// One template's fixed data; description is a string resource ID, loaded when the table is built.
struct Row {
    UINT description;
    const char* filter; // null: from a library
    const char* defaultExtension;
    const char* directory;
    Kind kind;
};

const Row kRows[] = {
    {IDS_ARCHIVES, nullptr, "LZH", "", Kind::Listing},
    {IDS_TEXT, "*.TXT;*.DOC", "TXT", "", Kind::Text},
    {IDS_SOURCE, "*.C;*.CPP;*.H;*.PAS", "PAS", "", Kind::Text},
    {IDS_README, "*.me;*.diz", "ME", "", Kind::Text},
    {IDS_BITMAP, "*.BMP", "BMP", "", Kind::Picture},
    {IDS_PICTURES, nullptr, "BMP", "", Kind::Picture},
    {IDS_HELPFILE, "*.HLP;*.WRI", "HLP", "", Kind::External},
    {IDS_EXTERNAL, "*.*", "", "HLP", Kind::External},
};

// External, like any value the switch does not name, makes a TLZHRegDocument.
mdi::DocTemplate::MakeDocument documentMaker(Kind kind) {
    switch (kind) {
    case Kind::Listing:
        return [](mdi::DocTemplate& t, mdi::Document* parent) {
            return std::make_unique<TLZHListDocument>(t, parent);
        };
    case Kind::Text:
        return [](mdi::DocTemplate& t, mdi::Document* parent) {
            return std::make_unique<TLZHFileDocument>(t, parent);
        };
    case Kind::Picture:
        return [](mdi::DocTemplate& t, mdi::Document* parent) {
            return std::make_unique<TLZHBmpDocument>(t, parent);
        };
    case Kind::External:
        break;
    }
    return [](mdi::DocTemplate& t, mdi::Document* parent) {
        return std::make_unique<TLZHRegDocument>(t, parent);
    };
}

mdi::DocTemplate::MakeView viewMaker(Kind kind) {
    switch (kind) {
    case Kind::Listing:
        return [](mdi::Document& d) { return std::make_unique<tamborListView>(d); };
    case Kind::Text:
        return [](mdi::Document& d) {
            // The cast relies on the Text document maker, which makes a TLZHFileDocument.
            return std::make_unique<tamborEditView>(static_cast<TLZHFileDocument&>(d));
        };
    case Kind::Picture:
        return [](mdi::Document& d) {
            // The cast relies on the Picture document maker, which makes a TLZHBmpDocument.
            return std::make_unique<TLZHBmpView>(static_cast<TLZHBmpDocument&>(d));
        };
    case Kind::External:
        break;
    }
    return [](mdi::Document& d) { return std::make_unique<TLZHRegView>(d); };
}

} // namespace

TemplateTable::TemplateTable(HMODULE program, const std::string& archiveFilter,
                             const std::string& pictureFilter) {
    for (const Row& row : kRows) {
        char description[150] = {};
        // Texts longer than 149 characters are cut to fit the 150-byte buffer.
        LoadStringA(program, row.description, description, sizeof description);
        // A row's own filter comes first; of the two library rows, the archives row takes
        // archiveFilter and the other, the pictures row, takes pictureFilter.
        std::string filter = row.filter                        ? row.filter
                             : row.description == IDS_ARCHIVES ? archiveFilter
                                                               : pictureFilter;
        templates_.push_back(std::make_unique<mdi::DocTemplate>(
            description, filter, row.defaultExtension, row.directory, kFlags,
            documentMaker(row.kind), viewMaker(row.kind)));
    }
}

TemplateTable TemplateTable::fromLibraries() {
    // Both library texts are theirs and live only until their next call: copied at once.
    std::string archives = KAGetExtensionString(0);
    std::string pictures = ipGetImportExtensions(24); // the vector (8) and raster (16) lists
    // Descriptions come from the module loaded as TAMBOR32.
    return TemplateTable(GetModuleHandleA("TAMBOR32"), archives, pictures);
}

std::vector<mdi::DocTemplate*> TemplateTable::templates() const {
    std::vector<mdi::DocTemplate*> all;
    for (const auto& t : templates_)
        all.push_back(t.get());
    // Raw pointers into templates_, valid only while this table lives.
    return all;
}

} // namespace tambor
