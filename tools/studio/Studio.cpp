// The server: its checks on every request, the page, the API and the
// bounded renders.
#include "Studio.h"

#include "PropertyList.h"
#include "Suggest.h"
#include "audit/Audit.h"
#include "audit/Json.h"
#include "audit/PalettePairs.h"
#include "foundation/DeviceFs.h"
#include "host/install/Install.h"
#include "nyxtone/AddOnPaths.h"
#include "preview/ChildProcess.h"
#include "preview/Column.h"
#include "preview/Png.h"
#include "preview/PreviewOptions.h"
#include "preview/Themes.h"
#include "preview/Workspace.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <vector>

namespace studio {
namespace {

namespace fs = std::filesystem;
using nyx::plist::Kind;
using nyx::plist::Node;

constexpr double kMinRatio = 4.5; // WCAG AA for body text

// The page's files, by the only names they are served under.
struct PageFile {
    // Matched exactly by the server, so no path from a request is ever joined to the web folder.
    const char* route;
    const char* file;
    const char* type;
};
// Studio::open reads the bodies in this order and routes() pairs body i with entry i, so both
// depend on the same indexing.
constexpr PageFile kPageFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/studio.css", "studio.css", "text/css; charset=utf-8"},
    {"/studio.js", "studio.js", "text/javascript; charset=utf-8"},
};

// Turns each three bytes into four digits and pads the last group with "=". "Man" gives "TWFu",
// "Ma" gives "TWE=" and "M" gives "TQ=="; empty input gives an empty string.
std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to unsigned char comes before the shift: a plain char of 0x80 or more may be
        // negative, and its sign bits would spill over the other bytes of the group.
        const auto n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) << 16 |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                             static_cast<unsigned char>(bytes[i + 2]));
        out += {kDigits[n >> 18], kDigits[n >> 12 & 63], kDigits[n >> 6 & 63], kDigits[n & 63]};
    }
    if (i < bytes.size()) {
        // One or two bytes are left. For "M" n is 0x4d0000, whose top two groups of six bits are
        // 19 and 16, "T" and "Q"; the third digit is written only when there is a second byte.
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
        const bool two = i + 1 < bytes.size();
        if (two) {
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        out += {kDigits[n >> 18], kDigits[n >> 12 & 63], two ? kDigits[n >> 6 & 63] : '=', '='};
    }
    return out;
}

// The size a PNG file's header gives; false for what is not a PNG. The
// image itself goes to the page as it is, for the browser to decode.
bool pngSize(const std::string& png, int& width, int& height) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type at
    // offset 12, then the width at 16 and the height at 20. The size test comes first so that the
    // later reads stay inside the string.
    if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    // PNG stores its numbers with the highest byte first, so bytes 00 00 01 40 read as 320.
    const auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            v = v << 8 | static_cast<unsigned char>(png[at + i]);
        }
        return v;
    };
    // Both sides are checked before either output is written, so a refused header leaves width and
    // height as they were.
    if (word(16) == 0 || word(16) > preview::kMaxPngSide || word(20) == 0 ||
        word(20) > preview::kMaxPngSide) {
        return false;
    }
    width = static_cast<int>(word(16));
    height = static_cast<int>(word(20));
    return true;
}

// At most `running` renders at once and `waiting` more queued for a turn.
class RenderGate {
public:
    // Neither number is checked here; State's constructor passes at least 1 running and at least 0
    // waiting. With no running place, enter() would never give a turn.
    RenderGate(int running, int waiting) : most_(running), mostWaiting_(waiting) {}

