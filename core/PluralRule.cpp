// SPDX-License-Identifier: GPL-3.0-or-later
// The plural rule of a catalogue: a recursive-descent parser over the small C
// expression language of Plural-Forms into a flat node list, and its
// evaluation. Both recurse at most kMaxPluralDepth deep.
#include <charconv>

#include "core/Catalogue.h"

namespace core {

// Node kinds: Number is a literal, N the count being asked about, Not takes one operand, If three,
// and the rest two.
enum class Op : uint8_t {
  Number,
  N,
  Not,
  Mul,
  Div,
  Mod,
  Add,
  Sub,
  Less,
  Greater,
  LessEq,
  GreaterEq,
  Eq,
  NotEq,
  And,
  Or,
  If
};

// a, b and c index other nodes in the same list, -1 where unused; each child is made before its
// parent, so child indices are always smaller.
struct PluralRule::Node {
  Op op;
  uint64_t value = 0;  // Number
  int a = -1, b = -1, c = -1;
};

namespace {

using Node = PluralRule::Node;

// Reads text_ once from left to right with pos_, appending to nodes; each parse function returns
// its node's index, or -1 after Fail.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The index of the root, or -1 with error() set.
  int Parse() {
    const int root = Conditional(0);
    Blanks();
    if (root >= 0 && pos_ != text_.size()) return Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return root;
  }
  [[nodiscard]] const std::string& error() const { return error_; }
  std::vector<Node> nodes;

 private:
  // Keeps only the first error, so the message names where parsing first went wrong rather than a
  // later consequence.
  int Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return -1;
  }
  void Blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n')) ++pos_;
  }
  bool Take(std::string_view token) {
    Blanks();
    if (text_.substr(pos_, token.size()) != token) return false;
    // "<" must not take the start of "<=", "!" not that of "!=".
    if (token.size() == 1 && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=' &&
        (token == "<" || token == ">" || token == "!"))
      return false;
    pos_ += token.size();
    return true;
  }
  int Add(Op op, int a = -1, int b = -1, int c = -1, uint64_t value = 0) {
    nodes.push_back(Node{op, value, a, b, c});
    return static_cast<int>(nodes.size()) - 1;
  }

  // Right-associative: in "n==1 ? 0 : n==2 ? 1 : 2" the second test becomes the whole else branch.
  // Each nested branch adds one to depth.
  int Conditional(int depth) {
    if (depth > kMaxPluralDepth) return Fail("nested too deep");
    const int test = Binary(0, depth);
    if (test < 0 || !Take("?")) return test;
    const int yes = Conditional(depth + 1);
    if (yes < 0) return -1;
    if (!Take(":")) return Fail("':' missing");
    const int no = Conditional(depth + 1);
    if (no < 0) return -1;
    return Add(Op::If, test, yes, no);
  }

  // Levels from the loosest: || && (== !=) (< > <= >=) (+ -) (* / %).
  int Binary(int level, int depth) {
    struct Level {
      std::string_view tokens[4];
      Op ops[4];
      int count;
    };
    // Within a level, longer tokens are listed first, so "<=" is tried before "<".
    static constexpr Level kLevels[] = {
        {{"||"}, {Op::Or}, 1},
        {{"&&"}, {Op::And}, 1},
        {{"==", "!="}, {Op::Eq, Op::NotEq}, 2},
        {{"<=", ">=", "<", ">"}, {Op::LessEq, Op::GreaterEq, Op::Less, Op::Greater}, 4},
        {{"+", "-"}, {Op::Add, Op::Sub}, 2},
        {{"*", "/", "%"}, {Op::Mul, Op::Div, Op::Mod}, 3},
    };
    // Past the tightest level an operand follows; the loop below makes each level
    // left-associative, so "n-1-1" becomes Sub(Sub(n,1),1). Depth grows only through parentheses,
    // '?' and '!'.
    if (level == static_cast<int>(std::size(kLevels))) return Unary(depth);
    int left = Binary(level + 1, depth);
    while (left >= 0) {
      const Level& l = kLevels[level];
      int k = 0;
      while (k < l.count && !Take(l.tokens[k])) ++k;
      if (k == l.count) break;
      if (nodes.size() > kMaxPluralRuleChars) return Fail("too long");
      const int right = Binary(level + 1, depth);
      if (right < 0) return -1;
      left = Add(l.ops[k], left, right);
    }
    return left;
  }

  int Unary(int depth) {
    if (depth > kMaxPluralDepth) return Fail("nested too deep");
    if (Take("!")) {
      const int a = Unary(depth + 1);
      return a < 0 ? -1 : Add(Op::Not, a);
    }
    // Parentheses return the inner node itself; they only regroup and add depth.
    if (Take("(")) {
      const int inner = Conditional(depth + 1);
      if (inner < 0) return -1;
      return Take(")") ? inner : Fail("')' missing");
    }
    if (Take("n")) return Add(Op::N);
    Blanks();
    uint64_t value = 0;
    const char* first = text_.data() + pos_;
    // from_chars reads an unsigned decimal, so a sign or a value over 64 bits fails here.
    const auto [end, ec] = std::from_chars(first, text_.data() + text_.size(), value);
    if (ec != std::errc() || end == first) return Fail("a number, n or '(' expected");
    pos_ += static_cast<size_t>(end - first);
    return Add(Op::Number, -1, -1, -1, value);
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

// Walks down from node i; comparisons and logic yield 0 or 1, and the arithmetic is unsigned, so
// with n = 0, n-1 wraps to 2^64-1.
uint64_t Evaluate(const std::vector<Node>& nodes, int i, uint64_t n) {
  const Node& x = nodes[static_cast<size_t>(i)];
  const auto A = [&] { return Evaluate(nodes, x.a, n); };
  const auto B = [&] { return Evaluate(nodes, x.b, n); };
  switch (x.op) {
    case Op::Number: return x.value;
    case Op::N: return n;
    case Op::Not: return !A();
    case Op::Mul: return A() * B();
    // Division and modulo by zero give 0 instead of being carried out.
    case Op::Div: {
      const uint64_t d = B();
      return d == 0 ? 0 : A() / d;
    }
    case Op::Mod: {
      const uint64_t d = B();
      return d == 0 ? 0 : A() % d;
    }
    case Op::Add: return A() + B();
    case Op::Sub: return A() - B();
    case Op::Less: return A() < B();
    case Op::Greater: return A() > B();
    case Op::LessEq: return A() <= B();
    case Op::GreaterEq: return A() >= B();
    case Op::Eq: return A() == B();
    case Op::NotEq: return A() != B();
    // The lambdas run only when called, so && and || skip their right side as in C, and If
    // evaluates only the chosen branch.
    case Op::And: return A() && B();
    case Op::Or: return A() || B();
    case Op::If: return A() ? B() : Evaluate(nodes, x.c, n);
  }
  return 0;
}

// The text after "key=" up to the next ';' (or the end).
bool Field(std::string_view value, std::string_view key, std::string_view& out) {
  // The key counts only at the start or after a blank or ';': in "nplurals=2; plural=n != 1;" the
  // "plural" inside "nplurals" is passed over, the later one is taken, and out becomes "n != 1".
  for (size_t at = value.find(key); at != std::string_view::npos; at = value.find(key, at + 1)) {
    if (at > 0 && value[at - 1] != ' ' && value[at - 1] != ';' && value[at - 1] != '\t') continue;
    size_t eq = at + key.size();
    while (eq < value.size() && value[eq] == ' ') ++eq;
    // Spaces may stand between key and '='; those after it stay in out, where the parser and the
    // nplurals trim skip them.
    if (eq >= value.size() || value[eq] != '=') continue;
    const size_t end = value.find(';', eq + 1);
    out = value.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1);
    return true;
  }
  return false;
}

}  // namespace

