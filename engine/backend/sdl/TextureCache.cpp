/*
 * Pairs a hash map of textures with a list of their keys in order of use. Each slot keeps the
 * iterator of its key in that list, so a lookup reorders without a search, and both containers
 * must change together. The byte total follows every insertion and removal.
 */
#include "engine/backend/sdl/TextureCache.h"

namespace eng {

TextureCache::~TextureCache() {
  for (auto& [key, slot] : _entries) {
    if (slot.entry.texture) SDL_DestroyTexture(slot.entry.texture);
  }
}

const TextureCache::Entry* TextureCache::Find(const std::string& key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return nullptr;
  _ages.splice(_ages.begin(), _ages, it->second.age);
  return &it->second.entry;
}

const TextureCache::Entry* TextureCache::Put(const std::string& key, Entry entry) {
  if (auto it = _entries.find(key); it != _entries.end()) {
    if (it->second.entry.texture) SDL_DestroyTexture(it->second.entry.texture);
    _bytes -= BytesOf(it->second.entry);
    _ages.erase(it->second.age);
    _entries.erase(it);
  }
  // At the front before Evict runs, which drops from the back and stops at one key, so the new
  // entry survives.
  _ages.push_front(key);
  _bytes += BytesOf(entry);
  Slot& slot = _entries[key];
  slot = {entry, _ages.begin()};
  Evict();
  auto it = _entries.find(key);
  return it == _entries.end() ? nullptr : &it->second.entry;
}

void TextureCache::Evict() {
  // The newest entry stays even when it alone is over the bound: it is about to be drawn.
  while (_bytes > _maxBytes && _ages.size() > 1) {
    auto it = _entries.find(_ages.back());
    if (it->second.entry.texture) SDL_DestroyTexture(it->second.entry.texture);
    _bytes -= BytesOf(it->second.entry);
    _entries.erase(it);
    _ages.pop_back();
  }
}

}  // namespace eng