    // Waits for a turn; false at once when the queue is full.
    bool enter() {
        std::unique_lock lock(mutex_);
        // Refuses only when there is neither a turn nor a place in the queue. With 2 running and 4
        // waiting allowed, the seventh caller at once is turned away.
        if (running_ >= most_ && waiting_ >= mostWaiting_) {
            return false;
        }
        ++waiting_;
        // The wait releases the mutex while it sleeps, so leave() can get in. The condition is
        // tested again at each wake-up, because a wake-up may be spurious or a newcomer may have
        // taken the turn.
        turn_.wait(lock, [&] { return running_ < most_; });
        --waiting_;
        ++running_;
        return true;
    }
    // Must be called once for each enter() that returned true, and only after the slot has been
    // given back.
    void leave() {
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        // One turn was freed, so waking one waiter is enough. The mutex is released first so that
        // the waiter does not wake only to block on it.
        turn_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    int most_, mostWaiting_;
    // Both counts are read and changed only under mutex_.
    int running_ = 0, waiting_ = 0;
};

// A scratch device, staged with the package at its first render.
struct Slot {
    // Set once by Studio::open; the folder itself is filled at the slot's first render.
    fs::path root;
    // Read and written without a lock by the render that holds the slot; handing the slot over
    // under slotsMutex makes the value visible to the next holder.
    bool staged = false;
    // Guarded by State::slotsMutex.
    bool busy = false;
};

// The rows of the custom colours pane, by the keys they store.
struct ColourRow {
    const char* key;
    const char* label;
};
// Must have a row for every key in preview::kCustomColourKeys, because save() uses the row it
// finds without testing for a miss. The labels are what the Settings app is given to find the row
// on the pane.
constexpr ColourRow kColourRows[] = {{"backgroundColor", "Background"},
                                     {"secondaryColor", "Secondary Background"},
                                     {"textColor", "Text"},
                                     {"barColor", "Bars"},
                                     {"tintColor", "Accent"}};

// Adds its keys to an object the caller has already opened and leaves it open, so the caller can
// put its own keys before them and must close it.
void jsonPair(audit::Json& j, const audit::PairJudgement& p) {
    j.key("text").string(contrast::hexOf(p.text));
    j.key("surface").string(contrast::hexOf(p.surface));
    j.key("ratio").number(p.ratio);
    j.key("apcaLc").number(p.lc);
    j.key("level").string(contrast::levelName(p.level));
    j.key("passes").boolean(audit::passes(p, kMinRatio));
}

std::string errorJson(const std::string& message) {
    audit::Json j;
    j.beginObject().key("error").string(message).endObject();
    return j.text();
}

} // namespace

// The server may run handlers on several threads at once. The themes, the theme file and the page
// bodies are filled before listening starts and only read afterwards, so they need no lock; the
// slots and the render count are under slotsMutex, and the gate locks itself.
struct Studio::State {
    Config config;
    std::unique_ptr<preview::Workspace> workspace;
    // Holds the slots' device folders and the files of renders in progress.
    fs::path work;
    std::vector<std::string> themes;
    std::optional<Node> themeFile;
    std::vector<std::string> pageBodies; // kPageFiles' contents, in order
    httplib::Server server;
    // Set by bind() and read by sameOrigin(), which compares it with the Host of each request; -1
    // while nothing is bound.
    int port = -1;
    RenderGate gate;
    std::mutex slotsMutex;
    std::vector<Slot> slots;
    size_t renders = 0;     // names each render's files
    std::mutex savingMutex; // one save or respring at a time

    // Out-of-range settings are raised to the least that works: 0 renders at once becomes 1, and a
    // negative queue becomes 0, meaning that a request is refused when every turn is taken.
    explicit State(const Config& c)
        : config(c), gate(std::max(1, c.rendersAtOnce), std::max(0, c.rendersWaiting)) {}

    void routes();
    bool sameOrigin(const httplib::Request& request) const;
    bool isForm(const httplib::Request& request, httplib::Response& response) const;
    void answer(httplib::Response& response, int status, const std::string& json) const;
    std::string customJson() const;
    void render(const httplib::Request& request, httplib::Response& response, bool measure);
    Refusal columnOf(const httplib::Request& request, preview::Column& column, std::string& screen,
                     bool wantScreen = true) const;
    std::string settings(const std::vector<std::string>& words) const;
    void save(const httplib::Request& request, httplib::Response& response);
};

// Runs the Settings app on the device with `words`; "" or why it failed.
std::string Studio::State::settings(const std::vector<std::string>& words) const {
    // Each word stays one argument, so a label with spaces such as "Use Custom Colours" needs no
    // quoting.
    std::vector<std::string> argv{config.settingsApp, "--device-root", config.deviceRoot};
    argv.insert(argv.end(), words.begin(), words.end());
    const preview::ChildOutcome child =
        preview::runChild(argv, std::chrono::seconds(config.renderTimeoutSeconds));
    if (child.succeeded()) {
        return "";
    }
    std::string why =
        "Settings " + child.describe(std::chrono::seconds(config.renderTimeoutSeconds));
    // At most 512 bytes of the app's error output are passed on, which keeps the answer short
    // however much it wrote.
    return child.err.empty() ? why : why + ": " + child.err.substr(0, 512);
}

