// The studio's server on a device staged with the package and the real
// Messenger, through an HTTP client: what it refuses and with which status,
// the screen it renders in the palette asked for, renders at once beyond
// its bound, and the address it listens on.
#include "studio/Studio.h"

#include "../support/ChildProcess.h"
#include "preview/Column.h"
#include "preview/Png.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string decodeBase64(std::string_view text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        if (v < 0)
            continue;
        bits = bits << 6 | static_cast<uint32_t>(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xff);
        }
    }
    return out;
}

// The value of the JSON string member `key` of `json` (no escapes in it).
std::string member(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":\"");
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size() + 4;
    return json.substr(start, json.find('"', start) - start);
}

// The colour most pixels of the answer's image have, as "#rrggbb".
std::string commonestColour(const std::string& json, const fs::path& scratch) {
    const std::string url = member(json, "image");
    const std::string prefix = "data:image/png;base64,";
    if (url.rfind(prefix, 0) != 0)
        return "no image";
    const fs::path file =
        scratch / ("shot-" + std::to_string(std::hash<std::string>{}(url)) + ".png");
    std::ofstream(file, std::ios::binary) << decodeBase64(url.substr(prefix.size()));
    const preview::PngRead png = preview::readPng(file.string());
    if (!png.surface)
        return png.error;
    cairo_surface_t* s = png.surface.get();
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::map<uint32_t, size_t> counts;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            ++counts[p & 0xffffff];
        }
    }
    const auto top = std::max_element(counts.begin(), counts.end(),
                                      [](auto& a, auto& b) { return a.second < b.second; });
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", top->first);
    return text;
}

