// The name index of tables and lists (see name_index.h).
#include "name_index.h"

#include <utility>

namespace rollwright {

// FNV-1a over each character lower-cased, so names that differ only in letter case hash alike; the
// final shift-and-xor mixes bits 29 and up into the low bits that the slot mask keeps.
uint64_t NameIndex::HashOf(TextView name) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char32_t c : name) hash = (hash ^ LowerChar(c)) * 1099511628211ull;
  return hash ^ (hash >> 29);  // the low bits choose the slot: fold the high ones in
}

// Sizes must match first; characters are lowered only where they differ, so names written alike
// skip case folding altogether.
bool NameIndex::SameName(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

void NameIndex::Set(const Text& name, int number) {
  // Also runs on the very first Set, since (0 + 1) * 4 > 0; it keeps at least one slot unused,
  // which is what ends the probe loops here and in Find. With 16 slots the 13th name grows the
  // table to 32, as 13 * 4 = 52 > 48.
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();  // at most three quarters full
  const uint64_t hash = HashOf(name);
  const size_t mask = slots_.size() - 1;
  // Linear probing from the hash's low bits, stepping one slot and wrapping through the mask.
  for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (!slot.used) {
      slot = Slot{hash, name, number, true};
      ++count_;
      return;
    }
    if (slot.hash == hash && SameName(slot.name, name)) {
      slot.number = number;
      return;
    }
  }
}

int NameIndex::Find(TextView name, int absent) const {
  // An index never set has no slots, and a mask of 0 - 1 would be meaningless.
  if (slots_.empty()) return absent;
  const uint64_t hash = HashOf(name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used) return absent;
    if (slot.hash == hash && SameName(slot.name, name)) return slot.number;
  }
}

void NameIndex::Clear() {
  slots_.clear();
  count_ = 0;
}

void NameIndex::Grow() {
  // Grow replaces the slots with 16 or twice as many, then puts back every used slot; count_
  // restarts because each Set counts its name again.
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : slots_.size() * 2));
  count_ = 0;
  for (Slot& slot : old)
    if (slot.used) Set(slot.name, slot.number);
}

}  // namespace rollwright
