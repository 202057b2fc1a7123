/*
 * A node of the scene tree: it owns its children and behaviours, while the tree owns the roots and
 * is told of changes in activity, parent and components. Transforms are stored relative to the
 * parent and world values are worked out on request by climbing to the root. Persistence is
 * likewise read from the root.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

namespace eng {

SceneObject::SceneObject(SceneTree& tree, std::string name)
    : _tree(&tree), _id(tree.NextId()), _name(std::move(name)), _alive(std::make_shared<char>(0)) {}

SceneObject::~SceneObject() {
  // Goes first, so that references to this object already read as null while its children and
  // behaviours are destroyed.
  _alive.reset();
  _children.clear();
  _behaviours.clear();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _tree->OnActiveChanged(this);
}

void SceneObject::MarkPersistent() {
  SceneObject* root = this;
  while (root->_parent) root = root->_parent;
  if (root != this) Log::Warn("'{}' kept across scenes through its root '{}'", _name, root->_name);
  _tree->MakePersistent(root);
}

bool SceneObject::IsPersistent() const {
  const SceneObject* root = this;
  while (root->_parent) root = root->_parent;
  return root->_persistent;
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == _parent) return;
  // A cycle would make the climbs to the root endless.
  if (parent && (parent == this || parent->IsDescendantOf(this))) {
    Log::Error("'{}' cannot be put under its own descendant '{}'", _name, parent->_name);
    return;
  }
  auto self = _tree->Detach(this);
  if (parent) {
    _parent = parent;
    // Under a parent the root's flag counts, so the object's own is dropped.
    _persistent = false;
    parent->_children.push_back(std::move(self));
  } else {
    _tree->AttachRoot(std::move(self), false);
  }
  _tree->OnParentChanged(this);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = _parent; p; p = p->_parent) {
    if (p == ancestor) return true;
  }
  return false;
}

size_t SceneObject::SiblingCount() const {
  if (_parent) return _parent->_children.size();
  return (_persistent ? _tree->PersistentRoots() : _tree->SceneRoots()).size();
}

int SceneObject::SiblingIndex() const {
  const auto& list = _parent ? _parent->_children
                             : (_persistent ? _tree->PersistentRoots() : _tree->SceneRoots());
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!_parent) return;  // roots keep their creation order
  auto& list = _parent->_children;
  const int from = SiblingIndex();
  // The target is the index after removal: in A B C D, moving A to 2 gives B C A D, and an index
  // of 9 is clamped to 3.
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from < 0 || from == to) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(self));
}

// Walks one name per slash-separated part, taking the first child in sibling order when names
// repeat. An empty path gives the object itself.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->_children) {
      if (c->_name == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::CreateChild(std::string name) { return _tree->Create(std::move(name), this); }

Affine2 SceneObject::WorldMatrix() const {
  // The parent's matrix stands on the left, so the local transform is applied first.
  return _parent ? _parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 SceneObject::WorldPosition() const {
  return _parent ? _parent->WorldMatrix().Apply(_localPosition) : _localPosition;
}

void SceneObject::SetWorldPosition(Vec3 p) {
  _localPosition = _parent ? _parent->WorldMatrix().InverseApply(p) : p;
}

void SceneObject::Translate(Vec3 delta, Space space) {
  if (space == Space::World) {
    SetWorldPosition(WorldPosition() + delta);
  } else {
    // Only the object's own turn is applied, not its scale: turned by 90 degrees, a delta of (1,
    // 0) adds (0, 1) to the local position.
    const Affine2 rot = Affine2::Compose({}, _euler.z, {1, 1, 1});
    _localPosition += rot.ApplyLinear(delta);
  }
}

Behaviour* SceneObject::Attach(std::unique_ptr<Behaviour> b) {
  Behaviour* raw = b.get();
  raw->_object = this;
  raw->_leaving = _destroyPending;
  _behaviours.push_back(std::move(b));
  // A changed generation makes cached component lookups start anew.
  ++_componentGeneration;
  _tree->OnComponentAdded(this, raw);
  return raw;
}

// Only flags the behaviour; it stays in the list, so a SendMessage loop under way keeps its
// indices.
void SceneObject::MarkDestroyed(Behaviour* b) {
  if (b->_destroyed) return;
  b->_destroyed = true;
  ++_componentGeneration;
}

bool SceneObject::SendMessage(std::string_view name, MessageArg arg) {
  if (!_activeInHierarchy) {
    Log::Error("Message '{}' not delivered: '{}' is inactive", name, _name);
    return false;
  }
  bool handled = false;
  // Handlers may add behaviours; walk by index over the ones present now.
  const size_t n = _behaviours.size();
  // The second bound covers a list that shrinks while a handler runs.
  for (size_t i = 0; i < n && i < _behaviours.size(); ++i) {
    Behaviour* b = _behaviours[i].get();
    if (b->_destroyed) continue;
    // No short circuit: later behaviours get the message even after one has handled it.
    handled |= b->Receive(name, arg);
  }
  if (!handled) Log::Error("Message '{}' has no receiver on '{}'", name, _name);
  return handled;
}

}  // namespace eng