// The palette of the form, stored through the add-on's panes: a theme is
// chosen on the root pane with the custom colours off; custom colours are
// set on their pane, then switched on.
void Studio::State::save(const httplib::Request& request, httplib::Response& response) {
    preview::Column column;
    std::string screen;
    // With wantScreen false a "screen" field is refused as unknown, so this form holds a palette
    // and nothing else.
    if (const Refusal r = columnOf(request, column, screen, false); r.status != 0) {
        answer(response, r.status, errorJson(r.message));
        return;
    }
    // Taken only after the form is accepted. One save takes several runs of the Settings app, and
    // the lock keeps another save or a respring from falling between them.
    std::lock_guard lock(savingMutex);
    std::string error;
    if (column.kind == preview::Column::Kind::Theme) {
        error = settings({"set", "nyxtone", "Theme", column.name});
        if (error.empty()) {
            error = settings({"set", "nyxtone", "Use Custom Colours", "off"});
        }
    } else {
        for (const preview::CustomColour& c : column.custom) {
            // The search finds a row for any colour that columnOf accepted, since kColourRows has
            // the same five keys. For "tintColor" the words become set, "nyxtone/Custom Colours",
            // "Accent" and the colour as typed.
            const auto row = std::find_if(std::begin(kColourRows), std::end(kColourRows),
                                          [&](const ColourRow& r) { return c.key == r.key; });
            error = settings({"set", "nyxtone/Custom Colours", row->label, c.colour});
            if (!error.empty()) {
                break;
            }
        }
        // The switch is turned on only when every colour was stored, so a failure part way does
        // not turn on a half-written palette.
        if (error.empty()) {
            error = settings({"set", "nyxtone", "Use Custom Colours", "on"});
        }
    }
    if (!error.empty()) {
        answer(response, 500, errorJson("the palette was not saved: " + error));
        return;
    }
    // The answer is read back from the device's preferences rather than echoed from the form, so
    // the page shows what was really stored.
    answer(response, 200, customJson());
}

// Only a page this server served may call it: a request whose Host is not
// this server's loopback address (a name rebound to 127.0.0.1 by a
// hostile page) or whose Origin is another site's is refused.
bool Studio::State::sameOrigin(const httplib::Request& request) const {
    const std::string port_ = std::to_string(port);
    const std::string host = request.get_header_value("Host");
    if (host != "127.0.0.1:" + port_ && host != "localhost:" + port_) {
        return false;
    }
    const std::string origin = request.get_header_value("Origin");
    // A request without an Origin is accepted on its Host alone. One with an Origin must name the
    // same host as the Host header: a page opened at localhost does not pass for a request to
    // 127.0.0.1.
    return origin.empty() || origin == "http://" + host;
}

// A form, as the page's fetch sends it: the media type, in any case, with
// or without parameters (a browser adds ";charset=UTF-8"). Anything else is
// answered 400.
bool Studio::State::isForm(const httplib::Request& request, httplib::Response& response) const {
    std::string type = request.get_header_value("Content-Type");
    // Without a ";" find gives npos and the whole value is kept.
    // "Application/X-WWW-Form-Urlencoded ; charset=UTF-8" loses its parameter here, its trailing
    // space in the loop and its capitals after that.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') {
        type.pop_back();
    }
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (type == "application/x-www-form-urlencoded") {
        return true;
    }
    answer(response, 400, errorJson("the request is not a form"));
    return false;
}

void Studio::State::answer(httplib::Response& response, int status, const std::string& json) const {
    response.status = status;
    // The answers depend on the device's present state, so the browser must not reuse an old one.
    response.set_header("Cache-Control", "no-store");
    response.set_content(json, "application/json");
}

