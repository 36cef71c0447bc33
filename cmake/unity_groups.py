#!/usr/bin/env python3
"""Puts a target's sources into batches that are compiled as one source (CMake's unity build).

Reads the source list (one path a line) and prints "path<TAB>group" for each source, or
"path<TAB>-" for a source that is compiled on its own. Sources are batched with others of the same
first folder under the root. Two sources never share a batch when both define a name at namespace
scope (a helper in an anonymous namespace, a static function, a constant, a class, a function, a
name brought in by a using-declaration other than the same one), so that no helper of one file can
clash with or silently overload one of another. A source that defines a macro is compiled on its own:
the macro would reach the files after it.
"""
import argparse
import os
import re
import sys

KEYWORDS = set(
    "const constexpr consteval constinit static inline struct class enum union typename template unsigned"
    " signed long short int float double bool void char auto using namespace return operator final"
    " override volatile mutable extern thread_local noexcept friend typedef".split())
TEST_MACRO = re.compile(r"(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_\w+|REGISTER_\w+|"
                        r"TYPED_TEST_SUITE\w*|MOCK_\w+|CORVX_\w+)\b")


def strip_comments_and_strings(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    return text


def declared_name(statement):
    """The name a namespace-scope declaration or definition introduces, or None."""
    st = " ".join(statement.split())
    if not st or st.startswith("using namespace") or st.startswith("static_assert"):
        return None
    if TEST_MACRO.match(st):
        return None
    st = re.sub(r"\[\[.*?\]\]\s*", "", st)
    st = re.sub(r"^template\s*<.*?>\s*", "", st)
    m = re.match(r"(?:enum\s+class|enum\s+struct|struct|class|enum|union)\s+(?:\[\[.*?\]\]\s*)?(\w+)", st)
    if m:
        return m.group(1)
    m = re.match(r"using\s+(\w+)\s*=", st)
    if m:
        return m.group(1)
    m = re.match(r"using\s+(?:typename\s+)?([\w:]*::(\w+))$", st)
    if m:
        # A using-declaration brings the name into this namespace: the same one may be repeated.
        return (m.group(2), m.group(1).lstrip(":"))
    m = re.match(r"typedef\s+.*?(\w+)\s*$", st)
    if m:
        return m.group(1)
    head = st
    paren = st.find("(")
    equal = st.find("=")
    if paren >= 0 and (equal < 0 or paren < equal):
        head = st[:paren]
    else:
        head = re.split(r"[={\[;]", st)[0]
    if "::" in head.split()[-1] if head.split() else False:
        return None  # a member or a name of another namespace, defined out of line
    tokens = [t for t in re.findall(r"[A-Za-z_]\w*", head) if t not in KEYWORDS]
    return tokens[-1] if tokens else None


def scan(path):
    """Names the file defines at namespace scope, and whether it defines a macro."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments_and_strings(f.read())
    defines_macro = re.search(r"^\s*#\s*define\b", text, re.M) is not None
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)
    names = set()
    stack = []  # "ns" for a namespace body, "other" for any other braces
    statement = []
    for c in text:
        at_namespace_scope = all(s == "ns" for s in stack)
        if c == "{":
            st = " ".join("".join(statement).split())
            if at_namespace_scope:
                if re.fullmatch(r"(?:inline\s+)?namespace(?:\s+[\w:]+)?", st) or st.startswith('extern ""'):
                    stack.append("ns")
                else:
                    name = declared_name(st)
                    if name:
                        names.add(name)
                    stack.append("other")
            else:
                stack.append("other")
            statement = []
        elif c == "}":
            if stack:
                stack.pop()
            statement = []
        elif c == ";":
            if at_namespace_scope:
                name = declared_name("".join(statement))
                if name:
                    names.add(name)
            statement = []
        else:
            statement.append(c)
    return names, defines_macro


def key(name):
    """A name and what it stands for: None for a definition, the full name for a using-declaration."""
    return name if isinstance(name, tuple) else (name, None)


def clashes(taken, names):
    for name in names:
        last, full = key(name)
        if last in taken and (full is None or taken[last] != {full}):
            return True
    return False


def add(taken, names):
    for name in names:
        last, full = key(name)
        taken.setdefault(last, set()).add(full)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--batch", type=int, default=8)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("sources")
    args = parser.parse_args()
    with open(args.sources, encoding="utf-8") as f:
        sources = sorted(line.strip() for line in f if line.strip().endswith((".cpp", ".cc", ".c")))
    folders = {}
    for path in sources:
        rel = os.path.relpath(path, args.root)
        folder = rel.split(os.sep)[0] if os.sep in rel else ""
        folders.setdefault(folder, []).append(path)
    out = []
    for folder, paths in sorted(folders.items()):
        batches = []  # [set of names, [paths]]
        for path in paths:
            names, defines_macro = scan(path)
            if defines_macro:
                out.append((path, "-"))
                continue
            for batch in batches:
                if len(batch[1]) < args.batch and not clashes(batch[0], names):
                    add(batch[0], names)
                    batch[1].append(path)
                    break
            else:
                batches.append([{}, [path]])
                add(batches[-1][0], names)
        tag = re.sub(r"\W", "_", folder) or "top"
        for i, (_, members) in enumerate(batches):
            group = f"{args.prefix}_{tag}_{i}" if len(members) > 1 else "-"
            out.extend((p, group) for p in members)
    for path, group in out:
        print(f"{path}\t{group}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
