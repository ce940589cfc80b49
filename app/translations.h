#pragma once

#include <QLocale>

// Puts the program's texts, and Qt's own (the buttons of its dialogs), into the language of
// `locale` (English where there is no translation), replacing what an earlier call installed.
// English needs it too, for its plural forms.
// Call before the first window is made: texts already shown stay as they are.
void InstallTranslations(const QLocale& locale);