// Reads the preference file afresh at each call. A file that is missing or unreadable, or a value
// of the wrong kind, is not an error: colours and theme become "" and the switch becomes false.
std::string Studio::State::customJson() const {
    std::optional<Node> prefs;
    if (const files::UniqueFd fd =
            device::DeviceFs(config.deviceRoot).openFile(nyxtone::kPreferencePath);
        fd) {
        prefs = nyx::plist::readFd(fd.get());
    }
    // The pointer it returns leads into prefs, so it is good only while prefs lives and stays
    // unchanged.
    const auto valueOf = [&](std::string_view key) -> const Node* {
        if (!prefs || prefs->kind() != Kind::Dictionary) {
            return nullptr;
        }
        for (const auto& [k, v] : prefs->dictionary()) {
            if (k == key) {
                return &v;
            }
        }
        return nullptr;
    };
    audit::Json j;
    j.beginObject().key("keys").beginArray();
    for (const std::string_view key : preview::kCustomColourKeys) {
        const Node* v = valueOf(key);
        j.beginObject().key("key").string(key);
        j.key("value").string(v && v->kind() == Kind::String ? v->string() : "");
        j.endObject();
    }
    j.endArray();
    const Node* custom = valueOf("useCustomColors");
    j.key("useCustomColors")
        .boolean(custom && custom->kind() == Kind::Boolean && custom->boolean());
    const Node* theme = valueOf("theme");
    j.key("theme").string(theme && theme->kind() == Kind::String ? theme->string() : "");
    j.endObject();
    return j.text();
}

// The request's screen and palette: "screen" one of Messenger's screens,
// then either "theme", an installed theme, or custom colours under their
// keys, each a colour the colour picker reads. Nothing else is taken.
Refusal Studio::State::columnOf(const httplib::Request& request, preview::Column& column,
                                std::string& screen, bool wantScreen) const {
    std::vector<preview::CustomColour> custom;
    std::optional<std::string> theme;
    bool haveScreen = false;
    // Goes through every field rather than looking names up, so that repeated and unknown fields
    // are noticed instead of being silently dropped.
    for (const auto& [name, value] : request.params) {
        if (name == "screen" && wantScreen) {
            if (haveScreen) {
                return {400, "the screen is given twice"};
            }
            haveScreen = true;
            screen = value;
        } else if (name == "theme") {
            if (theme) {
                return {400, "the theme is given twice"};
            }
            theme = value;
        } else if (std::find(std::begin(preview::kCustomColourKeys),
                             std::end(preview::kCustomColourKeys),
                             name) != std::end(preview::kCustomColourKeys)) {
            // Uses the check behind the preview tool's --custom option, so both take the same
            // colours; it also refuses a key given twice.
            if (std::string e = preview::addCustomColour(name + "=" + value, custom); !e.empty()) {
                return {400, e};
            }
        } else {
            return {400, "unknown field \"" + name.substr(0, 64) + "\""};
        }
    }
    // A missing screen is a malformed request, 400; a screen or theme that is named but does not
    // exist is 404. Names sent back in messages are cut to 64 bytes.
    if (!haveScreen && wantScreen) {
        return {400, "no screen is given"};
    }
    if (wantScreen && std::find(std::begin(preview::kScreens), std::end(preview::kScreens),
                                screen) == std::end(preview::kScreens)) {
        return {404, "no screen is called \"" + screen.substr(0, 64) + "\""};
    }
    if (theme && !custom.empty()) {
        return {400, "a theme and custom colours are given together"};
    }
    if (theme) {
        if (std::find(themes.begin(), themes.end(), *theme) == themes.end()) {
            return {404, "no installed theme is called \"" + theme->substr(0, 64) + "\""};
        }
        column = preview::Column::theme(*theme);
    } else if (!custom.empty()) {
        column = preview::Column::customColours(std::move(custom));
    } else {
        return {400, "neither a theme nor a custom colour is given"};
    }
    // A Refusal with status 0 means the request is accepted, which is what the callers test.
    return {};
}

