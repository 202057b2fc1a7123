#pragma once
// The drawing walk: visits the tree in hierarchy order (the active scene's roots, then the
// persistent roots, so overlays such as the ad video are on top), active objects only, and
// produces draw commands and hit regions, topmost last. Per object: its sprite, then its
// label, then its input, then its children. Objects entirely off screen are skipped.
//
// An Animator offsets the drawing of its object and everything below it (position, scale,
// angle, alpha, flash); a LayoutRect's alpha fades its object and everything below it.
// A button draws its sprite darker while pressed and grey while disabled.
//
// Hit rule: a touch goes to the topmost button or input whose rectangle contains it. A
// sprite drawn later than that control covers it when it is drawn with an alpha above 0.5
// (a panel's backdrop) and is not part of the control (a descendant of it, such as its icon);
// labels never cover. Visible ad banners cover what is below them. A disabled button still
// takes the touch (and ignores it), as a finger would find it.
//
// The keyboard focus (KeyboardFocus.h) is drawn last, over everything: a ring around the
// drawn rectangle of the focused control.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawCommand.h"

namespace eng {

class Button;
class Label;
class LocalAdNetwork;
class SceneObject;
class Sprite;
class TextInput;
class SceneTree;

class DrawList {
 public:
  static constexpr float kWidth = 720, kHeight = 1280;  // the UI space shown on screen
  static constexpr float kHalfWidth = kWidth / 2, kHalfHeight = kHeight / 2;
  static constexpr float kCoverAlpha = 0.5f;  // sprites above this alpha cover controls
  // The focus ring: its frame's width and its distance from the control's edge (UI units),
  // and its colour (with a dark rim, it stands out on light and dark art alike).
  static constexpr float kFocusRingWidth = 6, kFocusRingGap = 4;
  static constexpr Color kFocusRingColor{1.0f, 0.84f, 0.0f, 1};

  // Rebuilds the commands and regions from the tree (and the visible banners of ads), with
  // the focus ring around `focusRing` when it is drawn.
  void Build(const SceneTree& tree, const LocalAdNetwork* ads = nullptr,
             const SceneObject* focusRing = nullptr);
  const std::vector<DrawCommand>& Commands() const { return _commands; }
  const std::vector<HitRegion>& Regions() const { return _regions; }

  // The topmost button or input that takes a touch at the point, or null.
  SceneObject* HitTest(Vec3 uiPoint) const;
  // What takes a touch at the point instead of obj: nullopt when the touch reaches obj (for a
  // button or input, or an object inside one: when that control takes it; for any other
  // object: when nothing unrelated to it is drawn above it there), else the name of what
  // covers it.
  std::optional<std::string> CoverAt(const SceneObject* obj, Vec3 uiPoint) const;

  static bool OnScreen(Vec3 uiPoint) {
    return uiPoint.x >= -kHalfWidth && uiPoint.x <= kHalfWidth && uiPoint.y >= -kHalfHeight &&
           uiPoint.y <= kHalfHeight;
  }

 private:
  struct Inherited {
    Affine2 transform;
    float alpha = 1;
    float flash = 0;
    int order = 0;  // the object's place in the walk
  };
  void Visit(const SceneObject& obj, const Inherited& parent);
  void AddSprite(const SceneObject& obj, const Sprite& sprite, const Button* button,
                 const PlacedRect& rect, const Inherited& here);
  void AddLabel(const SceneObject& obj, const Label& label, const PlacedRect& rect,
                const Inherited& here);
  void AddInput(const SceneObject& obj, const TextInput& input, const PlacedRect& rect,
                const Inherited& here);
  void AddBanners(const LocalAdNetwork& ads);
  void AddFocusRing(const PlacedRect& around);
  // The topmost region at the point, with a control's own parts seen as the control.
  const HitRegion* TopmostAt(Vec3 uiPoint) const;

  std::vector<DrawCommand> _commands;
  std::vector<HitRegion> _regions;
  int _visited = 0;  // active objects walked so far
  const SceneObject* _focusRing = nullptr;
  std::optional<PlacedRect> _focusRect;  // where the focused control was drawn
};

// The transform an object is drawn with relative to its parent: its local transform with
// its animator's offset on top.
Affine2 DrawnLocalMatrix(const SceneObject& obj);

// The topmost button or input at the point in the current drawing of tree (with the current
// engine's ad banners), or null.
SceneObject* HitTest(const SceneTree& tree, Vec3 uiPoint);

// Where a finger aims at obj: the centre of its drawn rectangle (its drawn origin without
// one); nullopt when obj is not active or that point is off screen.
std::optional<Vec3> OnScreenCentre(const SceneObject* obj);

}  // namespace eng