// A device staged with the package under "midnight" and a studio serving
// it on a thread, removed with everything in them at the end.
class RunningStudio {
public:
    RunningStudio() {
        char pattern[] = "/tmp/nyx-studio-test-XXXXXX";
        folder = mkdtemp(pattern);
        fs::create_directories(folder / "work");
        device = (folder / "device").string();
        error = preview::stageDevice(preview::Column::theme("midnight"), device, "");
        if (!error.empty())
            return;
        studio::Config config;
        config.deviceRoot = device;
        config.webDir = NYX_STUDIO_WEB;
        config.settingsApp = NYX_SETTINGS_APP;
        config.workDir = (folder / "work").string();
        config.rendersAtOnce = 2;
        config.rendersWaiting = 1;
        studio = studio::Studio::open(config, error);
        if (!studio)
            return;
        port = studio->bind(0);
        server = std::thread([this] { studio->listen(); });
        httplib::Client probe("127.0.0.1", port);
        for (int i = 0; i < 500 && !probe.Get("/api/screens"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RunningStudio() {
        if (studio) {
            studio->stop();
            server.join();
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    httplib::Result post(const std::string& path, const std::string& body,
                         const std::string& type = "application/x-www-form-urlencoded") const {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        return client.Post(path.c_str(), body, type.c_str());
    }

    fs::path folder;
    std::string device;
    std::string error;
    std::unique_ptr<studio::Studio> studio;
    std::thread server;
    int port = -1;
};

class StudioServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { running_ = new RunningStudio; }
    static void TearDownTestSuite() {
        delete running_;
        running_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(running_->error, "");
        ASSERT_GT(running_->port, 0);
        port_ = running_->port;
        folder_ = &running_->folder;
    }

    static httplib::Result post(const std::string& body,
                                const std::string& type = "application/x-www-form-urlencoded",
                                const std::string& path = "/api/render") {
        return running_->post(path, body, type);
    }

    static inline RunningStudio* running_ = nullptr;
    int port_ = -1;
    const fs::path* folder_ = nullptr;
};

struct BadRequest {
    std::string name;
    std::string body;
    int status;
};

void PrintTo(const BadRequest& b, std::ostream* os) {
    *os << b.name;
}

class StudioRefuses : public StudioServer, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(StudioRefuses, WithTheStatusThatFits) {
    for (const char* path : {"/api/render", "/api/texts"}) {
        const httplib::Result r = post(GetParam().body, "application/x-www-form-urlencoded", path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, GetParam().status) << path << " " << r->body;
        EXPECT_NE(r->body.find("\"error\":"), std::string::npos) << r->body;
        EXPECT_EQ(r->body.find("image"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renders, StudioRefuses,
    ::testing::Values(
        BadRequest{"NoScreen", "theme=midnight", 400},
        BadRequest{"UnknownScreen", "screen=lobby&theme=midnight", 404},
        BadRequest{"ScreenNamingAPath", "screen=..%2F..%2Fetc%2Fpasswd&theme=midnight", 404},
        BadRequest{"ScreenTwice", "screen=inbox&screen=settings&theme=midnight", 400},
        BadRequest{"UnknownTheme", "screen=inbox&theme=sunrise", 404},
        BadRequest{"ThemeNamingAPath", "screen=inbox&theme=..%2Fmidnight", 404},
        BadRequest{"ThemeInCapitals", "screen=inbox&theme=MIDNIGHT", 404},
        BadRequest{"ColourNotAColour", "screen=inbox&backgroundColor=%23zzzzzz", 400},
        BadRequest{"ColourEmpty", "screen=inbox&backgroundColor=", 400},
        BadRequest{"ColourTwice", "screen=inbox&tintColor=%23ff0000&tintColor=%2300ff00", 400},
        BadRequest{"UnknownKey", "screen=inbox&fontName=Helvetica", 400},
        BadRequest{"ThemeAndColours", "screen=inbox&theme=midnight&textColor=%23ffffff", 400},
        BadRequest{"NoPalette", "screen=inbox", 400},
        BadRequest{"BodyTooLarge", "screen=inbox&theme=" + std::string(20000, 'a'), 413}),
    [](const auto& c) { return c.param.name; });

TEST_F(StudioServer, RefusesWhatIsNotItsPagesForm) {
    const httplib::Result json = post("{\"screen\":\"inbox\"}", "application/json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 400);
    // A browser's form says its character set.
    const httplib::Result browsers =
        post("screen=inbox&theme=midnight", "application/x-www-form-urlencoded;charset=UTF-8");
    ASSERT_TRUE(browsers);
    EXPECT_EQ(browsers->status, 200) << browsers->body;

    httplib::Client client("127.0.0.1", port_);
    // A name rebound to the loopback address by another site's page.
    httplib::Result rebound =
        client.Get("/api/custom", {{"Host", "studio.example:" + std::to_string(port_)}});
    ASSERT_TRUE(rebound);
    EXPECT_EQ(rebound->status, 403);
    httplib::Result crossSite =
        client.Post("/api/render", {{"Origin", "http://studio.example"}},
                    "screen=inbox&theme=midnight", "application/x-www-form-urlencoded");
    ASSERT_TRUE(crossSite);
    EXPECT_EQ(crossSite->status, 403);

    for (const char* path :
         {"/../../etc/passwd", "/index.html/..", "/web/studio.js", "/CMakeLists.txt"}) {
        httplib::Result r = client.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
    httplib::Result page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("/studio.js"), std::string::npos);
}

TEST_F(StudioServer, ListsTheDevicesThemesAndCustomKeys) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Result themes = client.Get("/api/themes");
    ASSERT_TRUE(themes);
    EXPECT_EQ(themes->status, 200);
    EXPECT_NE(themes->body.find("\"midnight\""), std::string::npos) << themes->body;
    httplib::Result custom = client.Get("/api/custom");
    ASSERT_TRUE(custom);
    EXPECT_NE(custom->body.find("\"key\":\"backgroundColor\""), std::string::npos) << custom->body;
    EXPECT_NE(custom->body.find("\"theme\":\"midnight\""), std::string::npos) << custom->body;
}

TEST_F(StudioServer, RendersTheScreenInThePaletteAskedFor) {
    const httplib::Result r = post("screen=inbox&backgroundColor=%23123456&secondaryColor=%23202020"
                                   "&textColor=%23ffffff&barColor=%23101010&tintColor=%2340a0ff");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(commonestColour(r->body, *folder_), "#123456");
    EXPECT_NE(r->body.find("\"pair\":\"text on the background\""), std::string::npos);
}

TEST_F(StudioServer, MarksThePairsAndTextsThatFail) {
    // Grey text on a grey background fails every text pair.
    const std::string grey = "screen=inbox&backgroundColor=%23777777&secondaryColor=%23777777"
                             "&textColor=%23808080&barColor=%23777777&tintColor=%23808080";
    const httplib::Result r = post(grey);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_NE(r->body.find("\"passes\":false"), std::string::npos);
    const httplib::Result texts = post(grey, "application/x-www-form-urlencoded", "/api/texts");
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->status, 200) << texts->body;
    // A theme that reads well fails far fewer of the inbox's texts.
    const httplib::Result good =
        post("screen=inbox&theme=midnight", "application/x-www-form-urlencoded", "/api/texts");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->status, 200) << good->body;
    const auto failing = [](const std::string& body) {
        size_t n = 0;
        for (size_t at = body.find("\"passes\":false"); at != std::string::npos;
             at = body.find("\"passes\":false", at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_GT(failing(texts->body), failing(good->body) + 3) << texts->body;
}

TEST_F(StudioServer, BoundsTheRendersAtOnceAndAnswersEachItsOwnPalette) {
    // Two run and one waits; the others are answered 503 at once.
    constexpr int kRequests = 8;
    std::vector<std::thread> clients;
    std::vector<int> status(kRequests);
    std::vector<std::string> colour(kRequests), expected(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x3050", 0x10 + 0x10 * i);
        expected[i] = hex;
        clients.emplace_back([&, i] {
            const httplib::Result r =
                post("screen=inbox&backgroundColor=%23" + expected[i].substr(1));
            status[i] = r ? r->status : -1;
            if (r && r->status == 200)
                colour[i] = commonestColour(r->body, *folder_);
        });
    }
    for (std::thread& t : clients)
        t.join();
    int rendered = 0, refused = 0;
    for (int i = 0; i < kRequests; ++i) {
        if (status[i] == 200) {
            ++rendered;
            EXPECT_EQ(colour[i], expected[i]) << "request " << i;
        } else {
            EXPECT_EQ(status[i], 503) << "request " << i;
            ++refused;
        }
    }
    EXPECT_GE(rendered, 2);
    EXPECT_GE(refused, 1);
}

TEST_F(StudioServer, ListensOnTheLoopbackAddressOnly) {
    // The kernel's table of listening TCP sockets: the port's local address.
    std::ifstream table("/proc/net/tcp");
    std::string line, found;
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", port_);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == port) {
            found += local.substr(0, local.size() - 5) + " ";
        }
    }
    EXPECT_EQ(found, "0100007F ");
    std::ifstream six("/proc/net/tcp6");
    std::string six6((std::istreambuf_iterator<char>(six)), {});
    EXPECT_EQ(six6.find(std::string(port) + " 00000000000000000000000000000000:0000 0A"),
              std::string::npos);
}

} // namespace

namespace {

// What the device's Messenger reports at start-up: its palette lines.
std::string paletteReport(const std::string& device) {
    const ChildResult r =
        runChild({preview::messengerOnDevice(device), "--device-root", device, "--report"});
    if (r.status != 0)
        return "Messenger failed: " + r.err;
    std::istringstream in(r.out);
    std::string line, palette;
    while (std::getline(in, line)) {
        if (line.rfind("palette.", 0) == 0)
            palette += line + "\n";
    }
    return palette;
}

TEST(StudioSave, StoresThePaletteThroughThePanesAndMessengerReportsItAfterARespring) {
    RunningStudio running;
    ASSERT_EQ(running.error, "");
    const std::string before = paletteReport(running.device);
    const httplib::Result saved = running.post(
        "/api/save", "backgroundColor=%23123456&textColor=%23fafafa&tintColor=%23ff8800");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
    EXPECT_NE(saved->body.find("\"useCustomColors\":true"), std::string::npos) << saved->body;
    EXPECT_NE(saved->body.find("{\"key\":\"backgroundColor\",\"value\":\"#123456\"}"),
              std::string::npos)
        << saved->body;
    const httplib::Result resprung = running.post("/api/respring", "");
    ASSERT_TRUE(resprung);
    ASSERT_EQ(resprung->status, 200) << resprung->body;
    const std::string after = paletteReport(running.device);
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("123456"), std::string::npos) << after;

    // A bad colour is refused before anything is stored.
    const httplib::Result bad = running.post("/api/save", "backgroundColor=%23nothex");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(paletteReport(running.device), after);

    // A theme chosen again turns the custom colours off: the theme's palette.
    const httplib::Result theme = running.post("/api/save", "theme=midnight");
    ASSERT_TRUE(theme);
    ASSERT_EQ(theme->status, 200) << theme->body;
    EXPECT_NE(theme->body.find("\"useCustomColors\":false"), std::string::npos) << theme->body;
    EXPECT_EQ(paletteReport(running.device), before);
}

} // namespace
