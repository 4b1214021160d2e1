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

  private:
    int error_ = 0;
    std::string device_, driver_, port_;
};

} // namespace mdi
