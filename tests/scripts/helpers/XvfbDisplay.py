"""What the window runs share: a private folder to run from, a private Xvfb display, the stepped clock of a
scripted run and the way a check fails."""
import os
import shutil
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


def start_display():
    """A new Xvfb server on a free display number (1920x1080, 24 bits); the server and ":N". The server
    never resets: by default it starts over when its last client leaves, and a run started in that moment
    (the next start after a crash, say) finds no display."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                               "-noreset"],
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
