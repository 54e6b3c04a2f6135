#!/usr/bin/env python3
"""An X display that lets the first connections through and refuses the rest.

    refusing_x_display.py REAL_DISPLAY LET_THROUGH

Takes a free display number (its abstract socket, where X clients look
first on Linux), prints it, and then relays the first LET_THROUGH
connections to the X server of REAL_DISPLAY (":5") and closes every later
one as soon as it comes: a display that answers a program's probe and
refuses the toolkit's connection right after, as a busy server can. Runs
until it is killed.
"""
import os
import signal
import socket
import sys
import threading


def abstract_name(number):
    return "\0/tmp/.X11-unix/X%d" % number


def take_display():
    # Far above the numbers X servers pick for themselves (-displayfd counts
    # up from 0); a lock file keeps them off this one too.
    for number in range(700, 1000):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(abstract_name(number))
        except OSError:
            listener.close()
            continue
        try:
            fd = os.open("/tmp/.X%d-lock" % number, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except OSError:
            listener.close()
            continue
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        listener.listen(16)
        return number, listener
    sys.exit("no free display number")


def pump(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def relay(client, real_display):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect(abstract_name(real_display))
    threading.Thread(target=pump, args=(client, server), daemon=True).start()
    threading.Thread(target=pump, args=(server, client), daemon=True).start()


def main():
    real_display = int(sys.argv[1].lstrip(":").split(".")[0])
    let_through = int(sys.argv[2])
    number, listener = take_display()
    try:
        print(number, flush=True)
        accepted = 0
        while True:
            client, _ = listener.accept()
            accepted += 1
            if accepted <= let_through:
                relay(client, real_display)
            else:
                client.close()
    finally:
        os.unlink("/tmp/.X%d-lock" % number)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        main()
    except KeyboardInterrupt:
        pass
