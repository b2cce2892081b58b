#include "engine/services/Audio.h"

#include "engine/services/MixerAudio.h"

namespace engine {

namespace {

// Never destroyed at exit: the mixer may outlive SDL's own shutdown order otherwise.
std::unique_ptr<Audio>& instance()
{
    static auto* holder = new std::unique_ptr<Audio>();
    return *holder;
}

} // namespace

Audio& Audio::get()
{
    auto& audio = instance();
    if (!audio) audio = std::make_unique<MixerAudio>();
    return *audio;
}

void Audio::set(std::unique_ptr<Audio> audio) { instance() = std::move(audio); }

void Audio::setMuted(bool muted)
{
    if (muted == muted_) return;
    muted_ = muted;
    applyMute(muted);
}

} // namespace engine
