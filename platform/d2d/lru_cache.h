#pragma once
// A least-recently-used map of fixed capacity: a lookup or insert makes the entry the newest, an
// insert beyond the capacity destroys the oldest entry.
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

  // Adds or replaces the entry and returns it.
  Value& Insert(const Key& key, Value value) {
    if (Value* v = Find(key)) {
      *v = std::move(value);
      return *v;
    }
    if (order_.size() >= capacity_) Erase(std::prev(order_.end()));
    order_.emplace_front(key, std::move(value));
    index_[key] = order_.begin();
    return order_.front().second;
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

  // Runs with every entry that an insert beyond the capacity or EvictOldest destroys.
  std::function<void(Value&)> onEvict;

  void Clear() {
    index_.clear();
    order_.clear();
  }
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