// The screen in the palette: its image, quickly, with the palette's pairs;
// or, when `measure`, its texts judged on the pixels beneath them, which
// takes Messenger's text report and a second picture, so it is asked apart.
void Studio::State::render(const httplib::Request& request, httplib::Response& response,
                           bool measure) {
    preview::Column column;
    std::string screen;
    // The form is checked before the gate, so a bad request never takes a turn or a place in the
    // queue.
    if (const Refusal r = columnOf(request, column, screen); r.status != 0) {
        answer(response, r.status, errorJson(r.message));
        return;
    }
    if (!gate.enter()) {
        answer(response, 503, errorJson("too many renders are waiting; try again"));
        return;
    }
    Slot* slot = nullptr;
    size_t number = 0;
    {
        std::lock_guard lock(slotsMutex);
        // A free slot exists because the gate lets in no more renders than open() made slots: both
        // use max(1, rendersAtOnce). The code below relies on this and does not test for null.
        for (Slot& s : slots) {
            if (!s.busy) {
                slot = &s;
                break;
            }
        }
        slot->busy = true;
        // Counted under the lock, so renders running together get different file names, such as
        // render-0 and render-1.
        number = renders++;
    }
    std::string error;
    if (!slot->staged) {
        // What a failed staging left is removed first.
        std::error_code ec;
        fs::remove_all(slot->root, ec);
        error = preview::stageDevice(column, slot->root.string(), "");
        // After a failure the slot stays unstaged, and the next render to get it starts over from
        // an empty folder.
        slot->staged = error.empty();
    } else {
        // A staged device already has the package, so changing the palette only takes a new
        // preference file. This is what makes later renders in a slot quicker.
        error = preview::writePreferenceFile(column, slot->root.string());
    }
    audit::RenderedScreen rendered;
    std::optional<std::string> png;
    int width = 0, height = 0;
    const std::string stem = (work / ("render-" + std::to_string(number))).string();
    // Both branches need an empty error, so a device that could not be prepared is not rendered
    // and its reason is kept for the answer.
    if (error.empty() && measure) {
        rendered = audit::renderScreen(slot->root.string(), screen, stem,
                                       config.renderTimeoutSeconds, kMinRatio);
        error = rendered.audit.error;
    } else if (error.empty()) {
        const std::chrono::seconds timeout(config.renderTimeoutSeconds);
        const preview::ChildOutcome child =
            preview::runChild({preview::messengerOnDevice(slot->root.string()), "--device-root",
                               slot->root.string(), "--screenshot", screen, "--out", stem + ".png"},
                              timeout);
        if (!child.succeeded()) {
            error = "Messenger " + child.describe(timeout) + ": " + child.err.substr(0, 512);
        } else {
            png = install::readHostFile(stem + ".png");
            // pngSize fills width and height for the answer while it checks the file.
            error = !png                            ? "the screenshot cannot be read back"
                    : !pngSize(*png, width, height) ? "the screenshot is not a PNG image"
                                                    : "";
        }
    }
    // Only the measuring branch fills rendered, so here the size comes from its picture and in the
    // other case from the PNG header.
    if (rendered.shown) {
        width = cairo_image_surface_get_width(rendered.shown.get());
        height = cairo_image_surface_get_height(rendered.shown.get());
    }
    std::error_code ec;
    // Removed whether or not the render succeeded. Not every render writes all three, and removing
    // a missing file is no error; ec is ignored because a leftover file does not spoil the result.
    for (const char* suffix : {".png", "-bare.png", ".plist"}) {
        fs::remove(stem + suffix, ec);
    }
    {
        // The slot is given back before the turn. In the other order a waiting render could pass
        // the gate and find every slot still busy.
        std::lock_guard lock(slotsMutex);
        slot->busy = false;
    }
    gate.leave();
    // Tested only now, so that a failed render has also given back its slot and its turn.
    if (!error.empty()) {
        answer(response, 500, errorJson("the screen was not rendered: " + error));
        return;
    }
    // Custom colours are judged from the same preference contents the device was given, a theme
    // from the theme file read when the studio was opened. Without a palette the list of pairs is
    // empty.
    const std::optional<audit::Palette> palette =
        column.kind == preview::Column::Kind::Custom
            ? std::optional(audit::customPalette(*preview::preferenceFile(column)))
            : audit::themePalette(*themeFile, column.name);
    audit::Json j;
    j.beginObject();
    j.key("screen").string(screen);
    j.key("palette").string(column.name);
    j.key("minRatio").number(kMinRatio);
    j.key("width").number(width);
    j.key("height").number(height);
    if (!measure) {
        // Base64 needs no escaping: the image goes into the text as it is.
        j.key("image").string("");
    }
    j.key("pairs").beginArray();
    if (palette && !measure) {
        for (const audit::PairJudgement& p : audit::judgePairs(*palette)) {
            j.beginObject().key("pair").string(p.name);
            j.key("textRole").string(p.textRole).key("surfaceRole").string(p.surfaceRole);
            jsonPair(j, p);
            j.endObject();
        }
    }
    j.endArray();
    if (!measure) {
        j.endObject();
        std::string text = j.text();
        const std::string empty = "\"image\":\"\"";
        // The image is known to be there: this point is reached only without an error, and an
        // unmeasured render has none only when the screenshot was read back. The replacement swaps
        // the empty field written above for the data URL.
        text.replace(text.find(empty), empty.size(),
                     "\"image\":\"data:image/png;base64," + base64(*png) + "\"");
        answer(response, 200, text);
        return;
    }
    // The count covers all the texts that were measured, while the list below holds only the
    // failing ones, so the page can tell "none fail" from "none were found".
    j.key("texts").number(static_cast<double>(rendered.audit.texts.size()));
    j.key("failingTexts").beginArray();
    for (const audit::MeasuredText& m : rendered.failing) {
        j.beginObject().key("class").string(m.reading.viewClass);
        j.key("identifier").string(m.reading.identifier);
        j.key("characters").string(m.reading.text);
        j.key("frame").beginArray();
        for (const double v : {m.reading.x, m.reading.y, m.reading.width, m.reading.height}) {
            j.number(v);
        }
        j.endArray();
        jsonPair(j, m.judgement);
        j.endObject();
    }
    j.endArray();
    j.endObject();
    answer(response, 200, j.text());
}

