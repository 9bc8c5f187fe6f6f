#!/usr/bin/python3
"""Pelmora's VST2 in Audacity 3.2, headless, applied to a 44.1 kHz and a 48 kHz recording as a user applies it.

Audacity resumes the plug-in at its default 44.1 kHz, loads the plug-in's project while resumed and
sets the track's rate only afterwards, before the first block; each export must be the convolution
at the track's rate from its first frame. The material (impulse response, input and the expected
result) is made at the track's rate, and the project's levels differ from a new instance's, so a
first block that ramps from the instance's own levels, or from the level without the sample-rate
factor, shows. The plug-in's project reaches Audacity as a user's saved settings do: the plug-in's
chunk (what the test host's get-state writes after the 160-byte bank header) as the effect's
"CurrentSettings" in pluginsettings.cfg. Audacity runs on a virtual display of its own with a
throwaway configuration, is driven through its mod-script-pipe module (Import2, SelectAll,
Pelmora:, Export2) and exports 32-bit float; each export is compared with the convolution that the
Ardour test's material computes itself, within -80 dB on each channel, over the whole file and over
its first FIRST_FRAMES frames on their own.

Audacity scans every plug-in it finds when it starts with a new configuration and then waits in a
dialog: a first run only makes that scan, then Audacity is stopped and started again, once for
each track. A command sent before Audacity has set up its scripting is lost, so a message is sent
until it is answered. An Audacity that ends before it answers (its virtual display may not have
started while other tests start theirs) is started once more; one that hangs fails the test.

The script module's pipes are named after the user, and each start removes stale ones: a lock
file named after the user is held from before the first start until the last Audacity has ended,
so that runs from two checkouts of the same user wait for each other.

Exit status: 0 passed, 1 failed, 77 skipped (Audacity 3, its script module, Xvfb or numpy missing).
"""
import argparse
import base64
import fcntl
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'ardour'))
from ardour_session_test import Material, compare, log, np, read_wav  # noqa: E402

SKIP = 77
SCRIPT_MODULE = '/usr/lib/audacity/modules/mod-script-pipe.so'
TRACK_RATES = (44100, 48000)
FIRST_FRAMES = 2048        # the first block Audacity renders, compared on its own too
START_TIMEOUT = 120.0      # hang bounds, seconds
COMMAND_TIMEOUT = 120.0
ATTEMPTS = (1, 2)          # Audacity (or its display) that ends before it answers is started once more
VST2_UNIQUE_ID = 0x504c4f41  # 'PLOA'
VST2_VERSION = 0x010000      # 1.0.0
WAV_FLOAT = 0x10006          # libsndfile: WAV, 32-bit float


def hold_script_pipe_lock():
    """Takes this user's lock on Audacity's script pipes, waiting while another run holds it;
    returns the descriptor, which holds the lock until it is closed (or this process ends)."""
    path = os.path.join('/tmp', 'pelmora-audacity-script-pipe.%d.lock' % os.getuid())
    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o600)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        log('waiting for another Audacity run of this user to end (%s)' % path)
        fcntl.flock(fd, fcntl.LOCK_EX)
    return fd


def wait_until_unchanged(path, deadline):
    """Waits until the file's size and time stay the same across two looks half a second apart
    (or the deadline passes): its writer has finished with it."""
    def look():
        info = os.stat(path)
        return info.st_size, info.st_mtime_ns
    seen = look()
    while time.monotonic() < deadline:
        time.sleep(0.5)
        now = look()
        if now == seen:
            return
        seen = now


