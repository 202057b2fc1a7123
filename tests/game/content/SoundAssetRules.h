#pragma once
// The sound files the build generates, as checks that return one line per problem found:
// the ten numbered clips "Sound/Sound_<n>" and, when the build made them, one word voice
// "WordAudio/WordAudio_<id>" per word id. Files are read the way the game finds them: Ogg
// Vorbis first, then WAV.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm::content_test {

inline constexpr int kSoundClips = 10;
inline constexpr double kMusicMinSeconds = 10;
inline constexpr double kMusicMaxSeconds = 30;
inline constexpr double kEffectMaxSeconds = 1.5;
inline constexpr double kVoiceMaxSeconds = 6;

// What the header of a clip file says. `_problem` is empty when the file is a complete
// PCM WAV or Ogg Vorbis stream.
struct AudioFileInfo {
  std::string _problem;
  int _channels = 0;
  int _rate = 0;
  double _seconds = 0;
};

AudioFileInfo ReadAudioFileInfo(const std::filesystem::path& file);
// The file of a resource path under the assets folder, as the game's audio finds it.
std::optional<std::filesystem::path> FindClip(const std::filesystem::path& assets,
                                              const std::string& resourcePath);
bool IsMusic(int soundNumber);  // 1 (lobby and story) and 10 (battle) loop

// Sound_1 .. Sound_10 present and readable; music 10 to 30 s long, effects under 1.5 s.
std::vector<std::string> ClipProblems(const std::filesystem::path& assets);

// The voice generator's manifest, WordAudio/Voices.txt.
struct VoiceManifest {
  bool _present = false;
  bool _generated = false;             // "generated yes": one clip per listed id was made
  std::string _reason;                 // why none were made
  std::map<int, std::string> _spoken;  // word id to the text given to the voice
};
VoiceManifest ReadVoiceManifest(const std::filesystem::path& assets);

// With voices generated: a readable clip for every word id, and the manifest listing each
// of them with its Korean text (a lone letter is spoken by its reading instead). Word ids
// map to their Korean text without a pronunciation suffix. Without voices: no problems.
std::vector<std::string> VoiceProblems(const std::filesystem::path& assets,
                                       const std::map<int, std::string>& koreanById,
                                       int lettersEnd);

}  // namespace qm::content_test
