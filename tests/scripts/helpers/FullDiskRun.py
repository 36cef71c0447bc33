"""A disk that is full, or fills up, under the windowed corvx: a small tmpfs mounted in a private mount
namespace (unshare; the test is skipped with 77 where the system allows none). MODE:
  picture - a screenshot path on a full disk is refused before the window opens (one line, exit 1); on a
            disk with one free page the check passes and the picture fails when it is written at its
            frame: again one line and exit 1, never a crash
  save    - the save folder fills up while level 1 is played and no other folder can be written: the win
            cannot be saved, the saves are given up and logged, back in the menu the player is told once
            where saving fails, the progress stays in memory, and once there is room again the last save at
            the end writes the win
  moved   - the save folder fills up while level 1 is won and stays full: the progress moves to the
            documents folder, the player is told once where it is kept now, and a second start with the
            disk still full finds the stars there (level 2 is open); a third start with room again carries
            them back beside the program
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


# With $saves and $signals set: mounts a tmpfs of 4 MB at $saves, starts the game (the rest of the
# arguments) in the background as $game and, once it has written $signals/fill.png, fills the disk while the
# game is held still, then marks $signals/filled.
FILL_DURING_PLAY = r'''
mount -t tmpfs -o size=4m corvx-saves "$saves" || exit 77
mkdir -p "$saves/logs"
"$@" >"$signals/out.txt" 2>"$signals/err.txt" &
game=$!
i=0
until [ "$(stat -c %s "$signals/fill.png" 2>/dev/null || echo 0)" -gt 4096 ]; do
  kill -0 $game 2>/dev/null || break; i=$((i+1)); [ $i -gt 12000 ] && break; sleep 0.05
done
kill -STOP $game 2>/dev/null
dd if=/dev/zero of="$saves/filler" bs=4096 >/dev/null 2>&1
kill -CONT $game 2>/dev/null
touch "$signals/filled"
'''


def win_first_level(signals, results, fill=1645):
    """The input of a run that ends by a signal: from the main menu into level 1 of pack 1, won with three
    stars. SIGNALS/fill.png is written at frame FILL, in the level before the rope is cut at 1650 (the disk
    is filled then), RESULTS shows the results box and its Menu button is tapped at frame 2100."""
    return stepped(["--renderer", "software", "--sdl-frames", "100000",
                    "--sdl-tap", "700:0.5,0.67",   # Play
                    "--sdl-tap", "800:0.5,0.04",   # ends the intro movie of the first Play
                    "--sdl-tap", "900:0.5,0.5",    # pack 1, the middle box
                    "--sdl-tap", "1100:0.362,0.306",  # level 1, the grid's first button
                    "--sdl-shot", f"{fill}:" + os.path.join(signals, "fill.png"),
                    "--sdl-swipe", "1650:0.52,0.1667,0.478,0.1667",  # across the rope
                    "--sdl-shot", "2050:" + results,
                    "--sdl-tap", "2100:0.5,0.796"])  # the results' Menu button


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
    # No other folder can take the progress: the home folder lies under a plain file.
    blocked = os.path.join(work, "blocked")
    with open(blocked, "w") as f:
        f.write("a plain file where a folder should be")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1",
               HOME=os.path.join(blocked, "home"))
    for name in ("SDL_VIDEODRIVER", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"):
        env.pop(name, None)
    signals = os.path.join(work, "signals")
    os.makedirs(signals)
    # The game writes fill.png at frame 1645, in the level just before the rope is cut: the disk is filled
    # then. Once the saves were given up and the menu told the player, the space is freed again, and a
    # second later the game is asked to end (as by the desktop), which makes the last save.
    script = r'''
saves=$1 signals=$2; shift 2
''' + FILL_DURING_PLAY + r'''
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
    args = win_first_level(signals, os.path.join(work, "results.png"))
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
elif mode == "moved":
    server, display = start_display()
    home = os.path.join(work, "home")
    os.makedirs(home)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1", HOME=home)
    for name in ("SDL_VIDEODRIVER", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"):
        env.pop(name, None)
    documents = os.path.join(home, "Documents", "Corvanta_SaveData")
    signals = os.path.join(work, "signals")
    os.makedirs(signals)
    # The first run fills the disk at frame 1400, in the level well before the rope is cut (the game held
    # still meanwhile), and is asked to end (as by the desktop) once the menu told the player; the second
    # run starts on the disk still full.
    script = r'''
saves=$1 signals=$2 second=$3; shift 3
''' + FILL_DURING_PLAY + r'''
i=0
until grep -q "Popup shown: notice" "$signals/out.txt"; do
  kill -0 $game 2>/dev/null || break; i=$((i+1)); [ $i -gt 3000 ] && break; sleep 0.1
done
sleep 1
kill -TERM $game 2>/dev/null
wait $game
echo $? >"$signals/first-code"
mkdir -p "$signals/saves-1"
cp -a "$saves/." "$signals/saves-1/"
rm -f "$signals/saves-1/filler"
[ -f "$saves/filler" ] && touch "$signals/still-full"
$second >"$signals/out2.txt" 2>"$signals/err2.txt"
code=$?
mkdir -p "$signals/saves-2"
cp -a "$saves/." "$signals/saves-2/"
rm -f "$signals/saves-2/filler"
# Room again: a third start (headless) carries the progress back beside the program.
rm -f "$saves/filler"
"$1" --headless >"$signals/out3.txt" 2>"$signals/err3.txt"
echo $? >"$signals/third-code"
mkdir -p "$signals/saves-3"
cp -a "$saves/." "$signals/saves-3/"
exit $code
'''
    args = win_first_level(signals, os.path.join(work, "1-results.png"), fill=1400) + [
        "--sdl-shot", "2500:" + os.path.join(work, "2-told.png")]
    # The second start says on the main menu where progress is kept; its OK closes the notice, then to the
    # level grid of pack 1 and a tap on level 2, open only when the win was found.
    second = [binary] + stepped(["--renderer", "software", "--sdl-frames", "1500",
                                 "--sdl-shot", "600:" + os.path.join(work, "3-notice.png"),
                                 "--sdl-tap", "650:0.5,0.78",     # the notice's OK
                                 "--sdl-tap", "750:0.5,0.67",     # Play
                                 "--sdl-tap", "850:0.5,0.04",     # ends the intro movie, if it plays
                                 "--sdl-tap", "950:0.5,0.5",      # pack 1, the middle box
                                 "--sdl-shot", "1150:" + os.path.join(work, "4-levels.png"),
                                 "--sdl-tap", "1200:0.5,0.306",   # level 2, the grid's second button
                                 "--sdl-shot", "1450:" + os.path.join(work, "5-level2.png")])
    done = in_namespace(script, [saves, signals, " ".join(second), binary] + args, env, 900)
    stop_display(server)
    out = open(os.path.join(signals, "out.txt")).read() + open(os.path.join(signals, "err.txt")).read()
    out2 = open(os.path.join(signals, "out2.txt")).read() + open(os.path.join(signals, "err2.txt")).read()

    def listing(folder):
        found = {}
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            path = os.path.join(folder, name)
            if name.endswith(".json"):
                try:
                    data = json.load(open(path))
                    found[name] = {k: v for k, v in data.items() if k in ("STARS_0_0", "UNLOCKED_0_1")}
                except ValueError as error:
                    found[name] = f"unreadable: {error}"
        return found
    # What the folders hold, kept beside the screenshots to look at.
    with open(os.path.join(work, "folders.txt"), "w") as table:
        for what, folder in (("beside the program after run 1", os.path.join(signals, "saves-1")),
                             ("beside the program after run 2", os.path.join(signals, "saves-2")),
                             ("beside the program after run 3 (room again)", os.path.join(signals, "saves-3")),
                             ("documents after the runs", documents)):
            table.write(f"{what}: {listing(folder)}\n")
        table.write("documents mark: " + str(os.path.exists(os.path.join(documents, "progress-moved-here.txt"))) +
                    "\n")
    if not os.path.exists(os.path.join(signals, "filled")) or not os.path.exists(os.path.join(signals, "still-full")):
        fail(f"the first run ended before the disk was filled, or the disk was not full: exit {done.returncode}\n{out}")
    first_code = open(os.path.join(signals, "first-code")).read().strip()
    if first_code != "0" or "Unhandled" in out:
        fail(f"first run: exit {first_code}\n{out}")
    for piece, what in (("giving up after 5 attempts", "the saves given up"),
                        ("/Documents/Corvanta_SaveData now", "where progress is kept now"),
                        ("Popup shown: notice.", "the notice in the menu")):
        if piece not in out:
            fail(f"the first run's log lacks {what} ('{piece}'):\n{out}")
    for piece in ("are lost", "kept and saved as soon as it can be"):
        if piece in out:
            fail(f"the first run still says '{piece}':\n{out}")
    if out.count("Popup shown: notice.") != 1:
        fail("the player was told more than once:\n" + out)
    slot = json.load(open(os.path.join(documents, "qvrsave_slot00.json")))
    if slot.get("STARS_0_0") != 3 or slot.get("UNLOCKED_0_1") is not True:
        fail(f"the win did not reach the documents folder: {slot}")
    beside = os.path.join(signals, "saves-1", "qvrsave_slot00.json")
    if os.path.exists(beside) and "STARS_0_0" in json.load(open(beside)):
        fail("the win was saved beside the program before the disk was full: the run proves nothing")
    if done.returncode != 0 or "Unhandled" in out2:
        fail(f"second run: exit {done.returncode}\n{out2}")
    if "active controller = game" not in out2:
        fail("the second start, on the disk still full, did not open level 2 (the win was not found):\n" + out2)
    slot = json.load(open(os.path.join(documents, "qvrsave_slot00.json")))
    if slot.get("STARS_0_0") != 3:
        fail(f"the second run lost the win: {slot}")
    third = open(os.path.join(signals, "out3.txt")).read() + open(os.path.join(signals, "err3.txt")).read()
    if open(os.path.join(signals, "third-code")).read().strip() != "0":
        fail("the third run, with room again, failed:\n" + third)
    slot = json.load(open(os.path.join(signals, "saves-3", "qvrsave_slot00.json")))
    if slot.get("STARS_0_0") != 3 or slot.get("UNLOCKED_0_1") is not True:
        fail(f"with room again the win did not come back beside the program: {slot}\n{third}")
    if os.path.exists(os.path.join(documents, "progress-moved-here.txt")):
        fail("the documents folder still carries its mark once the progress came back")
else:
    fail("unknown mode " + mode)
print("ok")
