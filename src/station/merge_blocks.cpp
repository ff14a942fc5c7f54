#include <algorithm>
#include <unordered_map>

#include "field_io.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/directions.h"
#include "station/network_shapes.h"

namespace qzv {

namespace {

struct DirEntry {
  int point = 0;
  double weight = 0;
  double dir = 0;  // rad
};
using DirList = std::vector<DirEntry>;

struct DistEntry {
  double hd = 0;
  double dh = 0;
  double hdWeight = 0;
  double dhWeight = 0;
};

class BlockMerger {
 public:
  void Read(const StringList& section) {
    if (section.empty()) {
      return;
    }
    const std::string_view first = LineText(section[0]);
    const std::string station = ToUpperAscii(first.substr(first.empty() ? 0 : 1));
    if (names_.empty()) {
      names_.push_back(station);
    } else if (station != names_[0]) {
      return;  // another station's file takes no part
    }
    DirList dirs;
    for (std::size_t i = 1; i < section.size(); ++i) {
      const std::string_view line = LineText(section[i]);
      const StringList f = SplitText(line, kFieldSeparatorText, 8);
      const int p = PointNumber(ToUpperAscii(f[0]));
      if (!f[2].empty()) {
        dirs.push_back({p, StrToFloatX(f[2]), DmsToRad(StrToFloatX(f[1]))});
      }
      const StringList all = SplitText(line, kFieldSeparatorText);
      if (!f[4].empty() && !f[6].empty() && all.size() > 8 && !all[7].empty() && !all[8].empty()) {
        AddDistance(p, StrToFloatX(f[6]), StrToFloatX(f[4]), StrToFloatX(all[7]), StrToFloatX(all[8]));
      }
    }
    if (dirs.size() > 1) {
      lists_.push_back(std::move(dirs));
    }
  }

  StringList Lines() {
    StringList out;
    if (names_.empty()) {
      return out;
    }
    out.push_back(names_[0]);
    // Without a point common to the files' direction lists there is no
    // reference to bring them onto: no direction is written.
    const std::int32_t p0 = MostFrequentPoint(AsSets());
    if (p0 >= 0) {
      for (DirList& list : lists_) {
        list = OntoPoint(list, p0);
      }
      const std::vector<std::vector<int>> entries = EntriesByPoint();
      for (int p = 1; p < static_cast<int>(names_.size()); ++p) {
        AppendMergedDirection(p, entries, out);
      }
    }
    for (std::size_t p = 1; p < names_.size() && p < dists_.size(); ++p) {
      if (dists_[p].hdWeight > 0) {
        out.push_back(names_[p] + ",S," + Fixed(4, dists_[p].hd));
        out.push_back(names_[p] + ",H," + Fixed(4, dists_[p].dh));
      }
    }
    return out;
  }

 private:
  int PointNumber(const std::string& name) {
    const auto [it, added] = numbers_.emplace(name, static_cast<int>(names_.size()));
    if (added) {
      names_.push_back(name);
      dists_.resize(names_.size());
    }
    return it->second;
  }

  // For each list, the position of each point's first entry (−1: none).
  std::vector<std::vector<int>> EntriesByPoint() const {
    std::vector<std::vector<int>> entries;
    for (const DirList& list : lists_) {
      std::vector<int> at(names_.size(), -1);
      for (std::size_t j = 0; j < list.size(); ++j) {
        const auto p = static_cast<std::size_t>(list[j].point);
        if (p < at.size() && at[p] < 0) {
          at[p] = static_cast<int>(j);
        }
      }
      entries.push_back(std::move(at));
    }
    return entries;
  }

  void AddDistance(int p, double s, double z, double hd, double dh) {
    dists_.resize(names_.size());
    DistEntry& e = dists_[p];
    if (e.hdWeight == 0) {
      e = {hd, dh, s, z};
      return;
    }
    e.hd = s + e.hdWeight != 0 ? (s * hd + e.hdWeight * e.hd) / (s + e.hdWeight) : e.hd;
    e.dh = z + e.dhWeight != 0 ? (z * dh + e.dhWeight * e.dh) / (z + e.dhWeight) : e.dh;
    e.hdWeight += s;
    e.dhWeight += z;
  }

  // Each file's direction list as one set, for the most frequent point.
  TDirsvydatas AsSets() const {
    TDirsvydatas sets;
    for (const DirList& list : lists_) {
      TDirSvy1Set set;
      for (const DirEntry& e : list) {
        Tdirsvyvalue v;
        v.pntIndex = e.point;
        set.push_back(v);
      }
      sets.push_back(std::move(set));
    }
    return sets;
  }

  // The list turned so that p0 lies at direction 0, its entries' weights
  // combined with the weight of p0's entry.
  static DirList OntoPoint(const DirList& list, std::int32_t p0) {
    const auto it = std::find_if(list.begin(), list.end(), [p0](const DirEntry& e) { return e.point == p0; });
    if (it == list.end()) {
      return {};
    }
    const std::size_t k = static_cast<std::size_t>(it - list.begin());
    if (k == 0 && list[0].dir == 0) {
      return list;
    }
    DirList out;
    const DirEntry& ref = list[k];
    for (std::size_t j = 0; j < list.size(); ++j) {
      const DirEntry& e = list[(k + j) % list.size()];
      const double sum = ref.weight + e.weight;
      out.push_back(
          {e.point, sum != 0 ? 2 * ref.weight * e.weight / sum : 0.0, NormalizeAngle(e.dir - ref.dir)});
    }
    return out;
  }

  void AppendMergedDirection(int p, const std::vector<std::vector<int>>& entries, StringList& out) const {
    double ref = 0;
    double sum = 0;
    double weight = 0;
    bool first = true;
    for (std::size_t k = 0; k < lists_.size(); ++k) {
      const int at = entries[k][static_cast<std::size_t>(p)];
      if (at < 0) {
        continue;
      }
      const DirEntry* it = &lists_[k][static_cast<std::size_t>(at)];
      if (first) {
        ref = it->dir;
        first = false;
      }
      // Along the shorter arc, so that 359°59′59″ and 0°00′01″ average to 0°.
      sum += AngleDifference(it->dir, ref) * it->weight;
      weight += it->weight;
    }
    if (weight > 0) {
      out.push_back(names_[p] + ",L," + FixedDms(6, RadToDms(NormalizeAngle(ref + sum / weight))));
    }
  }

  StringList names_;
  std::unordered_map<std::string, int> numbers_;  // index in names_ of each point name
  std::vector<DirList> lists_;
  std::vector<DistEntry> dists_;
};

}  // namespace

StringList MergeStationBlocks(const TstnShapes& shapes) {
  BlockMerger merger;
  for (const StringList& section : shapes) {
    merger.Read(section);
  }
  return merger.Lines();
}

}  // namespace qzv
