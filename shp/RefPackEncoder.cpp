// EncodeBlock: the encoder of the compressed form.
//
// A stream is a sequence of references, each a copy of earlier output that
// may carry up to three literals before it, and literal runs of 4 to 112
// bytes in steps of 4. So k literals before a reference cost k bytes plus
// one literal-run command for every started 112 of their k - k % 4, and
// that count depends only on k mod 112. A reference costs 2, 3 or 4 bytes
// by its form, whatever the literals before it.
//
// The smallest mode finds, at every position, the longest match within each
// form's distance reach (1,024, 16,384 and 131,072), and then the cheapest
// path through the positions. The match finder's walk has a depth bound,
// below which it is exact; on model data what the bound misses costs under
// 0.1% of the stream. Within a form every length from its minimum
// up to the longest match (and the form's maximum) costs the same, so each
// position offers each form as a band of end positions at one cost; the
// path search keeps the bands in three queues and reads each position's
// best arrival in constant time.
//
// The fast mode takes the best match of a short hash chain at each
// position, unless the next position has a better one.
#include "shp/RefPackEncoder.h"

#include <algorithm>
#include <cstring>

#include "shp/ShpLayout.h"

namespace shp {
namespace {

namespace form = compressed_command;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMinMatch = form::kMinShortLength;
constexpr std::size_t kLiteralPeriod = form::kMaxLiteralRun;  // literals per run command

using Reference = CopyCommand;

// --- Writing the commands ---------------------------------------------------

void PutHeader(Bytes& out, std::size_t size) {
  out.push_back(compressed_header::kSignature[0]);
  out.push_back(compressed_header::kSignature[1]);
  out.push_back(static_cast<std::uint8_t>(size >> 16));
  out.push_back(static_cast<std::uint8_t>(size >> 8));
  out.push_back(static_cast<std::uint8_t>(size));
}

// Writes literal runs for all but the last count % 4 of the `count` bytes
// at `p`, which the next reference or the stop command carries; returns
// that remainder.
std::size_t PutLiteralRuns(Bytes& out, const std::uint8_t* p, std::size_t count) {
  std::size_t inRuns = count - count % 4;
  while (inRuns > 0) {
    const std::size_t n = std::min(inRuns, form::kMaxLiteralRun);
    out.push_back(static_cast<std::uint8_t>(form::kLiteralRun | (n / 4 - 1)));
    out.insert(out.end(), p, p + n);
    p += n;
    inRuns -= n;
  }
  return count % 4;
}

// The cheapest form that holds the copy; the parse only asks for copies
// that one of them holds (length 3 within 1,024, length 4 within 16,384).
void PutReference(Bytes& out, const std::uint8_t* literals, std::size_t literalCount,
                  std::size_t length, std::size_t distance) {
  const std::size_t d = distance - form::kMinDistance;
  const auto lits = static_cast<unsigned>(literalCount);
  if (length <= form::kMaxShortLength && distance <= form::kMaxShortDistance) {
    const std::size_t n = length - form::kMinShortLength;
    out.push_back(static_cast<std::uint8_t>(form::kShortReference | (d >> 8) << 5 | n << 2 | lits));
    out.push_back(static_cast<std::uint8_t>(d));
  } else if (length <= form::kMaxMediumLength && distance <= form::kMaxMediumDistance) {
    const std::size_t n = length - form::kMinMediumLength;
    out.push_back(static_cast<std::uint8_t>(form::kMediumReference | n));
    out.push_back(static_cast<std::uint8_t>(lits << 6 | d >> 8));
    out.push_back(static_cast<std::uint8_t>(d));
  } else {
    const std::size_t n = length - form::kMinLongLength;
    out.push_back(
        static_cast<std::uint8_t>(form::kLongReference | (d >> 16) << 4 | (n >> 8) << 2 | lits));
    out.push_back(static_cast<std::uint8_t>(d >> 8));
    out.push_back(static_cast<std::uint8_t>(d));
    out.push_back(static_cast<std::uint8_t>(n));
  }
  out.insert(out.end(), literals, literals + literalCount);
}

}  // namespace

Bytes WriteCompressed(const std::uint8_t* data, std::size_t size,
                      const std::vector<Reference>& references) {
  Bytes out;
  out.reserve(size / 4 + 64);
  PutHeader(out, size);
  std::size_t at = 0;
  for (const Reference& r : references) {
    const std::size_t carried = PutLiteralRuns(out, data + at, r.position - at);
    PutReference(out, data + r.position - carried, carried, r.length, r.distance);
    at = r.position + r.length;
  }
  const std::size_t carried = PutLiteralRuns(out, data + at, size - at);
  out.push_back(static_cast<std::uint8_t>(form::kStop | carried));
  out.insert(out.end(), data + size - carried, data + size);
  return out;
}

namespace {

// --- The distance classes -----------------------------------------------

// The three reference forms: a class of distances, its lengths and cost.
struct FormClass {
  std::size_t maxDistance;
  std::size_t minLength;
  std::size_t maxLength;
  std::uint32_t cost;
};
constexpr int kClasses = 3;
constexpr FormClass kForms[kClasses] = {
    {form::kMaxShortDistance, form::kMinShortLength, form::kMaxShortLength, 2},
    {form::kMaxMediumDistance, form::kMinMediumLength, form::kMaxMediumLength, 3},
    {form::kMaxLongDistance, form::kMinLongLength, form::kMaxLongLength, 4},
};

struct ClassMatch {
  std::uint32_t length = 0;
  std::uint32_t distance = 0;
};

// The number of the lowest byte of `diff` that is not zero (`diff` != 0):
// the first byte that differs, as every target we build for (x86, wasm)
// loads little-endian.
inline std::size_t LowestSetByte(std::uint64_t diff) {
#if defined(__GNUC__)
  return static_cast<std::size_t>(__builtin_ctzll(diff)) / 8;
#else
  std::size_t n = 0;
  while ((diff & 0xFF) == 0) diff >>= 8, ++n;
  return n;
#endif
}

// The bits of a table that holds `size` positions, at most `maxBits`: a
// small input gets small tables, which are cleared for every call.
inline unsigned TableBits(std::size_t size, unsigned maxBits) {
  unsigned bits = 8;
  while (bits < maxBits && (std::size_t{1} << bits) < size) ++bits;
  return bits;
}

inline std::uint32_t Hash3(const std::uint8_t* p, unsigned bits) {
  const std::uint32_t v =
      std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
  return (v * 2654435761u) >> (32 - bits);
}

inline std::uint32_t Hash4(const std::uint8_t* p, unsigned bits) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - bits);
}

