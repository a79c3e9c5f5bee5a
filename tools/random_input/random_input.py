#!/usr/bin/env python3
"""A seeded random-input run against the real TarnwickVelmora.exe under
wine64: a hostile user clicks, types, drops files, answers boxes and the
open-file dialog at random and uses a screen reader (actions.py), and after
every step the run checks that

  - the program still runs and its main window answers, unless the step
    asked it to close with no box or dialog up (then it must have ended with
    exit code 0, and it is started again);
  - no two of the program's boxes (or a box and the dialog) are up at once;
  - a drop on the main window is refused while a box or the dialog is up,
    and otherwise taken: a costume goes into the path box (its class into
    the class list when it was made for one), anything else brings one
    refusal box; a screen reader's actions under a box are refused;
  - every file on the prefix's desktop is byte for byte the patch of a
    costume confirmed for the class shown (oracle.py).

  random_input.py --seed 7 --steps 10000 [--seconds S] [--work DIR] [--prefix DIR]
                  [--exe ...] [--drag ...] [--walk ...] [--browser ...] [--templates ...]

It runs on the X display in DISPLAY, else on a private Xvfb, in a Wine
prefix of its own (made on first use, kept for the next run). Exit 0 when
every step passed; 1 at the first failure, with the seed, the step, the last
30 steps and a screenshot in the work folder (steps.log there holds every
step). A seed draws the same moves as long as the program answers the same
way; a box that comes up a moment later can turn a run another way.
"""
import argparse
import collections
import os
import random
import shutil
import signal
import subprocess
import sys
import time

import driver
from actions import Chooser
from costumes import Costumes, gbk_shown, read
from desktop import Failed, box_icon
from driver import BOX_TITLE, MAIN_TITLE, STATE_UNAVAILABLE, Hung, View
from oracle import CLASSES, ROW_OF_CLASS, Oracle

REPO = driver.REPO


# The main window's outer ring, where its frame draws a faint shadow: Wine
# passes drops there to whatever is below.
SHADOW = 5


class Failure(Exception):
    pass


def copy_when_ready(source, target, wait=600):
    """Copies a binary that another build may be rewriting: once it exists and
    has not changed for a few seconds. The run keeps its own copies."""
    end = time.monotonic() + wait
    while True:
        try:
            st = os.stat(source)
            if time.time() - st.st_mtime > 3 and st.st_size > 0:
                shutil.copyfile(source, target)
                if os.stat(source).st_mtime == st.st_mtime:
                    return target
        except FileNotFoundError:
            pass
        if time.monotonic() > end:
            raise SystemExit(f"{source} did not appear")
        time.sleep(1)


