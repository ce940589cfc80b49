/*
 * Lets a print server's password request ask the user. InstallPasswordDialog registers Ask, and
 * Ask runs a password dialog through RunOnGuiThread. EndPasswordPrompts sets the shared flag
 * g_ended and rejects every dialog still listed in g_openPrompts, after which every prompt answers
 * nothing.
 */
#include "app/passworddialog.h"

#include "app/errordialog.h"
#include "platform/cupsspooler.h"
#include "platform/guithread.h"
#include "res/stringtable.h"

#include <QApplication>
#include <QInputDialog>
#include <QPointer>
#include <atomic>

namespace {
std::atomic<bool> g_ended;
QList<QPointer<QInputDialog>> g_openPrompts;

std::optional<QString> AskOnThisThread(const QString& prompt)
{
    if (g_ended)
        return std::nullopt;
    // The main window: it outlives the prompt, where another dialog might not.
    QInputDialog dialog(DialogOwner(false));
    dialog.setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    dialog.setLabelText(prompt.trimmed());
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setWindowModality(Qt::WindowModal);
    // Listed so that EndPasswordPrompts can reject it; a rejection ends exec with no answer.
    g_openPrompts.append(&dialog);
    const bool given = dialog.exec() == QDialog::Accepted;
    g_openPrompts.removeAll(&dialog);
    // Checked again, so a dialog accepted just as the prompts ended still answers nothing.
    if (!given || g_ended)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> Ask(const QString& prompt)
{
    if (g_ended || !QCoreApplication::instance())
        return std::nullopt;
    std::optional<QString> answer;
    RunOnGuiThread([&] { answer = AskOnThisThread(prompt); });
    return answer;
}
}

void InstallPasswordDialog()
{
    g_ended = false;
    SetCupsPasswordPrompt(Ask);
}

bool EndPasswordPrompts()
{
    g_ended = true;
    bool closed = false;
    for (const QPointer<QInputDialog>& dialog : std::as_const(g_openPrompts)) {
        if (dialog) {
            dialog->reject();
            closed = true;
        }
    }
    return closed;
}
