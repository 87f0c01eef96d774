#!/usr/bin/env python3
"""Example lab sequence: select a board, open a file, open Device Control, play for some seconds while
printing the output counter, stop, close. Exits non-zero at the first step that fails.

    tools/python/lab_sequence.py clip.frm --board 3 --seconds 10
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqx_remote import Client, RemoteError  # noqa: E402


def step(name, result, ok=(0,)):
    print("%-16s %d" % (name, result), flush=True)
    if result not in ok:
        raise SystemExit("lab sequence: %s answered %d" % (name, result))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", maxsplit=1)[0].replace("\n", " "))
    parser.add_argument("file", help="picture or video file to play")
    parser.add_argument("--board", type=int, default=16, help="hardware number (above 15: first board)")
    parser.add_argument("--timing", help="timing file to install first")
    parser.add_argument("--seconds", type=float, default=5.0, help="how long to play")
    parser.add_argument("--socket", help="TQXGenerator's socket (default: TQX_REMOTE_SOCKET or the runtime folder)")
    args = parser.parse_args()

    try:
        with Client(args.socket) as gen:
            step("select-device", gen.select_device(args.board))
            if args.timing:
                step("load-timing", gen.load_timing(args.timing))
            step("open-file", gen.open_file(args.file))
            print("%-16s %d" % ("frame count", gen.get_frame_count()))
            step("open-control", gen.open_control())
            step("play", gen.retry_while_busy(gen.play))
            end = time.monotonic() + args.seconds
            while time.monotonic() < end:
                print("%-16s %d" % ("output count", gen.get_output_count()), flush=True)
                time.sleep(0.5)
            step("stop", gen.retry_while_busy(gen.stop))
            step("close-control", gen.retry_while_busy(gen.close_control))
            for message in gen.messages():
                print("message: " + message)
    except RemoteError as e:
        raise SystemExit("lab sequence: %s" % e)


if __name__ == "__main__":
    main()
