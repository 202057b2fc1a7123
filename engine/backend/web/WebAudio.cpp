/*
 * Wraps another audio back end so that clips can be played before their files are there. LoadClip
 * returns a clip at once, with a shared state in its data; for a listed file it also starts a
 * fetch. Play hands an arrived clip to the inner back end, or records a waiting voice. When the
 * bytes come, Arrived writes them to the local folder, loads the clip through the inner back end
 * and starts the waiting voices. Tick ages those voices and removes the ones that have ended or
 * waited too long.
 */
#include "engine/backend/web/WebAudio.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

// Owned through the clip's data pointer, so it lives as long as a clip or a voice holding that
// clip does.
struct WebAudio::Fetched {
  enum class State { OnItsWay, Arrived, Failed };
  WebAudio* owner = nullptr;  // cleared when the back end goes first
  std::string resourcePath;
  std::string file;  // under the resource folder, with its extension
  State state = State::OnItsWay;
  std::shared_ptr<AudioClip> inner;  // the inner back end's clip, once arrived
};

// Heap-allocated for the browser's callback. The weak pointer lets a clip dropped during its fetch
// be freed; the answer then finds nothing to fill.
struct WebAudio::Arrival {
  std::weak_ptr<Fetched> fetched;
};

WebAudio::WebAudio(std::unique_ptr<AudioBackend> inner,
                   std::unordered_map<std::string, std::string> remote, std::string baseUrl,
                   std::string localFolder)
    : _inner(std::move(inner)),
      _remote(std::move(remote)),
      _baseUrl(std::move(baseUrl)),
      _localFolder(std::move(localFolder)) {}

WebAudio::~WebAudio() {
  // A file that arrives after the back end is gone is dropped.
  for (auto& weak : _fetching) {
    if (auto held = weak.lock()) held->owner = nullptr;
  }
  _voices.clear();
}

// Splits on white space, so a path cannot contain any. A line with fewer than two fields is
// skipped, and a repeated path keeps its last version.
std::unordered_map<std::string, std::string> WebAudio::ParseRemoteList(const std::string& text) {
  std::unordered_map<std::string, std::string> remote;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string path, version;
    if (fields >> path >> version) remote[path] = version;
  }
  return remote;
}

// Every clip of this back end holds a Fetched: arrived at once for a clip inside the package.
std::shared_ptr<AudioClip> WebAudio::LoadClip(const std::string& resourcePath) {
  std::string file;
  // With both files listed, the .ogg is taken because it is tried first.
  for (const char* extension : {".ogg", ".wav"}) {
    if (_remote.count(resourcePath + extension)) {
      file = resourcePath + extension;
      break;
    }
  }
  if (file.empty()) {
    auto inner = _inner->LoadClip(resourcePath);
    if (!inner) return nullptr;
    auto fetched = std::make_shared<Fetched>();
    fetched->resourcePath = resourcePath;
    fetched->state = Fetched::State::Arrived;
    fetched->inner = inner;
    // A copy keeps the inner clip's details while its data is replaced; Play casts that data to
    // Fetched, so the inner clip itself must stay untouched for the inner back end.
    auto clip = std::make_shared<AudioClip>(*inner);
    clip->data = fetched;
    return clip;
  }

  auto fetched = std::make_shared<Fetched>();
  fetched->owner = this;
  fetched->resourcePath = resourcePath;
  fetched->file = file;
  // States whose clips are gone are pruned at each new fetch, which keeps the list from growing
  // with every load.
  std::erase_if(_fetching, [](const auto& weak) { return weak.expired(); });
  _fetching.push_back(fetched);

  auto clip = std::make_shared<AudioClip>();
  clip->resourcePath = resourcePath;
  clip->file = std::filesystem::path(_localFolder) / file;
  clip->data = fetched;

  // Kept by the browser (IndexedDB) under its address: a file whose content changes gets a
  // new version, and so a new address.
  const std::string url = _baseUrl + file + "?v=" + _remote[file];
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_PERSIST_FILE;
  attr.userData = new Arrival{fetched};
  // Captures nothing, so it converts to the plain function pointer the fetch expects. The
  // unique_ptr frees the Arrival on success and on error, whether or not the clip is still held.
  const auto done = [](emscripten_fetch_t* fetch) {
    std::unique_ptr<Arrival> arrival(static_cast<Arrival*>(fetch->userData));
    auto held = arrival->fetched.lock();
    const bool ok = fetch->status >= 200 && fetch->status < 300;
    if (held && held->owner) {
      held->owner->Arrived(*held, fetch->data, static_cast<size_t>(fetch->numBytes), ok);
    }
    emscripten_fetch_close(fetch);
  };
  attr.onsuccess = done;
  attr.onerror = done;
  emscripten_fetch(&attr, url.c_str());
  return clip;
}

