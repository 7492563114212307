#pragma once

#include <cstddef>

// Takes the recorded mono samples on the encoder thread: a movie file being written.
class WBSampleConsumer
{
public:
    virtual ~WBSampleConsumer() = default;
    // 0, or a negative error code after which nothing more is written.
    virtual int write(const float* samples, std::size_t count) = 0;
    // Completes the output; 0 or a negative error code.
    virtual int finish() = 0;
    // A text for an error code.
    virtual const char* errorText(int error) const = 0;
};
