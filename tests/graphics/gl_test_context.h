// The shared off-screen context of the graphics tests.
#pragma once

#include "graphics/GLHeaders.h"

// Makes the tests' context current with a framebuffer of the given size (created on first use);
// fails the calling test when no context can be made.
void UseTestContext(int width = 64, int height = 64);

// Reads one pixel of the current framebuffer as 0xBBGGRR.
unsigned ReadPixelRGB(int x, int y);

// Maximum of |a[i] - b[i]| over 16 elements.
double MaxMatrixDifference(const double* a, const double* b);

// Column-order product a x b on the CPU, in doubles.
void MultiplyMatrices(const double* a, const double* b, double* out);
