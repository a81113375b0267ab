#!/usr/bin/env python3
"""Writes the release zip from the staged package folder so that the same files give the same
bytes on any machine, at any time, under any umask, time zone or locale.

Every entry carries the one given time, written as UTC; files are stored as 0644 and folders
as 0755 (Unix modes, "made by" Unix); the entries come sorted by their names, each folder
before what it holds; and no entry has an extra field (owner ids, further time stamps).
Files are deflated at level 9.

usage: write_release_zip.py <staged folder> <top folder name> <zip> <epoch seconds>
"""

import os
import sys
import time
import zipfile

FILE_MODE = 0o100644
FOLDER_MODE = 0o040755
MSDOS_FOLDER = 0x10  # the MS-DOS attribute byte's directory bit, for Windows' unpackers
MADE_BY_UNIX = 3  # "version made by": the external attributes' high half is a Unix mode
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC: an MS-DOS date holds nothing earlier


def entry_names(staged, top):
    """The zip names of the staged folder (as `top`), its folders and its files, sorted."""
    names = [top + "/"]
    for root, folders, files in os.walk(staged):
        inside = os.path.relpath(root, staged)
        prefix = top + "/" if inside == "." else f"{top}/{inside}/"
        for name in folders + files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                sys.exit(f"write_release_zip: {path} is a symbolic link; the package holds files and folders only")
        names += [prefix + name + "/" for name in folders]
        names += [prefix + name for name in files]
    return sorted(names)


def entry_info(name, date_time):
    info = zipfile.ZipInfo(name, date_time)
    info.create_system = MADE_BY_UNIX
    if name.endswith("/"):
        info.external_attr = FOLDER_MODE << 16 | MSDOS_FOLDER
    else:
        info.external_attr = FILE_MODE << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write_zip(staged, top, zip_path, epoch):
    date_time = time.gmtime(max(epoch, EARLIEST_ZIP_TIME))[:6]
    names = entry_names(staged, top)
    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in names:
            info = entry_info(name, date_time)
            data = b""
            if not info.is_dir():
                with open(os.path.join(staged, name[len(top) + 1:]), "rb") as file:
                    data = file.read()
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, zip_path)
    stamp = "{:04}-{:02}-{:02} {:02}:{:02}:{:02}".format(*date_time)
    print(f"write_release_zip: {zip_path}: {len(names)} entries dated {stamp} UTC")


def main(argv):
    if len(argv) != 5 or not argv[4].isdigit():
        sys.exit("usage: write_release_zip.py <staged folder> <top folder name> <zip> <epoch seconds>")
    write_zip(argv[1], argv[2], argv[3], int(argv[4]))


if __name__ == "__main__":
    main(sys.argv)
