"""Client for TQXGenerator's remote-control socket (standard library only).

    from tqx_remote import Client
    with Client() as gen:                  # TQX_REMOTE_SOCKET, else the user's runtime folder
        gen.select_device(3)
        gen.open_file("/data/clip.frm")
        gen.open_control()
        gen.retry_while_busy(gen.play)     # 1 until the first transfer is done

Each operation answers TQXGenerator's signed result: 0 done, 1 busy (try again), -1 no document,
view or dialog or the operation failed, -2 the Device Control dialog is in the way, -3 board
enumeration failed, -4 the timing file cannot be read. The wire format is described in
docs/remote-control.md.
"""

import os
import socket
import struct
import time

REQUEST_MAGIC = b"TQXQ"
ANSWER_MAGIC = b"TQXA"
VERSION = 1
MAX_DATA = 4096
REQUEST_HEADER = struct.Struct("<4sHHIIiI")  # magic, version, kind, number, wParam/count, lParam, reserved
ANSWER = struct.Struct("<4sHHqII")  # magic, version, status, result, data length, reserved

KIND_MESSAGE, KIND_COPY_DATA, KIND_MESSAGE_LOG = 1, 2, 3

APP = 0x8000
GENMSG_SELECT_DEVICE = APP + 101
GENMSG_OPEN_CONTROL = APP + 110
GENMSG_CLOSE_CONTROL = APP + 111
GENMSG_PLAY = APP + 112
GENMSG_STOP = APP + 113
GENMSG_SET_OPTION = APP + 114
GENMSG_QUERY_LINK = APP + 115
GENMSG_SET_PLAY_RANGE = APP + 116
GENMSG_GET_DEVICE = APP + 117
GENMSG_GET_FRAME_COUNT = APP + 118
GENMSG_GET_OUTPUT_COUNT = APP + 120
CLOSE_MESSAGE = 0x0010

COPYDATA_OPEN_FILE = 100
COPYDATA_LOAD_TIMING = 102
COPYDATA_FILE_FORMAT = 103
COPYDATA_DELIVERY_REPORT = 110

# Option indexes of set_option.
OPTION_INFINITY, OPTION_PC_MODE, OPTION_VIEW_SYNC = 0, 1, 2
OPTION_EXTERNAL_TRIGGER, OPTION_EXTERNAL_VHSYNC, OPTION_TRIGGER_OUT, OPTION_EXTERNAL_PCLK = 3, 4, 5, 6

BUSY = 1


class RemoteError(Exception):
    """The program could not be reached, or it refused the request."""


def default_socket_path():
    path = os.environ.get("TQX_REMOTE_SOCKET")
    if path:
        return path
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime:
        return os.path.join(runtime, "TQXGenerator.sock")
    # The private folder TQXGenerator settles on without a runtime folder.
    uid = os.getuid()
    for n in range(100):
        folder = "/tmp/tqx-%d" % uid if n == 0 else "/tmp/tqx-%d-%d" % (uid, n)
        try:
            st = os.lstat(folder)
        except FileNotFoundError:
            break
        if st.st_uid == uid and os.path.isdir(folder) and not os.path.islink(folder):
            return os.path.join(folder, "TQXGenerator.sock")
    return os.path.join("/tmp/tqx-%d" % uid, "TQXGenerator.sock")


