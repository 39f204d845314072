// Columns, their preference files and their devices.
#include "Column.h"

#include "audit/PalettePairs.h"
#include "foundation/DeviceFs.h"
#include "host/install/Install.h"
#include "host/messenger/MessengerPaths.h"
#include "nyxtone/AddOnPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace preview {
namespace {

using nyx::plist::Node;

// Turns a column into a staged device and into the caption under it. columnsFor lists the columns,
// stageDevice installs a device for one of them, and writePreferenceFile puts that column's
// preferences on it, alone or as the last step of staging. preferenceFile is the one place where a
// column becomes settings; the custom palette's caption is computed from the same node that is
// written to the device. Failures travel as text, with an empty string for success.
std::string executablePath() {
    return std::string(messenger::kBundlePath) + "/Messenger";
}

std::string writePreferences(const device::DeviceFs& onDevice, const Node& file) {
    const std::optional<std::string> xml = nyx::plist::toXml(file);
    if (!xml) {
        return "the preference file cannot be written as a property list";
    }
    // The folder comes first because the file goes into it; when it cannot be made, the file is
    // not tried.
    if (!onDevice.makeFolders(nyxtone::kPreferenceFolder) ||
        !onDevice.writeFile(nyxtone::kPreferencePath, *xml)) {
        return std::string("cannot write ") + nyxtone::kPreferencePath +
               " on the device: " + std::strerror(errno);
    }
    return "";
}

std::string replaceMessenger(const device::DeviceFs& onDevice, const std::string& executable) {
    const std::optional<std::string> bytes = install::readHostFile(executable);
    if (!bytes) {
        return "cannot read the Messenger executable " + executable;
    }
    // The mode carries the execute bits, without which the staged program could not be run.
    if (!onDevice.writeFile(executablePath(), *bytes, 0755)) {
        return "cannot stage " + executable + " as the device's Messenger: " + std::strerror(errno);
    }
    return "";
}

} // namespace

std::vector<Column> columnsFor(const std::vector<std::string>& themes,
                               const std::vector<CustomColour>& custom) {
    // "before" is there even with no theme asked for. Two themes and one custom colour give four
    // columns: before, the two themes in the order given, custom.
    std::vector<Column> columns{Column::before()};
    for (const std::string& t : themes) {
        columns.push_back(Column::theme(t));
    }
    if (!custom.empty()) {
        columns.push_back(Column::customColours(custom));
    }
    return columns;
}

std::optional<Node> preferenceFile(const Column& column) {
    if (column.kind == Column::Kind::Before) {
        return std::nullopt;
    }
    const bool custom = column.kind == Column::Kind::Custom;
    Node::Dictionary entries{{"enabled", Node::makeBoolean(true)},
                             {"enableDarkKeyboard", Node::makeBoolean(true)},
                             {"noctisIntegration", Node::makeBoolean(false)},
                             {"useCustomColors", Node::makeBoolean(custom)}};
    // The theme entry and useCustomColors exclude each other: a custom column names no theme, and
    // a theme column has the switch off.
    if (!custom) {
        entries.emplace_back("theme", Node::makeString(column.name));
    }
    // Column::theme leaves this list empty, so the loop adds entries for custom columns only.
    for (const CustomColour& c : column.custom) {
        entries.emplace_back(c.key, Node::makeString(c.colour));
    }
    return Node::makeDictionary(std::move(entries));
}

std::string stageDevice(const Column& column, const std::string& hostRoot,
                        const std::string& messengerExecutable) {
    install::Options options;
    options.package = column.kind != Column::Kind::Before;
    std::string error = install::installDevice(hostRoot, options);
    if (!error.empty()) {
        return error;
    }
    // The order matters: the replacement executable goes over the one just installed, and the
    // preferences come last. The first step to fail ends the staging, and its message is the
    // answer.
    const device::DeviceFs onDevice(hostRoot);
    if (!messengerExecutable.empty()) {
        error = replaceMessenger(onDevice, messengerExecutable);
    }
    return error.empty() ? writePreferenceFile(column, hostRoot) : error;
}

std::string writePreferenceFile(const Column& column, const std::string& hostRoot) {
    const std::optional<Node> preferences = preferenceFile(column);
    // For "before" nothing is touched, so a preference file already on the device stays there.
    return preferences ? writePreferences(device::DeviceFs(hostRoot), *preferences) : "";
}

std::string worstPairCaption(const Column& column, const std::optional<Node>& themeFile) {
    std::optional<audit::Palette> palette;
    if (column.kind == Column::Kind::Custom) {
        // The dereference relies on the kind tested above: preferenceFile answers nullopt for
        // Before alone.
        palette = audit::customPalette(*preferenceFile(column));
    } else if (column.kind == Column::Kind::Theme && themeFile) {
        palette = audit::themePalette(*themeFile, column.name);
    }
    if (!palette) {
        return "";
    }
    char text[48];
    // Two decimals are kept, so a ratio of 2.337 reads "worst pair 2.34:1".
    std::snprintf(text, sizeof text, "worst pair %.2f:1",
                  audit::worstRatio(audit::judgePairs(*palette)));
    return text;
}

std::string messengerOnDevice(const std::string& hostRoot) {
    return hostRoot + executablePath();
}

} // namespace preview
