"""The hostile user's moves, drawn (seeded) from what is on the screen right
now: clicks and pointer moves on and around the main window, on its controls
and on any box, dialog or drop-down that is up; keys with the pointer over any
window or none; OLE drops of costumes, of files that are none and of several files
at once; a screen reader's actions from a second process; answers typed
into the open-file dialog; edits of the costumes on disk; and, when the
window was minimised, the taskbar's restore.

Each move says what it is for the log and, where the run can judge it,
what it asks of the program: a close request, a drop that must be taken or
refused, screen-reader actions that must be refused under a box."""
import os
import string
from dataclasses import dataclass, field
from typing import Callable

import driver

# The main window's children as a screen reader numbers them.
CHILD = {1: "close button", 2: "minimise button", 3: "title", 4: "path label", 5: "path box", 6: "browse button",
         7: "generate button", 8: "contact link", 9: "class list", 10: "link strip", 11: "logo"}
# How often a click on the main window goes to each: mostly the ones that
# lead to a patch, the close and minimise buttons now and then.
CLICK_WEIGHTS = {1: 1.2, 2: 1.0, 3: 2, 4: 1.5, 5: 4, 6: 7, 7: 16, 8: 1.5, 9: 10, 10: 2, 11: 1.5}
ACCESSIBLE_WEIGHTS = {"1": 1, "2": 1.5, "3": 1, "4": 1, "5": 3, "6": 6, "7": 12, "8": 2, "9": 5, "10": 2, "11": 1,
                      "10.N": 3}
KEYS = {"Tab": 12, "shift+Tab": 6, "Return": 11, "space": 6, "Escape": 8, "Up": 5, "Down": 6, "Left": 3,
        "Right": 3, "letter": 8, "alt+F4": 0.8}
SCREEN = (1280, 1024)
# Where the main window stands when none is shown (it opens there).
HOME = driver.Win(0, driver.MAIN_TITLE, 50, 50, 420, 110)


# Areas of Wine's open-file dialog (557 x 360) as it lays them out, from
# its top left corner: (weight, name, (left, top, width, height)).
DIALOG_AREAS = [
    (8, "the file list", (96, 34, 450, 250)),
    (5, "the file name box", (185, 294, 267, 19)),
    (6, "the open button", (465, 293, 80, 22)),
    (6, "the cancel button", (465, 321, 80, 22)),
    (2, "the places", (10, 40, 75, 200)),
    (2, "the folder list and tools", (96, 6, 380, 20)),
    (3, "anywhere", (0, 0, 557, 360)),
]


def dialog_area(dialog, area):
    x, y, w, h = area
    return dialog.x + x, dialog.y + y, w, h


@dataclass
class Action:
    kind: str  # for the summary
    text: str  # for the log
    run: Callable[[], str]  # does it; a note for the log
    closes: bool = False  # may end the program (legitimately only with no box or dialog up)
    drop: tuple | None = None  # (point, paths): a drop the run judges
    accessible: list = field(default_factory=list)  # the children a screen reader acts on
    exact: bool = False  # judged by the look right before it: look again first
    outcome: list = field(default_factory=list)  # what the helper answered: a drop's code, a screen reader's HRESULTs


def box_button(box, slot):
    """Centre of a box's push button, slot 0 the rightmost (tests/app/desktop.py)."""
    return box.x + box.w - (83, 158, 233)[slot] + 35, box.y + box.h - 36 + 12


def box_close(box):
    return box.x + box.w - 27, box.y + 15


