// The common base of the engine's objects; everything it holds is inline in the header.
#include "core/FrameworkTypes.h"
