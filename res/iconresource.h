#pragma once

// The program's icons live in a static library: their resource is registered by name, once,
// before the first icon is loaded.
void InitIconResources();
