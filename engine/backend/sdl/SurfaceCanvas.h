#pragma once
// Draws a draw list onto an image in memory (the offscreen frame, or the window's own image),
// fast enough for SDL's software blitters: their tinted and faded copies are slow, so every
// image is drawn from a copy with its tint and fade baked in, run-length encoded (runs of
// clear pixels are skipped, runs of opaque ones copied), at the size it is drawn at. The rare
// turned, mirrored or flashing image goes through SDL's software renderer on the same image.
// Copies are kept from the second frame that draws them on (a step of an animated size or
// fade is drawn from a copy made for it alone), within bounds that follow the target's size
// (a few screens' worth of pixels), and dropped when not drawn for a while or, least recently
// drawn first, when over the bound. Opaque copies stay plain and are copied row by row. A
// sprite whose image is one colour (a plain sheet that dims the screen) is drawn as a filled
// rectangle. A frame that changes little is drawn within the rectangle of its changes alone.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/backend/sdl/CanvasLayout.h"
#include "engine/backend/sdl/FontStack.h"
#include "engine/backend/sdl/ImageCache.h"
#include "engine/backend/sdl/SpriteImages.h"
#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/render/DrawList.h"
#include "engine/render/LetterBox.h"

namespace eng {

class SurfaceCanvas {
 public:
  explicit SurfaceCanvas(std::shared_ptr<const FontStack> fonts);
  ~SurfaceCanvas();
  SurfaceCanvas(const SurfaceCanvas&) = delete;
  SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

  // Draws the list onto target, an image of 32 bits a pixel (the window's image may be
  // replaced by another after a resize, and the canvas follows). False, with the reason in
  // error, when target is not such an image or the software renderer cannot start on it;
  // nothing is drawn then.
  bool Draw(SDL_Surface* target, const DrawList& list, const LetterBox& view, std::string* error);
  // As Draw, within area alone (pixels of target): there it puts what the whole drawing would,
  // and it leaves the rest of target as it is.
  bool DrawArea(SDL_Surface* target, const DrawList& list, const LetterBox& view,
                const SDL_Rect& area, std::string* error);
  // The pixels that differ between drawing `before` and drawing `after` with the same view lie
  // within the rectangle returned: an empty one (w = 0) when the two draw the same.
  SDL_Rect Changes(const DrawList& before, const DrawList& after, const LetterBox& view);
  // The pixels a command may touch when drawn with the view (empty when it draws nothing).
  SDL_Rect Extent(const DrawCommand& c, const LetterBox& view);

 private:
  // Starts the software renderer on target unless it already draws there, and sizes the
  // caches for it.
  bool Aim(SDL_Surface* target);
  // Where a sprite command's pixels go when they are a plain copy or fill (straight and not
  // flashing): the size it is drawn at, the part of its image and the whole pixels it covers.
  struct Landing {
    int width = 0, height = 0;
    SDL_Rect src{}, dst{};
    bool operator==(const Landing& o) const;
  };
  std::optional<Landing> StraightLanding(const DrawCommand& c, const LetterBox& view);
  // Whether two commands that differ only in their placement put the same pixels on screen
  // (a sprite moved or scaled by less than makes a pixel of difference).
  bool LandsAlike(const DrawCommand& a, const DrawCommand& b, const LetterBox& view);
  // Draws the list clipped to area (null: all of target).
  bool DrawWithin(SDL_Surface* target, const DrawList& list, const LetterBox& view,
                  const SDL_Rect* area, std::string* error);
  void DrawSprite(const DrawCommand& c, const LetterBox& view);
  // Draws a straight sprite whose image is one colour as a filled rectangle; false when it
  // is not such a sprite.
  bool DrawPlain(const DrawCommand& c, const LetterBox& view, int width, int height);
  void DrawText(const DrawCommand& c, const LetterBox& view);
  // A text command of the Shrink mode as it is drawn: its text and size fitted to its width,
  // measured by the fonts at the pixel size it renders at.
  const DrawCommand& Fitted(const DrawCommand& c, const LetterBox& view);
  void Fill(const SDL_FRect& rect, Color color);
  void DrawRing(const DrawCommand& c, const LetterBox& view);
  // The image kept under key + tint; else, from the second time it is asked for within two
  // frames, ownImage() (taken over) with the tint (colour and fade) baked in, kept; else, for
  // this one copy, a copy of plainImage() with the tint baked in (plainImage() itself for a
  // white tint). So an image drawn once, at one step of an animated size or fade, is not
  // kept. Valid until the next call; null if there is no image.
  template <typename Plain, typename Own>
  SDL_Surface* Baked(const std::string& key, Color tint, Plain plainImage, Own ownImage);
  void Put(SDL_Surface* image, const SpriteSpot& at, float flash);
  void PutStraight(SDL_Surface* image, SDL_Rect src, SDL_Rect dst);
  void PutTurned(SDL_Surface* image, const SpriteSpot& at, SDL_BlendMode mode, Uint8 alpha);
  const ImageCache::Entry* TextBlock(const DrawCommand& c, int pixelSize);

  SDL_Surface* _target = nullptr;
  int _targetWidth = 0, _targetHeight = 0;  // what the software renderer was started for
  Uint32 _targetFormat = 0;
  SDL_Renderer* _turner = nullptr;
  std::shared_ptr<const FontStack> _fonts;
  SpriteImages _images;
  ImageCache _baked;
  ImageCache _text;    // rendered text at full opacity, drawn as it is
  SurfacePtr _oneOff;  // the last image made and not kept
  DrawCommand _fitted;  // the command Fitted() last returned
  // Fitted texts and sizes by text, size, width and weight: measuring is slower than drawing.
  std::unordered_map<std::string, Label::Fitted> _fits;
  // Keys of images made and not kept, in this frame and the one before.
  std::unordered_set<std::string> _madeNow, _madeBefore;
};

}  // namespace eng
