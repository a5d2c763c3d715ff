#pragma once
// A least-recently-used map: a lookup or insert makes the entry the newest, an insert at the
// capacity destroys the oldest entries that may go (the map grows past it while none may).
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(size_t capacity) : capacity_(capacity ? capacity : 1) {}

  // The entry, now the newest; null when absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Adds or replaces the entry and returns it; at the capacity, the oldest entries for which
  // `evictable(value)` holds make room.
  template <class Pred>
  Value& Insert(const Key& key, Value value, Pred evictable) {
    if (Value* v = Find(key)) {
      *v = std::move(value);
      return *v;
    }
    while (order_.size() >= capacity_ && EvictOldest(evictable)) {
    }
    order_.emplace_front(key, std::move(value));
    index_[key] = order_.begin();
    return order_.front().second;
  }
  Value& Insert(const Key& key, Value value) {
    return Insert(key, std::move(value), [](const Value&) { return true; });
  }

  // Destroys the least recently used entry for which `evictable(value)` holds; false when none does.
  template <class Pred>
  bool EvictOldest(Pred evictable) {
    for (auto it = order_.end(); it != order_.begin();) {
      --it;
      if (!evictable(it->second)) continue;
      Erase(it);
      return true;
    }
    return false;
  }

  // Runs with every entry that an insert at the capacity or EvictOldest destroys.
  std::function<void(Value&)> onEvict;

  size_t size() const { return order_.size(); }

 private:
  void Erase(typename std::list<std::pair<Key, Value>>::iterator it) {
    if (onEvict) onEvict(it->second);
    index_.erase(it->first);
    order_.erase(it);
  }

  size_t capacity_;
  std::list<std::pair<Key, Value>> order_;
  std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator, Hash> index_;
};
