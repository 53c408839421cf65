#!/usr/bin/env python3
"""Plays paced headless games into private PulseAudio servers and looks for clicks.

Each worker starts its own server (a null sink `t` at 48 kHz stereo, its own runtime
folder) and plays its share of the runs one after another: the game goes through the
menus into the first mode for --frames presented frames, while `parec` records the
sink's monitor as raw 32-bit float stereo (its WAV mode lost sound here). Per run it reports, between the first and the last
non-zero frame of the recording, the longest run of frames that are exactly zero on
every channel and how many such runs last 2 ms or more; the same for the game's own
capture (what the mixer handed over); the program's dropout total from its log; the
mixer's lead from its log; and the server's stream latency (buffer plus sink, the
median of `pactl list sink-inputs` samples while the game plays).

  bench/audio/pulse_clicks.py --game build/release --runs 30 --workers 3 \
      --load 'ninja -C /tmp/scratch/build clean && ninja -C /tmp/scratch/build -j8' \
      --out /tmp/clicks-before

--env NAME=VALUE (repeatable) sets a variable for the game only; --driver picks the SDL
audio driver (`alsa` plays through PulseAudio's ALSA plug-in, the servers' folders being
the games' HOME); --gpu "" runs the game
without drawing, where three software-rendered games at once fall far below 60 frames a
second. --load runs a shell
command in a loop beside the games, as the measurement's load. Needs pulseaudio and
pulseaudio-utils; run it as the user the servers may start as.
"""

import argparse
import os
import pathlib
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time

RATE = 48000
CLICK_FRAMES = RATE * 2 // 1000  # 2 ms
SCRIPT = pathlib.Path(__file__).with_name("first_mode_play.script")


def read_float_wav(path):
    """(channels, data bytes) of a 32-bit float WAV, reading to the end of the file so that
    a recording stopped by a signal counts whole."""
    blob = path.read_bytes()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    position = 12
    channels = None
    while position + 8 <= len(blob):
        chunk, size = blob[position:position + 4], struct.unpack_from("<I", blob, position + 4)[0]
        body = position + 8
        if chunk == b"fmt ":
            tag, channels = struct.unpack_from("<HH", blob, body)
            bits = struct.unpack_from("<H", blob, body + 14)[0]
            if bits != 32 or tag not in (3, 0xFFFE):
                raise ValueError(f"{path}: not 32-bit float (tag {tag}, {bits} bits)")
        elif chunk == b"data":
            if channels is None:
                raise ValueError(f"{path}: data before its format")
            data = blob[body:]
            frame = 4 * channels
            return channels, data[:len(data) - len(data) % frame]
        position = body + size + (size & 1)
    raise ValueError(f"{path}: no data chunk")


