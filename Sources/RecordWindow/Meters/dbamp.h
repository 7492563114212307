#pragma once

// Amplitude from decibels: 10 to the power 0.05 x dB.
double dbamp(double dB);
