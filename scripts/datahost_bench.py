#!/usr/bin/env python3
"""Load figures of quvanto-datahost, printed beside their targets.

usage: scripts/datahost_bench.py [DATAHOST]   (default: build/release/tools/datahost/quvanto-datahost)

Starts the data host and, for comparison, Python's plain static server (python3 -m http.server) on free
loopback ports over one temporary folder, then measures:
  1. with 64 connections trickling a request head (one line a second, never ending) and 64 idle
     keep-alive connections open (both reconnect when closed), the time of a new request for a 1 KB
     file;
  2. the throughput of a 1 MB file with 64 clients at once (curl --parallel), as a ratio to the static
     server's in the same run;
  3. with 1100 trickling connections open, more than the host holds, the same new request;
  4. 1000 requests for the 1 KB file, 300 at a time: how many are answered and the slowest.
Prints figures only; it asserts nothing about time.
"""

import asyncio
import contextlib
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

SMALL = 1024
BIG = 1024 * 1024
PRESSURE = 64
PROBE_TIMEOUT = 10.0
# More connections than the host holds at once (1000).
OVER_LIMIT = 1100


def start_server(command, pattern, cwd=None):
    """Starts a server that prints its port on stdout or stderr; returns (process, port)."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        found = re.search(pattern, line)
        if found:
            # Keep draining its output so that a full pipe never blocks it.
            drain = subprocess.Popen(["cat"], stdin=process.stdout, stdout=subprocess.DEVNULL)
            process.drain = drain
            return process, int(found.group(1))
    process.kill()
    sys.exit(f"datahost_bench: {command[0]} did not start")


def stop_server(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    process.drain.wait()


async def fetch(port, path, timeout):
    """One GET on a fresh connection; (status, body length), (0, 0) on failure or time-out."""

    async def run():
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        writer.write(f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n".encode())
        await writer.drain()
        response = await reader.read()
        writer.close()
        head, _, body = response.partition(b"\r\n\r\n")
        status = int(head[9:12]) if head.startswith(b"HTTP/1.") else 0
        return status, len(body)

    try:
        return await asyncio.wait_for(run(), timeout)
    except (OSError, asyncio.TimeoutError):
        return 0, 0


async def hold_connection(port, stop, opening, trickle):
    """Sends `opening` and holds the connection, adding one header line a second when `trickle`;
    opens it again whenever the host closes it."""
    while not stop.is_set():
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(opening)
            await writer.drain()
            line = 0
            while not stop.is_set():
                try:
                    if await asyncio.wait_for(reader.read(4096), 1.0) == b"":
                        break
                except asyncio.TimeoutError:
                    if trickle:
                        line += 1
                        writer.write(b"X-Slow-%d: y\r\n" % line)
                        await writer.drain()
            writer.close()
        except OSError:
            await asyncio.sleep(0.1)


def slow_header_client(port, stop):
    """A request head that never ends."""
    return hold_connection(port, stop, b"GET /small.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n", trickle=True)


def idle_client(port, stop):
    """One keep-alive request, then silence."""
    return hold_connection(port, stop, b"GET /small.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", trickle=False)


async def probe_under_pressure(port, slow=PRESSURE, idle=PRESSURE, probes=8):
    stop = asyncio.Event()
    clients = [asyncio.create_task(slow_header_client(port, stop)) for _ in range(slow)]
    clients += [asyncio.create_task(idle_client(port, stop)) for _ in range(idle)]
    await asyncio.sleep(1.0 + slow / 500)
    times = []
    answered = 0
    # Probes 1.75 s apart, so that some fall while the host closes and the clients reopen connections.
    for _ in range(probes):
        started = time.monotonic()
        status, length = await fetch(port, "/small.bin", PROBE_TIMEOUT)
        times.append(time.monotonic() - started)
        answered += status == 200 and length == SMALL
        await asyncio.sleep(max(0.0, 1.75 - times[-1]))
    stop.set()
    await asyncio.gather(*clients, return_exceptions=True)
    return answered, len(times), max(times)


async def many_small(port, total=1000, at_once=300):
    gate = asyncio.Semaphore(at_once)
    times = []

    async def one():
        async with gate:
            started = time.monotonic()
            status, length = await fetch(port, "/small.bin", 30.0)
            times.append(time.monotonic() - started)
            return status == 200 and length == SMALL

    results = await asyncio.gather(*(one() for _ in range(total)))
    return sum(results), max(times)


def throughput(port, downloads=640):
    """(MB/s, failed downloads) of `downloads` fetches of the 1 MB file, 64 at a time, each on its own
    connection (the static server closes every connection after one response anyway)."""
    config = "".join(f'url = "http://127.0.0.1:{port}/big.bin"\noutput = "/dev/null"\n'
                     for _ in range(downloads))
    started = time.monotonic()
    done = subprocess.run(["curl", "-s", "-Z", "--parallel-max", str(PRESSURE), "--max-time", "60", "-H", "Connection: close", "-w",
                           "%{http_code} %{size_download}\\n", "-K", "-"],
                          input=config, capture_output=True, text=True)
    elapsed = time.monotonic() - started
    good = done.stdout.split("\n").count(f"200 {BIG}")
    return good * BIG / 1e6 / elapsed, downloads - good


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    datahost = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "release", "tools", "datahost",
                                                                  "quvanto-datahost")
    if not os.access(datahost, os.X_OK):
        sys.exit(f"datahost_bench: {datahost} is missing: build the release preset first")

    with tempfile.TemporaryDirectory(prefix="datahost-bench.") as root:
        with open(os.path.join(root, "small.bin"), "wb") as out:
            out.write(os.urandom(SMALL))
        with open(os.path.join(root, "big.bin"), "wb") as out:
            out.write(os.urandom(BIG))
        static, static_port = start_server(
            [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root],
            r"port (\d+)")
        print(f"data host: {os.path.realpath(datahost)}")
        try:
            # A fresh host for each measure, so that one measure's leftovers never slow the next.
            with data_host(datahost, root) as port:
                answered, probes, worst = asyncio.run(probe_under_pressure(port))
            shown = f"{worst:.3f} s" if worst < PROBE_TIMEOUT else f"> {PROBE_TIMEOUT:.0f} s (no answer)"
            print(f"{PRESSURE} slow-header + {PRESSURE} idle connections open: new 1 KB request, worst of {probes}: "
                  f"{shown}, {answered}/{probes} answered   (target: <= 1 s, all answered)")

            with data_host(datahost, root) as port:
                ours = [throughput(port) for _ in range(3)]
            theirs = [throughput(static_port) for _ in range(3)]
            mine = statistics.median(rate for rate, _ in ours)
            plain = statistics.median(rate for rate, _ in theirs)
            failed = sum(count for _, count in ours + theirs)
            print(f"1 MB file, {PRESSURE} clients at once: data host {mine:.0f} MB/s, python3 -m http.server "
                  f"{plain:.0f} MB/s, ratio {mine / plain:.2f}, {failed} failed downloads   "
                  f"(target: >= 1, none failed; median of 3 runs each)")

            with data_host(datahost, root) as port:
                answered, probes, worst = asyncio.run(probe_under_pressure(port, slow=OVER_LIMIT, idle=0, probes=4))
            shown = f"{worst:.3f} s" if worst < PROBE_TIMEOUT else f"> {PROBE_TIMEOUT:.0f} s (no answer)"
            print(f"{OVER_LIMIT} slow-header connections open (more than the host holds): new 1 KB request, worst of "
                  f"{probes}: {shown}, {answered}/{probes} answered   (target: all answered)")

            with data_host(datahost, root) as port:
                answered, worst = asyncio.run(many_small(port))
            print(f"1000 requests for 1 KB, 300 at a time: {answered}/1000 answered, slowest {worst:.3f} s   "
                  f"(target: all answered)")
        finally:
            stop_server(static)


@contextlib.contextmanager
def data_host(datahost, root):
    host, port = start_server([datahost, "--root", root, "--port", "0"], r"on http://[^:]+:(\d+)/")
    try:
        yield port
    finally:
        stop_server(host)


if __name__ == "__main__":
    main()
