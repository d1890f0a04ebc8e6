// The decision trees: the lessons' episode lists and the tree each desire
// builds from them, splitting by the attribute of best gain ratio of
// feedback entropy, and the walk that rates a thing by the leaf it reaches.
#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/creature/creaturelearning.h"

namespace {

// The kind's place in a description; -1 when it carries none.
int32_t IndexOfKind(const CreatureAttributeList& list, int32_t kind) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.KindAt(i) == kind) return i;
  return -1;
}

// -sum p log2 p over bins of the counts, n the total.
double BinEntropy(const int32_t* counts, int32_t bins, int32_t n) {
  // Empty bins are skipped because log2 of 0 is not finite, while p log2 p counts as 0. Counts {3,
  // 1} with n = 4 give 0.75 * 0.415 + 0.25 * 2 = 0.811. With n = 0 every count is 0, so nothing is
  // divided and the answer is 0.
  double h = 0.0;
  for (int32_t b = 0; b < bins; ++b) {
    if (counts[b] == 0) continue;
    const double p = static_cast<double>(counts[b]) / static_cast<double>(n);
    h -= p * GameLog2(p);
  }
  return h;
}

// The grade of a mean feedback; a mean beyond the grades (a dependent
// lesson scaled past 1) takes the nearest end.
int32_t GradeOfMean(float mean) {
  const int32_t g = FeedbackGradeOf(mean);
  if (g >= 0) return g;
  return mean > 0.0f ? kFeedbackGrades - 1 : 0;
}

// The number of children a split on the kind makes. The abode kinds' 32768
// values would make as many children at every split; only the named ones
// get a child (a description of another value ends its walk at the split).
int32_t ChildCount(int32_t kind) {
  return kind == attributekind::kAbodeType ? 9 : AttributeValueCount(kind);
}

// The desire's attribute row: up to ten kinds, ended early by 23.
int32_t DesireAttributeRow(int32_t desire, int32_t* kinds) {
  // A desire outside the table yields no kinds, which leaves the tree of such a desire as a single
  // leaf.
  int32_t n = 0;
  if (desire < 0 || desire >= kCreatureDesireAttributeCount) return 0;
  const auto& row = CreatureDesireAttributeTable()[desire].own;
  for (int32_t i = 0; i < learningbalance::kAttributeRowLength; ++i) {
    const int32_t k = row.I32(learningbalance::kAttributeKinds + 4u * static_cast<uint32_t>(i));
    if (k == kAttributeNone) break;
    kinds[n++] = k;
  }
  return n;
}

bool Contains(const std::vector<int32_t>& v, int32_t x) {
  for (int32_t e : v)
    if (e == x) return true;
  return false;
}

class TreeBuilder {
 public:
  // Holds references to the tree's own episodes and nodes, so both vectors must outlive the
  // builder. Rebuild uses it as a temporary for that reason.
  TreeBuilder(const std::vector<CreatureLearningEpisode>& episodes, std::vector<CreatureLearningTreeNode>& nodes,
              int32_t desire)
      : episodes_(episodes), nodes_(nodes) {
    rowCount_ = DesireAttributeRow(desire, row_);
  }

  // Grows the whole tree from the root, depth first. Expand settles one node and names the next,
  // and it answers -1 once the walk climbs past the root. Nodes refer to each other and to the
  // episodes by index, never by pointer, since the vector grows during the build.
  void Build() {
    nodes_.clear();
    CreatureLearningTreeNode root;
    for (int32_t i = 0; i < static_cast<int32_t>(episodes_.size()); ++i) root.episodes.push_back(i);
    root.entropy = Entropy(root.episodes);
    // Only kinds up to kType may split at the root. Later kinds of the row depend on what type a
    // thing is, so Split opens them below a split on the type.
    for (int32_t i = 0; i < rowCount_; ++i)
      if (row_[i] >= 0 && row_[i] <= attributekind::kType) root.openKinds.push_back(row_[i]);
    nodes_.push_back(root);
    int32_t expanding = 0;
    while (expanding >= 0 && nodes_[static_cast<std::size_t>(expanding)].open) expanding = Expand(expanding);
  }

