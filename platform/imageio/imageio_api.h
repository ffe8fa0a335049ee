// Visibility of the codec functions that tests, benchmarks and the AppKit classes
// call across the shared library's boundary.
#pragma once

#define VOQ_IMAGEIO_API __attribute__((visibility("default")))
