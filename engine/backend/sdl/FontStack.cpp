/*
 * Renders styled text into an SDL surface with two font families, the second filling in characters
 * the first lacks. Split breaks runs into lines of pieces that share a face and colour, Place
 * gives the pieces their positions, and DrawPieces blends them onto the surface layer by layer;
 * Render drives the three and keeps the result within a pixel limit. Fonts are opened when first
 * needed and shared between sizes and styles, so Font sets one up for the use at hand.
 */
#include "engine/backend/sdl/FontStack.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/backend/sdl/FontFiles.h"
#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

constexpr const char* kPrimaryFamily = "Noto Sans CJK KR";
constexpr const char* kSecondFamily = "DejaVu Sans";
// The size a font file is opened at, before it is set to the size it draws.
constexpr int kOpenSize = 16;

// Characters that take no glyph of their own.
bool Invisible(char32_t c) {
  // Control characters, tab included, the byte order mark, and the zero-width space and joiners.
  // Split handles a line feed before it asks here.
  return c < 0x20 || c == 0x7f || c == 0xfeff || (c >= 0x200b && c <= 0x200d);
}

}  // namespace

FontStack::FontStack() {
  if (TTF_Init() != 0) {
    Log::Error("Text cannot be drawn: SDL_ttf did not start ({})", TTF_GetError());
    return;
  }
  _ttfReady = true;
  FindFaces();
}

FontStack::~FontStack() {
  // Fonts are closed while SDL_ttf still runs, and TTF_Quit is called just when TTF_Init
  // succeeded.
  for (const OpenFont& open : _open) {
    if (open.font) TTF_CloseFont(open.font);
  }
  if (_ttfReady) TTF_Quit();
}

void FontStack::FindFaces() {
  const char* families[] = {kPrimaryFamily, kSecondFamily};
  // Each family takes two entries, regular at face * 2 and bold at face * 2 + 1, so the order of
  // the patterns has to follow the face numbers.
  const std::vector<std::optional<FontFile>> found =
      FindFontFiles({kPrimaryFamily, std::string(kPrimaryFamily) + ":bold", kSecondFamily,
                     std::string(kSecondFamily) + ":bold"});
  for (int face = kPrimary; face <= kSecond; ++face) {
    const std::string family = families[face];
    const std::optional<FontFile>& regular = found[static_cast<size_t>(face * 2)];
    const std::optional<FontFile>& bold = found[static_cast<size_t>(face * 2 + 1)];
    // Fontconfig answers with its nearest match when a family is missing, so the family name is
    // compared too.
    if (!regular || regular->family.find(family) == std::string::npos) {
      Log::Warn("Font '{}' not found ({}): {}", family,
                face == kPrimary ? "package fonts-noto-cjk" : "package fonts-dejavu-core",
                face == kPrimary ? "Hangul and some Latin letters may be left out"
                                 : "characters the first font lacks are left out");
      continue;
    }
    _faces[face].file = regular->file;
    _faces[face].index = regular->index;
    // When the bold match is the regular file again, boldFile stays empty and Font() has SDL_ttf
    // thicken the regular face.
    if (bold && bold->file != regular->file) {
      _faces[face].boldFile = bold->file;
      _faces[face].boldIndex = bold->index;
    }
    Log::Info("Font {}: {} (face {})", face == kPrimary ? "for text" : "for missing characters",
              regular->file, regular->index);
  }
}

bool FontStack::Usable() const {
  return _ttfReady && (!_faces[kPrimary].file.empty() || !_faces[kSecond].file.empty());
}

