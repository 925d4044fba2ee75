#!/usr/bin/python3
"""Real Modbus clients against Tarnix's Modbus TCP server, with pymodbus.

  modbus_clients.py compare PORT FOLDER [LIMITS]
      Reads polls through functions 2, 3 and 4 and compares each with the row
      of the same poll in FOLDER's hourly files, matched by the time and counter
      registers. LIMITS ("0:-:100,1:500:-") are the channel file's low and high
      limits, for the alarms expected.
  modbus_clients.py hostile PORT
      Every write function, functions a SCADA driver sends before it polls
      (43, 8), addresses past the map, 33 clients, a half frame then silence,
      garbage, a client killed mid-request: each refused or closed alone, the
      others still answered.
  modbus_clients.py load PORT CLIENTS SECONDS
      CLIENTS clients each reading all 120 floats ten times a second: prints
      the median and 99th percentile answer times.
Prints what it found and exits 1 on the first difference.
"""
import glob
import math
import multiprocessing
import os
import socket
import statistics
import struct
import subprocess
import sys
import time
from decimal import Decimal, ROUND_HALF_UP

from pymodbus.client import ModbusTcpClient

HOST = "127.0.0.1"


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def client(port):
    c = ModbusTcpClient(HOST, port=port, timeout=3, retries=0)
    if not c.connect():
        fail("cannot connect to port %d" % port)
    return c


def registers(answer, what):
    if answer.isError():
        fail("%s: %s" % (what, answer))
    return list(answer.registers)


def signed(word):
    return word - 65536 if word >= 32768 else word


def csv_rows(folder):
    """Time text ("2026-12-17 09:00:05") to the row's value fields."""
    rows = {}
    for path in sorted(glob.glob(os.path.join(folder, "Tarnix TC *.csv"))):
        date = os.path.basename(path)[len("Tarnix TC "):][:10].replace(".", "-")
        with open(path, encoding="latin-1", newline="") as f:
            for line in f.read().split("\r\n")[1:]:
                fields = line.split(",")
                if len(fields) == 121:
                    rows.setdefault(date + " " + fields[0], fields[1:])
    return rows


def expected_tenths(text):
    if text == "":
        return -32768
    return int((Decimal(text) * 10).quantize(Decimal(1), rounding=ROUND_HALF_UP))


def expected_alarm(text, limit):
    low, high = limit
    if text == "":
        return 3
    value = Decimal(text)
    if high is not None and value > high:
        return 1
    if low is not None and value < low:
        return 2
    return 0


def parse_limits(text):
    limits = {}
    for part in filter(None, text.split(",")):
        channel, low, high = part.split(":")
        limits[int(channel)] = (None if low == "-" else Decimal(low),
                                None if high == "-" else Decimal(high))
    return limits


def read_poll(c):
    """One poll's registers through every function, or None when a poll ended
    between the reads."""
    before = registers(c.read_holding_registers(3000, 9, slave=1), "time and counter")
    poll = {
        "tenths": registers(c.read_input_registers(0, 120, slave=1), "tenths (4)"),
        "tenths3": registers(c.read_holding_registers(0, 120, slave=1), "tenths (3)"),
        "floats": registers(c.read_input_registers(1000, 120, slave=1), "floats")
        + registers(c.read_input_registers(1120, 120, slave=1), "floats"),
        "floats3": registers(c.read_holding_registers(1000, 120, slave=1), "floats (3)")
        + registers(c.read_holding_registers(1120, 120, slave=1), "floats (3)"),
        "alarms": registers(c.read_input_registers(2000, 120, slave=1), "alarms"),
    }
    inputs = c.read_discrete_inputs(0, 120, slave=1)
    if inputs.isError():
        fail("discrete inputs: %s" % inputs)
    poll["inputs"] = [1 if b else 0 for b in inputs.bits[:120]]
    after = registers(c.read_input_registers(3000, 9, slave=1), "time and counter")
    if before != after:
        return None
    poll["time"] = "%04d-%02d-%02d %02d:%02d:%02d" % tuple(before[:6])
    poll["counter"] = before[6] << 16 | before[7]
    poll["status"] = before[8]
    return poll


