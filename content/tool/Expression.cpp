/*
 * Evaluates expressions held in text and fills their results into braces. substitute cuts out each
 * braced part and hands it to evaluate, which runs one Parser over it and adds the expression to
 * the message of an Error. The parser builds no tree: it computes while it reads, so the order of
 * its calls is the order of evaluation. Intermediate values stay strings, converted at the
 * operators that need numbers. Names are looked up from the innermost Scope outwards, and calls go
 * to callFunction with their arguments already evaluated.
 */
#include "Expression.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace content {
namespace {

std::optional<double> parseNumber(std::string_view text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text, so "12px" and an empty text give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

bool equal(const std::string& left, const std::string& right) {
    // Compares as numbers only if both sides are numbers: '1.0' equals 1, while 'a' and 1 are
    // compared as text.
    const auto a = parseNumber(left), b = parseNumber(right);
    return a && b ? *a == *b : left == right;
}

std::string apply(std::string_view op, const std::string& left, const std::string& right) {
    if (op == "or" || op == "and")
        return fromNumber(op == "or" ? isTrue(left) || isTrue(right) : isTrue(left) && isTrue(right));
    if (op == "==" || op == "!=")
        return fromNumber(equal(left, right) == (op == "=="));
    const double a = toNumber(left), b = toNumber(right);
    // The first character is enough to choose a case; the whole operator then tells "<" from "<=".
    // Dividing by zero, or taking a remainder by it, ends in fromNumber's refusal of infinity and
    // NaN.
    switch (op[0]) {
    case '<':
        return fromNumber(op == "<" ? a < b : a <= b);
    case '>':
        return fromNumber(op == ">" ? a > b : a >= b);
    case '+':
        return fromNumber(a + b);
    case '-':
        return fromNumber(a - b);
    case '*':
        return fromNumber(a * b);
    default:
        return fromNumber(op == "/" ? a / b : std::fmod(a, b));
    }
}

class Parser {
public:
    Parser(std::string_view text, const Scope& scope) : m_rest(text), m_scope(scope) {}

    std::string whole() {
        std::string value = conditional();
        if (!trim(m_rest).empty())
            fail("unexpected '{}'", m_rest);
        return value;
    }

private:
    bool accept(std::string_view token) {
        // Spaces go even when the token doesn't match. That is why take, called after failed
        // attempts, starts at the word itself, while spaces just inside a quote are kept.
        while (m_rest.starts_with(' '))
            m_rest.remove_prefix(1);
        if (!m_rest.starts_with(token))
            return false;
        m_rest.remove_prefix(token.size());
        return true;
    }

    void expect(std::string_view token) {
        if (!accept(token))
            fail("expected '{}'", token);
    }

    template <class Predicate>
    std::string take(Predicate belongs) {
        std::string taken;
        // The cast matters because the <cctype> functions are undefined for negative values, which
        // bytes of UTF-8 can be.
        for (; !m_rest.empty() && belongs(static_cast<unsigned char>(m_rest[0])); m_rest.remove_prefix(1))
            taken += m_rest[0];
        return taken;
    }

    std::string conditional() {
        std::string condition = binary(0);
        if (!accept("?"))
            return condition;
        // Both branches are computed before one is chosen, so an unknown name fails even in the
        // branch not taken.
        const std::string yes = conditional();
        expect(":");
        const std::string no = conditional();
        return isTrue(condition) ? yes : no;
    }

    std::string binary(size_t level) {
        // Loosest binding first. Within a level "<=" must precede "<", because accept matches
        // prefixes and would leave the "=" behind.
        static const std::vector<std::vector<std::string_view>> levels{
            {"or"}, {"and"}, {"==", "!=", "<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == levels.size())
            return operand();
        std::string value = binary(level + 1);
        for (size_t i = 0; i < levels[level].size();) {
            const std::string_view op = levels[level][i++];
            if (accept(op)) {
                value = apply(op, value, binary(level + 1));
                // Starting over lets operators of one level mix from left to right: 8 - 3 + 2
                // becomes 5, then 7.
                i = 0;
            }
        }
        return value;
    }

    std::string operand() {
        if (accept("-"))
            return fromNumber(-toNumber(operand()));
        if (accept("!"))
            return fromNumber(!isTrue(operand()));
        if (accept("#"))
            return "#" + take([](int c) { return std::isxdigit(c); });
        if (accept("("))
            return closedBy(")", conditional());
        if (accept("'"))
            return closedBy("'", take([](int c) { return c != '\''; }));
        return word();
    }

    std::string closedBy(std::string_view token, std::string value) {
        expect(token);
        return value;
    }

    std::string word() {
        const std::string name = take([](int c) { return std::isalnum(c) || c == '_' || c == '.'; });
        if (name.empty())
            fail("expected a value");
        // Names begin with a letter. Other words must be numbers and are normalised, so 1.50
        // becomes "1.5".
        if (!std::isalpha(static_cast<unsigned char>(name[0])))
            return fromNumber(toNumber(name));
        if (!accept("("))
            return m_scope.get(name);
        std::vector<std::string> arguments;
        // At least one argument is required; empty parentheses fail in word.
        do
            arguments.push_back(conditional());
        while (accept(","));
        expect(")");
        return callFunction(name, arguments, m_scope);
    }

    std::string_view m_rest;
    const Scope& m_scope;
};

} // namespace

const std::string* Scope::find(std::string_view name) const {
    // An inner variable hides an outer one of the same name.
    if (const auto found = variables.find(name); found != variables.end())
        return &found->second;
    return outer ? outer->find(name) : nullptr;
}

const std::string& Scope::get(std::string_view name) const {
    const std::string* value = find(name);
    if (!value)
        fail("unknown name '{}'", name);
    return *value;
}

size_t Scope::language() const {
    const double index = toNumber(get("lang"));
    if (index < 0 || index >= kLanguages.size())
        fail("no language {}", index);
    return static_cast<size_t>(index);
}

std::string evaluate(std::string_view expression, const Scope& scope) {
    try {
        return Parser(expression, scope).whole();
    } catch (const Error& error) {
        fail("{} in \"{}\"", error.what(), expression);
    }
}

std::string substitute(std::string_view text, const Scope& scope) {
    std::string result;
    for (size_t open; (open = text.find('{')) != text.npos;) {
        const size_t close = text.find('}', open);
        if (close == text.npos)
            fail("unclosed brace in \"{}\"", text);
        // Results are not scanned again for braces, and the first '}' ends an expression, even
        // inside quotes.
        result.append(text.substr(0, open)).append(evaluate(text.substr(open + 1, close - open - 1), scope));
        text.remove_prefix(close + 1);
    }
    return result.append(text);
}

bool isTrue(std::string_view value) {
    // Only the exact text "0" counts as zero, which is how fromNumber writes it; a quoted '0.0' is
    // true.
    return !value.empty() && value != "0" && value != "none" && value != "false";
}

double toNumber(std::string_view value) {
    const auto number = parseNumber(value);
    if (!number)
        fail("'{}' is not a number", value);
    return *number;
}

std::string fromNumber(double number) {
    if (!std::isfinite(number))
        fail("the result is not a finite number");
    // Adding zero turns -0 into 0; four decimals keep exponents out of the markup.
    return fmt::format("{}", std::round(number * 1e4) / 1e4 + 0.0);
}

} // namespace content
