/*
 * Holds the program's command table and the ribbon, accelerator and context-menu tables that name
 * commands by id, each built once on first use as a function-local static. Each command row pairs
 * an id and its name as text with a display text marked by QT_TRANSLATE_NOOP, a short letter
 * string, a kind, and two further strings that may be null. CommandText and RibbonCaption
 * translate the marked texts at call time, in the "Commands" and "Ribbon" contexts, which must
 * match the contexts of the marks. FindCommand maps an id back to its row.
 */
#include "res/commands.h"

#include <QCoreApplication>
#include <algorithm>

using K = CommandKind;

const std::vector<CommandInfo>& Commands()
{
    // Built once under C++ rules for local statics, also when first reached from several threads;
    // the returned reference stays valid for the program's life, so FindCommand can hand out
    // pointers into it.
    static const std::vector<CommandInfo> commands = {
        {ID_VEXTRANE_LOG, "ID_VEXTRANE_LOG", QT_TRANSLATE_NOOP("Commands", "Vextrane &Log"), "L", K::Button, "text-x-generic", nullptr},
        {ID_HELP_CLP, "ID_HELP_CLP", QT_TRANSLATE_NOOP("Commands", "&Command Line Parameters"), "C", K::Button, "utilities-terminal", nullptr},
        {ID_APP_ABOUT, "ID_APP_ABOUT", QT_TRANSLATE_NOOP("Commands", "&About Vextrane..."), "A", K::Button, "help-about", nullptr},
        {ID_APP_EXIT, "ID_APP_EXIT", QT_TRANSLATE_NOOP("Commands", "E&xit"), "X", K::Button, "application-exit", "exit"},
        {ID_HELP_INDEX, "ID_HELP_INDEX", QT_TRANSLATE_NOOP("Commands", "Help"), "A", K::Button, "help-contents", "help"},
        {ID_VIEW_NAVIGATION_PANE, "ID_VIEW_NAVIGATION_PANE", QT_TRANSLATE_NOOP("Commands", "Navigation Pane"), "N", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_CONTENTS_PANE, "ID_VIEW_CONTENTS_PANE", QT_TRANSLATE_NOOP("Commands", "Contents Pane"), "C", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_JOBS_PANE, "ID_VIEW_JOBS_PANE", QT_TRANSLATE_NOOP("Commands", "Jobs Pane"), "J", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", QT_TRANSLATE_NOOP("Commands", "Status Bar"), "B", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_UP, "ID_VIEW_UP", QT_TRANSLATE_NOOP("Commands", "Up"), "U", K::Button, "go-up", "up"},
        {IDR_VIEW_STYLE, "IDR_VIEW_STYLE", QT_TRANSLATE_NOOP("Commands", "Style"), "S", K::Menu, "view-list-details", "details"},
        {ID_VIEW_LARGEICON, "ID_VIEW_LARGEICON", QT_TRANSLATE_NOOP("Commands", "&Large Icons"), "L", K::Radio, "view-list-icons", "largeicons"},
        {ID_VIEW_SMALLICON, "ID_VIEW_SMALLICON", QT_TRANSLATE_NOOP("Commands", "&Small Icons"), "S", K::Radio, "view-list-compact", "smallicons"},
        {ID_VIEW_LIST, "ID_VIEW_LIST", QT_TRANSLATE_NOOP("Commands", "L&ist"), "L", K::Radio, "view-list-text", "list"},
        {ID_VIEW_DETAILS, "ID_VIEW_DETAILS", QT_TRANSLATE_NOOP("Commands", "&Details"), "D", K::Radio, "view-list-details", "details"},
        {ID_VIEW_REFRESH, "ID_VIEW_REFRESH", QT_TRANSLATE_NOOP("Commands", "Refresh"), "R", K::Button, "view-refresh", "refresh"},
        {ID_STARTUP_FOLDER, "ID_STARTUP_FOLDER", QT_TRANSLATE_NOOP("Commands", "Save Folder"), "F", K::Button, "folder-favorites", "savefolder"},
        {ID_BUTTON_START, "ID_BUTTON_START", QT_TRANSLATE_NOOP("Commands", "Start"), "T", K::Button, "media-playback-start", "start"},
        {ID_BUTTON_STOP, "ID_BUTTON_STOP", QT_TRANSLATE_NOOP("Commands", "Stop"), "O", K::Button, "media-playback-stop", "stop"},
        {ID_BUTTON_PAUSE, "ID_BUTTON_PAUSE", QT_TRANSLATE_NOOP("Commands", "Pause"), "P", K::Toggle, "media-playback-pause", "pause"},
        {ID_SPIN_HOURS, "ID_SPIN_HOURS", QT_TRANSLATE_NOOP("Commands", "Hours:"), "H", K::SpinEdit, nullptr, nullptr},
        {ID_SPIN_MINUTES, "ID_SPIN_MINUTES", QT_TRANSLATE_NOOP("Commands", "Minutes:"), "M", K::SpinEdit, nullptr, nullptr},
        {ID_BUTTON_SCHEDULE, "ID_BUTTON_SCHEDULE", QT_TRANSLATE_NOOP("Commands", "Start Scheduler"), "E", K::Toggle, "appointment-new", "schedule"},
        {ID_COMBO_PRINTERS, "ID_COMBO_PRINTERS", "", "I", K::Combo, nullptr, nullptr},
        {ID_CHECK_START_HIDDEN, "ID_CHECK_START_HIDDEN", QT_TRANSLATE_NOOP("Commands", "Start and Stay Hidden"), "H", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_START_WITH_WINDOWS, "ID_CHECK_START_WITH_WINDOWS", QT_TRANSLATE_NOOP("Commands", "Start When I Log In"), "W", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_CLOSE_NA, "ID_CHECK_CLOSE_NA", QT_TRANSLATE_NOOP("Commands", "Close to Notification Area"), "C", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_MINIMIZE_NA, "ID_CHECK_MINIMIZE_NA", QT_TRANSLATE_NOOP("Commands", "Minimize to Notification Area"), "M", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_BALLOON_NOTIFICATIONS, "ID_CHECK_BALLOON_NOTIFICATIONS", QT_TRANSLATE_NOOP("Commands", "Show Balloon Notifications"), "B", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_WRITE_LOG, "ID_CHECK_WRITE_LOG", QT_TRANSLATE_NOOP("Commands", "Write Log File"), "L", K::CheckBox, nullptr, nullptr},
        {ID_DIRECT_PRINTERS, "ID_DIRECT_PRINTERS", QT_TRANSLATE_NOOP("Commands", "Direct Printers..."), "D", K::Button, "printer-network", nullptr},
        {ID_DELETE_ITEMS, "ID_DELETE_ITEMS", QT_TRANSLATE_NOOP("Commands", "Delete &Item(s)\tCtrl+I"), "", K::Button, nullptr, nullptr},
        {ID_DELETE_ALL_ITEMS, "ID_DELETE_ALL_ITEMS", QT_TRANSLATE_NOOP("Commands", "Delete &All Items\tCtrl+A"), "", K::Button, nullptr, nullptr},
        {ID_INSERT_ITEMS, "ID_INSERT_ITEMS", QT_TRANSLATE_NOOP("Commands", "Insert &Item(s)\tCtrl+I"), "", K::Button, nullptr, nullptr},
        {ID_INSERT_ALL_ITEMS, "ID_INSERT_ALL_ITEMS", QT_TRANSLATE_NOOP("Commands", "Insert &All Items\tCtrl+A"), "", K::Button, nullptr, nullptr},
        {ID_HIDE_SHOW, "ID_HIDE_SHOW", QT_TRANSLATE_NOOP("Commands", "&Hide/Show Vextrane"), "", K::Button, nullptr, nullptr},
    };
    return commands;
}

// The stored text is the untranslated source; with no translation loaded, translate returns it
// unchanged, so the & mnemonics and any tab-separated shortcut come through as written.
QString CommandText(const CommandInfo& info)
{
    return QCoreApplication::translate("Commands", info.text);
}

// The caption must be a string marked in the "Ribbon" context, as the tab and group names in
// Ribbon() are; other strings come back untranslated.
QString RibbonCaption(const char* caption)
{
    return QCoreApplication::translate("Ribbon", caption);
}

// A linear search over the command table; the first row with an equal id wins, and an id with no
// row gives null. The pointer refers into the static table and stays valid.
const CommandInfo* FindCommand(unsigned id)
{
    const auto& commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(), [id](const CommandInfo& c) { return c.id == id; });
    return it == commands.end() ? nullptr : &*it;
}

