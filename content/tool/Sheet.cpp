/*
 * Turns the XML of a sheet and its kit into a flat document of finished assets. Expander walks the
 * source tree recursively: element decides by the tag whether to set a variable, repeat, choose,
 * copy or unroll a component, and appends the results to an output node. Variables travel down in
 * nested Scope objects, while the chain of Caller records leads back to the places where
 * components were used, for their content and for error messages. Kit files are expanded before
 * the sheet with the same Expander, so their definitions and top-level variables are there when
 * the sheet needs them. expandSheet checks the finished assets at the end.
 */
#include "Sheet.h"

#include "Expression.h"

#include <algorithm>
#include <list>
#include <set>
#include <sstream>

namespace content {
namespace {

using pugi::xml_node;
using Names = std::set<std::string, std::less<>>;

// Attributes that are expressions even without braces.
const Names kNumeric{"x",        "y",    "w",     "h",   "r",  "cx",      "cy",     "rx",    "ry",    "width",
                     "height",   "x1",   "y1",    "x2",  "y2", "opacity", "rotate", "scale", "delay", "stroke-width",
                     "duration", "size", "value", "edge"};
// Evaluated like numbers, but the result may name another variable, so attributeValue follows it
// further.
const Names kPaints{"fill", "stroke", "color", "outline", "stop-color", "flood-color", "startColor", "finishColor"};
// On a bone or slot these attributes hold keys over time. Elsewhere `rotate` and `scale` are plain
// numbers.
const Names kTimelines{"move", "rotate", "scale", "alpha", "color", "part"};
// Accepted on the use of a component even if its definition does not declare them, since placed
// turns them into a transform.
const Names kPlacement{"x", "y", "rotate", "scale", "opacity"};
const Names kAssets{"image", "skeleton", "font", "particles", "sound"};
const Names kPlainElements{"g",         "rect",   "circle",  "ellipse",        "line",          "path", "polygon",
                           "polyline",  "defs",   "use",     "mask",           "clipPath",      "stop", "filter",
                           "pattern",   "symbol", "svg",     "bone",           "slot",          "skin", "part",
                           "animation", "tone",   "picture", "linearGradient", "radialGradient"};
// Counts nested calls of children, so plain elements and loops use it up as well as components.
constexpr int kMaxDepth = 200;

// An error whose message already names its place. The separate type lets outer levels of children
// pass it on unchanged.
struct LocatedError : Error {
    using Error::Error;
};

// The text is kept beside the parsed document because place counts its line breaks to turn an
// offset into a line number.
struct Source {
    fs::path path;
    std::string text;
    pugi::xml_document document;
};

// The use of a component whose body is being unrolled.
struct Caller {
    // This chain lives on the stack of component and refers to the scope there, so it is valid
    // only while the body is being unrolled.
    xml_node element;
    const Scope& scope;
    const Caller* outer;
};

std::string attributeValue(std::string_view name, const char* written, const Scope& scope) {
    // Braces are filled in first, for whatever attribute it is. Only then does the name decide
    // whether the text is also an expression.
    std::string value = substitute(written, scope);
    const bool literal = value.empty() || value == "none" || value == "currentColor" || value.starts_with("url(") ||
                         value.ends_with('%');
    if (literal)
        return value;
    if (kNumeric.contains(name))
        return evaluate(value, scope);
    if (!kPaints.contains(name))
        return value;
    // A variable may hold the name of a colour rather than the colour.
    const std::string paint = evaluate(value, scope);
    // Looks up again until evaluate gives back what it was given. If `fill` names a variable
    // holding `accent`, and `accent` holds a colour code, the second round finds the code and the
    // third confirms it.
    return paint == value ? paint : attributeValue(name, paint.c_str(), scope);
}

// "0: 1; t out: 2" becomes "0 linear 1;0.5 out 2;".
std::string timeline(std::string_view name, const std::string& written, const Scope& scope) {
    std::string keys;
    for (const std::string& key : split(written, ";")) {
        const auto halves = split(key, ":");
        if (halves.empty() || halves.size() > 2)
            fail("expected 'time ease: value' in \"{}\"", key);
        // A key without a colon is a constant from time 0, so "5" becomes "0 linear 5;".
        const auto when = split(halves.size() == 2 ? halves[0] : "0");
        keys += evaluate(when[0], scope) + " " + (when.size() > 1 ? when[1] : "linear");
        // Part names are kept as written, colours go through the paint rules, and other values are
        // evaluated under the numeric name `value`, because names such as `move` and `alpha` are
        // not in kNumeric.
        for (const std::string& value : split(halves.back()))
            keys +=
                " " + (name == "part" ? value : attributeValue(name == "color" ? name : "value", value.c_str(), scope));
        keys += ";";
    }
    return keys;
}

// "1..3 x" is 1, 2, 3, x.
std::vector<std::string> listItems(const std::string& list, const Scope& scope) {
    std::vector<std::string> items;
    for (const std::string& item : split(list)) {
        // Only the ends of a range are evaluated; single words are taken as they stand. The list
        // is split first, so a range must not contain spaces.
        const size_t dots = item.find("..");
        if (dots == item.npos) {
            items.push_back(item);
            continue;
        }
        const double last = toNumber(evaluate(item.substr(dots + 2), scope));
        // Both ends are included, and a range whose last number is below its first gives no items.
        for (double i = toNumber(evaluate(item.substr(0, dots), scope)); i <= last; ++i)
            items.push_back(fromNumber(i));
    }
    return items;
}

// Appending alone would leave two attributes of the same name, as pugixml does not replace an
// existing one.
void set(xml_node node, const char* name, const std::string& value) {
    (node.attribute(name) ? node.attribute(name) : node.append_attribute(name)).set_value(value.c_str());
}

// In a canvas of 200x80 the origin is a corner, so CX is 100 and CY is 40. In a component the
// origin is its centre and both are 0, which lets the same `CX` mean the middle in either.
void setFrame(Scope& scope, const std::string& width, const std::string& height, bool originAtCentre) {
    scope.variables["W"] = width;
    scope.variables["H"] = height;
    scope.variables["CX"] = originAtCentre ? "0" : fromNumber(toNumber(width) / 2);
    scope.variables["CY"] = originAtCentre ? "0" : fromNumber(toNumber(height) / 2);
}

class Expander {
public:
    explicit Expander(const Texts& texts) : m_globals{texts} {
        m_globals.variables["lang"] = "0";
        setFrame(m_globals, "0", "0", true);
    }

