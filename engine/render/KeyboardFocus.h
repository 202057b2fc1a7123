#pragma once
// Playing without a mouse: a keyboard focus on one control at a time, drawn by the engine as
// a ring around it, for every scene alike.
//
// The controls that can take the focus are those a finger could press at this moment: the
// buttons and text inputs drawn on screen whose centre takes a touch (the draw list's hit
// rule), enabled ones only. So a panel drawn over the screen with its backdrop leaves only its
// own controls, and the focus stays on the topmost panel without any panel saying so.
//
// Keys, each acting once per press:
// - Tab / BackTab (Shift+Tab): the next / previous control in reading order (rows from the
//   top, left to right within a row), wrapping around;
// - the arrow keys: the nearest control in that direction (none there: the focus stays). A
//   game in play that steers with the arrows claims them (ClaimArrows) and they move nothing;
// - Return and Space: press the focused control as a tap would (press, then click). A text
//   input takes the focus by being selected, so typing goes to it; while one is selected,
//   Space types, Return ends the editing (PointerDispatcher) and the arrows stay with it.
//
// The ring shows from the first of these keys on and hides at the next touch or click, as a
// browser's focus does; a key that finds the ring hidden shows it first (Return and Space then
// press nothing). When the focused control can no longer be reached (its panel closed, a
// panel opened over it), the focus goes back to the last control the player chose that can,
// else to the first control in reading order.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"

namespace eng {

class DrawList;
class InputState;
class LocalAdNetwork;
class SceneObject;
class SceneTree;

class KeyboardFocus {
 public:
  // This frame's keys, first in the input phase (before PointerDispatcher, which ends the
  // editing of an input on Return).
  void Handle(SceneTree& tree, const InputState& input, const LocalAdNetwork* ads);

  SceneObject* Focused() const { return _focused.Get(); }
  // The control the ring is drawn around; null while the ring is hidden.
  const SceneObject* RingTarget() const { return _shown ? _focused.Get() : nullptr; }
  bool RingShown() const { return _shown; }

  // While `owner` is active, the arrow keys belong to it and move no focus.
  void ClaimArrows(SceneObject* owner) { _arrowOwner = owner; }
  // Gives the arrows back, if `owner` holds them.
  void ReleaseArrows(const SceneObject* owner) {
    if (_arrowOwner == owner) _arrowOwner = nullptr;
  }
  bool ArrowsClaimed() const;

  // The controls that can take the focus in the drawing `list`, in reading order.
  static std::vector<SceneObject*> Reachable(const DrawList& list);

 private:
  // A control of the list that still takes the focus (the one chosen last that does, or the
  // first), or null when there is none.
  SceneObject* Fallback(const std::vector<SceneObject*>& reachable) const;
  // Moves the focus; `chosen`: the player's own move, remembered to come back to.
  void MoveTo(SceneTree& tree, SceneObject* control, bool chosen);
  void Remember(SceneObject* control);

  ObjRef _focused;
  bool _shown = false;
  std::vector<ObjRef> _chosen;  // the controls the player moved to or pressed, latest last
  ObjRef _arrowOwner;
};

// The running engine's keyboard focus (Engine::GetFocus), for game code.
class Focus {
 public:
  static SceneObject* Focused();
  static void ClaimArrows(SceneObject* owner);
  static void ReleaseArrows(const SceneObject* owner);
};

}  // namespace eng
