#pragma once
// Scrolls a long list (the stage buttons of a page, the pre-lesson chart) up and down by a
// step, gliding its object: the list's children below `_lowestShown` (in the list's own
// units, at rest) come into view by scrolling down, and the list never scrolls past its last
// child or above its resting place.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace qm {

class ListScroll : public eng::Behaviour {
 public:
  ListScroll();

  float _step = 480;          // how far one scroll moves the list
  float _lowestShown = -640;  // the lowest child position still in view at rest

  void Awake() override;

  void ScrollDown();  // later entries come into view
  void ScrollUp();    // back toward the first entries

  // How far the list can move from rest: 0 when every child is in view.
  float MaxOffset() const;

 private:
  void MoveTo(float offset);
  eng::Vec3 _rest;
  float _offset = 0;
};

}  // namespace qm