  // Mixes two entropies: good against bad feedback counts twice, the exact grade once, and the sum
  // is divided by 3. Two episodes of opposite sign in two different grades give (2 * 1 + 1) / 3 =
  // 1. Two of one sign in different grades give only 1 / 3, so a split that parts good from bad is
  // preferred to one that parts shades of good.
  float Entropy(const std::vector<int32_t>& subset) const {
    const int32_t n = static_cast<int32_t>(subset.size());
    if (n == 0) return 0.0f;
    int32_t sign[2] = {};
    int32_t grade[kFeedbackGrades] = {};
    for (int32_t e : subset) {
      const float f = episodes_[static_cast<std::size_t>(e)].feedback;
      // A feedback of exactly 0 counts on the good side.
      ++sign[f >= 0.0f ? 0 : 1];
      // Feedback outside the grades falls in no grade bin, yet it still counts in n and in the
      // sign.
      const int32_t g = FeedbackGradeOf(f);
      if (g >= 0) ++grade[g];
    }
    const double h = 2.0 * BinEntropy(sign, 2, n) + BinEntropy(grade, kFeedbackGrades, n);
    return static_cast<float>(h * 0.33333334f);
  }

  // The entropy lost by splitting on the kind, divided by the entropy of the split's own
  // proportions. Four episodes falling 2 and 2 into values that are each of one mind, under a node
  // of entropy 1, give (1 - 0) / 1 = 1. The node is only read, so Expand can try each open kind in
  // turn.
  float GainRatio(const CreatureLearningTreeNode& node, int32_t kind) const {
    const int32_t n = static_cast<int32_t>(node.episodes.size());
    if (n == 0) return 0.0f;
    // The subsets by value, in value order (only values that occur).
    std::vector<std::pair<int32_t, std::vector<int32_t>>> subsets;
    const int32_t values = AttributeValueCount(kind);
    for (int32_t e : node.episodes) {
      const CreatureAttributeList& d = episodes_[static_cast<std::size_t>(e)].context.description;
      const int32_t at = IndexOfKind(d, kind);
      // One episode that lacks the kind rules the kind out for the whole node, because Expand
      // never splits on a ratio of 0.
      if (at < 0) return 0.0f;
      const int32_t v = d.ValueAt(at);
      if (v < 0 || v >= values) continue;
      // Finds the sorted place of the value. Keeping the subsets in value order fixes the order in
      // which the floating-point sums below are added up.
      std::size_t i = 0;
      while (i < subsets.size() && subsets[i].first < v) ++i;
      if (i == subsets.size() || subsets[i].first != v) subsets.insert(subsets.begin() + static_cast<std::ptrdiff_t>(i), {v, {}});
      subsets[i].second.push_back(e);
    }
    double info = 0.0;
    double weighted = 0.0;
    for (const auto& s : subsets) {
      const double f = static_cast<double>(s.second.size()) / static_cast<double>(n);
      info -= f * GameLog2(f);
      weighted += f * static_cast<double>(Entropy(s.second));
    }
    // The floor keeps the division sound: when all episodes share one value, info is 0. It also
    // stops a very lopsided split from winning through a tiny divisor. Nine episodes against one
    // give info 0.47, which is raised to 1, so the plain gain is used.
    if (info < 1.0) info = 1.0;
    return static_cast<float>((static_cast<double>(node.entropy) - weighted) / info);
  }

 private:
  // Expands one node; answers the next node to expand (-1: the build is done).
  int32_t Expand(int32_t index) {
    // This reference holds only until Split adds nodes and may move the vector, so the node is
    // looked up again by index after the split.
    CreatureLearningTreeNode& node = nodes_[static_cast<std::size_t>(index)];
    node.open = false;
    // Entropy near 0 means the episodes already agree. A node without episodes has entropy 0 and
    // also ends here.
    if (node.openKinds.empty() || node.entropy < 0.01f) return MakeLeaf(index);
    int32_t best = kAttributeNone;
    float bestRatio = 0.0f;
    for (int32_t k : node.openKinds) {
      const float r = GainRatio(node, k);
      // The first open kind is taken whatever its ratio, and a later one must be strictly better,
      // so a tie goes to the kind listed earlier.
      if (best == kAttributeNone || r > bestRatio) {
        best = k;
        bestRatio = r;
      }
    }
    // Written as a negated comparison so that a ratio that is not a number also ends in a leaf.
    if (!(bestRatio > 0.0f)) return MakeLeaf(index);
    Split(index, best, bestRatio);
    return nodes_[static_cast<std::size_t>(index)].children.front();
  }