    void expandFile(const fs::path& path, xml_node out) {
        // The nodes in m_definitions point into these documents, so a source must stay in place
        // for the life of the Expander. A list does not move its elements when it grows.
        Source& source = m_sources.emplace_back(path, readFile(path));
        if (const auto result = source.document.load_string(source.text.c_str()); !result)
            fail("{}: {}", place(source, result.offset), result.description());
        // Definitions are collected before anything is expanded, so an element may use one that
        // comes later in the file. A later file replaces an earlier definition of the same kind
        // and name.
        for (const xml_node definition : source.document.document_element().children())
            if (definition.name() == std::string_view("def") || definition.name() == std::string_view("table"))
                m_definitions[fmt::format("{} {}", definition.name(), definition.attribute("name").value())] =
                    definition;
        // Top-level elements work on the global scope itself, so a `let` here remains visible in
        // the files that follow.
        children(source.document.document_element(), out, m_globals, nullptr);
    }

private:
    static std::string place(const Source& source, ptrdiff_t offset) {
        const auto line = 1 + std::count(source.text.begin(), source.text.begin() + offset, '\n');
        return fmt::format("{}:{}", source.path.filename().string(), line);
    }

    std::string place(xml_node node) const {
        // The root tells which file a node came from. This works for nodes of the sources only,
        // not for those of the output.
        const auto source = std::ranges::find(m_sources, node.root(), [](auto& s) { return s.document.root(); });
        return place(*source, node.offset_debug());
    }

    xml_node definition(std::string_view kind, std::string_view name) const {
        // The kind is part of the key, so a def and a table may share a name.
        const auto found = m_definitions.find(fmt::format("{} {}", kind, name));
        if (found == m_definitions.end())
            fail("unknown {} '{}'", kind == "def" ? "element" : kind, name);
        return found->second;
    }

