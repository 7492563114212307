/*
 * Hosts an LV2 plugin as a mono effect. create looks the plugin up in the shared world, gives each
 * port it supports a buffer owned by the unit, then instantiates, connects and activates. process
 * feeds the samples through those buffers in blocks, and the destructor undoes activation and
 * instantiation in reverse.
 */
#include "WBLv2EffectUnit.h"

#include "WBLocalizedString.h"
#include "WBLv2World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "WBLilvCalls.h"

std::unique_ptr<WBLv2EffectUnit> WBLv2EffectUnit::create(const WBEffectPreset& preset,
                                                         double sampleRate, QString* failure)
{
    WBLv2World& lv2 = WBLv2World::shared();
    if (!lv2.world()) {
        *failure = lv2.failure();
        return nullptr;
    }
    const QByteArray uri = preset.plugin.toUtf8();
    LilvNode* uriNode = lilv_new_uri(lv2.world(), uri.constData());
    const LilvPlugin* plugin = uriNode ? lilv_plugins_get_by_uri(lv2.plugins(), uriNode) : nullptr;
    // Only the lookup needs the node; the plugin found belongs to the world and outlives it.
    lilv_node_free(uriNode);
    if (!plugin) {
        *failure = WBLocalizedString("The plug-in %1 is not installed.").arg(preset.plugin);
        return nullptr;
    }
    const QString unusable = WBLocalizedString("The plug-in %1 cannot be used.").arg(preset.plugin);

    const uint32_t portCount = lilv_plugin_get_num_ports(plugin);
    std::unique_ptr<WBLv2EffectUnit> unit(new WBLv2EffectUnit);
    // One slot per port, whatever its kind, so that a port index is also the index here. The
    // plugin is later given pointers into this vector, so it must not be resized once ports are
    // connected.
    unit->mControls.assign(portCount, 0.0f);
    unit->mInput.assign(kBlockFrames, 0.0f);

    std::vector<float> minimum(portCount), maximum(portCount), defaults(portCount);
    // lilv writes NaN for a bound or default the plugin does not state, hence the isnan tests
    // below.
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());

    struct Connection
    {
        uint32_t port;
        enum
        {
            Control,
            Input,
            Output
        } kind;
        std::size_t output = 0;
    };
    std::vector<Connection> connections;
    for (uint32_t index = 0; index < portCount; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool isInput = lilv_port_is_a(plugin, port, lv2.inputPort);
        const bool isOutput = lilv_port_is_a(plugin, port, lv2.outputPort);
        if (lilv_port_is_a(plugin, port, lv2.controlPort)) {
            // Ranges of a port with the sampleRate property are fractions of the rate: at 48000 a
            // maximum of 0.5 means 24000. The preset's value is not scaled, only clamped to the
            // scaled range, so 30000 becomes 24000 there.
            float scale =
                lilv_port_has_property(plugin, port, lv2.sampleRate) ? float(sampleRate) : 1.0f;
            float value = std::isnan(defaults[index]) ? 0.0f : defaults[index] * scale;
            const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            // Output controls skip the preset but still get a slot, as the plugin needs somewhere
            // to write them.
            if (isInput && symbol) {
                auto given = preset.controls.find(symbol);
                if (given != preset.controls.end())
                    value = given->second;
                if (!std::isnan(minimum[index]) && !std::isnan(maximum[index]))
                    value = std::clamp(value, minimum[index] * scale, maximum[index] * scale);
            }
            unit->mControls[index] = value;
            connections.push_back({index, Connection::Control});
        } else if (lilv_port_is_a(plugin, port, lv2.audioPort) && isInput) {
            connections.push_back({index, Connection::Input});
        } else if (lilv_port_is_a(plugin, port, lv2.audioPort) && isOutput) {
            // The size before the new buffer is added is that buffer's index.
            connections.push_back({index, Connection::Output, unit->mOutputs.size()});
            unit->mOutputs.emplace_back(kBlockFrames, 0.0f);
        } else if (!lilv_port_has_property(plugin, port, lv2.connectionOptional)) {
            *failure = unusable;
            return nullptr;
        }
    }
    // process divides by the number of outputs, so at least one is required. A plugin without
    // audio inputs is accepted.
    if (unit->mOutputs.empty()) {
        *failure = unusable;
        return nullptr;
    }

    unit->mInstance = lilv_plugin_instantiate(plugin, sampleRate, nullptr);
    if (!unit->mInstance) {
        // What the plugin's library lacked went to standard error, the log; FFTW is the one
        // the packaged plugins are known to lack.
        *failure = lv2.failure().isEmpty() ? unusable : unusable + QLatin1Char(' ') + lv2.failure();
        return nullptr;
    }
    // Connecting waits until here because it needs the instance, and it must be done before the
    // first run.
    for (const Connection& connection : connections) {
        void* data = nullptr;
        switch (connection.kind) {
        case Connection::Control:
            data = &unit->mControls[connection.port];
            break;
        case Connection::Input:
            data = unit->mInput.data();
            break;
        case Connection::Output:
            data = unit->mOutputs[connection.output].data();
            break;
        }
        lilv_instance_connect_port(unit->mInstance, connection.port, data);
    }
    lilv_instance_activate(unit->mInstance);
    return unit;
}

WBLv2EffectUnit::~WBLv2EffectUnit()
{
    // Null when create gave up before or at instantiation.
    if (mInstance) {
        lilv_instance_deactivate(mInstance);
        lilv_instance_free(mInstance);
    }
}

// Longer input is split to fit the buffers: 600 frames run as 256, 256 and 88. Each block is
// copied to mInput before out is written, which is what lets in and out be the same buffer.
void WBLv2EffectUnit::process(const float* in, float* out, std::size_t frames)
{
    // Averaging keeps the mix within the range of the outputs: 0.5 and 0.3 give 0.4.
    const float mix = 1.0f / float(mOutputs.size());
    while (frames > 0) {
        const std::size_t block = std::min(frames, kBlockFrames);
        std::memcpy(mInput.data(), in, block * sizeof(float));
        lilv_instance_run(mInstance, uint32_t(block));
        if (mOutputs.size() == 1) {
            std::memcpy(out, mOutputs[0].data(), block * sizeof(float));
        } else {
            for (std::size_t i = 0; i < block; ++i) {
                float sum = 0;
                for (const auto& output : mOutputs)
                    sum += output[i];
                out[i] = sum * mix;
            }
        }
        in += block;
        out += block;
        frames -= block;
    }
}

std::unique_ptr<WBEffectUnit> WBLv2EffectUnitFactory::create(const WBEffectPreset& preset,
                                                             QString* failure)
{
    return WBLv2EffectUnit::create(preset, mSampleRate, failure);
}
