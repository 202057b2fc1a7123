#include "engine/render/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"

namespace eng {
namespace {

// How many chosen controls the focus remembers to come back to.
constexpr size_t kChosenKept = 32;
// An arrow prefers what lies straight ahead: sideways distance counts this much more.
constexpr float kSidewaysWeight = 2;
// Two controls whose centres are closer in height than this share of the lower one's height
// stand in one row of the reading order.
constexpr float kRowShare = 0.5f;

struct Placed {
  SceneObject* control;
  Vec3 centre;
  float height;
};

TextInput* InputOf(const SceneObject* obj) {
  return obj ? obj->GetComponent<TextInput>() : nullptr;
}

bool TakesInput(const SceneObject& obj) {
  const auto* button = obj.GetComponent<Button>();
  if (button && !button->IsInteractive()) return false;
  const auto* input = obj.GetComponent<TextInput>();
  return !input || input->Enabled();
}

// Reading order: rows from the top, each left to right.
void SortForReading(std::vector<Placed>& placed) {
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.centre.y > b.centre.y; });
  for (size_t start = 0; start < placed.size();) {
    size_t end = start + 1;
    while (end < placed.size()) {
      const float tolerance = kRowShare * std::min(placed[start].height, placed[end].height);
      if (placed[start].centre.y - placed[end].centre.y > tolerance) break;
      ++end;
    }
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                     placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Placed& a, const Placed& b) { return a.centre.x < b.centre.x; });
    start = end;
  }
}

Vec3 CentreOf(const SceneObject* control, const std::vector<Placed>& placed) {
  for (const Placed& p : placed) {
    if (p.control == control) return p.centre;
  }
  return {};
}

std::vector<Placed> PlacedReachable(const DrawList& list) {
  std::vector<Placed> placed;
  for (const HitRegion& region : list.Regions()) {
    if (!region.control || !region.object) continue;
    const Vec3 size = region.rect.max - region.rect.min;
    if (size.x <= 0 || size.y <= 0) continue;  // an object that only receives messages
    // The walk only reads the tree; the caller holds it mutable.
    auto* control = const_cast<SceneObject*>(region.object);
    if (!TakesInput(*control)) continue;
    const Vec3 centre = region.rect.Centre();
    if (list.HitTest(centre) != control) continue;  // covered, or off screen
    Vec3 lo, hi;
    region.rect.ScreenBounds(lo, hi);
    placed.push_back({control, centre, hi.y - lo.y});
  }
  SortForReading(placed);
  return placed;
}

TextInput* EditedInput(SceneTree& tree) {
  TextInput* found = nullptr;
  tree.ForEach([&](SceneObject& obj) {
    auto* input = obj.GetComponent<TextInput>();
    if (!found && input && input->_selected && obj.ActiveInHierarchy()) found = input;
  });
  return found;
}

enum class Direction { None, Left, Right, Up, Down };

// The nearest control from `from` in the direction, preferring what lies straight ahead;
// null when none lies that way.
SceneObject* Toward(const std::vector<Placed>& placed, SceneObject* from, Direction direction) {
  const Vec3 origin = CentreOf(from, placed);
  SceneObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Placed& p : placed) {
    if (p.control == from) continue;
    const Vec3 d = p.centre - origin;
    float ahead = 0, sideways = 0;
    switch (direction) {
      case Direction::Left:
        ahead = -d.x, sideways = d.y;
        break;
      case Direction::Right:
        ahead = d.x, sideways = d.y;
        break;
      case Direction::Up:
        ahead = d.y, sideways = d.x;
        break;
      case Direction::Down:
        ahead = -d.y, sideways = d.x;
        break;
      case Direction::None:
        return nullptr;
    }
    if (ahead < 1) continue;
    const float score = ahead + kSidewaysWeight * std::fabs(sideways);
    if (score < bestScore) {
      bestScore = score;
      best = p.control;
    }
  }
  return best;
}

}  // namespace

std::vector<SceneObject*> KeyboardFocus::Reachable(const DrawList& list) {
  std::vector<SceneObject*> controls;
  for (const Placed& p : PlacedReachable(list)) controls.push_back(p.control);
  return controls;
}

bool KeyboardFocus::ArrowsClaimed() const {
  const SceneObject* owner = _arrowOwner.Get();
  return owner && owner->ActiveInHierarchy();
}

