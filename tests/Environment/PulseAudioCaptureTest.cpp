// The test environment's PulseAudio server delivers its sine source at the expected level.

#include <QtGlobal>
#include <gtest/gtest.h>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Records one second of mono float samples, 22050 at 22050 Hz, from the source named "sine"
// through PulseAudio's blocking simple API, then compares their mean power and largest magnitude,
// in dB relative to 1.0, with fixed levels.
TEST(EnvironmentAudio, SineSourceMeasuresMinusNineAverageAndMinusSixPeak)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 22050, 1};
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "warblet-test", PA_STREAM_RECORD, "sine", "capture",
                                      &spec, nullptr, nullptr, &error);
    ASSERT_NE(stream, nullptr) << pa_strerror(error);

    std::vector<float> samples(22050);
    ASSERT_EQ(pa_simple_read(stream, samples.data(), samples.size() * sizeof(float), &error), 0)
        << pa_strerror(error);
    pa_simple_free(stream);

    double sumOfSquares = 0;
    float peak = 0;
    for (float sample : samples) {
        sumOfSquares += double(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    // A sine of amplitude 0.5 has a mean square of 0.125, and 10 * log10(0.125) is -9.03; its peak
    // is an amplitude, not a power, so it takes 20 * log10(0.5), which is -6.02.
    const double averageDb = 10 * std::log10(sumOfSquares / samples.size());
    const double peakDb = 20 * std::log10(peak);
    EXPECT_NEAR(averageDb, -9.03, 0.3);
    EXPECT_NEAR(peakDb, -6.02, 0.3);
}
