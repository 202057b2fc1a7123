#pragma once
// Images made on demand (rendered text, sprites scaled or tinted for the size and colour they
// are drawn with), kept by key while they are used and dropped least recently used first once
// the cache holds more than its bound of pixels. An entry holds a texture or a surface.
#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace eng {

class ImageCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // owned; null when the entry is a surface (or empty)
    SDL_Surface* surface = nullptr;  // owned; null when the entry is a texture (or empty)
    int width = 0, height = 0;
    int padding = 0;        // text: pixels the effect adds on each side
    int lastLineWidth = 0;  // text: width of the last line, where a caret goes
  };

  explicit ImageCache(size_t maxBytes) : _maxBytes(maxBytes) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The entry for key, now the most recently used; null when absent.
  const Entry* Find(const std::string& key);
  // Stores an entry (taking what it holds), evicting the least recently used ones over the
  // bound; the entry returned stays valid until the next Put.
  const Entry* Put(const std::string& key, Entry entry);
  size_t Count() const { return _entries.size(); }

 private:
  struct Slot {
    Entry entry;
    std::list<std::string>::iterator age;
  };
  static size_t BytesOf(const Entry& e) { return static_cast<size_t>(e.width) * e.height * 4; }
  static void Free(Entry& e);
  void Evict();

  size_t _maxBytes;
  size_t _bytes = 0;
  std::unordered_map<std::string, Slot> _entries;
  std::list<std::string> _ages;  // most recently used first
};

}  // namespace eng
