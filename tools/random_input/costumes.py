"""The files the run offers the program: a costume for each of the twelve
classes, IMG files made for no class, files that are no IMG at all, a folder
and a path to nothing, in folders named in ASCII, in Chinese and in Hangul
(which GBK, the program's text encoding, cannot spell: the path box shows
question marks for it); and the hostile user's edits of them while the
program holds their paths.

What makes a file an IMG and which class it is made for follows the README
and the templates themselves: the first 16 bytes, read up to a zero byte,
say "Neople Img File" (form 2) or begin "Neople Image File" (form 1); the
class is the one whose placeholder IMG has the same form and the frame
count at byte 28."""
import os

HEADER_SIZE = 32
FRAME_COUNT_AT = 28
MAGIC = {b"Neople Img File": 2, b"Neople Image File"[:16]: 1}


def img_form(data):
    head = data[:16]
    return MAGIC.get(head.split(b"\0", 1)[0])


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def gbk_shown(text):
    """How the path box shows a path, as far as GBK can: every character it
    cannot spell is a question mark, one for each UTF-16 unit (a character
    past the BMP is two) and, in case, one for each character."""
    def one(units):
        out = []
        for ch in text:
            try:
                out.append(ch.encode("gbk").decode("gbk"))
            except UnicodeEncodeError:
                out.append("??" if units and ord(ch) > 0xFFFF else "?")
        return "".join(out)
    return {one(True), one(False)}


class Costumes:
    def __init__(self, root, templates, rng):
        self.rng = rng
        self.placeholders = [read(os.path.join(templates, f"{row:02d}.img")) for row in range(12)]
        self.keys = [(img_form(p), int.from_bytes(p[FRAME_COUNT_AT:HEADER_SIZE], "little")) for p in self.placeholders]
        # The exe is copied here: the program's open-file dialog starts in
        # its folder, so bare names typed there find these.
        self.program_folder = os.path.join(root, "program")
        folders = {
            "program": self.program_folder,
            "ascii": os.path.join(root, "costumes"),
            "chinese": os.path.join(root, "时装 素材"),
            "hangul": os.path.join(root, "의상 폴더"),
        }
        for folder in folders.values():
            os.makedirs(folder, exist_ok=True)
        self.originals = {}  # path -> the bytes it was made with
        self.folder_paths = []  # costume-named folders
        for row in range(12):
            self._make(os.path.join(folders["program"], f"class-{row:02d}.img"), self.costume(row))
        self._make(os.path.join(folders["program"], "no-class.img"), self.header(2, 999) + self.body(3000))
        self._make(os.path.join(folders["program"], "notes.img"), b"not a costume at all\r\n" * 20)
        self._make(os.path.join(folders["program"], "empty.img"), b"")
        self._make(os.path.join(folders["ascii"], "big-06.img"), self.costume(6, 3 << 20))
        # The 16-byte test passes on the magic alone: a file that is nothing more.
        self._make(os.path.join(folders["ascii"], "magic-only.img"), b"Neople Img File")
        self._make(os.path.join(folders["ascii"], "pack.img"), read(os.path.join(templates, "04.npk")))
        self._make(os.path.join(folders["ascii"], "class-10.img"), self.costume(10))
        self._make(os.path.join(folders["chinese"], "神枪手 03.img"), self.costume(3))
        self._make(os.path.join(folders["chinese"], "缔造者.img"), self.costume(9))
        self._make(os.path.join(folders["chinese"], "无职业.img"), self.header(1, 7) + self.body(500))
        self._make(os.path.join(folders["hangul"], "의상-08.img"), self.costume(8))
        self._make(os.path.join(folders["hangul"], "가면 🎭 02.img"), self.costume(2))
        self._make(os.path.join(folders["hangul"], "메모.img"), b"NeoplePack_Bill\0" + bytes(64))
        folder = os.path.join(folders["ascii"], "folder.img")
        os.makedirs(folder, exist_ok=True)
        self.folder_paths.append(folder)
        self.missing = [os.path.join(folders["ascii"], "gone.img"), os.path.join(folders["hangul"], "없음.img")]
        # Every path the path box may show, by what it shows.
        self.by_shown = {}
        for path in list(self.originals) + self.folder_paths + self.missing:
            for shown in gbk_shown("Z:" + os.path.abspath(path).replace("/", "\\")):
                self.by_shown[shown] = path

    # ------------------------------------------------------------ makers

    def body(self, size):
        # Random up to 4 KiB, repeated beyond: a big costume costs no time to make.
        chunk = bytes(self.rng.getrandbits(8) for _ in range(min(size, 4096))) or b"\0"
        return (chunk * (size // len(chunk) + 1))[:size]

    @staticmethod
    def header(form, frames):
        if form == 2:
            head = b"Neople Img File\0" + (frames * 36).to_bytes(4, "little") + bytes(4) + (2).to_bytes(4, "little")
        else:
            head = b"Neople Image File\0" + bytes(6) + (1).to_bytes(4, "little")
        return head + frames.to_bytes(4, "little")

    def costume(self, row, size=6000):
        """A costume made for the class: its placeholder's header, a body of its own."""
        return self.placeholders[row][:HEADER_SIZE] + self.body(size - HEADER_SIZE)

    def _make(self, path, data):
        with open(path, "wb") as out:
            out.write(data)
        self.originals[path] = data

    # ------------------------------------------------------------ reading

    def class_of(self, data):
        """The one class whose placeholder has this form and frame count, else None."""
        if data is None or len(data) < HEADER_SIZE or img_form(data) is None:
            return None
        key = (img_form(data), int.from_bytes(data[FRAME_COUNT_AT:HEADER_SIZE], "little"))
        rows = [row for row, k in enumerate(self.keys) if k == key]
        return rows[0] if len(rows) == 1 else None

    def is_img(self, path):
        data = read(path) if os.path.isfile(path) else None
        return data is not None and img_form(data) is not None

    # ------------------------------------------------------------ choosing

    def files(self):
        return list(self.originals)

    def pick_drop(self):
        """One costume mostly; now and then a file that is none, a folder, a
        path to nothing, or several files at once."""
        roll = self.rng.random()
        everything = self.files() + self.folder_paths + self.missing
        if roll < 0.75:
            return [self.rng.choice([p for p in self.files() if self.is_img(p)] or self.files())]
        if roll < 0.9:
            return [self.rng.choice(everything)]
        return self.rng.sample(everything, self.rng.randint(2, 3))

    # ------------------------------------------------------------ hostile edits

    def mutate(self):
        """The user edits, empties, deletes or puts back a costume on disk
        while the program may hold its path."""
        path = self.rng.choice(self.files())
        what = self.rng.choice(["rewrite", "break", "delete", "restore", "restore"])
        if what == "rewrite" and img_form(self.originals[path]) is not None:
            data = self.originals[path][:HEADER_SIZE] + self.body(self.rng.randint(100, 9000))
        elif what == "break":
            data = b"edited into something else" * self.rng.randint(1, 50)
        elif what == "delete":
            if os.path.exists(path):
                os.remove(path)
            return f"deleted {path}"
        else:
            data, what = self.originals[path], "restore"
        with open(path, "wb") as out:
            out.write(data)
        return f"{what} {path} ({len(data)} bytes)"