PluralRule::PluralRule() = default;

ReadResult<PluralRule> PluralRule::Parse(std::string_view value) {
  // Errors here carry an empty file name.
  if (value.size() > kMaxPluralRuleChars) return ReadError::InFile("", "the plural rule is too long");
  std::string_view formsText, expression;
  if (!Field(value, "nplurals", formsText) || !Field(value, "plural", expression))
    return ReadError::InFile("", "the plural rule lacks nplurals= or plural=");
  while (!formsText.empty() && formsText.front() == ' ') formsText.remove_prefix(1);
  while (!formsText.empty() && formsText.back() == ' ') formsText.remove_suffix(1);
  uint32_t forms = 0;
  const auto [end, ec] = std::from_chars(formsText.data(), formsText.data() + formsText.size(), forms);
  // The count must be the whole trimmed text: "3" passes, while "0", "2x" and anything over
  // kMaxPluralForms fail.
  if (ec != std::errc() || end != formsText.data() + formsText.size() || forms < 1 || forms > kMaxPluralForms)
    return ReadError::InFile("", "nplurals is not a number from 1 to " + std::to_string(kMaxPluralForms));
  Parser parser(expression);
  const int root = parser.Parse();
  if (root < 0) return ReadError::InFile("", "the plural rule: " + parser.error());
  PluralRule rule;
  rule.forms_ = forms;
  // The root is the last node made; Evaluate starts there.
  parser.nodes.resize(static_cast<size_t>(root) + 1);
  rule.nodes_ = std::make_shared<const std::vector<Node>>(std::move(parser.nodes));
  return rule;
}

// A rule never parsed has no nodes and uses the English rule: form 0 for one, 1 otherwise.
uint32_t PluralRule::FormFor(uint64_t n) const {
  if (!nodes_) return n == 1 ? 0 : 1;
  const uint64_t form = Evaluate(*nodes_, static_cast<int>(nodes_->size()) - 1, n);
  // A result past the last form falls back to form 0: with nplurals=2 and plural=n%10, n = 25
  // gives 5, so form 0.
  return form < forms_ ? static_cast<uint32_t>(form) : 0;
}

}  // namespace core
