// The theme studio's server: a page and a small JSON API on the loopback
// interface only, for one staged device. The page's files are read once,
// from the folder installed with the tool, under fixed names; no request
// names a file. A render stages a scratch device of its own (one per render
// running at once, reused), writes the palette's preference file on it and
// has the device's Messenger draw the screen, as the preview does; the
// audit's figures for the palette and the screen come back with the image.
// Saving and respringing are done by the Settings app on the device, through
// the add-on's own panes, as a user's taps would.
//
//   studio::Config config{.deviceRoot = dir, .webDir = share};
//   std::string error;
//   std::unique_ptr<studio::Studio> s = studio::Studio::open(config, error);
//   int port = s->bind(0);   // the port the system chose
//   s->listen();             // until stop()
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace studio {

struct Config {
    std::string deviceRoot;        // the device the studio reads and saves to
    std::string webDir;            // index.html, studio.css, studio.js
    std::string workDir;           // scratch devices; empty: a temporary folder of its own
    std::string settingsApp;       // the Settings app that saves through the add-on's panes
    int rendersAtOnce = 2;         // renders running at once
    int rendersWaiting = 4;        // renders queued beyond those; more are answered 503
    int renderTimeoutSeconds = 60; // per render
    size_t maxBodyBytes = 16 * 1024;
};

// A render request's answer before it is written as JSON: the status and,
// on a refusal, why.
struct Refusal {
    int status = 0; // 0: accepted
    std::string message;
};

class Studio {
public:
    // Reads the device's installed theme file and the page's files; nullptr
    // with `error` set when either cannot be read.
    static std::unique_ptr<Studio> open(const Config& config, std::string& error);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // Binds 127.0.0.1:`port` (0: a free port the system picks); answers the
    // port bound, or -1.
    int bind(int port);
    // Serves until stop(); answers false when it could not serve.
    bool listen();
    void stop();

private:
    struct State;
    explicit Studio(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace studio
