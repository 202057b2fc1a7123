#pragma once
// Sound in a web page: the sound card's back end (SDL_mixer) for the clips inside the page's
// package, and the clips left out of it (the word voices, the sounds of later scenes) fetched
// from beside the page when first loaded and kept by the browser for later visits. A clip
// that is still on its way plays as soon as it arrives, when that is within a moment of the
// call (a word's voice, a sound); music plays whenever it arrives. A clip that cannot be
// fetched plays nothing, as a missing one does.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class WebAudio final : public AudioBackend {
 public:
  // A clip that arrives later than this after Play plays no more (music excepted).
  static constexpr double kLatestStart = 1.5;

  // inner plays the clips; remote lists the files served beside the page instead of inside
  // its package (their paths under the resource folder, each with a version that changes
  // with its content), baseUrl where they are ("assets/"), localFolder where they are put.
  WebAudio(std::unique_ptr<AudioBackend> inner, std::unordered_map<std::string, std::string> remote,
           std::string baseUrl, std::string localFolder);
  ~WebAudio() override;

  const char* Name() const override { return _inner->Name(); }
  std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath) override;
  int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetVoiceVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void SetMasterVolume(float volume) override { _inner->SetMasterVolume(volume); }
  float MasterVolume() const override { return _inner->MasterVolume(); }
  void Tick(double dt) override;

  // The list the page's package holds: lines of a path and its version.
  static std::unordered_map<std::string, std::string> ParseRemoteList(const std::string& text);

  struct Arrival;  // a fetched file, handed over by the browser

 private:
  struct Fetched;  // a clip of a fetched file: on its way, arrived or failed
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    int inner = -1;  // the inner back end's voice, once it plays
    float volume = 1, pitch = 1;
    bool loop = false;
    double waited = 0;  // seconds since Play, while the clip is on its way
  };

  void Arrived(Fetched& fetched, const char* bytes, size_t size, bool ok);
  void StartWaiting();

  std::unique_ptr<AudioBackend> _inner;
  std::unordered_map<std::string, std::string> _remote;
  std::string _baseUrl, _localFolder;
  std::map<int, Voice> _voices;
  std::vector<std::weak_ptr<Fetched>> _fetching;
  int _lastId = 0;
};

}  // namespace eng
