#pragma once
// Where sound goes: the null back end of headless runs (and of machines without a sound
// device) keeps the bookkeeping and plays nothing; the window's back end plays through the
// sound card. Audio sources talk to a back end through voice ids.
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

// A loaded clip. `data` belongs to the back end that loaded it.
struct AudioClip {
  std::string resourcePath;
  std::filesystem::path file;
  double lengthSeconds = 0;
  std::shared_ptr<void> data;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // A clip by resource path; null when no such resource exists (it then plays nothing).
  virtual std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath) = 0;
  // Starts a voice; returns its id, or -1 when nothing plays.
  virtual int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                   bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVoiceVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // The global volume, applied on top of every voice.
  virtual void SetMasterVolume(float volume) = 0;
  virtual float MasterVolume() const = 0;
  // Called once per frame with the unscaled frame length.
  virtual void Tick(double /*dt*/) {}
};

// Creates the back end that plays nothing (headless runs).
std::unique_ptr<AudioBackend> MakeNullAudio();

}  // namespace eng
