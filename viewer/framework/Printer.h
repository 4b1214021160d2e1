// The printer object: the default printer as the system names it (device, driver, port),
// whether it can be used, the settings the printer set-up dialog left, and the print job.
#pragma once

#include <windows.h>

#include <string>

namespace mdi {

class PrintOut;

class Printer {
  public:
    // The current default printer.
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // 0 when the printer can be used; non-zero when there is no default printer.
    int error() const { return error_; }
    const std::string& device() const { return device_; }
    const std::string& driver() const { return driver_; }
    const std::string& port() const { return port_; }

    // The page fields of the printer settings, shared by the printout, the views and the
    // preview: the range being drawn (-1: none set, which the views read as 1) and the page
    // count that the view being printed last published.
    struct Pages {
        int fromPage = -1, toPage = -1;
        int minPage = 0, maxPage = 0;
    };
    Pages pages;

    // The printer set-up dialog over `owner`; what is chosen there stays with this object.
    void setup(HWND owner);
    // Turns the paper (DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE) as the set-up dialog would.
    bool setOrientation(short orientation);
    // A device context for the current settings, or null; the caller deletes it.
    HDC makeDC() const;

    // Prints `printout`: the print dialog over `owner` (with `prompt` false, the current
    // settings without a dialog), then every page the printout has, with the cancel dialog
    // up and `owner` disabled meanwhile. An error of the job is shown afterwards in a box
    // over `owner`. True when the job was printed; a dialog left with Cancel prints nothing
    // and shows nothing.
    bool print(HWND owner, PrintOut& printout, bool prompt = true);

  private:
    void keepSettings(HGLOBAL devMode, HGLOBAL devNames);
    void reportError(HWND owner, const PrintOut& printout, int error) const;

    int error_ = 0;
    std::string device_, driver_, port_;
    HGLOBAL devMode_ = nullptr, devNames_ = nullptr;
};

} // namespace mdi
