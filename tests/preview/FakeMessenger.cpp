// A stand-in for Messenger's screenshot mode, staged by the preview's tests
// in place of the real app: it takes exactly
//   FakeMessenger --device-root ROOT --screenshot SCREEN --out FILE
// and writes a 30x65 PNG, white on a device without the add-on and dark on
// one with it. It appends "SCREEN COLUMN FILE" to the file named by
// NYX_FAKE_LOG, where COLUMN is what the device's preference file selects
// ("before" without the add-on, "custom" with custom colours, else the
// theme). NYX_FAKE_FAIL, NYX_FAKE_HANG, NYX_FAKE_GARBAGE and
// NYX_FAKE_SILENT, each "SCREEN/COLUMN", make that one screenshot fail with
// status 3 and a line on the standard error, never finish, write bytes that
// are not a PNG, or exit 0 without writing anything. NYX_FAKE_ORDER,
// "SCREEN/COLUMN,SCREEN/COLUMN,...", makes those screenshots finish in that
// order: each waits until the one before it in the list has logged
// "finished SCREEN COLUMN" (giving up with status 4 after 30 s), and logs
// its own once its image is written.
#include "PropertyList.h"

#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* kAddOn = "/Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib";
const char* kPreferences = "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";

const nyx::plist::Node* entry(const nyx::plist::Node& dict, const std::string& key) {
    for (const auto& [k, v] : dict.dictionary()) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

std::string column(const std::string& root) {
    if (!std::filesystem::exists(root + kAddOn)) {
        return "before";
    }
    const std::optional<nyx::plist::Node> prefs = nyx::plist::readFile(root + kPreferences);
    if (!prefs || prefs->kind() != nyx::plist::Kind::Dictionary) {
        return "no-preferences";
    }
    const nyx::plist::Node* custom = entry(*prefs, "useCustomColors");
    if (custom && custom->kind() == nyx::plist::Kind::Boolean && custom->boolean()) {
        return "custom";
    }
    const nyx::plist::Node* theme = entry(*prefs, "theme");
    return theme && theme->kind() == nyx::plist::Kind::String ? theme->string() : "no-theme";
}

bool asked(const char* variable, const std::string& cell) {
    const char* value = std::getenv(variable);
    return value && cell == value;
}

std::string logLine(const std::string& word, const std::string& cell) {
    std::string line = word + " " + cell;
    line[word.size() + 1 + cell.find('/')] = ' ';
    return line;
}

// The cell before `cell` in NYX_FAKE_ORDER: "" when it is first or not listed.
std::string predecessor(const std::string& cell, bool& listed) {
    const char* order = std::getenv("NYX_FAKE_ORDER");
    std::istringstream in(order ? order : "");
    std::string before;
    for (std::string item; std::getline(in, item, ',');) {
        if (item == cell) {
            listed = true;
            return before;
        }
        before = item;
    }
    return "";
}

bool logged(const char* log, const std::string& line) {
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

bool awaitTurn(const std::string& before) {
    const char* log = std::getenv("NYX_FAKE_LOG");
    if (before.empty() || !log) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!logged(log, logLine("finished", before))) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7 || std::strcmp(argv[1], "--device-root") ||
        std::strcmp(argv[3], "--screenshot") || std::strcmp(argv[5], "--out")) {
        std::fputs("usage: FakeMessenger --device-root ROOT --screenshot SCREEN --out FILE\n",
                   stderr);
        return 2;
    }
    const std::string root = argv[2];
    const std::string screen = argv[4];
    const std::string out = argv[6];
    const std::string cell = screen + "/" + column(root);
    if (const char* log = std::getenv("NYX_FAKE_LOG")) {
        std::ofstream(log, std::ios::app) << screen << ' ' << column(root) << ' ' << out << '\n';
    }
    bool ordered = false;
    if (!awaitTurn(predecessor(cell, ordered))) {
        std::fprintf(stderr, "fake Messenger: %s waited too long for its turn\n", cell.c_str());
        return 4;
    }
    if (asked("NYX_FAKE_FAIL", cell)) {
        std::fprintf(stderr, "fake Messenger: the %s screen cannot be drawn\n", screen.c_str());
        return 3;
    }
    while (asked("NYX_FAKE_HANG", cell)) {
        pause();
    }
    if (asked("NYX_FAKE_SILENT", cell)) {
        return 0;
    }
    if (asked("NYX_FAKE_GARBAGE", cell)) {
        std::ofstream(out, std::ios::binary) << "GIF89a, not what was asked for";
        return 0;
    }
    const double level = column(root) == "before" ? 1.0 : 0.1;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 65);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, level, level, level);
    cairo_paint(cr);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(image, out.c_str());
    cairo_surface_destroy(image);
    if (const char* log = std::getenv("NYX_FAKE_LOG"); log && ordered) {
        std::ofstream(log, std::ios::app) << logLine("finished", cell) << '\n';
    }
    return status == CAIRO_STATUS_SUCCESS ? 0 : 1;
}