FontStack::OpenFont* FontStack::Opened(int face, bool bold) const {
  const Face& f = _faces[face];
  if (!_ttfReady || f.file.empty()) return nullptr;
  const bool boldFile = bold && !f.boldFile.empty();
  // Without a bold file, bold and regular text share one slot. A failed opening is remembered, so
  // the file is not tried and logged again for each text.
  OpenFont& open = _open[face * 2 + (boldFile ? 1 : 0)];
  if (open.font) return &open;
  if (open.failed) return nullptr;
  const std::string& file = boldFile ? f.boldFile : f.file;
  open.font = TTF_OpenFontIndex(file.c_str(), kOpenSize, boldFile ? f.boldIndex : f.index);
  if (!open.font) {
    Log::Error("Font {} cannot be opened: {}", file, TTF_GetError());
    open.failed = true;
    return nullptr;
  }
  open.pixelSize = kOpenSize;
  return &open;
}

// The font returned is shared: the next call for the same file may change its size, style or
// outline, so callers measure or draw with it before asking again. Null when the face has no file
// that opens or the size cannot be set.
TTF_Font* FontStack::Font(int face, bool bold, int pixelSize, int outline) const {
  if (pixelSize < 1) return nullptr;
  OpenFont* open = Opened(face, bold);
  if (!open) return nullptr;
  // Each change empties SDL_ttf's glyph cache of the font, so only real changes are made.
  if (open->pixelSize != pixelSize) {
    if (TTF_SetFontSize(open->font, pixelSize) != 0) return nullptr;
    open->pixelSize = pixelSize;
  }
  const int style = bold && _faces[face].boldFile.empty() ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  if (open->style != style) {
    TTF_SetFontStyle(open->font, style);
    open->style = style;
  }
  if (open->outline != outline) {
    TTF_SetFontOutline(open->font, outline);
    open->outline = outline;
  }
  return open->font;
}

int FontStack::FaceFor(char32_t c) const {
  if (auto it = _faceOf.find(c); it != _faceOf.end()) return it->second;
  int chosen = -1;
  for (int face = kPrimary; face <= kSecond && chosen < 0; ++face) {
    const OpenFont* open = Opened(face, false);
    if (open && TTF_GlyphIsProvided32(open->font, c)) chosen = face;
  }
  if (chosen < 0) Log::Warn("No font has the character U+{:04X}: it is left out", unsigned(c));
  // A miss is stored as -1 as well, so its warning is logged once per character.
  _faceOf[c] = chosen;
  return chosen;
}

std::vector<FontStack::Line> FontStack::Split(const std::vector<Label::Run>& runs, size_t maxChars,
                                              size_t maxLines, bool* cut) const {
  // One line exists from the start, so even empty text gives a line; Place and Render take the
  // largest and the last of the widths and rely on that.
  std::vector<Line> lines(1);
  size_t chars = 0;
  for (const Label::Run& run : runs) {
    const SDL_Color color{static_cast<Uint8>(std::lround(std::clamp(run.color.r, 0.f, 1.f) * 255)),
                          static_cast<Uint8>(std::lround(std::clamp(run.color.g, 0.f, 1.f) * 255)),
                          static_cast<Uint8>(std::lround(std::clamp(run.color.b, 0.f, 1.f) * 255)),
                          255};
    const std::string_view text = run.text;
    for (size_t pos = 0; pos < text.size();) {
      const utf8::CodePoint cp = utf8::DecodeAt(text, pos);
      // Tested before the character is taken, so text of just maxChars characters is not reported
      // as cut. A character that no face has still counts towards the limit.
      if ((cp.value == '\n' && lines.size() == maxLines) || chars == maxChars) {
        if (cut) *cut = true;
        return lines;
      }
      if (cp.value == '\n') {
        lines.emplace_back();
      } else if (!Invisible(cp.value)) {
        ++chars;
        const int face = FaceFor(cp.value);
        Line& line = lines.back();
        if (face >= 0) {
          // Neighbours of the same face and colour join one piece, also across runs, so SDL_ttf
          // lays them out together.
          const bool same = !line.empty() && line.back().face == face &&
                            line.back().color.r == color.r && line.back().color.g == color.g &&
                            line.back().color.b == color.b;
          if (!same) line.push_back({{}, face, color});
          line.back().text.append(text.substr(pos, cp.length));
        }
      }
      pos += cp.length;
    }
  }
  return lines;
}

