#pragma once
// Drawing the scene. The null back end of headless runs draws nothing; the window's back
// end draws every active widget in hierarchy order.
#include <filesystem>
#include <string>

namespace eng {

class SceneTree;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  // Whether frames can be drawn (and so screenshots taken).
  virtual bool CanRender() const = 0;
  // Draws one frame of the tree.
  virtual void Present(const SceneTree& tree) = 0;
  // Saves the last drawn frame as PNG; false with a reason when that is not possible.
  virtual bool SaveScreenshot(const std::filesystem::path& file, std::string* error) = 0;
};

class NullRenderer final : public RenderBackend {
 public:
  const char* Name() const override { return "null"; }
  bool CanRender() const override { return false; }
  void Present(const SceneTree&) override {}
  bool SaveScreenshot(const std::filesystem::path&, std::string* error) override {
    if (error) *error = "rendering is unavailable in this build (no drawing back end)";
    return false;
  }
};

}  // namespace eng
