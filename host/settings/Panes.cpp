// Opening panes by name, reading their rows, setting values and tapping.
#include "Panes.h"

#include "foundation/NSNumber.h"
#include "preferences/PSListItemsController.h"
#include "preferences/PSListTable.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace settings {
namespace {

// Anything but a string reads as "", which describePane() takes as a group without a footer.
std::string textOf(objc_object* value) {
    NSString* s = objc_cast<NSString>(value);
    return s ? s->text() : std::string();
}

// The text a"b comes out as "a\"b". Other characters, line breaks included, pass through
// unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Works byte by byte. The unsigned char parameter matters: std::tolower is undefined for the
// negative values that bytes of UTF-8 text have where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Two nulls are equal, and a null never equals an object; isEqual: is sent only when both exist.
bool equal(objc_object* a, objc_object* b) {
    return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
}

// The pane's specifiers in their order, leaving out elements of another class. A null array gives
// no rows, hence the test of it in the loop's condition.
std::vector<Ref<PSSpecifier>> rows(PSListController* pane) {
    std::vector<Ref<PSSpecifier>> out;
    Ref<NSArray> all = pane->specifiers();
    for (unsigned long i = 0; all && i < all->count(); ++i) {
        if (Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i))) {
            out.push_back(s);
        }
    }
    return out;
}

std::string name(PSSpecifier* s) {
    Ref<NSString> n = s->name();
    return n ? n->text() : std::string();
}

// These words appear both in describePane()'s output and in error messages. A type without a case
// here is called "cell".
const char* typeName(PSCellType type) {
    switch (type) {
    case PSGroupCell:
        return "group";
    case PSLinkCell:
        return "link";
    case PSLinkListCell:
        return "list";
    case PSListItemCell:
        return "list item";
    case PSTitleValueCell:
        return "title value";
    case PSSwitchCell:
        return "switch";
    case PSStaticTextCell:
        return "static text";
    case PSEditTextCell:
        return "edit text";
    case PSButtonCell:
        return "button";
    default:
        return "cell";
    }
}

// What the row shows as its value, as `show` prints it; nullopt for none.
std::optional<std::string> shownValue(PSListController* pane, PSSpecifier* s) {
    switch (s->cellType()) {
    case PSSwitchCell: {
        // A switch whose value is missing or not a number shows "off", so a switch row always has
        // a value to print.
        Ref<NSNumber> on = objc_cast<NSNumber>(PSSpecifierValue(s));
        return on && on->boolValue() ? "on" : "off";
    }
    case PSListItemCell: {
        // The choice is not kept in the list item: the item holds its own "value", and the
        // specifier that opened this pane holds the current one. The row whose value equals it is
        // the chosen one.
        Ref<PSSpecifier> list = pane->specifier();
        if (list && equal(PSSpecifierValue(list.get()).get(), s->propertyForKey("value").get())) {
            return "chosen";
        }
        return std::nullopt;
    }
    default:
        if (Ref<NSString> text = PSSpecifierValueText(s)) {
            return quoted(text->text());
        }
        return std::nullopt;
    }
}

// Any other word, "" included, gives nullopt, so that setCell() can refuse it instead of taking it
// for off.
std::optional<bool> switchValue(const std::string& text) {
    const std::string word = lower(text);
    if (word == "on" || word == "true" || word == "1") {
        return true;
    }
    if (word == "off" || word == "false" || word == "0") {
        return false;
    }
    return std::nullopt;
}

Ref<NSArray> arrayProperty(PSSpecifier* s, const char* key) {
    return objc_cast<NSArray>(s->propertyForKey(key));
}

