#pragma once
// What the drawing walk produces: commands in UI units (720 x 1280, origin at the screen
// centre, y up) and the regions that take pointer input. Each command carries the rectangle
// of its object in the object's own units and the transform that places it on screen, so
// rotation and scale reach the back end unchanged.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace eng {

class SceneObject;

// A rectangle in an object's own units, placed on screen by a transform.
struct PlacedRect {
  Affine2 transform;  // object units -> UI units (world matrix with animator offsets)
  Vec3 min, max;      // corners of the rectangle in object units

  Vec3 Centre() const { return transform.Apply(Vec3::Lerp(min, max, 0.5f)); }
  // The axis-aligned bounds of the placed rectangle in UI units.
  void ScreenBounds(Vec3& lo, Vec3& hi) const;
  bool Contains(Vec3 uiPoint) const;
  // Rotation of the placed rectangle, degrees counter-clockwise (read from its y axis, so a
  // mirrored rectangle is not taken for one turned upside down).
  float Angle() const;
  // Whether the transform mirrors (a negative scale on one axis).
  bool Mirrored() const { return transform.a * transform.d - transform.b * transform.c < 0; }
  bool operator==(const PlacedRect&) const = default;
};

struct DrawCommand {
  enum class Kind {
    Sprite,  // a named image (or, when missing, a rounded rectangle) tinted by `color`
    Text,    // a block of text laid out in the rectangle
    Fill,    // a plain rectangle in `color` (carets, ad banners)
    Ring,    // the keyboard focus: a frame of `ringWidth` in `color` inside the rectangle's
             // edge, with a dark rim of `ringWidth` / 2 outside it
  };

  Kind kind = Kind::Fill;
  const SceneObject* object = nullptr;  // what it was drawn for; null for ad banners
  PlacedRect rect;
  Color color;      // tint, text colour or fill, with the alphas above it applied
  float flash = 0;  // 0..1: how much to whiten (an animator's hit flash)

  float ringWidth = 0;  // a ring's frame, in UI units

  // --- sprites ---
  std::string sprite;
  float fillAmount = 1;
  Sprite::Fill fill = Sprite::Fill::Horizontal;

  // --- text ---
  std::string text;  // with colour markup when `markup` is set
  bool markup = true;
  int fontSize = 32;  // in UI units, before the transform's scale
  Label::Align align = Label::Align::Center;
  Label::Effect effect = Label::Effect::None;
  Color effectColor{0, 0, 0, 1};  // as the label sets it: the text's fade applies on drawing
  bool bold = false;
  float lineSpacing = 1.2f;
  bool caret = false;  // a caret after the text (a selected input)
  // How the text meets its rectangle's width (the drawing back end measures and fits it).
  Label::Fit fit = Label::Fit::Overflow;
  int minFontSize = Label::kReadableFontSize;

  // The text split into runs of one colour; one run of `color` when markup is off.
  std::vector<Label::Run> Runs() const;
  // Whether o draws exactly the same pixels (every field but the object it was made for).
  bool DrawsLike(const DrawCommand& o) const { return rect == o.rect && LooksLike(o); }
  // Whether o draws the same, placed where its own rectangle is (every field but the object
  // and the rectangle).
  bool LooksLike(const DrawCommand& o) const;
};

// A region that takes pointer input (a button or input: `control`) or covers what is drawn
// below it (an opaque sprite, an ad banner).
struct HitRegion {
  const SceneObject* object = nullptr;  // null for ad banners
  PlacedRect rect;
  bool control = false;
  int order = 0;  // place of its object in the walk (banners come after every object)
};

}  // namespace eng
