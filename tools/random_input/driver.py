"""The machinery under the random-input run: an X display (the one given, or a
private Xvfb), a Wine prefix of the run's own with a stand-in browser for the
program's links, the program as a process, its windows as X shows them, real
pointer and keys (xdotool), real OLE drops (drag_files) and a screen
reader's view and actions from a second process (accessible_walk).

Nothing here judges the program; random_input.py does, with the oracle."""
import ctypes
import ctypes.util
import glob
import os
import re
import select
import subprocess
import sys
import time
from dataclasses import dataclass

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "app"))
from desktop import SLOW, STILL_GAP, pixels  # noqa: E402  (the end-to-end run's screen helpers)

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
MAIN_TITLE = "TarnwickVelmora V1.1"


class Hung(Exception):
    """A helper that talks to the program did not come back in time."""


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def xdotool(*args, timeout=20):
    # A time limit on every call: `mousemove --sync` waits for the pointer to
    # arrive, which a point off the screen never does.
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=timeout).stdout


# ---------------------------------------------------------------- display

class Display:
    """The X display in DISPLAY, or a private Xvfb started the way
    tools/xvfb.sh starts one (the first free display from :91)."""

    def __init__(self):
        self.xvfb_pid = None

    def start(self):
        if os.environ.get("DISPLAY"):
            return os.environ["DISPLAY"]
        script = f'source "{REPO}/tools/xvfb.sh" && start_xvfb && echo "$DISPLAY $TV_XVFB_PID"'
        out = subprocess.run(["bash", "-c", script], capture_output=True, text=True, check=True).stdout.split()
        os.environ["DISPLAY"], self.xvfb_pid = out[0], int(out[1])
        return out[0]

    def stop(self):
        if self.xvfb_pid:
            try:
                os.kill(self.xvfb_pid, 15)
            except ProcessLookupError:
                pass
            self.xvfb_pid = None

    @staticmethod
    def root_id():
        out = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
        return int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)


# ----------------------------------------------------------------- prefix

# The program's links (https, and one xmpp link in the strip) open in the
# test suites' stand-in browser, which records its arguments and ends:
# nothing leaves the machine, and nothing waits for a real browser.
BROWSER_REG = """REGEDIT4

[HKEY_CLASSES_ROOT\\http\\shell\\open\\command]
@="{command}"

[HKEY_CLASSES_ROOT\\https\\shell\\open\\command]
@="{command}"

[HKEY_CLASSES_ROOT\\xmpp\\shell\\open\\command]
@="{command}"
"""


