#pragma once
// Keeps a layout rectangle as wide as its parent less a padding on each side, up to a
// maximum width; optionally square, and optionally with a seven-column grid whose cells
// share the width.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "engine/ui/Grid.h"
#include "engine/ui/LayoutRect.h"

namespace qm {

class WidthUpdateLayout : public eng::Behaviour {
 public:
  static constexpr int kGridColumns = 7;

  bool padding = false;
  float paddingValue = 0;  // on each side
  bool maxWidth = false;
  float maxWidthValue = 0;
  bool isGridLayout = false;
  bool isSameHeight = false;

  void Start() override;
  void Update() override;

 private:
  float TargetWidth() const;

  eng::CompRef<eng::LayoutRect> _rect;
  eng::CompRef<eng::LayoutRect> _parentRect;
  eng::CompRef<eng::Grid> _grid;
};

}  // namespace qm
