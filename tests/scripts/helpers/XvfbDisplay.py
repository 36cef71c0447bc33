"""What the window runs share: a private folder to run from, a private Xvfb display, the stepped clock of a
scripted run, the way from the main menu to a pack on the strip and the way a check fails."""
import os
import random
import shutil
import socket
import subprocess
import sys
import time


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def stepped(args):
    """The arguments of a run with a last frame (--sdl-frames), stepped: one game tick of 1/60 s a drawn frame,
    unpaced, so that frame N is game time N/60 s however loaded the machine is and the run goes as fast as it
    draws. A run without a last frame (ended by a signal) stays paced to the wall clock."""
    args = list(args)
    return ["--sdl-fixed-step"] + args if "--sdl-frames" in args else args


def _answers(number):
    """Whether an X server listens on display NUMBER's socket (the abstract one clients try first, then the
    file)."""
    for address in ("\0/tmp/.X11-unix/X%d" % number, "/tmp/.X11-unix/X%d" % number):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(address)
            return True
        except OSError:
            pass
        finally:
            probe.close()
    return False


def start_display():
    """A new Xvfb server (1920x1080, 24 bits); the server and ":N". N is drawn at random from a wide range
    rather than the lowest free number: a number another run has just given up can still be in the middle of
    its server's shutdown, which removes the socket files a new server on that number has made. A number in
    use, a server that never reports ready or one that does not answer on its socket is tried again on
    another number. The server never resets: by default it starts over when its last client leaves, and a
    run started in that moment (the next start after a crash, say) finds no display."""
    draw = random.Random(os.getpid() ^ time.time_ns())
    for _ in range(20):
        number = draw.randrange(1000, 30000)
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-displayfd", str(write), "-screen", "0", "1920x1080x24",
                                   "-nolisten", "tcp", "-noreset"],
                                  pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        told = b""
        deadline = time.time() + 20
        while not told.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            told += chunk
        os.close(read)
        if told.strip() == str(number).encode() and server.poll() is None and _answers(number):
            return server, ":%d" % number
        stop_display(server)
    fail("Xvfb did not start on any of 20 display numbers")


def stop_display(server):
    """Ends an Xvfb server and waits until it is gone, so that its shutdown is over before the run ends."""
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(timeout=15)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def private_folder(corvx, content, work, left_out=()):
    """A fresh WORK holding a hard link of corvx (a copy where links cannot be made), its own save folder
    and the content beside it: a link to the whole folder, or with `left_out` a folder of links to all but
    those entries. Answers the program's path and the save folder."""
    shutil.rmtree(work, ignore_errors=True)
    saves = os.path.join(work, "Corvanta_SaveData")
    os.makedirs(saves)
    binary = os.path.join(work, "corvx")
    try:
        os.link(corvx, binary)
    except OSError:
        shutil.copy2(corvx, binary)
    if left_out:
        os.makedirs(os.path.join(work, "content"))
        for name in os.listdir(content):
            if name not in left_out:
                os.symlink(os.path.join(content, name), os.path.join(work, "content", name))
    else:
        os.symlink(content, os.path.join(work, "content"))
    return binary, saves


def strip_tap_frame(index):
    """The frame of the tap on pack INDEX (counted from 0) in strip_to_pack's input."""
    return 1260 + 100 * (index // 2 + index % 2) + 50


def strip_to_pack(index):
    """The scripted input from the main menu to pack INDEX (counted from 0): Play, the pack strip swiped along
    two boxes a swipe from frame 1260 (one box more for an odd count) and, 150 frames after the last swipe, a
    tap on the pack, now the middle box (on strip_tap_frame)."""
    inputs, frame = ["--sdl-tap", "1100:0.5,0.67"], 1260
    for _ in range(index // 2):
        inputs += ["--sdl-swipe", f"{frame}:0.75,0.5,0.25,0.5"]
        frame += 100
    if index % 2:
        inputs += ["--sdl-swipe", f"{frame}:0.625,0.5,0.375,0.5"]
    return inputs + ["--sdl-tap", f"{strip_tap_frame(index)}:0.5,0.5"]
