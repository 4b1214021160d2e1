// The printer object: the default printer as the system names it (device, driver, port) and
// whether it can be used. Printing itself builds on it.
#pragma once

#include <string>

namespace mdi {

class Printer {
  public:
    // The current default printer.
    Printer();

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

  private:
    int error_ = 0;
    std::string device_, driver_, port_;
};

} // namespace mdi