    void children(xml_node parent, xml_node out, Scope& scope, const Caller* caller) {
        // Not lowered again when an error is thrown, which does no harm as the error ends the
        // expansion.
        if (++m_depth > kMaxDepth)
            fail("a component uses itself");
        for (const xml_node node : parent.children()) {
            try {
                if (node.type() == pugi::node_element)
                    element(node, out, scope, caller);
            } catch (const LocatedError&) {
                // Has to stand before the handler for Error, its base. Otherwise enclosing
                // elements would add their own positions in front of the innermost one.
                throw;
            } catch (const Error& error) {
                std::string message = fmt::format("{}: <{}>: {}", place(node), node.name(), error.what());
                // Walks from the innermost component outwards, so the message ends with the
                // outermost use.
                for (const Caller* use = caller; use; use = use->outer)
                    message += fmt::format(", used at {}", place(use->element));
                throw LocatedError(message);
            }
        }
        --m_depth;
    }

    void element(xml_node node, xml_node out, Scope& scope, const Caller* caller) {
        const std::string_view name = node.name();
        if (name == "def" || name == "table")
            return;
        Scope inner = scope.inner();
        if (name == "let") {
            // Written to `scope` and not to `inner`, so that the following siblings see the
            // variable. Attributes are handled in order, and a later one can use an earlier one.
            for (const auto attribute : node.attributes())
                scope.variables[attribute.name()] = evaluate(substitute(attribute.value(), scope), scope);
        } else if (name == "if" || name == "else") {
            // An `else` has no test of its own and repeats that of the sibling directly before it.
            // Its body is expanded when that test is false.
            const std::string test = required(name == "if" ? node : node.previous_sibling(), "test");
            if (isTrue(evaluate(substitute(test, scope), scope)) == (name == "if"))
                children(node, out, inner, caller);
        } else if (name == "for") {
            node.attribute("table") || node.attribute("rows") ? rows(node, out, scope, caller)
                                                              : loop(node, node.first_attribute(), out, scope, caller);
        } else if (name == "content") {
            callersContent(out, scope, caller);
        } else if (name == "label") {
            label(node, out, scope);
        } else if (kAssets.contains(name)) {
            asset(node, out, scope, caller);
        } else if (kPlainElements.contains(name) || (name.starts_with("fe") && std::isupper(node.name()[2]))) {
            // copy may set a new frame in `inner`. The children receive the same object and so see
            // the frame of their canvas.
            children(node, copy(node, out, inner), inner, caller);
        } else {
            // `call` computes the name of the component, so def="icon{i}" uses `icon3` when i is
            // 3.
            const std::string called = name == "call" ? substitute(required(node, "def"), scope) : node.name();
            component(definition("def", called), node, out, scope, caller);
        }
    }

    // Takes one attribute per level of recursion, the first being the outermost loop. With
    // i="1..2" j="i..2" the body runs for 1 1, 1 2 and 2 2, because the range of j is read where i
    // is already known.
    void loop(xml_node node, pugi::xml_attribute variable, xml_node out, Scope& scope, const Caller* caller) {
        if (!variable)
            return children(node, out, scope, caller);
        int index = 0;
        for (const std::string& item : listItems(substitute(variable.value(), scope), scope)) {
            Scope inner = scope.inner();
            inner.variables[variable.name()] = item;
            // The position counted from 0, kept beside the item: a loop over i also gives i_i.
            inner.variables[fmt::format("{}_i", variable.name())] = fromNumber(index++);
            loop(node, variable.next_attribute(), out, inner, caller);
        }
    }

    void rows(xml_node node, xml_node out, const Scope& scope, const Caller* caller) {
        // With `rows` the element is its own table and must also have `cols`; otherwise `table`
        // names a shared definition.
        const xml_node table = node.attribute("rows") ? node : definition("table", required(node, "table"));
        const auto columns = split(required(table, "cols"));
        int index = 0;
        for (const std::string& row : split(table.attribute("rows").as_string(table.text().get()), ";\n")) {
            // The separator is chosen by the row as written, before braces are filled in. A bar in
            // the row allows cells with spaces; without one, blanks divide them.
            const auto cells = split(substitute(row, scope), row.find('|') == row.npos ? " \t" : "|");
            if (cells.size() != columns.size())
                fail("the row \"{}\" should have {} cells", row, columns.size());
            Scope inner = scope.inner();
            inner.variables["row"] = fromNumber(index++);
            for (size_t i = 0; i < cells.size(); ++i)
                inner.variables[columns[i]] = cells[i];
            // The body is expanded in a fresh scope for each row, so a `let` in it does not reach
            // the next one. With cols="name cost" the first row "sword 5" gives name sword, cost 5
            // and row 0.
            children(node, out, inner, caller);
        }
    }

