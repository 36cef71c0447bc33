#!/usr/bin/env python3
"""The batch chooser (cmake/unity_groups.py) on small source folders written for each case: which
pairs of files it keeps apart, which it lets share a batch, which files it compiles alone, and how
few files move when one is added. Prints "ok" when every case holds."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(sys.argv[1], "cmake", "unity_groups.py")

# name | first file | second file | whether the two may share a batch
PAIRS = [
    ("EnumeratorAndConstant", "namespace { enum Speed { Slow, Fast }; }",
     "namespace { constexpr int Fast = 2; }", False),
    ("AnonymousEnumeratorAndFunction", "enum { Fast = 1 };", "namespace { int Fast() { return 2; } }", False),
    ("TypedEnumeratorAndVariable", "namespace corvx { enum Pack : int { Neither, Both }; }",
     "namespace corvx { namespace { const char* Neither = \"\"; } }", False),
    ("ScopedEnumeratorsStayInside", "namespace { enum class Speed { Slow, Fast }; }",
     "namespace { constexpr int Fast = 2; }", True),
    ("ClassEnumeratorsStayInside", "namespace { struct Car { enum { Fast }; }; }",
     "namespace { constexpr int Fast = 2; }", True),
    ("SameOperatorSameOperands",
     "namespace { bool operator<(const std::string&, const std::vector<int>&) { return true; } }",
     "namespace { bool operator<(std::string a, std::vector<int> b) { return false; } }", False),
    ("OperatorsForOtherTypes",
     "namespace { struct A {}; std::ostream& operator<<(std::ostream& os, const A&) { return os; } }",
     "namespace { struct B {}; std::ostream& operator<<(std::ostream& os, const B& b) { return os; } }", True),
    ("SecondVariableOfADeclaration", "namespace { constexpr int kA = 1, kB = 2; }",
     "namespace { int kB() { return 3; } }", False),
    ("SameHelper", "namespace { int Twice(int x) { return 2 * x; } }",
     "static int Twice(int x) { return x + x; }", False),
    ("DifferentHelpers", "namespace { int Twice(int x) { return 2 * x; } }",
     "namespace { int Thrice(int x) { return 3 * x; } }", True),
    ("SameUsingDeclaration", "using std::string;", "using std::string;", True),
    ("MembersOutOfLine", "int Car::Fast() { return 1; }", "int Bus::Fast() { return 2; }", True),
]

# name | file | whether it is compiled alone
ALONE = [
    ("Macro", "#define TWICE(x) ((x) * 2)\nint a;", True),
    ("StdDirective", "using namespace std;\nint a;", True),
    ("DirectiveInANamespace", "namespace corvx { using namespace std::filesystem; }", True),
    ("ProjectDirective", "using namespace corvx;\nusing namespace corvx::testing;\nint a;", False),
    ("ClockDirective", "using namespace std::chrono;\nusing namespace std::chrono_literals;\nint a;", False),
    ("DirectiveInAFunction", "int a() {\n    using namespace std;\n    return 1;\n}", False),
    ("HelperNamedLikeAHeadersClass", "namespace corvx {\nnamespace {\nint Animation() { return 1; }\n}\n}", True),
    ("HelperNamedLikeNothingOfTheHeaders", "namespace corvx {\nnamespace {\nint Frames() { return 1; }\n}\n}", False),
    ("HeadersFunctionDefined", "namespace corvx {\nint Animation() { return 1; }\n}", False),
]


def groups(folder, files):
    """{file name: group} for the files (name -> text) written into folder/part/."""
    part = os.path.join(folder, "part")
    os.makedirs(part, exist_ok=True)
    for name in os.listdir(part):
        os.remove(os.path.join(part, name))
    for name, text in files.items():
        with open(os.path.join(part, name), "w", encoding="utf-8") as f:
            f.write(text + "\n")
    listing = os.path.join(folder, "sources.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("".join(os.path.join(part, name) + "\n" for name in files))
    headers = os.path.join(folder, "include")
    os.makedirs(headers, exist_ok=True)
    with open(os.path.join(headers, "Animation.h"), "w", encoding="utf-8") as f:
        f.write("namespace corvx {\nclass Animation;\n}\n")
    out = subprocess.run([sys.executable, SCRIPT, "--root", folder, "--headers", headers, "--prefix", "t", listing],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        path, group = line.split("\t")
        result[os.path.basename(path)] = group
    return result


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, first, second, together in PAIRS:
            # A third file with nothing in common makes a batch for whichever of the pair can join it.
            g = groups(folder, {"A.cpp": first, "B.cpp": second, "C.cpp": "namespace { int Unrelated; }"})
            shared = g["A.cpp"] != "-" and g["A.cpp"] == g["B.cpp"]
            if shared != together:
                failures.append(f"{name}: {'apart' if together else 'in one batch'}: {g}")
        for name, text, alone in ALONE:
            g = groups(folder, {"A.cpp": text, "B.cpp": "namespace { int Other; }"})
            if (g["A.cpp"] == "-") != alone:
                failures.append(f"{name}: {'batched' if alone else 'alone'}: {g}")
        # Adding a file at the front of a folder of 60 leaves the others where they were, but for a few.
        files = {f"File{i:02d}.cpp": f"namespace {{ int Helper{i}; }}" for i in range(60)}
        before = groups(folder, files)
        after = groups(folder, dict(files, **{"AAAFirst.cpp": "namespace { int First; }"}))
        moved = [name for name in files if before[name] != after[name]]
        if len(moved) > 4:
            failures.append(f"Stability: a new file moved {len(moved)} of 60 files: {moved}")
        if len(set(before.values()) - {"-"}) < 60 // 8:
            failures.append(f"Stability: 60 files in only {len(set(before.values()))} batches: {before}")
    for failure in failures:
        print(failure)
    if not failures:
        print("ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