const RibbonDefinition& Ribbon()
{
    // Tabs nest groups, each with a caption and a short string, and each group entry names a
    // command by id. The IDR_VIEW_STYLE entry also lists the four view radio commands under it,
    // and only the ID_VIEW_UP entry sets its third member to true. The short strings repeat only
    // across tabs (ZS, ZP), never within one.
    static const RibbonDefinition ribbon = {
        "M",
        {ID_VEXTRANE_LOG, ID_HELP_CLP, 0, ID_APP_ABOUT},
        ID_APP_EXIT,
        {ID_APP_EXIT},
        ID_HELP_INDEX,
        {
            {QT_TRANSLATE_NOOP("Ribbon", "Home"), "H",
             {
                 {QT_TRANSLATE_NOOP("Ribbon", "View"), "ZV",
                  {{ID_VIEW_NAVIGATION_PANE, {}}, {ID_VIEW_CONTENTS_PANE, {}}, {ID_VIEW_JOBS_PANE, {}}, {ID_VIEW_STATUS_BAR, {}},
                   {ID_VIEW_UP, {}, true},
                   {IDR_VIEW_STYLE, {ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS}},
                   {ID_VIEW_REFRESH, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Location"), "ZL", {{ID_STARTUP_FOLDER, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Print"), "ZP", {{ID_BUTTON_START, {}}, {ID_BUTTON_STOP, {}}, {ID_BUTTON_PAUSE, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Scheduler"), "ZS", {{ID_SPIN_HOURS, {}}, {ID_SPIN_MINUTES, {}}, {ID_BUTTON_SCHEDULE, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Printer"), "ZI", {{ID_COMBO_PRINTERS, {}}}},
             }},
            {QT_TRANSLATE_NOOP("Ribbon", "Options"), "O",
             {
                 {QT_TRANSLATE_NOOP("Ribbon", "Startup"), "ZS", {{ID_CHECK_START_HIDDEN, {}}, {ID_CHECK_START_WITH_WINDOWS, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Window"), "ZW", {{ID_CHECK_CLOSE_NA, {}}, {ID_CHECK_MINIMIZE_NA, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Notifications"), "ZN", {{ID_CHECK_BALLOON_NOTIFICATIONS, {}}, {ID_CHECK_WRITE_LOG, {}}}},
                 {QT_TRANSLATE_NOOP("Ribbon", "Printers"), "ZP", {{ID_DIRECT_PRINTERS, {}}}},
             }},
        },
    };
    return ribbon;
}

const std::vector<Accelerator>& Accelerators()
{
    // Each of the four keys maps to an id that has a row in Commands(), so FindCommand finds it.
    static const std::vector<Accelerator> accelerators = {
        {QKeySequence(Qt::ALT | Qt::Key_F4), ID_APP_EXIT},
        {QKeySequence(Qt::Key_F1), ID_HELP_INDEX},
        {QKeySequence(Qt::Key_F7), ID_VEXTRANE_LOG},
        {QKeySequence(Qt::Key_F5), ID_VIEW_REFRESH},
    };
    return accelerators;
}

const std::vector<unsigned>& QueueListMenu()
{
    static const std::vector<unsigned> menu = {ID_DELETE_ITEMS, ID_DELETE_ALL_ITEMS};
    return menu;
}

const std::vector<unsigned>& ExplorerMenu()
{
    static const std::vector<unsigned> menu = {ID_INSERT_ITEMS, ID_INSERT_ALL_ITEMS};
    return menu;
}
