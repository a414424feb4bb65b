#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the station mirror tests (Debian's pyftpdlib).

    ftp_server.py ROOT USER PASSWORD [--sections] [--hostile]

Announces its port the way the simulator does ("vx800sim: ftp 127.0.0.1:PORT")
and serves ROOT until SIGTERM.
  plain        pyftpdlib as it is: "LIST /*" and "LIST *" are refused (no globbing)
  --sections   a server that expands "LIST /*" and "LIST *" the way "ls -la" does:
               the files, then a section "name:" per directory holding its "." entry
  --hostile    every listing also names "../escape.txt", "/tmp/absolute.txt" and a
               directory "../up", which must never be fetched or entered
"""
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
SECTIONS = "--sections" in sys.argv[4:]
HOSTILE = "--hostile" in sys.argv[4:]

HOSTILE_LINES = [
    b"-rw-r--r--   1 owner group 10 Jan 01 00:00 ../escape.txt\r\n",
    b"-rw-r--r--   1 owner group 10 Jan 01 00:00 /tmp/absolute.txt\r\n",
    b"drwxr-xr-x   2 owner group 4096 Jan 01 00:00 ../up\r\n",
]


class Handler(FTPHandler):
    def _entries(self, folder):
        return sorted(self.fs.listdir(folder))

    def _send(self, lines):
        self.push_dtp_data(BufferedIteratorProducer(iter(lines)), isproducer=True, cmd="LIST")

    def ftp_LIST(self, path):
        glob = os.path.basename(path) == "*"
        folder = os.path.dirname(path) if glob else path
        if (glob and not SECTIONS) or not self.fs.isdir(folder):
            return super().ftp_LIST(path)
        names = self._entries(folder)
        lines = list(HOSTILE_LINES) if HOSTILE else []
        if not glob:
            lines += list(self.fs.format_list(folder, names))
            self._send(lines)
            return path
        files = [n for n in names if not self.fs.isdir(os.path.join(folder, n))]
        lines += list(self.fs.format_list(folder, files))
        at_top = folder == self.fs.root
        for n in names:
            sub = os.path.join(folder, n)
            if not self.fs.isdir(sub):
                continue
            title = ("/" + n) if at_top else n
            lines.append(("\r\n%s:\r\n" % title).encode())
            lines += list(self.fs.format_list(sub, [".", ".."] + self._entries(sub)))
        self._send(lines)
        return path


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
Handler.authorizer = authorizer
Handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), Handler)
signal.signal(signal.SIGTERM, lambda *_: server.close_all())
print("vx800sim: ftp 127.0.0.1:%d" % server.address[1], flush=True)
try:
    server.serve_forever(handle_exit=False)
except Exception:
    pass
