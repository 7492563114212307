// A module that the loader's tests load by its path: one function.

#include "WBLoadedTestModule.h"

int wbLoadedTestAnswer()
{
    return 42;
}