def compare(port, folder, limits_text=""):
    limits = parse_limits(limits_text)
    c = client(port)
    polls = []
    while len(polls) < 5:
        poll = read_poll(c)
        if poll and (not polls or poll["counter"] != polls[-1]["counter"]):
            polls.append(poll)
        time.sleep(0.3)
    time.sleep(1.5)  # every row on the disk
    rows = csv_rows(folder)
    times = sorted(rows)
    alarm_seen = False
    for poll in polls:
        row = rows.get(poll["time"])
        if row is None:
            fail("no row at %s" % poll["time"])
        for k, text in enumerate(row):
            tenths = signed(poll["tenths"][k])
            if tenths != expected_tenths(text):
                fail("%s T%d: tenths %d, row %r" % (poll["time"], k, tenths, text))
            packed = struct.pack(">HH", poll["floats"][2 * k], poll["floats"][2 * k + 1])
            value = struct.unpack(">f", packed)[0]
            if text == "" and not math.isnan(value):
                fail("%s T%d: float %r without a reading" % (poll["time"], k, value))
            if text != "" and packed != struct.pack(">f", float(text)):
                fail("%s T%d: float %r, row %r" % (poll["time"], k, value, text))
            alarm = expected_alarm(text, limits[k]) if k in limits else 0
            if poll["alarms"][k] != alarm or poll["inputs"][k] != (alarm != 0):
                fail("%s T%d: alarm %d (input %d), expected %d" % (
                    poll["time"], k, poll["alarms"][k], poll["inputs"][k], alarm))
        if poll["tenths3"] != poll["tenths"] or poll["floats3"] != poll["floats"]:
            fail("%s: functions 3 and 4 differ" % poll["time"])
        any_alarm = any(poll["alarms"])
        # Bit 4: an alarm began and nobody acknowledged it since (one may
        # have come and gone before the first poll read here).
        alarm_seen = alarm_seen or any_alarm
        waiting = poll["status"] & 0b10000
        if (poll["status"] & ~0b10000 != (0b0011 | (0b1000 if any_alarm else 0))
                or (alarm_seen and not waiting)):
            fail("%s: status word %s" % (poll["time"], bin(poll["status"])))
    # One more each poll: as many as rows between the two polls.
    for first, second in zip(polls, polls[1:]):
        rows_between = times.index(second["time"]) - times.index(first["time"])
        if second["counter"] - first["counter"] != rows_between:
            fail("counter %d then %d across %d rows" % (first["counter"], second["counter"],
                                                        rows_between))
    c.close()
    print("compared %d polls with their rows, %s to %s" % (len(polls), polls[0]["time"],
                                                             polls[-1]["time"]))


def expect_exception(answer, code, what):
    if not answer.isError() or getattr(answer, "exception_code", None) != code:
        fail("%s: %s, not exception %d" % (what, answer, code))


def answers(c, what):
    registers(c.read_input_registers(3008, 1, slave=1), what)


def raw_request(sock, pdu):
    """One request of this PDU on a plain socket; the answer's PDU."""
    sock.sendall(struct.pack(">HHHB", 0x4321, 0, len(pdu) + 1, 1) + pdu)
    header = b""
    while len(header) < 7:
        part = sock.recv(7 - len(header))
        if not part:
            fail("the connection closed after the request %s" % pdu.hex())
        header += part
    length = struct.unpack(">H", header[4:6])[0] - 1
    answer = b""
    while len(answer) < length:
        part = sock.recv(length - len(answer))
        if not part:
            fail("the connection closed within the answer to %s" % pdu.hex())
        answer += part
    return answer


def closed_within(sock, seconds):
    sock.settimeout(seconds)
    try:
        return sock.recv(1) == b""
    except (socket.timeout, ConnectionResetError):
        return False


