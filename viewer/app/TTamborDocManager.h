// The viewer's document manager: the framework's, with the viewer's template matching.
#pragma once

#include "DocManager.h"

class TTamborDocManager : public mdi::DocManager {
  public:
    // Compressed names stand for their expanded extension; a name only the catch-all template
    // takes goes to the Bitmap template when the graphics library knows its type, to the
    // Help-File template (associated program) when the shell knows a program for it, and to
    // the Text template otherwise. See tambor::templateFor.
    mdi::DocTemplate* matchTemplate(const std::string& path) override;
};
