/*
 * Turns the Plural-Forms text of a PO header into a count per plural form, or into the message
 * msgfmt would give. The entry point takes the number after nplurals=, has a recursive descent
 * parser build a tree from the text after plural=, and then evaluates that tree for the whole
 * range of counted numbers. Syntax errors travel upwards as null trees, while a division by zero
 * travels as an exception that is caught around the counting loop. Parser and evaluator are both
 * recursive and depend on one shared depth limit, so a change to the grammar has to keep that
 * limit in force.
 */
#include "tools/quillfold-check/core/reading/plural_forms.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

using Value = std::uint64_t;

// A node of the expression's tree.
struct Node {
    // The kind decides which children are set: first for a negation, first and second for a binary
    // node, all three for a condition, none for a number or n. The evaluator dereferences them
    // unchecked.
    enum class Kind { number, n, negation, binary, condition };
    Kind kind = Kind::number;
    Value number = 0;
    std::string op;  // of a binary node: "||", "&&", "==", "!=", "<", ">", "<=", ">=", "+", "-", "*", "/", "%"
    std::unique_ptr<Node> first, second, third;
    std::size_t depth = 1;  // of the tree below it
};
using Tree = std::unique_ptr<Node>;

// The arithmetic fault that stops msgfmt's evaluation.
struct DivisionByZero {};

