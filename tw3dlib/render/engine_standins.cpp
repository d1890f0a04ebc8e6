#include "tw3dlib/render/engine_standins.h"
