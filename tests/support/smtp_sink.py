#!/usr/bin/python3
"""A mail server for the tests on 127.0.0.1: takes every message and writes
its envelope and data to OUTDIR/<n>.eml, prints "port N" once it listens,
and ends when its standard input closes. With "refuse" after OUTDIR it
answers every message with 554 instead and keeps nothing (a server that
will not take mail)."""
import sys
import os
import socket
from aiosmtpd.controller import Controller


class Keep:
    def __init__(self, outdir, refuse):
        self.outdir = outdir
        self.refuse = refuse
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        if self.refuse:
            return "554 5.3.0 Transaction failed: mail is not taken now"
        self.count += 1
        path = os.path.join(self.outdir, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(("MAIL FROM:%s\n" % envelope.mail_from).encode())
            for r in envelope.rcpt_tos:
                f.write(("RCPT TO:%s\n" % r).encode())
            f.write(b"\n")
            f.write(envelope.original_content)
        os.rename(path + ".part", path)
        return "250 OK"


def main():
    outdir = sys.argv[1]
    refuse = len(sys.argv) > 2 and sys.argv[2] == "refuse"
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    controller = Controller(Keep(outdir, refuse), hostname="127.0.0.1", port=port)
    controller.start()
    print("port %d" % port, flush=True)
    sys.stdin.read()
    controller.stop()


main()
