// The LV2 host with the installed plugin packages and the shipped effects list.

#include "WBLv2EffectUnit.h"
#include "WBEffectChain.h"
#include "WBPropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The tones, the plug-in host and the frequency estimate share this rate; if one used another, the
// expected frequencies would shift.
constexpr double kRate = 22050;

std::vector<float> sine(double frequency, float amplitude, std::size_t frames)
{
    // At 440 Hz one period is 22050 / 440, about 50 samples.
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = amplitude * float(std::sin(2 * M_PI * frequency * double(i) / kRate));
    return samples;
}

// The frequency with the largest zero-crossing-free estimate: counts upward zero crossings.
double dominantFrequency(const std::vector<float>& samples, std::size_t from)
{
    std::size_t crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = from + 1; i < samples.size(); ++i) {
        // The sample before must be strictly negative, so a wave that touches zero exactly is
        // counted once and not twice.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // With one crossing last equals first and the division below would be by zero; without any
    // there is no period to measure.
    if (crossings < 2)
        return 0;
    // N crossings enclose N - 1 periods. Crossings at 100, 150 and 200 give 2 * 22050 / 100 = 441
    // Hz.
    return double(crossings - 1) * kRate / double(last - first);
}

QVariantList shippedEffects()
{
    // A result that holds no list becomes an empty one, which the size check in the shipped preset
    // test catches.
    return WBPropertyList::readFile(QStringLiteral(WB_TEST_SOURCE_DIR "/Resources/effects.plist"))
        .toList();
}

QVariantMap pitchPreset(double semitones)
{
    return {{"type", WBEffectPreset::kEffectType},
            {"plugin", "http://breakfastquay.com/rdf/lv2-rubberband#mono"},
            {"controls", QVariantMap{{"semitones", semitones}}}};
}

} // namespace

TEST(WBLv2EffectUnit, UnknownPluginGivesNoUnitAndSaysItIsNotInstalled)
{
    WBEffectPreset preset;
    preset.type = WBEffectPreset::kEffectType;
    preset.plugin = QStringLiteral("http://example.org/no-such-plugin");
    QString failure;
    EXPECT_EQ(WBLv2EffectUnit::create(preset, kRate, &failure), nullptr);
    EXPECT_EQ(failure, "The plug-in http://example.org/no-such-plugin is not installed.");
}

TEST(WBLv2EffectUnit, PitchShiftMovesTheToneBySevenSemitones)
{
    QString failure;
    auto unit =
        WBLv2EffectUnit::create(WBEffectPreset::fromVariant(pitchPreset(7)), kRate, &failure);
    ASSERT_NE(unit, nullptr) << failure.toStdString();
    std::vector<float> samples = sine(440, 0.5f, std::size_t(kRate));
    // Input and output are the same buffer, so the unit has to cope with processing in place.
    unit->process(samples.data(), samples.data(), samples.size());
    // Seven semitones up from 440 Hz is about 659 Hz. The neighbouring semitones lie near 622 and
    // 698 Hz, so a tolerance of 15 cannot accept a shift that is one step off. The first half is
    // skipped to leave the start of the output out of the estimate.
    EXPECT_NEAR(dominantFrequency(samples, samples.size() / 2), 440 * std::pow(2.0, 7 / 12.0), 15);
}

TEST(WBLv2EffectUnit, StereoOutputPluginIsMixedToMono)
{
    WBEffectPreset preset =
        WBEffectPreset::fromVariant({{"type", WBEffectPreset::kEffectType},
                                     {"plugin", "http://plugin.org.uk/swh-plugins/plate"},
                                     {"controls", QVariantMap{{"wet", 0.0}}}});
    QString failure;
    auto unit = WBLv2EffectUnit::create(preset, kRate, &failure);
    ASSERT_NE(unit, nullptr) << failure.toStdString();
    std::vector<float> samples = sine(440, 0.5f, 4096);
    unit->process(samples.data(), samples.data(), samples.size());
    float peak = 0;
    for (std::size_t i = 2048; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    // The input peaks at 0.5. If both outputs carry it in full, adding them without halving would
    // give 1.0 and break the upper limit, while a lost signal breaks the lower one.
    EXPECT_GT(peak, 0.2f);
    EXPECT_LT(peak, 0.8f);
}

TEST(WBLv2EffectUnit, EveryShippedPresetLoadsAndGivesFiniteAudibleOutput)
{
    const QVariantList effects = shippedEffects();
    // The gender check below names index 7, so a shorter list would leave that case untested.
    ASSERT_GE(effects.size(), 8);
    WBLv2EffectUnitFactory factory(kRate);
    for (int index = 0; index < effects.size(); ++index) {
        const QVariantMap effect = effects[index].toMap();
        // These three effects must have both gendered lists. For the others the check fails only
        // if both are present; a single one would still be built below.
        const bool gendered = index == 0 || index == 1 || index == 7;
        EXPECT_EQ(effect.contains("malePresets") && effect.contains("femalePresets"), gendered)
            << "effect " << index;
        for (const QString key : {"presets", "malePresets", "femalePresets"}) {
            if (!effect.contains(key))
                continue;
            const QVariantList presets = effect[key].toList();
            QStringList failures;
            auto chain = WBEffectChain::build(presets, factory, &failures);
            // The chain leaves out presets whose unit cannot be made and stops at its maximum of
            // six, so equal sizes mean that nothing was dropped.
            EXPECT_EQ(chain->size(), std::size_t(presets.size()))
                << "effect " << index << " " << key.toStdString() << ": "
                << failures.join(' ').toStdString();
            std::vector<float> samples = sine(440, 0.5f, std::size_t(kRate));
            chain->process(samples.data(), samples.size());
            double energy = 0;
            bool finite = true;
            for (float sample : samples) {
                // Finiteness is tracked apart from the energy, because an infinite sum would pass
                // the energy check.
                finite = finite && std::isfinite(sample);
                energy += double(sample) * sample;
            }
            EXPECT_TRUE(finite) << "effect " << index;
            // The untouched tone has an energy of about 22050 * 0.125 = 2756, so this limit allows
            // strong damping and catches near silence.
            EXPECT_GT(energy, 1.0) << "effect " << index << " is silent";
        }
    }
}

TEST(WBLv2EffectUnit, SampleRateControlsDefaultToTheirShareOfTheRateAndUnknownSymbolsAreIgnored)
{
    // The decimator's "fs" is given as a share of the sample rate: at its default it passes
    // the tone; read as 1 Hz it would be nearly silent.
    WBEffectPreset preset =
        WBEffectPreset::fromVariant({{"type", WBEffectPreset::kEffectType},
                                     {"plugin", "http://plugin.org.uk/swh-plugins/decimator"},
                                     {"controls", QVariantMap{{"no_such_control", 3.0}}}});
    QString failure;
    auto unit = WBLv2EffectUnit::create(preset, kRate, &failure);
    // The preset names a control the plug-in does not have, and that must not keep the unit from
    // being made.
    ASSERT_NE(unit, nullptr) << failure.toStdString();
    std::vector<float> samples = sine(440, 0.5f, 4096);
    unit->process(samples.data(), samples.data(), samples.size());
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}
