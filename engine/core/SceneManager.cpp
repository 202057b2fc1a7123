/*
 * Keeps builders by name and splits a scene change in two. Load only checks the name and queues an
 * operation; ApplyPending later clears the tree, runs one builder and marks the queued operations
 * done.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

namespace eng {

void SceneManager::Register(const std::string& name, Builder builder) {
  _builders[name] = std::move(builder);
}

std::vector<std::string> SceneManager::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : _builders) names.push_back(name);
  return names;
}

bool SceneManager::IsRegistered(const std::string& name) const { return _builders.count(name) > 0; }

std::shared_ptr<LoadOperation> SceneManager::Load(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '{}' is not registered; staying in '{}'", name, _active);
    return nullptr;
  }
  auto op = std::make_shared<LoadOperation>();
  op->sceneName = name;
  _pending.push_back(op);
  return op;
}

void SceneManager::ApplyPending(SceneTree& tree) {
  if (_pending.empty()) return;
  // Emptied before any scene code runs, so a Load made during the change waits for the next call.
  auto pending = std::move(_pending);
  _pending.clear();
  // Load("A") then Load("B") builds only B, yet both operations end as done.
  const std::string name = pending.back()->sceneName;
  tree.ClearScene();
  // Set before building, so the builder already sees the new name.
  _active = name;
  Log::Info("Scene '{}' loaded", name);
  tree.BeginBuild();
  _builders[name](tree);
  tree.EndBuild();
  tree.FlushDestroyed();
  for (auto& op : pending) op->isDone = true;
}

std::shared_ptr<LoadOperation> Scenes::Load(const std::string& name) {
  return Engine::Current().GetScenes().Load(name);
}

const std::string& Scenes::ActiveName() { return Engine::Current().GetScenes().ActiveName(); }

}  // namespace eng
