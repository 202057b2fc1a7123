#pragma once
// Scenes by name: a registry from name to builder. Loading replaces every object that is not
// marked to survive, at the end of the frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SceneTree;

struct LoadOperation {
  std::string sceneName;
  bool isDone = false;
};

class SceneManager {
 public:
  // A builder creates the scene's objects; their behaviours wake once it returns.
  using Builder = std::function<void(SceneTree&)>;

  void Register(const std::string& name, Builder builder);
  bool IsRegistered(const std::string& name) const;
  // Every registered scene name, in name order.
  std::vector<std::string> Names() const;
  // Asks for a scene change at the end of this frame (the last request of a frame wins).
  // A name that is not registered is logged and the current scene stays: null is returned.
  std::shared_ptr<LoadOperation> Load(const std::string& name);
  const std::string& ActiveName() const { return _active; }
  bool HasPending() const { return !_pending.empty(); }

  // Engine: clears the scene and builds the requested one, if any was requested.
  void ApplyPending(SceneTree& tree);

 private:
  std::map<std::string, Builder> _builders;
  std::string _active;
  std::vector<std::shared_ptr<LoadOperation>> _pending;
};

class Scenes {
 public:
  static std::shared_ptr<LoadOperation> Load(const std::string& name);
  static const std::string& ActiveName();
};

}  // namespace eng
