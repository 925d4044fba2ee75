// Program entry: the application titled "Tarnix", the program's parts with its
// main window shown, and the message loop until the main window closes; or,
// when another Tarnix runs in the same folder, that one's window brought
// forward; or, with /V=folder, the viewer over that folder's files.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/EndOnFault.h"
#include "common/ProgramArguments.h"
#include "common/TrustedLibraryFolders.h"
#include "parsing/UnitSwitch.h"
#include "program/Program.h"
#include "program/Viewer.h"
#include "windows/Application.h"
#include "windows/MainWindow.h"
#include "windows/SingleInstance.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    using namespace tarnix;
    // Before anything can fault or load a library.
    EndAtOnceOnFault();
    SearchTrustedLibraryFoldersOnly();
    // Split by the usual Windows rules, so "/I= 15" in double quotes arrives
    // as one argument; in UTF-8, so a folder in any script arrives as named.
    const std::vector<std::string> arguments = ProgramArguments();
    if (const std::optional<std::string> folder = ViewerFolder(arguments)) {
        // The viewer writes nothing and claims no folder: it may run beside
        // the Tarnix whose files it shows. Given no folder, it says so and
        // shows none: a broken viewer shortcut never starts a logger.
        try {
            Application& application = TheApplication();
            application.SetTitle("Tarnix");
            const UnitSwitch unit = ReadUnitSwitch(arguments);
            Viewer viewer(*folder, unit.unit);
            if (unit.error) {
                viewer.Window().Session().ShowNote(*unit.error);
            }
            application.SetMainWindow(viewer.Window().Handle());
            ShowWindow(viewer.Window().Handle(), showCommand);
            return application.Run();
        } catch (const std::exception& e) {
            OutputDebugStringA(e.what());
            return 1;
        }
    }
    // One program per working folder: a second one shows the first and ends
    // before it makes a file or a DDE service.
    SingleInstance instance;
    if (!instance.IsFirst()) {
        instance.BringFirstForward(MainWindow::ClassName);
        return 0;
    }
    try {
        Application& application = TheApplication();
        application.SetTitle("Tarnix");
        Program program(arguments);
        application.SetMainWindow(program.Main().Handle());
        ShowWindow(program.Main().Handle(), showCommand);
        return application.Run();
    } catch (const std::exception& e) {
        // Without a window there is no event log to report in.
        OutputDebugStringA(e.what());
        return 1;
    }
}