void KeyboardFocus::Handle(SceneTree& tree, const InputState& input, const LocalAdNetwork* ads) {
  for (const PointerEvent& e : input.Pointer()) {
    if (e.kind == PointerEvent::Kind::Down) _shown = false;  // a touch puts the ring away
  }
  const bool next = input.KeyDown(Key::Tab), previous = input.KeyDown(Key::BackTab);
  Direction way = Direction::None;
  if (input.KeyDown(Key::Left)) way = Direction::Left;
  if (input.KeyDown(Key::Right)) way = Direction::Right;
  if (input.KeyDown(Key::Up)) way = Direction::Up;
  if (input.KeyDown(Key::Down)) way = Direction::Down;
  if (ArrowsClaimed()) way = Direction::None;
  const bool arrow = way != Direction::None;
  const bool press = input.KeyDown(Key::Return) || input.KeyDown(Key::Space);
  const bool key = next || previous || arrow || press;
  if (!key && !_shown) return;
  // A selected text input keeps the keys that edit it; Tab and BackTab still leave it.
  if (EditedInput(tree) && !next && !previous) return;

  DrawList list;
  list.Build(tree, ads);
  const std::vector<Placed> placed = PlacedReachable(list);
  std::vector<SceneObject*> reachable;
  for (const Placed& p : placed) reachable.push_back(p.control);
  SceneObject* current = _focused.Get();
  const bool valid =
      current && std::find(reachable.begin(), reachable.end(), current) != reachable.end();

  if (!_shown) {
    _shown = true;
    if (!valid) {
      MoveTo(tree, previous && !reachable.empty() ? reachable.back() : Fallback(reachable), false);
      return;
    }
    if (!next && !previous && !arrow) return;  // Return or Space only show where it is
  } else if (!valid) {
    MoveTo(tree, Fallback(reachable), false);
    return;
  }
  if (!key) return;

  if (next || previous) {
    const auto at = std::find(reachable.begin(), reachable.end(), current) - reachable.begin();
    const auto n = static_cast<std::ptrdiff_t>(reachable.size());
    MoveTo(tree, reachable[static_cast<size_t>((at + (next ? 1 : n - 1)) % n)], true);
    return;
  }
  if (arrow) {
    if (SceneObject* target = Toward(placed, current, way)) MoveTo(tree, target, true);
    return;
  }
  // Return on a text input is the input's own (it ends the editing); Space begins it.
  if (TextInput* field = InputOf(current)) {
    if (input.KeyDown(Key::Space)) field->Select(true);
    return;
  }
  Remember(current);
  Button::DeliverPress(current);
  Button::DeliverClick(current);
}

SceneObject* KeyboardFocus::Fallback(const std::vector<SceneObject*>& reachable) const {
  for (auto it = _chosen.rbegin(); it != _chosen.rend(); ++it) {
    SceneObject* control = it->Get();
    if (control && std::find(reachable.begin(), reachable.end(), control) != reachable.end())
      return control;
  }
  return reachable.empty() ? nullptr : reachable.front();
}

void KeyboardFocus::Remember(SceneObject* control) {
  std::erase_if(_chosen, [&](const ObjRef& r) { return !r.Get() || r.Get() == control; });
  _chosen.emplace_back(control);
  if (_chosen.size() > kChosenKept) _chosen.erase(_chosen.begin());
}

void KeyboardFocus::MoveTo(SceneTree& tree, SceneObject* control, bool chosen) {
  SceneObject* before = _focused.Get();
  if (control == before) return;
  if (TextInput* left = InputOf(before)) left->Select(false);
  _focused = control;
  if (!control) return;
  if (chosen) Remember(control);
  // Typing goes to the input that has the focus, and to no other.
  if (TextInput* field = InputOf(control)) {
    tree.ForEach([&](SceneObject& obj) {
      if (auto* other = obj.GetComponent<TextInput>(); other && other != field) other->Select(false);
    });
    field->Select(true);
  }
}

SceneObject* Focus::Focused() {
  return Engine::Current().GetFocus().Focused();
}

void Focus::ClaimArrows(SceneObject* owner) {
  Engine::Current().GetFocus().ClaimArrows(owner);
}

void Focus::ReleaseArrows(const SceneObject* owner) {
  Engine::Current().GetFocus().ReleaseArrows(owner);
}

}  // namespace eng