class Prefix:
    def __init__(self, path):
        self.path = os.path.abspath(path)

    def env(self, **extra):
        env = dict(os.environ)
        env.update(WINEPREFIX=self.path, LANG="zh_CN.UTF-8", LC_ALL="zh_CN.UTF-8", WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=")
        env.update(extra)
        return env

    def make(self, browser_exe):
        """Made once by the project's own script (it makes it again when the
        settings changed); the browser is registered once per prefix."""
        subprocess.run([os.path.join(REPO, "tools", "wine-prefix.sh"), self.path], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=600)
        self.start_server()
        marker = os.path.join(self.path, ".random-input-browser")
        command = f'"{windows_path(browser_exe)}" "%1"'
        registered = open(marker).read() if os.path.exists(marker) else ""
        if registered != command:
            reg = os.path.join(self.path, "random-input-browser.reg")
            escaped = command.replace("\\", "\\\\").replace('"', '\\"')
            with open(reg, "w") as out:
                out.write(BROWSER_REG.format(command=escaped))
            self.wine("regedit", "/S", windows_path(reg), timeout=120)
            with open(marker, "w") as out:
                out.write(command)

    def start_server(self):
        """The prefix's server and Wine's services (and the desktop process the
        first window starts), up before anything else runs: started with no
        output of ours, as ./test does, so that none keeps a pipe open that
        someone waits on."""
        quiet = dict(env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-p"], timeout=60, **quiet)
        subprocess.run([WINE, "cmd.exe", "/c", "exit", "0"], timeout=300, **quiet)
        subprocess.run([WINE, "rundll32.exe", "user32.dll,GetDesktopWindow"], timeout=300, **quiet)

    def stop_server(self):
        subprocess.run([WINESERVER, "-k"], env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)

    def wine(self, *args, timeout, **extra_env):
        """Runs a Windows program in the prefix; its exit code. Its output goes
        nowhere: a process it starts could hold a pipe open for ever."""
        return subprocess.run([WINE, *args], env=self.env(**extra_env), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout).returncode

    def desktop(self):
        """The user's desktop folder, where the program writes its patches."""
        found = [d for d in glob.glob(os.path.join(self.path, "drive_c/users/*/Desktop"))
                 if os.sep + "Public" + os.sep not in d]
        if len(found) != 1:
            raise RuntimeError(f"cannot tell the prefix's desktop: {found}")
        return found[0]


# ---------------------------------------------------------------- program

class Program:
    def __init__(self, prefix, exe, cwd, env):
        self.prefix, self.exe, self.cwd, self.env = prefix, exe, cwd, env
        self.process = None
        self.starts = 0

    def start(self):
        self.process = subprocess.Popen([WINE, self.exe], cwd=self.cwd, env=self.prefix.env(**self.env),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.starts += 1

    @property
    def pid(self):
        return self.process.pid

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def exit_code(self):
        return self.process.poll()

    def wait_exit(self, seconds):
        try:
            self.process.wait(timeout=seconds * SLOW)
            return True
        except subprocess.TimeoutExpired:
            return False

    def stop(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


# ---------------------------------------------------------------- windows

@dataclass(frozen=True)
class Win:
    xid: int
    name: str
    x: int
    y: int
    w: int
    h: int

    def contains(self, at):
        return self.x <= at[0] < self.x + self.w and self.y <= at[1] < self.y + self.h

    @property
    def area(self):
        return (self.x, self.y, self.w, self.h)


def program_windows(pid, root):
    """The program's visible X windows, bottom to top (X lists a parent's
    children in stacking order; with no window manager every top-level
    window is a child of the root)."""
    ids = [int(i) for i in xdotool("search", "--onlyvisible", "--pid", pid, "").split()]
    found = []
    for xid in ids:
        if xid == root:
            continue
        shell = xdotool("getwindowgeometry", "--shell", xid)
        fields = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        if "X" not in fields:
            continue  # gone meanwhile
        name = xdotool("getwindowname", xid).rstrip("\n")
        if name == "Default IME":
            continue
        found.append(Win(xid, name, int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])))
    return found


def main_window_id(pid):
    """The main window's X window, shown or not. A minimised one has a second
    X window of the same name, its icon, made later."""
    ids = xdotool("search", "--pid", pid, "--name", "^" + re.escape(MAIN_TITLE) + "$").split()
    return min(map(int, ids)) if ids else None


def wait_still(area, timeout=8.0):
    """Until two captures STILL_GAP apart are equal (a box past its fade-in,
    which holds clicks back). False when it never stood still."""
    end = time.monotonic() + timeout * SLOW
    last = pixels(area)
    while time.monotonic() < end:
        time.sleep(STILL_GAP)
        now = pixels(area)
        if now == last:
            return True
        last = now
    return False


def set_wm_state(xid, state):
    """Sets the window's WM_STATE (1 normal, 3 iconic) as a window manager
    would. With no window manager nobody else does: it is how the taskbar's
    restore reaches a minimised window here, since Wine restores a window
    whose WM_STATE goes from iconic to normal. Wine must have read the one
    change before the next: it reads the property when it hears of it."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    wm_state = x11.XInternAtom(display, b"WM_STATE", 0)
    data = (ctypes.c_long * 2)(state, 0)
    x11.XChangeProperty(display, xid, wm_state, wm_state, 32, 0, data, 2)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


# ------------------------------------------------------------ real input

def point(at):
    xdotool("mousemove", "--sync", at[0], at[1])


def click(at):
    point(at)
    xdotool("click", "1")


def key(name):
    xdotool("key", name)


def type_text(text):
    xdotool("type", "--delay", "30", text, timeout=120)


def shot(path):
    subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=60)


# -------------------------------------------------- helpers in the prefix

@dataclass(frozen=True)
class Node:
    """One line of accessible_walk's tree."""
    depth: int
    role: int
    name: str
    value: str
    state: int
    rect: tuple  # left, top, width, height

    def contains(self, at):
        x, y, w, h = self.rect
        return x <= at[0] < x + w and y <= at[1] < y + h


# depth, role, name, value, state, place; names may hold line breaks (a
# box's message), never tabs.
NODE = re.compile(rb"(\d+)\t(-?\d+)\t(.*?)\t(.*?)\t(-?[0-9a-f]+)\t(-?\d+),(-?\d+),(-?\d+),(-?\d+)\r?\n", re.S)


class Helpers:
    """drag_files and accessible_walk run in the program's prefix. The walker
    stays up between questions (its --serve mode): a new Wine process for
    each would cost about half a second, several times a step."""

    def __init__(self, prefix, drag_exe, walk_exe, scratch):
        self.prefix, self.drag_exe, self.walk_exe, self.scratch = prefix, drag_exe, walk_exe, scratch
        self.calls = 0
        self.last_raw = b""
        self.walker = None

    def _walker(self):
        if self.walker is None or self.walker.poll() is not None:
            self.walker = subprocess.Popen([WINE, self.walk_exe, "--serve"], env=self.prefix.env(),
                                           stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL, bufsize=0)
        return self.walker

    def stop(self):
        if self.walker is not None:
            self.walker.kill()
            self.walker.wait()
            self.walker = None

    def _walk(self, title, extra, timeout):
        self.calls += 1
        out = os.path.join(self.scratch, f"walk-{self.calls % 4}.txt")
        if os.path.exists(out):
            os.remove(out)
        walker = self._walker()
        limit = timeout * SLOW
        try:
            walker.stdin.write(("\t".join([title, windows_path(out), *extra]) + "\n").encode("utf-8"))
            end = time.monotonic() + limit
            answer = b""
            while not answer.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([walker.stdout], [], [], left)[0]:
                    self.stop()
                    raise Hung(f"accessible_walk {title} {' '.join(extra)} did not come back in {limit:.0f} s")
                piece = os.read(walker.stdout.fileno(), 64)
                if not piece:
                    break  # it ended: asked again, a new one starts
                answer += piece
        except BrokenPipeError:
            pass
        self.last_raw = open(out, "rb").read() if os.path.exists(out) else b""
        return self.last_raw

    def tree(self, title=MAIN_TITLE, timeout=60):
        """The window's object and its children; None when there is no such
        window. It returns once the window's thread has answered, which it
        does only while it takes messages: this also waits out whatever the
        program was doing."""
        raw = self._walk(title, [], timeout)
        nodes = [Node(int(m[1]), int(m[2]), m[3].decode("gbk", "replace"), m[4].decode("gbk", "replace"),
                      int(m[5], 16), tuple(int(v) for v in m.groups()[5:9])) for m in NODE.finditer(raw)]
        return nodes or None

    def act(self, verb, children, title=MAIN_TITLE, timeout=60):
        """`do` (default action) or `select` (take focus) on children of the
        window's object; their HRESULTs, or None when there is no window."""
        raw = self._walk(title, [verb, *children], timeout)
        if not raw or raw.startswith(b"no object"):
            return None
        return raw.decode("ascii", "replace").split()

    def drag(self, at, paths, timeout=120):
        """A real OLE drag of the files from far away onto the point: 0 when
        taken as a copy, 1 when refused, 2 on an OLE error."""
        try:
            return self.prefix.wine(self.drag_exe, str(at[0]), str(at[1]), *map(windows_path, paths),
                                    timeout=timeout * SLOW)
        except subprocess.TimeoutExpired:
            raise Hung(f"drag_files to {at} did not come back in {timeout * SLOW:.0f} s")


# ------------------------------------------------------------ one look

ASK_TITLE = "询问:"  # the confirmation
BOX_TITLE = "Tarnwick"  # every other box of the program
DIALOG_TITLE = "打开"  # the system's open-file dialog, in the prefix's language
STATE_UNAVAILABLE = 0x1
STATE_FOCUSED = 0x4


@dataclass
class View:
    """The program as one look shows it: its visible windows, bottom to top,
    and the main window's accessible tree (None when it did not answer)."""
    alive: bool
    windows: list
    tree: list | None

    def named(self, title):
        return [w for w in self.windows if w.name == title]

    @property
    def main(self):
        # The first one made: a minimised window's icon bears its name too.
        return min(self.named(MAIN_TITLE), key=lambda w: w.xid, default=None)

    @property
    def asks(self):
        return self.named(ASK_TITLE)

    @property
    def reports(self):
        return self.named(BOX_TITLE)

    @property
    def dialogs(self):
        return self.named(DIALOG_TITLE)

    @property
    def others(self):
        """Named windows the run does not know: the dialog's own boxes."""
        return [w for w in self.windows if w.name and w.name not in (MAIN_TITLE, ASK_TITLE, BOX_TITLE, DIALOG_TITLE)]

    @property
    def popups(self):
        """Unnamed windows: the class list's drop-down, tooltips."""
        return [w for w in self.windows if not w.name]

    @property
    def modal(self):
        """Windows that hold the main window: a box, the dialog, or the dialog's boxes."""
        return [w for w in self.windows if w.name and w.name != MAIN_TITLE]

    @property
    def minimised(self):
        # A minimised window's object sits at the icon's place off the
        # screen, while X still maps the window where it was.
        return self.tree is not None and (self.main is None or self.tree[0].rect != self.main.area)

    def child(self, n):
        return self.tree[n] if self.tree is not None and n < len(self.tree) else None

    def focused_child(self):
        if self.tree is None:
            return None
        return next((n for n, node in enumerate(self.tree) if n and node.state & STATE_FOCUSED), None)

    def covered(self, at):
        """A window of the program above the main window holds this point."""
        main = self.main
        if main is None:
            return True
        above = self.windows[self.windows.index(main) + 1:]
        return any(w.contains(at) for w in above)