void WebAudio::Arrived(Fetched& fetched, const char* bytes, size_t size, bool ok) {
  if (ok) {
    const std::filesystem::path local = std::filesystem::path(_localFolder) / fetched.file;
    std::error_code ec;
    std::filesystem::create_directories(local.parent_path(), ec);
    std::ofstream out(local, std::ios::binary);
    out.write(bytes, static_cast<std::streamsize>(size));
    ok = static_cast<bool>(out);
  }
  // The file must be written first: the inner back end is given only the resource path, not the
  // bytes. A failed write or load ends in Failed, like a failed fetch.
  if (ok) {
    fetched.inner = _inner->LoadClip(fetched.resourcePath);
    ok = fetched.inner != nullptr;
  }
  fetched.state = ok ? Fetched::State::Arrived : Fetched::State::Failed;
  if (!ok) Log::Warn("Sound {} could not be fetched: it plays nothing", fetched.file);
  StartWaiting();
}

int WebAudio::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) {
  if (!clip) return -1;
  Voice voice{clip, -1, volume, pitch, loop, 0};
  const auto fetched = std::static_pointer_cast<Fetched>(clip->data);
  if (!fetched || fetched->state == Fetched::State::Failed) return -1;
  if (fetched->state == Fetched::State::Arrived) {
    voice.inner = _inner->Play(fetched->inner, volume, pitch, loop);
    if (voice.inner < 0) return -1;
  }
  // Voices have ids of their own because a waiting one has no inner id yet.
  const int id = ++_lastId;
  _voices[id] = std::move(voice);
  return id;
}

// Looks at every voice without an inner one, as several may wait on the same clip. One that waited
// too long stays at -1; IsPlaying then reports false and the next Tick removes it.
void WebAudio::StartWaiting() {
  for (auto& [id, voice] : _voices) {
    if (voice.inner >= 0) continue;
    const auto fetched = std::static_pointer_cast<Fetched>(voice.clip->data);
    if (fetched->state != Fetched::State::Arrived) continue;
    voice.clip->lengthSeconds = fetched->inner->lengthSeconds;
    if (voice.loop || voice.waited <= kLatestStart) {
      voice.inner = _inner->Play(fetched->inner, voice.volume, voice.pitch, voice.loop);
    }
  }
}

void WebAudio::Stop(int voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  if (it->second.inner >= 0) _inner->Stop(it->second.inner);
  _voices.erase(it);
}

void WebAudio::SetVoiceVolume(int voice, float volume) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  // Stored even while the clip is on its way, so that the voice starts at the latest volume.
  it->second.volume = volume;
  if (it->second.inner >= 0) _inner->SetVoiceVolume(it->second.inner, volume);
}

bool WebAudio::IsPlaying(int voice) const {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return false;
  const Voice& v = it->second;
  if (v.inner >= 0) return _inner->IsPlaying(v.inner);
  // On its way: playing, as far as the game can tell, while it may still start.
  const auto fetched = std::static_pointer_cast<Fetched>(v.clip->data);
  return fetched->state == Fetched::State::OnItsWay && (v.loop || v.waited <= kLatestStart);
}

void WebAudio::Tick(double dt) {
  _inner->Tick(dt);
  for (auto& [id, voice] : _voices) {
    // With steps of 0.5 s, a voice that does not loop can still start at 1.5 s waited; at 2.0 s it
    // is over kLatestStart and is erased below.
    if (voice.inner < 0) voice.waited += dt;
  }
  std::erase_if(_voices, [&](const auto& entry) { return !IsPlaying(entry.first); });
}

}  // namespace eng
