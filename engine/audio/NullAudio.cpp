#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/services/Resources.h"
#include "engine/core/Engine.h"

namespace eng {
namespace {

// Plays nothing but keeps time: a voice counts as playing for the length of its clip
// (one second when the length is unknown), or until stopped when it loops.
class NullAudio final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }

  std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath) override {
    auto file = Engine::Current().GetResources().Locate(resourcePath, {".ogg", ".wav"});
    if (!file) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->resourcePath = resourcePath;
    clip->file = *file;
    clip->lengthSeconds = 1;
    return clip;
  }

  int Play(const std::shared_ptr<AudioClip>& clip, float, float pitch, bool loop) override {
    if (!clip) return -1;
    const int id = ++_lastId;
    const double length = clip->lengthSeconds / (pitch > 0 ? pitch : 1);
    _voices[id] = loop ? -1 : length;
    return id;
  }
  void Stop(int voice) override { _voices.erase(voice); }
  void SetVoiceVolume(int, float) override {}
  bool IsPlaying(int voice) const override { return _voices.count(voice) > 0; }
  void SetMasterVolume(float v) override { _master = v; }
  float MasterVolume() const override { return _master; }
  void Tick(double dt) override {
    for (auto it = _voices.begin(); it != _voices.end();) {
      if (it->second >= 0 && (it->second -= dt) <= 0) {
        it = _voices.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::map<int, double> _voices;  // remaining seconds; -1 while looping
  int _lastId = 0;
  float _master = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudio() { return std::make_unique<NullAudio>(); }

}  // namespace eng