class Run:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.counts = collections.Counter()
        self.history = collections.deque(maxlen=30)
        self.settled = set()  # boxes and dialogs already past their fade-in
        self.step = 0
        self.display = driver.Display()
        self.program = None
        self.prefix = None
        self.helpers = None
        self.started = time.monotonic()

    # ------------------------------------------------------------ set-up

    def set_up(self):
        args = self.args
        self.display.start()
        self.root = driver.Display.root_id()
        self.work = os.path.abspath(args.work)
        shutil.rmtree(self.work, ignore_errors=True)
        bin_dir = os.path.join(self.work, "bin")
        os.makedirs(bin_dir)
        self.cwd = os.path.join(self.work, "cwd")  # the program's current folder: relative names land here
        os.makedirs(self.cwd)
        self.costumes = Costumes(os.path.join(self.work, "files"), args.templates, self.rng)
        exe = copy_when_ready(args.exe, os.path.join(self.costumes.program_folder, os.path.basename(args.exe)))
        helpers = {name: copy_when_ready(path, os.path.join(bin_dir, os.path.basename(path)))
                   for name, path in (("drag", args.drag), ("walk", args.walk), ("browser", args.browser))}
        self.prefix = driver.Prefix(args.prefix)
        self.prefix.make(helpers["browser"])
        self.desktop = self.prefix.desktop()
        for name in os.listdir(self.desktop):
            path = os.path.join(self.desktop, name)
            shutil.rmtree(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
        self.oracle = Oracle(args.templates, self.desktop, self.costumes, self.cwd, self.prefix.path)
        self.cross_check()
        self.browser_record = os.path.join(self.work, "browser.txt")
        self.program = driver.Program(self.prefix, exe, self.cwd,
                                      {"TV_FAKE_BROWSER_RECORD": driver.windows_path(self.browser_record)})
        self.helpers = driver.Helpers(self.prefix, helpers["drag"], helpers["walk"], self.work)
        self.chooser = Chooser(self.rng, self.costumes, self.helpers, self.program)
        self.log = open(os.path.join(self.work, "steps.log"), "w", encoding="utf-8")

    def cross_check(self):
        """The oracle's patches against the project's own batch command, where
        it is built (and not being built again right now)."""
        npkpatch = os.path.join(REPO, "build", "native", "tools", "npkpatch", "npkpatch")
        out = os.path.join(self.work, "cross-check.npk")
        for row in range(len(CLASSES)):
            costume = os.path.join(self.costumes.program_folder, f"class-{row:02d}.img")
            try:
                made = subprocess.run([npkpatch, "--class", str(row), "--out", out, costume], capture_output=True)
            except OSError:
                return
            if made.returncode != 0:
                return
            if read(out) != self.oracle.expected_patch(row, read(costume)):
                raise SystemExit(f"the oracle's patch for class {row} differs from npkpatch's")
            os.remove(out)

    # ------------------------------------------------------------ looking

    def look(self):
        """The program once it has done with the last input: the windows
        before and after the main window's thread answered a screen reader
        are the same, and new boxes are past their fade-in."""
        if not self.program.alive():
            return View(False, [], None)
        for _ in range(6):
            first = driver.program_windows(self.program.pid, self.root)
            tree = self.main_tree()
            second = driver.program_windows(self.program.pid, self.root)
            if first == second:
                break
        for window in second:
            if window.name and window.name != MAIN_TITLE and window.xid not in self.settled:
                driver.wait_still(window.area)
                self.settled.add(window.xid)
        return View(self.program.alive(), second, tree)

    def main_tree(self):
        """The main window's tree. A window that exists but did not answer may
        be between two states (minimised and restored): asked again."""
        for _ in range(5):
            tree = self.helpers.tree()
            if tree is not None or not self.program.alive() or driver.main_window_id(self.program.pid) is None:
                break
            time.sleep(0.2)
        return tree

    def start_program(self):
        self.program.start()
        end = time.monotonic() + 60 * driver.SLOW
        while True:
            if not self.program.alive():
                raise Failure(f"the program did not start (exit code {self.program.exit_code()})")
            main = next((w for w in driver.program_windows(self.program.pid, self.root) if w.name == MAIN_TITLE), None)
            if main is not None:
                break
            if time.monotonic() > end:
                raise Failure("the main window did not appear in a minute")
            time.sleep(0.1)
        # Its first frame fades in: the controls above the moving link strip come to rest.
        driver.wait_still((main.x, main.y, main.w, 80))
        view = self.look()
        if view.tree is None:
            raise Failure("the new main window does not answer a screen reader")
        return view

    # ------------------------------------------------------------ one step

    def run_step(self, view):
        if not view.alive or view.tree is None:
            return self.ended(*self.last)  # gone at the end of the last step's checks
        self.step += 1
        action = self.chooser.choose(view)
        if action.exact:
            # Its verdict rests on what is up right before it: look again.
            view = self.look()
            if not view.alive or view.tree is None:
                # Gone since the last look: what the last step did ended it.
                return self.ended(*self.last)
        before = view
        shown = self.oracle.shown(before.tree) if before.asks and before.tree else None
        up = ", ".join(w.name for w in before.modal) or "-"
        note = action.run()
        self.counts[action.kind] += 1
        line = f"{self.step:6d} [{up}] {action.text}{note}"
        self.history.append(line)
        self.log.write(line + "\n")
        self.log.flush()
        self.last = (before, action)
        after = self.look()
        if action.closes and not before.modal and after.tree is not None:
            # The close may still be under way: Wine holds the thread while the
            # window goes. Once more, after the thread has surely read the input.
            after = self.look()
        return self.judge(before, action, shown, after)

    def judge(self, before, action, shown, after):
        if before.asks and after.tree is not None and not (after.asks or after.reports or after.others):
            # The question is gone with no report after it. A yes writes the
            # patch and then shows its report, before the window's thread
            # takes messages again: a look once it has, and it is a no.
            after = self.look()
        if not after.alive or after.tree is None:
            return self.ended(before, action)
        asks, reports, dialogs = after.asks, after.reports, after.dialogs
        if len(asks) + len(reports) > 1 or (dialogs and (asks or reports)):
            raise Failure(f"two modal windows at once: {[w.name for w in after.modal]}")
        answer = self.answer(before, shown, after)
        problems = self.oracle.check_desktop()
        if problems:
            # A write or an answer may have come after the last look: once more.
            after = self.look()
            if answer != "yes":
                answer = self.answer(before, shown, after)
            problems = self.oracle.check_desktop()
            if problems:
                raise Failure("the desktop holds what no confirmation asked for:\n  " + "\n  ".join(problems))
            if not after.alive or after.tree is None:
                return self.ended(before, action)
        if answer:
            self.counts[f"answered {answer}"] += 1
        if answer == "yes" and len(after.reports) == 1:
            self.judge_generation(shown)
        if after.asks and not before.asks:
            asked = self.oracle.shown(after.tree)
            if asked.path is not None and not os.path.exists(asked.path):
                raise Failure(f"the question came for {asked.text!r}, which names nothing on disk")
        self.counts["boxes answered"] += sum(1 for w in before.asks + before.reports if w not in after.windows)
        if action.drop:
            after = self.judge_drop(before, action, after)
        if action.accessible and before.modal:
            taken = [c for c, a in zip(action.accessible, action.outcome) if a in ("0", "1")]
            if taken:
                raise Failure(f"a screen reader's action on {taken} was taken under {before.modal[-1].name!r}")
        return after

    def answer(self, before, shown, after):
        """How the question was answered, if it went away: yes when a report
        followed it, and the pair shown then is confirmed."""
        if not before.asks or after.asks:
            return None
        if after.reports or after.others:
            self.oracle.confirm(shown)
            return "yes"
        return "no"

    def judge_generation(self, shown):
        """After a yes: a costume with bytes is written and reported written;
        an empty or unreadable one is reported as an error."""
        row = ROW_OF_CLASS.get(shown.class_name)
        if row is None:
            raise Failure(f"the class list showed {shown.class_name!r}, no class, when the question was answered")
        if shown.path is None:
            return  # a path the run cannot follow to a file
        report = box_icon(BOX_TITLE)
        if shown.costume:
            if report != "information":
                raise Failure(f"the generation of {shown.describe()} reported {report}")
            if read(os.path.join(self.desktop, CLASSES[row][1])) != self.oracle.expected_patch(row, shown.costume):
                raise Failure(f"the generation of {shown.describe()} was reported written, but the desktop "
                              f"does not hold its patch")
        elif report != "error":
            raise Failure(f"the generation of {shown.describe()} reported {report}, not an error")

    def ended(self, before, action):
        """The program or its main window is gone: legitimate only after a
        close request with no box or dialog up; then it starts again."""
        if self.program.alive() and not self.program.wait_exit(30):
            raise Failure("the main window does not answer a screen reader but the program runs on; the last "
                          f"answer: {self.helpers.last_raw[:200]!r}")
        code = self.program.exit_code()
        if before.modal:
            raise Failure(f"the program ended (exit code {code}) while {before.modal[-1].name!r} was up")
        if action is None or not action.closes:
            raise Failure(f"the program ended (exit code {code}) with no close request")
        if code != 0:
            raise Failure(f"exit code {code} after a close request")
        problems = self.oracle.check_desktop()
        if problems:
            raise Failure("the desktop holds what no confirmation asked for:\n  " + "\n  ".join(problems))
        self.counts["restarts"] += 1
        self.settled.clear()
        return self.start_program()

    def judge_drop(self, before, action, after):
        """A drop on the main window's face: refused under a box or the dialog;
        otherwise taken, and then a costume fills the path box (and the class
        list, for a costume made for one class) while anything else brings
        one refusal. The latest look."""
        at, paths = action.drop
        result = action.outcome[0]
        if result == 2:
            self.counts["drops with an OLE error"] += 1
            return after
        self.counts["drops taken" if result == 0 else "drops refused"] += 1
        main = before.main
        inner = main is not None and main.x + SHADOW <= at[0] < main.x + main.w - SHADOW and \
            main.y + SHADOW <= at[1] < main.y + main.h - SHADOW
        if not inner or before.minimised or before.covered(at):
            return after  # not on the main window's face
        was = self.oracle.shown(before.tree)
        if before.modal:
            if result == 0:
                raise Failure(f"a drop on the main window was taken under {before.modal[-1].name!r}")
            if self.oracle.shown(after.tree).text != was.text:
                raise Failure(f"a drop refused under {before.modal[-1].name!r} changed the path box")
            return after
        if result != 0:
            raise Failure("a drop on the main window was refused with nothing up")
        # The window takes the files in a message it posts to itself: what
        # they do may come a moment after the drag has ended.
        end = time.monotonic() + 10 * driver.SLOW
        while (problem := self.drop_problem(paths, was, before, after)) is not None:
            if time.monotonic() > end:
                raise Failure(problem)
            time.sleep(0.2)
            after = self.look()
            if not after.alive or after.tree is None:
                break  # the next step finds it gone
        return after

    def drop_problem(self, paths, was, before, after):
        now = self.oracle.shown(after.tree)
        data = read(paths[0]) if len(paths) == 1 and os.path.isfile(paths[0]) else None
        if data is None or not self.costumes.is_img(paths[0]):
            if len(after.reports) != 1:
                return f"the drop of {paths} brought {[w.name for w in after.modal]}, not one refusal"
            if now.text != was.text:
                return f"the refused drop of {paths} changed the path box to {now.text!r}"
            return None
        if after.modal:
            return f"the drop of a costume brought {after.modal[-1].name!r}"
        if now.text not in gbk_shown(driver.windows_path(paths[0])):
            return f"after the drop of {paths[0]} the path box shows {now.text!r}"
        row = self.costumes.class_of(data)
        if not before.popups and now.class_name != (CLASSES[row][0] if row is not None else was.class_name):
            return f"after the drop of a costume for class {row} the class list shows {now.class_name!r}"
        if after.tree[7].state & STATE_UNAVAILABLE:
            return "the generate button stays unavailable after a costume was taken"
        return None

    # ------------------------------------------------------------ the run

    def run(self):
        self.started = time.monotonic()
        args = self.args
        view = self.start_program()
        self.last = (view, None)
        while (args.steps is None or self.step < args.steps) and (
                args.seconds is None or time.monotonic() - self.started < args.seconds):
            view = self.run_step(view)
            if self.step % 100 == 0:
                print(f"step {self.step}: {self.summary_line()}", flush=True)

    def summary_line(self):
        browser = read(self.browser_record) or b""
        counts = dict(self.counts, **{"patches written": self.oracle.written,
                                      "links opened": browser.count(b"\n\n")})
        return f"{time.monotonic() - self.started:.0f} s; " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))

    def fail(self, failure):
        picture = os.path.join(self.work, f"failure-step-{self.step}.png")
        driver.shot(picture)
        print(f"FAILED at step {self.step} (seed {self.args.seed}): {failure}")
        print("the last steps:")
        for line in self.history:
            print("  " + line)
        print(f"screenshot: {picture}")
        print(self.summary_line())

    def tear_down(self):
        if self.program is not None:
            self.program.stop()
        if self.helpers is not None:
            self.helpers.stop()
        if self.prefix is not None:
            self.prefix.stop_server()
        self.display.stop()


