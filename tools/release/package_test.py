#!/usr/bin/env python3
"""Packs the release zip from the programs a build made and checks it.

    package_test.py <package.py> --version V --platform P --program EXE
                    --npkpatch EXE --usage TEXT --license FILE

Runs package.py as a process, as tools/release.sh does, on real files in
temporary folders; the zip is read back with zipfile and unpacked for
`sha256sum -c`.
"""

import datetime
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

PACKAGE = ""
ARGS = {}

# A date with even seconds (zip dates count in steps of two seconds):
# 2023-11-14 22:13:20 UTC, 2023-11-15 06:13:20 in Shanghai.
DATE = 1700000000
DATE_TIME_UTC = (2023, 11, 14, 22, 13, 20)

EXPECTED_ENTRIES = ["LICENSE", "README.txt", "SHA256SUMS", "TarnwickVelmora.exe", "npkpatch.exe"]
EXPECTED_MODES = {
    "LICENSE": 0o100644,
    "README.txt": 0o100644,
    "SHA256SUMS": 0o100644,
    "TarnwickVelmora.exe": 0o100755,
    "npkpatch.exe": 0o100755,
}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pack(out, inputs=None, env_extra=None, umask=None, cwd=None):
    """Runs package.py; returns (zip path, its standard output)."""
    inputs = inputs or ARGS
    command = [sys.executable, PACKAGE, "--date", str(DATE), "--out", out]
    for key in ("version", "platform", "program", "npkpatch", "usage", "license"):
        command += ["--" + key, inputs[key]]
    env = dict(os.environ)
    env.update(env_extra or {})
    preexec = (lambda: os.umask(umask)) if umask is not None else None
    done = subprocess.run(command, env=env, cwd=cwd, preexec_fn=preexec, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise AssertionError(f"package.py failed ({done.returncode}):\n{done.stderr}")
    name = f"TarnwickVelmora-1.1-{inputs['platform']}.zip"
    return os.path.join(out, name), done.stdout


class ReleaseZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tv-release-test-")
        cls.zip_path, cls.stdout = pack(os.path.join(cls.folder, "dist"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_name_carries_version_one_point_one_and_output_gives_its_sha256(self):
        self.assertTrue(os.path.isfile(self.zip_path), f"no {self.zip_path}; the folder holds "
                        f"{os.listdir(os.path.dirname(self.zip_path))}")
        digest = hashlib.sha256(read(self.zip_path)).hexdigest()
        self.assertIn(f"SHA-256 {digest}", self.stdout)
        self.assertEqual(os.listdir(os.path.dirname(self.zip_path)), [os.path.basename(self.zip_path)],
                         "nothing but the zip is left in the output folder")

    def test_holds_exactly_the_five_files_in_fixed_order_date_and_permissions(self):
        with zipfile.ZipFile(self.zip_path) as archive:
            self.assertIsNone(archive.testzip())
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], EXPECTED_ENTRIES)
            for info in infos:
                with self.subTest(entry=info.filename):
                    self.assertEqual(info.date_time, DATE_TIME_UTC, "the given date, in UTC")
                    self.assertEqual(info.create_system, 3, "Unix attributes")
                    self.assertEqual(info.external_attr >> 16, EXPECTED_MODES[info.filename])
                    self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
                    self.assertEqual(info.extra, b"", "no extra fields (they would carry file times)")
                    self.assertEqual(info.comment, b"")
                    self.assertEqual(info.flag_bits & 0x08, 0, "no data descriptor")
            self.assertEqual(archive.comment, b"")
            self.assertEqual(archive.read("TarnwickVelmora.exe"), read(ARGS["program"]))
            self.assertEqual(archive.read("npkpatch.exe"), read(ARGS["npkpatch"]))
            self.assertEqual(archive.read("LICENSE"), read(ARGS["license"]))

    def test_sums_cover_every_other_file_and_sha256sum_accepts_them(self):
        with zipfile.ZipFile(self.zip_path) as archive:
            sums = archive.read("SHA256SUMS").decode("ascii")
            expected = "".join(f"{hashlib.sha256(archive.read(name)).hexdigest()}  {name}\n"
                               for name in ["LICENSE", "README.txt", "TarnwickVelmora.exe", "npkpatch.exe"])
            self.assertEqual(sums, expected)
            unpacked = os.path.join(self.folder, "unpacked")
            archive.extractall(unpacked)
        done = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=unpacked, capture_output=True,
                              text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stdout.count(": OK\n"), 4, done.stdout)

    def test_players_text_is_utf8_with_bom_and_crlf_chinese_first_and_says_its_encoding(self):
        with zipfile.ZipFile(self.zip_path) as archive:
            raw = archive.read("README.txt")
        self.assertTrue(raw.startswith(b"\xef\xbb\xbf"), "byte order mark, for Notepad")
        text = raw[3:].decode("utf-8", errors="strict")
        self.assertNotIn("\ufeff", text)
        self.assertEqual(text.count("\n"), text.count("\r\n"), "every line ends in CRLF")
        self.assertTrue(text.endswith("\r\n"))
        english = text.index("What it does")
        first_chinese = next(i for i, c in enumerate(text) if "\u4e00" <= c <= "\u9fff")
        self.assertLess(first_chinese, english, "Chinese comes first")
        for says in ("本文件为 UTF-8 编码", "This file is encoded in UTF-8"):
            self.assertIn(says, text)
        # Both halves name both programs and the three npkpatch commands.
        for half in (text[:english], text[english:]):
            for word in ("TarnwickVelmora.exe", "npkpatch --list", "npkpatch --class 0", "--class auto --out",
                         "sprite(鬼剑士无时装修改补丁).NPK", "SHA256SUMS", "LICENSE"):
                self.assertIn(word, half)

    def test_same_files_give_the_same_bytes_whatever_the_folder_time_zone_umask_and_file_times(self):
        # Copies of the inputs elsewhere, with other modification times.
        other = os.path.join(self.folder, "elsewhere with spaces", "inputs")
        os.makedirs(other)
        inputs = dict(ARGS)
        for key in ("program", "npkpatch", "usage", "license"):
            copy = os.path.join(other, os.path.basename(ARGS[key]))
            shutil.copyfile(ARGS[key], copy)
            os.utime(copy, (1234567890, 1234567890))
            os.chmod(copy, 0o600)
            inputs[key] = copy
        again, _ = pack(os.path.join(self.folder, "dist2"), inputs=inputs,
                        env_extra={"TZ": "Asia/Shanghai", "LC_ALL": "C"}, umask=0o077, cwd=other)
        self.assertEqual(read(again), read(self.zip_path), "packing the same files twice differs")


if __name__ == "__main__":
    PACKAGE = sys.argv[1]
    rest = sys.argv[2:]
    ARGS = {rest[i][2:]: rest[i + 1] for i in range(0, len(rest), 2)}
    unittest.main(argv=[sys.argv[0], "-v"])
