// Sound through SDL: without a sound device the game runs silent on the null back end with
// one clear line; with a device (SDL's dummy one, which plays into nothing in real time)
// clips load with their length and voices play, stop and end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/ScopedEnv.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of silence, `seconds` long.
void WriteWav(const fs::path& file, double seconds, int rate = 22050) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t bytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(bytes);
  out << std::string(bytes, '\0');
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::SetCapture(true);
    char pattern[] = "/tmp/qm-audio-XXXXXX";
    _folder = ::mkdtemp(pattern);
    fs::create_directories(_folder / "Sound");
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(_folder);
  }
  fs::path _folder;
};

TEST_F(SdlAudioTest, WithoutASoundDeviceTheGameRunsSilent) {
  qm::test::ScopedEnv none("SDL_AUDIODRIVER", "no-such-sound-driver");
  auto audio = MakeSdlAudio();
  EXPECT_STREQ(audio->Name(), "null");
  EXPECT_TRUE(Log::Contains("No sound device could be opened"));
  EXPECT_TRUE(Log::Contains("the game runs silent"));
}

TEST_F(SdlAudioTest, VoicesPlayAtAPitchStopAndEnd) {
  qm::test::ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  WriteWav(_folder / "Sound" / "Short.wav", 0.1);
  WriteWav(_folder / "Sound" / "Long.wav", 2.0);
  EngineSetup setup;
  setup.resources.Add(_folder);
  setup.audio = MakeSdlAudio();
  Engine engine{std::move(setup)};
  AudioBackend& audio = engine.GetAudio();
  ASSERT_STREQ(audio.Name(), "sdl");

  const auto shortClip = AudioClips::Load("Sound/Short");
  const auto longClip = AudioClips::Load("Sound/Long");
  ASSERT_TRUE(shortClip && longClip);
  EXPECT_NEAR(longClip->lengthSeconds, 2.0, 0.01);
  EXPECT_EQ(AudioClips::Load("Sound/Missing"), nullptr);  // silent, not an error

  const int word = audio.Play(longClip, 1, 0.9f, false);  // a word voice, resampled
  const int music = audio.Play(longClip, 0.5f, 1, true);
  const int blip = audio.Play(shortClip, 1, 1, false);
  EXPECT_TRUE(audio.IsPlaying(word));
  EXPECT_TRUE(audio.IsPlaying(music));
  audio.Stop(word);
  EXPECT_FALSE(audio.IsPlaying(word));
  audio.SetMasterVolume(0.25f);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.25f);

  // The short clip ends on its own; the looping one goes on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (audio.IsPlaying(blip) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    audio.Tick(0.02);
  }
  EXPECT_FALSE(audio.IsPlaying(blip));
  EXPECT_TRUE(audio.IsPlaying(music));
}

}  // namespace
}  // namespace eng::test