class Audacity:
    def __init__(self, work, vst2_library):
        self.work = work
        self.home = os.path.join(work, 'home')
        self.config = os.path.join(self.home, '.config', 'audacity')
        self.temp = os.path.join(self.home, 'tmp')
        for folder in (self.config, self.temp, os.path.join(self.home, '.vst')):
            os.makedirs(folder)
        self.plugin = os.path.join(self.home, '.vst', 'Pelmora.so')
        shutil.copy(vst2_library, self.plugin)
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, '.config'))
        # The script module's pipes are named after the user, so only one Audacity may run them.
        uid = os.getuid()
        self.to_pipe = '/tmp/audacity_script_pipe.to.%d' % uid
        self.from_pipe = '/tmp/audacity_script_pipe.from.%d' % uid
        self.process = None
        self.runs = 0
        module_time = time.strftime('%Y-%m-%dT%H:%M:%S', time.localtime(os.stat(SCRIPT_MODULE).st_mtime))
        self.write_config('\n'.join([
            'PrefsVersion=1.1.1r1',
            '[GUI]', 'ShowSplashScreen=0',
            '[Version]', 'Major=3', 'Minor=2', 'Micro=4',
            '[Directories]', 'TempDir=' + self.temp,
            '[Module]', 'mod-script-pipe=1',
            '[ModulePath]', 'mod-script-pipe=' + SCRIPT_MODULE,
            '[ModuleDateTime]', 'mod-script-pipe=' + module_time,
            '[FileFormats/ExportFormat_SF1_Type]', 'WAV_%x=%d' % (WAV_FLOAT & 0xff0000, WAV_FLOAT),
            '']))

    def write_config(self, text):
        with open(os.path.join(self.config, 'audacity.cfg'), 'w') as f:
            f.write(text)

    def set_plugin_chunk(self, chunk):
        """The plug-in's chunk as the effect's factory and current settings."""
        group = base64.b64encode(b'Effect_VST_Orvane_Pelmora').decode('ascii').replace('=', '\\=')
        lines = ['pluginsettingsversion=1.0', '[pluginsettings]']
        for kind in ('FactoryDefaults', 'CurrentSettings'):
            lines += ['[pluginsettings/base64\\:%s/private/%s]' % (group, kind),
                      'UniqueID=%d' % VST2_UNIQUE_ID, 'Version=%d' % VST2_VERSION, 'Elements=1',
                      'Chunk=' + base64.b64encode(chunk).decode('ascii')]
            if kind == 'FactoryDefaults':
                lines.append('Initialized=1')
        with open(os.path.join(self.config, 'pluginsettings.cfg'), 'w') as f:
            f.write('\n'.join(lines) + '\n')

    def start(self):
        """Starts Audacity on a virtual display of its own, in a process group of its own."""
        self.runs += 1
        for pipe in (self.to_pipe, self.from_pipe):
            if os.path.exists(pipe):
                os.remove(pipe)
        log_path = os.path.join(self.work, 'audacity-%d.log' % self.runs)
        self.process = subprocess.Popen(['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24', 'audacity'], env=self.env,
                                        stdout=open(log_path, 'w'), stderr=subprocess.STDOUT, start_new_session=True)

    def stop(self):
        """Stops Audacity and its display: asked first, so that the display cleans up after itself."""
        if self.process is None:
            return
        for sig, grace in ((signal.SIGTERM, 10.0), (signal.SIGKILL, None)):
            try:
                os.killpg(self.process.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.process.wait(grace)
                break
            except subprocess.TimeoutExpired:
                pass
        self.process.wait()
        self.process = None

    def audacity_running(self):
        return self.process is not None and self.process.poll() is None

    def describe_end(self):
        """Why Audacity is gone, for the log."""
        if self.process is None:
            return 'not started'
        status = self.process.poll()
        return 'running' if status is None else 'exited with status %d' % status

    def scan(self):
        """First run: Audacity registers the plug-ins it finds, then is stopped. Returns True when
        it registered ours."""
        registry = os.path.join(self.config, 'pluginregistry.cfg')
        registered = False
        for attempt in ATTEMPTS:
            self.start()
            deadline = time.monotonic() + START_TIMEOUT
            while not registered and self.audacity_running() and time.monotonic() < deadline:
                time.sleep(0.5)
                registered = os.path.exists(registry) and self.plugin in open(registry, errors='replace').read()
            if registered:
                wait_until_unchanged(registry, deadline)
            ended = not self.audacity_running()
            if not registered:
                log('scan: Audacity %s (attempt %d)' % (self.describe_end(), attempt))
            self.stop()
            if registered or not ended:
                break
        self.forget_projects()
        return registered

    def forget_projects(self):
        """Stopped by a signal, Audacity would offer to recover its project at the next start."""
        config = open(os.path.join(self.config, 'audacity.cfg')).read()
        self.write_config(re.sub(r'\[ActiveProjects\]\n(?:[^\[\n][^\n]*\n)*', '', config))
        shutil.rmtree(self.temp)
        os.makedirs(self.temp)

    def connect(self):
        """Opens the script pipes of a started Audacity and waits until it answers."""
        deadline = time.monotonic() + START_TIMEOUT
        while not (os.path.exists(self.to_pipe) and os.path.exists(self.from_pipe)):
            if not self.audacity_running() or time.monotonic() > deadline:
                return False
            time.sleep(0.2)
        # The commands' end opens once the module reads it; the answers' end at once.
        self.to_fd = None
        while self.to_fd is None:
            try:
                self.to_fd = os.open(self.to_pipe, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                if not self.audacity_running() or time.monotonic() > deadline:
                    return False
                time.sleep(0.2)
        os.set_blocking(self.to_fd, True)
        self.from_fd = os.open(self.from_pipe, os.O_RDONLY | os.O_NONBLOCK)
        self.received = b''
        attempt = 0
        while time.monotonic() < deadline:
            attempt += 1
            token = 'pelmora-ready-%d' % attempt
            os.write(self.to_fd, ('Message: Text=%s\n' % token).encode())
            if self.read_until(token.encode(), time.monotonic() + 1.0):
                # Answers to the earlier, lost messages never come; drop what is left of this one.
                self.read_until(b'\n\n', deadline)
                self.received = b''
                return True
        return False

    def read_until(self, marker, deadline):
        while marker not in self.received:
            left = deadline - time.monotonic()
            if left <= 0 or not self.audacity_running():
                return False
            ready, _, _ = select.select([self.from_fd], [], [], min(left, 1.0))
            data = os.read(self.from_fd, 65536) if ready else b''
            if data:
                self.received += data
            elif ready:
                time.sleep(0.1)  # the module has not opened its end yet
        return True

    def command(self, text):
        """Sends a command; returns its answer, or None when there was none in time."""
        log('> ' + text)
        os.write(self.to_fd, (text + '\n').encode())
        if not self.read_until(b'\n\n', time.monotonic() + COMMAND_TIMEOUT):
            return None
        answer, self.received = self.received.split(b'\n\n', 1)
        answer = answer.decode(errors='replace').strip()
        log('  ' + answer.replace('\n', '\n  '))
        return answer


def plugin_chunk(host, vst2_library, material, work):
    """The plug-in's chunk for the material's project: what get-state writes after the bank header."""
    project = os.path.join(work, 'project.PelmoraPreset')
    with open(project, 'w') as f:
        f.write(material.project_text())
    state = os.path.join(work, 'state.bin')
    result = subprocess.run([host, 'get-state', vst2_library, state, '--project', project, '--rate', str(material.rate)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=COMMAND_TIMEOUT)
    if result.returncode != 0:
        log(result.stdout.decode(errors='replace'))
        return None
    data = open(state, 'rb').read()
    return data[160:] if data[:4] == b'CcnK' and len(data) > 160 else None


def render(audacity, chunk, material, exported):
    """Applies the plug-in with the chunk to the material's input in a new Audacity session and
    exports the result; True when every command succeeded."""
    audacity.set_plugin_chunk(chunk)
    for attempt in ATTEMPTS:
        audacity.start()
        if audacity.connect():
            break
        log('Audacity did not answer on its script pipe: %s (attempt %d)' % (audacity.describe_end(), attempt))
        ended = not audacity.audacity_running()
        audacity.stop()
        if not ended or attempt == ATTEMPTS[-1]:
            return False
    try:
        for text in ('Import2: Filename="%s"' % material.input_path, 'SelectAll:', 'Pelmora:',
                     'Export2: Filename="%s" NumChannels=2' % exported):
            answer = audacity.command(text)
            if answer is None or not answer.endswith('BatchCommand finished: OK'):
                log('%s: %s' % (text, 'no answer' if answer is None else 'failed'))
                return False
    finally:
        audacity.stop()
        audacity.forget_projects()
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--vst2', required=True, help='the VST2 library')
    parser.add_argument('--host', required=True, help='the PelmoraHost test host')
    parser.add_argument('--work', required=True, help='a folder for everything written (emptied first)')
    args = parser.parse_args()
    # A time-out of the test runner stops this script; Audacity and its display go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    missing = [tool for tool in ('audacity', 'xvfb-run') if shutil.which(tool) is None]
    missing += [] if os.path.exists(SCRIPT_MODULE) else [SCRIPT_MODULE]
    missing += [] if np is not None else ['numpy']
    if missing:
        log('skipped: needs Audacity 3, Xvfb and numpy (apt-get install audacity xvfb python3-numpy); missing: '
            + ', '.join(missing))
        return SKIP

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    tracks = []
    for rate in TRACK_RATES:
        folder = os.path.join(work, str(rate))
        os.makedirs(folder)
        material = Material(folder, 2, rate)
        chunk = plugin_chunk(args.host, args.vst2, material, folder)
        if chunk is None:
            log('the test host wrote no chunk')
            return 1
        tracks.append((material, chunk, os.path.join(folder, 'export.wav')))

    lock = hold_script_pipe_lock()
    try:
        audacity = Audacity(work, os.path.abspath(args.vst2))
        try:
            if not audacity.scan():
                log('Audacity did not register the plug-in')
                return 1
            for material, chunk, exported in tracks:
                log('%d Hz track' % material.rate)
                if not render(audacity, chunk, material, exported):
                    return 1
        finally:
            audacity.stop()
    finally:
        os.close(lock)

    passed = True
    for material, _, exported in tracks:
        expected = material.expected()
        result = read_wav(exported)
        if result is None or result.shape[0] != expected.shape[0]:
            log('%d Hz: no 32-bit float export of %d frames' % (material.rate, expected.shape[0]))
            passed = False
            continue
        label = 'VST2 in Audacity, %d Hz track' % material.rate
        passed = compare(label + ', whole file', result, expected) and passed
        passed = compare(label + ', first %d frames' % FIRST_FRAMES, result[:FIRST_FRAMES],
                         expected[:FIRST_FRAMES]) and passed
    log('passed' if passed else 'FAILED (files in %s)' % work)
    return 0 if passed else 1


if __name__ == '__main__':
    sys.exit(main())
