#!/usr/bin/env python3
"""Packs the release zip from the built programs.

    package.py --version 1.1 --platform win32 --date <seconds since 1970, UTC>
               --program TarnwickVelmora.exe --npkpatch npkpatch.exe
               --usage README.txt --license LICENSE --out <folder>

Writes <folder>/TarnwickVelmora-<version>-<platform>.zip and prints its path
and SHA-256. The zip depends on the files' contents and the given date only:
entries in a fixed order, one date for every entry, fixed permissions, one
compression method and level, no extra fields. The players' text is shipped
as UTF-8 with a byte order mark and CRLF line ends, so that Notepad on every
Windows since 7 shows its Chinese as Chinese.
"""

import argparse
import datetime
import hashlib
import os
import sys
import tempfile
import zipfile

USAGE_NAME = "README.txt"
SUMS_NAME = "SHA256SUMS"
UTF8_BOM = b"\xef\xbb\xbf"
# Oldest date a zip entry can carry (1980-01-01 00:00:00).
ZIP_EPOCH = 315532800


def players_text(raw):
    """The usage text as shipped: UTF-8 with BOM, CRLF line ends."""
    text = raw.decode("utf-8")  # refuses a file that is not UTF-8
    if text.startswith("\ufeff"):
        text = text[1:]
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    return UTF8_BOM + text.encode("utf-8")


def sums_file(files):
    """`sha256sum` text format, so `sha256sum -c SHA256SUMS` checks them."""
    lines = [f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data, _ in sorted(files)]
    return "".join(lines).encode("ascii")


def entry(name, date_time, mode):
    info = zipfile.ZipInfo(name, date_time=date_time)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the permissions below mean something
    info.external_attr = (0o100000 | mode) << 16  # regular file
    return info


def zip_name(version, platform):
    return f"TarnwickVelmora-{version}-{platform}.zip"


def build_zip(args):
    def read(path):
        with open(path, "rb") as f:
            return f.read()

    files = [
        ("TarnwickVelmora.exe", read(args.program), 0o755),
        ("npkpatch.exe", read(args.npkpatch), 0o755),
        (USAGE_NAME, players_text(read(args.usage)), 0o644),
        ("LICENSE", read(args.license), 0o644),
    ]
    files.append((SUMS_NAME, sums_file(files), 0o644))
    files.sort()

    # UTC: the same moment gives the same entry date in every time zone.
    moment = datetime.datetime.fromtimestamp(max(args.date, ZIP_EPOCH), datetime.timezone.utc)
    date_time = moment.timetuple()[:6]

    os.makedirs(args.out, exist_ok=True)
    target = os.path.join(args.out, zip_name(args.version, args.platform))
    # Written beside the target and moved over it when complete.
    handle, temporary = tempfile.mkstemp(dir=args.out, prefix=".release-", suffix=".zip")
    try:
        with os.fdopen(handle, "wb") as out:
            with zipfile.ZipFile(out, "w") as archive:
                for name, data, mode in files:
                    archive.writestr(entry(name, date_time, mode), data, compress_type=zipfile.ZIP_DEFLATED,
                                     compresslevel=9)
        os.chmod(temporary, 0o644)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise
    return target


def main(argv):
    parser = argparse.ArgumentParser(description="Packs the release zip.")
    parser.add_argument("--version", required=True)
    parser.add_argument("--platform", required=True)
    parser.add_argument("--date", type=int, required=True, help="seconds since 1970 (UTC) for every entry")
    parser.add_argument("--program", required=True)
    parser.add_argument("--npkpatch", required=True)
    parser.add_argument("--usage", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    target = build_zip(args)
    with open(target, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    print(target)
    print(f"SHA-256 {digest}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