  void Split(int32_t index, int32_t kind, float ratio) {
    // The episodes are copied because adding children to nodes_ may move the parent while the loop
    // still reads them.
    std::vector<int32_t> parentEpisodes = nodes_[static_cast<std::size_t>(index)].episodes;
    std::vector<int32_t> open;
    for (int32_t k : nodes_[static_cast<std::size_t>(index)].openKinds)
      if (k != kind) open.push_back(k);
    nodes_[static_cast<std::size_t>(index)].splitKind = kind;
    nodes_[static_cast<std::size_t>(index)].gainRatio = ratio;
    const int32_t children = ChildCount(kind);
    // Each value gets a child even when no episode has it. Such a child becomes a leaf graded by
    // its nearest ancestor with episodes, so a thing with a value not met before still reaches a
    // leaf.
    for (int32_t v = 0; v < children; ++v) {
      CreatureLearningTreeNode child;
      child.parent = index;
      child.branchKind = kind;
      child.branchValue = v;
      for (int32_t e : parentEpisodes) {
        const CreatureAttributeList& d = episodes_[static_cast<std::size_t>(e)].context.description;
        const int32_t at = IndexOfKind(d, kind);
        if (at >= 0 && d.ValueAt(at) == v) child.episodes.push_back(e);
      }
      child.entropy = Entropy(child.episodes);
      child.openKinds = open;
      // Once the type is known, the kinds that its template describes become open as well, if the
      // desire's row lists them, they are not below kLife and they are not open already. Children
      // of one type split can therefore have different open kinds.
      if (kind == attributekind::kType) {
        const int32_t* kinds = nullptr;
        const int32_t n = AttributeTemplateKinds(v, &kinds);
        for (int32_t i = 0; i < n; ++i) {
          const int32_t k = kinds[i];
          if (k == attributekind::kType || k < attributekind::kLife || !InRow(k) || Contains(child.openKinds, k)) continue;
          child.openKinds.push_back(k);
        }
      }
      const int32_t at = static_cast<int32_t>(nodes_.size());
      nodes_.push_back(child);
      nodes_[static_cast<std::size_t>(index)].children.push_back(at);
    }
  }

  // Closes the node with the grade of its mean feedback, then finds where the build goes on.
  // Feedbacks 1.0 and 0.5 give the grade of 0.75.
  int32_t MakeLeaf(int32_t index) {
    CreatureLearningTreeNode& node = nodes_[static_cast<std::size_t>(index)];
    node.splitKind = kAttributeNone;
    node.leafGrade = kFeedbackGradeOk;
    // Climbs from the node itself to the first ancestor with episodes. If even the root has none,
    // the grade stays at kFeedbackGradeOk.
    for (int32_t m = index; m >= 0; m = nodes_[static_cast<std::size_t>(m)].parent) {
      const std::vector<int32_t>& eps = nodes_[static_cast<std::size_t>(m)].episodes;
      if (eps.empty()) continue;
      float sum = 0.0f;
      for (int32_t e : eps) sum += episodes_[static_cast<std::size_t>(e)].feedback;
      nodes_[static_cast<std::size_t>(index)].leafGrade = GradeOfMean(sum / static_cast<float>(eps.size()));
      break;
    }
    // The next node depth first: the next sibling, else the parent's next sibling, and so up.
    for (int32_t m = index;;) {
      const int32_t p = nodes_[static_cast<std::size_t>(m)].parent;
      if (p < 0) return -1;
      const std::vector<int32_t>& siblings = nodes_[static_cast<std::size_t>(p)].children;
      for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i] == m) return siblings[i + 1];
      // The node was its parent's last child, so the search repeats one level up. For a root with
      // children 1 and 2, where 1 has children 3 and 4, leaf 4 leads up to 1 and from there to 2.
      m = p;
    }
  }

  bool InRow(int32_t kind) const {
    for (int32_t i = 0; i < rowCount_; ++i)
      if (row_[i] == kind) return true;
    return false;
  }

  const std::vector<CreatureLearningEpisode>& episodes_;
  std::vector<CreatureLearningTreeNode>& nodes_;
  int32_t row_[learningbalance::kAttributeRowLength] = {};
  int32_t rowCount_ = 0;
};

}  // namespace

void CreatureLearningTree::Init(int32_t kind, int32_t desire) {
  // Leaves a tree without episodes whose lone root is already a leaf, so it can be rated before
  // any lesson.
  kind_ = kind;
  desire_ = desire;
  episodes_.clear();
  ClearNodes();
}

void CreatureLearningTree::ClearNodes() {
  opinionKind_ = -1;
  nodes_.clear();
  CreatureLearningTreeNode root;
  root.open = false;
  root.leafGrade = kFeedbackGradeOk;
  nodes_.push_back(root);
}

