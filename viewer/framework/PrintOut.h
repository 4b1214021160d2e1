// A printout: what one print job (or one preview page) draws, page by page. The printer's
// job calls, in this order: setPrintParams, beginPrinting, beginDocument, then hasPage and
// printPage for pages 1, 2, ... as long as hasPage answers true, then endDocument and
// endPrinting. getDialogInfo comes first, before the print dialog is shown.
#pragma once

#include <windows.h>

#include <string>

namespace mdi {

class PrintOut {
  public:
    // `title` is copied; null gives an empty title (the print job's document name).
    explicit PrintOut(const char* title) : title_(title ? title : "") {}
    virtual ~PrintOut() = default;
    PrintOut(const PrintOut&) = delete;
    PrintOut& operator=(const PrintOut&) = delete;

    const std::string& title() const { return title_; }
    bool wantBanding() const { return false; }
    HDC dc() const { return dc_; }
    SIZE pageSize() const { return pageSize_; }

    // The page's device context and its size in device pixels.
    virtual void setPrintParams(HDC dc, SIZE pageSize) {
        dc_ = dc;
        pageSize_ = pageSize;
    }
    // The page range the print dialog offers (0 and 0: none) and the selection (0 to 0: none).
    virtual void getDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) {
        minPage = maxPage = 1;
        selFrom = selTo = 0;
    }
    virtual void beginPrinting() {}
    virtual void beginDocument(int /*from*/, int /*to*/) {}
    virtual bool hasPage(int page) { return page == 1; }
    // Draws `page` in the band `band` (device pixels).
    virtual void printPage(int page, RECT& band) = 0;
    virtual void endDocument() {}
    virtual void endPrinting() {}

  protected:
    std::string title_;
    HDC dc_ = nullptr;
    SIZE pageSize_{0, 0};
};

} // namespace mdi
