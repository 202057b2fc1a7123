#pragma once
// Textures made on demand (rendered text, sprites scaled to the size they are drawn at),
// kept by key while they are used and dropped least recently used first once the cache
// holds more than its bound of pixels.
#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace eng {

class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null: made once and found to show nothing
    int width = 0, height = 0;
    int padding = 0;        // text: pixels the effect adds on each side
    int lastLineWidth = 0;  // text: width of the last line, where a caret goes
    int lineHeight = 0;     // text: distance between line tops
  };

  explicit TextureCache(size_t maxBytes) : _maxBytes(maxBytes) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry for key, now the most recently used; null when absent.
  const Entry* Find(const std::string& key);
  // Stores an entry (taking its texture), evicting the least recently used ones over the bound.
  const Entry* Put(const std::string& key, Entry entry);
  size_t Bytes() const { return _bytes; }
  size_t Count() const { return _entries.size(); }

 private:
  struct Slot {
    Entry entry;
    std::list<std::string>::iterator age;
  };
  static size_t BytesOf(const Entry& e) { return static_cast<size_t>(e.width) * e.height * 4; }
  void Evict();

  size_t _maxBytes;
  size_t _bytes = 0;
  std::unordered_map<std::string, Slot> _entries;
  std::list<std::string> _ages;  // most recently used first
};

}  // namespace eng
