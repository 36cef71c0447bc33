#!/usr/bin/env python3
"""Builds the game's content folder: generated art, sounds and data, then the hand-written content/ on top."""
import argparse
import ast
import hashlib
import inspect
import json
import multiprocessing
import os
import shutil
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import PIL  # noqa: E402
import animations  # noqa: E402
import art_candy  # noqa: E402,F401  (each art module registers its atlases)
import art_hats  # noqa: E402,F401
import art_level  # noqa: E402,F401
import art_mech  # noqa: E402,F401
import art_menu  # noqa: E402,F401
import art_monster  # noqa: E402,F401
import art_rockets  # noqa: E402,F401  (after art_mech: redraws the rocket and the water)
import art_skins  # noqa: E402
import art_tubes  # noqa: E402,F401
import backgrounds  # noqa: E402
import canvas  # noqa: E402
import check  # noqa: E402
import linebreak  # noqa: E402
import movies  # noqa: E402
import names  # noqa: E402
import sounds  # noqa: E402
from atlas import ATLASES, REGISTERED_IN, write_atlas  # noqa: E402
from names import FONT_FILES  # noqa: E402

MANIFEST = ".generated.json"  # what each recipe last wrote into the output folder, and from what
CACHE_FORMAT = 1  # bump when the meaning of a manifest entry changes
# Names in names.py whose values come from Resources.h or quad_counts.json rather than from names.py itself.
TABLES = ("REGISTRY", "BACKGROUNDS", "SOUNDS", "MUSIC", "FONTS", "IMAGE_MIN_QUADS")

_out = ""


def _atlas_job(name):
    return write_atlas(name, ATLASES[name](), os.path.join(_out, "images"))


def _background_job(name):
    return backgrounds.write(name, _out)


def _sound_job(name):
    sounds.write(name, _out)


def _animations_job(_):
    animations.write_all(os.path.join(_out, "images", "animations"))


def _skins_job(_):
    art_skins.write_all(os.path.join(_out, "images", "animations"))


def _cursors_job(_):
    backgrounds.write_cursors(_out)


def _fonts_job(_):
    copy_fonts(_out)


def _movie_job(name):
    movies.write(name, _out)


def copy_hand_written(source_root: str, out: str) -> None:
    src = os.path.join(source_root, "content")
    for dirpath, _dirnames, filenames in os.walk(src):
        rel = os.path.relpath(dirpath, src)
        target_dir = os.path.normpath(os.path.join(out, rel))
        os.makedirs(target_dir, exist_ok=True)
        for name in filenames:
            if name == ".keep":
                continue
            shutil.copyfile(os.path.join(dirpath, name), os.path.join(target_dir, name))
    # Short asides in parentheses stay whole, and Japanese and Chinese, which have no spaces to break lines
    # at, get the layout's silent breaks.
    for lang in names.LANGUAGES:
        path = os.path.join(out, "locales", lang + ".json")
        if os.path.exists(path):
            linebreak.break_locale_file(path, lang)


# The licence texts shipped beside the fonts (Bitstream Vera terms for DejaVu, Apache 2.0 for Droid Sans
# Fallback, SIL OFL 1.1 for Nanum): each lets the font be copied with the game as long as its text goes along.
FONT_LICENSES = {
    "LICENSE-DejaVu.txt": ["/usr/share/doc/fonts-dejavu-core/copyright"],
    "LICENSE-DroidSansFallback.txt": ["/usr/share/doc/fonts-droid-fallback/copyright",
                                      "/usr/share/common-licenses/Apache-2.0"],
    "LICENSE-Nanum.txt": ["/usr/share/doc/fonts-nanum/copyright"],
}


def copy_fonts(out: str) -> None:
    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts, exist_ok=True)
    for name, path in FONT_FILES.items():
        shutil.copyfile(path, os.path.join(fonts, name))
    for name, paths in FONT_LICENSES.items():
        with open(os.path.join(fonts, name), "wb") as fh:
            for path in paths:
                with open(path, "rb") as src:
                    fh.write(src.read().rstrip(b"\n") + b"\n\n")


class Recipe:
    """One unit of generated output: the function that writes it, the files it writes and the generator
    modules its drawing comes from (each with everything it imports)."""

    def __init__(self, key, run, arg, outputs, modules=(), extra="", dims=None):
        self.key, self.run, self.arg, self.outputs = key, run, arg, outputs
        self.modules, self.extra, self.dims = tuple(modules), extra, dims


