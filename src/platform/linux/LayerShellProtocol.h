#pragma once

// The layer shell's generated client code, whose request names an argument `namespace`, a keyword
// of C++: it is renamed while the code is read.
#include <wayland-client.h>

#define namespace surfaceNamespace
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
