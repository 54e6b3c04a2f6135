#!/usr/bin/env python3
"""A stand-in X display between the show and a real X server, which stalls
the show exactly in the MIT-SHM attach, as a server stopped at that moment
would: it forwards every connection, file descriptors included, until a
client sends the attach, and then

  --hold request  keeps the attach from the server: it never learns of it;
  --hold reply    passes the attach on but keeps everything the server sends
                  back, so the server holds the memory and the client waits;
  --hold none     holds nothing.

--drop-fds throws away the descriptors clients send, as a proxy that cannot
pass them does, so the server refuses an attach by descriptor and the
client has to attach a System V segment instead. --minors names the
MIT-SHM requests that count as the attach (1 Attach, 6 AttachFd), and
--least-bytes how large the memory attached must be: a frame, not the
one-byte segment a toolkit may attach first to see whether it can.

It takes a free display number the way an X server does (a lock file in
/tmp, removed at the end) and listens on Linux's abstract socket only, so no
socket file is left behind. It writes the display number, then "held" once
it holds, one line each, to --status; it ends on SIGTERM.

  shm_attach_stall.py --server N --opcode OP --status FILE [--hold ...]
"""

import argparse
import array
import os
import select
import signal
import socket
import struct
import sys

FIRST_DISPLAY = 64
MOST_FDS = 16


def remove_stale(lock):
    """A lock whose owner has gone is taken away, as X servers do."""
    try:
        with open(lock) as owner:
            os.kill(int(owner.read().strip() or 0), 0)
    except ProcessLookupError:
        os.unlink(lock)
    except (OSError, ValueError):
        pass


def claim_display():
    """A display number no X server holds, and a socket listening on it."""
    for number in range(FIRST_DISPLAY, FIRST_DISPLAY + 200):
        lock = f"/tmp/.X{number}-lock"
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            remove_stale(lock)
            continue
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            listener.close()
            os.unlink(lock)
            continue
        listener.listen(16)
        return number, lock, listener
    sys.exit("no free display number")


class Stream:
    """Where the requests of one client's byte stream begin: only their
    headers are read, never their contents."""

    def __init__(self):
        self.setup_done = False
        self.header = b""
        self.skip = 0

    def attaches(self, data, opcode, minors):
        """Where in data each attach begins (0 for one that began in an
        earlier piece), with its minor opcode and the piece's bytes from
        there on."""
        found = []
        at = 0
        while at < len(data):
            if self.skip:
                taken = min(self.skip, len(data) - at)
                self.skip -= taken
                at += taken
                continue
            start = at - len(self.header)
            if not self.setup_done:
                need = 12
            elif len(self.header) >= 4 and self.header[2:4] == b"\0\0":
                need = 8  # BIG-REQUESTS: the length follows the header
            else:
                need = 4
            taken = min(need - len(self.header), len(data) - at)
            self.header += data[at:at + taken]
            at += taken
            if len(self.header) < need:
                continue
            if not self.setup_done:
                name, auth = struct.unpack_from("<HH", self.header, 6)
                self.skip = (name + 3) // 4 * 4 + (auth + 3) // 4 * 4
                self.setup_done = True
                self.header = b""
                continue
            major, minor, length = struct.unpack_from("<BBH", self.header, 0)
            if length == 0:
                if need == 4:
                    continue  # the long length is still to come
                length = struct.unpack_from("<I", self.header, 4)[0]
            if major == opcode and minor in minors:
                found.append((max(start, 0), minor))
            self.skip = length * 4 - len(self.header)
            self.header = b""
        return found


def segment_bytes(shmid):
    """The size of a System V segment, from the kernel's table."""
    with open("/proc/sysvipc/shm") as table:
        next(table)
        for row in table:
            fields = row.split()
            if int(fields[1]) == shmid:
                return int(fields[3])
    return 0


def attached_bytes(data, at, minor, fds):
    """How much memory the attach at data[at:] hands the server."""
    if minor == 1 and len(data) >= at + 12:
        return segment_bytes(struct.unpack_from("<I", data, at + 8)[0])
    if minor == 6 and fds:
        return os.fstat(fds[-1]).st_size
    return 0


def receive(sock, keep_fds):
    fds = array.array("i")
    data, ancillary, _, _ = sock.recvmsg(1 << 16, socket.CMSG_SPACE(MOST_FDS * fds.itemsize)
                                         if keep_fds else 0)
    for level, kind, payload in ancillary:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
    return data, list(fds)


def send(sock, data, fds):
    if fds:
        sock.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
    else:
        sock.sendall(data)
    for fd in fds:
        os.close(fd)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", type=int, required=True)
    parser.add_argument("--opcode", type=int, required=True)
    parser.add_argument("--status", required=True)
    parser.add_argument("--hold", choices=["request", "reply", "none"], default="none")
    parser.add_argument("--drop-fds", action="store_true")
    parser.add_argument("--minors", default="1,6")
    parser.add_argument("--least-bytes", type=int, default=0)
    options = parser.parse_args()
    minors = {int(m) for m in options.minors.split(",")}

    number, lock, listener = claim_display()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    status = open(options.status, "a", buffering=1)
    status.write(f"{number}\n")

    peers = {}    # socket -> the socket at the other end
    streams = {}  # client socket -> Stream
    muted = set()  # sockets whose data is held, not forwarded
    held = False
    try:
        while True:
            readable, _, _ = select.select([listener, *peers], [], [])
            for sock in readable:
                if sock is listener:
                    client, _ = listener.accept()
                    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    server.connect(f"\0/tmp/.X11-unix/X{options.server}")
                    peers[client], peers[server] = server, client
                    streams[client] = Stream()
                    continue
                if sock not in peers:
                    continue
                from_client = sock in streams
                data, fds = receive(sock, keep_fds=not (from_client and options.drop_fds))
                other = peers[sock]
                if not data:
                    for end in (sock, other):
                        peers.pop(end, None)
                        streams.pop(end, None)
                        muted.discard(end)
                        end.close()
                    for fd in fds:
                        os.close(fd)
                    continue
                if sock in muted:
                    for fd in fds:
                        os.close(fd)
                    continue
                attach = None
                if from_client:
                    for at, minor in streams[sock].attaches(data, options.opcode, minors):
                        big = attached_bytes(data, at, minor, fds) >= options.least_bytes
                        if attach is None and big and not held and options.hold != "none":
                            attach = at
                if attach is None:
                    send(other, data, fds)
                    continue
                held = True
                if options.hold == "request":
                    send(other, data[:attach], [])
                    for fd in fds:
                        os.close(fd)
                    muted.add(sock)
                else:
                    send(other, data, fds)
                    muted.add(other)
                status.write("held\n")
    finally:
        os.unlink(lock)


if __name__ == "__main__":
    main()
