/*
 * Evaluates constant arithmetic by recursive descent straight over the tokens, building no tree.
 * Sum takes its operands from Product and Product from Factor; Factor goes back into Sum for
 * parentheses and vector components, and into itself for signs. Each step hands back its value
 * with the index of the first token it did not take, which is where the step above goes on. Errors
 * do not return: they leave through FailReading, and Malformed quotes begin at from_, the same for
 * the whole expression. ReadPovExpressionAt builds an Evaluator for each call, so the nesting
 * count starts from 0.
 */
#include "logic/PovExpression.h"

#include "logic/Conversions.h"

#include <numbers>
#include <string>

namespace logic {

using Kind = ColourReadError::Kind;

namespace detail {

void MalformedAt(const PovText& text, std::size_t from, std::size_t at)
{
    // Bounds are checked here because operator[] does not check them. With both tokens past the
    // end the quote is empty.
    const std::size_t begin = from < text.size() ? text[from].begin : text.text().size();
    const std::size_t end = at < text.size() ? text[at].begin + 1 : text.text().size();
    FailReading(Kind::Malformed, text.text().substr(begin, end - begin));
}

void MalformedThrough(const PovText& text, std::size_t from, std::size_t last)
{
    FailReading(Kind::Malformed, text.span(from, last));
}

}  // namespace detail

bool IsPovConstant(std::string_view word)
{
    return word == "pi" || word == "x" || word == "y" || word == "z" || word == "t" || word == "u" || word == "v";
}

bool IsPovColourWord(std::string_view word)
{
    for (const std::string_view w : {"color", "colour", "rgb", "rgbf", "rgbt", "rgbft", "srgb", "srgbf", "srgbt",
                                     "srgbft", "red", "green", "blue", "filter", "transmit"})
        if (w == word)
            return true;
    return false;
}

// The length test comes first because at() gives an empty word past the last token, and word[0]
// may not be read there.
bool IsColourName(std::string_view word) { return !word.empty() && word[0] >= 'A' && word[0] <= 'Z'; }

namespace {

using detail::MalformedAt;
using detail::MalformedThrough;

PovValue Vector(std::initializer_list<long double> terms)
{
    PovValue v;
    v.terms = static_cast<int>(terms.size());
    std::size_t i = 0;
    for (const long double term : terms)
        v.term[i++] = term;
    return v;
}

PovValue Constant(std::string_view word)
{
    if (word == "pi")
        return Vector({std::numbers::pi_v<long double>});
    if (word == "x")
        return Vector({1, 0, 0});
    if (word == "y")
        return Vector({0, 1, 0});
    if (word == "z")
        return Vector({0, 0, 1});
    if (word == "t")
        return Vector({0, 0, 0, 1});
    if (word == "u")
        return Vector({1, 0});
    return Vector({0, 1});  // v
}

// Made as long as `terms`: a float spread over every term, a vector padded with 0.
void Promote(PovValue& v, int terms)
{
    // v.terms must keep its old value until the loop is done, as the loop tells a float from a
    // vector by it. To 3 terms, 0.5 becomes 0.5, 0.5, 0.5, while <0.5,0.25> becomes 0.5, 0.25, 0.
    // The sources of the new terms are not set here; Combine writes them afterwards.
    if (v.terms >= terms)
        return;
    for (int i = v.terms; i < terms; ++i)
        v.term[static_cast<std::size_t>(i)] = v.terms == 1 ? v.term[0] : 0;
    v.terms = terms;
}

class Evaluator {
public:
    Evaluator(const PovText& text, const ColourNames* names, std::size_t from) : t_(text), names_(names), from_(from) {}

    PovExpression Sum(std::size_t i) { return Chain(i, '+', '-', &Evaluator::Product); }

private:
    const PovText& t_;
    const ColourNames* names_;
    std::size_t from_;
    int depth_ = 0;

    // Operands joined by the two operators, from the left.
    PovExpression Chain(std::size_t i, char plus, char minus, PovExpression (Evaluator::*operand)(std::size_t))
    {
        // Each round folds the right operand into left, so "8/4/2" is 1 and not 4. In "1-0.5*2"
        // Sum's operand is a Product, which takes "0.5*2" whole before the subtraction. i stays at
        // the chain's first token, so the source of a result grows with it.
        PovExpression left = (this->*operand)(i);
        while (t_.isMark(left.next, plus) || t_.isMark(left.next, minus)) {
            const std::size_t op = left.next;
            PovExpression right = (this->*operand)(op + 1);
            Combine(left.value, right.value, t_.at(op)[0], i, op, right.next);
            left.next = right.next;
        }
        return left;
    }

    PovExpression Product(std::size_t i) { return Chain(i, '*', '/', &Evaluator::Factor); }

    void Combine(PovValue& a, PovValue b, char op, std::size_t first, std::size_t at, std::size_t next)
    {
        // A lone srgb name passes through the evaluator unchanged; it is refused here and under a
        // sign, where its numbers would be computed with.
        if (a.srgb || b.srgb)
            MalformedAt(t_, from_, at);
        const int terms = a.terms > b.terms ? a.terms : b.terms;
        Promote(a, terms);
        Promote(b, terms);
        const std::string_view whole = t_.span(first, next - 1);
        for (std::size_t k = 0; k < static_cast<std::size_t>(terms); ++k) {
            long double& x = a.term[k];
            switch (op) {
            case '+':
                x += b.term[k];
                break;
            case '-':
                x -= b.term[k];
                break;
            case '*':
                x *= b.term[k];
                break;
            default:
                // Tested term by term after Promote, so a padded 0 counts as well: "<1,1,1>/<1,1>"
                // fails at its third term.
                if (b.term[k] == 0)
                    detail::FailReading(Kind::DivisionByZero, whole);
                x /= b.term[k];
            }
            // A computed term has no text of its own, so a later message quotes the whole
            // expression so far.
            a.source[k] = whole;
        }
        a.named = a.named || b.named;
        a.filterSet = a.filterSet || b.filterSet;
        a.transmitSet = a.transmitSet || b.transmitSet;
    }

