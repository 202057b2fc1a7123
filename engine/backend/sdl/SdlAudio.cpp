/*
 * Plays clips on mixer channels and hands out voice numbers for them. Loading decodes a clip into
 * the device's format; playing picks its chunk or a resampled copy, takes a free channel and
 * records the voice in two tables, from voice to channel and from channel to its latest voice.
 * Stopping and volume changes touch a channel only when both tables agree, since the mixer reuses
 * channels. Ticking clears out the voices that ended.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Resample.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixerChannels = 32;
constexpr float kPitchStep = 100;  // pitches are told apart to the hundredth

// A clip's samples as the mixer holds them (in the device's format, 16-bit), and the copies
// resampled for other pitches.
struct ClipData {
  Mix_Chunk* chunk = nullptr;
  struct Pitched {
    std::vector<std::int16_t> samples;
    Mix_Chunk* chunk = nullptr;  // points into samples
  };
  mutable std::map<int, Pitched> pitched;

  // The copies' chunks only point at their sample vectors, so freeing such a chunk leaves the
  // samples to the vector, which goes afterwards.
  ~ClipData() {
    for (auto& [key, copy] : pitched) Mix_FreeChunk(copy.chunk);
    if (chunk) Mix_FreeChunk(chunk);
  }
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: clips are converted to signed 16-bit, which the resampler reads.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames, nullptr, 0) !=
      0) {
    *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio());
  Uint16 format = 0;
  Mix_QuerySpec(&audio->_frequency, &format, &audio->_channels);
  // Voice numbers start at 1, so 0 marks a channel that has played nothing yet.
  audio->_channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kMixerChannels)), 0);
  Log::Info("Sound device open: {} Hz, {} channels", audio->_frequency, audio->_channels);
  return audio;
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudio::LoadClip(const std::string& resourcePath) {
  Engine* engine = Engine::CurrentOrNull();
  auto file = engine ? engine->GetResources().Locate(resourcePath, {".ogg", ".wav"}) : std::nullopt;
  if (!file) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
  if (!chunk) {
    Log::Warn("Sound {} cannot be read ({}): it plays nothing", file->string(), Mix_GetError());
    return nullptr;
  }
  auto data = std::make_shared<ClipData>();
  data->chunk = chunk;
  auto clip = std::make_shared<AudioClip>();
  clip->resourcePath = resourcePath;
  clip->file = *file;
  // At 44100 Hz and 2 channels a second takes 176400 bytes, so a chunk of 88200 bytes lasts 0.5
  // seconds.
  const double bytesPerSecond = static_cast<double>(_frequency) * _channels * sizeof(std::int16_t);
  clip->lengthSeconds = bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0;
  clip->data = std::move(data);
  return clip;
}

Mix_Chunk* SdlAudio::ChunkFor(const AudioClip& clip, float pitch) const {
  const auto* data = static_cast<const ClipData*>(clip.data.get());
  if (!data || !data->chunk) return nullptr;
  // Pitch 1.5 gives key 150 and a copy made at 150 / 100; 1.004 rounds to 100 and plays the clip's
  // own chunk, as do zero and negative pitches. Rounding keeps nearly equal pitches from each
  // making a copy.
  const int key = static_cast<int>(std::lround(pitch * kPitchStep));
  if (pitch <= 0 || key == static_cast<int>(kPitchStep)) return data->chunk;
  auto it = data->pitched.find(key);
  if (it == data->pitched.end()) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(data->chunk->abuf);
    const size_t frames = data->chunk->alen / (sizeof(std::int16_t) * std::max(_channels, 1));
    ClipData::Pitched copy;
    copy.samples = ResampleForPitch(samples, frames, _channels, key / kPitchStep);
    copy.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(copy.samples.data()),
                                   static_cast<Uint32>(copy.samples.size() * sizeof(std::int16_t)));
    // Without a copy the sound still plays, at its normal pitch.
    if (!copy.chunk) return data->chunk;
    it = data->pitched.emplace(key, std::move(copy)).first;  // moving keeps the buffer in place
  }
  return it->second.chunk;
}

int SdlAudio::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) {
  Mix_Chunk* chunk = clip ? ChunkFor(*clip, pitch) : nullptr;
  if (!chunk) return -1;
  // Channel -1 asks the mixer for the first free one; a loop count of -1 repeats without end and 0
  // plays once.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(_channelVoice.size())) {
    if (!_busyLogged) Log::Warn("Sound not played: every mixer channel is busy");
    _busyLogged = true;
    return -1;
  }
  const int id = ++_lastId;
  _channelVoice[static_cast<size_t>(channel)] = id;
  _voices[id] = {channel, std::clamp(volume, 0.0f, 1.0f)};
  ApplyVolume(_voices[id]);
  return id;
}

// Guards against a reused channel: if voice 7 ended on channel 3 and voice 9 now plays there, the
// table holds 9, so stopping voice 7 leaves voice 9 alone.
bool SdlAudio::Owns(int voice, const Voice& v) const {
  return _channelVoice[static_cast<size_t>(v.channel)] == voice;
}

void SdlAudio::Stop(int voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  if (Owns(voice, it->second)) Mix_HaltChannel(it->second.channel);
  _voices.erase(it);
}

void SdlAudio::SetVoiceVolume(int voice, float volume) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  if (Owns(voice, it->second)) ApplyVolume(it->second);
}

bool SdlAudio::IsPlaying(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && Owns(voice, it->second) && Mix_Playing(it->second.channel);
}

void SdlAudio::SetMasterVolume(float volume) {
  _master = std::clamp(volume, 0.0f, 1.0f);
  for (const auto& [id, voice] : _voices) {
    if (Owns(id, voice)) ApplyVolume(voice);
  }
}

void SdlAudio::ApplyVolume(const Voice& voice) const {
  Mix_Volume(voice.channel, static_cast<int>(std::lround(voice.volume * _master * MIX_MAX_VOLUME)));
}

// A voice that ends by itself stays in the table until this runs or it is stopped, so without it
// the table would grow as sounds are played.
void SdlAudio::Tick(double) {
  // Forget voices that have ended or whose channel another voice has taken.
  std::erase_if(_voices, [&](const auto& entry) { return !IsPlaying(entry.first); });
}

}  // namespace eng
