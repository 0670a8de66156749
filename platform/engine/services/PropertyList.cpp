/*
 * Turns a flat dictionary of strings into an XML property list and back, in memory or through a
 * file. Reading takes booleans, and other scalars as their text, while writing makes every value a
 * string, so a value's type does not survive a round trip. Nested dictionaries and arrays are
 * skipped on reading, and the entries around them are kept.
 */
#include "engine/PropertyList.h"

#include "engine/Files.h"

#include <pugixml.hpp>

#include <sstream>

namespace engine::plist {
namespace {

std::optional<std::string> textOf(const pugi::xml_node& value) {
    const std::string_view type = value.name();
    if (type == "true" || type == "false")
        return type == "true" ? "1" : "0";
    if (type == "dict" || type == "array")
        return std::nullopt;
    return value.child_value();
}

// The standard document type of a property list. Reading neither needs nor checks it.
constexpr const char* kDoctype =
    R"(plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd")";

// XML has no way to hold the other control characters.
std::string withoutControls(std::string text) {
    // The unsigned type matters: the bytes of multi-byte UTF-8 characters would be negative as
    // signed chars, compare below the space and be erased.
    std::erase_if(text, [](unsigned char c) { return c < ' ' && c != '\t' && c != '\n' && c != '\r'; });
    return text;
}

} // namespace

std::optional<Dictionary> parse(std::string_view xml) {
    pugi::xml_document document;
    // Without parse_ws_pcdata_single, a string made only of spaces would come back empty.
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                              pugi::encoding_utf8))
        return std::nullopt;
    const pugi::xml_node root = document.child("plist").child("dict");
    if (!root)
        return std::nullopt;

    Dictionary dictionary;
    for (const pugi::xml_node& key : root.children("key")) {
        // A value must follow its key directly. Two keys in a row, or a key at the end, reject the
        // whole list and not just that entry. When a key occurs twice, the later text wins.
        const pugi::xml_node value = key.next_sibling();
        if (value.type() != pugi::node_element || std::string_view(value.name()) == "key")
            return std::nullopt;
        if (const std::optional<std::string> text = textOf(value))
            dictionary[key.child_value()] = *text;
    }
    return dictionary;
}

std::string serialise(const Dictionary& dictionary) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node list = document.append_child("plist");
    list.append_attribute("version") = "1.0";

    pugi::xml_node root = list.append_child("dict");
    for (const auto& [key, value] : dictionary) {
        root.append_child("key").text() = withoutControls(key).c_str();
        root.append_child("string").text() = withoutControls(value).c_str();
    }
    std::ostringstream xml;
    document.save(xml);
    return xml.str();
}

std::optional<Dictionary> read(const std::string& path) {
    const std::optional<std::string> xml = files::read(path);
    return xml ? parse(*xml) : std::nullopt;
}

files::Outcome write(const std::string& path, const Dictionary& dictionary) {
    return files::write(path, serialise(dictionary));
}

} // namespace engine::plist
