#!/usr/bin/env python3
"""Checks the one-way layers of src/: every #include of a project header names a folder at or above
the including file's folder in the layer order, and only render/ and host/ include headers that are
neither the C++ standard library's nor one of the few portable libraries the engine uses. A forward
declaration (`class X;`) is held to the same order: X may not be a type that only a higher folder
defines. A name that no folder defines (a type still to come) passes. Within mechanisms/, a family's
folder includes no other family's folder (only the shared ones).

The order is read from docs/architecture.md (the fenced block marked `layers`), one folder a line,
lowest first. A sub-folder (visual/traces) belongs to its top folder's layer.

Usage: check_layers.py [--root DIR]   (DIR holds src/ and docs/; default: this script's repository)
Exit status 0 when the tree follows the order, 1 with one line per fault otherwise.
"""
import argparse
import os
import re
import sys

# Folders that may include anything: the only code that talks to SDL, FreeType, FFmpeg, curl and the OS.
PLATFORM_FOLDERS = {"render", "host"}

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem
format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
""".split())

# Portable libraries the engine itself may use: XML and JSON parsing, SHA-256, and the compiler's
# demangler.
ENGINE_LIBRARY_HEADERS = re.compile(r"^(pugixml\.hpp|nlohmann/[\w./]+|openssl/evp\.h|cxxabi\.h)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A class or struct definition (a base list may run over lines) and a forward declaration.
DEFINITION = re.compile(r"^[ \t]*(?:template\s*<[^;{]*?>\s*)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?"
                        r"(?::[^;{}()]*)?\{", re.M)
DECLARATION = re.compile(r"^[ \t]*(?:class|struct)\s+(\w+)\s*;", re.M)

# Forward declarations against the order that the tree had when the check learnt them, as
# (file, type). Each is a lower interface handing out a higher type by pointer; none may be added, and
# one that is gone must leave this list.
KNOWN_UPWARD_DECLARATIONS = {
    ("src/platform/PlatformServices.h", "IContentStore"),
    ("src/platform/PlatformServices.h", "IPreferenceStore"),
    ("src/platform/IRenderBackend.h", "Texture2D"),
    ("src/platform/IAssetPlatform.h", "FontGeneric"),
    ("src/graphics/FontGeneric.h", "Image"),
}

# Sub-folders of mechanisms/ that hold what several families share (the rider roles of what belts carry and
# discs turn, the barrier hit test of spikes and bouncers, the form roles of an object one family shows for
# another) and no family's own code: every family may include them.
SHARED_MECHANISM_FOLDERS = {"transport", "barriers", "forms"}

# Includes from one family's folder into another's that the tree had when the check learnt them, as
# (file, header). A family reaches another through the roles of game/MechanismRoles.h; none may be added,
# and one that is gone must leave this list.
KNOWN_FAMILY_INCLUDES = set()


def read_order(root):
    doc = os.path.join(root, "docs", "architecture.md")
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"^```layers\n(.*?)^```", text, re.S | re.M)
    if not block:
        sys.exit(f"{doc}: no ```layers block")
    order = []
    for line in block.group(1).splitlines():
        name = line.split("#", 1)[0].strip()
        if name:
            order.append(name.rstrip("/"))
    return order


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check_declarations(sources, rank, faults):
    """sources: (path from the root, layer, text) of every source file in a known layer."""
    defined_in = {}
    for _, layer, text in sources:
        for m in DEFINITION.finditer(text):
            defined_in.setdefault(m.group(1), set()).add(layer)
    seen = set()
    for rel, layer, text in sources:
        for m in DECLARATION.finditer(text):
            name = m.group(1)
            layers = defined_in.get(name)
            # Defined at or below this folder somewhere (or nowhere yet): the declaration may stand.
            if not layers or any(rank[other] <= rank[layer] for other in layers):
                continue
            key = (rel.replace(os.sep, "/"), name)
            if key in KNOWN_UPWARD_DECLARATIONS:
                seen.add(key)
                continue
            above = ", ".join(sorted(f"{other}/" for other in layers))
            faults.append(f"{rel}:{line_of(text, m.start())}: declares class {name}, which only {above} "
                          f"defines, above {layer}/")
    present = {rel.replace(os.sep, "/") for rel, _, _ in sources}
    for rel, name in sorted(KNOWN_UPWARD_DECLARATIONS - seen):
        if rel in present:
            faults.append(f"{rel}: no longer declares class {name} against the order; drop it from "
                          f"KNOWN_UPWARD_DECLARATIONS in tools/check_layers.py")


def check_family_include(rel, parts, header, number, seen, faults):
    """A file in one mechanism family's folder (src/mechanisms/<family>/) includes only its own family,
    the shared folders and the layers below: families never include each other."""
    target = header.split("/")
    if len(parts) < 3 or len(target) < 3:
        return
    family, other = parts[1], target[1]
    if family == other or family in SHARED_MECHANISM_FOLDERS or other in SHARED_MECHANISM_FOLDERS:
        return
    key = (rel.replace(os.sep, "/"), header)
    if key in KNOWN_FAMILY_INCLUDES:
        seen.add(key)
        return
    faults.append(f"{rel}:{number}: includes \"{header}\", but the family {family}/ may not include the "
                  f"family {other}/: reach it through a role")


def check(root):
    order = read_order(root)
    rank = {name: i for i, name in enumerate(order)}
    faults = []
    sources = []
    family_includes = set()
    src = os.path.join(root, "src")
    for folder, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            parts = os.path.relpath(path, src).split(os.sep)
            if len(parts) < 2:
                faults.append(f"{rel}: a source file outside every layer folder")
                continue
            layer = parts[0]
            if layer not in rank:
                faults.append(f"{rel}: folder '{layer}' is not in the layer order of docs/architecture.md")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            sources.append((rel, layer, text))
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                if kind == '"' and "/" in header:
                    target = header.split("/", 1)[0]
                    if target not in rank:
                        faults.append(f"{rel}:{number}: includes \"{header}\" from unknown folder '{target}'")
                    elif rank[target] > rank[layer]:
                        faults.append(f"{rel}:{number}: includes \"{header}\", but {layer}/ may not "
                                      f"include {target}/, which lies above it")
                    elif layer == "mechanisms" and target == "mechanisms":
                        check_family_include(rel, parts, header, number, family_includes, faults)
                elif kind == "<" and layer not in PLATFORM_FOLDERS:
                    if header not in STANDARD_HEADERS and not ENGINE_LIBRARY_HEADERS.match(header):
                        faults.append(f"{rel}:{number}: includes the system header <{header}>, which only "
                                      f"render/ and host/ may include")
    check_declarations(sources, rank, faults)
    present = {rel.replace(os.sep, "/") for rel, _, _ in sources}
    for rel, header in sorted(KNOWN_FAMILY_INCLUDES - family_includes):
        if rel in present:
            faults.append(f"{rel}: no longer includes \"{header}\" from another family; drop it from "
                          f"KNOWN_FAMILY_INCLUDES in tools/check_layers.py")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    faults = check(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layer order")
        return 1
    print("layers: every include and forward declaration follows the order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
