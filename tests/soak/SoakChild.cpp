// The game as the crash soak runs it: the quillmoor program itself (same command line, same
// scenes, same store), which also writes every store event to a side file as it happens, so
// that the soak can tell, after killing it, what had reached the database:
//
//   W <tab> key <tab> type <tab> value    a set, now in memory (not yet on disk)
//   C <tab> key <tab> type <tab> value    that value is committed to the database
//
// type is i, f or s; the value is in the store's text form (ints in decimal, floats in
// shortest form), with "\\", tab and line breaks escaped as \\\\, \\t, \\n and \\r. Each line
// is one write to a file opened for appending, so a kill leaves whole lines and at most a
// cut last one. The file is named by the environment variable QM_SOAK_EVENTS.
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/services/PrefStore.h"
#include "game/scenes/GameScenes.h"

namespace {

int gEvents = -1;

char TypeLetter(eng::PrefStore::Type type) {
  switch (type) {
    case eng::PrefStore::Type::Int: return 'i';
    case eng::PrefStore::Type::Float: return 'f';
    case eng::PrefStore::Type::String: return 's';
  }
  return '?';
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

void Record(char kind, std::string_view key, char type, std::string_view text) {
  std::string line;
  line.reserve(key.size() + text.size() + 8);
  line += kind;
  line += '\t';
  line += Escaped(key);
  line += '\t';
  line += type;
  line += '\t';
  line += Escaped(text);
  line += '\n';
  size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(gEvents, line.data() + written, line.size() - written);
    if (n <= 0) std::abort();  // the soak cannot judge a run whose record is incomplete
    written += static_cast<size_t>(n);
  }
}

// The scenes of the game; on the engine's own scene list, the store's observers too.
void RegisterAndObserve(eng::SceneManager& scenes) {
  qm::RegisterGameScenes(scenes);
  eng::Engine* engine = eng::Engine::CurrentOrNull();
  if (!engine || &engine->GetScenes() != &scenes) return;
  eng::PrefStore& store = engine->GetStore();
  store.SetWriteObserver([&store](std::string_view key) {
    const auto type = store.TypeOf(key);
    const auto text = store.TextOf(key);
    if (type && text) Record('W', key, TypeLetter(*type), *text);
  });
  store.SetCommitObserver([](std::string_view key, const eng::PrefStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
      Record('C', key, 'i', std::to_string(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
      Record('C', key, 'f', fmt::format("{}", *f));
    } else {
      Record('C', key, 's', std::get<std::string>(value));
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const char* events = std::getenv("QM_SOAK_EVENTS");
  if (!events) {
    std::fputs("qm_soak_child: QM_SOAK_EVENTS names no file\n", stderr);
    return 2;
  }
  gEvents = ::open(events, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (gEvents < 0) {
    std::perror(events);
    return 2;
  }
  qm::GameApp app(RegisterAndObserve);
  return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
