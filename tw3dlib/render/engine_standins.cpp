#include "tw3dlib/render/engine_standins.h"



void TW3DMistObject::FreeSharedMesh() {}



