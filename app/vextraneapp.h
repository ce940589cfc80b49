#pragma once

// Starts the program: the main window, the command line's job, the event loop. Returns the
// process's exit code.
int RunVextrane(int argc, char** argv);
