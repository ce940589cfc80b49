#pragma once

#include <QString>

// IDs of the strings the code names; the command tooltips use their command IDs.
enum StringId : unsigned {
    IDS_OLE_INIT_FAILED = 100,
    IDS_NAVIGATION_PANE = 101,
    IDS_CONTENTS_PANE = 102,
    IDS_CMDLINE_EXAMPLE = 103,
    IDS_PROGRESS_PANE = 104,
    IDS_COMPLETE_FORMAT = 105,
    IDS_DATETIME_PANE = 106,
    IDS_SCHEDULER_ERROR = 108,
    IDS_TIME_INVALID = 111,
    IDS_STOP_SCHEDULER = 113,
    IDS_START_SCHEDULER = 114,
    IDS_REGISTRY_KEY = 117,
    IDS_CMDLINE_USAGE = 118,
    IDS_CMDLINE_TITLE = 119,
    IDS_POPUP_LIST_MENU = 120,
    IDS_EXPAND_LABEL = 121,
    IDS_INFORMATION_PANE = 122,
    IDS_COMPLETION_PANE = 123,
    IDS_COLLAPSE_LABEL = 124,
    IDS_TIME_MUST_BE_LATER = 125,
    IDS_BALLOON_TITLE = 126,
    IDS_SHORTCUTS = 252,
    IDS_OUTLOOK_BAR = 258,
    IDS_POPUP_SHELL_LIST_MENU = 340,
    IDS_NOTIFICATION_AREA_MENU = 341,
    IDS_RUN_KEY = 342,
    IDS_APP_TITLE = 57344,
    IDS_READY = 57345,
    IDS_COMMAND_FAILED = 61705,
};

// The string with that ID from the program's string table; empty for an unknown ID.
QString LoadResourceString(unsigned id);
