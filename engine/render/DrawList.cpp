/*
 * Flattens the scene tree into draw commands and hit regions, then answers from the regions what a
 * touch at a point reaches. Build walks the tree depth first, handing transform, alpha and flash
 * down from parent to child, and then appends the ad banners and the focus ring. Later entries lie
 * on top, so the hit queries scan the regions from the back. The member queries read what the last
 * Build stored, so Build has to run first and again after the tree changes. The free functions
 * need no list from the caller: one builds its own, the others compose the matrices directly.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
// How a disabled button's sprite is greyed: its luminance, darkened.
constexpr float kDisabledShade = 0.75f;
// Text inputs: inner margin, text colours, and the largest font that fits their height.
constexpr float kInputPadding = 14;
constexpr Color kInputText{0.08f, 0.08f, 0.1f, 1};
constexpr Color kInputPlaceholder{0.45f, 0.45f, 0.5f, 1};
constexpr float kInputFontOfHeight = 0.55f;
constexpr int kInputMaxFont = 34;
constexpr const char* kPasswordDot = "\xE2\x97\x8F";  // U+25CF BLACK CIRCLE
// Ad banners, in UI units (two units per density-independent pixel of a phone).
constexpr float kFullBannerHeight = 100;
constexpr float kRectangleWidth = 600, kRectangleHeight = 500;
constexpr Color kBannerColor{0.16f, 0.17f, 0.2f, 1};
constexpr Color kBannerText{0.75f, 0.76f, 0.8f, 1};

const Animator* ActiveAnimator(const SceneObject& obj) {
  const auto* anim = obj.GetComponent<Animator>();
  return anim && anim->Enabled() ? anim : nullptr;
}

Affine2 LocalWithAnimator(const SceneObject& obj, const Animator* anim) {
  if (!anim) return obj.LocalMatrix();
  const Vec3 s = obj.LocalScale();
  // Position and angle are added while scale multiplies, so an object at scale 2 with an animator
  // scale of 1.5 is drawn at 3.
  return Affine2::Compose(obj.LocalPosition() + anim->_offset, obj.EulerAngles().z + anim->_angle,
                          {s.x * anim->_scale.x, s.y * anim->_scale.y, s.z});
}

PlacedRect Place(const Affine2& transform, const LayoutRect& rect) {
  // The pivot is a fraction of the size and marks where the object's origin lies in the rectangle:
  // width 200 with pivot 0.5 spans -100 to 100, with pivot 0 it spans 0 to 200.
  const Vec3 min{-rect._pivot.x * rect._width, -rect._pivot.y * rect._height};
  return {transform, min, {min.x + rect._width, min.y + rect._height}};
}

// Tests the axis-aligned bounds, so a rotated rectangle near a corner of the screen may be kept
// although no part of it shows. The error is on the side of drawing too much.
bool TouchesScreen(const PlacedRect& rect) {
  Vec3 lo, hi;
  rect.ScreenBounds(lo, hi);
  return hi.x >= -DrawList::kHalfWidth && lo.x <= DrawList::kHalfWidth &&
         hi.y >= -DrawList::kHalfHeight && lo.y <= DrawList::kHalfHeight;
}

Color Greyed(Color c) {
  // The weights add up to 1, so white becomes a grey of 0.75. Alpha is kept, so a faded button
  // stays faded when disabled.
  const float l = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * kDisabledShade;
  return {l, l, l, c.a};
}

Color ButtonTint(const Button* button, Color c) {
  if (!button) return c;
  // Checked before the pressed state, so a button disabled while held down turns grey instead of
  // showing its pressed tint.
  if (!button->IsInteractive()) return Greyed(c);
  if (!button->IsPressed()) return c;
  const Color& t = button->_pressedTint;
  return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

std::string Dots(size_t count) {
  std::string dots;
  for (size_t i = 0; i < count; ++i) dots += kPasswordDot;
  return dots;
}

// The search starts at obj itself and climbs, so a button yields itself and an icon inside it
// yields the button.
const SceneObject* ControlOf(const SceneObject* obj) {
  for (const SceneObject* o = obj; o; o = o->Parent()) {
    if (o->GetComponent<Button>() || o->GetComponent<TextInput>()) return o;
  }
  return nullptr;
}

bool Related(const SceneObject* a, const SceneObject* b) {
  return a == b || a->IsDescendantOf(b) || b->IsDescendantOf(a);
}

// The place of obj in the walk's order (active objects, scene before persistent), or -1.
int WalkIndex(const SceneObject* obj) {
  // This count must follow the same order and skip the same objects as Visit, because CoverAt
  // compares it with the order stored in the regions.
  int index = 0;
  bool found = false;
  const std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
    // Once obj is found the remaining calls return at once, which keeps index at its place while
    // the recursion unwinds.
    if (found || !o.ActiveInHierarchy()) return;
    if (&o == obj) {
      found = true;
      return;
    }
    ++index;
    for (size_t i = 0; i < o.ChildCount(); ++i) visit(*o.Child(i));
  };
  const SceneTree& tree = obj->Tree();
  for (const auto& root : tree.SceneRoots()) visit(*root);
  for (const auto& root : tree.PersistentRoots()) visit(*root);
  return found ? index : -1;
}

}  // namespace

// --- placed rectangles ---

void PlacedRect::ScreenBounds(Vec3& lo, Vec3& hi) const {
  // The four corners placed, as Affine2::Apply places them, in plain numbers: this runs for
  // every object drawn.
  const Affine2& t = transform;
  const float xs[] = {min.x, max.x, min.x, max.x}, ys[] = {min.y, min.y, max.y, max.y};
  // The first corner seeds both bounds. Later corners only widen them, which stays correct under
  // rotation and mirroring, where min may not land lowest.
  float loX = t.a * xs[0] + t.c * ys[0] + t.tx, loY = t.b * xs[0] + t.d * ys[0] + t.ty;
  float hiX = loX, hiY = loY;
  for (int i = 1; i < 4; ++i) {
    const float x = t.a * xs[i] + t.c * ys[i] + t.tx, y = t.b * xs[i] + t.d * ys[i] + t.ty;
    loX = std::min(loX, x);
    loY = std::min(loY, y);
    hiX = std::max(hiX, x);
    hiY = std::max(hiY, y);
  }
  lo = {loX, loY};
  hi = {hiX, hiY};
}

bool PlacedRect::Contains(Vec3 uiPoint) const {
  const float det = transform.a * transform.d - transform.b * transform.c;
  if (std::fabs(det) < 1e-12f) return false;  // scaled to nothing: covers no point
  // The point is taken back into object units, where the rectangle is upright, so a rotated
  // rectangle is tested exactly and not by its screen bounds. The inverse needs the non-zero
  // determinant checked above.
  const Vec3 p = transform.InverseApply(uiPoint);
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

float PlacedRect::Angle() const {
  // A rotation by t puts -sin t in c and cos t in d. At 90 degrees c is -1 and d is 0, so atan2(1,
  // 0) gives 90.
  return std::atan2(-transform.c, transform.d) * 180.f / kPi;
}

bool DrawCommand::LooksLike(const DrawCommand& o) const {
  // Cheap differences first: a recoloured widget is told apart by its numbers.
  return kind == o.kind && color == o.color && flash == o.flash && ringWidth == o.ringWidth &&
         fillAmount == o.fillAmount && fill == o.fill && markup == o.markup &&
         fontSize == o.fontSize && align == o.align && effect == o.effect &&
         effectColor == o.effectColor && bold == o.bold && lineSpacing == o.lineSpacing &&
         caret == o.caret && fit == o.fit && minFontSize == o.minFontSize && sprite == o.sprite &&
         text == o.text;
}

std::vector<Label::Run> DrawCommand::Runs() const {
  if (markup) return Label::ParseMarkup(text, color);
  // Empty text gives no runs at all, not one empty run.
  if (text.empty()) return {};
  return {{text, color}};
}

// --- the walk ---

void DrawList::Build(const SceneTree& tree, const LocalAdNetwork* ads,
                     const SceneObject* focusRing) {
  _commands.clear();
  _regions.clear();
  _visited = 0;
  _focusRing = focusRing;
  // Cleared on each build, so a focused control that is not reached or has no layout this time
  // leaves no ring behind.
  _focusRect.reset();
  const Inherited top;
  for (const auto& root : tree.SceneRoots()) Visit(*root, top);
  for (const auto& root : tree.PersistentRoots()) Visit(*root, top);
  if (ads) AddBanners(*ads);
  if (_focusRect) AddFocusRing(*_focusRect);
}

void DrawList::AddFocusRing(const PlacedRect& around) {
  Vec3 lo, hi;
  around.ScreenBounds(lo, hi);
  DrawCommand& ring = _commands.emplace_back();
  ring.kind = DrawCommand::Kind::Ring;
  ring.object = _focusRing;
  // The frame lies inside the ring's own edge, so the rectangle grows by 4 + 6 = 10 units a side
  // to leave a gap of 4 around the control.
  const Vec3 margin{kFocusRingGap + kFocusRingWidth, kFocusRingGap + kFocusRingWidth};
  // The bounds are already in UI units, so the ring stays upright even around a rotated control.
  ring.rect = {Affine2{}, lo - margin, hi + margin};
  ring.color = kFocusRingColor;
  ring.ringWidth = kFocusRingWidth;
}

void DrawList::Visit(const SceneObject& obj, const Inherited& parent) {
  if (!obj.ActiveInHierarchy()) return;
  // What the object draws, found once and remembered until its behaviours change.
  const auto [layout, sprite, label, input, button, animator] =
      obj.GetComponentSet<LayoutRect, Sprite, Label, TextInput, Button, Animator>();
  const Animator* anim = animator && animator->Enabled() ? animator : nullptr;
  // The order is taken before any layout or screen test, so objects that draw nothing still use up
  // a number, as they do in WalkIndex.
  Inherited here{parent.transform * LocalWithAnimator(obj, anim), parent.alpha, parent.flash,
                 _visited++};
  if (anim) {
    here.alpha *= anim->_alpha;
    // Alphas multiply down the tree (0.5 under 0.5 gives 0.25), but of two flashes the stronger
    // wins, so nested flashes do not add up.
    here.flash = std::max(here.flash, anim->_flash);
  }
  if (layout) {
    here.alpha *= layout->_alpha;
    const PlacedRect rect = Place(here.transform, *layout);
    if (&obj == _focusRing) _focusRect = rect;
    // Skips the object's own drawing and regions, not its children, which may be placed on screen
    // while their parent is outside.
    if (TouchesScreen(rect)) {
      // AddSprite may push a cover region for this object; the count taken here lets it be dropped
      // if the object turns out to be a control.
      const size_t regionsBefore = _regions.size();
      if (sprite) AddSprite(obj, *sprite, button, rect, here);
      if (label) AddLabel(obj, *label, rect, here);
      if (input) AddInput(obj, *input, rect, here);
      // The region does not depend on a sprite or label being drawn, so a fully transparent button
      // still takes touches.
      if (button || input) {
        _regions.resize(regionsBefore);  // a control's own sprite is the control
        _regions.push_back({&obj, rect, true, here.order});
      }
    }
  }
  // The walk waits on memory more than it computes: ask for all the children at once, so
  // their fetches overlap instead of coming one after the other.
  const size_t children = obj.ChildCount();
  for (size_t i = 0; i < children; ++i) obj.Child(i)->Prefetch();
  for (size_t i = 0; i < children; ++i) obj.Child(i)->PrefetchComponentSet();
  for (size_t i = 0; i < children; ++i) Visit(*obj.Child(i), here);
}

void DrawList::AddSprite(const SceneObject& obj, const Sprite& sprite, const Button* button,
                         const PlacedRect& rect, const Inherited& here) {
  if (!sprite.Enabled()) return;
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawCommand::Kind::Sprite;
  c.object = &obj;
  c.rect = rect;
  c.color = Faded(ButtonTint(button, sprite._color), here.alpha);
  c.flash = here.flash;
  c.sprite = sprite.ImageAt(rect.max.x - rect.min.x, rect.max.y - rect.min.y);
  c.fillAmount = std::clamp(sprite._fillAmount, 0.0f, 1.0f);
  c.fill = sprite._fill;
  // Judged on the faded alpha: a backdrop of 0.8 under a parent at 0.5 is drawn at 0.4 and lets
  // touches through.
  if (sprite._coversTouches && c.color.a > kCoverAlpha) {
    _regions.push_back({&obj, rect, false, here.order});
  }
}

void DrawList::AddLabel(const SceneObject& obj, const Label& label, const PlacedRect& rect,
                        const Inherited& here) {
  if (!label.Enabled() || label._text.empty()) return;
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawCommand::Kind::Text;
  c.object = &obj;
  c.rect = rect;
  c.color = Faded(label._color, here.alpha);
  c.flash = here.flash;
  // The command's markup flag keeps its default of true, so colour tags in a label are parsed when
  // Runs splits the text.
  c.text = label._text;
  c.fontSize = label._fontSize;
  c.align = label._align;
  c.effect = label._effect;
  c.effectColor = label._effectColor;
  c.bold = label._bold;
  c.lineSpacing = label._lineSpacing;
  c.fit = label._fit;
  c.minFontSize = label._minFontSize;
}

void DrawList::AddInput(const SceneObject& obj, const TextInput& input, const PlacedRect& rect,
                        const Inherited& here) {
  if (!input.Enabled()) return;
  const bool empty = input._value.empty();
  // A selected input goes on even with nothing to write, because its command carries the caret.
  if (empty && input._placeholder.empty() && !input._selected) return;
  DrawCommand& c = _commands.emplace_back();
  c.kind = DrawCommand::Kind::Text;
  c.object = &obj;
  c.rect = rect;
  // The margin is capped at a quarter of the width, so a narrow input keeps half of it for text:
  // 40 units wide gives 10 a side and leaves 20.
  c.rect.min.x += std::min(kInputPadding, (rect.max.x - rect.min.x) / 4);
  c.rect.max.x -= std::min(kInputPadding, (rect.max.x - rect.min.x) / 4);
  c.color = Faded(empty ? kInputPlaceholder : kInputText, here.alpha);
  c.text = empty               ? input._placeholder
           : input._isPassword ? Dots(utf8::Count(input._value))
                               : input._value;
  // What the user types is shown literally, even when it looks like a colour tag.
  c.markup = false;
  // A height of 50 gives 27 after truncation; a height of 80 would give 44 and is held to 34. The
  // lower limit of 1 keeps a flat input from asking for size 0.
  c.fontSize = std::clamp(static_cast<int>((rect.max.y - rect.min.y) * kInputFontOfHeight), 1,
                          kInputMaxFont);
  c.align = Label::Align::Left;
  c.caret = input._selected;
  if (c.caret && empty) c.text.clear();  // the caret stands where typing begins
}

void DrawList::AddBanners(const LocalAdNetwork& ads) {
  for (const auto& [id, banner] : ads.Banners()) {
    if (!banner.loaded || !banner.shown) continue;
    const bool full = banner.size == LocalAdNetwork::BannerSize::AdaptiveFullWidth;
    const float w = full ? kWidth : kRectangleWidth;
    const float h = full ? kFullBannerHeight : kRectangleHeight;
    const bool top = banner.position == LocalAdNetwork::BannerPosition::Top;
    Affine2 at;
    // The transform holds the strip's centre: a full-width banner at the top sits at 640 - 50 =
    // 590 and covers 540 to 640.
    at.ty = top ? kHalfHeight - h / 2 : -kHalfHeight + h / 2;
    const PlacedRect rect{at, {-w / 2, -h / 2}, {w / 2, h / 2}};
    DrawCommand& strip = _commands.emplace_back();
    strip.kind = DrawCommand::Kind::Fill;
    strip.rect = rect;
    strip.color = kBannerColor;
    // This call may reallocate the vector and invalidate strip, so strip has to be complete before
    // it.
    DrawCommand& text = _commands.emplace_back();
    text.kind = DrawCommand::Kind::Text;
    text.rect = rect;
    text.color = kBannerText;
    text.text = "Advertisement";
    text.markup = false;
    text.fontSize = 28;
    // After the walk _visited is one above the last object's order, so CoverAt counts a banner as
    // lying over every object.
    _regions.push_back({nullptr, rect, false, _visited});
  }
}

// --- hit testing ---

const HitRegion* DrawList::TopmostAt(Vec3 uiPoint) const {
  const HitRegion* firstCover = nullptr;
  bool coversAreParts = true;  // every cover so far belongs to the control found next
  std::vector<const HitRegion*> covers;
  for (auto it = _regions.rbegin(); it != _regions.rend(); ++it) {
    if (!it->rect.Contains(uiPoint)) continue;
    if (!it->control) {
      if (!firstCover) firstCover = &*it;
      // A cover cannot be judged until the control below it is known, since it may be that
      // control's own icon. It is kept and the scan goes on.
      covers.push_back(&*it);
      continue;
    }
    for (const HitRegion* cover : covers) {
      // One unrelated cover is enough to block the control. A banner has no object, so it blocks
      // too.
      coversAreParts = coversAreParts && cover->object && cover->object->IsDescendantOf(it->object);
    }
    // An icon on its own button gives the button; a panel's backdrop drawn over the button gives
    // the backdrop. Controls further down are not considered.
    return coversAreParts ? &*it : firstCover;
  }
  return firstCover;
}

SceneObject* DrawList::HitTest(Vec3 uiPoint) const {
  // Regions can reach past the screen edge, so points outside are refused before the scan.
  if (!OnScreen(uiPoint)) return nullptr;
  const HitRegion* top = TopmostAt(uiPoint);
  // The walk only reads the tree; the caller holds it mutable, so handing back a mutable
  // object is sound.
  return top && top->control ? const_cast<SceneObject*>(top->object) : nullptr;
}

std::optional<std::string> DrawList::CoverAt(const SceneObject* obj, Vec3 uiPoint) const {
  const auto nameOf = [](const HitRegion& r) {
    return r.object ? "'" + r.object->Name() + "'" : std::string("an ad banner");
  };
  if (const SceneObject* control = ControlOf(obj)) {
    const HitRegion* top = OnScreen(uiPoint) ? TopmostAt(uiPoint) : nullptr;
    if (!top) return "nothing that takes a touch (is '" + control->Name() + "' drawn?)";
    // A banner's null object cannot equal control, so a banner falls through to be named as the
    // cover.
    if (top->object == control) return std::nullopt;
    return nameOf(*top);
  }
  const int index = WalkIndex(obj);
  // Regions are stored in walk order, so the scan can stop at the first one not drawn after obj.
  // An index of -1, for an inactive obj, lets it go through all of them.
  for (auto it = _regions.rbegin(); it != _regions.rend() && it->order > index; ++it) {
    if (!it->rect.Contains(uiPoint)) continue;
    // Parents and children of obj do not count as covering it.
    if (it->object && Related(it->object, obj)) continue;
    return nameOf(*it);
  }
  return std::nullopt;
}

// --- free functions ---

Affine2 DrawnLocalMatrix(const SceneObject& obj) {
  return LocalWithAnimator(obj, ActiveAnimator(obj));
}

SceneObject* HitTest(const SceneTree& tree, Vec3 uiPoint) {
  DrawList list;
  Engine* engine = Engine::CurrentOrNull();
  // Without a current engine the list is built with no banners. Each call walks the whole tree, so
  // many points are cheaper to test against one DrawList.
  list.Build(tree, engine ? &engine->GetAds() : nullptr);
  return list.HitTest(uiPoint);
}

std::optional<Vec3> OnScreenCentre(const SceneObject* obj) {
  if (!obj || !obj->ActiveInHierarchy()) return std::nullopt;
  Affine2 drawn = DrawnLocalMatrix(*obj);
  for (const SceneObject* p = obj->Parent(); p; p = p->Parent()) {
    // Each parent goes on the left, giving the same product that Visit builds from the root down.
    drawn = DrawnLocalMatrix(*p) * drawn;
  }
  Vec3 centre = drawn.Apply({});
  // With a layout the pivot matters: width 200 and pivot 0 puts the centre 100 units from the
  // origin, before the transform.
  if (const auto* layout = obj->GetComponent<LayoutRect>()) centre = Place(drawn, *layout).Centre();
  if (!DrawList::OnScreen(centre)) return std::nullopt;
  return centre;
}

}  // namespace eng