    // Copies an element without its children. One with a `size` is a canvas, and becomes the frame of `scope`.
    static xml_node copy(xml_node node, xml_node out, Scope& scope) {
        xml_node result = out.append_child(node.name());
        const std::string_view name = node.name();
        const bool keyed = name == "bone" || name == "slot";
        const bool canvas = name == "image" || name == "part" || name == "slot";
        // The attributes are evaluated before the size is applied, so W and H in them still mean
        // the surrounding frame.
        for (const auto attribute : node.attributes()) {
            const std::string_view key = attribute.name();
            if (keyed && kTimelines.contains(key))
                set(result, key.data(), timeline(key, substitute(attribute.value(), scope), scope));
            else if (!canvas || key != "size")
                set(result, key.data(), attributeValue(key, attribute.value(), scope));
        }
        if (canvas && node.attribute("size")) {
            // A single number makes a square, since front and back are then the same: "80" gives
            // 80x80. The `width` set from it is also how SkeletonBuilder knows a slot with its own
            // drawing.
            const auto sides = split(substitute(node.attribute("size").value(), scope), "x");
            if (sides.empty() || sides.size() > 2)
                fail("size should read like 200x80");
            setFrame(scope, sides.front(), sides.back(), false);
            set(result, "width", sides.front());
            set(result, "height", sides.back());
        }
        return result;
    }

    void asset(xml_node node, xml_node out, const Scope& scope, const Caller* caller) {
        // Looks at the path as written, because after substitution the braces would be gone.
        const bool localised = required(node, "path").find("{lang}") != std::string::npos;
        // `langs` comes first. Failing that, a path with {lang} is made sixteen times, 0 to 15,
        // unless a loop already supplies the language; anything else is made once with the current
        // one.
        const char* languages =
            node.attribute("langs").as_string(localised && !inLanguageLoop(scope) ? "0..15" : "{lang}");
        for (const std::string& language : listItems(substitute(languages, scope), scope)) {
            Scope inner = scope.inner();
            inner.variables["lang"] = language;
            // Called once per language with its own scope, so path, attributes and children are
            // evaluated anew with that `lang`.
            const xml_node result = copy(node, out, inner);
            set(result, "source", place(caller ? caller->element : node));
            // Left out for an asset that does not depend on the language, which preview then shows
            // for any choice.
            if (localised || node.attribute("langs") || inLanguageLoop(scope))
                set(result, "lang", language);
            children(node, result, inner, caller);
        }
    }

    // The constructor sets a global `lang`, so its presence says nothing. What counts is whether
    // the lookup ends at a different one.
    bool inLanguageLoop(const Scope& scope) const { return scope.find("lang") != m_globals.find("lang"); }

    static void label(xml_node node, xml_node out, const Scope& scope) {
        Scope inner = scope.inner();
        xml_node result = copy(node, out, inner);
        const std::string key = result.attribute("key").value();
        // Without a key the text stands in the sheet itself, where a backslash followed by n is
        // written for a line break.
        std::string text =
            key.empty() ? replaceAll(required(result, "text"), "\\n", "\n") : scope.texts.get(key, scope.language());
        int index = 0;
        // Arguments are numbered from 1: "%1 of %2" with args="3;5" becomes "3 of 5".
        for (const std::string& argument : split(result.attribute("args").value(), ";"))
            text = replaceAll(text, fmt::format("%{}", ++index), argument);
        set(result, "text", text);
        set(result, "lang", scope.get("lang"));
        // The defaults are read in the surrounding frame. In a canvas of 200x80 the label is
        // placed at 100 40 with a width of 192 and a height of 80.
        constexpr std::pair<const char*, const char*> defaults[]{
            {"x", "CX"}, {"y", "CY"}, {"w", "W-8"}, {"h", "H"}, {"color", "white"}};
        for (const auto& [name, fallback] : defaults)
            if (!result.attribute(name))
                set(result, name, evaluate(fallback, scope));
    }