// The value of the list's choice that `text` names: a title, else a value
// written as text; exactly first, then in any case.
Ref<objc_object> listValue(PSSpecifier* s, const std::string& text, std::string& choices) {
    Ref<NSArray> titles = arrayProperty(s, "validTitles");
    Ref<NSArray> values = arrayProperty(s, "validValues");
    // Title i belongs to value i, so arrays of different lengths cannot be paired. Returning
    // before choices is filled makes setCell() say that the choices are "none".
    if (!titles || !values || titles->count() != values->count()) {
        return nullptr;
    }
    const unsigned long n = titles->count();
    // The exact pass covers the whole list before case is ignored. With the titles "dark" and
    // "Dark", the text "Dark" gets the second; a single pass ignoring case would stop at the
    // first. Within a pass the earlier choice wins, whether its title or its value matched.
    for (const bool anyCase : {false, true}) {
        for (unsigned long i = 0; i < n; ++i) {
            Ref<objc_object> value = values->objectAtIndex(i);
            for (const std::string& candidate :
                 {textOf(titles->objectAtIndex(i).get()), objc_description(value.get())->text()}) {
                if (anyCase ? lower(candidate) == lower(text) : candidate == text) {
                    return value;
                }
            }
        }
    }
    // Reached only when nothing matched: lists the choices for the error message, as in "Dark"
    // (1), "Light" (2).
    for (unsigned long i = 0; i < n; ++i) {
        choices += (i ? ", " : "") + quoted(textOf(titles->objectAtIndex(i).get())) + " (" +
                   objc_description(values->objectAtIndex(i).get())->text() + ")";
    }
    return nullptr;
}

} // namespace

// The first part of the name picks a loaded entry by its label; each further part is a row found
// by findCell() and opened by selectSpecifier() on the pane reached so far.
Ref<PSListController> openPane(const std::vector<Entry>& entries, const std::string& name,
                               std::string& error) {
    // Without a "/" this is npos: rootName is then the whole name and the loop below does not run.
    const size_t slash = name.find('/');
    const std::string rootName = name.substr(0, slash);
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& e) { return e.root && e.label == rootName; });
    if (entry == entries.end()) {
        std::string panes;
        for (const Entry& e : entries) {
            if (e.root) {
                panes += (panes.empty() ? "" : ", ") + quoted(e.label);
            }
        }
        error = "no pane " + quoted(rootName) + " (the panes are " +
                (panes.empty() ? "none" : panes) + ")";
        return nullptr;
    }
    Ref<PSListController> pane = entry->root;
    std::string reached = rootName;
    // start is the "/" before the next label. For "a/b/c" it is 1, with end 3, giving "b"; then 3,
    // with end npos, giving "c". In that last turn the length is huge and substr stops at the end
    // of the text, and start becomes npos, which ends the loop.
    for (size_t start = slash; start != std::string::npos;) {
        const size_t end = name.find('/', start + 1);
        const std::string label = name.substr(start + 1, end - start - 1);
        start = end;
        Ref<PSSpecifier> link = findCell(pane.get(), label);
        // The type is checked before the row is selected. Otherwise walking a name could press a
        // button or choose a list item on the way.
        if (!link || (link->cellType() != PSLinkCell && link->cellType() != PSLinkListCell)) {
            error = reached + ": " +
                    (link ? quoted(label) + " is a " + typeName(link->cellType()) + ", not a link"
                          : "no link " + quoted(label));
            return nullptr;
        }
        Ref<PSListController> next = pane->selectSpecifier(link.get());
        if (!next) {
            error = reached + ": the link " + quoted(label) + " opens no pane";
            return nullptr;
        }
        pane = next;
        // Extended only after the pane has opened, so an error names the last pane that was
        // reached.
        reached += "/" + label;
    }
    return pane;
}

std::string describePane(PSListController* pane) {
    std::string out;
    // A footer is a property of the group's heading but is printed after the group's rows, so it
    // waits here until the next heading or the end of the pane.
    std::string footer;
    auto endGroup = [&] {
        if (!footer.empty()) {
            out += "  footer " + quoted(footer) + "\n";
        }
        footer.clear();
    };
    for (const Ref<PSSpecifier>& s : rows(pane)) {
        if (s->cellType() == PSGroupCell) {
            // Must run before the new heading is printed and its footer stored, or the previous
            // group's footer would be lost.
            endGroup();
            out += "group " + quoted(name(s.get())) + "\n";
            footer = textOf(s->propertyForKey("footerText").get());
            continue;
        }
        out += std::string("  ") + typeName(s->cellType()) + " " + quoted(name(s.get()));
        if (const std::optional<std::string> value = shownValue(pane, s.get())) {
            out += " = " + *value;
        }
        out += "\n";
    }
    // No heading follows the last group, so its footer is written here.
    endGroup();
    return out;
}