int FontStack::PieceWidth(const Piece& piece, bool bold, int pixelSize) const {
  TTF_Font* font = Font(piece.face, bold, pixelSize, 0);
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, piece.text.c_str(), &w, &h) != 0) return 0;
  return w;
}

float FontStack::Width(std::string_view plainLine, int fontSize, bool bold) const {
  if (!Usable() || fontSize < 1) return 0;
  const std::vector<Line> lines = Split({{std::string(plainLine), Color{}}});
  int widest = 0;
  for (const Line& line : lines) {
    int w = 0;
    for (const Piece& piece : line) w += PieceWidth(piece, bold, fontSize);
    widest = std::max(widest, w);
  }
  return static_cast<float>(widest);
}

FontStack::Block FontStack::Render(const std::vector<Label::Run>& runs, const Style& style) const {
  Block block;
  const int px = style.pixelSize;
  TTF_Font* primary = Font(kPrimary, style.bold, px, 0);
  if (!primary) primary = Font(kSecond, style.bold, px, 0);
  if (!primary) return block;
  // The first face that opens sets the baseline and height of the block, even for lines drawn
  // wholly in the other one.
  const int baseline = TTF_FontAscent(primary);
  const int fontHeight = TTF_FontHeight(primary);
  // At 24 pixels the outline is 2 wide and the shadow 1 off; small text gets at least 1.
  const int outline = style.effect == Label::Effect::Outline ? std::max(1, px / 12) : 0;
  const int shadow = style.effect == Label::Effect::Shadow ? std::max(1, px / 16) : 0;
  block.padding = std::max(outline, shadow);

  const int lineHeight = std::max(1, static_cast<int>(std::lround(px * style.lineSpacing)));
  const int pad = block.padding;
  // A bounded block cannot hold more lines than its area at one pixel a line's width, nor
  // more characters than its area at the narrowest a character is drawn (a quarter of the
  // size, a blank): text past that is not even measured.
  const size_t maxPixels = style.maxPixels > 0 ? style.maxPixels : SIZE_MAX;
  const size_t lineArea = static_cast<size_t>(lineHeight) * (2 * pad + 1);
  const size_t charArea = static_cast<size_t>(lineHeight) * std::max(1, px / 4);
  bool cut = false;
  // At 20 pixels with line spacing 1 and no effect, a limit of 10000 pixels gives 10000 / 100 + 1
  // = 101 characters and 10000 / 20 + 1 = 501 lines.
  std::vector<Line> lines = Split(runs, style.maxPixels > 0 ? maxPixels / charArea + 1 : SIZE_MAX,
                                  style.maxPixels > 0 ? maxPixels / lineArea + 1 : SIZE_MAX, &cut);
  std::vector<int> widths;
  std::vector<PlacedPiece> pieces = Place(lines, style, baseline, widths);
  // Then the lines from the top that fit, the block as wide as its widest line allows.
  const auto area = [&](size_t count, int width) {
    // The last line takes the font's height instead of the line height: 3 lines of height 30, font
    // height 35, width 100 and padding 2 make 104 x 99 pixels.
    return static_cast<size_t>(width + 2 * pad) *
           static_cast<size_t>((count - 1) * lineHeight + fontHeight + 2 * pad);
  };
  size_t keep = 0;
  int widest = 0;
  while (keep < lines.size() && area(keep + 1, std::max(widest, widths[keep])) <= maxPixels) {
    widest = std::max(widest, widths[keep++]);
  }
  if (keep < lines.size()) {
    cut = true;
    if (keep == 0) {
      // Not even the first line fits: as much of its width as its height allows.
      keep = 1;
      // With 4000 pixels, font height 36 and padding 2, across is 100 and 96 is left for text. If
      // the padding takes up all of it, 0 is left and no surface is made.
      const size_t across = maxPixels / static_cast<size_t>(fontHeight + 2 * pad);
      widest = static_cast<int>(std::min<size_t>(
          widths[0], across > static_cast<size_t>(2 * pad) ? across - 2 * pad : 0));
    }
    lines.resize(keep);
    const int kept = widest;
    // The pieces point into lines, so those of dropped lines must go, and the alignment has to
    // follow the widest line that is left. A first line cut in width keeps the smaller width.
    pieces = Place(lines, style, baseline, widths);
    widest = std::min(kept, *std::max_element(widths.begin(), widths.end()));
  }
  if (cut && !_cutLogged) {
    _cutLogged = true;
    size_t bytes = 0;
    for (const Label::Run& run : runs) bytes += run.text.size();
    Log::Warn("A text of {} bytes is too large to draw: only what fits in {} pixels is drawn",
              bytes, maxPixels);
  }
  block.lastLineWidth = widths.back();
  if (widest == 0) return block;

  const int height = static_cast<int>(lines.size() - 1) * lineHeight + fontHeight;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, widest + 2 * block.padding, height + 2 * block.padding, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return block;
  SDL_FillRect(surface, nullptr, 0);
  // One pass per layer, so each font is set to an outline once per block.
  if (outline > 0) DrawPieces(surface, pieces, pad, pad, style, &style.effectColor, outline);
  if (shadow > 0) {
    DrawPieces(surface, pieces, pad + shadow, pad + shadow, style, &style.effectColor, 0);
  }
  // The text goes on last, so no effect of one piece covers the letters of another.
  DrawPieces(surface, pieces, pad, pad, style, nullptr, 0);
  block.surface = surface;
  return block;
}

