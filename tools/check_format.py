#!/usr/bin/env python3
"""Checks that the C++ sources follow the repository's .clang-format: runs clang-format in dry-run mode
over every .cpp and .h file under src/, tests/, bench/ and fuzz/ (or the files given) and lists each
file it would change.

Usage: check_format.py [--root DIR] [--clang-format PATH] [FILE ...]
Exit status 0 when every file is formatted, 1 with one line per file otherwise, 2 when clang-format
cannot be run. `make format` rewrites the files in place.
"""
import argparse
import os
import shutil
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "fuzz")


def sources(root):
    found = []
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    found.append(os.path.join(base, name))
    return found


def unformatted(tool, root, files):
    bad = []
    # One clang-format process per chunk: starting it per file costs more than the formatting.
    for start in range(0, len(files), 200):
        chunk = files[start:start + 200]
        run = subprocess.run([tool, "--dry-run", "--Werror", "--style=file"] + chunk, cwd=root,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if run.returncode == 0:
            continue
        for line in run.stderr.splitlines():
            # "path:line:col: error: code should be clang-formatted [-Wclang-format-violations]"
            if "clang-format-violations" in line:
                path = line.split(":", 1)[0]
                if path not in bad:
                    bad.append(path)
        if not bad and run.returncode != 0:
            sys.stderr.write(run.stderr)
            sys.exit(2)
    return bad


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--clang-format", default=shutil.which("clang-format") or "clang-format")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = [os.path.abspath(f) for f in args.files] or sources(args.root)
    try:
        bad = unformatted(args.clang_format, args.root, files)
    except OSError as error:
        print(f"cannot run clang-format: {error}", file=sys.stderr)
        return 2
    for path in bad:
        print(f"{os.path.relpath(path, args.root)}: not formatted (run `make format`)")
    if bad:
        print(f"{len(bad)} file(s) not formatted")
        return 1
    print(f"{len(files)} file(s) formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
