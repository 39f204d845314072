// One column of the preview: the device a screenshot is taken on. "before"
// is Messenger without the add-on; a theme column has the add-on enabled
// with that theme selected; the custom column has the add-on enabled with
// custom colours. Each column gets a device of its own, staged with the
// preference file the Settings app would have written for that choice.
//
//   Column c = Column::theme("oled");
//   std::string error = stageDevice(c, root, options.messengerExecutable);
#pragma once

#include "PreviewOptions.h"
#include "PropertyList.h"

#include <optional>
#include <string>
#include <vector>

namespace preview {

struct Column {
    enum class Kind { Before, Theme, Custom };

    Kind kind = Kind::Before;
    std::string name; // "before", the theme's name, or "custom"
    std::vector<CustomColour> custom;

    static Column before() { return {Kind::Before, "before", {}}; }
    static Column theme(std::string name) { return {Kind::Theme, std::move(name), {}}; }
    static Column customColours(std::vector<CustomColour> colours) {
        return {Kind::Custom, "custom", std::move(colours)};
    }
};

// The columns in the sheet's order: before, the themes, custom when asked.
std::vector<Column> columnsFor(const std::vector<std::string>& themes,
                               const std::vector<CustomColour>& custom);

// The preference file of the column's device, nullopt for "before" (whose
// device has no add-on). Every switch the settings pane shows is written,
// as the Settings app writes them: the add-on enabled, the dark keyboard on,
// Noctis off, and either the theme or the custom colours.
std::optional<nyx::plist::Node> preferenceFile(const Column& column);

// Stages the column's device at `hostRoot`: Messenger, the package unless
// the column is "before", the preference file. `messengerExecutable`, when
// not empty, replaces the Messenger built here. Answers "" or what failed.
std::string stageDevice(const Column& column, const std::string& hostRoot,
                        const std::string& messengerExecutable);

// Writes the column's preference file (nothing for "before") on the device
// staged at `hostRoot`, in place of the one it holds: a device staged once
// can take another palette before each screenshot. Answers "" or what failed.
std::string writePreferenceFile(const Column& column, const std::string& hostRoot);

// What the contact sheet shows under the column: the contrast audit's
// weakest palette pair, "worst pair 2.34:1" (audit/PalettePairs.h), for a
// theme found in `themeFile` and for the custom colours; "" for "before",
// which has no add-on, and for a theme the file does not hold.
std::string worstPairCaption(const Column& column,
                             const std::optional<nyx::plist::Node>& themeFile);

// The host path of the Messenger executable on a device staged at `hostRoot`.
std::string messengerOnDevice(const std::string& hostRoot);

} // namespace preview
