// Reading a .deb: our own bounded reader of the outer ar archive, libarchive
// for the tar archives inside and their compression.
#include "Deb.h"

#include "nyxtone/AddOnPaths.h"

#include <archive.h>
#include <archive_entry.h>
#include <charconv>
#include <map>
#include <memory>
#include <set>

namespace install {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// --- The ar archive ---------------------------------------------------------

constexpr std::string_view kArMagic = "!<arch>\n";
// Of these bytes the reader uses the name (0 to 15), the size in decimal (48 to 57) and the two
// closing bytes (58 and 59) that mark a whole header.
constexpr size_t kArHeaderBytes = 60;

// The name is a copy, but the bytes are a view into the archive given to readAr, so a member must
// not outlive that buffer.
struct ArMember {
    std::string name;
    std::string_view bytes;
};

// Removes spaces only; a tab or a carriage return at the end stays. Both the padded ar fields and
// the control file's values go through it.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// The whole field must be a number once its padding is gone: "1234      " gives 1234, while a
// blank field, "12a", "-1" or a value too large for size_t gives nullopt.
std::optional<size_t> decimal(std::string_view field) {
    field = trimRight(field);
    size_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

// A package has three members; one more is enough to refuse it, so the
// reader stops there rather than index an archive of tiny members.
constexpr size_t kArMembersRead = 4;

// The members of the ar archive in order, at most kArMembersRead; a header
// or a size that does not fit the bytes is refused, naming the member where
// it can.
std::string readAr(std::string_view bytes, std::vector<ArMember>& members) {
    if (!bytes.starts_with(kArMagic)) {
        return "not a package: the file is not an ar archive";
    }
    size_t at = kArMagic.size();
    while (at < bytes.size() && members.size() < kArMembersRead) {
        // The space left is found by subtraction, which cannot wrap because the loop runs only
        // while the offset lies inside the bytes.
        if (bytes.size() - at < kArHeaderBytes) {
            return "the archive is truncated after " +
                   (members.empty() ? std::string("its start") : members.back().name);
        }
        const std::string_view header = bytes.substr(at, kArHeaderBytes);
        std::string name(trimRight(header.substr(0, 16)));
        // "data.tar.xz/" becomes "data.tar.xz", so both spellings compare equal later; a name that
        // is only "/" is kept as it is.
        if (name.ends_with('/') && name.size() > 1) {
            name.pop_back(); // the GNU form ends names with "/"
        }
        const std::optional<size_t> size = decimal(header.substr(48, 10));
        if (header.substr(58, 2) != "`\n" || !size) {
            return "the archive's header of member " + name + " is corrupt";
        }
        at += kArHeaderBytes;
        // The header fitted, so the offset is at most the archive's length here. Comparing with
        // what is left, rather than adding the size to the offset, keeps a huge declared size from
        // overflowing.
        if (*size > bytes.size() - at) {
            return "member " + name + " of the archive is truncated";
        }
        members.push_back({name, bytes.substr(at, *size)});
        // A member of 5 bytes moves the offset by 6, one of 6 bytes by 6. When the last member is
        // odd and its padding byte is absent, the offset ends one past the archive, which the
        // loop's condition takes as the end.
        at += *size + (*size % 2); // members start on even offsets
    }
    return "";
}

// --- Tar archives through libarchive ----------------------------------------

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveDeleter>;

// Only the library's own decompressors: never an outside program.
ArchiveReader openTar(std::string_view bytes, std::string_view compression, std::string& error) {
    // The reader works on the caller's bytes in place, so they must stay alive as long as it does.
    // On failure the result is null and the error is set; the half-made reader is freed by its
    // owner.
    ArchiveReader a(archive_read_new());
    if (!a) {
        error = "out of memory";
        return nullptr;
    }
    // An empty suffix, from a plain "data.tar", matches no branch and leaves this at ARCHIVE_OK,
    // so the tar is read uncompressed.
    int filter = ARCHIVE_OK;
    if (compression == ".gz") {
        filter = archive_read_support_filter_gzip(a.get());
    } else if (compression == ".xz") {
        filter = archive_read_support_filter_xz(a.get());
    } else if (compression == ".zst") {
        filter = archive_read_support_filter_zstd(a.get());
    } else if (!compression.empty()) {
        filter = ARCHIVE_FATAL;
    }
    // libarchive answers ARCHIVE_WARN when it would have to run an outside program for a filter,
    // so everything but ARCHIVE_OK is refused, not just the fatal result.
    if (filter != ARCHIVE_OK) {
        error = "compression \"" + std::string(compression) + "\" is not read here";
        return nullptr;
    }
    // Only the filter named by the suffix and the tar format are enabled. The suffix therefore
    // decides how the bytes are read: gzip data in a member named .xz is not unpacked.
    archive_read_support_filter_none(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        // The library may have no message to give, and building a string from a null pointer is
        // undefined, hence the fallback text.
        error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "cannot be read";
        return nullptr;
    }
    return a;
}

// The phrases are worded to follow "is " in the refusal that entryRefusal builds.
std::string typeName(mode_t type) {
    switch (type) {
    case AE_IFLNK:
        return "a symbolic link";
    case AE_IFCHR:
        return "a character device";
    case AE_IFBLK:
        return "a block device";
    case AE_IFIFO:
        return "a FIFO";
    case AE_IFSOCK:
        return "a socket";
    default:
        return "of an unknown type";
    }
}

// What a tar entry is refused for, or "": a package installs regular files
// and folders only, so no link can lead out of its places and no device
// node, FIFO or socket reaches the device.
std::string entryRefusal(archive_entry* entry) {
    // Hard links are asked about first because the file type tested below does not tell them apart
    // from regular files.
    if (const char* target = archive_entry_hardlink(entry)) {
        return "is a hard link to " + std::string(target) +
               "; the package holds files and folders only";
    }
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFREG || type == AE_IFDIR) {
        return "";
    }
    std::string what = typeName(type);
    if (type == AE_IFLNK) {
        const char* target = archive_entry_symlink(entry);
        what += " to " + std::string(target ? target : "");
    }
    return "is " + what + "; the package holds files and folders only";
}

// Reads one entry's contents, at most its declared size, which the caller
// has bounded; a shorter archive is a truncated one.
bool readContents(archive* a, size_t size, std::string& bytes) {
    bytes.resize(size);
    size_t got = 0;
    // One call may deliver fewer bytes than asked for, so reading goes on until the declared size
    // is reached. Zero (the data ended) and a negative result (an error) both fail; a size of zero
    // succeeds without a call.
    while (got < size) {
        const la_ssize_t n = archive_read_data(a, bytes.data() + got, size - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// The name is kept as the archive spells it, for messages; memberDevicePath turns it into a device
// path later. A folder's bytes stay empty.
struct TarEntry {
    std::string name;
    bool folder = false;
    unsigned mode = 0;
    std::string bytes;
};

// Every entry of a tar archive, checked as it is read. `what` names the
// archive in messages ("data.tar.xz").
std::string readTar(std::string_view bytes, std::string_view compression, const std::string& what,
                    size_t memberBytes, std::vector<TarEntry>& entries) {
    std::string error;
    ArchiveReader a = openTar(bytes, compression, error);
    if (!a) {
        return what + ": " + error;
    }
    // Adds up the declared sizes across the entries, so the limit is applied before an entry's
    // contents are allocated or read.
    size_t unpacked = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) {
            return "";
        }
        const std::string after = entries.empty() ? "" : " after member " + entries.back().name;
        // Warnings count as failures too: an entry is taken only when its header was read with
        // ARCHIVE_OK.
        if (r != ARCHIVE_OK) {
            const char* why = archive_error_string(a.get());
            return what + " is truncated or corrupt" + after + ": " + (why ? why : "unreadable");
        }
        const char* pathname = archive_entry_pathname(entry);
        // An entry without a pathname gets an empty name, which memberDevicePath later turns down.
        TarEntry e{pathname ? pathname : "", false, 0, ""};
        // Checked before the entry is stored, so an archive with exactly the permitted number
        // passes and the next header is what refuses it.
        if (entries.size() == limits::kMembers) {
            return what + " holds more than " + std::to_string(limits::kMembers) +
                   " members (member " + e.name + ")";
        }
        if (std::string refusal = entryRefusal(entry); !refusal.empty()) {
            return "member " + e.name + " " + refusal;
        }
        e.folder = archive_entry_filetype(entry) == AE_IFDIR;
        // Keeps the read, write and execute bits and drops setuid, setgid and sticky: 04755
        // becomes 0755.
        e.mode = static_cast<unsigned>(archive_entry_perm(entry)) & 0777;
        const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        // The sign is tested before the cast, which would turn a negative size into a huge one.
        // This bound also has to come before the sum and the read, since readContents allocates
        // the full declared size at once.
        if (size < 0 || static_cast<uint64_t>(size) > memberBytes) {
            return "member " + e.name + " is larger than " + std::to_string(memberBytes >> 10) +
                   " KiB";
        }
        unpacked += static_cast<size_t>(size);
        if (unpacked > limits::kUnpackedBytes) {
            return what + " unpacks to more than " + std::to_string(limits::kUnpackedBytes >> 20) +
                   " MiB (at member " + e.name + ")";
        }
        if (!e.folder && !readContents(a.get(), static_cast<size_t>(size), e.bytes)) {
            const char* why = archive_error_string(a.get());
            return "member " + e.name +
                   " is truncated or corrupt: " + (why ? why : "its contents end early");
        }
        entries.push_back(std::move(e));
    }
}

// --- The control file -------------------------------------------------------

bool isFieldName(std::string_view name) {
    if (name.empty() || name.front() == '-' || name.front() == '#') {
        return false;
    }
    for (char c : name) {
        if (c <= ' ' || c > '~' || c == ':') {
            return false;
        }
    }
    return true;
}

// One stanza of "Name: value" lines, continuation lines starting with a
// space or a tab; a blank line inside, a NUL or a line without a field is
// not a control file.
std::optional<Fields> parseControl(std::string_view text) {
    Fields fields;
    std::set<std::string> seen;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest is then set to empty, which ends the loop
        // after this line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        if (line.empty()) {
            // One empty line may close the stanza: "A: b\n\n" is accepted, but "A: b\n\n\n" is
            // not, as text still follows the first empty line.
            if (!text.empty()) {
                return std::nullopt;
            }
            break;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            if (fields.empty()) {
                return std::nullopt;
            }
            // The line break and the line's own indent stay in the value, so "Description: a\n b"
            // is stored as "a\n b". A continuation before the first field has nothing to join and
            // is refused.
            fields.back().second += "\n" + std::string(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isFieldName(line.substr(0, colon))) {
            return std::nullopt;
        }
        std::string name(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        // A repeated field refuses the whole file, so fieldOf's first match is the only one. Names
        // are compared with case, so "Version" and "version" are two fields.
        if (!seen.insert(name).second) {
            return std::nullopt;
        }
        fields.emplace_back(std::move(name), std::string(trimRight(value)));
    }
    return fields;
}

// A missing field and one with an empty value both answer "", which is how readControl catches
// either with one test.
std::string fieldOf(const Fields& fields, std::string_view name) {
    for (const auto& [k, v] : fields) {
        if (k == name) {
            return v;
        }
    }
    return "";
}

// The control archive holds the control file and, at most, its checksums:
// the device runs no maintainer scripts, so a package that has them is not
// one it can install as its maker meant.
std::string readControl(std::string_view bytes, std::string_view compression,
                        const std::string& expectedPackage, Fields& fields) {
    const std::string what = "control.tar" + std::string(compression);
    std::vector<TarEntry> entries;
    if (std::string e = readTar(bytes, compression, what, limits::kControlBytes, entries);
        !e.empty()) {
        return e;
    }
    const TarEntry* control = nullptr;
    for (const TarEntry& e : entries) {
        // Comparing device paths makes "control", "./control" and "/control" the same member. A
        // name that has no device path equals none of the permitted ones and ends in the refusal.
        const std::optional<std::string> path = memberDevicePath(e.name);
        if (path == "/" && e.folder) {
            continue;
        }
        if (path == "/control" && !e.folder) {
            // Points into the entries, so that vector must not be changed while the pointer is in
            // use.
            control = &e;
        } else if (path != "/md5sums" || e.folder) {
            return "member " + e.name + " of " + what +
                   " is not installed here (the device runs no maintainer scripts)";
        }
    }
    if (!control) {
        return what + " has no control file";
    }
    std::optional<Fields> parsed = parseControl(control->bytes);
    if (!parsed || fieldOf(*parsed, "Version").empty() ||
        fieldOf(*parsed, "Architecture").empty()) {
        return "member " + control->name + " of " + what + " is not a package's control file";
    }
    if (fieldOf(*parsed, "Package") != expectedPackage) {
        return "member " + control->name + " of " + what + " is the control file of \"" +
               fieldOf(*parsed, "Package") + "\", not of " + expectedPackage;
    }
    // The caller's fields are touched only after all the checks have passed.
    fields = std::move(*parsed);
    return "";
}

// --- The data ---------------------------------------------------------------

bool under(std::string_view path, std::string_view folder) {
    // True only strictly inside the folder: "/a/b/c" is under "/a/b", but "/a/b" itself and
    // "/a/bc" are not. The length test comes first so that the index after the folder's name
    // exists.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// Every member once, in a place of the package, and no member inside what
// another member makes a file.
std::string checkMembers(std::vector<TarEntry>& entries, const PackagePlaces& places,
                         std::vector<PackageMember>& members) {
    std::map<std::string, bool> folderAt; // path -> whether a member made it a folder
    for (TarEntry& e : entries) {
        const std::optional<std::string> path = memberDevicePath(e.name);
        if (!path) {
            return "member " + e.name + " is not a plain path (empty, \"..\" or \".\" in it)";
        }
        // The root's own entry, often "./", is accepted as a folder but not passed on as a member.
        if (*path == "/") {
            if (!e.folder) {
                return "member " + e.name + " names the device's root as a file";
            }
            continue;
        }
        const bool allowed = e.folder ? places.allowsFolder(*path) : places.allowsFile(*path);
        if (!allowed) {
            return "member " + e.name + " lies outside the package's folders";
        }
        // The keys are device paths, so "./a" and "a/" collide even though their names differ, and
        // so do a file and a folder at one path.
        if (!folderAt.emplace(*path, e.folder).second) {
            return "member " + e.name + " is in the archive twice";
        }
        // The contents are moved out, so after this the entry is good only for its name, kind and
        // mode.
        members.push_back({*path, e.folder, e.mode, std::move(e.bytes)});
    }
    // This takes a second pass because a file may come later in the archive than the members
    // placed inside it. For "/a/b/c" the paths "/a" and "/a/b" are looked up; a parent that the
    // archive does not list is no error.
    for (const PackageMember& m : members) {
        for (size_t slash = m.path.find('/', 1); slash != std::string::npos;
             slash = m.path.find('/', slash + 1)) {
            const auto it = folderAt.find(m.path.substr(0, slash));
            if (it != folderAt.end() && !it->second) {
                return "member ." + m.path + " lies inside the file ." + it->first;
            }
        }
    }
    return "";
}

// "data.tar.xz" -> ".xz"; nullopt for a name that is not `stem` at all.
std::optional<std::string_view> compressionOf(std::string_view name, std::string_view stem) {
    // The result is a view into the name, which must outlive it. Whatever follows the stem is
    // returned unchecked: "data.tar" gives an empty suffix, and "data.tarx" gives "x", which
    // openTar then refuses.
    if (!name.starts_with(stem)) {
        return std::nullopt;
    }
    return name.substr(stem.size());
}

} // namespace

std::string Package::field(std::string_view name) const {
    return fieldOf(fields, name);
}

// Gives one spelling to each path: "./a/b/", "/a/b" and "a/b" all become "/a/b", and ".", "./" and
// "/" become "/". An empty or overlong name, or one with a part that is empty, ".", ".." or holds
// a NUL, gives nullopt. The place checks compare plain strings and rely on this form.
std::optional<std::string> memberDevicePath(std::string_view name) {
    if (name.empty() || name.size() > limits::kPathBytes) {
        return std::nullopt;
    }
    if (name.starts_with("./")) {
        name.remove_prefix(2);
    } else if (name == ".") {
        name = "";
    } else if (name.starts_with('/')) {
        name.remove_prefix(1);
    }
    // Just one closing slash is dropped, as folder entries carry it; a second one after a name
    // leaves an empty part, which is refused below.
    if (name.ends_with('/')) {
        name.remove_suffix(1);
    }
    std::string path;
    while (!name.empty()) {
        const size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == ".." ||
            part.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        path += "/" + std::string(part);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    }
    return path.empty() ? "/" : path;
}

const PackagePlaces& PackagePlaces::nyxtone() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const PackagePlaces places({nyxtone::kLibraryPath, nyxtone::kFilterPath,
                                       nyxtone::kSettingsEntryPath, NYX_COLORPICKER_INSTALL_NAME},
                                      {nyxtone::kResourceBundlePath, nyxtone::kSettingsBundlePath});
    return places;
}

// A file must be one of the listed files or lie strictly inside a listed folder; being at the path
// of a listed folder is not enough.
bool PackagePlaces::allowsFile(std::string_view path) const {
    for (const std::string& f : files_) {
        if (path == f) {
            return true;
        }
    }
    for (const std::string& folder : folders_) {
        if (under(path, folder)) {
            return true;
        }
    }
    return false;
}

// Folders leading to a place are allowed as well, since archives list them: for a folder place
// "/a/b", the paths "/a", "/a/b" and "/a/b/c" pass and "/a/x" does not. For a listed file only its
// parents pass, never its own path.
bool PackagePlaces::allowsFolder(std::string_view path) const {
    for (const std::string& place : folders_) {
        if (path == place || under(path, place) || under(place, path)) {
            return true;
        }
    }
    for (const std::string& f : files_) {
        if (under(f, path)) {
            return true;
        }
    }
    return false;
}

ReadPackage readPackage(std::string_view bytes, const std::string& name,
                        const std::string& expectedPackage, const PackagePlaces& places) {
    ReadPackage result;
    // Every refusal goes through here, so each message starts with the package's name and the
    // result carries no package.
    const auto refuse = [&](const std::string& why) {
        result.error = name + ": " + why;
        return result;
    };
    if (bytes.size() > limits::kArchiveBytes) {
        return refuse("larger than " + std::to_string(limits::kArchiveBytes >> 20) + " MiB");
    }
    std::vector<ArMember> ar;
    if (std::string e = readAr(bytes, ar); !e.empty()) {
        return refuse(e);
    }
    // debian-binary first, the control archive, then the data archive, as
    // a package manager expects them; nothing else.
    if (ar.empty() || ar[0].name != "debian-binary" || !ar[0].bytes.starts_with("2.")) {
        return refuse("not a package: it does not start with member debian-binary of format 2");
    }
    if (ar.size() != 3) {
        // Having more than three means exactly four, because readAr stops there, so index 3 exists
        // in that branch.
        return refuse(ar.size() < 3
                          ? "not a package: control.tar or data.tar is missing"
                          : "member " + ar[3].name + " of the archive is not a package's");
    }
    // These are views into the names held by the ar list, which must stay unchanged until both
    // archives have been read.
    const std::optional<std::string_view> control = compressionOf(ar[1].name, "control.tar");
    const std::optional<std::string_view> data = compressionOf(ar[2].name, "data.tar");
    if (!control || !data) {
        return refuse("member " + (control ? ar[2].name : ar[1].name) +
                      " of the archive is not a package's");
    }
    // Filled step by step and handed to the result only at the end, so a package refused halfway
    // is not passed on in part. The control archive is read first, and a wrong package name is
    // refused before the data is unpacked.
    Package package;
    if (std::string e = readControl(ar[1].bytes, *control, expectedPackage, package.fields);
        !e.empty()) {
        return refuse(e);
    }
    std::vector<TarEntry> entries;
    if (std::string e = readTar(ar[2].bytes, *data, ar[2].name, limits::kMemberBytes, entries);
        !e.empty()) {
        return refuse(e);
    }
    if (std::string e = checkMembers(entries, places, package.members); !e.empty()) {
        return refuse(e);
    }
    result.package = std::move(package);
    return result;
}

} // namespace install
