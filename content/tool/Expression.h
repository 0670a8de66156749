#pragma once

#include "Texts.h"

#include <array>
#include <map>

namespace content {

// Variables, and the scope around them. Every value is text; numbers and colours are read from it on demand.
struct Scope {
    const Texts& texts;
    const Scope* outer = nullptr;
    std::map<std::string, std::string, std::less<>> variables;

    Scope inner() const { return {texts, this}; }
    const std::string* find(std::string_view name) const;
    const std::string& get(std::string_view name) const;
    size_t language() const;
};

std::string evaluate(std::string_view expression, const Scope& scope);

// Replaces each {expression} by its value.
std::string substitute(std::string_view text, const Scope& scope);

// Calls one of the functions that expressions know.
std::string callFunction(const std::string& name, const std::vector<std::string>& arguments, const Scope& scope);

bool isTrue(std::string_view value);
double toNumber(std::string_view value);
std::string fromNumber(double number);

// Red, green, blue and alpha from 0 to 1.
using Color = std::array<double, 4>;

// Reads #RGB, #RRGGBB or #RRGGBBAA.
Color toColor(std::string_view value);

// The SVG definitions of the gradients that the gradient functions referred to in this markup.
std::string gradientsUsedBy(std::string_view svg);

} // namespace content
