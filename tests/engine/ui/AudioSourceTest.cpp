// Audio players: play when shown, stop when hidden, settings passed to the back end, clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

namespace eng {
namespace {

// Remembers what it was asked to play; a voice plays until stopped.
class RecordingAudio final : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    float volume, pitch;
    bool loop;
  };
  // Holds just the voices sounding now, with their latest volume, while started and stopped keep
  // every id in order. Comparing them tells a restart from a voice that simply went on.
  std::map<int, Voice> playing;
  std::vector<int> started, stopped;
  float master = 1;

  const char* Name() const override { return "recording"; }
  std::shared_ptr<AudioClip> LoadClip(const std::string& path) override {
    // The path prefix decides what counts as missing, so these tests need no files on disk.
    if (path.starts_with("Missing/")) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->resourcePath = path;
    return clip;
  }
  int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override {
    // Ids run 1, 2, 3 and are not reused, because started never shrinks. Tests rely on this when
    // they ask for voice 1 directly.
    const int id = static_cast<int>(started.size()) + 1;
    started.push_back(id);
    playing[id] = {clip->resourcePath, volume, pitch, loop};
    return id;
  }
  void Stop(int voice) override {
    stopped.push_back(voice);
    playing.erase(voice);
  }
  // at() throws for an id that is not playing, so a volume sent to a stopped voice fails the test
  // instead of creating an entry.
  void SetVoiceVolume(int voice, float volume) override { playing.at(voice).volume = volume; }
  bool IsPlaying(int voice) const override { return playing.count(voice) > 0; }
  void SetMasterVolume(float v) override { master = v; }
  float MasterVolume() const override { return master; }
};

// Builds a setup that owns the recording back end and gives the caller a plain pointer to it. The
// pointer must be taken before the move, which leaves the unique_ptr null, and it must not be used
// after the back end is gone.
EngineSetup WithAudio(RecordingAudio*& out) {
  EngineSetup setup;
  auto audio = std::make_unique<RecordingAudio>();
  out = audio.get();
  setup.audio = std::move(audio);
  return setup;
}

// Runs a real engine on the recording back end, so tests can compare what a player reports with
// what the back end was told to do.
class Audio : public ::testing::Test {
 protected:
  // Must be declared before engine: WithAudio writes to it while engine is being initialised.
  // Placed after, its own nullptr initialiser would run later and wipe the pointer.
  RecordingAudio* audio = nullptr;
  Engine engine{WithAudio(audio)};
  SceneTree& tree = engine.Tree();

  // A player on a new object, with its fields set before it wakes.
  AudioSource* MakePlayer(const std::string& clip, bool loop = true) {
    tree.BeginBuild();
    auto* source = tree.Create("BGM")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->_loop = loop;
    source->_volume = 0.4f;
    source->_pitch = 1.5f;
    tree.EndBuild();
    return source;
  }
};

TEST_F(Audio, PlaysOnEnableWithItsSettings) {
  auto* bgm = MakePlayer("Sound/Music_1");
  ASSERT_EQ(audio->started.size(), 1u);
  const auto& voice = audio->playing.at(audio->started[0]);
  EXPECT_EQ(voice.clip, "Sound/Music_1");
  EXPECT_FLOAT_EQ(voice.volume, 0.4f);
  EXPECT_FLOAT_EQ(voice.pitch, 1.5f);
  EXPECT_TRUE(voice.loop);
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_EQ(bgm->PlayCount(), 1);
}

TEST_F(Audio, HidingStopsAndShowingAgainRestartsFromTheBeginning) {
  auto* bgm = MakePlayer("Sound/Music_1");
  bgm->Object()->SetActive(false);
  EXPECT_EQ(audio->stopped, (std::vector<int>{1}));
  EXPECT_FALSE(bgm->IsPlaying());
  bgm->Object()->SetActive(true);
  // A second id means a new voice was started; resuming the old one would have left only id 1
  // here.
  EXPECT_EQ(audio->started, (std::vector<int>{1, 2}));
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_EQ(bgm->PlayCount(), 2);
  tree.Destroy(bgm->Object());
  // The frame lets the destruction finish; the voice must not outlive its object.
  engine.Frame(0.02);
  EXPECT_TRUE(audio->playing.empty());
}