// Puts the new episode first. The nodes hold episode indices, which shift when one goes in at the
// front, so a Rebuild has to follow before the nodes are used for ratings again.
void CreatureLearningTree::AddEpisode(const CreatureLearningEpisode& episode) {
  if (static_cast<int32_t>(episodes_.size()) >= kMaxEpisodes) episodes_.erase(episodes_.begin());
  episodes_.insert(episodes_.begin(), episode);
}

void CreatureLearningTree::AppendEpisode(const CreatureLearningEpisode& episode) { episodes_.push_back(episode); }

void CreatureLearningTree::Rebuild() {
  // Building from the episodes replaces any installed opinion, so its mark is taken away too.
  opinionKind_ = -1;
  TreeBuilder(episodes_, nodes_, desire_).Build();
}

// Replaces the tree with a single split on one attribute: grade 10 for the given value and 0 for
// the others. With three values and value 1 the leaves are 0, 10, 0. The episodes stay, and a
// later Rebuild returns to them. Both checks come before the first change, so a refused call
// leaves the tree as it was.
bool CreatureLearningTree::InstallOpinion(int32_t attributeKind, int32_t value) {
  if (attributeKind < 0 || attributeKind >= kAttributeKinds) return false;
  const int32_t values = AttributeValueCount(attributeKind);
  if (values <= 0 || values > 256 || value < 0 || value >= values) return false;
  nodes_.clear();
  CreatureLearningTreeNode root;
  root.open = false;
  root.splitKind = attributeKind;
  root.branchKind = kAttributeNone;
  nodes_.push_back(root);
  for (int32_t v = 0; v < values; ++v) {
    CreatureLearningTreeNode leaf;
    leaf.open = false;
    leaf.parent = 0;
    leaf.branchKind = attributeKind;
    leaf.branchValue = v;
    leaf.leafGrade = v == value ? 10 : 0;
    // The size before the push is the index the leaf is about to get.
    nodes_[0].children.push_back(static_cast<int32_t>(nodes_.size()));
    nodes_.push_back(leaf);
  }
  opinionKind_ = attributeKind;
  opinionValue_ = value;
  return true;
}

bool CreatureLearningTree::Opinion(int32_t* attributeKind, int32_t* value) const {
  // Without an opinion the two outputs are left unwritten.
  if (opinionKind_ < 0) return false;
  *attributeKind = opinionKind_;
  *value = opinionValue_;
  return true;
}

// Follows the thing's attribute values down from the root. The walk can stop at an inner node,
// when the thing lacks the split's kind or no child has its value, and GradeOf then grades that
// node by its episodes.
int32_t CreatureLearningTree::FindLeaf(const CreatureAttributeList& attributes) const {
  if (nodes_.empty()) return -1;
  int32_t n = 0;
  // A negative leafGrade marks a node that was split; leaves have a grade of 0 or more.
  while (nodes_[static_cast<std::size_t>(n)].leafGrade < 0) {
    const CreatureLearningTreeNode& node = nodes_[static_cast<std::size_t>(n)];
    const int32_t at = IndexOfKind(attributes, node.splitKind);
    if (at < 0) return n;
    const int32_t v = attributes.ValueAt(at);
    int32_t next = -1;
    for (int32_t c : node.children)
      if (nodes_[static_cast<std::size_t>(c)].branchValue == v) next = c;
    if (next < 0) return n;
    n = next;
  }
  return n;
}

int32_t CreatureLearningTree::GradeOf(int32_t node) const {
  if (node < 0 || node >= static_cast<int32_t>(nodes_.size())) return kFeedbackGradeOk;
  if (nodes_[static_cast<std::size_t>(node)].leafGrade >= 0) return nodes_[static_cast<std::size_t>(node)].leafGrade;
  // An inner node is graded as MakeLeaf would do it, by the mean of the nearest episodes at or
  // above it. An installed opinion has none under its root, so a thing that lacks the attribute
  // gets kFeedbackGradeOk.
  for (int32_t m = node; m >= 0; m = nodes_[static_cast<std::size_t>(m)].parent) {
    const std::vector<int32_t>& eps = nodes_[static_cast<std::size_t>(m)].episodes;
    if (eps.empty()) continue;
    float sum = 0.0f;
    for (int32_t e : eps) sum += episodes_[static_cast<std::size_t>(e)].feedback;
    return GradeOfMean(sum / static_cast<float>(eps.size()));
  }
  return kFeedbackGradeOk;
}

