/*
 * Keeps one process-wide spooler behind a mutex, creating it on first use as a RoutingSpooler over
 * a CupsSpooler and a DirectSpooler; SetDefaultSpooler replaces it, and DefaultSpooler returns a
 * reference to the current one.
 */
#include "platform/spooler.h"

#include "platform/cupsspooler.h"
#include "platform/directspooler.h"

#include <mutex>

namespace {
std::mutex g_spoolerMutex;
std::shared_ptr<Spooler> g_spooler;
}

std::shared_ptr<Spooler> DefaultSpoolerPtr()
{
    std::lock_guard lock(g_spoolerMutex);
    if (!g_spooler)
        g_spooler = std::make_shared<RoutingSpooler>(std::make_shared<CupsSpooler>(), std::make_shared<DirectSpooler>());
    return g_spooler;
}

Spooler& DefaultSpooler()
{
    return *DefaultSpoolerPtr();
}

void SetDefaultSpooler(std::shared_ptr<Spooler> spooler)
{
    std::lock_guard lock(g_spoolerMutex);
    g_spooler = std::move(spooler);
}