// Titles are tried on all rows before any id. If the first row has the id "Theme" and the third
// the title "Theme", the third is returned. Among rows with the same title the first wins.
Ref<PSSpecifier> findCell(PSListController* pane, const std::string& label) {
    const std::vector<Ref<PSSpecifier>> all = rows(pane);
    auto row = [](const Ref<PSSpecifier>& s) { return s->cellType() != PSGroupCell; };
    for (const Ref<PSSpecifier>& s : all) {
        if (row(s) && name(s.get()) == label) {
            return s;
        }
    }
    for (const Ref<PSSpecifier>& s : all) {
        Ref<NSString> id = s->identifier();
        if (row(s) && id && id->text() == label) {
            return s;
        }
    }
    return nullptr;
}

// The switch only turns the text into a value of the kind the row takes. Storing happens in one
// place at the end, so each early return leaves the row as it was.
std::string setCell(PSSpecifier* cell, const std::string& text) {
    Ref<objc_object> value;
    switch (cell->cellType()) {
    case PSSwitchCell: {
        const std::optional<bool> on = switchValue(text);
        if (!on) {
            return "a switch takes on, off, true, false, 1 or 0, not " + quoted(text);
        }
        value = NSNumber::numberWithBool(*on);
        break;
    }
    case PSLinkListCell: {
        std::string choices;
        value = listValue(cell, text, choices);
        if (!value) {
            return "no choice " + quoted(text) + " (the choices are " +
                   (choices.empty() ? "none" : choices) + ")";
        }
        break;
    }
    case PSEditTextCell:
        value = NSString::make(text);
        break;
    default:
        return std::string("a ") + typeName(cell->cellType()) + " has no value to set" +
               (cell->cellType() == PSListItemCell ? "; tap it to choose it" : "");
    }
    // Tested after the text, so an unfit value is reported before a missing setter. The setter is
    // called on the target, so both are needed.
    if (!cell->setter() || !cell->target()) {
        return "the row has no setter";
    }
    PSSpecifierSetValue(cell, value.get());
    return "";
}

Tap tapCell(PSListController* pane, PSSpecifier* cell) {
    Tap tap;
    switch (cell->cellType()) {
    case PSLinkCell:
    case PSLinkListCell:
        // Both kinds of link answer with the pane they open; a null answer becomes the error, so a
        // link's Tap has either a pane or a reason.
        tap.opened = pane->selectSpecifier(cell);
        if (!tap.opened) {
            tap.error = "the link opens no pane";
        }
        return tap;
    case PSButtonCell: {
        SEL action = cell->buttonAction();
        Ref<objc_object> target = cell->target();
        if (!action) {
            // Action and target are checked before the tap, so that a button that cannot act gives
            // a reason. The lookup uses the target's actual class and counts inherited methods.
            tap.error = "the button has no action";
        } else if (!target || !class_respondsToSelector(object_getClass(target.get()), action)) {
            tap.error = std::string("the button's action ") + sel_getName(action) +
                        " is not a method of its pane";
        } else {
            // The result is dropped, so opened stays null for a button, as it does for a list item
            // below.
            pane->selectSpecifier(cell);
        }
        return tap;
    }
    case PSListItemCell:
        pane->selectSpecifier(cell);
        return tap;
    default:
        // A row with a setter gets a hint as well: for a switch the text is "a switch does nothing
        // when tapped; set its value with set".
        tap.error = std::string("a ") + typeName(cell->cellType()) + " does nothing when tapped" +
                    (cell->setter() ? "; set its value with set" : "");
        return tap;
    }
}

} // namespace settings
