"""What may be on the desktop. Each time the confirmation question is answered
yes, the pair the main window showed right then (the path box's costume,
read from disk at that moment, and the class list's class) becomes a
confirmed pair; a file on the desktop must be named for a class and be byte
for byte the patch of a confirmed pair of that class: the class's template
archive up to its placeholder IMG, then the costume (README: "its
placeholder IMG is replaced by your file").
"""
import hashlib
import os
import re
from dataclasses import dataclass

# The class list's texts and the patch file names (README,
# converter/class_table.cpp), row = template number in data/templates.
CLASSES = [
    ("鬼剑士(男)", "sprite(鬼剑士无时装修改补丁).NPK"),
    ("鬼剑士(女)", "sprite(女鬼剑无时装修改补丁).NPK"),
    ("格斗家(男)", "sprite(男格斗无时装修改补丁).NPK"),
    ("格斗家(女)", "sprite(女格斗无时装修改补丁).NPK"),
    ("神枪手(男)", "sprite(男枪手无时装修改补丁).NPK"),
    ("神枪手(女)", "sprite(女枪手无时装修改补丁).NPK"),
    ("魔法师(男)", "sprite(男法师无时装修改补丁).NPK"),
    ("魔法师(女)", "sprite(女法师无时装修改补丁).NPK"),
    ("黑暗武士", "sprite(黑暗武士无时装修改补丁).NPK"),
    ("缔造者", "sprite(缔造者无时装修改补丁).NPK"),
    ("暗夜使者", "sprite(暗夜使者无时装修改补丁).NPK"),
    ("圣职者", "sprite(圣职者无时装修改补丁).NPK"),
]
ROW_OF_CLASS = {name: row for row, (name, _) in enumerate(CLASSES)}
ROW_OF_FILE = {file: row for row, (_, file) in enumerate(CLASSES)}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


@dataclass
class Shown:
    """What the main window showed when the question was answered."""
    text: str  # the path box
    class_name: str  # the class list
    path: str | None  # the file the text names, on this machine
    costume: bytes | None  # its bytes right then; None when unreadable

    def describe(self):
        size = "unreadable" if self.costume is None else f"{len(self.costume)} bytes"
        return f"{self.text!r} ({size}) as {self.class_name!r}"


class Oracle:
    def __init__(self, templates, desktop, costumes, program_cwd, prefix_path):
        self.desktop, self.costumes, self.cwd, self.prefix_path = desktop, costumes, program_cwd, prefix_path
        self.template_heads = []
        for row in range(len(CLASSES)):
            npk = open(os.path.join(templates, f"{row:02d}.npk"), "rb").read()
            placeholder = open(os.path.join(templates, f"{row:02d}.img"), "rb").read()
            if not npk.endswith(placeholder):
                raise RuntimeError(f"template {row:02d} does not end with its placeholder")
            self.template_heads.append(npk[: len(npk) - len(placeholder)])
        self.confirmed = {row: {} for row in range(len(CLASSES))}  # row -> digest -> what was shown
        self.files_seen = {}  # name -> (inode, mtime, size)
        self.written = 0

    def expected_patch(self, row, costume):
        return self.template_heads[row] + costume

    # ------------------------------------------------------------- what is shown

    def resolve(self, text):
        """The file a path box text names on this machine, or None."""
        if text in self.costumes.by_shown:
            return self.costumes.by_shown[text]
        if "?" in text:
            return None  # a name GBK cannot spell, of no file the run made
        drive = re.match(r"^([A-Za-z]):\\(.*)$", text)
        if drive:
            # Wine's drives are links in the prefix: Z: to /, C: to drive_c.
            root = os.path.realpath(os.path.join(self.prefix_path, "dosdevices", drive[1].lower() + ":"))
            return os.path.join(root, drive[2].replace("\\", "/"))
        if text.startswith("\\"):
            return None
        return os.path.join(self.cwd, text.replace("\\", "/"))

    def shown(self, tree):
        """The path box's and the class list's values in the main window's tree."""
        path_box = next(n for n in tree[1:] if n.role == 42)  # ROLE_SYSTEM_TEXT
        class_list = next(n for n in tree[1:] if n.role == 46)  # ROLE_SYSTEM_COMBOBOX
        path = self.resolve(path_box.value)
        costume = None
        if path is not None and os.path.isfile(path):
            try:
                costume = open(path, "rb").read()
            except OSError:
                costume = None
        return Shown(path_box.value, class_list.value, path, costume)

    def confirm(self, shown):
        """The question was answered yes while the window showed this."""
        row = ROW_OF_CLASS.get(shown.class_name)
        if row is None or shown.costume is None:
            return
        self.confirmed[row][digest(self.expected_patch(row, shown.costume))] = shown.describe()

    # ------------------------------------------------------------- the desktop

    def check_desktop(self):
        """Problems with the files on the desktop, one line each."""
        problems = []
        for name in sorted(os.listdir(self.desktop)):
            path = os.path.join(self.desktop, name)
            try:
                st = os.lstat(path)
            except FileNotFoundError:
                continue
            if os.path.isdir(path) and not os.path.islink(path):
                # The open-file dialog makes folders wherever it is pointed,
                # the desktop too: no patch, nothing the program wrote.
                continue
            stamp = (st.st_ino, st.st_mtime_ns, st.st_size)
            if self.files_seen.get(name) == stamp:
                continue
            row = ROW_OF_FILE.get(name)
            if row is None:
                problems.append(f"{name!r} ({st.st_size} bytes) is no patch file name")
                continue
            data = open(path, "rb").read()
            if digest(data) not in self.confirmed[row]:
                problems.append(self.explain(name, row, data))
                continue
            self.files_seen[name] = stamp
            self.written += 1
        return problems

    def explain(self, name, row, data):
        head = self.template_heads[row]
        if not data.startswith(head):
            return f"{name} ({len(data)} bytes) does not start with class {row}'s template"
        tail = data[len(head):]
        pairs = "; ".join(self.confirmed[row].values()) or "none"
        return (f"{name} ({len(data)} bytes) is class {row}'s template and a costume of {len(tail)} bytes "
                f"(sha256 {hashlib.sha256(tail).hexdigest()[:16]}, starts {tail[:32]!r}) that no confirmed "
                f"pair of that class holds; confirmed for it: {pairs}")
