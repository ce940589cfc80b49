#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
std::unique_ptr<QTranslator> g_own;
std::unique_ptr<QTranslator> g_qt;

// Installed only when it loaded: an empty translator would still be asked for every text.
std::unique_ptr<QTranslator> Load(const QLocale& locale, const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
}

void InstallTranslations(const QLocale& locale)
{
    // The .qm files are built into the program: no install path to get wrong.
    Q_INIT_RESOURCE(translations);
    g_own.reset();
    g_qt.reset();
    g_own = Load(locale, QStringLiteral("vextrane"), QStringLiteral(":/i18n"));
    // A language without a translation of its own (and the C locale) reads English, plurals right.
    if (!g_own)
        g_own = Load(QLocale(QLocale::English), QStringLiteral("vextrane"), QStringLiteral(":/i18n"));
    g_qt = Load(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