class Client:
    def __init__(self, path=None, timeout=60.0):
        self.path = path or default_socket_path()
        self.timeout = timeout
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        try:
            self.sock.connect(self.path)
        except OSError as e:
            self.sock.close()
            raise RemoteError("cannot reach TQXGenerator at %s: %s" % (self.path, e)) from e

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # The wire.
    def _exchange(self, kind, number, wparam=0, lparam=0, data=b""):
        if len(data) > MAX_DATA:
            raise RemoteError("data longer than %d bytes" % MAX_DATA)
        if kind == KIND_COPY_DATA:
            head = REQUEST_HEADER.pack(REQUEST_MAGIC, VERSION, kind, number, len(data), 0, 0)
        else:
            head = REQUEST_HEADER.pack(REQUEST_MAGIC, VERSION, kind, number, wparam & 0xFFFFFFFF,
                                       _int32(lparam), 0)
        self.sock.sendall(head + data.ljust(MAX_DATA, b"\0"))
        magic, _version, status, result, length, _ = ANSWER.unpack(self._read(ANSWER.size))
        if magic != ANSWER_MAGIC:
            raise RemoteError("not an answer of TQXGenerator")
        if status == 2:
            raise RemoteError("TQXGenerator does not speak protocol version %d" % VERSION)
        if status != 0:
            raise RemoteError("TQXGenerator refused the request as malformed")
        return result, self._read(length)

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise RemoteError("TQXGenerator closed the connection")
            data += chunk
        return data

    def send(self, message, wparam=0, lparam=0):
        return self._exchange(KIND_MESSAGE, message, wparam, lparam)[0]

    def copy_data(self, code, data):
        return self._exchange(KIND_COPY_DATA, code, data=data)[0]

    # The operations.
    def select_device(self, hardware_number=16):
        return self.send(GENMSG_SELECT_DEVICE, 0, hardware_number)

    def open_control(self):
        return self.send(GENMSG_OPEN_CONTROL)

    def close_control(self):
        return self.send(GENMSG_CLOSE_CONTROL)

    def play(self):
        return self.send(GENMSG_PLAY)

    def stop(self):
        return self.send(GENMSG_STOP)

    def set_option(self, index, value):
        return self.send(GENMSG_SET_OPTION, index, 1 if value else 0)

    def query_link(self):
        return self.send(GENMSG_QUERY_LINK)

    def set_play_range(self, first, last):
        return self.send(GENMSG_SET_PLAY_RANGE, 0, (last & 0xFFFF) << 16 | (first & 0xFFFF))

    def get_device(self):
        return self.send(GENMSG_GET_DEVICE)

    def get_frame_count(self):
        return self.send(GENMSG_GET_FRAME_COUNT)

    def get_output_count(self):
        return self.send(GENMSG_GET_OUTPUT_COUNT)

    def open_file(self, path):
        return self.copy_data(COPYDATA_OPEN_FILE, _path_bytes(path))

    def load_timing(self, path=None):
        return self.copy_data(COPYDATA_LOAD_TIMING, b"" if path is None else _path_bytes(path))

    def delivery_report(self, path=None):
        """Starts a delivery report of the Device Control engine into path; None finishes and writes it."""
        return self.copy_data(COPYDATA_DELIVERY_REPORT, b"" if path is None else _path_bytes(path))

    def file_format(self, picture_type, memory_assign, raw_width, raw_height, raw_bit_width, raw_endian,
                    header_offset):
        values = (picture_type, memory_assign, raw_width, raw_height, raw_bit_width, raw_endian, header_offset)
        return self.copy_data(COPYDATA_FILE_FORMAT, struct.pack("<7i", *values))

    def messages(self):
        """The messages TQXGenerator showed since the last call, oldest first."""
        _, text = self._exchange(KIND_MESSAGE_LOG, 0)
        return [m.decode("utf-8", "replace") for m in text.split(b"\0")[:-1]]

    def quit(self):
        return self.send(CLOSE_MESSAGE)

    def retry_while_busy(self, operation, timeout=60.0, interval=0.1):
        """Calls operation (for example self.play) again every interval seconds while it answers 1
        (the Device Control dialog is busy and did nothing); returns its first other result, or 1
        after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            result = operation()
            if result != BUSY or time.monotonic() >= deadline:
                return result
            time.sleep(interval)


def _int32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def _path_bytes(path):
    # A test pattern ("pattern:NAME,...") names no file and goes as written.
    text = path if path.startswith("pattern:") else os.path.abspath(path)
    return text.encode("utf-8") + b"\0"
