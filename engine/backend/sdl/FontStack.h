#pragma once
// The fonts text is drawn and measured with. SDL_ttf draws from one face at a time and has no
// glyph fallback, so the stack holds a primary face that covers Hangul, Latin and the
// romanization's ŏ and ŭ (Noto Sans CJK KR, found through fontconfig) and a second face
// (DejaVu Sans) for anything the first lacks; each character is drawn from the first face
// that has it, and a character neither has is left out rather than drawn as a box.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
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
  // Width of one line in pixels at the given size (UI units at scale 1).
  float Width(std::string_view plainLine, int fontSize, bool bold) const override;
  // Renders runs (line breaks inside them) in opaque colours; the caller fades the result.
  Block Render(const std::vector<Label::Run>& runs, const Style& style) const;

 private:
  static constexpr int kPrimary = 0, kSecond = 1;
  static constexpr size_t kMaxOpenFonts = 16;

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
  struct OpenFont {
    TTF_Font* font = nullptr;
    unsigned long long lastUse = 0;
  };

  void FindFaces();
  // The face at a size, opened on first use; null when the face is missing.
  TTF_Font* Font(int face, bool bold, int pixelSize, int outline) const;
  // Which face draws the character; -1 when none has it.
  int FaceFor(char32_t c) const;
  std::vector<Line> Split(const std::vector<Label::Run>& runs) const;
  int PieceWidth(const Piece& piece, bool bold, int pixelSize) const;
  void DrawLine(SDL_Surface* target, const Line& line, int x, int y, const Style& style,
                const SDL_Color* only, int outline) const;

  std::array<Face, 2> _faces;
  bool _ttfReady = false;
  mutable std::map<std::tuple<int, bool, int, int>, OpenFont> _fonts;  // face, bold, size, outline
  mutable unsigned long long _uses = 0;
  mutable std::unordered_map<char32_t, int> _faceOf;
};

}  // namespace eng
