#pragma once
// Small value types shared by the whole engine: positions, colours.
#include <cmath>

namespace eng {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  // 0xRRGGBB, opaque.
  static constexpr Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, 1};
  }
};

}  // namespace eng

namespace eng {

// A 2D affine map (rotation about z, scale, translation); z passes through unchanged.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // | a c | linear part
  float tx = 0, ty = 0;              // | b d |

  static Affine2 Compose(Vec3 pos, float degreesZ, Vec3 scale) {
    const float r = degreesZ * 3.14159265358979f / 180.f;
    // Unturned objects are the rule: skip the trigonometry (sin keeps the sign of a zero).
    const float cs = r == 0 ? 1.0f : std::cos(r), sn = r == 0 ? r : std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
  }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z}; }
  Vec3 ApplyLinear(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z}; }
  // Inverse of the linear part applied to v (identity when singular).
  Vec3 InverseLinear(Vec3 v) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return v;
    return {(d * v.x - c * v.y) / det, (-b * v.x + a * v.y) / det, v.z};
  }
  Vec3 InverseApply(Vec3 p) const { return InverseLinear({p.x - tx, p.y - ty, p.z}); }
  constexpr bool operator==(const Affine2&) const = default;
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace eng