class Chooser:
    def __init__(self, rng, costumes, helpers, program):
        self.rng, self.costumes, self.helpers, self.program = rng, costumes, helpers, program

    # ------------------------------------------------------------ points

    def inside(self, rect, inset=2):
        x, y, w, h = rect
        inset = min(inset, (w - 1) // 2, (h - 1) // 2)
        return (self.rng.randint(x + inset, x + w - 1 - inset), self.rng.randint(y + inset, y + h - 1 - inset))

    def around(self, win, margin=40):
        x = self.rng.randint(max(0, win.x - margin), min(SCREEN[0] - 1, win.x + win.w + margin))
        y = self.rng.randint(max(0, win.y - margin), min(SCREEN[1] - 1, win.y + win.h + margin))
        return x, y

    def pick(self, weighted):
        """One of [(weight, value), ...]."""
        total = sum(w for w, _ in weighted)
        roll = self.rng.uniform(0, total)
        for w, value in weighted:
            roll -= w
            if roll <= 0:
                return value
        return weighted[-1][1]

    # ------------------------------------------------------------ choosing

    def choose(self, view):
        moves = [(34, self.click), (7, self.move), (24, self.key), (13, self.drop), (13, self.accessible),
                 (1.5, self.edit)]
        if view.dialogs:
            moves.append((14, self.dialog_answer))
        if view.minimised:
            moves.append((30, self.restore))
        return self.pick(moves)(view)

    def main_targets(self, view, weight):
        """(weight, label, point) for the main window's controls and the rest of it."""
        targets = []
        if view.main is None or view.tree is None or view.minimised:
            return targets
        total = sum(CLICK_WEIGHTS.values())
        for n, w in CLICK_WEIGHTS.items():
            node = view.child(n)
            if node is not None:
                targets.append((weight * w / total, CHILD[n], self.inside(node.rect)))
        targets.append((weight * 0.2, "main window", self.inside(view.main.area, 0)))
        return targets

    def click_targets(self, view):
        targets = self.main_targets(view, 50 if not view.modal else 14)
        targets.append((5, "around the window", self.around(view.main or HOME)))
        for popup in view.popups:
            targets.append((25, "drop-down", self.inside(popup.area)))
        for box in view.asks:
            targets += [(30, "是", box_button(box, 1)), (16, "否", box_button(box, 0)),
                        (4, "the box's close button", box_close(box)), (5, "in the box", self.inside(box.area))]
        for box in view.reports:
            targets += [(35, "the box's OK", box_button(box, 0)), (4, "the box's close button", box_close(box)),
                        (5, "in the box", self.inside(box.area))]
        for window in view.dialogs[-1:]:
            targets += [(w, f"{label} of the dialog", self.inside(dialog_area(window, area)))
                        for w, label, area in DIALOG_AREAS]
        for window in view.dialogs[:-1] + view.others:
            targets.append((20, f"in {window.name}", self.inside(window.area)))
        return targets

    def closes_at(self, view, at):
        """A click here presses the main window's close button."""
        close = view.child(1)
        return close is not None and not view.minimised and close.contains(at) and not view.covered(at)

    def click(self, view):
        label, at = self.pick([(w, (label, at)) for w, label, at in self.click_targets(view)])
        return Action("click", f"click {label} at {at}", lambda: driver.click(at) or "",
                      closes=self.closes_at(view, at), exact=self.closes_at(view, at))

    def move(self, view):
        label, at = self.pick([(w, (label, at)) for w, label, at in self.click_targets(view)])
        return Action("move", f"move to {label} at {at}", lambda: driver.point(at) or "")

    def key(self, view):
        name = self.pick([(w, k) for k, w in KEYS.items()])
        if name == "letter":
            name = self.rng.choice(string.ascii_letters)
        # The pointer goes somewhere first, as a hand on the mouse would.
        places = [(6, ("nowhere", self.rng.choice([(1200, 1000), (5, 1000), (1200, 5)])))]
        if view.main is not None and not view.minimised:
            places.append((30 if view.modal else 80, ("the main window", self.inside(view.main.area, 0))))
        for window in view.modal:
            places.append((70 / len(view.modal), (window.name, self.inside(window.area))))
        for popup in view.popups:
            places.append((15, ("the drop-down", self.inside(popup.area))))
        label, at = self.pick(places)
        # The key goes to the window Wine made active, wherever the pointer
        # is: with nothing up the main window, whose close button may hold
        # the keyboard focus.
        closes = name == "alt+F4" or (name in ("Return", "space") and view.focused_child() == 1)

        def run():
            driver.point(at)
            driver.key(name)
            return ""
        return Action("key", f"key {name} on {label} at {at}", run, closes=closes, exact=closes)

    def drop(self, view):
        paths = self.costumes.pick_drop()
        places = [(10, self.around(view.main or HOME, 60))]
        if view.main is not None and not view.minimised:
            places.append((70, self.inside(view.main.area, 0)))
        for window in view.modal + view.popups:
            places.append((15, self.inside(window.area)))
        at = self.pick([(w, p) for w, p in places])

        def run():
            code = self.helpers.drag(at, paths)
            action.outcome[:] = [code]
            return " -> " + {0: "taken", 1: "refused", 2: "OLE error"}.get(code, str(code))
        action = Action("drop", f"drop {len(paths)} file(s) at {at}: {', '.join(paths)}", run, drop=(at, paths),
                        exact=True)
        return action

    def accessible(self, view):
        verb = "do" if self.rng.random() < 0.7 else "select"
        count = 1 if self.rng.random() < 0.9 else 2
        children = []
        for _ in range(count):
            child = self.pick([(w, c) for c, w in ACCESSIBLE_WEIGHTS.items()])
            children.append(f"10.{self.rng.randint(1, 8)}" if child == "10.N" else child)
        closes = verb == "do" and "1" in children

        def run():
            action.outcome[:] = self.helpers.act(verb, children) or ["no window"]
            return " -> " + " ".join(action.outcome)
        action = Action("accessible", f"screen reader: {verb} {' '.join(children)}", run, closes=closes,
                        accessible=children, exact=True)
        return action

    def dialog_answer(self, view):
        dialog = view.dialogs[-1]
        files = self.costumes.files()
        here = [os.path.basename(f) for f in files if os.path.dirname(f) == self.costumes.program_folder]
        kind = self.pick([(35, "bare"), (25, "ascii"), (8, "any"), (8, "none"), (6, "letters")])
        if kind == "bare":  # the dialog opens in the program's folder
            text = self.rng.choice(here)
        elif kind == "ascii":
            text = driver.windows_path(self.rng.choice([f for f in files if f.isascii()]))
        elif kind == "any":  # typed through xdotool in any script
            text = driver.windows_path(self.rng.choice(files))
        elif kind == "none":
            text = driver.windows_path(self.rng.choice(self.costumes.missing + self.costumes.folder_paths))
        else:
            text = "".join(self.rng.choice(string.ascii_lowercase) for _ in range(self.rng.randint(1, 8)))
        at = self.inside(dialog_area(dialog, DIALOG_AREAS[1][2]))

        def run():
            # Into the file name box, over whatever it holds.
            driver.click(at)
            driver.key("End")
            driver.key("shift+Home")
            driver.type_text(text)
            driver.key("Return")
            return ""
        return Action("dialog", f"type {text!r} and Enter in the dialog", run)

    def edit(self, view):
        return Action("edit", "edit a costume on disk", lambda: " -> " + self.costumes.mutate())

    def restore(self, view):
        def run():
            xid = driver.main_window_id(self.program.pid)
            if xid is not None:
                driver.set_wm_state(xid, 3)
                self.helpers.tree()  # the window's thread has taken the news
                driver.set_wm_state(xid, 1)
            return ""
        return Action("restore", "restore the minimised window from the taskbar", run)
