#include "ProjMngFrame.h"

KVX_PROJMNG::IProjMngFrame* GetProjMngFrame()
{
    static CProjMngFrame frame;
    return &frame;
}
