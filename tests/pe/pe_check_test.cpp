// Reads the built setup.exe as a PE file and checks what a careful user of a
// setup program relies on: 32-bit, imports from KERNEL32, USER32 and
// ADVAPI32 only, each imported function present in Windows 95 and NT 4.0,
// ASLR and DEP enabled, Terminal-Server-aware, asking for Windows 4.0, no
// section both writable and executable, and one manifest that asks for
// nothing but the user's own rights. The program to read is named by the
// environment variable SETUP_EXE, so that CTest runs the same checks on each
// build of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import_availability.h"
#include "pe_reader.h"

namespace {

// The whole program; a missing one fails the test rather than passing as an
// empty file.
std::vector<uint8_t> ReadProgram() {
    const char* path = std::getenv("SETUP_EXE");
    if (!path || !*path) throw std::runtime_error("SETUP_EXE names no program");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(std::string("cannot read ") + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TEST(Executable, Is32BitWithAslrAndDep) {
    Pe pe(ReadProgram());
    EXPECT_EQ(pe.machine, 0x014C);                     // i386
    EXPECT_EQ(Read16(pe.bytes, pe.optional), 0x010B);  // PE32
    uint16_t dllCharacteristics = Read16(pe.bytes, pe.optional + 70);
    EXPECT_TRUE(dllCharacteristics & 0x0040) << "DYNAMIC_BASE";
    EXPECT_TRUE(dllCharacteristics & 0x0100) << "NX_COMPAT";
    EXPECT_EQ(Read16(pe.bytes, pe.optional + 68), 2) << "a GUI program";
    for (const Section& s : pe.sections) {
        bool writable = s.characteristics & 0x80000000u;
        bool executable = s.characteristics & 0x20000000u;
        EXPECT_FALSE(writable && executable) << "section at " << s.virtualAddress;
    }
}

// On a Terminal Server, Windows maps the Windows directory and parts of the
// registry per user for programs not marked as aware of it; the program
// reads the machine's settings and writes only to the user's temporary
// directory, so it needs none of that.
TEST(Executable, IsTerminalServerAware) {
    Pe pe(ReadProgram());
    uint16_t dllCharacteristics = Read16(pe.bytes, pe.optional + 70);
    EXPECT_TRUE(dllCharacteristics & 0x8000) << "TERMINAL_SERVER_AWARE";
}

// The loader refuses an image that asks for a newer Windows than its own (and
// Windows 95 draws one that asks for 3.x in the old style): the program asks
// for 4.0, the version of Windows 95 and NT 4.0, whatever the linker's
// default (LLD writes 6.0).
TEST(Executable, AsksForWindows40) {
    Pe pe(ReadProgram());
    EXPECT_EQ(Read16(pe.bytes, pe.optional + 40), 4) << "MajorOperatingSystemVersion";
    EXPECT_EQ(Read16(pe.bytes, pe.optional + 42), 0) << "MinorOperatingSystemVersion";
    EXPECT_EQ(Read16(pe.bytes, pe.optional + 48), 4) << "MajorSubsystemVersion";
    EXPECT_EQ(Read16(pe.bytes, pe.optional + 50), 0) << "MinorSubsystemVersion";
}

// The download is the whole product for a user on a slow line: code,
// tables, texts and the uncompressed mascot (about 89 KB) within 150 KiB.
TEST(Executable, FitsItsSizeBudget) {
    EXPECT_LE(ReadProgram().size(), 150u * 1024u);
}

TEST(Executable, ImportsOnlyKnownSystemDlls) {
    Pe pe(ReadProgram());
    // No C runtime DLL: the program brings its own few routines.
    const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL", "ADVAPI32.DLL"};
    uint32_t importRva = Read32(pe.bytes, pe.optional + 96 + 8);  // data directory 1
    ASSERT_NE(importRva, 0u);
    std::set<std::string> found;
    for (size_t at = pe.Offset(importRva);; at += 20) {
        uint32_t nameRva = Read32(pe.bytes, at + 12);
        if (nameRva == 0) break;
        std::string name = pe.String(nameRva);
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        found.insert(name);
    }
    EXPECT_TRUE(found.count("KERNEL32.DLL"));
    EXPECT_TRUE(found.count("USER32.DLL"));
    for (const std::string& name : found) EXPECT_TRUE(allowed.count(name)) << name;
    // The shell is loaded from the system directory on OK, not at start-up.
    EXPECT_FALSE(found.count("SHELL32.DLL"));
    // No delay-load table pointing elsewhere either.
    uint32_t delayRva = Read32(pe.bytes, pe.optional + 96 + 13 * 8);
    if (delayRva != 0) {
        for (size_t at = pe.Offset(delayRva);; at += 32) {
            uint32_t nameRva = Read32(pe.bytes, at + 4);
            if (nameRva == 0) break;
            std::string name = pe.String(nameRva);
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            EXPECT_TRUE(allowed.count(name)) << name;
        }
    }
}

// ---- Load-time imports against the Windows versions that have them ----

struct Import {
    std::string dll;   // upper case
    std::string name;  // empty when imported by ordinal
    uint32_t ordinal = 0;
};

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return text;
}

std::vector<Import> ReadImports(const Pe& pe) {
    std::vector<Import> imports;
    uint32_t importRva = Read32(pe.bytes, pe.optional + 96 + 8);  // data directory 1
    if (importRva == 0) return imports;
    for (size_t at = pe.Offset(importRva);; at += 20) {
        uint32_t lookupRva = Read32(pe.bytes, at);
        uint32_t nameRva = Read32(pe.bytes, at + 12);
        uint32_t addressRva = Read32(pe.bytes, at + 16);
        if (nameRva == 0) break;
        std::string dll = Upper(pe.String(nameRva));
        // The lookup table keeps the names after binding; old linkers left
        // it out and only the address table has them then.
        size_t thunk = pe.Offset(lookupRva != 0 ? lookupRva : addressRva);
        for (;; thunk += 4) {
            uint32_t entry = Read32(pe.bytes, thunk);
            if (entry == 0) break;
            if (entry & 0x80000000u) {
                imports.push_back({dll, "", entry & 0xFFFFu});
            } else {
                imports.push_back({dll, pe.String(entry + 2), 0});  // after the 2-byte hint
            }
        }
    }
    return imports;
}

// Why the loader of Windows 95 or NT 4.0 may refuse the import, or "" when
// the documentation says both have it.
std::string ImportProblem(const Import& import) {
    using namespace availability;
    std::string what = import.dll + "!" + import.name;
    if (import.name.empty()) {
        return import.dll + " ordinal " + std::to_string(import.ordinal) +
               ": imported by number, which differs between Windows versions";
    }
    for (const Function& f : kSystemFunctions) {
        if (import.dll != f.dll || import.name != f.name) continue;
        if (f.first9x == Win9x::k95 && f.firstNt <= WinNt::k4) return "";
        return what + ": first in Windows 9x: " + Name(f.first9x) + "; NT: " + Name(f.firstNt) +
               "; Windows 95 or NT 4.0 refuses to start the program";
    }
    return what +
           ": not in the table of functions the program may import; look up its "
           "first Windows versions and add it";
}

TEST(Imports, EveryFunctionIsInWindows95AndNt4) {
    Pe pe(ReadProgram());
    std::vector<Import> imports = ReadImports(pe);
    ASSERT_GT(imports.size(), 10u) << "the import table was not read";
    for (const Import& import : imports) {
        std::string problem = ImportProblem(import);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

// The rule itself, on made-up imports: what the loader of Windows 95 or NT
// 4.0 would refuse must be named, with the versions that have it.
TEST(Imports, RuleNamesNewUnknownAndNumberedImports) {
    struct Case {
        Import import;
        const char* expected;  // part of the problem, or "" for none
    };
    const Case cases[] = {
        {{"KERNEL32.DLL", "GetVersion", 0}, ""},
        {{"USER32.DLL", "MessageBoxA", 0}, ""},
        // The C runtime DLL is no system DLL of Windows 95.
        {{"MSVCRT.DLL", "__getmainargs", 0}, "not in the table"},
        {{"KERNEL32.DLL", "SetDllDirectoryA", 0},
         "KERNEL32.DLL!SetDllDirectoryA: first in Windows 9x: none; NT: Windows XP SP1"},
        {{"KERNEL32.DLL", "SetDefaultDllDirectories", 0}, "Windows 8"},
        // Known in another DLL only.
        {{"USER32.DLL", "GetVersion", 0}, "not in the table"},
        {{"KERNEL32.DLL", "GetTickCount64", 0}, "not in the table"},
        {{"KERNEL32.DLL", "getversion", 0}, "not in the table"},
        {{"MSVCRT.DLL", "memcpy", 0}, "not in the table"},
        {{"KERNEL32.DLL", "", 17}, "KERNEL32.DLL ordinal 17"},
    };
    for (const Case& c : cases) {
        std::string problem = ImportProblem(c.import);
        if (*c.expected == '\0') {
            EXPECT_EQ(problem, "") << c.import.name;
        } else {
            EXPECT_NE(problem.find(c.expected), std::string::npos)
                << c.import.name << " gave \"" << problem << "\"";
        }
    }
}

// ---- Resources and the application manifest ----

// A small, strict reader for the manifest: elements with their namespaces
// resolved, attributes, comments and white space; an XML declaration at the
// start. Anything else (text, entities, CDATA, DOCTYPE, processing
// instructions) is refused, since none of it belongs in this manifest.
struct Element {
    std::string ns, name;
    std::map<std::string, std::string> attributes;  // without the xmlns ones
    std::vector<Element> children;
};

class XmlReader {
public:
    explicit XmlReader(std::string text) : text_(std::move(text)) {}

    bool Read(Element* root) {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
        if (text_.compare(at_, 5, "<?xml") == 0 && !Declaration()) return false;
        if (!Misc()) return false;
        if (!Peek('<')) return Fail("no root element");
        if (!ReadElement({{"", ""}}, root)) return false;
        if (!Misc()) return false;
        return at_ == text_.size() || Fail("content after the root element");
    }
    const std::string& error() const { return error_; }

private:
    using Scope = std::map<std::string, std::string>;  // prefix -> namespace

    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why + " at byte " + std::to_string(at_);
        return false;
    }
    bool Peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
    bool Starts(const char* s) const { return text_.compare(at_, std::strlen(s), s) == 0; }
    void Spaces() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) && text_[at_] != '\0')
            ++at_;
    }
    bool Name(std::string* name) {
        size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                std::strchr("_-.:", text_[at_])) &&
               text_[at_] != '\0')
            ++at_;
        *name = text_.substr(start, at_ - start);
        return !name->empty() || Fail("a name expected");
    }
    bool Attribute(std::string* name, std::string* value) {
        if (!Name(name)) return false;
        Spaces();
        if (!Peek('=')) return Fail("'=' expected after " + *name);
        ++at_;
        Spaces();
        if (!Peek('"') && !Peek('\'')) return Fail("a quoted value expected for " + *name);
        char quote = text_[at_++];
        size_t end = text_.find(quote, at_);
        if (end == std::string::npos) return Fail("unterminated value of " + *name);
        *value = text_.substr(at_, end - at_);
        if (value->find_first_of("<&") != std::string::npos) return Fail("'<' or '&' in a value");
        at_ = end + 1;
        return true;
    }
    bool Declaration() {
        at_ += 5;
        std::set<std::string> seen;
        for (;;) {
            size_t before = at_;
            Spaces();
            if (Starts("?>")) break;
            if (at_ == before) return Fail("space expected in the XML declaration");
            std::string name, value;
            if (!Attribute(&name, &value)) return false;
            bool known = (name == "version" && value == "1.0") ||
                         (name == "encoding" && Upper(value) == "UTF-8") ||
                         (name == "standalone" && value == "yes");
            if (!known || !seen.insert(name).second) {
                return Fail("unexpected " + name + "=\"" + value + "\" in the XML declaration");
            }
        }
        at_ += 2;
        return seen.count("version") || Fail("the XML declaration has no version");
    }
    // White space and comments between elements.
    bool Misc() {
        for (;;) {
            Spaces();
            if (!Starts("<!--")) return true;
            size_t end = text_.find("--", at_ + 4);
            if (end == std::string::npos || text_.compare(end, 3, "-->") != 0) {
                return Fail("malformed comment");
            }
            at_ = end + 3;
        }
    }
    bool Resolve(const Scope& scope, const std::string& qualified, Element* element) {
        size_t colon = qualified.find(':');
        std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
        element->name = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
        auto found = scope.find(prefix);
        if (found == scope.end()) return Fail("undeclared prefix " + prefix);
        element->ns = found->second;
        return true;
    }
    bool ReadElement(Scope scope, Element* element) {
        ++at_;  // '<'
        std::string qualified;
        if (!Name(&qualified)) return false;
        std::map<std::string, std::string> raw;
        for (;;) {
            size_t before = at_;
            Spaces();
            if (Peek('>') || Starts("/>")) break;
            if (at_ == before) return Fail("space expected between attributes");
            std::string name, value;
            if (!Attribute(&name, &value)) return false;
            if (!raw.insert({name, value}).second) return Fail("attribute " + name + " twice");
        }
        for (const auto& [name, value] : raw) {
            if (name == "xmlns") {
                scope[""] = value;
            } else if (name.compare(0, 6, "xmlns:") == 0) {
                scope[name.substr(6)] = value;
            } else if (name.find(':') != std::string::npos) {
                return Fail("qualified attribute " + name);
            } else {
                element->attributes[name] = value;
            }
        }
        if (!Resolve(scope, qualified, element)) return false;
        if (Starts("/>")) {
            at_ += 2;
            return true;
        }
        ++at_;  // '>'
        for (;;) {
            if (!Misc()) return false;
            if (Starts("</")) break;
            if (Starts("<!") || Starts("<?")) return Fail("markup other than elements");
            if (!Peek('<'))
                return Fail(at_ < text_.size() ? "text in an element" : "unclosed " + qualified);
            element->children.emplace_back();
            if (!ReadElement(scope, &element->children.back())) return false;
        }
        at_ += 2;
        std::string closing;
        if (!Name(&closing)) return false;
        if (closing != qualified) return Fail("</" + closing + "> closes <" + qualified + ">");
        Spaces();
        if (!Peek('>')) return Fail("'>' expected");
        ++at_;
        return true;
    }

    std::string text_;
    size_t at_ = 0;
    std::string error_;
};

