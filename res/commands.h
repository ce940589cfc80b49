#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

// Command IDs, as the ribbon definition numbers them.
enum CommandId : unsigned {
    ID_VIEW_NAVIGATION_PANE = 32775,
    ID_VIEW_CONTENTS_PANE = 32776,
    ID_VIEW_JOBS_PANE = 32870,
    ID_DIRECT_PRINTERS = 32871,
    ID_HIDE_SHOW = 32777,
    ID_CHECK_START_HIDDEN = 32779,
    ID_CHECK_START_WITH_WINDOWS = 32780,
    ID_CHECK_CLOSE_NA = 32783,
    ID_CHECK_BALLOON_NOTIFICATIONS = 32784,
    ID_CHECK_MINIMIZE_NA = 32785,
    ID_COMBO_PRINTERS = 32788,
    ID_CHECK_WRITE_LOG = 32789,
    ID_HELP_CLP = 32792,
    ID_VIEW_UP = 32794,
    IDR_VIEW_STYLE = 32795,
    ID_BUTTON_START = 32802,
    ID_BUTTON_STOP = 32803,
    ID_BUTTON_PAUSE = 32804,
    ID_SPIN_HOURS = 32810,
    ID_SPIN_MINUTES = 32811,
    ID_BUTTON_SCHEDULE = 32812,
    ID_DELETE_ALL_ITEMS = 32813,
    ID_DELETE_ITEMS = 32815,
    ID_INSERT_ALL_ITEMS = 32816,
    ID_INSERT_ITEMS = 32817,
    ID_VEXTRANE_LOG = 32851,
    ID_VIEW_REFRESH = 32855,
    ID_STARTUP_FOLDER = 32864,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_SMALLICON = 59408,
    ID_VIEW_LARGEICON = 59409,
    ID_VIEW_LIST = 59410,
    ID_VIEW_DETAILS = 59411,
};

// Toggle: a button that shows a checked state; Radio: one of a group that shows which is on.
enum class CommandKind { Button, Toggle, CheckBox, Radio, SpinEdit, Combo, Menu };

// One command, declared once: its label, key tip, kind and image; its tool tip is the string
// table entry with its ID ("description\ntitle").
struct CommandInfo {
    unsigned id;
    const char* symbol;
    const char* text;
    const char* keyTip;
    CommandKind kind;
    const char* themeIcon;  // the desktop icon theme's name, if it has a fitting one
    const char* ownIcon;    // our own image in res/icons, used when the theme has none
};

const std::vector<CommandInfo>& Commands();
const CommandInfo* FindCommand(unsigned id);
// A command's label and a ribbon caption in the user's language.
QString CommandText(const CommandInfo& info);
QString RibbonCaption(const char* caption);

// The ribbon definition: categories of panels of elements, each element a command ID.
struct RibbonElement {
    unsigned id;
    std::vector<unsigned> dropDown; // a button's drop-down items
    bool separatorBefore = false;
};
struct RibbonPanel {
    const char* caption;
    const char* keyTip;
    std::vector<RibbonElement> elements;
};
struct RibbonCategory {
    const char* caption;
    const char* keyTip;
    std::vector<RibbonPanel> panels;
};
struct RibbonDefinition {
    const char* appButtonKeyTip;
    std::vector<unsigned> appMenu;       // 0 is a separator
    unsigned appMenuBottomButton;
    std::vector<unsigned> quickAccess;
    unsigned helpButton;
    std::vector<RibbonCategory> categories;
};
const RibbonDefinition& Ribbon();

struct Accelerator {
    QKeySequence keys;
    unsigned id;
};
// Accelerator table 128.
const std::vector<Accelerator>& Accelerators();

// Context menu 119, "Popup List Menu", of the queue list.
const std::vector<unsigned>& QueueListMenu();
// Context menu 174, "Popup Shell List Menu", of the explorer list.
const std::vector<unsigned>& ExplorerMenu();