float CreatureLearningTree::Rate(const CreatureAttributeList& attributes) const {
  if (nodes_.empty()) return 0.0f;
  return FeedbackGradeValue(GradeOf(FindLeaf(attributes)));
}

// Ratings from -1 to 0 map to 0 to 0.1, and positive ones climb from 0.1 with slope 0.9 until the
// cap of 0.125. So -0.5 gives 0.05, 0 gives 0.1, 0.02 gives 0.118, and everything above about
// 0.028 gives 0.125. Ratings below -1 give 0.
float CreatureLearningTree::RatingToWeight(float rating) {
  float w = rating < 0.0f ? (rating + 1.0f) * 0.1f : (1.0f - 0.1f) * rating + 0.1f;
  if (w < 0.0f) w = 0.0f;
  if (w > 0.1f * 1.25f) w = 0.125f;
  return w;
}

std::string CreatureLearningTree::DescribeLeaf(int32_t node) const {
  if (node < 0 || node >= static_cast<int32_t>(nodes_.size())) return "";
  const CreatureLearningTreeNode& start = nodes_[static_cast<std::size_t>(node)];
  // A root that is itself a leaf has no branch to name, so it covers every thing.
  if (start.parent < 0 && start.leafGrade >= 0) return "anything";
  std::string text;
  bool first = true;
  for (int32_t m = node; m >= 0 && nodes_[static_cast<std::size_t>(m)].parent >= 0;
       m = nodes_[static_cast<std::size_t>(m)].parent) {
    const CreatureLearningTreeNode& n = nodes_[static_cast<std::size_t>(m)];
    // Each step up is put in front of the text, so the result reads from the root's split down to
    // the node, with commas between.
    text = std::string(AttributeLabel(n.branchKind)) + ": " + AttributeValueName(n.branchKind, n.branchValue) +
           (first ? ' ' : ',') + ' ' + text;
    first = false;
  }
  // For a node where the walk stopped short, the attribute it would have split on is added in
  // brackets.
  if (start.leafGrade < 0 && start.splitKind != kAttributeNone)
    text += std::string("(") + AttributeLabel(start.splitKind) + ")";
  return text;
}

void CreatureLearningTree::Archive(GameArchive& ar) {
  ar.Field(kind_);
  ar.Field(desire_);
  int32_t count = static_cast<int32_t>(episodes_.size());
  ar.Count(count, kMaxEpisodes, "creature learning tree episodes");
  // A refused count must not size the vector below.
  if (!ar.Ok()) return;
  if (ar.Reading()) episodes_.assign(static_cast<std::size_t>(count), CreatureLearningEpisode{});
  for (CreatureLearningEpisode& e : episodes_) {
    ar.Field(e.context.kind);
    ar.Field(e.context.desire);
    ar.Field(e.context.action);
    e.context.description.Archive(ar);
    ar.Field(e.feedback);
    if (!ar.Reading() || !ar.Ok()) continue;
    // Checked episode by episode while reading: one bad entry fails the archive and drops the
    // whole list, so no tree is built from half of it. The finite check matters because a single
    // NaN would spoil each mean it enters.
    if (e.context.kind < 0 || e.context.kind > kLearnMethod || e.context.desire < 0 || e.context.desire >= 40 ||
        e.context.action < 0 || e.context.action >= 328 || !std::isfinite(e.feedback)) {
      ar.Fail("creature learning episode out of range");
      episodes_.clear();
      return;
    }
  }
  if (ar.Hashing()) {
    // The tree is built again from its episodes when read, so a save keeps
    // only those; the state hash takes the installed tree as well, so that a
    // tree that parts from its episodes (or from another machine's) is seen.
    int32_t nodes = static_cast<int32_t>(nodes_.size());
    ar.Field(nodes);
    for (CreatureLearningTreeNode& n : nodes_) {
      for (int32_t* v : {&n.parent, &n.branchKind, &n.branchValue, &n.splitKind, &n.leafGrade}) ar.Field(*v);
      int32_t children = static_cast<int32_t>(n.children.size());
      int32_t under = static_cast<int32_t>(n.episodes.size());
      ar.Field(children);
      ar.Field(under);
      for (int32_t& child : n.children) ar.Field(child);
    }
    ar.Field(opinionKind_);
    ar.Field(opinionValue_);
    return;
  }
  if (ar.Reading() && ar.Ok()) {
    if ((kind_ != 0 && kind_ != 1) || desire_ < 0 || desire_ >= 40) {
      ar.Fail("creature learning tree kind or desire out of range");
      return;
    }
    Rebuild();
  }
}