def main():
    build = os.path.join(REPO, "build", "win64")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--steps", type=int, help="stop after this many steps")
    parser.add_argument("--seconds", type=float, help="stop after this much time (counted from the first start)")
    parser.add_argument("--exe", default=os.path.join(build, "app", "TarnwickVelmora.exe"))
    parser.add_argument("--drag", default=os.path.join(build, "tests", "app", "drag_files.exe"))
    parser.add_argument("--walk", default=os.path.join(build, "tests", "app", "accessible_walk.exe"))
    parser.add_argument("--browser", default=os.path.join(build, "tests", "app", "fake_browser.exe"),
                        help="the stand-in browser the program's links open")
    parser.add_argument("--templates", default=os.path.join(REPO, "data", "templates"))
    parser.add_argument("--work", default="/tmp/tv-random-input", help="scratch folder, emptied first")
    parser.add_argument("--prefix", default="/tmp/tv-random-input-prefix",
                        help="the run's own Wine prefix, made when missing and kept")
    args = parser.parse_args()
    if args.steps is None and args.seconds is None:
        parser.error("give --steps or --seconds")

    # Ended from outside (a test runner's time limit): the program, the
    # prefix's processes and a private display go too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    run = Run(args)
    try:
        run.set_up()
        run.run()
    except (Failure, Failed, Hung, subprocess.TimeoutExpired) as failure:
        run.fail(failure)
        return 1
    finally:
        run.tear_down()
    print(f"random input, seed {args.seed}: {run.step} steps passed")
    print(run.summary_line())
    return 0


if __name__ == "__main__":
    sys.exit(main())
