"""What the window runs share: a private folder to run from, a private Xvfb display, the stepped clock of a
scripted run, the way from the main menu to a pack on the strip, the colours a screenshot is looked at for
and the way a check fails."""
import os
import random
import shutil
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time


# The Xvfb servers this run started and has not stopped yet: a failure looks at them first.
_servers = []


def fail(message):
    """Ends the run as failed. When the run's own display is what failed (its Xvfb has ended or no longer
    answers a client, or the game says it found no server on it), that is said instead, with Xvfb's own
    messages: a broken test display is the test machine's failure, not the game's."""
    for server in list(_servers):
        trouble = display_trouble(server)
        if trouble or "Could not open the display" in message:
            message = (f"the run's own display {server.display} failed, not the game: "
                       f"{trouble or 'the server answers, yet the game found none there'}\n"
                       f"Xvfb's messages:\n{xvfb_messages(server)}\nThe game's report: {message}")
            break
    print("FAILED: " + message)
    sys.exit(1)


def stepped(args):
    """The arguments of a run with a last frame (--sdl-frames), stepped: one game tick of 1/60 s a drawn frame,
    unpaced, so that frame N is game time N/60 s however loaded the machine is and the run goes as fast as it
    draws. A run without a last frame (ended by a signal) stays paced to the wall clock."""
    args = list(args)
    return ["--sdl-fixed-step"] + args if "--sdl-frames" in args else args


def _greets(address, timeout):
    """Whether an X server at the socket ADDRESS accepts a client: the connection set-up of the X protocol
    (no authorisation, as the game's library sends to a server without an authority file) answered with
    success. A socket that only accepts (a server still starting, or one that is shutting down) is not
    enough. None when nothing listens there."""
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    probe.settimeout(timeout)
    try:
        probe.connect(address)
    except (FileNotFoundError, ConnectionRefusedError):
        probe.close()
        return None
    except OSError:
        probe.close()
        return False
    try:
        probe.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
        head = b""
        while len(head) < 8:
            chunk = probe.recv(8 - len(head))
            if not chunk:
                return False
            head += chunk
        return head[0] == 1
    except OSError:
        return False
    finally:
        probe.close()


def _answers(number, timeout=30):
    """Whether the X server of display NUMBER greets a client where the game's X library looks for it: the
    abstract socket first, the file only when nothing listens on the abstract one."""
    greeted = _greets("\0/tmp/.X11-unix/X%d" % number, timeout)
    if greeted is None:
        greeted = _greets("/tmp/.X11-unix/X%d" % number, timeout)
    return bool(greeted)


def xvfb_messages(server):
    """What the Xvfb SERVER wrote so far (its standard error)."""
    try:
        server.messages.flush()
        server.messages.seek(0)
        text = server.messages.read().decode(errors="replace").strip()
    except (OSError, ValueError):
        return "(unreadable)"
    return text or "(nothing)"


def display_trouble(server):
    """Why the display of an Xvfb SERVER started by start_display cannot take a client now, or None."""
    if server.poll() is not None:
        return f"Xvfb ended with {server.returncode}"
    if not _answers(server.number, timeout=10):
        return "Xvfb runs but does not greet a client on its socket"
    return None


def start_display():
    """A new Xvfb server (1920x1080, 24 bits); the server and ":N". N is drawn at random from a wide range
    rather than the lowest free number: a number another run has just given up can still be in the middle of
    its server's shutdown, which removes the socket files a new server on that number has made. The server
    counts as started once it has said it is ready and greets a client with the X protocol's set-up where
    the game looks for it; a number in use, or a server that ends or never gets there, is tried again on
    another number. The server never resets: by default it starts over when its last client leaves (the check's own
    connection is one), and a run started in that moment finds no display. Its messages are kept for a
    failure to show (xvfb_messages)."""
    draw = random.Random(os.getpid() ^ time.time_ns())
    tried = []
    for _ in range(20):
        number = draw.randrange(1000, 30000)
        read, write = os.pipe()
        messages = tempfile.TemporaryFile()
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-displayfd", str(write), "-screen", "0", "1920x1080x24",
                                   "-nolisten", "tcp", "-noreset"],
                                  pass_fds=[write], stdout=subprocess.DEVNULL, stderr=messages)
        server.messages, server.number, server.display = messages, number, ":%d" % number
        os.close(write)
        told = b""
        # However slow a loaded machine: the server says it is ready or ends (which closes the pipe).
        deadline = time.time() + 120
        while not told.endswith(b"\n") and time.time() < deadline:
            if not select.select([read], [], [], 1)[0]:
                continue
            chunk = os.read(read, 16)
            if not chunk:
                break
            told += chunk
        os.close(read)
        if told.strip() == str(number).encode() and server.poll() is None and _answers(number):
            _servers.append(server)
            return server, server.display
        tried.append(f":{number}: {display_trouble(server) or 'not ready in time'}: {xvfb_messages(server)}")
        stop_display(server)
    print("FAILED: Xvfb did not start on any of 20 display numbers:\n" + "\n".join(tried))
    sys.exit(1)


def stop_display(server):
    """Ends an Xvfb server and waits until it is gone, so that its shutdown is over before the run ends."""
    if server in _servers:
        _servers.remove(server)
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(timeout=15)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    server.messages.close()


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


# The frame of the tap on the main menu's Play in a stepped run. The run loads each batch of pictures
# within one tick, so the menu comes on the same frame on any machine (the same pictures sanitized or not,
# alone or beside busy loops): after the splash and the loading screen, its Play button takes a tap from
# frame 250 and has faded in fully by 260. Play waits 140 frames more, room for a longer splash.
PLAY = 400


def strip_tap_frame(index):
    """The frame of the tap on pack INDEX (counted from 0) in strip_to_pack's input."""
    return PLAY + 160 + 100 * (index // 2 + index % 2) + 50


def strip_to_pack(index):
    """The scripted input from the main menu to pack INDEX (counted from 0): Play (on PLAY), the pack strip
    swiped along two boxes a swipe from 160 frames after Play (one box more for an odd count) and, 150 frames
    after the last swipe, a tap on the pack, now the middle box (on strip_tap_frame)."""
    inputs, frame = ["--sdl-tap", f"{PLAY}:0.5,0.67"], PLAY + 160
    for _ in range(index // 2):
        inputs += ["--sdl-swipe", f"{frame}:0.75,0.5,0.25,0.5"]
        frame += 100
    if index % 2:
        inputs += ["--sdl-swipe", f"{frame}:0.625,0.5,0.375,0.5"]
    return inputs + ["--sdl-tap", f"{strip_tap_frame(index)}:0.5,0.5"]


def probe(path):
    """The picture at PATH, as RGBA."""
    from PIL import Image
    return Image.open(path).convert("RGBA")


# Colour classes of the level's objects against the kitchen's beige wall and blue window.
COLOURS = {
    "rope": lambda r, g, b: r < 170 and g < 120 and b < 90,
    "candy": lambda r, g, b: r > 200 and g < 140 and b > 120,
    "star": lambda r, g, b: r > 235 and 170 < g < 235 and b < 120,
    "monster": lambda r, g, b: r > 220 and 90 < g < 150 and b < 90,
    "title": lambda r, g, b: r > 235 and g > 235 and b > 235,
}


def box_holds(image, kind, x0, y0, x1, y1):
    """Whether any pixel of the box (window pixels, ends included) is of the colour class KIND."""
    test = COLOURS[kind]
    return any(test(*image.getpixel((x, y))[:3])
               for x in range(int(x0), int(x1) + 1) for y in range(int(y0), int(y1) + 1))
