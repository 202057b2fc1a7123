#pragma once
// The fonts text is drawn and measured with. SDL_ttf draws from one face at a time and has no
// glyph fallback, so the stack holds a primary face that covers Hangul, Latin and the
// romanization's ŏ and ŭ (Noto Sans CJK KR, found through fontconfig, or shipped with a web
// page) and a second face (DejaVu Sans) for anything the first lacks; each character is drawn from
// the first face that has it, and a character neither has is left out rather than drawn as a box.
// Each font file is opened once and set to the size at hand when used.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Label.h"

namespace eng {

class FontStack final : public TextMeasurer {
 public:
  struct Style {
    int pixelSize = 32;
    bool bold = false;
    Label::Align align = Label::Align::Center;
    Label::Effect effect = Label::Effect::None;
    SDL_Color effectColor{0, 0, 0, 255};
    float lineSpacing = 1.2f;
    // The largest block, in pixels (width times height), that may be made; 0 for no bound.
    // A text that would make a larger one is cut: its first lines, as far as they fit.
    size_t maxPixels = 0;
  };
  // A rendered block of text: its lines laid out with their alignment, the effect included.
  struct Block {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller; null when nothing shows
    int padding = 0;                 // pixels the effect adds on each side
    int lastLineWidth = 0;           // pixels, without padding (where a caret goes)
  };

  FontStack();
  ~FontStack() override;
  FontStack(const FontStack&) = delete;
  FontStack& operator=(const FontStack&) = delete;

  // Whether any face could be opened (text draws nothing otherwise).
  bool Usable() const;
  // Whether a face has the character (one that none has is left out when drawn).
  bool HasGlyph(char32_t c) const { return FaceFor(c) >= 0; }
  // Width of one line in pixels at the given size (UI units at scale 1).
  float Width(std::string_view plainLine, int fontSize, bool bold) const override;
  // Renders runs (line breaks inside them) in opaque colours; the caller fades the result.
  Block Render(const std::vector<Label::Run>& runs, const Style& style) const;

 private:
  static constexpr int kPrimary = 0, kSecond = 1;

  struct Face {
    std::string file, boldFile;
    int index = 0, boldIndex = 0;
  };
  struct Piece {
    std::string text;
    int face = kPrimary;
    SDL_Color color{};
  };
  using Line = std::vector<Piece>;
  // A piece where it is drawn: x from the line's start, y down from the line's top.
  struct PlacedPiece {
    const Piece* piece = nullptr;
    int x = 0, y = 0;
  };
  // A font file opened once (a CJK collection face holds megabytes of tables): every size,
  // outline and style is drawn with it, set just before use.
  struct OpenFont {
    TTF_Font* font = nullptr;
    int pixelSize = 0, outline = 0, style = TTF_STYLE_NORMAL;
    bool failed = false;  // opening failed (logged once)
  };

  void FindFaces();
  // The file of a face (its bold file when bold and it has one), opened on first use; null
  // when missing. Its size and outline are whatever they were last set to.
  OpenFont* Opened(int face, bool bold) const;
  // The face set up to draw at a size with an outline; null when the face is missing. Valid
  // until the next call for the same face with other settings.
  TTF_Font* Font(int face, bool bold, int pixelSize, int outline) const;
  // Which face draws the character; -1 when none has it.
  int FaceFor(char32_t c) const;
  // The runs as lines of pieces, at most maxLines lines and maxChars characters (cut set
  // when something was left out).
  std::vector<Line> Split(const std::vector<Label::Run>& runs, size_t maxChars = SIZE_MAX,
                          size_t maxLines = SIZE_MAX, bool* cut = nullptr) const;
  int PieceWidth(const Piece& piece, bool bold, int pixelSize) const;
  // Places the pieces of each line on the line's top edge at size px, aligned on the primary
  // face's baseline; widths gets each line's width.
  std::vector<PlacedPiece> Place(const std::vector<Line>& lines, const Style& style, int baseline,
                                 std::vector<int>& widths) const;
  void DrawPieces(SDL_Surface* target, const std::vector<PlacedPiece>& pieces, int dx, int dy,
                  const Style& style, const SDL_Color* only, int outline) const;

  std::array<Face, 2> _faces;
  bool _ttfReady = false;
  mutable std::array<OpenFont, 4> _open;  // face * 2 + bold file
  mutable std::unordered_map<char32_t, int> _faceOf;
  mutable bool _cutLogged = false;  // a text too large to draw was reported
};

}  // namespace eng
