#include "res/iconresource.h"

#include <QtGlobal>

// Outside any namespace: the resource's registration function is global.
static void RegisterIcons()
{
    Q_INIT_RESOURCE(icons);
}

void InitIconResources()
{
    static const bool registered = (RegisterIcons(), true);
    Q_UNUSED(registered);
}
