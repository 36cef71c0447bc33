#!/usr/bin/python3
"""One command-line case run for real from a private folder (a hard link of corvx beside its content, so
that its save folder and logs are its own); a windowed run uses SDL's offscreen video. Usage:
  CommandLineRun.py CORVX CONTENT WORK CODE STDOUT STDERR FILES ARGS
CODE is the exit code expected; STDOUT a regular expression standard output must match ('.' matches a line
end too); STDERR the whole of standard error ("" for none; a backslash and "n" end a line); FILES the files
("|" between them) the run must have written; ARGS the arguments with "|" between them. In ARGS, STDOUT,
STDERR and FILES, @WORK@ stands for the case's folder, @CONTENT@ for the build's content folder and @SEMI@
for a semicolon. Before the run WORK holds level.xml (a level of the content),
kept.txt and link.png, a link to kept.txt that no run may write through; with BREAK=relative/path in the
environment, the content is a folder of links in which that file holds "not a picture" instead (with
BREAK_SIZE=N, a PNG header claiming NxN pixels). With EXPECT_LOG=TEXT the run's log files must hold TEXT.
With STDERR_PATTERN=1 STDERR is a regular expression the whole of standard error must match instead.
Prints "ok" when the run did what the case expects."""
import os
import re
import shutil
import subprocess
import sys

from XvfbDisplay import fail, private_folder

corvx, content, work, code, stdout, stderr, files, args = sys.argv[1:9]
binary, saves = private_folder(corvx, content, work)
broken = os.environ.get("BREAK")
if broken:
    # The content as a tree of links, but for the one file replaced.
    os.unlink(os.path.join(work, "content"))
    head, *rest = broken.split("/")
    source, target = content, os.path.join(work, "content")
    while True:
        os.makedirs(target)
        for name in os.listdir(source):
            if name != head:
                os.symlink(os.path.join(source, name), os.path.join(target, name))
        if not rest:
            with open(os.path.join(target, head), "wb") as out:
                if os.environ.get("BREAK_SIZE"):
                    # A PNG whose header claims BREAK_SIZE pixels on each side.
                    side = int(os.environ["BREAK_SIZE"]).to_bytes(4, "big")
                    out.write(b"\x89PNG\r\n\x1a\n" + (13).to_bytes(4, "big") + b"IHDR" + side + side +
                              b"\x08\x06\x00\x00\x00" + bytes(4))
                else:
                    out.write(b"not a picture")
            break
        source, target = os.path.join(source, head), os.path.join(target, head)
        head, *rest = rest
shutil.copy(os.path.join(content, "maps", "1_1.xml"), os.path.join(work, "level.xml"))
KEPT = "the player's own file\n"
with open(os.path.join(work, "kept.txt"), "w") as out:
    out.write(KEPT)
os.symlink(os.path.join(work, "kept.txt"), os.path.join(work, "link.png"))


def fill(text):
    return text.replace("@WORK@", work).replace("@CONTENT@", content).replace("@SEMI@", ";")


env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", NO_COLOR="1")
arguments = [fill(a) for a in args.split("|")]
done = subprocess.run([binary] + arguments, cwd=work, env=env, capture_output=True, text=True, timeout=600)
what = "corvx " + " ".join(arguments)
if done.returncode != int(code):
    fail(f"{what}: exit {done.returncode}, expected {code}\n{done.stdout}{done.stderr}")
if not re.search(fill(stdout), done.stdout, re.S):
    fail(f"{what}: standard output does not match '{fill(stdout)}':\n{done.stdout}")
expected_err = fill(stderr).replace("\\n", "\n")
if os.environ.get("STDERR_PATTERN") == "1":
    if not re.fullmatch(expected_err, done.stderr, re.S):
        fail(f"{what}: standard error is\n'{done.stderr}'\nexpected to match\n'{expected_err}'")
elif done.stderr != expected_err:
    fail(f"{what}: standard error is\n'{done.stderr}'\nexpected\n'{expected_err}'")
for name in filter(None, fill(files).split("|")):
    if not os.path.isfile(name) or os.path.getsize(name) == 0:
        fail(f"{what}: {name} was not written")
logged = os.environ.get("EXPECT_LOG")
if logged:
    folder = os.path.join(saves, "logs")
    text = "".join(open(os.path.join(folder, n), errors="replace").read() for n in sorted(os.listdir(folder)))
    if fill(logged) not in text:
        fail(f"{what}: the log file lacks '{fill(logged)}':\n{text}")
if open(os.path.join(work, "kept.txt")).read() != KEPT or not os.path.islink(os.path.join(work, "link.png")):
    fail(f"{what}: the file behind link.png was written")
print("ok")
