/*
 * Keeps one record per playing voice and passes the work to the current backend, null or device.
 * StartVoice decodes the clip for that backend, starts it and returns an id, which the stop and
 * query calls look up again. A device opened on a background thread is handed over through Opening
 * and put to use in OnUpdate, so voices_ and backend_ are not touched by that thread. Replacing
 * the backend ends its voices and makes earlier decoded data stale.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Background.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
std::string& DataFolder() {
    static std::string folder = "assets";
    return folder;
}
// Shared by all Audio instances, so a clip that outlives one of them does not carry a number that
// a later backend gets again.
uint64_t g_backendSerials = 0;
std::atomic<bool> g_abandoned{false};
}  // namespace

Audio::Audio() {
    UseBackend(MakeNullAudioBackend(), AudioBackendKind::Null);
}

Audio::~Audio() {
    // The thread has to be joined first: destroying a std::thread that is still joinable
    // terminates the program.
    FinishOpening();
    for (Voice& v : voices_) backend_->Stop(v.handle);
    voices_.clear();
}

Audio* Audio::Find() {
    Engine* e = Engine::TryGet();
    return e ? &e->GetSystem<Audio>() : nullptr;
}

Audio* Audio::Existing() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<Audio>() : nullptr;
}

// Handles mean something only to the backend that gave them out, so the voices are stopped and
// forgotten before it is replaced. The new serial makes EnsureDecoded decode each clip again.
void Audio::UseBackend(std::unique_ptr<AudioBackend> backend, AudioBackendKind kind) {
    if (backend_)
        for (Voice& v : voices_) backend_->Stop(v.handle);
    voices_.clear();
    backend_ = std::move(backend);
    kind_ = kind;
    backendSerial_ = ++g_backendSerials;
}

// Asking for the kind already in use leaves its voices playing. When no device opens, the null
// backend stays with its voices.
bool Audio::Open(AudioBackendKind kind) {
    Audio* a = Find();
    if (!a) return false;
    a->FinishOpening();  // whatever it found, this call decides
    if (kind == AudioBackendKind::Device) {
        if (a->kind_ == AudioBackendKind::Device) return true;
        if (auto mixer = MakeMixerAudioBackend()) {
            a->UseBackend(std::move(mixer), AudioBackendKind::Device);
            return true;
        }
        Log::Warning("Audio: no audio device; sounds are timed but not heard");
        return false;
    }
    if (a->kind_ != AudioBackendKind::Null) a->UseBackend(MakeNullAudioBackend(), kind);
    return true;
}

void Audio::OpenDeviceInBackground() {
    Audio* a = Find();
    if (!a || a->kind_ == AudioBackendKind::Device || a->opener_.joinable()) return;
    if constexpr (!kThreads) {
        // The browser's audio (Web Audio, through SDL) opens at once, and there is no thread.
        Open(AudioBackendKind::Device);
        return;
    }
    a->opening_ = std::make_shared<Opening>();
    // The thread captures the shared Opening and not the Audio. It sets done last, so whoever
    // reads done as true finds the result in place.
    a->opener_ = std::thread([opening = a->opening_] {
        std::unique_ptr<AudioBackend> mixer = MakeMixerAudioBackendOffThread();
        std::lock_guard<std::mutex> lock(opening->mutex);
        opening->opened = std::move(mixer);
        opening->done = true;
    });
}

bool Audio::openingDevice() {
    Audio* a = Existing();
    return a && a->opener_.joinable();
}

void Audio::AbandonOpening() {
    Audio* a = Existing();
    if (!a || !a->opener_.joinable() || a->opening_->done) return;
    // The thread keeps the state it fills; a device it opens after all is closed with it.
    a->opener_.detach();
    // With the thread detached, opener_ is no longer joinable, and the other methods return before
    // they would use opening_.
    a->opening_.reset();
    g_abandoned = true;
}

bool Audio::openingAbandoned() {
    return g_abandoned;
}

// Blocks until the thread ends, then discards the device it opened.
void Audio::FinishOpening() {
    if (!opener_.joinable()) return;
    opener_.join();
    std::lock_guard<std::mutex> lock(opening_->mutex);
    opening_->opened.reset();
}

void Audio::TakeOpenedDevice() {
    // Reading done first keeps the frame from waiting: the join then covers just the end of the
    // thread.
    if (!opener_.joinable() || !opening_->done) return;
    opener_.join();
    std::unique_ptr<AudioBackend> device;
    {
        std::lock_guard<std::mutex> lock(opening_->mutex);
        device = std::move(opening_->opened);
    }
    if (!device) {
        Log::Warning("Audio: no audio device; sounds are timed but not heard");
        return;
    }
    // Copied before UseBackend empties voices_. Each copy keeps its id, so an id a caller holds
    // still finds the loop, which starts from its beginning on the device. A loop that fails to
    // decode or start is dropped.
    std::vector<Voice> loops;
    for (Voice& v : voices_)
        if (v.loop && backend_->IsPlaying(v.handle)) loops.push_back(v);
    UseBackend(std::move(device), AudioBackendKind::Device);
    for (Voice& v : loops) {
        if (!EnsureDecoded(*v.clip)) continue;
        v.handle = backend_->Start(*v.clip, VolumeOf(v), true);
        if (v.handle >= 0) voices_.push_back(std::move(v));
    }
}

AudioBackendKind Audio::backendKind() {
    Audio* a = Find();
    return a ? a->kind_ : AudioBackendKind::Null;
}

void Audio::SetDataFolder(std::string folder) {
    DataFolder() = std::move(folder);
}

const std::string& Audio::dataFolder() {
    return DataFolder();
}

void Audio::SetMasterVolume(float volume) {
    Audio* a = Find();
    if (!a) return;
    a->master_ = std::clamp(volume, 0.0f, 1.0f);
    for (Voice& v : a->voices_) a->backend_->SetVolume(v.handle, a->VolumeOf(v));
}

float Audio::masterVolume() {
    Audio* a = Find();
    return a ? a->master_ : 1;
}

// Source 0.5, scale 1 and master 0.5 give 0.25; source 0.5, scale 4 and master 1 give 2, clamped
// to 1. A voice whose source is gone counts the source volume as 1.
float Audio::VolumeOf(const Voice& v) const {
    float source = 1;
    if (AudioSource* s = v.source.get()) source = s->volume();
    return std::clamp(source * v.scale * master_, 0.0f, 1.0f);
}

std::vector<AudioVoiceInfo> Audio::voices() {
    std::vector<AudioVoiceInfo> out;
    Audio* a = Existing();
    if (!a) return out;
    // Voices that ended since the last frame would otherwise still be listed.
    a->Reap();
    for (const Voice& v : a->voices_)
        out.push_back({v.clip->name(), a->VolumeOf(v), v.loop, v.oneShot});
    return out;
}

bool Audio::EnsureDecoded(AudioClip& clip) {
    if (clip.decodedBy == backendSerial_) return clip.decoded != nullptr;
    clip.decoded.reset();
    // Marked before decoding, so a failure is remembered too: the clip is not tried again until
    // the backend changes.
    clip.decodedBy = backendSerial_;
    return backend_->Decode(clip);
}

void Audio::Reap() {
    std::erase_if(voices_, [this](const Voice& v) { return !backend_->IsPlaying(v.handle); });
}

void Audio::OnUpdate() {
    TakeOpenedDevice();
    Reap();
}

// Returns 0 when there is no clip, decoding fails or the backend refuses it. Ids start at 1, so 0
// does not name a voice.
int Audio::StartVoice(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float scale,
                      bool loop, bool oneShot) {
    if (!clip || !EnsureDecoded(*clip)) return 0;
    // A device may hand a finished voice's channel to the new one: forget finished voices
    // first so that no old record claims it.
    Reap();
    Voice v;
    v.id = nextVoice_++;
    v.clip = clip;
    v.source.reset(source);
    // Kept beside the weak reference as a plain key: it is compared and not dereferenced, so the
    // voices can still be matched once the source is gone.
    v.sourceKey = source;
    v.scale = std::max(scale, 0.0f);
    v.loop = loop;
    v.oneShot = oneShot;
    v.handle = backend_->Start(*clip, VolumeOf(v), loop);
    if (v.handle < 0) return 0;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// An id that is unknown or already reaped is ignored.
void Audio::StopVoice(int voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    backend_->Stop(it->handle);
    voices_.erase(it);
}

bool Audio::IsVoicePlaying(int voice) {
    for (const Voice& v : voices_)
        if (v.id == voice) return backend_->IsPlaying(v.handle);
    return false;
}

// The predicate also stops each matching voice, so stopping and forgetting happen in one pass.
void Audio::StopSource(const AudioSource* source, bool withOneShots) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.sourceKey != source || (v.oneShot && !withOneShots)) return false;
        backend_->Stop(v.handle);
        return true;
    });
}

// Asks the backend as well, because finished voices keep their records until the next Reap.
int Audio::OneShotsPlaying(const AudioSource* source) {
    int n = 0;
    for (const Voice& v : voices_)
        if (v.sourceKey == source && v.oneShot && backend_->IsPlaying(v.handle)) ++n;
    return n;
}

void Audio::RefreshVolumes(const AudioSource* source) {
    for (Voice& v : voices_)
        if (v.sourceKey == source) backend_->SetVolume(v.handle, VolumeOf(v));
}

}  // namespace engine