def recipes():
    """Every recipe, largest first so that the pool finishes evenly. The output paths are those the writers
    use; a recipe that does not write all of its paths stops the run."""
    out = []
    for name in sorted(ATLASES, key=lambda n: (-art_weight(n), n)):
        out.append(Recipe("atlas:" + name, _atlas_job, name, [f"images/{name}.png", f"images/{name}.json"],
                          {ATLASES[name].__module__, REGISTERED_IN[name]}, dims=name))
    for name in backgrounds.NAMES:
        out.append(Recipe("background:" + name, _background_job, name, [f"images/backgrounds/{name}.png"],
                          ["backgrounds"], dims="backgrounds/" + name))
    for name in sounds.NAMES:
        path = f"sounds/{name[6:]}.wav" if name.startswith("music:") else f"sounds/sfx/{name}.wav"
        out.append(Recipe("sound:" + name, _sound_job, name, [path], ["sounds"]))
    for name in movies.NAMES:
        out.append(Recipe("movie:" + name, _movie_job, name, [f"video_hd/{name}.mp4"], ["movies"]))
    out.append(Recipe("animations", _animations_job, None,
                      ["images/animations/" + f for f in sorted(animations.FILES)], ["animations"]))
    out.append(Recipe("skins", _skins_job, None,
                      ["images/animations/" + f for f in sorted(art_skins.FILES)], ["art_skins"]))
    out.append(Recipe("cursors", _cursors_job, None, ["images/cursor.png", "images/cursor_active.png"],
                      ["backgrounds"]))
    # The font files themselves are part of every key (see environment()).
    out.append(Recipe("fonts", _fonts_job, None, ["fonts/" + f for f in sorted(FONT_FILES) + sorted(FONT_LICENSES)],
                      extra=json.dumps([FONT_FILES, FONT_LICENSES], sort_keys=True) + inspect.getsource(copy_fonts)))
    return out


def art_weight(name: str) -> int:
    return 2 if name.startswith("char_") else (0 if name.startswith("candies/") else 1)


class Sources:
    """The generator's own modules: their bytes, the generator modules they import and the registry tables
    they read. A table a module only turns into its job list (`NAMES = ...`) is not read by any one job:
    adding a name adds a job and leaves the others alone."""

    def __init__(self):
        self._modules, self._digests, self._runners = {}, {}, {}

    def module(self, name):
        if name not in self._modules:
            path = os.path.join(HERE, name + ".py")
            with open(path, "rb") as fh:
                data = fh.read()
            self._modules[name] = (data,) + _scan(ast.parse(data, path))
        return self._modules[name]

    def closure(self, modules):
        seen, todo = set(), list(modules)
        while todo:
            name = todo.pop()
            if name not in seen:
                seen.add(name)
                todo += self.module(name)[1]
        return sorted(seen)

    def code_digest(self, modules):
        """Digest of the modules' code with everything they import and of the registry tables they read."""
        key = frozenset(modules)
        if key not in self._digests:
            h = hashlib.sha256()
            tables = set()
            for name in self.closure(modules):
                data, _imports, reads = self.module(name)
                _put(h, name, data)
                tables |= reads
            for table in sorted(tables):
                _put(h, table, json.dumps(getattr(names, table), sort_keys=True))
            self._digests[key] = h.hexdigest()
        return self._digests[key]

    def digest(self, recipe, environment):
        if recipe.run not in self._runners:
            self._runners[recipe.run] = inspect.getsource(recipe.run)
        h = hashlib.sha256()
        _put(h, CACHE_FORMAT, recipe.key, environment, self._runners[recipe.run], recipe.extra,
             self.code_digest(recipe.modules))
        return h.hexdigest()


def _put(h, *values):
    for value in values:
        b = value if isinstance(value, bytes) else str(value).encode()
        h.update(len(b).to_bytes(8, "little") + b)


def _is_generator_module(name):
    return os.path.exists(os.path.join(HERE, name + ".py"))


def _statements(tree):
    """Every statement, however nested (imports are statements; expressions are not looked into)."""
    todo = [tree]
    while todo:
        node = todo.pop()
        yield node
        todo += [n for n in ast.iter_child_nodes(node) if not isinstance(n, ast.expr)]


def _scan(tree):
    """(generator modules imported, registry tables read) of one module."""
    imports, aliases, module_aliases = set(), {}, set()
    for node in _statements(tree):
        if isinstance(node, ast.Import):
            for a in node.names:
                if _is_generator_module(a.name):
                    imports.add(a.name)
                if a.name == "names":
                    module_aliases.add(a.asname or a.name)
        elif isinstance(node, ast.ImportFrom) and not node.level and node.module:
            if _is_generator_module(node.module):
                imports.add(node.module)
            if node.module == "names":
                for a in node.names:
                    if a.name == "*":
                        aliases.update({t: t for t in TABLES})
                    elif a.name in TABLES:
                        aliases[a.asname or a.name] = a.name

    reads, job_list, names_used = set(), set(), False
    if not aliases and not module_aliases:
        return imports, reads
    for stmt in tree.body:
        found, uses_names = set(), False
        for n in ast.walk(stmt):
            if isinstance(n, ast.Name):
                if n.id in aliases:
                    found.add(aliases[n.id])
                uses_names |= n.id == "NAMES"
            elif (isinstance(n, ast.Attribute) and isinstance(n.value, ast.Name) and n.value.id in module_aliases
                  and n.attr in TABLES):
                found.add(n.attr)
        if (isinstance(stmt, ast.Assign) and len(stmt.targets) == 1 and isinstance(stmt.targets[0], ast.Name)
                and stmt.targets[0].id == "NAMES"):
            job_list |= found
        else:
            reads |= found
            names_used |= uses_names
    if names_used:  # the module's own code looks at its job list, so every job depends on all of it
        reads |= job_list
    return imports, reads


