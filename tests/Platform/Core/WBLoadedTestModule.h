#pragma once

// The function of the module that the loader's tests load by its path.
extern "C" __attribute__((visibility("default"))) int wbLoadedTestAnswer();