def hostile(port):
    c = client(port)
    status = registers(c.read_holding_registers(3008, 1, slave=1), "status")[0]
    writes = [
        ("write coil (5)", lambda: c.write_coil(0, True, slave=1)),
        ("write register (6)", lambda: c.write_register(3008, 0x7FFF, slave=1)),
        ("write coils (15)", lambda: c.write_coils(0, [True] * 8, slave=1)),
        ("write registers (16)", lambda: c.write_registers(0, [1] * 120, slave=1)),
        ("mask write (22)", lambda: c.mask_write_register(3008, 0, 0x7FFF, slave=1)),
        ("read and write (23)", lambda: c.readwrite_registers(
            read_address=0, read_count=1, write_address=3008, write_registers=[0x7FFF],
            slave=1)),
    ]
    for what, write in writes:
        expect_exception(write(), 1, what)
    if registers(c.read_holding_registers(3008, 1, slave=1), "status")[0] != status:
        fail("a write changed the status word")
    for what, read, code in [
            ("input register 120", lambda: c.read_input_registers(120, 1, slave=1), 2),
            ("holding registers 999-1000", lambda: c.read_holding_registers(999, 2, slave=1), 2),
            ("input register 3009", lambda: c.read_input_registers(3009, 1, slave=1), 2),
            ("registers 3000-3009", lambda: c.read_input_registers(3000, 10, slave=1), 2),
            ("discrete input 120", lambda: c.read_discrete_inputs(120, 1, slave=1), 2),
            ("126 registers", lambda: c.read_holding_registers(1000, 126, slave=1), 3),
            ("coils", lambda: c.read_coils(0, 1, slave=1), 1)]:
        expect_exception(read(), code, what)
    for unit in (0, 1, 17, 247, 255):
        registers(c.read_input_registers(0, 1, slave=unit), "unit %d" % unit)
    print("writes refused, addresses past the map refused, every unit answered")

    # What a SCADA driver asks before it polls: the device's identity (43) and
    # a diagnostic echo (8); exception 1 each, and the connection reads on.
    scada = socket.create_connection((HOST, port), timeout=3)
    for what, pdu in [("read device identification (43)", bytes([43, 0x0E, 1, 0])),
                      ("diagnostics (8)", bytes([8, 0, 0, 0x12, 0x34])),
                      ("report server id (17)", bytes([17]))]:
        if raw_request(scada, pdu) != bytes([0x80 | pdu[0], 1]):
            fail("%s: not exception 1" % what)
    if raw_request(scada, bytes([4, 0x0B, 0xC0, 0, 1]))[:2] != bytes([4, 2]):
        fail("no reading after functions 43, 8 and 17")
    scada.close()
    print("functions 43, 8 and 17 answered with exception 1, the connection kept")

    # 33 clients: the 33rd is served, and the client silent longest (the first
    # of the others) is closed to make room for it.
    clients = [client(port) for _ in range(31)]
    for k, other in enumerate(clients):
        answers(other, "client %d" % (k + 2))
    answers(c, "the first client again")
    for other in clients[1:]:
        answers(other, "a client again")
    extra = client(port)
    answers(extra, "a 33rd client")
    silent = clients.pop(0)
    if not closed_within(silent.socket, 3):
        fail("the client silent longest was not closed for the 33rd")
    silent.close()
    answers(c, "a client of the 32 after the 33rd")
    for other in clients + [extra]:
        other.close()
    time.sleep(1)
    print("32 clients served, the 33rd too, the one silent longest closed for it")

    # A half frame then silence holds nothing and is closed.
    half = socket.create_connection((HOST, port), timeout=3)
    half.sendall(bytes([0, 1, 0, 0, 0, 6, 1, 4, 0]))
    started = time.monotonic()
    answers(c, "a client beside a half frame")
    if time.monotonic() - started > 0.4:
        print("note: the answer beside a half frame took %.2f s" % (time.monotonic() - started))
    if not closed_within(half, 5):
        fail("a half frame then silence was not closed")
    half.close()

    # Garbage closes that client only.
    garbage = socket.create_connection((HOST, port), timeout=3)
    garbage.sendall(os.urandom(2000))
    if not closed_within(garbage, 5):
        fail("garbage did not close its client")
    garbage.close()
    frame = socket.create_connection((HOST, port), timeout=3)
    frame.sendall(bytes([0, 1, 0, 0, 0x7F, 0xFF, 1, 16, 0, 0, 0, 120, 240]) + bytes(500))
    if not closed_within(frame, 5):
        fail("an oversized frame did not close its client")
    frame.close()
    answers(c, "a client after garbage")

    # A client killed half-way through its request.
    victim = subprocess.Popen([
        sys.executable, "-c",
        "import socket,sys,time\n"
        "s=socket.create_connection(('%s',%d))\n"
        "s.sendall(bytes([0,9,0,0,0,6,1,3,0,0]))\n"
        "print('sent',flush=True)\n"
        "time.sleep(60)\n" % (HOST, port)], stdout=subprocess.PIPE)
    victim.stdout.readline()
    victim.kill()
    victim.wait()
    answers(c, "a client after one was killed mid-request")
    c.close()
    print("half frame, garbage, an oversized frame and a killed client each closed alone")


def load_client(port, seconds, results):
    """One client's reads for seconds; its answer times and failures to results."""
    c = client(port)
    times = []
    failures = 0
    end = time.monotonic() + seconds
    next_read = time.monotonic()
    while time.monotonic() < end:
        for address in (1000, 1120):
            started = time.perf_counter()
            answer = c.read_input_registers(address, 120, slave=1)
            times.append(time.perf_counter() - started)
            failures += 1 if answer.isError() else 0
        next_read += 0.1
        time.sleep(max(0.0, next_read - time.monotonic()))
    c.close()
    results.put((times, failures))


def load(port, count, seconds):
    # A process per client, as separate panels are: no client waits for
    # another's turn at the interpreter.
    results = multiprocessing.Queue()
    clients = [multiprocessing.Process(target=load_client, args=(port, seconds, results))
               for _ in range(count)]
    for c in clients:
        c.start()
    times = []
    failures = 0
    for _ in clients:
        mine, failed = results.get()
        times.extend(mine)
        failures += failed
    for c in clients:
        c.join()
    times.sort()
    print("%d clients, %d reads of 120 registers in %d s, %d failed" % (
        count, len(times), seconds, failures))
    print("answer time: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms" % (
        statistics.median(times) * 1000, times[int(len(times) * 0.99)] * 1000, times[-1] * 1000))


def main(arguments):
    command, port = arguments[0], int(arguments[1])
    if command == "compare":
        compare(port, arguments[2], arguments[3] if len(arguments) > 3 else "")
    elif command == "hostile":
        hostile(port)
    elif command == "load":
        load(port, int(arguments[2]), int(arguments[3]))
    else:
        fail("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv[1:])
