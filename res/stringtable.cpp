/*
 * Maps numeric string IDs to UTF-8 texts held in a constant array sorted by ID, and finds one by
 * binary search, passing the found text through the translator under the "StringTable" context.
 * QT_TRANSLATE_NOOP leaves each text unchanged in the array but lets Qt's translation tools
 * collect it under that same context, so the lookup's translate call can match it. Entries without
 * the marker also go through translate and, having no translation, come back as written. A
 * compile-time check keeps the order the search depends on, and an unknown ID yields an empty
 * string.
 */
#include "res/stringtable.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

namespace {
// One table row; being constexpr, the whole table is built at compile time and every text points
// at a string literal that lives as long as the program.
struct Entry {
    // The key the table is sorted and searched by; each ID in the shown table occurs once, and
    // with a repeated ID the search would return the first of them.
    unsigned id;
    // Also the source text a translation is keyed on, so changing its wording here leaves any
    // existing translation of the old wording unused.
    const char* text; // UTF-8
};

// Sorted by ID. The entries not marked for translation are names (the program's, the maker's,
// a key path) that stored files depend on.
constexpr Entry kStrings[] = {
    {100, QT_TRANSLATE_NOOP("StringTable", "OLE initialization failed.  Make sure that the OLE libraries are the correct version.")},
    {101, QT_TRANSLATE_NOOP("StringTable", "Navigation Pane")},
    {102, QT_TRANSLATE_NOOP("StringTable", "Contents Pane")},
    {103, QT_TRANSLATE_NOOP("StringTable", "Example:\nvextrane /f \"/home/ann/Labels/Print Me.prn\" /pr Epson_DFX-9000 /esc x1bx21x05")},
    {104, QT_TRANSLATE_NOOP("StringTable", "Progress Pane")},
    {105, QT_TRANSLATE_NOOP("StringTable", "%d %% Complete")},
    {106, QT_TRANSLATE_NOOP("StringTable", "Date/Time Pane")},
    {108, QT_TRANSLATE_NOOP("StringTable", "Start Scheduler Error")},
    {111, QT_TRANSLATE_NOOP("StringTable", "The time value is invalid.")},
    {113, QT_TRANSLATE_NOOP("StringTable", "Stop Scheduler")},
    {114, QT_TRANSLATE_NOOP("StringTable", "Start Scheduler")},
    {117, "Kestrelworks"},
    {118, QT_TRANSLATE_NOOP("StringTable", "Usage:\nvextrane [/f [File name]] [/pr [Printer name]] [/esc [ESC/P hexadecimal value commands]]")},
    {119, QT_TRANSLATE_NOOP("StringTable", "Command Line Parameters")},
    {120, QT_TRANSLATE_NOOP("StringTable", "Popup List Menu")},
    {121, QT_TRANSLATE_NOOP("StringTable", "Click here for more information.")},
    {122, QT_TRANSLATE_NOOP("StringTable", "Information Pane")},
    {123, QT_TRANSLATE_NOOP("StringTable", "Completion Pane")},
    {124, QT_TRANSLATE_NOOP("StringTable", "Click here to hide the extra information.")},
    {125, QT_TRANSLATE_NOOP("StringTable", "The hours and the minutes must be greater than the current time.")},
    {126, QT_TRANSLATE_NOOP("StringTable", "Vextrane File:")},
    {252, QT_TRANSLATE_NOOP("StringTable", "Shortcuts")},
    {258, QT_TRANSLATE_NOOP("StringTable", "Outlook Bar")},
    {340, QT_TRANSLATE_NOOP("StringTable", "Popup Shell List Menu")},
    {341, QT_TRANSLATE_NOOP("StringTable", "Notification Area Menu")},
    {342, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {32775, QT_TRANSLATE_NOOP("StringTable", "Show or hide the navigation pane.\nToggle Navigation Pane")},
    {32776, QT_TRANSLATE_NOOP("StringTable", "Show or hide the contents pane.\nToggle Contents Pane")},
    {32777, QT_TRANSLATE_NOOP("StringTable", "Open/Close Vextrane")},
    {32779, QT_TRANSLATE_NOOP("StringTable", "Start and stay Vextrane hidden from view.\nToggle Start and Stay Hidden")},
    {32780, QT_TRANSLATE_NOOP("StringTable", "Make Vextrane start when you log in to the desktop.\nToggle Start When I Log In")},
    {32783, QT_TRANSLATE_NOOP("StringTable", "Close the main window to notification area rather than exit.\nToggle Close to Notification Area")},
    {32784, QT_TRANSLATE_NOOP("StringTable", "Display a bubble tooltip notification in the notification area.\nToggle Show Balloon Notifications")},
    {32785, QT_TRANSLATE_NOOP("StringTable", "Minimize the main window to notification area.\nToggle Minimize to Notification Area")},
    {32788, QT_TRANSLATE_NOOP("StringTable", "Display all printers connected to your computer.\nPrinters")},
    {32789, QT_TRANSLATE_NOOP("StringTable", "Allows you to save log information to a file on disk.\nToggle Write Log File")},
    {32792, QT_TRANSLATE_NOOP("StringTable", "Display command line syntax for Vextrane.\nCommand Line Parameters")},
    {32794, QT_TRANSLATE_NOOP("StringTable", "Move one level up in a hierarchy of Shell items.\nMove Up")},
    {32795, QT_TRANSLATE_NOOP("StringTable", "Change your view.\nChange View Style")},
    {32802, QT_TRANSLATE_NOOP("StringTable", "Start sending data to print spooler.\nStart")},
    {32803, QT_TRANSLATE_NOOP("StringTable", "Stop sending data to print spooler.\nStop")},
    {32804, QT_TRANSLATE_NOOP("StringTable", "Pause between every print job.\nToggle Pause")},
    {32810, QT_TRANSLATE_NOOP("StringTable", "Set the hours for the scheduler.\nHours")},
    {32811, QT_TRANSLATE_NOOP("StringTable", "Set the minutes for the scheduler.\nMinutes")},
    {32812, QT_TRANSLATE_NOOP("StringTable", "Start or stop the scheduler.\nToggle Start Scheduler ")},
    {32816, QT_TRANSLATE_NOOP("StringTable", "Inserts all items in the print queue.\nInsert All Items")},
    {32817, QT_TRANSLATE_NOOP("StringTable", "Inserts items in the print queue.\nInsert Items")},
    {32851, QT_TRANSLATE_NOOP("StringTable", "Launch Vextrane log file.\nVextrane Log")},
    {32855, QT_TRANSLATE_NOOP("StringTable", "Update the navigation and contents panes.\nRefresh")},
    {32864, QT_TRANSLATE_NOOP("StringTable", "Save startup folder location. Vextrane will reload this folder at startup.\nSave Folder Location")},
    {32871, QT_TRANSLATE_NOOP("StringTable", "Add, test and remove printers reached without a CUPS queue.\nDirect Printers")},
    {57344, "Vextrane"},
    {57345, QT_TRANSLATE_NOOP("StringTable", "Ready")},
    {57664, QT_TRANSLATE_NOOP("StringTable", "Display program information, version number and copyright.\nAbout")},
    {57665, QT_TRANSLATE_NOOP("StringTable", "Quit the application.\nExit")},
    {57666, QT_TRANSLATE_NOOP("StringTable", "Opens Help.\nHelp Topics")},
    {59393, QT_TRANSLATE_NOOP("StringTable", "Show or hide the status bar.\nToggle Status Bar")},
    {59408, QT_TRANSLATE_NOOP("StringTable", "Display items by using small icons.\nSmall Icons")},
    {59409, QT_TRANSLATE_NOOP("StringTable", "Display items by using large icons.\nLarge Icons")},
    {59410, QT_TRANSLATE_NOOP("StringTable", "Display items in a list.\nList")},
    {59411, QT_TRANSLATE_NOOP("StringTable", "Display detailed information about each item in the window.\nDetails")},
    {61705, QT_TRANSLATE_NOOP("StringTable", "Command failed.")},
};

// Fails the build when an entry is out of place: for example, an entry with ID 107 appended after
// 61705. Because the comparison is strict, equal neighbours still pass, so this check keeps the
// order but not the uniqueness of IDs.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));
}

// Binary search over the sorted table; the table is built at compile time, so a lookup needs no
// start-up work.
QString LoadResourceString(unsigned id)
{
    // Finds the first entry whose ID is not less than the key: for 105 that is the 105 entry
    // itself, and for the absent 107 it is the 108 entry.
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, unsigned key) { return e.id < key; });
    // Both outcomes mean the ID is absent: past the end for an ID above 61705, or a larger ID such
    // as 108 for 107.
    if (it == std::end(kStrings) || it->id != id)
        return {};
    // Looks the text up under the context the markers used; with no translation loaded the text
    // itself comes back, for example "Ready" for 57345.
    return QCoreApplication::translate("StringTable", it->text);
}