    static xml_node placed(xml_node use, xml_node out, const Scope& scope) {
        const auto value = [&](const char* name, const char* fallback) {
            return attributeValue(name, use.attribute(name).as_string(fallback), scope);
        };
        // Evaluated in the scope of the use, so the default CX and CY put the component's centre
        // in the middle of the surrounding frame.
        const std::string transform = fmt::format("translate({} {}) rotate({}) scale({})", value("x", "CX"),
                                                  value("y", "CY"), value("rotate", "0"), value("scale", "1"));
        // Inside another component CX and CY are 0, so an unplaced use needs no group and draws
        // straight into `out`.
        if (transform == "translate(0 0) rotate(0) scale(1)" && !use.attribute("opacity"))
            return out;
        const xml_node group = out.append_child("g");
        set(group, "transform", transform);
        set(group, "opacity", value("opacity", "1"));
        return group;
    }

    void component(xml_node def, xml_node use, xml_node out, const Scope& scope, const Caller* caller) {
        Scope inner = scope.inner();
        for (const auto argument : use.attributes()) {
            const std::string_view name = argument.name();
            // Stops a misspelt argument from being dropped silently.
            if (!def.attribute(argument.name()) && !kPlacement.contains(name) && name != "def")
                fail("no parameter '{}'", name);
            if (def.attribute(argument.name()))
                inner.variables[argument.name()] = attributeValue(name, argument.value(), scope);
        }
        // Runs after the arguments are stored, so a default may refer to an argument or to a
        // parameter declared before it.
        for (const auto parameter : def.attributes())
            if (!inner.variables.contains(parameter.name()) && parameter != def.attribute("name"))
                inner.variables[parameter.name()] = attributeValue(parameter.name(), parameter.value(), inner);
        // A component with a `w` or `h` parameter gets its frame from that, and otherwise keeps
        // the size of the frame it is used in.
        setFrame(inner, inner.get(def.attribute("w") ? "w" : "W"), inner.get(def.attribute("h") ? "h" : "H"), true);
        const Caller self{use, scope, caller};
        children(def, placed(use, out, scope), inner, &self);
    }

    void callersContent(xml_node out, const Scope& scope, const Caller* caller) {
        if (!caller)
            fail("only a component has content");
        // The content was written at the place of use, so it is expanded with the variables from
        // there. Only the frame around `content`, and the language if a loop set it, are carried
        // over from the component.
        Scope inner = caller->scope.inner();
        for (const char* name : {"W", "H", "CX", "CY"})
            inner.variables[name] = scope.get(name);
        if (inLanguageLoop(scope))
            inner.variables["lang"] = scope.get("lang");
        // Passing the outer caller makes a `content` nested in here refer to the next component
        // out. With the current one it would expand itself again.
        children(caller->element, out, inner, caller->outer);
    }

    Scope m_globals;
    std::list<Source> m_sources;
    std::map<std::string, xml_node> m_definitions;
    int m_depth = 0;
};

} // namespace

pugi::xml_document expandSheet(const fs::path& sheet, const fs::path& kitFolder, const Texts& texts) {
    pugi::xml_document assets;
    Expander expander(texts);
    // The kit goes first so that the sheet can use its definitions and replace them.
    for (const fs::path& file : filesIn(kitFolder, ".xml"))
        expander.expandFile(file, assets);
    expander.expandFile(sheet, assets);
    std::set<std::string> paths;
    for (const xml_node asset : assets.children()) {
        // Plain elements and labels at the top level are copied into the result too, and this is
        // where they are rejected.
        if (!kAssets.contains(asset.name()))
            fail("{}: <{}> lies outside any image", sheet.filename().string(), asset.name());
        if (!staysInside(required(asset, "path")))
            fail("{}: {} lies outside the assets folder", required(asset, "source"), required(asset, "path"));
        // Two assets with one path would stand for the same file. A language loop whose path does
        // not vary is caught here as well.
        if (!paths.insert(required(asset, "path")).second)
            fail("{}: {} is made twice", required(asset, "source"), required(asset, "path"));
    }
    return assets;
}

// Raw format adds no indentation or line breaks, so equal content gives equal text.
// SkeletonBuilder compares drawings that way.
std::string markup(xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// An attribute that is present but empty passes.
std::string required(xml_node node, const char* attribute) {
    if (!node.attribute(attribute))
        fail("<{}> needs '{}'", node.name(), attribute);
    return node.attribute(attribute).value();
}

double number(xml_node node, const char* attribute, double fallback) {
    return node.attribute(attribute) ? toNumber(node.attribute(attribute).value()) : fallback;
}

} // namespace content