    // Lowers the count however Factor is left, by a return or by an exception. depth_ thus counts
    // the Factor calls still open and not the factors read, and a long flat sum does not use it
    // up.
    struct Nested {
        int& depth;
        ~Nested() { --depth; }
    };

    PovExpression Factor(std::size_t i)
    {
        // The operand itself takes a level: 63 signs before a number pass, 64 do not.
        if (++depth_ > kMaxNesting)
            MalformedAt(t_, from_, i);
        const Nested nested {depth_};
        // The sign applies to one factor only, which is why "2*-1" needs no parentheses and "--1"
        // is 1. All five slots are negated and given the source; those beyond value.terms do not
        // matter, as Promote overwrites them before they count.
        if (t_.isMark(i, '-') || t_.isMark(i, '+')) {
            PovExpression e = Factor(i + 1);
            if (e.value.srgb)
                MalformedAt(t_, from_, i);
            const std::string_view whole = t_.span(i, e.next - 1);
            for (std::size_t k = 0; k < kMaxTerms; ++k) {
                if (t_.at(i) == "-")
                    e.value.term[k] = -e.value.term[k];
                e.value.source[k] = whole;
            }
            return e;
        }
        if (t_.isMark(i, '(')) {
            PovExpression e = Sum(i + 1);
            if (!t_.isMark(e.next, ')'))
                MalformedAt(t_, from_, e.next);
            // The sources stay those of the inner expression, so the terms of "(1+1)" quote "1+1".
            return {e.value, e.next + 1};
        }
        if (t_.isMark(i, '<'))
            return VectorAt(i);
        if (t_.isNumber(i))
            return {NumberAt(i), i + 1};
        if (!t_.isWord(i))
            MalformedAt(t_, from_, i);
        const std::string_view word = t_.at(i);
        if (IsPovColourWord(word))
            MalformedAt(t_, from_, i);
        // Must come before the constant and name tests: otherwise "x(" would give a vector, and a
        // macro with an upper-case name would be looked up as a colour.
        if (t_.isMark(i + 1, '('))
            detail::FailReading(Kind::NotConstant, word);  // a function or a macro
        PovValue v;
        if (IsPovConstant(word)) {
            v = Constant(word);
        } else if (IsColourName(word)) {
            v = Named(word);
        } else {
            detail::FailReading(Kind::NotConstant, word);
        }
        v.source.fill(word);
        return {v, i + 1};
    }

    PovValue NumberAt(std::size_t i) const
    {
        const std::string_view text = t_.at(i);
        PovValue v;
        try {
            v.term[0] = ParseDecimal(text);
        } catch (const ConversionError&) {
            detail::FailReading(Kind::OutOfRange, text);  // an exponent beyond long double
        }
        v.source[0] = text;
        return v;
    }

    // The result has five terms even when the declaration set neither filter nor transmit. A
    // missing one counts as 0 in arithmetic, and the two flags keep it apart from a declared 0.
    PovValue Named(std::string_view name) const
    {
        if (names_ == nullptr)
            detail::FailReading(Kind::NeedsNames, name);
        const auto found = names_->find(name);
        if (found == names_->end())
            detail::FailReading(Kind::UnknownName, name);
        const ColourReading& c = found->second;
        PovValue v = Vector({c.red, c.green, c.blue, c.filter.value_or(0), c.transmit.value_or(0)});
        v.named = true;
        v.filterSet = c.filter.has_value();
        v.transmitSet = c.transmit.has_value();
        v.srgb = c.srgb;
        return v;
    }

    // "<" at i: 2 to 5 float expressions.
    PovExpression VectorAt(std::size_t i)
    {
        PovValue v;
        // PovValue starts as a float with 1 term; here terms counts the components stored so far
        // and is also the index of the next.
        v.terms = 0;
        std::size_t p = i + 1;
        for (;;) {
            // Reached for a sixth component only, since a closing ">" after the fifth, with or
            // without a comma, has already left the loop.
            if (v.terms == kMaxTerms)
                MalformedAt(t_, from_, p);
            const PovExpression e = Sum(p);
            if (e.value.terms != 1)
                MalformedThrough(t_, from_, e.next - 1);  // a vector inside a vector
            v.term[static_cast<std::size_t>(v.terms)] = e.value.term[0];
            v.source[static_cast<std::size_t>(v.terms)] = t_.span(p, e.next - 1);
            ++v.terms;
            p = e.next;
            if (t_.isMark(p, '>'))
                break;
            if (!t_.isMark(p, ','))
                MalformedAt(t_, from_, p);
            ++p;
            // With one component the loop goes on instead, and Sum fails on the ">" of "<1,>" for
            // want of an operand. "<1>" leaves by the break above and is refused after the loop.
            if (t_.isMark(p, '>') && v.terms >= 2)
                break;  // POV-Ray takes a comma before the close
        }
        if (v.terms < 2)
            MalformedThrough(t_, from_, p);
        return {v, p + 1};
    }
};

}  // namespace

// from may lie before i, so that a message shows what led to the expression: with from at "rgb",
// "rgb <1,;" is quoted from "rgb" and not from "<".
PovExpression ReadPovExpressionAt(const PovText& text, std::size_t i, const ColourNames* names, std::size_t from)
{
    return Evaluator(text, names, from).Sum(i);
}

}  // namespace logic
