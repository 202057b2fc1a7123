// The sound files the build generated: the ten numbered clips and the word voices, checked
// from their headers and loaded through the game's own sound back end; then each check is
// shown to catch its fault in a small folder of made-up files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/game/content/SoundAssetRules.h"
#include "tests/game/content/WordListRules.h"
#include "tests/support/ScopedEnv.h"

namespace qm::content_test {
namespace {

namespace fs = std::filesystem;

// The build passes its own assets folder in as QM_BUILD_ASSETS. The GeneratedSounds tests check
// the files under it, and MadeUpSounds borrows a clip from it but writes its own files to a
// temporary folder.
const fs::path kAssets = QM_BUILD_ASSETS;

// Starts every problem on a new indented line, so the text can be streamed straight after a gtest
// message. An empty list gives an empty string.
std::string Lines(const std::vector<std::string>& problems) {
  std::ostringstream out;
  for (const auto& problem : problems) out << "\n  " << problem;
  return out.str();
}

// Matches on part of a problem's text, so a case needs to give just the words that identify its
// fault.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  return std::ranges::any_of(
      problems, [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

// Binary mode keeps the clip's bytes unchanged. A file that cannot be opened reads as an empty
// string, which the header test below relies on to drop its Ogg cases.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes missing parent folders and replaces a file that is already there, so a case can overwrite
// a good clip.
void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // next check reads the file.
  std::ofstream(file, std::ios::binary) << bytes;
}

// A mono 16-bit PCM WAV of silence, `seconds` long; `claimedExtra` bytes more in the data
// chunk's size than are written make it a cut-off file.
std::string Wav(double seconds, std::uint32_t claimedExtra = 0) {
  const int rate = 22050;
  // Cuts to whole samples before doubling for 16 bits, so the size stays even: 0.5 s is 11025
  // samples and 22050 bytes.
  const auto bytes = static_cast<std::uint32_t>(seconds * rate) * 2;
  std::string out;
  // Copies the number in the host's byte order. WAV fields are little-endian, so the header comes
  // out right on a little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out += "RIFF";
  // RIFF counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data chunk's header make 36, then come the samples.
  u32(36 + bytes + claimedExtra);
  out += "WAVEfmt ";
  // The format chunk has 16 bytes: PCM (1), one channel, the sample rate, bytes per second, bytes
  // per sample frame and bits per sample. The fields must keep this order.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  // The extra bytes are claimed here and in the RIFF size but never written, so the header
  // promises more than the file holds.
  u32(bytes + claimedExtra);
  return out + std::string(bytes, '\0');
}

// Word id to its Korean text as the build's word list gives it.
std::map<int, std::string> KoreanById() {
  std::map<int, std::string> korean;
  // The loop binds to a member of the temporary WordList, which keeps the whole list alive until
  // the loop ends.
  for (const auto& [id, texts] : ReadWordList(ReadFile(kAssets / "text" / "WordList.xml"))._words) {
    // Voices speak the bare word, so "엄마[ŏmma]" becomes "엄마".
    korean[id] = WordPart(texts._japanese);
  }
  return korean;
}

TEST(GeneratedSounds, TheTenClipsAreThereWithTheirLengths) {
  const auto problems = ClipProblems(kAssets);
  EXPECT_TRUE(problems.empty()) << Lines(problems) << "\n(build the qm_sounds target)";
}

TEST(GeneratedSounds, EveryWordIdHasAVoiceWhenTheBuildMadeThem) {
  const auto korean = KoreanById();
  // Ids start at 0, so a last id of 684 means 685 entries. A shorter list would let missing voices
  // go unnoticed, so the test stops here.
  ASSERT_EQ(korean.size(), static_cast<std::size_t>(kLastWordId + 1));
  const auto manifest = ReadVoiceManifest(kAssets);
  // Skips when the manifest itself says that no voices were made. A missing manifest goes on to
  // VoiceProblems, which reports it.
  if (manifest._present && !manifest._generated) {
    GTEST_SKIP() << "this build made no word voices: " << manifest._reason;
  }
  const auto problems = VoiceProblems(kAssets, korean, kLettersEnd);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(GeneratedSounds, LoadThroughTheGamesSoundBackEndWithTheirLength) {
  // Set before the engine is made, because SDL reads this variable when its audio starts. The
  // dummy driver needs no sound hardware.
  test::ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  eng::EngineSetup setup;
  setup.resources.Add(kAssets);
  setup.audio = eng::MakeSdlAudio();
  eng::Engine engine{std::move(setup)};
  // An engine that came up with another back end cannot show that SDL loads these files, so the
  // test is skipped.
  if (std::string(engine.GetAudio().Name()) != "sdl") GTEST_SKIP() << "no SDL sound device";

  std::vector<std::string> paths;
  for (int number = 1; number <= kSoundClips; ++number) {
    paths.push_back("Sound/Sound_" + std::to_string(number));
  }
  // The numbered clips are checked in any case, the voices when the manifest says they were made.
  if (ReadVoiceManifest(kAssets)._generated) {
    for (const auto& [id, korean] : KoreanById()) {
      paths.push_back("WordAudio/WordAudio_" + std::to_string(id));
    }
  }
  for (const auto& path : paths) {
    const auto file = FindClip(kAssets, path);
    // Must hold before the file is dereferenced below. ASSERT ends the test at the first path
    // without a file.
    ASSERT_TRUE(file) << path;
    const auto clip = eng::AudioClips::Load(path);
    ASSERT_TRUE(clip) << path << " does not load";
    // Compares two separate readings of one clip, the length the back end loaded and the length in
    // the header. They may differ by a hundredth of a second.
    EXPECT_NEAR(clip->lengthSeconds, ReadAudioFileInfo(*file)._seconds, 0.01) << path;
  }
}

// Gives every test a new folder with ten clips that pass, so a problem reported later comes from
// what the test itself changed. Voices are left out until a test calls WriteVoices.
class MadeUpSounds : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qm-sounds-XXXXXX";
    _folder = ::mkdtemp(pattern);
    for (int number = 1; number <= kSoundClips; ++number) {
      // 12 s lies inside the 10 to 30 s allowed for music, and 0.5 s is under the effect limit of
      // 1.5 s.
      WriteFile(Clip(number), Wav(IsMusic(number) ? 12.0 : 0.5));
    }
  }
  void TearDown() override { fs::remove_all(_folder); }

