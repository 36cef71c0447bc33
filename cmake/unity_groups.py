#!/usr/bin/env python3
"""Puts a target's sources into batches that are compiled as one source (CMake's unity build).

Reads the source list (one path a line) and prints "path<TAB>group" for each source, or
"path<TAB>-" for a source that is compiled on its own. Sources are batched with others of the same
first folder under the root. Two sources never share a batch when both define a name at namespace
scope (a helper in an anonymous namespace, a static function, a constant, a class, a function, an
enumerator of an unscoped enum, an operator for the same operand types, a name brought in by a
using-declaration other than the same one), so that no helper of one file can clash with or silently
overload one of another. A source is compiled on its own when something in it would reach the files
after it in a batch: a macro it defines, a file-scope `using namespace` other than the few every
file may use (ALLOWED_DIRECTIVES), or a helper inside a namespace named like a name the project's
headers declare (--headers): a header of that namespace included by a later file would find both.

The batch a source lands in depends on its own path, not on its neighbours: each source has a home
batch picked by a hash of its path within its folder, and only when that batch is full or holds a
clashing name does it try the next one. Adding or removing a file moves few others.
"""
import argparse
import hashlib
import os
import re
import sys

KEYWORDS = set(
    "const constexpr consteval constinit static inline struct class enum union typename template unsigned"
    " signed long short int float double bool void char auto using namespace return operator final"
    " override volatile mutable extern thread_local noexcept friend typedef".split())
TEST_MACRO = re.compile(r"(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_\w+|REGISTER_\w+|"
                        r"TYPED_TEST_SUITE\w*|MOCK_\w+|CORVX_\w+)\b")
# File-scope directives every source may use: the project's own namespaces, whose names all sources
# share anyway, the clock types and the standard literals.
ALLOWED_DIRECTIVES = {
    "corvx", "corvx::testing", "std::chrono", "std::literals", "std::chrono_literals", "std::string_literals",
    "std::string_view_literals", "std::literals::chrono_literals", "std::literals::string_literals",
    "std::literals::string_view_literals"
}
UNSCOPED_ENUM = re.compile(r"(?:typedef\s+)?enum(?!\s+(?:class|struct)\b)(?:\s+\[\[.*?\]\])?(?:\s+\w+)?"
                           r"(?:\s*:\s*[\w:\s]+)?")
OPERATOR = re.compile(r"(?:^|[^:\w])operator\s*(\(\)|\[\]|\"\"\s*\w+|[^\w\s(]+)\s*\(")