// How far `a` and `b` agree, from `length` (known to agree) up to `limit`,
// eight bytes at a time.
inline std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t length,
                               std::size_t limit) {
  while (length + 8 <= limit) {
    std::uint64_t x, y;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    const std::uint64_t diff = x ^ y;
    if (diff != 0) return length + LowestSetByte(diff);
    length += 8;
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

// --- The smallest mode: a binary tree of the window ------------------------

// Every position of the window in binary search trees of its suffixes, one
// tree per hash of the first three bytes, newest position at each root.
// Inserting a position walks from the root down to where it belongs and
// meets, on the way, the nearest position for every match length, so the
// walk yields the longest match of each distance class exactly, as far as
// its depth bound lets it go. Suffixes are compared up to the longest copy,
// and equal ones merge.
class TreeMatchFinder {
 public:
  TreeMatchFinder(const std::uint8_t* data, std::size_t size)
      : data_(data),
        size_(size),
        hashBits_(TableBits(size, kMaxHashBits)),
        mask_((std::size_t{1} << TableBits(size, kCyclicBits)) - 1),
        heads_(std::size_t{1} << hashBits_, 0),
        children_(2 * (mask_ + 1), 0) {}

  // Inserts `pos` (each position once, in order) and sets the longest match
  // of each class at it; length 0 where there is none.
  void Find(std::size_t pos, ClassMatch (&matches)[kClasses]) {
    for (ClassMatch& m : matches) m = ClassMatch{};
    const std::size_t left = size_ - pos;
    if (left < kMinMatch) return;  // no match starts here, nor any later
    const std::size_t limit = std::min(left, form::kMaxLongLength);
    const std::uint8_t* const cur = data_ + pos;
    std::uint32_t& head = heads_[Hash3(cur, hashBits_)];
    std::uint32_t next = head;  // position + 1; 0 ends a branch
    head = static_cast<std::uint32_t>(pos + 1);
    std::uint32_t* smaller = &children_[2 * (pos & mask_)];
    std::uint32_t* larger = smaller + 1;
    std::size_t smallerLength = 0, largerLength = 0;
    std::size_t best = kMinMatch - 1;
    for (std::size_t steps = 0;; ++steps) {
      const std::size_t distance = pos + 1 - next;
      if (next == 0 || distance > form::kMaxLongDistance || steps == kMaxSteps) {
        *smaller = *larger = 0;
        return;
      }
      const std::size_t candidate = next - 1;
      std::uint32_t* const pair = &children_[2 * (candidate & mask_)];
      const std::uint8_t* const other = data_ + candidate;
      std::size_t length = std::min(smallerLength, largerLength);
      if (other[length] == cur[length]) {
        length = MatchLength(other, cur, length + 1, limit);
        if (length > best) {
          best = length;
          for (int c = 0; c < kClasses; ++c) {
            if (distance <= kForms[c].maxDistance) {
              matches[c].length = static_cast<std::uint32_t>(length);
              matches[c].distance = static_cast<std::uint32_t>(distance);
            }
          }
        }
        if (length == limit) {
          *smaller = pair[0];
          *larger = pair[1];
          return;
        }
      }
      if (other[length] < cur[length]) {
        *smaller = next;
        smaller = pair + 1;
        next = *smaller;
        smallerLength = length;
      } else {
        *larger = next;
        larger = pair;
        next = *larger;
        largerLength = length;
      }
    }
  }

 private:
  static constexpr unsigned kMaxHashBits = 17;
  // Twice the window, so that a position's node outlives its reach.
  static constexpr unsigned kCyclicBits = 18;
  // A bound on the walk. Model data makes deep trees (many suffixes agree
  // for a while); past this depth the matches still missed change the
  // stream by well under 0.1%, at half the time.
  static constexpr std::size_t kMaxSteps = 64;

  const std::uint8_t* data_;
  std::size_t size_;
  unsigned hashBits_;
  std::size_t mask_;  // of the nodes' places, which a short input never wraps
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint32_t> children_;  // smaller and larger subtree of each node
};

// The end positions that one position offers through one form, all at one
// cost: from + minLength up to `end`.
struct Band {
  std::uint32_t end;
  std::uint32_t cost;
  std::uint32_t from;
  std::uint32_t distance;
};

// The open bands of one form, cheapest first. Bands open in position order
// and, because the longest match at the next position is at most one byte
// shorter, their ends never fall; so a band that costs no less than a newer
// one is never needed again.
class BandQueue {
 public:
  BandQueue() : ring_(kCapacity) {}

  void Open(const Band& band) {
    while (size_ > 0 && Back().cost >= band.cost && Back().end <= band.end) --size_;
    // Only a match finder that gave up early lets an end fall; the shorter
    // band is then dropped, which costs size, never correctness.
    if (size_ > 0 && Back().end > band.end) return;
    if (size_ == kCapacity) ++first_, --size_;
    ring_[(first_ + size_++) & (kCapacity - 1)] = band;
  }

  // The cheapest band that reaches `position`, or null.
  const Band* Cheapest(std::size_t position) {
    while (size_ > 0 && ring_[first_ & (kCapacity - 1)].end < position) ++first_, --size_;
    return size_ > 0 ? &ring_[first_ & (kCapacity - 1)] : nullptr;
  }

 private:
  // At most one band per position within the longest length is open.
  static constexpr std::size_t kCapacity = 2048;
  Band& Back() { return ring_[(first_ + size_ - 1) & (kCapacity - 1)]; }

  std::vector<Band> ring_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

// How many more literals, after `pending` (mod 112) since the last
// reference, until one costs a run command's byte as well: that falls on
// the 4th of every 112.
inline std::uint32_t LiteralsToNextRun(std::uint32_t pending) {
  return pending < 4 ? 4 - pending : static_cast<std::uint32_t>(kLiteralPeriod) + 4 - pending;
}

// Of two arrivals at one position, the cheaper; at equal cost the one whose
// next run command is further off, which is never worse afterwards.
inline bool Better(std::uint32_t cost, std::uint32_t pending, std::uint32_t otherCost,
                   std::uint32_t otherPending) {
  return cost < otherCost ||
         (cost == otherCost && LiteralsToNextRun(pending) > LiteralsToNextRun(otherPending));
}

// How each position was reached on the cheapest path: 0 for a literal, or
// the reference's length << 18 | distance.
constexpr unsigned kDistanceBits = 18;

std::vector<Reference> ParseSmallest(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint32_t> cost(size + 1);
  std::vector<std::uint8_t> pending(size + 1);  // literals since the last reference, mod 112
  std::vector<std::uint32_t> arrival(size + 1);
  TreeMatchFinder finder(data, size);
  BandQueue queues[kClasses];
  // Bands wait kForms[c].minLength positions before they open.
  constexpr std::size_t kWaitSlots = 8;
  Band waiting[kClasses][kWaitSlots];
  bool isWaiting[kClasses][kWaitSlots] = {};

  cost[0] = 0;
  pending[0] = 0;
  arrival[0] = 0;
  ClassMatch matches[kClasses];
  for (std::size_t q = 0; q <= size; ++q) {
    if (q > 0) {
      const std::uint32_t literals = (pending[q - 1] + 1u) % kLiteralPeriod;
      std::uint32_t bestCost = cost[q - 1] + 1 + (literals == 4 ? 1 : 0);
      std::uint32_t bestPending = literals;
      std::uint32_t bestArrival = 0;
      for (int c = 0; c < kClasses; ++c) {
        if (q >= kForms[c].minLength) {
          const std::size_t slot = (q - kForms[c].minLength) % kWaitSlots;
          if (isWaiting[c][slot]) {
            queues[c].Open(waiting[c][slot]);
            isWaiting[c][slot] = false;
          }
        }
        const Band* band = queues[c].Cheapest(q);
        if (band && Better(band->cost, 0, bestCost, bestPending)) {
          bestCost = band->cost;
          bestPending = 0;
          bestArrival =
              static_cast<std::uint32_t>(q - band->from) << kDistanceBits | band->distance;
        }
      }
      cost[q] = bestCost;
      pending[q] = static_cast<std::uint8_t>(bestPending);
      arrival[q] = bestArrival;
    }
    if (q == size) break;
    finder.Find(q, matches);
    for (int c = 0; c < kClasses; ++c) {
      if (matches[c].length < kForms[c].minLength) continue;
      const std::size_t length = std::min<std::size_t>(matches[c].length, kForms[c].maxLength);
      waiting[c][q % kWaitSlots] =
          Band{static_cast<std::uint32_t>(q + length), cost[q] + kForms[c].cost,
               static_cast<std::uint32_t>(q), matches[c].distance};
      isWaiting[c][q % kWaitSlots] = true;
    }
  }

  std::vector<Reference> references;
  for (std::size_t q = size; q > 0;) {
    const std::uint32_t a = arrival[q];
    if (a == 0) {
      --q;
      continue;
    }
    const std::uint32_t length = a >> kDistanceBits;
    q -= length;
    references.push_back(
        Reference{static_cast<std::uint32_t>(q), length, a & ((1u << kDistanceBits) - 1)});
  }
  std::reverse(references.begin(), references.end());
  return references;
}

// --- The fast mode: greedy over a hash chain ------------------------------

// A copy and what it saves over literals in the best form that holds it,
// shortened where a cheaper form's length cap pays.
struct Choice {
  std::uint32_t length = 0;
  std::uint32_t distance = 0;
  int saving = 0;
};

inline Choice Evaluate(std::size_t length, std::size_t distance) {
  Choice best;
  for (const FormClass& f : kForms) {
    if (distance > f.maxDistance || length < f.minLength) continue;
    const std::size_t used = std::min(length, f.maxLength);
    const int saving = static_cast<int>(used) - static_cast<int>(f.cost);
    if (saving > best.saving) {
      best = Choice{static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(distance), saving};
    }
  }
  return best;
}

class ChainMatchFinder {
 public:
  ChainMatchFinder(const std::uint8_t* data, std::size_t size)
      : data_(data),
        size_(size),
        hashBits_(TableBits(size, kMaxHashBits)),
        mask_((std::size_t{1} << TableBits(size, kCyclicBits)) - 1),
        heads_(std::size_t{1} << hashBits_, 0),
        previous_(mask_ + 1, 0) {}

  // Inserts every position before `end` not inserted yet.
  void InsertUpTo(std::size_t end) {
    end = std::min(end, size_ >= 4 ? size_ - 3 : 0);
    for (; inserted_ < end; ++inserted_) {
      std::uint32_t& head = heads_[Hash4(data_ + inserted_, hashBits_)];
      previous_[inserted_ & mask_] = head;
      head = static_cast<std::uint32_t>(inserted_ + 1);
    }
  }

  // The best copy at `pos` from the positions already inserted before it.
  Choice Find(std::size_t pos) {
    Choice best;
    if (size_ - pos < 4) return best;
    InsertUpTo(pos);
    const std::size_t limit = std::min(size_ - pos, form::kMaxLongLength);
    const std::uint8_t* const cur = data_ + pos;
    std::size_t bestLength = 3;  // with a 4-byte hash, shorter copies are not found
    std::uint32_t next = heads_[Hash4(cur, hashBits_)];
    for (int depth = 0; next != 0 && depth < kDepth; ++depth) {
      const std::size_t candidate = next - 1;
      const std::size_t distance = pos - candidate;
      if (distance > form::kMaxLongDistance) break;
      next = previous_[candidate & mask_];
      const std::uint8_t* const other = data_ + candidate;
      if (other[bestLength] != cur[bestLength]) continue;
      std::size_t length = 0;
      while (length < limit && other[length] == cur[length]) ++length;
      if (length <= bestLength) continue;
      const Choice choice = Evaluate(length, distance);
      if (choice.saving > best.saving) {
        best = choice;
        bestLength = length;
        if (length == limit || length >= kGoodLength) break;
      }
    }
    return best;
  }

 private:
  static constexpr unsigned kMaxHashBits = 16;
  static constexpr unsigned kCyclicBits = 17;  // the window
  static constexpr int kDepth = 16;
  static constexpr std::size_t kGoodLength = 128;

  const std::uint8_t* data_;
  std::size_t size_;
  unsigned hashBits_;
  std::size_t mask_;
  std::size_t inserted_ = 0;
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint32_t> previous_;
};

std::vector<Reference> ParseFast(const std::uint8_t* data, std::size_t size) {
  std::vector<Reference> references;
  ChainMatchFinder finder(data, size);
  std::size_t pos = 0;
  Choice here = finder.Find(pos);
  while (pos < size) {
    if (here.saving <= 0) {
      here = finder.Find(++pos);
      continue;
    }
    const Choice next = pos + 1 < size ? finder.Find(pos + 1) : Choice{};
    if (next.saving > here.saving) {
      ++pos;
      here = next;
      continue;
    }
    references.push_back(Reference{static_cast<std::uint32_t>(pos), here.length, here.distance});
    pos += here.length;
    here = pos < size ? finder.Find(pos) : Choice{};
  }
  return references;
}

}  // namespace

std::vector<std::uint8_t> EncodeBlock(const std::uint8_t* data, std::size_t size, PackMode mode) {
  const std::vector<Reference> references =
      mode == PackMode::Fast ? ParseFast(data, size) : ParseSmallest(data, size);
  return WriteCompressed(data, size, references);
}

}  // namespace shp
