#pragma once
// An audio player on a scene object: a clip, loop flag, volume and pitch. When
// `_playOnAwake` is set the clip starts each time the player becomes enabled (so switching
// an object off and on restarts its music); hiding the object stops it. A missing clip plays
// nothing and is not an error.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"

namespace eng {

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  // A copy takes the settings, not the voice the original is playing.
  AudioSource(const AudioSource& o);

  std::shared_ptr<AudioClip> _clip;
  bool _loop = false;
  float _volume = 1;
  float _pitch = 1;
  bool _playOnAwake = true;

  void OnEnable() override;
  void OnDisable() override;
  // Starts the clip from its beginning (stopping what this player was playing). Silent
  // without a clip, and refused (logged) while the player is hidden or disabled.
  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetVolume(float volume);
  // The clip at a resource path ("WordAudio/WordAudio_12"); null when there is none.
  void SetClip(const std::string& resourcePath);
  void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
  // Resource path of the clip, or "" without one.
  std::string ClipPath() const { return _clip ? _clip->resourcePath : std::string(); }
  // Times Play() started a clip, for tests and diagnostics.
  int PlayCount() const { return _playCount; }

 private:
  int _voice = -1;
  int _playCount = 0;
};

// Clips by resource path, loaded through the current engine's audio back end once and shared
// while anyone holds them.
class AudioClips {
 public:
  static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
};

// The global volume (0..1), applied on top of every player.
class AudioListener {
 public:
  static void SetVolume(float volume);
  static float Volume();
};

}  // namespace eng
