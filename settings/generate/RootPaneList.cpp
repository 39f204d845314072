// Writes the root pane list of the settings bundle: the hand-written list
// with the theme list's "validValues" and "validTitles" filled in from the
// theme file the package installs, so that the pane offers exactly the
// themes the add-on can find. Run by the build (settings/CMakeLists.txt).
//
//   nyxtonesettings-rootlist TEMPLATE THEMES OUT
//
// The values are the theme file's names in its own order; each title is its
// name with the first letter in upper case. A build whose theme file or
// template does not fit fails with one line on stderr naming the file:
// a theme name the add-on can never find (it looks themes up in lower case),
// no theme at all, a template without exactly one list of key "theme", or
// a theme list whose "default" names no theme of the file.
#include "PropertyList.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using nyx::plist::Kind;
using nyx::plist::Node;

// What stops the build: a line naming the file and the reason; empty when
// all is well.
using Failure = std::string;

Failure readList(const std::string& path, Node& out) {
    std::optional<Node> node = nyx::plist::readFile(path);
    if (!node || node->kind() != Kind::Dictionary) {
        return path + ": not a property list with a dictionary at its root";
    }
    out = std::move(*node);
    return {};
}

const Node* entry(const Node& dictionary, const std::string& key) {
    for (const Node::Entry& e : dictionary.dictionary()) {
        if (e.first == key) {
            return &e.second;
        }
    }
    return nullptr;
}

void put(Node& dictionary, const std::string& key, Node value) {
    for (Node::Entry& e : dictionary.dictionary()) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    dictionary.dictionary().emplace_back(key, std::move(value));
}

bool hasUpperCaseLetter(const std::string& name) {
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            return true;
        }
    }
    return false;
}

std::string titleOf(std::string name) {
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    return name;
}

Failure themeNames(const std::string& path, std::vector<std::string>& names) {
    Node themes;
    if (Failure f = readList(path, themes); !f.empty()) {
        return f;
    }
    for (const Node::Entry& e : themes.dictionary()) {
        if (e.second.kind() != Kind::Dictionary) {
            return path + ": the theme \"" + e.first + "\" is not a dictionary";
        }
        if (e.first.empty() || hasUpperCaseLetter(e.first)) {
            return path + ": the theme name \"" + e.first +
                   "\" is not in lower case, so no setting can select it";
        }
        names.push_back(e.first);
    }
    return names.empty() ? path + ": holds no theme" : Failure();
}

Failure findThemeList(Node& root, const std::string& path, Node*& found) {
    Node* items = nullptr;
    for (Node::Entry& e : root.dictionary()) {
        if (e.first == "items" && e.second.kind() == Kind::Array) {
            items = &e.second;
        }
    }
    if (!items) {
        return path + ": has no \"items\" array";
    }
    found = nullptr;
    for (Node& item : items->array()) {
        const Node* key = item.kind() == Kind::Dictionary ? entry(item, "key") : nullptr;
        if (!key || key->kind() != Kind::String || key->string() != "theme") {
            continue;
        }
        if (found) {
            return path + ": has more than one item of key \"theme\"";
        }
        found = &item;
    }
    return found ? Failure() : path + ": has no item of key \"theme\"";
}

Failure fillThemeList(Node& list, const std::vector<std::string>& names, const std::string& path) {
    const Node* fallback = entry(list, "default");
    bool known = false;
    Node::Array values;
    Node::Array titles;
    for (const std::string& name : names) {
        known =
            known || (fallback && fallback->kind() == Kind::String && fallback->string() == name);
        values.push_back(Node::makeString(name));
        titles.push_back(Node::makeString(titleOf(name)));
    }
    if (!known) {
        return path + ": the theme list's \"default\" names no theme of the theme file";
    }
    put(list, "validValues", Node::makeArray(std::move(values)));
    put(list, "validTitles", Node::makeArray(std::move(titles)));
    return {};
}

Failure write(const Node& root, const std::string& path) {
    const std::optional<std::string> xml = nyx::plist::toXml(root);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!xml || !(out << *xml) || !out.flush()) {
        return path + ": cannot be written";
    }
    return {};
}

Failure writeRootList(const std::string& templatePath, const std::string& themesPath,
                      const std::string& outPath) {
    Node root;
    std::vector<std::string> names;
    Node* list = nullptr;
    Failure f = readList(templatePath, root);
    if (f.empty()) {
        f = themeNames(themesPath, names);
    }
    if (f.empty()) {
        f = findThemeList(root, templatePath, list);
    }
    if (f.empty()) {
        f = fillThemeList(*list, names, templatePath);
    }
    return f.empty() ? write(root, outPath) : f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: nyxtonesettings-rootlist TEMPLATE THEMES OUT\n", stderr);
        return 2;
    }
    const Failure f = writeRootList(argv[1], argv[2], argv[3]);
    if (!f.empty()) {
        std::fprintf(stderr, "nyxtonesettings-rootlist: %s\n", f.c_str());
        return 1;
    }
    return 0;
}