// What is wrong with the manifest, or "" when it asks to run as the invoker
// and nothing else: no themed controls, no compatibility section.
std::string ManifestProblem(const std::string& text) {
    const std::string asmV1 = "urn:schemas-microsoft-com:asm.v1";
    const std::string asmV2 = "urn:schemas-microsoft-com:asm.v2";
    Element root;
    XmlReader reader(text);
    if (!reader.Read(&root)) return "not well-formed: " + reader.error();
    struct Level {
        const char* ns;
        const char* name;
        std::map<std::string, std::string> attributes;
    };
    const Level path[] = {
        {asmV1.c_str(), "assembly", {{"manifestVersion", "1.0"}}},
        {asmV2.c_str(), "trustInfo", {}},
        {asmV2.c_str(), "security", {}},
        {asmV2.c_str(), "requestedPrivileges", {}},
        {asmV2.c_str(), "requestedExecutionLevel", {{"level", "asInvoker"}, {"uiAccess", "false"}}},
    };
    const Element* element = &root;
    for (size_t depth = 0; depth < std::size(path); ++depth) {
        const Level& want = path[depth];
        std::string where = "{" + element->ns + "}" + element->name;
        if (element->ns != want.ns || element->name != want.name) {
            return where + " where {" + want.ns + "}" + want.name + " belongs";
        }
        if (element->attributes != want.attributes) {
            std::string found;
            for (const auto& [name, value] : element->attributes) {
                found += " " + name + "=\"" + value + "\"";
            }
            return where + " has the attributes [" + found + " ]";
        }
        size_t children = depth + 1 < std::size(path) ? 1 : 0;
        if (element->children.size() != children) {
            std::string names;
            for (const Element& child : element->children) names += " " + child.name;
            return where + " has " + std::to_string(element->children.size()) + " children (" +
                   names + " ), not " + std::to_string(children);
        }
        if (children) element = &element->children.front();
    }
    return "";
}

