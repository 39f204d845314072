// Reading the link names of an ELF shared library.
#include "ElfLinkNames.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation::detail {
namespace {

// Far above what a linker writes (a library has about ten program headers,
// a few dozen dynamic entries, names of a few dozen bytes), low enough that a
// hostile count costs little.
constexpr size_t kMaxProgramHeaders = 256;
// Bounds a vector that is sized before the file is read: 1024 entries of 16 bytes come to 16 KB at
// most.
constexpr size_t kMaxDynamicEntries = 1024;
constexpr size_t kMaxNameLength = 4096;

// Exactly `size` bytes at `offset`, within a file of `fileSize` bytes.
bool readAt(int fd, uint64_t fileSize, uint64_t offset, void* out, size_t size) {
    // Comparing `size` with what is left after `offset` avoids the sum of the two, which could
    // wrap for a huge offset; the first test keeps the subtraction from going below zero. In a
    // file of 100 bytes, offset 90 with size 20 fails because 20 > 10.
    if (offset > fileSize || size > fileSize - offset) {
        return false;
    }
    auto* bytes = static_cast<char*>(out);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        // pread may deliver less than asked, so the loop goes on from `done`. A 0 here means the
        // file has become shorter since its size was taken, and counts as failure.
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

template <class T>
bool readArray(int fd, uint64_t fileSize, uint64_t offset, size_t count, std::vector<T>& out) {
    // The memory is taken before the read can fail, so a caller must bound `count` first.
    out.resize(count);
    return readAt(fd, fileSize, offset, out.data(), count * sizeof(T));
}

// Where the string table lies in the file: the loaded segment that holds its
// whole address range, from the file's own bytes of that segment.
std::optional<uint64_t> fileOffsetOf(const std::vector<Elf64_Phdr>& headers, uint64_t address,
                                     uint64_t size) {
    for (const Elf64_Phdr& h : headers) {
        // Tested against p_filesz, not p_memsz: the part of a segment beyond its file bytes is
        // zero-filled in memory and has no place in the file. With p_vaddr 0x2000, p_offset 0x1000
        // and p_filesz 0x500, a table at 0x2100 of 0x400 bytes just fits and lies at file offset
        // 0x1100.
        if (h.p_type == PT_LOAD && address >= h.p_vaddr && address - h.p_vaddr <= h.p_filesz &&
            size <= h.p_filesz - (address - h.p_vaddr)) {
            return h.p_offset + (address - h.p_vaddr);
        }
    }
    return std::nullopt;
}

struct StringTable {
    int fd;
    uint64_t fileSize;
    uint64_t offset;
    uint64_t size;

    std::optional<std::string> at(uint64_t index) const {
        if (index >= size) {
            return std::nullopt;
        }
        // Reads up to the table's end or 4096 bytes, whichever is nearer. The terminating NUL must
        // be among them, so the longest accepted name has 4095 bytes and no name runs on past the
        // table.
        std::string text(static_cast<size_t>(std::min<uint64_t>(size - index, kMaxNameLength)),
                         '\0');
        if (!readAt(fd, fileSize, offset + index, text.data(), text.size())) {
            return std::nullopt;
        }
        const size_t end = text.find('\0');
        if (end == std::string::npos) {
            return std::nullopt;
        }
        text.resize(end);
        return text;
    }
};

} // namespace

std::optional<ElfLinkNames> readElfLinkNames(int fd, std::string& why) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    Elf64_Ehdr header{};
    if (!readAt(fd, fileSize, 0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "not an ELF file";
        return std::nullopt;
    }
    // The structures are read straight into the host's own types without swapping or widening, so
    // the file's class and byte order must match the host's.
    constexpr unsigned char kByteOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != kByteOrder) {
        why = "not a 64-bit ELF file of this machine's byte order";
        return std::nullopt;
    }
    std::vector<Elf64_Phdr> headers;
    // The entry size must equal the struct's, since the table is read as one packed array.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > kMaxProgramHeaders ||
        !readArray(fd, fileSize, header.e_phoff, header.e_phnum, headers)) {
        why = "unreadable program headers";
        return std::nullopt;
    }
    ElfLinkNames names;
    // Points into `headers`, which must not be resized from here on.
    const Elf64_Phdr* dynamic = nullptr;
    for (const Elf64_Phdr& h : headers) {
        if (h.p_type == PT_DYNAMIC) {
            dynamic = &h;
            break;
        }
    }
    // A file without a dynamic segment, such as a static program, is a success with no names, not
    // an error.
    if (!dynamic) {
        return names;
    }
    std::vector<Elf64_Dyn> entries;
    const uint64_t count = dynamic->p_filesz / sizeof(Elf64_Dyn);
    if (count > kMaxDynamicEntries ||
        !readArray(fd, fileSize, dynamic->p_offset, static_cast<size_t>(count), entries)) {
        why = "unreadable dynamic section";
        return std::nullopt;
    }
    std::optional<uint64_t> stringAddress;
    uint64_t stringSize = 0;
    std::optional<uint64_t> soname;
    std::vector<uint64_t> needed;
    // Only the string offsets are collected here, because DT_STRTAB and DT_STRSZ may come after
    // the entries that depend on them. DT_NULL ends the list; whatever follows it is padding.
    for (const Elf64_Dyn& d : entries) {
        if (d.d_tag == DT_NULL) {
            break;
        }
        if (d.d_tag == DT_NEEDED) {
            needed.push_back(d.d_un.d_val);
        } else if (d.d_tag == DT_SONAME) {
            soname = d.d_un.d_val;
        } else if (d.d_tag == DT_STRTAB) {
            stringAddress = d.d_un.d_ptr;
        } else if (d.d_tag == DT_STRSZ) {
            stringSize = d.d_un.d_val;
        }
    }
    // Without names to look up, a missing string table does no harm, so this test comes before the
    // one for the table.
    if (needed.empty() && !soname) {
        return names;
    }
    const std::optional<uint64_t> stringOffset =
        stringAddress ? fileOffsetOf(headers, *stringAddress, stringSize) : std::nullopt;
    if (!stringOffset) {
        why = "no readable string table for its library names";
        return std::nullopt;
    }
    // If DT_STRSZ was absent the size is still 0, and at() then refuses whatever index it is
    // given.
    const StringTable strings{fd, fileSize, *stringOffset, stringSize};
    for (uint64_t index : needed) {
        std::optional<std::string> name = strings.at(index);
        if (!name) {
            why = "a needed library's name lies outside its string table";
            return std::nullopt;
        }
        names.needed.push_back(std::move(*name));
    }
    if (soname) {
        std::optional<std::string> name = strings.at(*soname);
        if (!name) {
            why = "its own name lies outside its string table";
            return std::nullopt;
        }
        names.soname = std::move(*name);
    }
    return names;
}

} // namespace foundation::detail
