"""Driving the X desktop for the end-to-end run: windows by title, waits
for a condition (a window, pixels that stopped changing), real pointer and
keys through xdotool, screenshots, and the program as a process."""
import os
import subprocess
import time


class Failed(Exception):
    pass


def run(*command, check=True):
    result = subprocess.run(command, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise Failed(f"{' '.join(command)}: {result.stderr.strip()}")
    return result.stdout


def windows(visible_only=False):
    """Titles of the named X windows, one entry per window."""
    search = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--name", "."]
    ids = subprocess.run(search, capture_output=True, text=True).stdout.split()
    titles = {}
    for wid in ids:
        name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True).stdout.strip()
        if name and name != "Default IME":
            titles[wid] = name
    return titles


# Under the emulator, beside other suites, everything takes several times as
# long: the time limits of the waits stretch with it.
SLOW = 4.0 if os.environ.get("TV_EMULATED") else 1.0


def wait_until(condition, what, timeout=8.0):
    end = time.monotonic() + timeout * SLOW
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise Failed(f"{what} did not happen")


# Longer than a step of a window's fade-in (80 ms), so that two equal
# captures this far apart mean the fade is over.
STILL_GAP = 0.2


def wait_still(area, what, timeout=8.0):
    """Until two captures of the area in a row, STILL_GAP apart, are equal: a
    window past its fade-in and done with its drawing."""
    end = time.monotonic() + timeout * SLOW
    last = pixels(area)
    while time.monotonic() < end:
        time.sleep(STILL_GAP)
        now = pixels(area)
        if now == last:
            return now
        last = now
    raise Failed(f"{what} did not stand still")


def wait_changed(area, before, what, timeout=8.0):
    """Until the area differs from before and then stands still."""
    wait_until(lambda: pixels(area) != before, f"{what} changing", timeout)
    return wait_still(area, what, timeout)


def wait_for(title, timeout=8.0):
    end = time.monotonic() + timeout * SLOW
    while time.monotonic() < end:
        for wid, name in windows().items():
            if name == title:
                return wid
        time.sleep(0.1)
    raise Failed(f"no window {title!r} appeared; shown: {sorted(windows().values())}")


def wait_gone(title, timeout=8.0):
    end = time.monotonic() + timeout * SLOW
    while time.monotonic() < end:
        if title not in windows().values():
            return
        time.sleep(0.1)
    raise Failed(f"window {title!r} did not go away")


def expect_no_window(titles, seconds=1.5):
    """None of these windows shows up for a while."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        shown = set(windows().values()) & set(titles)
        if shown:
            raise Failed(f"unexpected window {sorted(shown)}")
        time.sleep(0.1)


def geometry(wid):
    fields = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell", wid).split())
    return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])


def point(at):
    run("xdotool", "mousemove", "--sync", str(at[0]), str(at[1]))


def click(at):
    point(at)
    run("xdotool", "click", "1")


def key(*keys):
    run("xdotool", "key", *keys)


def shot(path, area=None):
    command = ["import", "-window", "root"]
    if area:
        x, y, w, h = area
        command += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    run(*command, path)


def pixels(area):
    """The raw RGB bytes of a screen area, one byte a channel."""
    x, y, w, h = area
    return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout


def box_button(wid, slot):
    """Centre of a message box's push button: slot 0 is the rightmost."""
    x, y, w, h = geometry(wid)
    return x + w - (83, 158, 233)[slot] + 35, y + h - 36 + 12


def wait_ready(title, timeout=8.0):
    """The one window of that title on the screen, once it stands still (a
    box past its fade-in, which holds clicks back; a dialog that has filled
    its list). Windows of boxes closed before may still be known to X, but
    not as visible."""
    shown = []

    def one_shown():
        shown[:] = [wid for wid, name in windows(visible_only=True).items() if name == title]
        return len(shown) == 1

    try:
        wait_until(one_shown, f"window {title!r} appearing", timeout)
    except Failed:
        raise Failed(f"{len(shown)} windows {title!r} on screen; shown: {sorted(windows(True).values())}")
    wait_still(geometry(shown[0]), f"window {title!r}", timeout)
    return shown[0]


def press_on(title, *keys):
    """Keys to a window: without a window manager the X server gives the
    keyboard to the window under the pointer, so the pointer goes there."""
    wid = wait_ready(title)
    x, y, w, h = geometry(wid)
    point((x + w // 2, y + h // 3))
    key(*keys)


def box_icon(title):
    """The kind of icon a message box shows in its cell at (30, 40), 40 x 40:
    what tells a report of failure (the red error icon) from one of success
    (the blue information icon) without reading its text."""
    x, y, _, _ = geometry(wait_ready(title))
    cell = pixels((x + 30, y + 40, 40, 40))
    red = blue = 0
    for i in range(0, len(cell), 3):
        r, g, b = cell[i], cell[i + 1], cell[i + 2]
        red += r > 150 and g < 90 and b < 90
        blue += b > 150 and r < 110 and b > g + 30
    # Either icon is a disc of about 30 pixels across.
    if red > 300 and blue < 30:
        return "error"
    if blue > 300 and red < 30:
        return "information"
    return f"neither (red {red}, blue {blue})"


def answer_box(title, slot):
    click(box_button(wait_ready(title), slot))
    wait_gone(title)


class Program:
    def __init__(self, wine_run, exe, env=None):
        self.process = subprocess.Popen([wine_run, exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        env=env)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