def environment():
    """What the drawing depends on outside the generator: Python, Pillow, zlib and the font files (by size and
    time, as a font package update changes them)."""
    h = hashlib.sha256()
    h.update(repr((sys.version_info[:3], PIL.__version__, zlib.ZLIB_RUNTIME_VERSION)).encode())
    fonts = set(FONT_FILES.values()) | {v for k, v in vars(canvas).items() if k.startswith("FONT_")
                                        and isinstance(v, str)}
    for path in sorted(fonts):
        st = os.stat(path) if os.path.exists(path) else None
        _put(h, path, (st.st_size, st.st_mtime_ns) if st else "missing")
    return h.hexdigest()


def _load_manifest(path):
    try:
        with open(path, encoding="utf-8") as fh:
            data = json.load(fh)
    except (OSError, ValueError):
        return {}
    if not isinstance(data, dict) or data.get("format") != CACHE_FORMAT or not isinstance(data.get("recipes"), dict):
        return {}
    return data["recipes"]


def _save_manifest(path, entries):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as fh:
        json.dump({"format": CACHE_FORMAT, "recipes": entries}, fh, indent=1, sort_keys=True)
        fh.write("\n")
    os.replace(tmp, path)


def _write_dimensions(out, todo, entries):
    dims = {r.dims: {"w": entries[r.key]["size"][0], "h": entries[r.key]["size"][1]} for r in todo if r.dims}
    text = json.dumps({"images": dims}, indent=1, sort_keys=True) + "\n"
    path = os.path.join(out, "images", "image_dimensions.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8", newline="\n") as fh:
            if fh.read() == text:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(text)


def generate(out: str, force: bool = False):
    """Runs every recipe whose key or outputs changed since it last wrote into `out` (all of them with
    `force`); removes what no recipe writes any more. Returns the keys of the recipes that ran and the count
    of all recipes."""
    global _out
    _out = out
    manifest = os.path.join(out, MANIFEST)
    previous = _load_manifest(manifest)
    if os.path.exists(os.path.join(out, ".generated")):  # the stamp of the old all-or-nothing cache
        os.remove(os.path.join(out, ".generated"))
    todo = recipes()
    sources, env = Sources(), environment()
    kept, stale = {}, []
    for r in todo:
        digest = sources.digest(r, env)
        entry = previous.get(r.key)
        if (not force and entry and entry.get("digest") == digest and entry.get("outputs") == r.outputs
                and all(os.path.exists(os.path.join(out, o)) for o in r.outputs)):
            kept[r.key] = entry
        else:
            stale.append((r, digest))
    # A resource that was removed or renamed: delete what its recipe wrote, so nothing reads an old file.
    wanted = {o for r in todo for o in r.outputs}
    for entry in previous.values():
        for o in entry.get("outputs", []):
            rel = os.path.normpath(o)
            if o not in wanted and not os.path.isabs(rel) and not rel.startswith("..") \
                    and os.path.isfile(os.path.join(out, rel)):
                os.remove(os.path.join(out, rel))
    # Forget what is about to be redrawn before drawing it: an interrupted run must not leave a half-written
    # or outdated file that the manifest vouches for.
    if kept != previous:
        _save_manifest(manifest, kept)
    if stale:
        for r, _ in stale:
            for o in r.outputs:
                os.makedirs(os.path.dirname(os.path.join(out, o)), exist_ok=True)
        try:
            with multiprocessing.get_context("fork").Pool(min(len(stale), len(os.sched_getaffinity(0)) or 1)) as pool:
                for k, result in pool.imap_unordered(_run, enumerate((r.run, r.arg) for r, _ in stale)):
                    r, digest = stale[k]
                    missing = [o for o in r.outputs if not os.path.exists(os.path.join(out, o))]
                    if missing:
                        raise SystemExit(f"content generator: {r.key} did not write {', '.join(missing)}")
                    kept[r.key] = {"digest": digest, "outputs": r.outputs}
                    if r.dims:
                        kept[r.key]["size"] = list(result)
        finally:  # an interrupted run keeps what it finished
            _save_manifest(manifest, kept)
    _write_dimensions(out, todo, kept)
    return [r.key for r, _ in stale], len(todo)


def _run(job):
    k, (fn, arg) = job
    return k, fn(arg)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="repository root")
    parser.add_argument("--out", required=True, help="content folder to write")
    parser.add_argument("--no-check", action="store_true", help="skip the self-check at the end")
    parser.add_argument("--force", action="store_true", help="redraw everything, whatever the manifest says")
    parser.add_argument("--verbose", action="store_true", help="list the recipes that ran")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    ran, total = generate(args.out, args.force)
    if args.verbose:
        print(f"content generator: {len(ran)} of {total} recipes ran" + "".join("\n  " + k for k in ran[:20])
              + ("\n  ..." if len(ran) > 20 else ""))
    copy_hand_written(args.source, args.out)
    if not args.no_check:
        problems = check.run(args.out)
        for p in problems:
            print("content check: " + p, file=sys.stderr)
        if problems:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
