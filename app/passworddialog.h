#pragma once

// Makes a print server's request for a password ask the user in a dialog over the main window,
// from whichever thread the request runs on.
void InstallPasswordDialog();
// At exit: declines the prompts on show, so that the jobs waiting for them go on to their end,
// and every later one without asking. Returns whether one was on show.
bool EndPasswordPrompts();