TEST_F(Audio, PlayRestartsAndAMissingClipIsSilent) {
  auto* sfx = MakePlayer("Sound/Sfx_2", false);
  sfx->Play();
  // Voice 1 began when the object woke. Play stops it before starting voice 2, so one voice is
  // left, not two on top of each other.
  EXPECT_EQ(audio->stopped, (std::vector<int>{1}));
  EXPECT_EQ(audio->playing.size(), 1u);

  auto* mute = MakePlayer("Missing/Clip");
  // A clip that cannot be loaded leaves the player with an empty path.
  EXPECT_EQ(mute->ClipPath(), "");
  mute->Play();
  // Hiding and showing normally starts playback, so this checks the enable route as well as the
  // direct Play above. Neither may raise the count.
  mute->Object()->SetActive(false);
  mute->Object()->SetActive(true);
  EXPECT_EQ(mute->PlayCount(), 0);
  EXPECT_FALSE(mute->IsPlaying());
  EXPECT_EQ(audio->started.size(), 2u);  // only the two plays of the effect
}

TEST_F(Audio, VolumeIsClampedAndFollowsAPlayingVoice) {
  auto* bgm = MakePlayer("Sound/Music_1");
  bgm->SetVolume(0.7f);
  EXPECT_FLOAT_EQ(audio->playing.at(1).volume, 0.7f);
  // The value 3 is cut to 1 both in the field and in what reaches the back end.
  bgm->SetVolume(3);
  EXPECT_FLOAT_EQ(bgm->_volume, 1);
  EXPECT_FLOAT_EQ(audio->playing.at(1).volume, 1);
}

TEST_F(Audio, AHiddenPlayerRefusesToPlay) {
  auto* bgm = MakePlayer("Sound/Music_1");
  bgm->Object()->SetActive(false);
  bgm->Play();
  EXPECT_TRUE(audio->playing.empty());
}

TEST_F(Audio, ACopyPlaysItsOwnVoice) {
  auto* bgm = MakePlayer("Sound/Music_1");
  SceneObject* copy = tree.Instantiate(*bgm->Object(), nullptr);
  auto* copied = copy->GetComponent<AudioSource>();
  // This is the start the copy made for itself; a count carried over from the original would read
  // 2.
  EXPECT_EQ(copied->PlayCount(), 1);
  EXPECT_EQ(audio->playing.size(), 2u);
  copy->SetActive(false);
  EXPECT_TRUE(bgm->IsPlaying());
}

TEST_F(Audio, ClipsAreSharedWhileHeld) {
  auto first = AudioClips::Load("Sound/Sfx_9");
  auto again = AudioClips::Load("Sound/Sfx_9");
  // The back end makes a new object on every load, so equal pointers mean the second call was
  // answered from the clip still held by first.
  EXPECT_EQ(first, again);
  EXPECT_NE(AudioClips::Load("Sound/Sfx_6"), first);
  EXPECT_EQ(AudioClips::Load("Missing/Sfx"), nullptr);
}

TEST_F(Audio, ListenerSetsTheMasterVolumeWithinRange) {
  AudioListener::SetVolume(0.3f);
  EXPECT_FLOAT_EQ(audio->master, 0.3f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.3f);
  // Below the range the volume becomes 0, just as a player's volume is cut to 1 above it.
  AudioListener::SetVolume(-1);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0);
}

// The real null back end finds clips among the resource files.
TEST(AudioClipsFromResources, LoadsExistingFilesOnly) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("qm-audio-clips-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Sound");
  std::ofstream(folder / "Sound" / "Beep.wav") << "RIFF";
  EngineSetup setup;
  // The folder has to be added before the setup is moved into the engine.
  setup.resources.Add(folder);
  Engine engine{std::move(setup)};
  // The path has no extension; the lookup finds Beep.wav for it.
  auto clip = AudioClips::Load("Sound/Beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->file, folder / "Sound" / "Beep.wav");
  // Asking now, before Boop.wav exists, is what fixes the answer "missing" that the later checks
  // expect to stand.
  EXPECT_EQ(AudioClips::Load("Sound/Boop"), nullptr);
  // Each path is looked up once (a voice is set anew on every answer): the answer, found or
  // missing, stands while the game runs, whatever happens to the files since.
  clip.reset();
  std::filesystem::remove(folder / "Sound" / "Beep.wav");
  std::ofstream(folder / "Sound" / "Boop.wav") << "RIFF";
  // The file is deleted and the test's own reference dropped, so this can only succeed from the
  // remembered answer.
  auto again = AudioClips::Load("Sound/Beep");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->file, folder / "Sound" / "Beep.wav");
  EXPECT_EQ(AudioClips::Load("Sound/Boop"), nullptr);
  // Through a player, as the game sets its clips.
  auto* player = engine.Tree().Create("Voice")->AddComponent<AudioSource>();
  player->SetClip("Sound/Beep");
  EXPECT_EQ(player->ClipPath(), "Sound/Beep");
  player->SetClip("Sound/Boop");
  EXPECT_EQ(player->ClipPath(), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace eng
