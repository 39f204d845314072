// Reads what `Messenger --dump-views SCREEN` prints back into views, each
// with its ancestry, and picks views by a path of class names and
// accessibility identifiers ("MNAudioPlayerControlsView/UILabel": a label
// directly inside the player controls; "#composer": the view so
// identified). The dump holds one tree per window on screen, the screen's
// own window first, then those over it (the keyboard's).
//
//   ScreenDump dump = ScreenDump::parse(childOutput);
//   ASSERT_TRUE(dump.error.empty()) << dump.error;
//   for (const DumpedView* v : dump.matching("UICalloutBarBackground/UIView")) ...
#pragma once

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

struct DumpedView {
    int depth = 0;
    std::string className;
    std::string identifier; // "-" for none
    std::string background; // "#RRGGBB" or "-"
    std::optional<std::string> text;
    bool hidden = false;
    std::string backgroundAlpha; // "-" for no background
    std::string filters;         // the layer's filter names, "a,b"; empty for none
    // The class names and "#identifier"s of the view's ancestors and its
    // own, outermost first: {"UIWindow", "UIView", "UITableView", ...}.
    std::vector<std::vector<std::string>> path;
};

struct ScreenDump {
    std::vector<DumpedView> views;
    std::string error; // the first line that does not read as a view, with why

    static ScreenDump parse(const std::string& text) {
        static const std::regex kLine("( *)([A-Za-z_][A-Za-z0-9_]*) id=(\\S+) bg=(-|#[0-9A-F]{6})"
                                      "( text=(-|#[0-9A-F]{6}))? hidden=(YES|NO) bgAlpha=(\\S+)"
                                      "( filters=(\\S+))?");
        ScreenDump dump;
        std::istringstream in(text);
        std::vector<std::vector<std::string>> path;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch m;
            if (!std::regex_match(line, m, kLine) || m[1].length() % 2 != 0) {
                dump.error = "line " + std::to_string(number) + " is not a view: " + line;
                return dump;
            }
            DumpedView v;
            v.depth = static_cast<int>(m[1].length() / 2);
            const bool anotherWindow =
                number > 1 && v.depth == 0 && std::string(m[2]).ends_with("Window");
            if (v.depth > static_cast<int>(path.size()) ||
                ((number == 1) != (v.depth == 0) && !anotherWindow)) {
                dump.error = "line " + std::to_string(number) + " is not below a view: " + line;
                return dump;
            }
            v.className = m[2];
            v.identifier = m[3];
            v.background = m[4];
            if (m[5].matched) {
                v.text = m[6];
            }
            v.hidden = m[7] == "YES";
            v.backgroundAlpha = m[8];
            if (m[9].matched) {
                v.filters = m[10];
            }
            path.resize(static_cast<size_t>(v.depth));
            path.push_back({v.className, "#" + v.identifier});
            v.path = path;
            dump.views.push_back(v);
        }
        if (dump.views.empty()) {
            dump.error = "no views";
        }
        return dump;
    }

    // How many of the selector's steps the view's path ends with, or 0 when
    // it does not end with all of them.
    static size_t matchLength(const DumpedView& view, const std::string& selector) {
        std::vector<std::string> steps;
        std::istringstream in(selector);
        for (std::string step; std::getline(in, step, '/');) {
            steps.push_back(step);
        }
        if (steps.size() > view.path.size()) {
            return 0;
        }
        const size_t offset = view.path.size() - steps.size();
        for (size_t i = 0; i < steps.size(); ++i) {
            const std::vector<std::string>& names = view.path[offset + i];
            if (steps[i] != names[0] && steps[i] != names[1]) {
                return 0;
            }
        }
        return steps.size();
    }

    std::vector<const DumpedView*> matching(const std::string& selector) const {
        std::vector<const DumpedView*> found;
        for (const DumpedView& v : views) {
            if (matchLength(v, selector)) {
                found.push_back(&v);
            }
        }
        return found;
    }

    bool holds(const std::string& className) const {
        for (const DumpedView& v : views) {
            if (v.className == className) {
                return true;
            }
        }
        return false;
    }
};
