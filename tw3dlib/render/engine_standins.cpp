#include "tw3dlib/render/engine_standins.h"


void TW3DObject::Open() {}
void TW3DObject::Close() {}
void TW3DObject::AdvanceDissolveScroll() {}

void TW3DDrawDeferredComplexObjects() {}

void TW3DMistObject::FreeSharedMesh() {}

void TW3DRender::UpdateEnvWobble() {}


