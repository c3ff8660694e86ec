#!/usr/bin/env python3
"""Makes the archives of the command line's archive tests from a folder,
with Python's own zipfile and tarfile, so that libarchive reads what another
implementation wrote.

  archive_fixtures.py KIND FOLDER OUT    the folder's tree as zip, tar,
                                         tar.gz, tar.bz2, tar.xz or rar
  archive_fixtures.py names OUT PAGE     PAGE under raw names: not UTF-8, "../x.htm", "/abs.htm"
  archive_fixtures.py bomb OUT           a zip whose page expands a thousandfold
"""
import io
import os
import stat
import sys
import tarfile
import time
import zipfile
import zlib


def entries(folder):
    """The tree's paths below the folder, in name order, folders first."""
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(top, name)
            yield path, os.path.relpath(path, os.path.dirname(folder))


def make_zip(folder, out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for path, name in entries(folder):
            st = os.lstat(path)
            info = zipfile.ZipInfo(name + ("/" if stat.S_ISDIR(st.st_mode) else ""),
                                   time.localtime(st.st_mtime)[:6])
            info.external_attr = st.st_mode << 16
            info.create_system = 3  # unix: the mode is read
            info.compress_type = zipfile.ZIP_DEFLATED
            if stat.S_ISLNK(st.st_mode):
                archive.writestr(info, os.readlink(path))
            elif stat.S_ISDIR(st.st_mode):
                archive.writestr(info, b"")
            else:
                with open(path, "rb") as f:
                    archive.writestr(info, f.read())


def make_tar(folder, out, mode):
    with tarfile.open(out, mode, format=tarfile.PAX_FORMAT) as archive:
        archive.add(folder, os.path.basename(folder))  # links as links, hard links once


def rar_block(kind, flags, body, extra=b""):
    """A RAR 4 block: its CRC is the low half of the CRC-32 of what follows it."""
    header = bytes([kind]) + flags.to_bytes(2, "little") + (7 + len(body)).to_bytes(2, "little") + body
    return (zlib.crc32(header) & 0xFFFF).to_bytes(2, "little") + header + extra


def make_rar(folder, out):
    """A RAR 4 archive of the tree's files, stored without compression."""
    blocks = [b"Rar!\x1a\x07\x00", rar_block(0x73, 0, bytes(6))]
    for path, name in entries(folder):
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        encoded = name.encode()
        body = (len(data).to_bytes(4, "little") + len(data).to_bytes(4, "little") + bytes([3]) +
                zlib.crc32(data).to_bytes(4, "little") + (0x5A210000).to_bytes(4, "little") +
                bytes([20, 0x30]) + len(encoded).to_bytes(2, "little") +
                (0o100644).to_bytes(4, "little") + encoded)
        blocks.append(rar_block(0x74, 0x8000, body, data))
    blocks.append(rar_block(0x7B, 0x4000, b""))
    with open(out, "wb") as f:
        f.write(b"".join(blocks))


def make_names(out, page):
    with tarfile.open(out, "w", format=tarfile.GNU_FORMAT, encoding="utf-8",
                      errors="surrogateescape") as archive:
        for name in (b"site/\x93\xfa.htm", b"../x.htm", b"/abs.htm"):
            info = tarfile.TarInfo(name.decode("utf-8", "surrogateescape"))
            info.size = len(page)
            archive.addfile(info, io.BytesIO(page))


def make_bomb(out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("bomb.htm", b"A" * (256 << 20))


def main():
    kind = sys.argv[1]
    if kind == "names":
        make_names(sys.argv[2], open(sys.argv[3], "rb").read())
    elif kind == "bomb":
        make_bomb(sys.argv[2])
    elif kind == "zip":
        make_zip(sys.argv[2], sys.argv[3])
    elif kind == "rar":
        make_rar(sys.argv[2], sys.argv[3])
    else:
        modes = {"tar": "w", "tar.gz": "w:gz", "tar.bz2": "w:bz2", "tar.xz": "w:xz"}
        make_tar(sys.argv[2], sys.argv[3], modes[kind])


if __name__ == "__main__":
    main()