  fs::path Clip(int number) const {
    return _folder / "Sound" / ("Sound_" + std::to_string(number) + ".wav");
  }
  fs::path Voice(int id, const char* extension = ".wav") const {
    return _folder / "WordAudio" / ("WordAudio_" + std::to_string(id) + extension);
  }
  // Writes the manifest and all three voices again, which also repairs any voice an earlier case
  // removed or damaged.
  void WriteVoices(const std::string& manifest) const {
    WriteFile(_folder / "WordAudio" / "Voices.txt", manifest);
    for (int id = 0; id < 3; ++id) WriteFile(Voice(id), Wav(0.6));
  }

  fs::path _folder;
  // Ids 0 and 1 are letters and 2 is a word, so the tests pass 2 as the end of the letters.
  const std::map<int, std::string> _words = {{0, "ㄱ"}, {1, "ㅏ"}, {2, "친구"}};
  // Fields are split by tabs. The letters are listed with their readings, 기역 for ㄱ and 아 for ㅏ,
  // while 친구 stands as itself.
  static constexpr const char* kManifest = "generated\tyes\nformat\twav\n0\t기역\n1\t아\n2\t친구\n";
};

TEST_F(MadeUpSounds, FileHeadersAreReadAndDamageIsNamed) {
  // Takes a real clip from the build as the Ogg sample. If there is none the string is empty, and
  // if the build made WAV it does not begin with "OggS"; the two Ogg cases are then left out.
  const std::string ogg = ReadFile(FindClip(kAssets, "Sound/Sound_2").value_or(fs::path()));
  struct Case {
    const char* _name;
    std::string _bytes;
    const char* _extension;
    std::string _expected;  // empty: readable
  };
  std::vector<Case> cases = {
      {"a whole WAV", Wav(0.5), ".wav", ""},
      {"a WAV cut short", Wav(0.5, 100), ".wav", "cut short"},
      {"an empty file", "", ".wav", "empty"},
      {"text named .wav", "hello, this is not a sound at all", ".wav", "not a RIFF WAVE"},
      {"text named .ogg", "hello, this is not a sound at all", ".ogg", "broken or cut short"},
  };
  if (ogg.starts_with("OggS")) {
    cases.push_back({"a whole Ogg Vorbis clip", ogg, ".ogg", ""});
    cases.push_back(
        {"an Ogg clip cut in half", ogg.substr(0, ogg.size() / 2), ".ogg", "cut short"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c._name);
    const fs::path file = _folder / (std::string("clip") + c._extension);
    WriteFile(file, c._bytes);
    const auto info = ReadAudioFileInfo(file);
    if (c._expected.empty()) {
      EXPECT_EQ(info._problem, "");
      EXPECT_GT(info._seconds, 0.1);
      EXPECT_EQ(info._channels, 1);
    } else {
      EXPECT_NE(info._problem.find(c._expected), std::string::npos) << info._problem;
    }
  }
}

TEST_F(MadeUpSounds, ClipChecksCatchMissingAndMisshapenClips) {
  // The untouched folder must pass first, or the cases below would prove nothing.
  EXPECT_TRUE(ClipProblems(_folder).empty()) << Lines(ClipProblems(_folder));
  struct Case {
    const char* _name;
    int _number;
    std::string _bytes;  // empty: the clip is removed
    std::string _expected;
  };
  // The effect of exactly 1.5 s tests the edge of the rule: the length must be under the limit, so
  // reaching it is already a fault.
  const std::vector<Case> cases = {
      {"clip missing", 7, "", "Sound/Sound_7: missing"},
      {"music too short", 1, Wav(5), "Sound/Sound_1: music lasts 5.00 s"},
      {"music too long", 10, Wav(31), "Sound/Sound_10: music lasts 31.00 s"},
      {"effect too long", 4, Wav(1.5), "Sound/Sound_4: an effect lasts 1.50 s"},
      {"clip damaged", 9, Wav(0.5, 10), "Sound/Sound_9: chunk \"data\" is cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c._name);
    // Keeps the good bytes so that the end of the loop can put them back. Without that, faults
    // would pile up from case to case.
    const std::string good = ReadFile(Clip(c._number));
    if (c._bytes.empty()) {
      fs::remove(Clip(c._number));
    } else {
      WriteFile(Clip(c._number), c._bytes);
    }
    EXPECT_TRUE(Mentions(ClipProblems(_folder), c._expected)) << Lines(ClipProblems(_folder));
    WriteFile(Clip(c._number), good);
  }
}

TEST_F(MadeUpSounds, VoiceChecksFollowTheManifest) {
  // SetUp writes no manifest, so this is the state before the voice generator has run.
  EXPECT_TRUE(Mentions(VoiceProblems(_folder, _words, 2), "the build has not run"));

  WriteVoices("generated\tno\nreason\tno espeak-ng\n");
  // With one voice gone, an empty result shows that a manifest saying "no" stops the check from
  // looking for files.
  fs::remove(Voice(1));
  EXPECT_TRUE(VoiceProblems(_folder, _words, 2).empty());  // nothing made, nothing to check
  EXPECT_EQ(ReadVoiceManifest(_folder)._reason, "no espeak-ng");

  WriteVoices(kManifest);
  EXPECT_TRUE(VoiceProblems(_folder, _words, 2).empty())
      << Lines(VoiceProblems(_folder, _words, 2));
}

TEST_F(MadeUpSounds, VoiceChecksCatchEachFault) {
  struct Case {
    const char* _name;
    std::string _manifest;
    std::function<void()> _break;
    std::string _expected;
  };
  const std::string manifest = kManifest;
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    // The text to replace must occur, since replace throws when find returns npos. Just the first
    // occurrence is changed.
    return text.replace(text.find(from), from.size(), to);
  };
  // The silent voice asks for 0.05 s, which is cut to 1102 samples or 0.04998 s and still prints
  // as 0.05. Cases with an empty action carry their fault in the manifest text.
  const std::vector<Case> cases = {
      {"voice file missing", manifest, [&] { fs::remove(Voice(2)); },
       "WordAudio/WordAudio_2: missing"},
      {"voice file damaged", manifest, [&] { WriteFile(Voice(1), "RIFF"); },
       "WordAudio/WordAudio_1: not a RIFF WAVE"},
      {"voice silent", manifest, [&] { WriteFile(Voice(2), Wav(0.05)); },
       "WordAudio/WordAudio_2: lasts 0.05 s"},
      {"id left out of the manifest", replaced(manifest, "2\t친구\n", ""), [] {},
       "WordAudio/WordAudio_2: not in the voice manifest"},
      {"stale word text", replaced(manifest, "2\t친구", "2\t가족"), [] {},
       "WordAudio/WordAudio_2: spoken as \"가족\""},
      {"letter spoken as itself", replaced(manifest, "0\t기역", "0\tㄱ"), [] {},
       "WordAudio/WordAudio_0: spoken as \"ㄱ\""},
      {"voice of a word that is gone", manifest + "3\t나비\n", [] {},
       "WordAudio/WordAudio_3: not a word id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c._name);
    // Restores all the voices before the case breaks its own, so the order of these two calls
    // matters.
    WriteVoices(c._manifest);
    c._break();
    const auto problems = VoiceProblems(_folder, _words, 2);
    EXPECT_TRUE(Mentions(problems, c._expected)) << Lines(problems);
  }
}

}  // namespace
}  // namespace qm::content_test