def strip_comments_and_strings(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    return text


def split_top_level(text, sep=","):
    """Splits at the separators outside brackets (templates' angle brackets included)."""
    parts, depth, current = [], 0, []
    for c in text:
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth = max(0, depth - 1)
        if c == sep and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    return parts


def operand_type(parameter):
    """A parameter's type without its name, default, qualifiers and reference or pointer marks."""
    parameter = parameter.split("=")[0]
    tokens = [t for t in re.findall(r"[\w:]+|[<>,]", parameter) if t not in ("const", "volatile")]
    words = [t for t in tokens if re.match(r"\w", t)]
    if len(words) >= 2 and tokens[-1] == words[-1] and "::" not in words[-1]:
        tokens = tokens[:-1]  # the parameter's name
    return "".join(tokens)


def operator_name(statement):
    """"operator<sym>(operand types)" for an operator defined at namespace scope, else None."""
    m = OPERATOR.search(statement)
    if not m:
        return None
    start = m.end()
    depth, end = 1, start
    while end < len(statement) and depth:
        depth += {"(": 1, ")": -1}.get(statement[end], 0)
        end += 1
    operands = [operand_type(p) for p in split_top_level(statement[start:end - 1]) if p.strip()]
    return "operator" + "".join(m.group(1).split()) + "(" + ",".join(operands) + ")"


def declared_names(statement):
    """The names a namespace-scope declaration or definition introduces."""
    st = " ".join(statement.split())
    if not st or st.startswith("using namespace") or st.startswith("static_assert"):
        return []
    if TEST_MACRO.match(st):
        return []
    st = re.sub(r"\[\[.*?\]\]\s*", "", st)
    st = re.sub(r"^template\s*<.*?>\s*", "", st)
    m = re.match(r"(?:enum\s+class|enum\s+struct|struct|class|enum|union)\s+(?:\[\[.*?\]\]\s*)?(\w+)", st)
    if m:
        return [m.group(1)]
    m = re.match(r"using\s+(\w+)\s*=", st)
    if m:
        return [m.group(1)]
    m = re.match(r"using\s+(?:typename\s+)?([\w:]*::(\w+))$", st)
    if m:
        # A using-declaration brings the name into this namespace: the same one may be repeated.
        return [(m.group(2), m.group(1).lstrip(":"))]
    m = re.match(r"typedef\s+.*?(\w+)\s*$", st)
    if m:
        return [m.group(1)]
    if re.search(r"\boperator\b", st):
        name = operator_name(st)
        return [name] if name else []
    paren = st.find("(")
    equal = st.find("=")
    if paren >= 0 and (equal < 0 or paren < equal):
        declarators = [st[:paren]]  # a function
    else:
        declarators = split_top_level(st)  # variables, maybe several: "int a = 1, b = 2"
    names = []
    for i, declarator in enumerate(declarators):
        head = re.split(r"[={\[(]", declarator)[0]
        words = head.split()
        if not words or "::" in words[-1]:
            continue  # a member or a name of another namespace, defined out of line
        tokens = [t for t in re.findall(r"[A-Za-z_]\w*", head) if t not in KEYWORDS]
        if tokens:
            names.append(tokens[-1] if i == 0 else tokens[0])
    return names


def enumerators(body):
    """The names an unscoped enum's body brings into the enclosing namespace."""
    names = []
    for item in split_top_level(body):
        m = re.match(r"\s*([A-Za-z_]\w*)", item)
        if m:
            names.append(m.group(1))
    return names


def scan(path):
    """Names the file defines at namespace scope, those of them that are its own helpers (in an unnamed
    namespace or static), and why it must be compiled alone (None if it need not)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments_and_strings(f.read())
    alone = None
    if re.search(r"^\s*#\s*define\b", text, re.M):
        alone = "it defines a macro"
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)
    names, helpers = set(), set()
    # "ns" for a named namespace's body, "anon" for an unnamed one's, "enum" for an unscoped enum's,
    # "other" for any other braces
    stack = []
    statement = []
    enum_body = []

    def found(new_names, st):
        names.update(new_names)
        # A helper inside a named namespace: code of that namespace that a later file of the batch
        # includes finds it beside the namespace's own name and calls the two ambiguous.
        if "ns" in stack and ("anon" in stack or st.startswith("static ")):
            helpers.update(name for name in new_names if not isinstance(name, tuple))

    for c in text:
        at_namespace_scope = all(s in ("ns", "anon") for s in stack)
        in_enum = stack and stack[-1] == "enum"
        if c == "{":
            st = " ".join("".join(statement).split())
            if at_namespace_scope:
                if re.fullmatch(r"(?:inline\s+)?namespace(?:\s+[\w:]+)?", st) or st.startswith('extern ""'):
                    stack.append("anon" if st == "namespace" else "ns")
                else:
                    found(declared_names(st), st)
                    stack.append("enum" if UNSCOPED_ENUM.fullmatch(st) else "other")
                    enum_body = []
            else:
                stack.append("other")
            statement = []
        elif c == "}":
            if stack and stack[-1] == "enum" and all(s in ("ns", "anon") for s in stack[:-1]):
                found(enumerators("".join(enum_body)), "")
            if stack:
                stack.pop()
            statement = []
        elif c == ";":
            if at_namespace_scope:
                st = " ".join("".join(statement).split())
                m = re.match(r"using\s+namespace\s+([\w:]+)$", st)
                if m and m.group(1).lstrip(":") not in ALLOWED_DIRECTIVES and alone is None:
                    alone = f"its 'using namespace {m.group(1)}' would reach the files after it"
                found(declared_names(st), st)
            statement = []
        else:
            statement.append(c)
            if in_enum:
                enum_body.append(c)
    return names, helpers, alone


def header_names(folders):
    """The names the headers under the folders declare at namespace scope."""
    result = set()
    for folder in folders:
        for base, _, files in os.walk(folder):
            for name in files:
                if name.endswith((".h", ".hpp")):
                    result.update(key(n)[0] for n in scan(os.path.join(base, name))[0])
    return result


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


def path_hash(rel):
    return int.from_bytes(hashlib.sha1(rel.replace(os.sep, "/").encode()).digest()[:8], "big")


def jump(key, count):
    """The bucket of a key among count buckets (jump consistent hashing): one more bucket takes keys
    only from the others, about one in count of them, and moves none between the others."""
    bucket, candidate = -1, 0
    while candidate < count:
        bucket = candidate
        key = (key * 2862933555777941757 + 1) % 2**64
        candidate = int((bucket + 1) * (float(1 << 31) / float((key >> 33) + 1)))
    return bucket


def assign(files, batch):
    """Batches for one folder's sources: {path: batch number}. files: [(relative path, path, names)].

    A folder of n sources gets n / batch batches (rounded up). Sources are placed in the order of their
    hashes, each in its home batch (picked by its hash) or the next one with room and no clash; a
    source that fits nowhere opens a batch past the count.
    """
    count = max(1, -(-len(files) // batch))
    batches = [[{}, 0] for _ in range(count)]
    placed = {}
    for rel, path, names in sorted(files, key=lambda f: (path_hash(f[0]), f[0])):
        home = jump(path_hash(rel), count)
        order = [(home + i) % count for i in range(count)] + list(range(count, len(batches)))
        for number in order:
            taken, size = batches[number]
            if size < batch and not clashes(taken, names):
                break
        else:
            batches.append([{}, 0])
            number = len(batches) - 1
        add(batches[number][0], names)
        batches[number][1] += 1
        placed[path] = number
    return placed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--batch", type=int, default=8)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--headers", action="append", default=[],
                        help="a folder of the headers the sources include (repeatable)")
    parser.add_argument("--explain", action="store_true", help="say on standard error why each source is alone")
    parser.add_argument("sources")
    args = parser.parse_args()
    with open(args.sources, encoding="utf-8") as f:
        sources = sorted(line.strip() for line in f if line.strip().endswith((".cpp", ".cc", ".c")))
    headers = header_names(args.headers)
    folders = {}
    out = []
    for path in sources:
        rel = os.path.relpath(path, args.root)
        names, helpers, alone = scan(path)
        shadowing = sorted(helpers & headers)
        if shadowing and not alone:
            # A header a later file of the batch includes would find the helper beside its own name.
            alone = f"its helper '{shadowing[0]}' is named like a name of the project's headers"
        if alone:
            # A directive is against the rule for sources (docs/architecture.md): said at every configure.
            if args.explain or "using namespace" in alone:
                print(f"{rel}: compiled on its own: {alone}", file=sys.stderr)
            out.append((path, "-"))
            continue
        folder = rel.split(os.sep)[0] if os.sep in rel else ""
        folders.setdefault(folder, []).append((rel, path, names))
    for folder, files in sorted(folders.items()):
        placed = assign(files, args.batch)
        sizes = {}
        for number in placed.values():
            sizes[number] = sizes.get(number, 0) + 1
        tag = re.sub(r"\W", "_", folder) or "top"
        for rel, path, _ in files:
            number = placed[path]
            out.append((path, f"{args.prefix}_{tag}_{number}" if sizes[number] > 1 else "-"))
    for path, group in sorted(out):
        print(f"{path}\t{group}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
