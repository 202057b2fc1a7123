/*
 * Keeps surfaces by key and frees them when they are dropped. The map finds an entry and the list
 * orders the keys by last use; each slot holds its place in the list, so the two change together,
 * along with the byte count. A lookup or a store puts the key at the front, while eviction and
 * ageing both take from the back.
 */
#include "engine/backend/sdl/ImageCache.h"

namespace eng {

ImageCache::~ImageCache() {
  for (auto& [key, slot] : _entries) Free(slot.entry);
}

void ImageCache::Free(Entry& e) {
  if (e.surface) SDL_FreeSurface(e.surface);
  e.surface = nullptr;
}

const ImageCache::Entry* ImageCache::Find(const std::string& key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return nullptr;
  _ages.splice(_ages.begin(), _ages, it->second.age);
  it->second.lastFrame = _frame;
  return &it->second.entry;
}

const ImageCache::Entry* ImageCache::Put(const std::string& key, Entry entry) {
  if (auto it = _entries.find(key); it != _entries.end()) {
    _bytes -= BytesOf(it->second.entry);
    Free(it->second.entry);
    _ages.erase(it->second.age);
    _entries.erase(it);
  }
  _ages.push_front(key);
  _bytes += BytesOf(entry);
  _entries[key] = {entry, _ages.begin(), _frame};
  Evict();
  return &_entries.find(key)->second.entry;
}

std::optional<ImageCache::Entry> ImageCache::Take(const std::string& key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  const Entry entry = it->second.entry;
  _bytes -= BytesOf(entry);
  _ages.erase(it->second.age);
  _entries.erase(it);
  return entry;
}

void ImageCache::SetLimit(size_t maxBytes) {
  _maxBytes = maxBytes;
  Evict();
}

void ImageCache::Evict() {
  // The newest entry stays even when it alone is over the bound: it is about to be drawn.
  while (_bytes > _maxBytes && _ages.size() > 1) DropOldest();
}

void ImageCache::EndFrame(int frames) {
  ++_frame;
  // The back of the list was used longest ago, so the first entry young enough ends the search.
  // With frames at 2, an entry last used in frame 5 stays at frame 7 and goes at 8.
  while (!_ages.empty() && _entries.find(_ages.back())->second.lastFrame + frames < _frame) {
    DropOldest();
  }
}

void ImageCache::DropOldest() {
  auto it = _entries.find(_ages.back());
  _bytes -= BytesOf(it->second.entry);
  Free(it->second.entry);
  _entries.erase(it);
  _ages.pop_back();
}

}  // namespace eng