def zero_runs(channels, data):
    """Lengths in frames of the runs of all-zero frames between the first and the last
    frame that is not all zero, in interleaved 32-bit float `data`."""
    frame = 4 * channels
    zero = re.compile(b"\x00{%d,}" % frame)
    runs = []
    for match in zero.finditer(data):
        start = -(-match.start() // frame) * frame
        end = match.end() // frame * frame
        if end - start >= frame:
            runs.append((start // frame, end // frame))
    frames = len(data) // frame
    return [end - start for start, end in runs if start > 0 and end < frames]


def summarise(path):
    """The longest zero run of a recording (raw stereo float) or capture (WAV)."""
    if not path.exists():
        return {"longest": None, "clicks": None}
    if path.suffix == ".wav":
        runs = zero_runs(*read_float_wav(path))
    else:
        data = path.read_bytes()
        runs = zero_runs(2, data[:len(data) - len(data) % 8])
    return {"longest": max(runs, default=0), "clicks": sum(1 for n in runs if n >= CLICK_FRAMES)}


def sink_input_latency_us(env):
    """Buffer plus sink latency of the first playing stream, in microseconds."""
    listing = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True,
                             text=True, check=False).stdout
    buffer = re.search(r"Buffer Latency: (\d+) usec", listing)
    sink = re.search(r"Sink Latency: (\d+) usec", listing)
    if buffer is None or sink is None:
        return None
    return int(buffer.group(1)) + int(sink.group(1))


class Server:
    def __init__(self, folder):
        self.folder = folder
        self.env = dict(os.environ, XDG_RUNTIME_DIR=str(folder), PULSE_RUNTIME_PATH=str(folder / "pulse"),
                        HOME=str(folder))
        self.env.pop("PULSE_SERVER", None)
        self.process = None

    def start(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        # The plug-in's hook makes ALSA's default pcm PulseAudio's, but SDL opens six
        # channels as `surround51`, which nothing defines then; the program would fall back
        # to stereo, and the measurement plays the six channels the game mixes.
        (self.folder / ".asoundrc").write_text("pcm.!surround51 { type pulse }\n")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "-L", "module-null-sink sink_name=t rate=48000 channels=2",
             "-L", "module-native-protocol-unix"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=open(self.folder / "server.log", "w"))
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError(f"the server in {self.folder} did not start")

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait()


def play(args, server, index, out):
    run = out / f"run{index:03d}"
    run.mkdir(parents=True, exist_ok=True)
    recording, capture, log = run / "sink.raw", run / "game.wav", run / "game.log"
    recorder = subprocess.Popen(["parec", "-d", "t.monitor", "--format=float32le", "--rate=48000",
                                 "--channels=2", str(recording)],
                                env=server.env, stderr=subprocess.DEVNULL)
    game_env = dict(server.env, SDL_VIDEODRIVER="offscreen", MESA_GL_VERSION_OVERRIDE="3.3",
                    SDL_AUDIODRIVER=args.driver)
    for setting in args.env:
        name, _, value = setting.partition("=")
        game_env[name] = value
    game = pathlib.Path(args.game)
    command = [str(game / "starvane"), f"--game_data_root={game / 'gamedata'}", f"--gpu_plugin={args.gpu}",
               f"--kiln_exit_after_frames={args.frames}", f"--kiln_input_script={SCRIPT}",
               f"--kiln_audio_capture={capture}", f"--log_file={log}"]
    started = subprocess.Popen(command, env=game_env, cwd=run, stdout=subprocess.DEVNULL,
                               stderr=open(run / "stderr.txt", "w"))
    latencies = []
    while started.poll() is None:
        time.sleep(1.0)
        latency = sink_input_latency_us(server.env)
        if latency is not None:
            latencies.append(latency)
    time.sleep(0.5)
    recorder.send_signal(signal.SIGINT)
    recorder.wait()
    text = log.read_text(errors="replace") if log.exists() else ""
    dry = re.search(r"ran dry (\d+) times in this run", text)
    lead = re.search(r"(\d+) frames \((\d+) ms\) rendered ahead", text)
    output = re.search(r"Audio output: [^\n]*", text)
    return {
        "run": index,
        "exit": started.returncode,
        "sink": summarise(recording),
        "game": summarise(capture),
        "dropouts": int(dry.group(1)) if dry else None,
        "lead_ms": int(lead.group(2)) if lead else None,
        "server_ms": statistics.median(latencies) / 1000 if latencies else None,
        "output": output.group(0) if output else "no audio output line",
    }


def worker(args, number, indices, out, results, lock):
    server = Server(pathlib.Path(args.runtime) / f"server{number}")
    server.start()
    try:
        for index in indices:
            result = play(args, server, index, out)
            with lock:
                results.append(result)
                print(line(result), flush=True)
    finally:
        server.stop()


def line(result):
    def show(value, fmt="{}"):
        return "-" if value is None else fmt.format(value)
    return (f"run {result['run']:3d} exit {result['exit']} | sink: longest zero run "
            f"{show(result['sink']['longest'])} frames, {show(result['sink']['clicks'])} >= 2 ms | "
            f"game capture: longest {show(result['game']['longest'])}, "
            f"{show(result['game']['clicks'])} >= 2 ms | dropouts {show(result['dropouts'])} | "
            f"lead {show(result['lead_ms'])} ms + server {show(result['server_ms'], '{:.1f}')} ms")


class Load:
    """A shell command run again and again, in its own process group, until stopped."""

    def __init__(self, command):
        self.command = command
        self.lock = threading.Lock()
        self.stopping = False
        self.process = None
        self.thread = threading.Thread(target=self.loop)
        self.thread.start()

    def loop(self):
        while True:
            with self.lock:
                if self.stopping:
                    return
                self.process = subprocess.Popen(self.command, shell=True, start_new_session=True,
                                                stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
            self.process.wait()

    def stop(self):
        with self.lock:
            self.stopping = True
            if self.process is not None and self.process.poll() is None:
                os.killpg(self.process.pid, signal.SIGTERM)
        self.thread.join()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True, help="build folder with starvane and gamedata")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--workers", type=int, default=1, help="server and game pairs at once")
    parser.add_argument("--frames", type=int, default=1440)
    parser.add_argument("--driver", default="pulseaudio")
    parser.add_argument("--gpu", default="gl", help="the game's --gpu_plugin; empty: no drawing")
    parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for the game")
    parser.add_argument("--load", help="shell command run in a loop beside the games")
    parser.add_argument("--out", required=True)
    parser.add_argument("--runtime", default="/tmp/pulse-clicks", help="servers' runtime folders")
    args = parser.parse_args()

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    load = Load(args.load) if args.load else None
    if load:
        time.sleep(5)  # the load is under way before the first game starts
    results, lock = [], threading.Lock()
    threads = [threading.Thread(target=worker,
                                args=(args, n, range(n, args.runs, args.workers), out, results, lock))
               for n in range(args.workers)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if load:
        load.stop()

    results.sort(key=lambda r: r["run"])
    longest = [r["sink"]["longest"] for r in results if r["sink"]["longest"] is not None]
    clicked = [r for r in results if r["sink"]["clicks"]]
    server = [r["server_ms"] for r in results if r["server_ms"] is not None]
    lead = [r["lead_ms"] for r in results if r["lead_ms"] is not None]
    print(f"\n{len(results)} runs, {len(clicked)} with a zero run >= 2 ms at the sink "
          f"(runs {[r['run'] for r in clicked]})")
    print(f"longest zero run per run (frames): {sorted(longest)}")
    print(f"game capture runs with a zero run >= 2 ms: {sum(1 for r in results if r['game']['clicks'])}")
    print(f"dropouts counted: {sum(r['dropouts'] or 0 for r in results)}")
    if server and lead:
        print(f"latency mix to sink: lead {statistics.median(lead)} ms + server "
              f"{statistics.median(server):.1f} ms (median; server min {min(server):.1f}, "
              f"max {max(server):.1f})")
    print(f"first run's output: {results[0]['output'] if results else '-'}")
    (out / "summary.txt").write_text("\n".join(line(r) for r in results) + "\n")
    return 0 if all(r["exit"] == 0 for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
