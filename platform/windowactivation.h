#pragma once

#include <QString>

class QWidget;

// Brings a window forward for a later start of the program, with the activation token that start
// got from the desktop: on Wayland an xdg-activation token, which Qt hands to the compositor; on
// X11 a startup id, whose time stamp tells the window manager that the user asked for this (not
// focus stealing), and whose launch feedback it ends. Without a token, Qt's own activation.
void ActivateWithToken(QWidget* window, const QString& token);
