"""A disk that is full, or fills up, under the windowed corvx: a small tmpfs mounted in a private mount
namespace (unshare; the test is skipped with 77 where the system allows none). MODE:
  picture - a screenshot path on a full disk is refused before the window opens (one line, exit 1); on a
            disk with one free page the check passes and the picture fails when it is written at its
            frame: again one line and exit 1, never a crash
  save    - the save folder fills up while level 1 is played: the win cannot be saved, the saves are given
            up and logged, back in the menu the player is told once where saving fails, the progress stays
            in memory, and once there is room again the last save at the end writes the win
usage: FullDiskRun.py CORVX CONTENT WORK MODE"""
import json
import os
import subprocess
import sys

from XvfbDisplay import fail, private_folder, start_display, stop_display, stepped

corvx, content, work, mode = sys.argv[1:5]
binary, saves = private_folder(corvx, content, work)
SKIPPED = 77

# Mounts a tmpfs of SIZE at the folder $1, fills it ($2 "full": no byte left; "page": one free page), then
# runs the rest of the arguments.
MOUNT_AND_RUN = r'''
folder=$1 fill=$2 size=$3; shift 3
mount -t tmpfs -o size=$size corvx-full "$folder" || exit 77
dd if=/dev/zero of="$folder/filler" bs=4096 >/dev/null 2>&1
[ "$fill" = page ] && truncate -s -4096 "$folder/filler"
"$@"
'''


def in_namespace(script, args, env, timeout):
    try:
        done = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh"] + args, cwd=work, env=env,
                              capture_output=True, text=True, timeout=timeout)
    except FileNotFoundError:
        print("unshare is not installed")
        sys.exit(SKIPPED)
    if done.returncode == SKIPPED or "unshare:" in done.stderr:
        print("no private mount namespace here: " + done.stderr.strip())
        sys.exit(SKIPPED)
    return done


if mode == "picture":
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", NO_COLOR="1")
    full = os.path.join(work, "full")
    os.makedirs(full)
    for option in ("--sdl-screenshot", "--sdl-shot"):
        picture = os.path.join(full, "x.png")
        value = picture if option == "--sdl-screenshot" else "2:" + picture
        done = in_namespace(MOUNT_AND_RUN, [full, "full", "64k", binary, "--sdl-frames", "3", "--renderer",
                                            "software", option, value], env, 120)
        expected = f"Cannot write a screenshot to '{picture}': the file system is full.\n"
        if done.returncode != 1 or done.stderr != expected or done.stdout != "":
            fail(f"{option} on a full disk: exit {done.returncode}, standard error '{done.stderr}', "
                 f"standard output '{done.stdout}'")
    # One free page: the check's page fits, the picture of a drawn frame does not.
    picture = os.path.join(full, "late.png")
    done = in_namespace(MOUNT_AND_RUN, [full, "page", "64k", binary, "--sdl-frames", "90", "--renderer", "software",
                                        "--sdl-screenshot", picture], env, 300)
    lines = done.stderr.splitlines()
    if done.returncode != 1 or lines != [f"Cannot write '{picture}': No space left on device"]:
        fail(f"a picture that no longer fits: exit {done.returncode}, standard error '{done.stderr}'")
    if "Unhandled" in done.stdout + done.stderr:
        fail("the failed picture ended as a crash:\n" + done.stdout + done.stderr)
elif mode == "save":
    server, display = start_display()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
    env.pop("SDL_VIDEODRIVER", None)
    signals = os.path.join(work, "signals")
    os.makedirs(signals)
    # The game writes fill.png at frame 1645, in the level just before the rope is cut: the disk is filled
    # then. Once the saves were given up and the menu told the player, the space is freed again, and a
    # second later the game is asked to end (as by the desktop), which makes the last save.
    script = r'''
saves=$1 signals=$2; shift 2
mount -t tmpfs -o size=4m corvx-saves "$saves" || exit 77
mkdir -p "$saves/logs"
"$@" >"$signals/out.txt" 2>"$signals/err.txt" &
game=$!
i=0
until [ "$(stat -c %s "$signals/fill.png" 2>/dev/null || echo 0)" -gt 4096 ]; do
  kill -0 $game 2>/dev/null || break; i=$((i+1)); [ $i -gt 12000 ] && break; sleep 0.05
done
dd if=/dev/zero of="$saves/filler" bs=4096 >/dev/null 2>&1
touch "$signals/filled"
i=0
until cat "$signals/out.txt" "$signals/err.txt" | grep -q "giving up after"; do
  kill -0 $game 2>/dev/null || break; i=$((i+1)); [ $i -gt 6000 ] && break; sleep 0.1
done
i=0
until grep -q "Popup shown: notice" "$signals/out.txt"; do
  kill -0 $game 2>/dev/null || break; i=$((i+1)); [ $i -gt 1200 ] && break; sleep 0.1
done
rm -f "$saves/filler"
touch "$signals/freed"
sleep 1
kill -TERM $game 2>/dev/null
wait $game
code=$?
mkdir -p "$signals/saves"
cp -a "$saves/." "$signals/saves/"
exit $code
'''
    args = stepped(["--renderer", "software", "--sdl-frames", "100000",
                    "--sdl-tap", "700:0.5,0.67",   # Play
                    "--sdl-tap", "800:0.5,0.04",   # ends the intro movie of the first Play
                    "--sdl-tap", "900:0.5,0.5",    # pack 1, the middle box
                    "--sdl-tap", "1100:0.362,0.306",  # level 1, the grid's first button
                    "--sdl-shot", "1645:" + os.path.join(signals, "fill.png"),
                    "--sdl-swipe", "1650:0.52,0.1667,0.478,0.1667",  # across the rope
                    "--sdl-shot", "2050:" + os.path.join(work, "results.png"),
                    "--sdl-tap", "2100:0.5,0.796"])  # the results' Menu button
    done = in_namespace(script, [saves, signals, binary] + args, env, 900)
    stop_display(server)
    out = open(os.path.join(signals, "out.txt")).read()
    err = open(os.path.join(signals, "err.txt")).read()
    if not os.path.exists(os.path.join(signals, "filled")) or not os.path.exists(os.path.join(signals, "freed")):
        fail(f"the run ended before the disk was filled and freed again: exit {done.returncode}\n{out}{err}")
    if done.returncode != 0 or "Unhandled" in out + err:
        fail(f"exit {done.returncode}\n{out}{err}")
    for piece, what in (("giving up after 5 attempts", "the saves given up"),
                        ("Popup shown: notice.", "the notice in the menu"),
                        ("saved again in", "the save that got through at the end")):
        if piece not in out + err:
            fail(f"the log lacks {what} ('{piece}'):\n{out}{err}")
    if out.count("Popup shown: notice.") != 1:
        fail("the player was told more than once:\n" + out)
    slot = json.load(open(os.path.join(signals, "saves", "qvrsave_slot00.json")))
    if slot.get("STARS_0_0") != 3 or slot.get("UNLOCKED_0_1") is not True:
        fail(f"the win made while the disk was full was lost: {slot}")
else:
    fail("unknown mode " + mode)
print("ok")
