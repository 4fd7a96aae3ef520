#!/usr/bin/env python3
"""count_opens.py FILE COUNT READY: appends a line to COUNT each time FILE is
opened (inotify's IN_OPEN), once READY says that the watch stands; runs until
it is killed. Each pass of velvis opens a regular circuit file once."""

import ctypes
import os
import struct
import sys

IN_OPEN = 0x20


def main():
    path, count_path, ready_path = sys.argv[1:4]
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(0)
    if fd < 0 or libc.inotify_add_watch(fd, path.encode(), IN_OPEN) < 0:
        sys.exit(f"count_opens: cannot watch {path}: {os.strerror(ctypes.get_errno())}")
    with open(count_path, "a", buffering=1) as count:
        with open(ready_path, "w") as ready:
            ready.write("watching\n")
        while True:
            events = os.read(fd, 4096)
            offset = 0
            while offset < len(events):
                _, mask, _, length = struct.unpack_from("iIII", events, offset)
                offset += 16 + length
                if mask & IN_OPEN:
                    count.write("pass\n")


if __name__ == "__main__":
    main()
