#include "res/stringtable.h"

#include <algorithm>
#include <iterator>

namespace {
struct Entry {
    unsigned id;
    const char* text; // UTF-8
};

// Sorted by ID.
constexpr Entry kStrings[] = {
    {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {101, "Navigation Pane"},
    {102, "Contents Pane"},
    {103, "Example:\nvextrane /f \"/home/ann/Labels/Print Me.prn\" /pr Epson_DFX-9000 /esc x1bx21x05"},
    {104, "Progress Pane"},
    {105, "%d %% Complete"},
    {106, "Date/Time Pane"},
    {108, "Start Scheduler Error"},
    {111, "The time value is invalid."},
    {113, "Stop Scheduler"},
    {114, "Start Scheduler"},
    {117, "Kestrelworks"},
    {118, "Usage:\nvextrane [/f [File name]] [/pr [Printer name]] [/esc [ESC/P hexadecimal value commands]]"},
    {119, "Command Line Parameters"},
    {120, "Popup List Menu"},
    {121, "Click here for more information."},
    {122, "Information Pane"},
    {123, "Completion Pane"},
    {124, "Click here to hide the extra information."},
    {125, "The hours and the minutes must be greater than the current time."},
    {126, "Vextrane File:"},
    {252, "Shortcuts"},
    {258, "Outlook Bar"},
    {340, "Popup Shell List Menu"},
    {341, "Notification Area Menu"},
    {342, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {32775, "Show or hide the navigation pane.\nToggle Navigation Pane"},
    {32776, "Show or hide the contents pane.\nToggle Contents Pane"},
    {32777, "Open/Close Vextrane"},
    {32779, "Start and stay Vextrane hidden from view.\nToggle Start and Stay Hidden"},
    {32780, "Make Vextrane start when you log in to the desktop.\nToggle Start When I Log In"},
    {32783, "Close the main window to notification area rather than exit.\nToggle Close to Notification Area"},
    {32784, "Display a bubble tooltip notification in the notification area.\nToggle Show Balloon Notifications"},
    {32785, "Minimize the main window to notification area.\nToggle Minimize to Notification Area"},
    {32788, "Display all printers connected to your computer.\nPrinters"},
    {32789, "Allows you to save log information to a file on disk.\nToggle Write Log File"},
    {32792, "Display command line syntax for Vextrane.\nCommand Line Parameters"},
    {32794, "Move one level up in a hierarchy of Shell items.\nMove Up"},
    {32795, "Change your view.\nChange View Style"},
    {32802, "Start sending data to print spooler.\nStart"},
    {32803, "Stop sending data to print spooler.\nStop"},
    {32804, "Pause between every print job.\nToggle Pause"},
    {32810, "Set the hours for the scheduler.\nHours"},
    {32811, "Set the minutes for the scheduler.\nMinutes"},
    {32812, "Start or stop the scheduler.\nToggle Start Scheduler "},
    {32816, "Inserts all items in the print queue.\nInsert All Items"},
    {32817, "Inserts items in the print queue.\nInsert Items"},
    {32851, "Launch Vextrane log file.\nVextrane Log"},
    {32855, "Update the navigation and contents panes.\nRefresh"},
    {32864, "Save startup folder location. Vextrane will reload this folder at startup.\nSave Folder Location"},
    {32871, "Add, test and remove printers reached without a CUPS queue.\nDirect Printers"},
    {57344, "Vextrane"},
    {57345, "Ready"},
    {57664, "Display program information, version number and copyright.\nAbout"},
    {57665, "Quit the application.\nExit"},
    {57666, "Opens Help.\nHelp Topics"},
    {59393, "Show or hide the status bar.\nToggle Status Bar"},
    {59408, "Display items by using small icons.\nSmall Icons"},
    {59409, "Display items by using large icons.\nLarge Icons"},
    {59410, "Display items in a list.\nList"},
    {59411, "Display detailed information about each item in the window.\nDetails"},
    {61705, "Command failed."},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));
}

QString LoadResourceString(unsigned id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, unsigned key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id)
        return {};
    return QString::fromUtf8(it->text);
}