std::vector<FontStack::PlacedPiece> FontStack::Place(const std::vector<Line>& lines,
                                                     const Style& style, int baseline,
                                                     std::vector<int>& widths) const {
  const int px = style.pixelSize;
  const int lineHeight = std::max(1, static_cast<int>(std::lround(px * style.lineSpacing)));
  std::vector<PlacedPiece> placed;
  widths.clear();
  for (const Line& line : lines) {
    int x = 0;
    for (const Piece& piece : line) {
      TTF_Font* font = Font(piece.face, style.bold, px, 0);
      // Moves a face with a smaller ascent down so that the baselines meet: with a baseline of 22
      // and an ascent of 18, by 4.
      const int rise = font ? baseline - TTF_FontAscent(font) : 0;
      placed.push_back({&piece, x, static_cast<int>(widths.size()) * lineHeight + rise});
      x += PieceWidth(piece, style.bold, px);
    }
    widths.push_back(x);
  }
  // Aligned once the widest line is known.
  const int widest = *std::max_element(widths.begin(), widths.end());
  // Pieces were placed in the order of the lines, so one index walks along with them. With 40
  // pixels spare, a centred line moves by 20 and a right-aligned one by 40.
  size_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int spare = widest - widths[i];
    const int shift = style.align == Label::Align::Left    ? 0
                      : style.align == Label::Align::Right ? spare
                                                           : spare / 2;
    for (size_t n = 0; n < lines[i].size(); ++n) placed[at++].x += shift;
  }
  return placed;
}

void FontStack::DrawPieces(SDL_Surface* target, const std::vector<PlacedPiece>& pieces, int dx,
                           int dy, const Style& style, const SDL_Color* only, int outline) const {
  for (const PlacedPiece& placed : pieces) {
    TTF_Font* font = Font(placed.piece->face, style.bold, style.pixelSize, outline);
    if (!font) continue;
    SDL_Color color = only ? *only : placed.piece->color;
    const Uint8 alpha = color.a;
    // Glyphs are rendered opaque and the colour's alpha is applied once, in the blend.
    color.a = 255;
    if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, placed.piece->text.c_str(), color)) {
      // An outlined rendering is larger by the outline on each side, so it is moved back to stay
      // centred on the text.
      BlendOver(glyphs, target, dx + placed.x - outline, dy + placed.y - outline, alpha / 255.f);
      SDL_FreeSurface(glyphs);
    }
  }
}

}  // namespace eng
