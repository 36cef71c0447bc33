#!/usr/bin/env python3
"""The configure and build stages of `make run`, `make build` and `make test`, each said in one line.

  build_steps.py configure BUILD_DIR [CMAKE_FLAGS...]
      Configures BUILD_DIR with Ninja when it has no build files yet, or when the flags differ from the
      ones `make` configured it with last (then from scratch: a flag left out goes back to its default).
      CMake's own output goes to BUILD_DIR/configure.log and is shown only when configuring fails.
  build_steps.py build BUILD_DIR JOBS [TARGET...]
      Builds the targets (all when none is named) and shows "building N of M" in place of the build's
      line per step; the compiler's messages and the content generator's pass through.

Every stage ends with one line saying what failed when it fails, and exits with 1.
"""
import os
import re
import shlex
import subprocess
import sys

PREFIX = "corvx: "
FLAGS_FILE = "make-flags.txt"  # the CMAKE_FLAGS the folder was last configured with by make
FAILED = "(configuring failed)"  # in FLAGS_FILE after a failed try
STATUS = re.compile(r"^\[(\d+)/(\d+)\] (.*)$")
CONTENT_STEP = "Generating game content"
# Ninja's own steps before the build proper (CMake checking its globs, configuring again): not counted.
OWN_STEPS = ("Re-checking globbed directories", "Re-running CMake")


def say(text):
    print(PREFIX + text, flush=True)


def fail(text):
    say(text)
    return 1


def configure(build, flags):
    record = os.path.join(build, FLAGS_FILE)
    wanted = shlex.join(flags)
    configured = os.path.exists(os.path.join(build, "build.ninja"))
    last = None
    if os.path.exists(record):
        with open(record, encoding="utf-8") as f:
            last = f.read().strip()
    if configured and (last == wanted or (last is None and not flags)):
        return 0  # a folder configured by hand and no flags asked for: left as it is
    command = ["cmake", "-S", ".", "-B", build, "-G", "Ninja"] + flags
    if configured and last is not None:
        command.insert(1, "--fresh")  # the old cache would keep a flag that is no longer given
        if last == FAILED:
            say(f"configuring {build}/ again from scratch: the last try failed")
        else:
            say(f"configuring {build}/ again: the flags changed from '{last}' to '{wanted}'")
    else:
        say(f"configuring {build}/" + (f" with {wanted}" if flags else ""))
    os.makedirs(build, exist_ok=True)
    log_path = os.path.join(build, "configure.log")
    with open(log_path, "w", encoding="utf-8") as log:
        status = subprocess.call(command, stdout=log, stderr=subprocess.STDOUT)
    if status != 0:
        with open(log_path, encoding="utf-8", errors="replace") as log:
            text = log.read()
        errors = text[text.find("CMake Error"):] if "CMake Error" in text else text[-3000:]
        sys.stdout.write(errors.rstrip() + "\n")
        # Whatever the flags, the next run configures from scratch: the cache is half made.
        with open(record, "w", encoding="utf-8") as f:
            f.write(FAILED + "\n")
        lines = [line.strip() for line in errors.splitlines() if line.strip()]
        where = lines[0].rstrip(":") if lines else ""
        what = lines[1] if len(lines) > 1 and lines[0].startswith("CMake Error") else where
        return fail(f"configuring {build}/ failed: {what} ({where}; the whole output: {log_path})")
    with open(record, "w", encoding="utf-8") as f:
        f.write(wanted + "\n")
    return 0


class Progress:
    """The "building N of M" line: rewritten in place on a terminal, every tenth of the way in a log."""

    def __init__(self, what):
        self.what = what
        self.terminal = sys.stdout.isatty()
        self.shown = False
        self.last_tenth = -1

    def update(self, done, total):
        text = f"{PREFIX}building {self.what}: {done} of {total}"
        if self.terminal:
            sys.stdout.write("\r\033[K" + text)
            self.shown = True
        else:
            tenth = done * 10 // max(total, 1)
            if tenth == self.last_tenth:
                return
            self.last_tenth = tenth
            sys.stdout.write(text + "\n")
        sys.stdout.flush()

    def clear(self):
        if self.shown:
            sys.stdout.write("\r\033[K")
            self.shown = False

    def end(self):
        if self.shown:
            sys.stdout.write("\n")
            self.shown = False


def build(build_dir, jobs, targets):
    what = "the game" if set(targets) <= {"corvx", "corvx_content"} and targets else (
        "the game and the tests" if targets else "everything")
    command = ["cmake", "--build", build_dir, "-j", str(jobs)]
    if targets:
        command += ["--target"] + targets
    env = dict(os.environ, NINJA_STATUS="[%f/%t] ")
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True,
                               errors="replace", bufsize=1)
    progress = Progress(what)
    failed = None
    first_error = None  # the first line of the failed step's messages that says "error"
    content_said = False
    counted = 0
    for line in process.stdout:
        line = line.rstrip("\n")
        m = STATUS.match(line)
        if m:
            done, total, description = int(m.group(1)), int(m.group(2)), m.group(3)
            if description.startswith(CONTENT_STEP):
                if not content_said:
                    progress.clear()
                    say("generating content (art, sounds and fonts), alongside the build")
                    content_said = True
                continue
            if description.startswith(OWN_STEPS):
                continue
            counted = max(counted, done)
            progress.update(done, total)
            continue
        if line.startswith("ninja: no work to do") or line.startswith("-- "):
            continue  # CMake's own progress when it configures again before the build
        if line.startswith("FAILED: ") and failed is None:
            failed = line[len("FAILED: "):].strip()
        elif failed is not None and first_error is None and re.search(r"\berror\b|undefined reference", line):
            first_error = line.strip()
        if line.startswith("ninja: build stopped"):
            continue
        progress.clear()
        print(line, flush=True)
    status = process.wait()
    progress.end()
    if status != 0:
        if first_error:
            return fail(f"building {what} failed: {first_error}")
        if failed:
            return fail(f"building {what} failed at {failed} (the messages above say why)")
        return fail(f"building {what} failed (cmake --build {build_dir} exited with {status})")
    say(f"built {what}" + ("" if counted else ": up to date"))
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "configure":
        return configure(argv[1], argv[2:])
    if len(argv) >= 3 and argv[0] == "build":
        return build(argv[1], argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
