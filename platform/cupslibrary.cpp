/*
 * Opens a CUPS library and fills a CupsApi with one pointer per function in the list. Cups() and
 * CupsLoadError() share one cached attempt, made on first use, whose result or reason stays for
 * the process.
 */
#include "platform/cupslibrary.h"

#include <QLibrary>
#include <memory>
#include <type_traits>

const CupsApi* LoadCupsLibrary(const QString& fileName, int version, QString* error)
{
    QLibrary library(fileName, version);
    if (!library.load()) {
        *error = library.errorString();
        // `error` must be non-null; it gets QLibrary's reason.
        return nullptr;
    }
    auto api = std::make_unique<CupsApi>();
    bool complete = true;
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        // Resolving goes on past a missing function, but only the first one missing is named in
        // `error`.
        if (!function && complete) {
            complete = false;
            *error = QStringLiteral("%1 has no function %2").arg(library.fileName(), QLatin1String(name));
        }
    };
#define VEXTRANE_CUPS_RESOLVE(name) resolve(api->name, #name);
    VEXTRANE_CUPS_FUNCTIONS(VEXTRANE_CUPS_RESOLVE)
#undef VEXTRANE_CUPS_RESOLVE
    return complete ? api.release() : nullptr;
}

namespace {
struct LoadedCups {
    const CupsApi* api = nullptr;
    QString error;
};

const LoadedCups& Loaded()
{
    // A function-local static is initialised once, with concurrent callers waiting; a failure is
    // cached too and never retried.
    static const LoadedCups loaded = [] {
        LoadedCups result;
        result.api = LoadCupsLibrary(QStringLiteral("cups"), 2, &result.error);
        return result;
    }();
    return loaded;
}
}

const CupsApi* Cups()
{
    return Loaded().api;
}

QString CupsLoadError()
{
    return Loaded().error;
}
