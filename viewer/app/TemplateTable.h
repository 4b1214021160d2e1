// The viewer's eight document templates, in registration order. They are built before the
// application object and outlive it; building them asks the archiver library for its listing
// extensions and the graphics library for its import extensions, once per run.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "DocTemplate.h"

namespace tambor {

class TemplateTable {
  public:
    // The table with the two library filters given; descriptions come from `program`'s
    // string resources (at most 149 characters each).
    TemplateTable(HMODULE program, const std::string& archiveFilter,
                  const std::string& pictureFilter);
    // The table as the program builds it: descriptions from the module "TAMBOR32", filters
    // from KAGetExtensionString(0) and ipGetImportExtensions(24).
    static TemplateTable fromLibraries();

    std::vector<mdi::DocTemplate*> templates() const;

  private:
    std::vector<std::unique_ptr<mdi::DocTemplate>> templates_;
};

} // namespace tambor
