#include "Printer.h"

#include <windows.h>

#include "StartupRules.h"

namespace mdi {

Printer::Printer() {
    char entry[256] = {};
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    if (auto device = tambor::splitDeviceEntry(entry); device && !device->device.empty()) {
        device_ = device->device;
        driver_ = device->driver;
        port_ = device->port;
    } else {
        error_ = 1;
    }
}

} // namespace mdi
