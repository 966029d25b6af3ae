// A small reader for the built setup.exe as a file: headers, sections,
// addresses and the resource tree. Every read is bounds-checked and throws
// on a truncated or malformed file, so a broken build fails a test instead
// of reading past the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// An unopenable path yields an empty vector rather than an error, so a later Pe built from it
// throws on its first header read.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The bounds check comes before the copy, so a truncated file throws instead of reading past the
// buffer. The copy avoids unaligned access, and the value comes out in host byte order, which
// matches the file's little-endian fields on a little-endian host.
inline uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    if (at + 4 > bytes.size()) throw std::out_of_range("PE read past end");
    uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}
inline uint16_t Read16(const std::vector<uint8_t>& bytes, size_t at) {
    if (at + 2 > bytes.size()) throw std::out_of_range("PE read past end");
    uint16_t value;
    std::memcpy(&value, &bytes[at], 2);
    return value;
}

// Fields are in this order, not the order of the file's 40-byte section entry; Pe's constructor
// reads them from entry offsets 12, 8, 20, 16 and 36.
struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize, characteristics;
};

// bytes owns the whole file; optional is the file offset of the optional header, from which every
// data-directory read is measured; sections keeps the table order.
struct Pe {
    std::vector<uint8_t> bytes;
    size_t optional = 0;
    std::vector<Section> sections;
    uint16_t machine = 0;

    // Offset 0x3C holds the file offset of the PE signature. The 20-byte file header follows the
    // 4-byte signature, so the optional header starts 24 bytes in. For example, a signature at
    // 0x80 with an optional-header size of 224 puts the section table at 0x178 and section 2 at
    // 0x1C8.
    explicit Pe(std::vector<uint8_t> data) : bytes(std::move(data)) {
        size_t header = Read32(bytes, 0x3C);
        if (Read32(bytes, header) != 0x00004550) throw std::runtime_error("no PE signature");
        machine = Read16(bytes, header + 4);
        uint16_t count = Read16(bytes, header + 6);
        uint16_t optionalSize = Read16(bytes, header + 20);
        optional = header + 24;
        size_t table = optional + optionalSize;
        for (uint16_t i = 0; i < count; ++i) {
            size_t at = table + 40u * i;
            sections.push_back({Read32(bytes, at + 12), Read32(bytes, at + 8),
                                Read32(bytes, at + 20), Read32(bytes, at + 16),
                                Read32(bytes, at + 36)});
        }
    }

    // The first section whose range holds the address wins. The range uses the larger of the
    // virtual and raw sizes. For example, with VA 0x1000 and raw offset 0x400, RVA 0x1234 maps to
    // 0x634.
    size_t Offset(uint32_t rva) const {
        for (const Section& s : sections) {
            if (rva >= s.virtualAddress &&
                rva < s.virtualAddress + std::max(s.virtualSize, s.rawSize)) {
                return rva - s.virtualAddress + s.rawOffset;
            }
        }
        throw std::out_of_range("address outside every section");
    }

    // Reading stops at a NUL or at the end of the file, whichever comes first. An unterminated
    // string at the end comes back cut short, and no exception is thrown.
    std::string String(uint32_t rva) const {
        std::string text;
        for (size_t at = Offset(rva); at < bytes.size() && bytes[at] != 0; ++at) {
            text += static_cast<char>(bytes[at]);
        }
        return text;
    }
};

struct Resource {
    std::string type, name;  // "#24" for an id, the text for a name
    uint32_t language = 0;
    std::string data;
};

// With the high bit clear, the field is a numeric id, so 24 gives "#24". With it set, the low 31
// bits are an offset from the resource root to a count of UTF-16 units, and each unit keeps only
// its low byte.
inline std::string ResourceKey(const Pe& pe, size_t base, uint32_t field) {
    if (!(field & 0x80000000u)) return "#" + std::to_string(field);
    size_t at = base + (field & 0x7FFFFFFFu);  // length-prefixed UTF-16
    std::string text;
    for (uint16_t i = 0, n = Read16(pe.bytes, at); i < n; ++i) {
        text += static_cast<char>(Read16(pe.bytes, at + 2 + 2u * i));
    }
    return text;
}

// The resource tree is type / name / language; leaves point at the data.
inline std::vector<Resource> ReadResources(const Pe& pe) {
    std::vector<Resource> found;
    // In a PE32 optional header the data directories start at offset 96, with 8 bytes each, so +16
    // is directory 2, the resources.
    uint32_t rootRva = Read32(pe.bytes, pe.optional + 96 + 2 * 8);
    if (rootRva == 0) return found;
    size_t base = pe.Offset(rootRva);
    auto entries = [&](size_t directory) {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        // The named-entry count at +12 and the id-entry count at +14 are added, and both kinds
        // follow the 16-byte header as 8-byte pairs.
        unsigned count = Read16(pe.bytes, directory + 12) + Read16(pe.bytes, directory + 14);
        for (unsigned i = 0; i < count; ++i) {
            size_t at = directory + 16 + 8u * i;
            list.push_back({Read32(pe.bytes, at), Read32(pe.bytes, at + 4)});
        }
        return list;
    };
    // Above the language level an entry must point to another directory (high bit set); a leaf
    // there is refused.
    auto subdirectory = [&](uint32_t field) {
        if (!(field & 0x80000000u)) throw std::runtime_error("resource leaf above the languages");
        return base + (field & 0x7FFFFFFFu);
    };
    // The tree is walked in three levels: type, then name, then language. The language level's key
    // is the language id itself.
    for (auto [typeKey, typeAt] : entries(base)) {
        for (auto [nameKey, nameAt] : entries(subdirectory(typeAt))) {
            for (auto [language, leafAt] : entries(subdirectory(nameAt))) {
                // Language entries must be leaves; a fourth directory level is refused.
                if (leafAt & 0x80000000u) throw std::runtime_error("resource tree too deep");
                size_t leaf = base + leafAt;
                // A leaf's data address is an RVA, not an offset from the resource root, so it
                // goes through Offset.
                size_t data = pe.Offset(Read32(pe.bytes, leaf));
                uint32_t size = Read32(pe.bytes, leaf + 4);
                if (data + size > pe.bytes.size()) throw std::out_of_range("resource data");
                found.push_back(
                    {ResourceKey(pe, base, typeKey), ResourceKey(pe, base, nameKey), language,
                     std::string(pe.bytes.begin() + data, pe.bytes.begin() + data + size)});
            }
        }
    }
    return found;
}
