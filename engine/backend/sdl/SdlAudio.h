#pragma once
// Sound through SDL_mixer: one mixer channel per playing voice, the voice's volume times the
// global volume on its channel. SDL_mixer has no pitch control, so a voice at another pitch
// plays a copy of its clip resampled once per (clip, pitch) and kept with the clip.
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class SdlAudio final : public AudioBackend {
 public:
  // Opens the default sound device; null with the reason in error when none opens.
  static std::unique_ptr<SdlAudio> Open(std::string* error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  const char* Name() const override { return "sdl"; }
  std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath) override;
  int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetVoiceVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return _master; }
  void Tick(double dt) override;

 private:
  struct Voice {
    int channel = -1;
    float volume = 1;
  };
  SdlAudio() = default;
  // The chunk to play clip at pitch: the clip's own at pitch 1, else its resampled copy.
  Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) const;
  void ApplyVolume(const Voice& voice) const;
  bool Owns(int voice, const Voice& v) const;

  int _frequency = 0;
  int _channels = 0;
  std::map<int, Voice> _voices;
  std::vector<int> _channelVoice;  // which voice each mixer channel last played
  int _lastId = 0;
  float _master = 1;
  bool _busyLogged = false;
};

}  // namespace eng
