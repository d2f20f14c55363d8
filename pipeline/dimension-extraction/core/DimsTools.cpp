/*
 * Holds the one DimsTools instance, built on the first call and shared by reference.
 */
#include "DimsTools.h"

namespace DimsTJ {

DimsTools& Tools()
{
    static DimsTools tools;
    return tools;
}

}  // namespace DimsTJ
