// tambor32.exe: the archive viewer.
#include <windows.h>

#include "TemplateTable.h"
#include "tamborApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // The templates come first and go last: the application's documents refer to them.
    tambor::TemplateTable templates = tambor::TemplateTable::fromLibraries();
    tamborApp app(instance, showCommand, GetCommandLineA(), templates.templates());
    return app.run();
}
