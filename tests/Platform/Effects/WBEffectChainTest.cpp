// Effect chains built from preset lists, and the hand-over of chains to the audio thread.

#include "WBEffectChain.h"
#include "WBEffectChainSlot.h"
#include "WBWaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A unit that adds its number to every sample and counts the live units.
class AddingUnit : public WBEffectUnit
{
public:
    AddingUnit(float amount, std::atomic<int>* alive) : mAmount(amount), mAlive(alive)
    {
        ++*mAlive;
    }
    ~AddingUnit() override { --*mAlive; }
    void process(const float* in, float* out, std::size_t frames) override
    {
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = in[i] + mAmount;
    }

private:
    float mAmount;
    std::atomic<int>* mAlive;
};

// Makes adding units for "test:add" plugins, nothing for any other plugin.
class AddingFactory : public WBEffectUnitFactory
{
public:
    std::unique_ptr<WBEffectUnit> create(const WBEffectPreset& preset, QString* failure) override
    {
        created.push_back(preset.plugin);
        if (preset.plugin != QLatin1String("test:add")) {
            *failure = preset.plugin + QStringLiteral(" is missing");
            return nullptr;
        }
        return std::make_unique<AddingUnit>(
            preset.controls.count("amount") ? preset.controls.at("amount") : 0, &alive);
    }
    QStringList created;
    std::atomic<int> alive{0};
};

QVariantMap preset(const QString& plugin, double amount, int type = WBEffectPreset::kEffectType)
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("plugin"), plugin},
            {QStringLiteral("controls"), QVariantMap{{QStringLiteral("amount"), amount}}}};
}

} // namespace

TEST(WBEffectChain, BuildsUnitsInOrderAndSkipsWrongTypesAndUnknownPlugins)
{
    AddingFactory factory;
    const QVariantList presets = {preset("test:add", 1), preset("test:add", 10, 0x61756d75),
                                  preset("test:missing", 100), preset("test:add", 1000)};
    QStringList failures;
    auto chain = WBEffectChain::build(presets, factory, &failures);
    EXPECT_EQ(chain->size(), 2u);
    // The wrong type never reaches the factory; the unknown plugin is asked for, skipped, and
    // the factory's reason kept.
    EXPECT_EQ(factory.created, QStringList({"test:add", "test:missing", "test:add"}));
    EXPECT_EQ(failures, QStringList{"test:missing is missing"});
    float sample = 0;
    chain->process(&sample, 1);
    EXPECT_FLOAT_EQ(sample, 1001);
}

TEST(WBEffectChain, SevenPresetsGiveSixUnits)
{
    AddingFactory factory;
    QVariantList presets;
    for (int i = 0; i < 7; ++i)
        presets << preset("test:add", 1);
    auto chain = WBEffectChain::build(presets, factory);
    EXPECT_EQ(chain->size(), WBEffectChain::kMaxUnits);
    EXPECT_EQ(factory.created.size(), 6);
    EXPECT_FALSE(chain->append(std::make_unique<AddingUnit>(1, &factory.alive)));
}

TEST(WBEffectChainSlot, AudioThreadSwapsChainsAndTheOldOnesAreFreedOnTheMainThread)
{
    AddingFactory factory;
    WBEffectChainSlot slot;
    std::atomic<bool> running{true};
    std::atomic<float> lastSeen{0};
    std::thread audio([&] {
        float block[64];
        while (running.load()) {
            std::fill(std::begin(block), std::end(block), 0.0f);
            slot.process(block, 64);
            lastSeen.store(block[63]);
        }
    });
    for (int i = 1; i <= 200; ++i) {
        QVariantList presets = {preset("test:add", i)};
        slot.install(WBEffectChain::build(presets, factory));
        std::this_thread::yield();
    }
    // The last chain offered is the one that ends up running.
    EXPECT_TRUE(WBWaitUntil([&] {
        slot.collect();
        return lastSeen.load() == 200.0f;
    })) << lastSeen.load();
    slot.collect();
    // Only the running chain is alive; every other one was freed.
    EXPECT_EQ(factory.alive.load(), 1);
    running.store(false);
    audio.join();
}

TEST(WBEffectChainSlot, SettleTakesTheOfferedChainWhileNoAudioThreadRuns)
{
    AddingFactory factory;
    WBEffectChainSlot slot;
    slot.install(WBEffectChain::build({preset("test:add", 2)}, factory));
    slot.settle();
    slot.install(nullptr);
    slot.settle();
    EXPECT_EQ(factory.alive.load(), 0);
    float sample = 5;
    slot.process(&sample, 1);
    EXPECT_FLOAT_EQ(sample, 5);
}
