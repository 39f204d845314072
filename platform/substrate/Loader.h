// The injection loader: at an app's start, after the platform's classes
// exist and before the app's own code runs, it maps every add-on of
// /Library/MobileSubstrate/DynamicLibraries/ whose filter names the app.
//
// An add-on is a pair NAME.dylib and NAME.plist in that folder. The filter
// property list is a dictionary whose "Filter" dictionary holds "Bundles", an
// array of bundle identifiers. An add-on whose filter is missing, unreadable
// or does not name the app stays unloaded, and so does one whose "Filter" is
// not a dictionary, whose "Bundles" is not an array, or whose filter has no
// name (".plist"). Elements of "Bundles" that are not strings are passed
// over: an array naming the app among them admits it. Add-ons load in the
// order of their names; each one's static initialisers run on the calling
// thread.
#pragma once

#include "objc/Export.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kMSDynamicLibraries = "/Library/MobileSubstrate/DynamicLibraries";

struct MSLoadRecord {
    std::string name;       // NAME of NAME.dylib; empty for a filter named ".plist"
    std::string devicePath; // of the .dylib
    bool matched = false;   // the filter names the app
    bool loaded = false;    // mapped into the process
    std::string error;      // why not loaded: the filter's refusal, or the library's failure
};

// Reads the filters and loads the matching add-ons; answers one record per
// filter found. Safe to call more than once: an add-on is mapped once.
NYX_EXPORT std::vector<MSLoadRecord> MSLoadAddOns(std::string_view bundleIdentifier);

// The record's outcome alone: "loaded", "failed: why" for a matched add-on
// that did not map, "not for this app: why" for one whose filter refused.
NYX_EXPORT std::string MSLoadRecordOutcome(const MSLoadRecord& record);

// The journal's one text form of a record: "NAME outcome".
NYX_EXPORT std::string MSLoadRecordText(const MSLoadRecord& record);

// What every MSLoadAddOns call of this process found, in order.
NYX_EXPORT std::vector<MSLoadRecord> MSLoaderJournal();
NYX_EXPORT std::string MSLoaderJournalText(); // MSLoadRecordText of each, one a line