// The manifest the resource script compiles in, as the near misses' base.
std::string SourceManifest() {
    std::ifstream file(MANIFEST_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Windows reads the manifest of an executable from resource type 24, id 1;
// a second one, or one under another id, is a mistake in the resource script.
TEST(Manifest, OneAsInvokerManifestAndNothingElse) {
    Pe pe(ReadProgram());
    std::vector<Resource> resources = ReadResources(pe);
    ASSERT_TRUE(std::any_of(resources.begin(), resources.end(), [](const Resource& r) {
        return r.type == "#5";
    })) << "the dialog template was not found: the resource tree was not read";
    std::vector<Resource> manifests;
    for (Resource& r : resources) {
        if (r.type == "#24") manifests.push_back(r);
    }
    ASSERT_EQ(manifests.size(), 1u) << "manifest resources";
    EXPECT_EQ(manifests[0].name, "#1");
    EXPECT_EQ(manifests[0].language, 1033u);
    EXPECT_EQ(ManifestProblem(manifests[0].data), "") << manifests[0].data;
}

// The reader and the rule on the reference text and on its near misses.
TEST(Manifest, RuleRefusesEverythingButTheRequestedLevel) {
    const std::string good = SourceManifest();
    ASSERT_NE(good.find("asInvoker"), std::string::npos) << MANIFEST_FILE " not read";
    EXPECT_EQ(ManifestProblem(good), "");

    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string level = R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)";
    const std::string dependency =
        R"(<dependency><dependentAssembly><assemblyIdentity type="win32" )"
        R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" )"
        R"(publicKeyToken="6595b64144ccf1df" language="*"/></dependentAssembly></dependency>)";
    // The same tree written with prefixes is the same manifest.
    const std::string prefixed =
        "<asmv1:assembly xmlns:asmv1=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
        "<v2:trustInfo xmlns:v2=\"urn:schemas-microsoft-com:asm.v2\"><v2:security>"
        "<v2:requestedPrivileges><v2:requestedExecutionLevel level=\"asInvoker\" "
        "uiAccess=\"false\"></v2:requestedExecutionLevel></v2:requestedPrivileges>"
        "</v2:security></v2:trustInfo><!-- run as the user --></asmv1:assembly>";
    EXPECT_EQ(ManifestProblem(prefixed), "");

    const std::pair<std::string, std::string> bad[] = {
        {"themed controls", replaced("</trustInfo>", "</trustInfo>" + dependency)},
        {"compatibility",
         replaced("</trustInfo>",
                  "</trustInfo><compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">"
                  "<application/></compatibility>")},
        {"administrator", replaced("asInvoker", "requireAdministrator")},
        {"uiAccess", replaced("uiAccess=\"false\"", "uiAccess=\"true\"")},
        {"no uiAccess", replaced(" uiAccess=\"false\"", "")},
        {"extra attribute", replaced("uiAccess=\"false\"", "uiAccess=\"false\" x=\"1\"")},
        {"asm.v3", replaced("asm.v2", "asm.v3")},
        {"no namespace", replaced(" xmlns=\"urn:schemas-microsoft-com:asm.v2\"", "")},
        {"manifestVersion", replaced("manifestVersion=\"1.0\"", "manifestVersion=\"2.0\"")},
        {"two levels", replaced(level, level + level)},
        {"two trustInfo", replaced("</assembly>",
                                   "<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v2\"/>"
                                   "</assembly>")},
        {"text", replaced("<security>", "<security>run")},
        {"mismatched", replaced("</security>", "</securityX>")},
        {"unclosed", good.substr(0, good.find("</assembly>"))},
        {"after root", good + "<assembly/>"},
        {"doctype", replaced("<assembly", "<!DOCTYPE assembly><assembly")},
        {"empty", ""},
    };
    for (const auto& [label, text] : bad) {
        EXPECT_NE(ManifestProblem(text), "") << label;
    }
}

}  // namespace
