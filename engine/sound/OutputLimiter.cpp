#include "engine/sound/OutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// The attack falls this many time constants within the look-ahead (under 1 % of the way is left).
constexpr double attackTimeConstants = 5;

}  // namespace

OutputLimiter::OutputLimiter(const Settings& settings)
    : settings_(settings),
      lookahead_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(settings.lookaheadSeconds * settings.sampleRate)))),
      attack_(static_cast<float>(1 - std::exp(-attackTimeConstants / static_cast<double>(lookahead_)))),
      release_(static_cast<float>(1 - std::exp(-1 / std::max(1.0, settings.releaseSeconds * settings.sampleRate)))),
      delayed_(lookahead_ * static_cast<std::size_t>(settings.channels), 0.0f),
      needs_(lookahead_, 1.0f),
      queueFrames_(lookahead_ + 1, 0),
      queueNeeds_(lookahead_ + 1, 1.0f) {}

float OutputLimiter::needOf(const float* frame) const {
    float peak = 0;
    for (int channel = 0; channel < settings_.channels; ++channel) peak = std::max(peak, std::fabs(frame[channel]));
    return peak > settings_.ceiling ? settings_.ceiling / peak : 1.0f;
}

void OutputLimiter::pushNeed(float need) {
    const std::size_t capacity = queueFrames_.size();
    while (queueSize_ > 0 && queueNeeds_[(queueHead_ + queueSize_ - 1) % capacity] >= need) --queueSize_;
    const std::size_t tail = (queueHead_ + queueSize_) % capacity;
    queueFrames_[tail] = entered_;
    queueNeeds_[tail] = need;
    ++queueSize_;
    // Only the frames still inside the look-ahead count: the newest and the `lookahead_` before it.
    while (queueFrames_[queueHead_] + lookahead_ < entered_) {
        queueHead_ = (queueHead_ + 1) % capacity;
        --queueSize_;
    }
}

void OutputLimiter::process(float* samples, std::size_t frameCount) {
    const std::size_t channels = static_cast<std::size_t>(settings_.channels);
    for (std::size_t frame = 0; frame < frameCount; ++frame) {
        float* sample = samples + frame * channels;
        const float need = needOf(sample);
        pushNeed(need);
        // The ring's slot holds the frame that came in `lookahead_` frames ago: it leaves now.
        float* slot = delayed_.data() + position_ * channels;
        const float leavingNeed = needs_[position_];
        const float target = queueNeeds_[queueHead_];
        envelope_ += (target - envelope_) * (target < envelope_ ? attack_ : release_);
        // The envelope has almost reached the peak's gain when the peak leaves; the rest is taken
        // exactly, so no sample passes the ceiling.
        const float gain = std::min(envelope_, leavingNeed);
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const float entering = sample[channel];
            sample[channel] = slot[channel] * gain;
            slot[channel] = entering;
        }
        needs_[position_] = need;
        position_ = (position_ + 1) % needs_.size();
        ++entered_;
    }
}

}  // namespace engine