void Studio::State::routes() {
    server.set_payload_max_length(config.maxBodyBytes);
    // Runs before any route is chosen, so the page's files and every API call pass the same check;
    // Handled ends the request with the 403.
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (!sameOrigin(request)) {
                answer(response, 403, errorJson("requests are taken from this studio's page only"));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    for (size_t i = 0; i < std::size(kPageFiles); ++i) {
        // Captures i by value because the handler outlives the loop. The body comes from memory,
        // so a change to the page's files shows only after the studio is opened again.
        server.Get(kPageFiles[i].route, [this, i](const httplib::Request&, httplib::Response& r) {
            r.set_header("Cache-Control", "no-store");
            r.set_header("Content-Security-Policy",
                         "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
            r.set_content(pageBodies[i], kPageFiles[i].type);
        });
    }
    server.Get("/api/themes", [this](const httplib::Request&, httplib::Response& r) {
        audit::Json j;
        j.beginObject().key("themes").beginArray();
        for (const std::string& t : themes) {
            j.string(t);
        }
        j.endArray().endObject();
        answer(r, 200, j.text());
    });
    server.Get("/api/screens", [this](const httplib::Request&, httplib::Response& r) {
        audit::Json j;
        j.beginObject().key("screens").beginArray();
        for (const std::string_view s : preview::kScreens) {
            j.string(s);
        }
        j.endArray().endObject();
        answer(r, 200, j.text());
    });
    server.Get("/api/custom", [this](const httplib::Request&, httplib::Response& r) {
        answer(r, 200, customJson());
    });
    server.Post("/api/render", [this](const httplib::Request& request, httplib::Response& r) {
        if (!isForm(request, r)) {
            return;
        }
        render(request, r, false);
    });
    server.Post("/api/texts", [this](const httplib::Request& request, httplib::Response& r) {
        if (!isForm(request, r)) {
            return;
        }
        render(request, r, true);
    });
    server.Post("/api/save", [this](const httplib::Request& request, httplib::Response& r) {
        if (!isForm(request, r)) {
            return;
        }
        save(request, r);
    });
    // Takes no fields, so there is no form to check. It shares the lock with save(), so a respring
    // waits until a save has stored its whole palette.
    server.Post("/api/respring", [this](const httplib::Request&, httplib::Response& r) {
        std::lock_guard lock(savingMutex);
        const std::string error = settings({"tap", "nyxtone", "Respring"});
        answer(r, error.empty() ? 200 : 500,
               error.empty() ? "{\"resprung\":true}" : errorJson("the respring failed: " + error));
    });
    server.Post("/api/suggest", [this](const httplib::Request& request, httplib::Response& r) {
        if (!isForm(request, r)) {
            return;
        }
        // The count is tested as well as the name, so a second "accent" or any extra field is
        // refused.
        if (request.params.size() != 1 || !request.has_param("accent")) {
            answer(r, 400, errorJson("the form takes one field, accent"));
            return;
        }
        const std::string accent = request.get_param_value("accent");
        std::vector<preview::CustomColour> checked;
        // The accent is checked as if it were the form's tintColor; the list it lands in is not
        // used again. Parsing below therefore starts from a colour the picker reads.
        if (std::string e = preview::addCustomColour("tintColor=" + accent, checked); !e.empty()) {
            answer(r, 400, errorJson(e));
            return;
        }
        const std::optional<Suggestion> s =
            suggestPalette(audit::parseColour(&accent, "#000000").rgb);
        if (!s) {
            answer(r, 500, errorJson("no palette of that hue reaches AA"));
            return;
        }
        audit::Json j;
        j.beginObject().key("keys").beginArray();
        for (const preview::CustomColour& c : s->colours) {
            j.beginObject().key("key").string(c.key).key("value").string(c.colour).endObject();
        }
        j.endArray().key("pairs").beginArray();
        for (const audit::PairJudgement& p : s->pairs) {
            j.beginObject().key("pair").string(p.name);
            jsonPair(j, p);
            j.endObject();
        }
        j.endArray().endObject();
        answer(r, 200, j.text());
    });
    server.set_error_handler([this](const httplib::Request&, httplib::Response& r) {
        // The handlers above write their own message with their error status, and that is kept. An
        // empty body means the server itself refused, for example an unknown route (404) or a body
        // over maxBodyBytes (413).
        if (r.body.empty()) {
            const std::string message = r.status == 413   ? "the request is too large"
                                        : r.status == 404 ? "there is nothing here"
                                                          : "the request is refused";
            answer(r, r.status, errorJson(message));
        }
    });
}

Studio::Studio(std::unique_ptr<State> state) : state_(std::move(state)) {}
Studio::~Studio() = default;

// Does everything that can fail before a port is taken. On failure it returns null with the reason
// in error, and the partly built State goes away together with any temporary folder it made.
std::unique_ptr<Studio> Studio::open(const Config& config, std::string& error) {
    auto state = std::make_unique<State>(config);
    const preview::ThemeList list = preview::readInstalledThemes(config.deviceRoot);
    state->themeFile = preview::readInstalledThemeFile(config.deviceRoot);
    if (!list.error.empty() || !state->themeFile) {
        error = list.error.empty() ? "the device's theme file cannot be read" : list.error;
        return nullptr;
    }
    state->themes = list.names;
    for (const PageFile& f : kPageFiles) {
        const std::optional<std::string> body =
            install::readHostFile((fs::path(config.webDir) / f.file).string());
        if (!body) {
            error = "cannot read the page's file " + (fs::path(config.webDir) / f.file).string();
            return nullptr;
        }
        state->pageBodies.push_back(*body);
    }
    // Only a folder made here belongs to a Workspace and is removed with the State; a workDir from
    // the configuration is left in place.
    if (config.workDir.empty()) {
        state->workspace = std::make_unique<preview::Workspace>("nyxtone-studio");
        state->work = state->workspace->path();
    } else {
        state->work = config.workDir;
    }
    if (state->work.empty()) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    // As many slots as the gate allows renders at once, which render() depends on. Nothing is
    // staged yet, so opening stays quick and the first render in each slot pays for it.
    for (int i = 0; i < std::max(1, config.rendersAtOnce); ++i) {
        state->slots.push_back({state->work / ("device-" + std::to_string(i))});
    }
    // The handlers keep a pointer to the State. It lives on the heap, so moving the unique_ptr
    // into the Studio below does not change its address.
    state->routes();
    return std::unique_ptr<Studio>(new Studio(std::move(state)));
}

// Port 0 lets the system pick a free one; the result is the port in use, or -1 on failure. Call it
// before listen(), since sameOrigin() needs the real port to recognise the page.
int Studio::bind(int port) {
    if (port == 0) {
        state_->port = state_->server.bind_to_any_port("127.0.0.1");
    } else {
        state_->port = state_->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    return state_->port;
}

// Blocks while the server runs, so stop() has to come from another thread.
bool Studio::listen() {
    return state_->server.listen_after_bind();
}

void Studio::stop() {
    state_->server.stop();
}

} // namespace studio
