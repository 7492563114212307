/*
 * Gives 1 for 0 dB, 0.1 for -20 dB and 0 for minus infinity.
 */
#include "dbamp.h"

#include <cmath>

double dbamp(double dB)
{
    return std::pow(10.0, 0.05 * dB);
}
