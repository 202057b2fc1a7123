#pragma once
// Images made on demand (rendered text, sprites scaled or tinted for the size and colour they
// are drawn with), kept by key while they are used: dropped least recently used first once
// the cache holds more than its bound of pixels, and when unused for a number of frames.
#include <SDL.h>

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace eng {

class ImageCache {
 public:
  struct Entry {
    SDL_Surface* surface = nullptr;  // owned; null for an entry that holds no image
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
  // Removes the entry for key and hands what it holds to the caller; nullopt when absent.
  std::optional<Entry> Take(const std::string& key);
  // Changes the bound, evicting what is over it now.
  void SetLimit(size_t maxBytes);
  // Ends a frame: drops the entries not found or put in the last `frames` frames (images of
  // a screen left behind).
  void EndFrame(int frames);
  size_t Count() const { return _entries.size(); }

 private:
  struct Slot {
    Entry entry;
    std::list<std::string>::iterator age;
    long long lastFrame = 0;  // when last found or put
  };
  static size_t BytesOf(const Entry& e) { return static_cast<size_t>(e.width) * e.height * 4; }
  static void Free(Entry& e);
  void Evict();
  void DropOldest();

  size_t _maxBytes;
  size_t _bytes = 0;
  std::unordered_map<std::string, Slot> _entries;
  std::list<std::string> _ages;  // most recently used first
  long long _frame = 0;
};

}  // namespace eng
