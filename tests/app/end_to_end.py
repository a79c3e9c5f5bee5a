#!/usr/bin/env python3
"""The real TarnwickVelmora.exe from start to close, driven only by real input
(xdotool's pointer and keys through the X server, and drag_files.exe, which
drags files through OLE while it moves the pointer) and watched only from
outside: window titles and places, screenshots, the files on the prefix's
desktop.

Runs on the X display in DISPLAY. Every step says what it waits for; the
first step whose expectation fails ends the run with its reason.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

from desktop import (
    Failed,
    run,
    windows,
    wait_until,
    wait_still,
    wait_changed,
    wait_for,
    wait_gone,
    expect_no_window,
    geometry,
    point,
    click,
    key,
    shot,
    pixels,
    wait_ready,
    press_on,
    box_icon,
    answer_box,
    Program,
)

MAIN_TITLE = "TarnwickVelmora V1.1"
# How long a start may take to show the main window: the emulated 32-bit
# build on a busy 2-core machine once took over half a minute. A limit, not
# a wait: a start that shows its window sooner goes on at once.
START_LIMIT = 120
# The system's own dialog speaks the system's language.
DIALOG_TITLE = "Open" if os.environ.get("TV_CODEPAGE") == "1252" else "打开"
ASK_TITLE = "询问:"
BOX_TITLE = "Tarnwick"

# The main window's place on the screen and its controls' centres in it.
WINDOW = (50, 50, 420, 110)
BROWSE = (50 + 315 + 48, 50 + 29 + 10)
BROWSE_AREA = (BROWSE[0] - 40, BROWSE[1] - 8, 80, 16)
GENERATE = (50 + 105 + 153, 50 + 56 + 10)
CLASS_LIST = (50 + 10 + 46, 50 + 56 + 10)
CLOSE = (50 + 420 - 20, 50 + 9)
CLOSE_AREA = (CLOSE[0] - 6, CLOSE[1] - 5, 12, 10)
OUTSIDE = (1200, 1000)
# An empty spot of the main window: below the links, left of nothing.
PARK = (50 + 330, 50 + 104)
PATH_BOX = (50 + 106, 50 + 29, 205, 20)
# Where the class list's items drop down.
CLASS_ITEMS = (50 + 10, 50 + 76, 92, 60)
# Where files are dropped on the main window.
DROP_POINT = (50 + 200, 50 + 45)

# The main window above its link strip, which never stands still.
MAIN_CONTROLS = (WINDOW[0], WINDOW[1], WINDOW[2], 80)

# Class rows: (template file stem, output file name).
GUNNER = ("04", "sprite(男枪手无时装修改补丁).NPK")
MAGE = ("06", "sprite(男法师无时装修改补丁).NPK")
KNIGHT = ("08", "sprite(黑暗武士无时装修改补丁).NPK")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def costume(header_form, frames, body_seed, size=6000):
    """An IMG of the given header form and frame count with a body of its own."""
    if header_form == 2:
        head = b"Neople Img File\0" + (frames * 36).to_bytes(4, "little") + bytes(4) + (2).to_bytes(4, "little")
    else:
        head = b"Neople Image File\0" + bytes(6) + (1).to_bytes(4, "little")
    head += frames.to_bytes(4, "little")
    body = bytes((body_seed + i * 7) % 251 for i in range(size - len(head)))
    return head + body


def expected_patch(templates, row, costume_bytes):
    npk = open(os.path.join(templates, row[0] + ".npk"), "rb").read()
    placeholder = open(os.path.join(templates, row[0] + ".img"), "rb").read()
    if not npk.endswith(placeholder):
        raise Failed(f"template {row[0]} does not end with its placeholder")
    return npk[: len(npk) - len(placeholder)] + costume_bytes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--drag", required=True)
    parser.add_argument("--templates", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True, help="scratch folder; screenshots land here")
    parser.add_argument("--compare-with-936", action="store_true",
                        help="first shows the main window as on a Chinese Windows (code page 936), which the "
                             "run's own main window must equal pixel for pixel")
    parser.add_argument("--language-steps-only", action="store_true",
                        help="only the steps whose outcome a language setting could change (what the windows show, "
                             "the dialog, names and paths in other scripts, the patch's Chinese name); the rest of "
                             "the road is the same on every language setting and proved by the run at 936")
    args = parser.parse_args()
    full = not args.language_steps_only
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY")
        return 1

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    desktops = [d for d in glob.glob(os.path.join(args.prefix, "drive_c/users/*/Desktop")) if "/Public/" not in d]
    if len(desktops) != 1:
        print(f"cannot tell the prefix's desktop: {desktops}")
        return 1
    desktop = desktops[0]
    for old in glob.glob(os.path.join(desktop, "*.NPK")):
        os.remove(old)

    # The program and the costumes in a folder named in Hangul, which no
    # ANSI code page of a Chinese or English Windows can spell: the dialog
    # opens there (the program's folder) and drops come from there.
    program_folder = os.path.join(work, "의상 폴더")
    os.makedirs(program_folder)
    exe = os.path.join(program_folder, os.path.basename(args.exe))
    shutil.copyfile(args.exe, exe)
    browsed = costume(2, 203, 11)  # a 神枪手(男) costume
    browse_name = "e2e-costume.img"
    browse_path = os.path.join(program_folder, browse_name)
    open(browse_path, "wb").write(browsed)
    # Dropped ones from another Hangul folder, far enough from the first that
    # the path box's visible start tells them apart.
    drop_folder = tempfile.mkdtemp(prefix="드롭 ")
    dropped = costume(1, 210, 29)  # a 黑暗武士 costume
    dropped_path = os.path.join(drop_folder, "dropped.img")
    open(dropped_path, "wb").write(dropped)
    later = costume(2, 203, 47)
    later_path = os.path.join(drop_folder, "later.img")
    open(later_path, "wb").write(later)
    keyed = costume(2, 203, 83)  # a 神枪手(男) costume, for the road by keys
    keys_path = os.path.join(work, "keys.img")
    open(keys_path, "wb").write(keyed)
    # Not a costume: refused on the road by keys.
    refused_path = os.path.join(work, "notes.img")
    open(refused_path, "wb").write(b"not an IMG file at all, only notes\r\n" * 4)
    not_img = os.path.join(work, "notes.img")
    open(not_img, "wb").write(b"NeoplePack_Bill\0" + bytes(64))

    def drag(*paths, taken=True):
        """A real OLE drag onto the main window; taken: whether the window must
        take it (a copy) or refuse it (the no-drop cursor)."""
        result = subprocess.run([args.wine_run, args.drag, str(DROP_POINT[0]), str(DROP_POINT[1]),
                                 *[windows_path(p) for p in paths]], capture_output=True, text=True,
                                timeout=240)  # a drag that hangs fails this step, not the whole run
        if result.returncode != (0 if taken else 1):
            verdict = "was not taken" if taken else "was not refused"
            raise Failed(f"the drag {verdict}: {result.stdout.strip()} {result.stderr.strip()[-200:]}")

    def drag_accepted(*paths):
        """A drag of a costume that the window takes into its path box."""
        before = pixels(PATH_BOX)
        drag(*paths)
        wait_changed(PATH_BOX, before, "the path box")

    def uncover_drop_point(title):
        """Moves a window that covers the drop point out of the way."""
        wid = wait_ready(title)
        x, y, w, h = geometry(wid)
        if x <= DROP_POINT[0] < x + w and y <= DROP_POINT[1] < y + h:
            run("xdotool", "windowmove", "--sync", wid, str(WINDOW[0]), str(WINDOW[1] + WINDOW[3] + 40))
            wait_ready(title)

    def expect_box(kind, what):
        shown = box_icon(BOX_TITLE)
        if shown != kind:
            raise Failed(f"{what}: the box shows {shown}, not the {kind} icon")

    def generate_and_confirm(outcome):
        click(GENERATE)
        answer_box(ASK_TITLE, 1)  # "是"
        expect_box(outcome, "the generation's report")

    def choose_class(downs):
        closed = pixels(CLASS_ITEMS)
        click(CLASS_LIST)
        wait_changed(CLASS_ITEMS, closed, "the class list dropping down")
        key(*(["Down"] * downs), "Return")

    def check_file(row, costume_bytes, what):
        path = os.path.join(desktop, row[1])
        # The host's file name bytes: the Chinese name in UTF-8 on every
        # language setting, never a name garbled through a code page.
        if row[1].encode("utf-8") not in os.listdir(desktop.encode("utf-8")):
            raise Failed(f"{what}: {row[1]} is not on the desktop")
        if open(path, "rb").read() != expected_patch(args.templates, row, costume_bytes):
            raise Failed(f"{what}: {row[1]} is not the template's prefix and the costume")

    def hover_until_lit(at, area, what):
        """Until the button under the pointer shows its hover look: the window
        ignores the mouse while its first frame fades in, which ends a tick
        after the frame looks done, so the pointer moves over the button
        again until the window answers."""
        point(OUTSIDE)
        resting = wait_still(area, "the button at rest")
        nudge = [0]

        def lit():
            nudge[0] ^= 1
            point((at[0] + nudge[0], at[1]))
            return pixels(area) != resting

        wait_until(lit, what)

    point(OUTSIDE)
    reference = None
    if args.compare_with_936:
        step = "the main window as a Chinese Windows shows it"
        empty = pixels(MAIN_CONTROLS)
        chinese = Program(args.wine_run, exe, {**os.environ, "TV_CODEPAGE": "936"})
        try:
            wait_for(MAIN_TITLE, START_LIMIT)
            reference = wait_changed(MAIN_CONTROLS, empty, "the main window", START_LIMIT)
            shot(os.path.join(work, "main-936.png"), WINDOW)
            hover_until_lit(CLOSE, CLOSE_AREA, "the close button's hover look")
            click(CLOSE)
            chinese.process.wait(timeout=15)
            wait_gone(MAIN_TITLE)
        except (Failed, subprocess.TimeoutExpired) as failure:
            shot(os.path.join(work, "failure.png"))
            print(f"FAILED at {step}: {failure}")
            return 1
        finally:
            chinese.stop()
        point(OUTSIDE)
    empty = pixels(MAIN_CONTROLS)
    program = Program(args.wine_run, exe)
    readonly = False
    step = "start"
    try:
        wait_for(MAIN_TITLE, START_LIMIT)
        shown = wait_changed(MAIN_CONTROLS, empty, "the main window", START_LIMIT)
        shot(os.path.join(work, "main-before.png"), WINDOW)
        if reference is not None and shown != reference:
            differing = sum(1 for i in range(0, len(shown), 3) if shown[i:i + 3] != reference[i:i + 3])
            raise Failed(f"{differing} pixels differ from the main window on code page 936 (main-936.png)")

        step = "browse: the dialog opens in the program's folder and takes a bare name from there"
        path_before = pixels(PATH_BOX)
        hover_until_lit(BROWSE, BROWSE_AREA, "the browse button's hover look after start")
        click(BROWSE)
        dialog = wait_ready(DIALOG_TITLE)
        shot(os.path.join(work, "dialog.png"), geometry(dialog))
        run("xdotool", "type", "--delay", "50", browse_name)
        key("Return")
        wait_gone(DIALOG_TITLE)
        wait_changed(PATH_BOX, path_before, "the path box")
        expect_no_window([BOX_TITLE])
        shot(os.path.join(work, "main-after.png"), WINDOW)

        step = "another class in the drop-down, then generate, confirm, success"
        # The costume chose 神枪手(男) (row 4); two rows down is 魔法师(男).
        choose_class(2)
        generate_and_confirm("information")
        check_file(MAGE, browsed, step)
        shot(os.path.join(work, "success.png"))

        step = "Enter closes the box; the window answers hover and clicks again"
        press_on(BOX_TITLE, "Return")
        wait_gone(BOX_TITLE)
        point(OUTSIDE)
        resting = wait_still(BROWSE_AREA, "the browse button")
        point(BROWSE)
        wait_until(lambda: pixels(BROWSE_AREA) != resting, "the browse button's hover look")

        if full:
            step = "a file dropped while the dialog is up is refused and no box comes"
            click(BROWSE)
            uncover_drop_point(DIALOG_TITLE)
            drag(not_img, taken=False)
            expect_no_window([BOX_TITLE])
            press_on(DIALOG_TITLE, "Escape")
            wait_gone(DIALOG_TITLE)

        step = "a file dropped through OLE is accepted and its class chosen"
        drag_accepted(dropped_path)
        expect_no_window([BOX_TITLE])

        step = "a file dropped while the question is up is refused; 是 writes the file and class shown"
        click(GENERATE)
        wait_ready(ASK_TITLE)
        drag(later_path, taken=False)  # a 神枪手(男) costume: it would choose row 4
        answer_box(ASK_TITLE, 1)  # "是"
        expect_box("information", step)
        check_file(KNIGHT, dropped, step)
        if os.path.exists(os.path.join(desktop, GUNNER[1])):
            raise Failed(f"{step}: the dropped file's class got a patch")

        step = "a file dropped while the report is up is refused, and no refusal comes later"
        if full:
            drag(not_img, taken=False)
        press_on(BOX_TITLE, "Return")
        wait_gone(BOX_TITLE)
        expect_no_window([BOX_TITLE, ASK_TITLE])

        step = "a non-IMG file dropped is refused"
        drag(not_img)
        expect_box("error", step)
        press_on(BOX_TITLE, "Return")
        wait_gone(BOX_TITLE)

        if full:
            step = "two files dropped at once are refused with one box"
            drag(dropped_path, later_path)
            expect_box("error", step)
            press_on(BOX_TITLE, "Return")
            wait_gone(BOX_TITLE)
            expect_no_window([BOX_TITLE, ASK_TITLE])

            step = "否 and Esc write nothing"
            os.remove(os.path.join(desktop, KNIGHT[1]))
            click(GENERATE)
            answer_box(ASK_TITLE, 0)  # "否"
            expect_no_window([BOX_TITLE])
            click(GENERATE)
            press_on(ASK_TITLE, "Escape")
            wait_gone(ASK_TITLE)
            expect_no_window([BOX_TITLE])
            if os.path.exists(os.path.join(desktop, KNIGHT[1])):
                raise Failed(f"{step}: a patch was written")

            step = "the costume deleted after acceptance"
            os.remove(dropped_path)
            click(GENERATE)
            wait_for(BOX_TITLE)
            if ASK_TITLE in windows().values():
                raise Failed(f"{step}: the question came first")
            expect_box("error", step)
            press_on(BOX_TITLE, "Return")
            wait_gone(BOX_TITLE)
            if os.path.exists(os.path.join(desktop, KNIGHT[1])):
                raise Failed(f"{step}: a patch was written")

            step = "a read-only desktop keeps the earlier patch"
            drag_accepted(browse_path)  # 神枪手(男) again
            generate_and_confirm("information")
            check_file(GUNNER, browsed, "the earlier patch")
            press_on(BOX_TITLE, "Return")
            wait_gone(BOX_TITLE)
            drag_accepted(later_path)
            subprocess.run(["chattr", "+i", desktop], capture_output=True)
            readonly = True
            probe = os.path.join(desktop, "probe")
            try:
                open(probe, "wb").close()
                os.remove(probe)
                print(f"skipped: {step} (this machine cannot make a folder refuse writes)")
            except OSError:
                generate_and_confirm("error")  # "生成补丁失败!", not a success
                check_file(GUNNER, browsed, step)
                press_on(BOX_TITLE, "Return")
                wait_gone(BOX_TITLE)
            subprocess.run(["chattr", "-i", desktop], capture_output=True)
            readonly = False

        step = "the close button ends the program"
        click(CLOSE)
        program.process.wait(timeout=15)
        if program.process.returncode != 0:
            raise Failed(f"exit code {program.process.returncode}")

        if not full:
            print("the rest of the road runs at code page 936 alone: nothing in it depends on the language")
        else:
            # The whole road again by keys alone, on a fresh start. Without a
            # window manager the X server gives the keys to the window under the
            # pointer: it rests on an empty spot of the main window, and moves
            # (never clicks) to the dialog and to each box while they are up.
            step = "by keys: start, Tab Tab to browse, Enter opens the dialog"
            for old in glob.glob(os.path.join(desktop, "*.NPK")):
                os.remove(old)
            point(OUTSIDE)
            program = Program(args.wine_run, args.exe)
            wait_for(MAIN_TITLE, START_LIMIT)
            wait_changed(MAIN_CONTROLS, empty, "the main window", START_LIMIT)
            wait_still(MAIN_CONTROLS, "the main window")
            # The pointer enters the window once it is up: that gives it the keys.
            point(PARK)
            key("Tab", "Tab")
            wait_still(PATH_BOX, "the path box")
            path_before = pixels(PATH_BOX)
            key("Return")
            wait_ready(DIALOG_TITLE)

            # Escape cancels the dialog; the focus is back on browse, so Enter
            # opens it again at once, without a click.
            step = "by keys: Escape cancels the dialog, Enter on browse opens it again"
            press_on(DIALOG_TITLE, "Escape")
            wait_gone(DIALOG_TITLE)
            point(PARK)
            key("Return")

            step = "by keys: a file that is no costume typed in is refused; Enter closes the refusal"
            x, y, w, h = geometry(wait_ready(DIALOG_TITLE))
            point((x + w // 2, y + h // 3))
            run("xdotool", "type", "--delay", "50", windows_path(refused_path))
            key("Return")
            wait_gone(DIALOG_TITLE)
            expect_box("error", step)
            press_on(BOX_TITLE, "Return")
            wait_gone(BOX_TITLE)
            point(PARK)
            wait_still(PATH_BOX, "the path box")
            if pixels(PATH_BOX) != path_before:
                shot(os.path.join(work, "refused.png"))
                raise Failed("the path box changed for a refused file")

            step = "by keys: Enter on browse at once; a path typed into the dialog and Enter fill the path box"
            key("Return")
            x, y, w, h = geometry(wait_ready(DIALOG_TITLE))
            point((x + w // 2, y + h // 3))
            run("xdotool", "type", "--delay", "50", windows_path(keys_path))
            key("Return")
            wait_gone(DIALOG_TITLE)
            point(PARK)
            wait_changed(PATH_BOX, path_before, "the path box")
            expect_no_window([BOX_TITLE])

            step = "by keys: from the path box Tab Tab to the class list, Down Down, Tab to generate, Enter asks"
            # The costume chose 神枪手(男) (row 4); two rows down is 魔法师(男).
            key("Tab", "Tab", "Down", "Down", "Tab", "Return")
            wait_ready(ASK_TITLE)

            step = "by keys: the question's focus is on 否; Tab to 是 and Enter write the patch"
            press_on(ASK_TITLE, "Tab", "Return")
            wait_gone(ASK_TITLE)
            expect_box("information", step)
            check_file(MAGE, keyed, step)

            step = "by keys: Enter closes the report, Alt+F4 the program"
            press_on(BOX_TITLE, "Return")
            wait_gone(BOX_TITLE)
            point(PARK)
            key("alt+F4")
            program.process.wait(timeout=15)
            if program.process.returncode != 0:
                raise Failed(f"exit code {program.process.returncode}")
    except (Failed, subprocess.TimeoutExpired) as failure:
        shot(os.path.join(work, "failure.png"))
        print(f"FAILED at {step}: {failure}")
        return 1
    finally:
        if readonly:
            subprocess.run(["chattr", "-i", desktop], capture_output=True)
        program.stop()
        if os.path.exists(browse_path):
            os.remove(browse_path)
        if os.path.exists(exe):
            os.remove(exe)
        shutil.rmtree(drop_folder, ignore_errors=True)
    print("end to end: every step as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