// gettext's grammar (plural.y): '?:' binds loosest and to the right, then ||, &&, == and !=,
// the comparisons, + and -, *, / and %, and '!' tightest. Blanks are spaces and tabs; the
// expression ends at ';', a line feed or the end of the text.
class Parser {
public:
    // Only a view is kept, so the text must outlive the parser; the finished tree owns all it
    // needs.
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Tree> parse() {
        Tree tree = condition();
        // A null tree becomes nullopt here, so a caller that gets a value may dereference the
        // tree.
        if (!tree) return std::nullopt;
        skipBlanks();
        // Text left over makes the whole expression invalid: "n 1" parses as n and stops before
        // the 1.
        if (!atEnd()) return std::nullopt;
        return tree;
    }

private:
    bool atEnd() const { return at_ >= text_.size() || text_[at_] == ';' || text_[at_] == '\n' || text_[at_] == '\0'; }
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    // On failure only blanks are consumed, so the caller can try another token at the same place.
    bool take(std::string_view token) {
        skipBlanks();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    // An operator that is not the first part of a longer one ('<' of "<=", '!' of "!=").
    bool takeOperator(std::string_view op) {
        skipBlanks();
        if (text_.substr(at_, op.size()) != op) return false;
        const std::size_t next = at_ + op.size();
        if ((op == "<" || op == ">" || op == "!") && next < text_.size() && text_[next] == '=') return false;
        at_ = next;
        return true;
    }

    static Tree binary(std::string op, Tree left, Tree right) {
        Tree node = std::make_unique<Node>();
        node->kind = Node::Kind::binary;
        node->op = std::move(op);
        // The depths must be read before the operands are moved from on the next lines.
        node->depth = 1 + std::max(left->depth, right->depth);
        node->first = std::move(left);
        node->second = std::move(right);
        return node;
    }

    // Real expressions nest a few levels; a deeper one is refused, so that neither the parse
    // nor the evaluation, both recursive, can exhaust the stack.
    struct Nesting {
        explicit Nesting(std::size_t& depth) : depth_(depth) { ++depth_; }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        [[nodiscard]] bool tooDeep() const { return depth_ > maxDepth; }
        std::size_t& depth_;
    };
    // The limit applies to the parser's live nesting and to the depth of finished binary and
    // condition nodes. A pair of parentheses costs two nesting levels, one in condition() and one
    // in unary(): 99 pairs around n pass, 100 are refused.
    static constexpr std::size_t maxDepth = 200;

    Tree condition() {
        const Nesting nesting(depth_);
        if (nesting.tooDeep()) return nullptr;
        Tree test = orLevel();
        // Without a '?' this is no conditional, and the operand, or the null of a failed parse, is
        // passed on as it is.
        if (!test || !take("?")) return test;
        Tree yes = condition();
        if (!yes || !take(":")) return nullptr;
        // Parsing a full condition here makes '?:' group to the right: in "n==1 ? 0 : n==2 ? 1 :
        // 2" the second test belongs to the first one's else branch.
        Tree no = condition();
        if (!no) return nullptr;
        Tree node = std::make_unique<Node>();
        node->kind = Node::Kind::condition;
        node->depth = 1 + std::max({test->depth, yes->depth, no->depth});
        if (node->depth > maxDepth) return nullptr;
        node->first = std::move(test);
        node->second = std::move(yes);
        node->third = std::move(no);
        return node;
    }

    // One level of left-associative operators, each operand of the next tighter level.
    template <typename Operand>
    Tree level(std::initializer_list<std::string_view> ops, Operand operand) {
        Tree left = (this->*operand)();
        while (left) {
            std::string_view found;
            for (const std::string_view op : ops) {
                if (takeOperator(op)) {
                    found = op;
                    break;
                }
            }
            if (found.empty()) break;
            Tree right = (this->*operand)();
            if (!right) return nullptr;
            // The result so far becomes the left operand, so "n - 1 - 1" is (n - 1) - 1.
            left = binary(std::string(found), std::move(left), std::move(right));
            // A chain such as 1+1+1 grows the tree in this loop without deepening the parser's
            // recursion, so Nesting can't see it. 199 operators give depth 200 and pass; one more
            // is refused.
            if (left->depth > maxDepth) return nullptr;
        }
        return left;
    }
    // Precedence lies in which level each of these functions names as its operand: "n%10==1 &&
    // n%100!=11" groups as ((n%10)==1) && ((n%100)!=11).
    Tree orLevel() { return level({"||"}, &Parser::andLevel); }
    Tree andLevel() { return level({"&&"}, &Parser::equalityLevel); }
    Tree equalityLevel() { return level({"==", "!="}, &Parser::comparisonLevel); }
    Tree comparisonLevel() { return level({"<=", ">=", "<", ">"}, &Parser::additionLevel); }
    Tree additionLevel() { return level({"+", "-"}, &Parser::multiplicationLevel); }
    Tree multiplicationLevel() { return level({"*", "/", "%"}, &Parser::unary); }

    Tree unary() {
        const Nesting nesting(depth_);
        if (nesting.tooDeep()) return nullptr;
        if (takeOperator("!")) {
            // The operand is another unary, not a comparison, so "!n == 1" means (!n) == 1.
            Tree operand = unary();
            if (!operand) return nullptr;
            Tree node = std::make_unique<Node>();
            node->kind = Node::Kind::negation;
            node->depth = 1 + operand->depth;
            node->first = std::move(operand);
            return node;
        }
        skipBlanks();
        if (at_ >= text_.size()) return nullptr;
        const char byte = text_[at_];
        if (byte == 'n') {
            ++at_;
            Tree node = std::make_unique<Node>();
            node->kind = Node::Kind::n;
            return node;
        }
        // Digits are decimal even after a leading zero, and there is no unary minus: "-1" is
        // refused, "0-1" is accepted.
        if (byte >= '0' && byte <= '9') {
            Tree node = std::make_unique<Node>();
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                node->number = node->number * 10 + static_cast<Value>(text_[at_] - '0');  // wraps, as in gettext
                ++at_;
            }
            return node;
        }
        if (take("(")) {
            Tree inner = condition();
            if (!inner || !take(")")) return nullptr;
            return inner;
        }
        return nullptr;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;
};

// gettext's plural_eval: ||, && and ?: evaluate only the operand they need.
Value evaluate(const Node& node, Value n) {
    switch (node.kind) {
        case Node::Kind::number: return node.number;
        case Node::Kind::n: return n;
        case Node::Kind::negation: return evaluate(*node.first, n) == 0 ? 1 : 0;
        case Node::Kind::condition:
            return evaluate(*node.first, n) != 0 ? evaluate(*node.second, n) : evaluate(*node.third, n);
        case Node::Kind::binary: break;
    }
    const std::string& op = node.op;
    const Value left = evaluate(*node.first, n);
    // The right operand must stay unevaluated when the left decides: "n != 0 && 10 / n > 1"
    // divides by nothing at n = 0.
    if (op == "||") return left != 0 || evaluate(*node.second, n) != 0 ? 1 : 0;
    if (op == "&&") return left != 0 && evaluate(*node.second, n) != 0 ? 1 : 0;
    const Value right = evaluate(*node.second, n);
    // Tested before the operators below, because an integer division by zero is undefined
    // behaviour in C++.
    if ((op == "/" || op == "%") && right == 0) throw DivisionByZero{};
    if (op == "*") return left * right;
    if (op == "/") return left / right;
    if (op == "%") return left % right;
    if (op == "+") return left + right;
    // Unsigned, so 0 - 1 wraps to the largest value and "n - 1 < 0" holds for no n.
    if (op == "-") return left - right;
    if (op == "==") return left == right ? 1 : 0;
    if (op == "!=") return left != right ? 1 : 0;
    if (op == "<") return left < right ? 1 : 0;
    if (op == ">") return left > right ? 1 : 0;
    if (op == "<=") return left <= right ? 1 : 0;
    // Whatever is left is taken for ">=". An operator added to the parser's levels needs its own
    // line above, or it would be evaluated as this one.
    return left >= right ? 1 : 0;
}

bool isSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// msgfmt's check_plural_eval: every n from 0 to lastCountedNumber must give a form below nplurals.
std::string evaluateAll(const Node& tree, std::uint64_t nplurals, PluralForms& forms) {
    // The counts are kept for at most 100 forms, as msgfmt keeps its statistics.
    forms.nplurals = nplurals;
    // With more than 100 forms the vector stays empty, which also keeps a huge nplurals from being
    // allocated; the size test in the loop then skips the counting.
    forms.served.assign(nplurals <= 100 ? static_cast<std::size_t>(nplurals) : 0, 0);
    try {
        for (Value n = 0; n <= lastCountedNumber; ++n) {
            const Value form = evaluate(tree, n);
            // A wrapped result has its top bit set and reads as negative: "n-1" gives this at n =
            // 0. It has to come before the next test, which would catch the same value and report
            // it as a huge form.
            if (static_cast<std::int64_t>(form) < 0) return tr("plural expression can produce negative values");
            // The first form out of range ends the loop, so the value named needn't be the
            // largest: nplurals=2 with plural=n reports 2.
            if (form >= nplurals) {
                return trf("nplurals = %1$s but plural expression can produce values as large as %2$s",
                           {std::to_string(nplurals), std::to_string(form)});
            }
            if (form < forms.served.size()) ++forms.served[static_cast<std::size_t>(form)];
        }
    } catch (const DivisionByZero&) {
        return tr("plural expression can produce division by zero");
    }
    return {};
}

}  // namespace

