#include "res/commands.h"

#include <algorithm>

using K = CommandKind;

const std::vector<CommandInfo>& Commands()
{
    static const std::vector<CommandInfo> commands = {
        {ID_VEXTRANE_LOG, "ID_VEXTRANE_LOG", "Vextrane &Log", "L", K::Button, "text-x-generic", nullptr},
        {ID_HELP_CLP, "ID_HELP_CLP", "&Command Line Parameters", "C", K::Button, "utilities-terminal", nullptr},
        {ID_APP_ABOUT, "ID_APP_ABOUT", "&About Vextrane...", "A", K::Button, "help-about", nullptr},
        {ID_APP_EXIT, "ID_APP_EXIT", "E&xit", "X", K::Button, "application-exit", "exit"},
        {ID_HELP_INDEX, "ID_HELP_INDEX", "Help", "A", K::Button, "help-contents", "help"},
        {ID_VIEW_NAVIGATION_PANE, "ID_VIEW_NAVIGATION_PANE", "Navigation Pane", "N", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_CONTENTS_PANE, "ID_VIEW_CONTENTS_PANE", "Contents Pane", "C", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_JOBS_PANE, "ID_VIEW_JOBS_PANE", "Jobs Pane", "J", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", "Status Bar", "B", K::CheckBox, nullptr, nullptr},
        {ID_VIEW_UP, "ID_VIEW_UP", "Up", "U", K::Button, "go-up", "up"},
        {IDR_VIEW_STYLE, "IDR_VIEW_STYLE", "Style", "S", K::Menu, "view-list-details", "details"},
        {ID_VIEW_LARGEICON, "ID_VIEW_LARGEICON", "&Large Icons", "L", K::Radio, "view-list-icons", "largeicons"},
        {ID_VIEW_SMALLICON, "ID_VIEW_SMALLICON", "&Small Icons", "S", K::Radio, "view-list-compact", "smallicons"},
        {ID_VIEW_LIST, "ID_VIEW_LIST", "L&ist", "L", K::Radio, "view-list-text", "list"},
        {ID_VIEW_DETAILS, "ID_VIEW_DETAILS", "&Details", "D", K::Radio, "view-list-details", "details"},
        {ID_VIEW_REFRESH, "ID_VIEW_REFRESH", "Refresh", "R", K::Button, "view-refresh", "refresh"},
        {ID_STARTUP_FOLDER, "ID_STARTUP_FOLDER", "Save Folder", "F", K::Button, "folder-favorites", "savefolder"},
        {ID_BUTTON_START, "ID_BUTTON_START", "Start", "T", K::Button, "media-playback-start", "start"},
        {ID_BUTTON_STOP, "ID_BUTTON_STOP", "Stop", "O", K::Button, "media-playback-stop", "stop"},
        {ID_BUTTON_PAUSE, "ID_BUTTON_PAUSE", "Pause", "P", K::Toggle, "media-playback-pause", "pause"},
        {ID_SPIN_HOURS, "ID_SPIN_HOURS", "Hours:", "H", K::SpinEdit, nullptr, nullptr},
        {ID_SPIN_MINUTES, "ID_SPIN_MINUTES", "Minutes:", "M", K::SpinEdit, nullptr, nullptr},
        {ID_BUTTON_SCHEDULE, "ID_BUTTON_SCHEDULE", "Start Scheduler", "E", K::Toggle, "appointment-new", "schedule"},
        {ID_COMBO_PRINTERS, "ID_COMBO_PRINTERS", "", "I", K::Combo, nullptr, nullptr},
        {ID_CHECK_START_HIDDEN, "ID_CHECK_START_HIDDEN", "Start and Stay Hidden", "H", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_START_WITH_WINDOWS, "ID_CHECK_START_WITH_WINDOWS", "Start When I Log In", "W", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_CLOSE_NA, "ID_CHECK_CLOSE_NA", "Close to Notification Area", "C", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_MINIMIZE_NA, "ID_CHECK_MINIMIZE_NA", "Minimize to Notification Area", "M", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_BALLOON_NOTIFICATIONS, "ID_CHECK_BALLOON_NOTIFICATIONS", "Show Balloon Notifications", "B", K::CheckBox, nullptr, nullptr},
        {ID_CHECK_WRITE_LOG, "ID_CHECK_WRITE_LOG", "Write Log File", "L", K::CheckBox, nullptr, nullptr},
        {ID_DIRECT_PRINTERS, "ID_DIRECT_PRINTERS", "Direct Printers...", "D", K::Button, "printer-network", nullptr},
        {ID_DELETE_ITEMS, "ID_DELETE_ITEMS", "Delete &Item(s)\tCtrl+I", "", K::Button, nullptr, nullptr},
        {ID_DELETE_ALL_ITEMS, "ID_DELETE_ALL_ITEMS", "Delete &All Items\tCtrl+A", "", K::Button, nullptr, nullptr},
        {ID_INSERT_ITEMS, "ID_INSERT_ITEMS", "Insert &Item(s)\tCtrl+I", "", K::Button, nullptr, nullptr},
        {ID_INSERT_ALL_ITEMS, "ID_INSERT_ALL_ITEMS", "Insert &All Items\tCtrl+A", "", K::Button, nullptr, nullptr},
        {ID_HIDE_SHOW, "ID_HIDE_SHOW", "&Hide/Show Vextrane", "", K::Button, nullptr, nullptr},
    };
    return commands;
}

const CommandInfo* FindCommand(unsigned id)
{
    const auto& commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(), [id](const CommandInfo& c) { return c.id == id; });
    return it == commands.end() ? nullptr : &*it;
}

const RibbonDefinition& Ribbon()
{
    static const RibbonDefinition ribbon = {
        "M",
        {ID_VEXTRANE_LOG, ID_HELP_CLP, 0, ID_APP_ABOUT},
        ID_APP_EXIT,
        {ID_APP_EXIT},
        ID_HELP_INDEX,
        {
            {"Home", "H",
             {
                 {"View", "ZV",
                  {{ID_VIEW_NAVIGATION_PANE, {}}, {ID_VIEW_CONTENTS_PANE, {}}, {ID_VIEW_JOBS_PANE, {}}, {ID_VIEW_STATUS_BAR, {}},
                   {ID_VIEW_UP, {}, true},
                   {IDR_VIEW_STYLE, {ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS}},
                   {ID_VIEW_REFRESH, {}}}},
                 {"Location", "ZL", {{ID_STARTUP_FOLDER, {}}}},
                 {"Print", "ZP", {{ID_BUTTON_START, {}}, {ID_BUTTON_STOP, {}}, {ID_BUTTON_PAUSE, {}}}},
                 {"Scheduler", "ZS", {{ID_SPIN_HOURS, {}}, {ID_SPIN_MINUTES, {}}, {ID_BUTTON_SCHEDULE, {}}}},
                 {"Printer", "ZI", {{ID_COMBO_PRINTERS, {}}}},
             }},
            {"Options", "O",
             {
                 {"Startup", "ZS", {{ID_CHECK_START_HIDDEN, {}}, {ID_CHECK_START_WITH_WINDOWS, {}}}},
                 {"Window", "ZW", {{ID_CHECK_CLOSE_NA, {}}, {ID_CHECK_MINIMIZE_NA, {}}}},
                 {"Notifications", "ZN", {{ID_CHECK_BALLOON_NOTIFICATIONS, {}}, {ID_CHECK_WRITE_LOG, {}}}},
                 {"Printers", "ZP", {{ID_DIRECT_PRINTERS, {}}}},
             }},
        },
    };
    return ribbon;
}

const std::vector<Accelerator>& Accelerators()
{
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
