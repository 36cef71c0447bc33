// Vertex baking for the backend's batch; the one operation is inline in the header.
#include "graphics/QuadBaking.h"