// Of the 1001 numbers from 0 to 1000, n = 1 takes the first form and the other 1000 take the
// second.
PluralForms PluralForms::germanic() { return {2, {1, lastCountedNumber}}; }

PluralFormsReading readPluralForms(std::string_view header) {
    PluralFormsReading reading;
    // This can't match inside "nplurals=", where an 's' stands before the '='.
    const std::size_t plural = header.find("plural=");
    std::size_t count = header.find("nplurals=");
    // Here problem is empty although nothing was evaluated, so callers must look at present as
    // well before using forms.
    if (plural == std::string_view::npos || count == std::string_view::npos) return reading;
    reading.present = true;
    count += 9;
    while (count < header.size() && isSpace(header[count])) ++count;
    std::uint64_t nplurals = 0;
    const std::size_t digits = count;
    while (count < header.size() && header[count] >= '0' && header[count] <= '9') {
        // strtoul's value: the largest there is, once the digits go beyond it
        const auto digit = static_cast<std::uint64_t>(header[count] - '0');
        constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
        // The test runs before the multiplication, which could overflow: 18446744073709551615 is
        // still read exactly, and one more gives the largest value, which further digits leave
        // unchanged.
        nplurals = nplurals > (largest - digit) / 10 ? largest : nplurals * 10 + digit;
        ++count;
    }
    // No digit was read, as in "nplurals=INTEGER".
    if (count == digits) {
        reading.problem = tr("invalid nplurals value");
        return reading;
    }
    std::optional<Tree> tree = Parser(header.substr(plural + 7)).parse();
    if (!tree) {
        reading.problem = tr("invalid plural expression");
        return reading;
    }
    // When this returns a problem, forms may hold counts for only part of the range.
    reading.problem = evaluateAll(**tree, nplurals, reading.forms);
    return reading;
}

}  // namespace quillfold::check
