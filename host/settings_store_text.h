// The settings file's text: INI sections of "name=value" lines, values as plain text only. Values
// are read as Qt's INI files write strings and lists of strings (quotes, backslash escapes, ", "
// between items, a leading "@@" for "@"), so that files written before keep their values; a value
// of Qt's other forms ("@Variant(...)" and the like, objects of any type and size) is not decoded
// but refused.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "section/name" and the value's text after the '=' (spaces around it dropped), in file order.
using SettingsLines = std::vector<std::pair<std::string, std::string>>;
SettingsLines parseSettingsText(std::string_view text);

// A value's items: one for a plain string, several for a list. False when the text holds a value
// of another form than strings.
bool settingsItems(std::string_view text, std::vector<std::string>& items);

// The text of a value that is these items (one: a string), read back by settingsItems as them.
std::string settingsValueText(const std::vector<std::string>& items);

// A whole file from its sections, each with its "name=value text" pairs, in order.
struct SettingsSection {
    std::string name;
    SettingsLines values;
};
std::string settingsFileText(const std::vector<SettingsSection>& sections);
