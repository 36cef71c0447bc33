#!/usr/bin/python3
"""Runs the windowed corvx on a private Xvfb display from a private folder (a hard link of corvx beside a
link to the content, so that its save folder and logs are its own) and checks one behaviour. MODE:
  screenshot - the third frame is written as a PNG of the window's size, the summary line names the screen
  lose       - an injected loss at frame 2 is recovered on a new device and the run goes on to its limit
  abandon    - five losses without a presented frame give up with the message and end normally
  marker     - a kind named in renderer.txt is skipped once, and the marker is empty after the start
  sigterm    - SIGTERM ends the run normally: summary line, exit 0, preferences written
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

corvx, content, work, mode = sys.argv[1:5]
SIZE = (1280, 720)  # the window on a 1920x1080 desktop


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def start_display():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.time() + 20
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        server.kill()
        fail("Xvfb did not start")
    return server, ":" + number.decode().strip()


shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, "Corvanta_SaveData"))
binary = os.path.join(work, "corvx")
try:
    os.link(corvx, binary)
except OSError:
    shutil.copy2(corvx, binary)
os.symlink(content, os.path.join(work, "content"))
saves = os.path.join(work, "Corvanta_SaveData")
marker = os.path.join(saves, "renderer.txt")

server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)


def run(args, timeout=120):
    done = subprocess.run([binary] + args, cwd=work, env=env, capture_output=True, text=True, timeout=timeout)
    return done.returncode, summary(done.stdout), done.stdout + done.stderr


# Log lines below error level share standard output with the summary line, which comes last.
def summary(out):
    lines = out.splitlines(keepends=True)
    return lines[-1] if lines else ""


def expect_in(text, piece, what):
    if piece not in text:
        fail(f"{what} lacks '{piece}':\n{text}")


def probe(path):
    from PIL import Image
    return Image.open(path).convert("RGBA")


try:
    if mode == "screenshot":
        shot = os.path.join(work, "f.png")
        code, out, err = run(["--renderer", "software", "--sdl-frames", "3", "--sdl-screenshot", shot])
        if code != 0 or out != "[sdl] presented 3 frames; active controller = startup\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        image = probe(shot)
        if image.size != SIZE:
            fail(f"screenshot of {image.size}, the window is {SIZE}")
        # The start-up screen's white page fills the frame from edge to edge.
        for x, y in [(0, 0), (1279, 0), (1279, 719), (0, 719)]:
            if image.getpixel((x, y)) != (255, 255, 255, 255):
                fail(f"pixel {(x, y)} is {image.getpixel((x, y))}")
        expect_in(err, "Sdl.Host Renderer Software, audio ", "the log")
        expect_in(err, "Sdl.Host First frame after", "the log")
    elif mode == "lose":
        code, out, err = run(["--renderer", "software", "--sdl-frames", "6", "--sdl-lose-device", "2"])
        if code != 0 or out != "[sdl] presented 6 frames; active controller = startup\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Device lost: Loss injected at frame 2.", "the log")
        expect_in(err, "Recovered on Software at frame 2:", "the log")
        if err.count("Adapter type=software") != 2:
            fail("the loss did not make a new device:\n" + err)
    elif mode == "abandon":
        args = ["--renderer", "software", "--sdl-frames", "10"]
        for _ in range(5):
            args += ["--sdl-lose-device", "3"]
        code, out, err = run(args)
        if code != 0 or out != "[sdl] presented 3 frames; active controller = startup\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        if err.count("Recovered on Software at frame 3") != 4:
            fail("expected four replacements before giving up:\n" + err)
        expect_in(err, "The graphics device was replaced 4 times without any of them drawing a frame.", "the log")
    elif mode == "marker":
        with open(marker, "w") as f:
            f.write("OpenGL\n")
        code, out, err = run(["--sdl-frames", "1"])
        if code != 0 or not out.startswith("[sdl] presented 1 frames"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Renderer Software, audio ", "a start after an OpenGL crash")
        expect_in(err, "Rejected Vulkan: Vulkan device is not available", "the log")
        if "Rejected OpenGL" in err or "type=unknown" in err:
            fail("OpenGL was tried although the marker named it:\n" + err)
        if open(marker).read() != "":
            fail("the marker was not cleared by the successful start")
        # The start after that tries OpenGL again (it is used when it works on this machine).
        code, out, err = run(["--sdl-frames", "1"])
        if code != 0:
            fail(f"second start: exit {code}\n{err}")
        if "Renderer OpenGL" not in err and "Rejected OpenGL" not in err:
            fail("the second start did not try OpenGL:\n" + err)
    elif mode == "sigterm":
        child = subprocess.Popen([binary], cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        log = os.path.join(saves, "logs")
        deadline = time.time() + 60
        booted = False
        while time.time() < deadline and not booted:
            time.sleep(0.2)
            for name in os.listdir(log) if os.path.isdir(log) else []:
                with open(os.path.join(log, name)) as f:
                    booted = booted or "First frame after" in f.read()
        if not booted:
            child.kill()
            fail("the window never presented a frame")
        child.send_signal(signal.SIGTERM)
        out, err = child.communicate(timeout=60)
        out, err = summary(out), out + err
        if child.returncode != 0 or not out.startswith("[sdl] presented "):
            fail(f"exit {child.returncode}, standard output '{out}'\n{err}")
        prefs = os.path.join(saves, "qvr_preferences.json")
        if not os.path.exists(prefs):
            fail("the preferences were not written on SIGTERM")
        json.load(open(prefs))
        leftovers = [n for n in os.listdir(saves) if n.endswith(".tmp")]
        if leftovers:
            fail(f"a save was left half-written: {leftovers}")
    else:
        fail("unknown mode " + mode)
finally:
    server.terminate()
    server.wait()
print("ok")
