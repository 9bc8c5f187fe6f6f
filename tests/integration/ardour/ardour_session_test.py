#!/usr/bin/python3
"""Pelmora in Ardour 7, headless, as a user's session uses it.

Makes a session with one track (stereo, or 16 channels into a 16-channel master) whose first plug-in
is this build's Pelmora (VST3 or VST2), puts a generated multi-channel recording on the track, embeds
a project for the plug-in in the session, and exports the session with Ardour's exporter. Then the
session is opened and saved by Ardour (the plug-in writes its own state into it) and exported again.
Each export must match the convolution that this script computes itself, within -80 dB on every
channel.

Ardour's exporter now and then crashes while it tears down after writing the file, or hangs as it
starts (Ardour 7.3: Session::start_audio_export waits for its butler, which waits in its transport
work; about one export in four here, with or without plug-ins): the written file is judged rather
than the exit code, and a hang or a missing file is retried, at most EXPORT_ATTEMPTS times in all.
With 16 channels its exporter also corrupts its own heap now and then ("free(): invalid size" and
the like, then abort), with or without a plug-in in the session; such a file may hold garbage (seen:
one sample of channel 5 every 2048 frames), so a file from an export that died of a signal is
exported again when it does not match. An export that ended normally and does not match is exported
once more only when it shows a stretch of the recording lost before the plug-in (see
Material.lost_input); any other mismatch fails.

Exit status: 0 passed, 1 failed, 77 skipped (Ardour 7 or numpy not installed).
"""
import argparse
import base64
import os
import shutil
import signal
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

SKIP = 77
RATE = 48000
SUPERCLOCK_RATE = 282240000  # Ardour 7's time unit, per second
REFERENCE_RATE = 44100.0  # the wet level is scaled by REFERENCE_RATE / sample rate
DRY_DB, WET_DB = -6.0, -12.0
LIMIT_DB = -80.0
EARLY_FRAMES = 16     # the shift seen now and then in whole exports (see Ardour.export)
EARLY_EXPORT_RETRIES = 3
LOST_EXPORT_RETRIES = 1  # an export that ended normally and shows input lost before the plug-in
LOST_INPUT_GAPS = 4      # at most so many lost stretches are looked for in one export
EXPORT_ATTEMPTS = 6  # an export takes a few seconds; a hung one is stopped after --export-timeout
HERE = os.path.dirname(os.path.abspath(__file__))
ARDOUR_LIB = '/usr/lib/ardour7'

try:
    import numpy as np
except ImportError:
    np = None


def log(*items):
    print(*items, flush=True)


# ---------------------------------------------------------------------------------------------
# WAV files (32-bit float)

def write_wav(path, samples, rate=RATE):
    """samples: frames x channels, written as 32-bit float."""
    data = np.ascontiguousarray(samples, dtype='<f4')
    channels = data.shape[1]
    fmt = struct.pack('<HHIIHH', 3, channels, rate, rate * 4 * channels, 4 * channels, 32)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 8 + data.nbytes) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<I', len(fmt)) + fmt)
        f.write(b'data' + struct.pack('<I', data.nbytes) + data.tobytes())


def read_wav(path):
    """Returns frames x channels of a 32-bit float WAV, or None. A data chunk whose size field was
    never finished (a writer that died) is read as far as the file goes."""
    try:
        raw = open(path, 'rb').read()
    except OSError:
        return None
    if len(raw) < 12 or raw[:4] != b'RIFF' or raw[8:12] != b'WAVE':
        return None
    pos, channels, bits, tag = 12, 0, 0, 0
    while pos + 8 <= len(raw):
        cid, size = raw[pos:pos + 4], struct.unpack('<I', raw[pos + 4:pos + 8])[0]
        body = pos + 8
        if cid == b'fmt ':
            tag, channels, _, _, _, bits = struct.unpack('<HHIIHH', raw[body:body + 16])
            if tag == 0xFFFE:
                tag = struct.unpack('<H', raw[body + 24:body + 26])[0]
        elif cid == b'data':
            if tag != 3 or bits != 32 or channels == 0:
                return None
            end = len(raw) if size == 0 or body + size > len(raw) else body + size
            frames = (end - body) // (4 * channels)
            return np.frombuffer(raw, '<f4', frames * channels, body).reshape(frames, channels).astype(np.float64)
        pos = body + size + (size & 1)
    return None


# ---------------------------------------------------------------------------------------------
# The material: input, impulse response, the plug-in's project, and the expected result

class Material:
    def __init__(self, work, channels, rate=RATE):
        rng = np.random.default_rng(20261214 + channels)
        self.channels = channels
        self.rate = rate
        self.frames = rate  # one second
        # Noise bursts of different levels and lengths per channel, then silence, so the tails show.
        x = np.zeros((self.frames, channels))
        for c in range(channels):
            length = int(self.frames * (0.4 + 0.3 * c / max(1, channels - 1)))
            x[:length, c] = rng.uniform(-1.0, 1.0, length) * (0.05 + 0.15 * ((c * 7) % channels) / channels)
        self.input = x
        # Two impulse channels: a direct click and decaying noise, 50 ms, different per channel.
        n = rate // 20
        decay = np.exp(-np.arange(n) / (n / 6.0))
        ir = rng.uniform(-1.0, 1.0, (n, 2)) * decay[:, None] * 0.5
        ir[0, 0] += 0.8
        ir[10, 1] += 0.6
        self.impulse = ir
        # (input, impulse channel, output): stereo crosses and shares an impulse channel; 16
        # channels reach the high channels in both directions.
        if channels == 2:
            self.routes = [(0, 0, 0), (1, 1, 1), (0, 1, 1)]
        else:
            self.routes = [(0, 0, 0), (5, 1, 12), (15, 0, 9), (9, 1, 15), (12, 0, 3)]
        self.input_path = os.path.join(work, 'input.wav')
        self.impulse_path = os.path.join(work, 'impulse.wav')
        write_wav(self.input_path, x, rate)
        write_wav(self.impulse_path, ir, rate)

    def project_text(self):
        """The plug-in's project as its preset files and its host state hold it."""
        rows = []
        for i in range(self.channels):
            outputs = ['-1', '-1']
            for (src, ir, out) in self.routes:
                if src == i:
                    outputs[ir] = str(out)
            rows.append(' %d="%s"' % (i, ';'.join(outputs)))
        actions = ''.join(
            '<TriggerAction><Action codeNum="1" atype="1" playMode="5" internalIdentChannelNumber="%d"/>'
            '<Trigger codeNum="%d" ttype="20"/></TriggerAction>' % (k, k) for k in range(2))
        return ('<VelkorProject colorRotater="1">'
                '<audioPool uniqueIdCounter="1"><AudioPoolItemList>'
                '<AudioPoolItem fileNameAbsolute="%s" uniqueID="1"/>'
                '</AudioPoolItemList></audioPool>'
                '<convArray><matrix sizeIns="%d"%s/></convArray>'
                '<impulseChannelMapping><KeyMappingList>%s</KeyMappingList></impulseChannelMapping>'
                '<parameters dry="%g" wet="%g"/>'
                '</VelkorProject>' % (self.impulse_path, self.channels, ''.join(rows), actions, DRY_DB, WET_DB))

    def expected(self):
        """dry x input + wet x (44100 / rate) x the routed convolutions, cut to the session."""
        return self.response(self.input)

    def response(self, x):
        """What the plug-in makes of the track's signal x (frames x channels), cut to the session."""
        dry = 10 ** (DRY_DB / 20.0)
        wet = 10 ** (WET_DB / 20.0) * REFERENCE_RATE / self.rate
        out = dry * x
        size = 1
        while size < self.frames + len(self.impulse):
            size *= 2
        for (src, ir, dst) in self.routes:
            spectrum = np.fft.rfft(x[:, src], size) * np.fft.rfft(self.impulse[:, ir], size)
            out[:, dst] += wet * np.fft.irfft(spectrum, size)[:self.frames]
        return out

    def lost_input(self, samples):
        """The stretches (first frame, end frame) of the recording that Ardour lost before the
        plug-in, when they explain the export's mismatch; else None.

        The mark: the export is, within LIMIT_DB, the plug-in's answer to the recording with those
        stretches silenced on every channel (the dry signal missing there, the convolution missing
        their contribution and still ringing with what came before), and the same export with the
        plug-in's output silenced over those stretches instead does not match. A plug-in that
        drops or clears its own output therefore gets no second export; neither does one whose
        export is silent as a whole, which either account explains."""
        frames = self.frames
        if samples.shape[0] < frames or samples.shape[1] != self.channels:
            return None
        result = samples[:frames]
        if not np.all(np.isfinite(result)):
            return None
        expected = self.expected()
        # A sample counts as different 60 dB below its channel's level (a good export: -95 dB).
        tolerance = np.maximum(np.sqrt(np.mean(expected ** 2, axis=0)), 1e-9) * 1e-3
        x = self.input.copy()
        gaps = []
        for _ in range(LOST_INPUT_GAPS):
            error = result - self.response(x)
            different = np.any(np.abs(error) > tolerance, axis=1)
            if not different.any():
                break
            first = int(np.argmax(different))
            # Up to the end of the stretch the export misses exactly the answer to the rest of the
            # recording: the first frame where that no longer holds ends it.
            rest = x.copy()
            rest[:first] = 0.0
            still = np.any(np.abs(error + self.response(rest)) > tolerance, axis=1)
            still[:first] = False
            end = int(np.argmax(still)) if still.any() else frames
            if not np.any(x[first:end] != 0.0):
                return None  # the mismatch starts where the recording is silent anyway
            x[first:end] = 0.0
            gaps.append((first, end))
        if not gaps or not within_limit(result, self.response(x)):
            return None
        cleared = expected.copy()
        for first, end in gaps:
            cleared[first:end] = 0.0
        if within_limit(result, cleared):
            return None
        return gaps

    def describe_mismatch(self, samples):
        """Where an export differs from the expected signal (60 dB below a channel's level), and how
        much of it is silent on every channel where the expected signal is not."""
        expected = self.expected()
        result = samples[:self.frames]
        if result.shape[1] != self.channels:
            return 'the export has %d channels' % result.shape[1]
        tolerance = np.maximum(np.sqrt(np.mean(expected ** 2, axis=0)), 1e-9) * 1e-3
        different = np.nonzero(np.any(np.abs(result - expected) > tolerance, axis=1))[0]
        silent = np.all(result == 0.0, axis=1) & np.any(np.abs(expected) > tolerance, axis=1)
        if len(different) == 0:
            return 'the export differs from the expected signal only below 60 dB under its level'
        return ('the export differs from frame %d to frame %d (%d frames); %d frames are silent where '
                'the expected signal is not'
                % (different[0], different[-1], len(different), int(np.count_nonzero(silent))))


# ---------------------------------------------------------------------------------------------
# Running Ardour's tools

class Ardour:
    def __init__(self, work, vst3_bundle, vst2_library):
        self.work = work
        self.env = dict(os.environ)
        home = os.path.join(work, 'home')
        os.makedirs(home, exist_ok=True)
        # Ardour's configuration and plug-in cache, and the plug-in's settings, stay in the work folder.
        self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
                        XDG_CACHE_HOME=os.path.join(home, '.cache'))
        vst3_dir, vst2_dir = os.path.join(work, 'vst3'), os.path.join(work, 'vst')
        os.makedirs(vst3_dir, exist_ok=True)
        os.makedirs(vst2_dir, exist_ok=True)
        os.symlink(vst3_bundle, os.path.join(vst3_dir, 'Pelmora.vst3'))
        os.symlink(vst2_library, os.path.join(vst2_dir, 'Pelmora.so'))
        self.env.update(VST3_PATH=vst3_dir, LXVST_PATH=vst2_dir)
        # The scanners are run directly, without the wrappers that set up Ardour's libraries.
        self.env['LD_LIBRARY_PATH'] = ':'.join(filter(None, (ARDOUR_LIB, self.env.get('LD_LIBRARY_PATH'))))
        self.vst3_bundle = os.path.join(vst3_dir, 'Pelmora.vst3')
        self.vst2_library = os.path.join(vst2_dir, 'Pelmora.so')
        self.runs = 0

    def run(self, args, timeout, extra_env=None):
        """Runs a tool in a process group of its own; returns (exit status or 'timeout', output)."""
        self.runs += 1
        out_path = os.path.join(self.work, 'run-%02d-%s.log' % (self.runs, os.path.basename(args[0])))
        env = dict(self.env, **(extra_env or {}))
        with open(out_path, 'w') as out:
            proc = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, env=env,
                                    start_new_session=True, cwd=self.work)
            try:
                status = proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                status = 'timeout'
        return status, open(out_path, errors='replace').read()

    def scan(self, format):
        """Lets Ardour's scanner list the plug-in; returns Ardour's unique id of it (from its cache)."""
        if format == 'LXVST':
            self.run([os.path.join(ARDOUR_LIB, 'ardour-vst-scanner'), '-f', self.vst2_library], 120)
            info, key = 'VST2Info', 'id'
        else:
            self.run([os.path.join(ARDOUR_LIB, 'ardour-vst3-scanner'), self.vst3_bundle], 120)
            info, key = 'VST3Info', 'uid'
        cache = os.path.join(self.env['XDG_CACHE_HOME'], 'ardour7', 'vst')
        for root, _, files in os.walk(cache):
            for name in files:
                try:
                    tree = ET.parse(os.path.join(root, name))
                except ET.ParseError:
                    continue
                for node in tree.iter(info):
                    if node.get('name') == 'Pelmora' and node.get(key):
                        return node.get(key)
        return None

    def lua(self, script, env, timeout=120):
        """Runs a Lua session script, once more after a hang; returns its output or None."""
        for attempt in (1, 2):
            status, output = self.run(['ardour7-lua', os.path.join(HERE, script)], timeout, env)
            if 'PELMORA saved' in output:
                return output
            log('%s: %s (attempt %d)' % (script, 'hung' if status == 'timeout' else 'exit %s' % status, attempt))
            if status != 'timeout':
                break
        log(output[-3000:])
        return None

    def export(self, session_dir, name, path, frames, timeout, judge, early=lambda samples: False,
               lost=lambda samples: None, describe=lambda samples: 'the export does not match'):
        """Exports the session range; judges the written file. Tries again after a hang, when the
        file is missing or short, when the exporter died of a signal and judge (samples -> bool)
        rejects its file, when early (samples -> bool) finds the whole export shifted, and once when
        lost (samples -> stretches or None) finds input lost before the plug-in in an export that
        ended normally; a mismatch that fails is logged with describe (samples -> str). Returns
        (samples, judged) or None."""
        found = None
        shifted = 0
        lost_count = 0
        attempt = 0
        while attempt < EXPORT_ATTEMPTS + shifted + lost_count:
            attempt += 1
            if os.path.exists(path):
                os.remove(path)
            status, output = self.run(['ardour7-export', '-b', 'float', '-o', path, session_dir, name], timeout)
            samples = read_wav(path)
            complete = samples is not None and samples.shape[0] >= frames
            log('export %s: %s, %s' % (os.path.basename(path), 'hung' if status == 'timeout' else 'exit %s' % status,
                                       'complete file' if complete else 'no complete file'))
            if not complete:
                continue
            found = (samples, judge(samples))
            crashed = isinstance(status, int) and status < 0
            if not found[1] and not crashed and shifted < EARLY_EXPORT_RETRIES and early(samples):
                # Now and then the whole export (dry signal included) comes out EARLY_FRAMES early.
                # Ardour does this with other plug-ins in the session too, never without one: the
                # transport idles at 272 instead of 256 before such an export, while the plug-in
                # gets its input aligned with the transport and reports no latency. Logged and
                # exported again; a run that keeps doing it fails.
                shifted += 1
                log('the whole export is %d frames early; exporting again' % EARLY_FRAMES)
                continue
            gaps = lost(samples) if not found[1] and not crashed and lost_count < LOST_EXPORT_RETRIES else None
            if gaps:
                # Ardour's track delivered silence for part of its recording, and the plug-in
                # answered exactly what it got. Logged and exported once more; a run that does it
                # again fails, and so does any other mismatch.
                lost_count += 1
                log('the export misses the recording at frames %s before the plug-in; exporting once more'
                    % ', '.join('%d..%d' % gap for gap in gaps))
                continue
            if not found[1] and not crashed:
                log(describe(samples))
            if found[1] or not crashed:
                return found
            log('the exporter died of signal %d; exporting again' % -status)
        if found is None:
            log(output[-3000:])
        return found


# ---------------------------------------------------------------------------------------------
# The session file

def new_id(root, offset):
    return str(max(int(n.get('id')) for n in root.iter() if (n.get('id') or '').isdigit()) + offset)


def vst3_preset_stream(class_id, component_state):
    """A VST3 preset stream as Ardour keeps a plug-in's state: header ('VST3', version 1, the class id
    as 32 ASCII hex digits, offset of the chunk list), the component state, the chunk list."""
    header_size = 4 + 4 + 32 + 8
    chunk_list = b'List' + struct.pack('<i', 1) + b'Comp' + struct.pack('<qq', header_size, len(component_state))
    return (b'VST3' + struct.pack('<i', 1) + class_id.encode('ascii')
            + struct.pack('<q', header_size + len(component_state)) + component_state + chunk_list)


def component_state_of(stream):
    """The 'Comp' chunk of a VST3 preset stream."""
    list_offset = struct.unpack('<q', stream[40:48])[0]
    count = struct.unpack('<i', stream[list_offset + 4:list_offset + 8])[0]
    for k in range(count):
        entry = list_offset + 8 + 20 * k
        if stream[entry:entry + 4] == b'Comp':
            offset, size = struct.unpack('<qq', stream[entry + 4:entry + 20])
            return stream[offset:offset + size]
    return None


def plugin_chunk(root, format):
    """The <chunk> node that holds the plug-in's state in the session."""
    for processor in root.iter('Processor'):
        if processor.get('type') == format.lower():
            node = processor.find('./%s/chunk' % format.lower())
            if node is not None:
                return processor, node
    raise RuntimeError('no %s plug-in state in the session' % format)


def edit_session(session_dir, name, material, format):
    """Adds the input as a region at the session start (one mono file per channel, Ardour's own
    layout) and embeds the plug-in's project as its state."""
    path = os.path.join(session_dir, name + '.ardour')
    tree = ET.parse(path)
    root = tree.getroot()
    # Ardour names the folder of a session's audio files after the session's folder.
    audio_dir = os.path.join(session_dir, 'interchange', os.path.basename(session_dir), 'audiofiles')
    if not os.path.isdir(audio_dir):
        raise RuntimeError('the new session has no folder ' + audio_dir)
    length = 'a%d' % (material.frames * SUPERCLOCK_RATE // RATE)

    sources = root.find('Sources')
    source_ids = []
    for c in range(material.channels):
        file_name = 'input-%d.wav' % (c + 1)
        write_wav(os.path.join(audio_dir, file_name), material.input[:, c:c + 1])
        source_ids.append(new_id(root, 1000 + c))
        ET.SubElement(sources, 'Source', {'name': file_name, 'type': 'audio', 'flags': '', 'id': source_ids[-1],
                                          'channel': '0', 'origin': '', 'gain': '1'})

    def region(whole_file, offset):
        attributes = {'name': 'input', 'type': 'audio', 'id': new_id(root, offset), 'whole-file': whole_file,
                      'import': '1', 'start': 'a0', 'length': length + '@a0', 'sync-position': 'a0',
                      'muted': '0', 'opaque': '1', 'layer': '0', 'scale-amplitude': '1', 'envelope-active': '0',
                      'fade-in-active': '0', 'fade-out-active': '0', 'default-fade-in': '0',
                      'default-fade-out': '0', 'channels': str(material.channels)}
        for c, source in enumerate(source_ids):
            attributes['source-%d' % c] = source
            attributes['master-source-%d' % c] = source
        return attributes

    ET.SubElement(root.find('Regions'), 'Region', region('1', 2000))
    playlist = next(p for p in root.iter('Playlist') if p.get('name') == 'Pelmora')
    ET.SubElement(playlist, 'Region', region('0', 2001))
    ET.SubElement(root.find('Locations'), 'Location', {'id': new_id(root, 2002), 'name': 'session', 'start': 'a0',
                                                       'end': length, 'flags': 'IsSessionRange', 'locked': '0',
                                                       'timestamp': '0', 'cue': '0'})

    project = material.project_text().encode('utf-8')
    processor, chunk = plugin_chunk(root, format)
    if format == 'VST3':
        chunk.text = base64.b64encode(vst3_preset_stream(processor.get('unique-id'), project)).decode('ascii')
    else:
        chunk.text = base64.b64encode(project).decode('ascii')
    tree.write(path, encoding='UTF-8', xml_declaration=True)


def saved_state(session_dir, name, format):
    """The plug-in's state as the session now holds it."""
    root = ET.parse(os.path.join(session_dir, name + '.ardour')).getroot()
    processor, chunk = plugin_chunk(root, format)
    data = base64.b64decode(chunk.text or '')
    return component_state_of(data) if format == 'VST3' else data


# ---------------------------------------------------------------------------------------------

def error_levels(result, expected):
    """Error level per channel relative to the expected signal, in dB (channel counts equal)."""
    frames = expected.shape[0]
    error = result[:frames] - expected
    levels = []
    for c in range(expected.shape[1]):
        reference = np.sqrt(np.mean(expected[:, c] ** 2))
        levels.append(20 * np.log10(max(np.sqrt(np.mean(error[:, c] ** 2)), 1e-30) / max(reference, 1e-30)))
    return levels


def within_limit(result, expected):
    return bool(np.all(np.isfinite(result))) and max(error_levels(result, expected)) <= LIMIT_DB


def compare(label, result, expected):
    """Logs the worst error level; True when every channel is within LIMIT_DB."""
    frames = expected.shape[0]
    if result.shape[1] != expected.shape[1]:
        log('%s: %d channels exported, %d expected' % (label, result.shape[1], expected.shape[1]))
        return False
    levels = error_levels(result, expected)
    worst = int(np.argmax(levels))
    log('%s: error %.1f dB at worst (channel %d), peak %.3g' % (label, levels[worst], worst + 1,
                                                                 np.max(np.abs(result[:frames]))))
    return within_limit(result, expected)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--format', choices=('VST3', 'LXVST'), required=True)
    parser.add_argument('--channels', type=int, choices=(2, 16), required=True)
    parser.add_argument('--vst3', required=True, help='the VST3 bundle')
    parser.add_argument('--vst2', required=True, help='the VST2 library')
    parser.add_argument('--work', required=True, help='a folder for everything written (emptied first)')
    parser.add_argument('--export-timeout', type=float, default=30.0)
    args = parser.parse_args()

    missing = [tool for tool in ('ardour7-lua', 'ardour7-export') if shutil.which(tool) is None]
    missing += [tool for tool in ('ardour-vst3-scanner', 'ardour-vst-scanner')
                if not os.access(os.path.join(ARDOUR_LIB, tool), os.X_OK)]
    if missing or np is None:
        log('skipped: needs Ardour 7 and numpy (apt-get install ardour python3-numpy); missing: %s'
            % ', '.join(missing + ([] if np is not None else ['numpy'])))
        return SKIP
    for plugin in (args.vst3, args.vst2):
        if not os.path.exists(plugin):
            log('not built: ' + plugin)
            return 1

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ardour = Ardour(work, os.path.abspath(args.vst3), os.path.abspath(args.vst2))
    material = Material(work, args.channels)
    expected = material.expected()

    plugin_id = ardour.scan(args.format)
    if not plugin_id:
        log("Ardour's scanner did not list the plug-in")
        return 1

    session_dir, name = os.path.join(work, 'session'), 'pelmora'
    session_env = {'PELMORA_SESSION_DIR': session_dir, 'PELMORA_SESSION_NAME': name,
                   'PELMORA_PLUGIN_FORMAT': args.format, 'PELMORA_PLUGIN_ID': plugin_id,
                   'PELMORA_TRACK_CHANNELS': str(args.channels)}
    made = None
    for attempt in (1, 2):
        shutil.rmtree(session_dir, ignore_errors=True)
        made = ardour.lua('make_session.lua', session_env)
        if made:
            break
    if made is None:
        log('session not made')
        return 1
    log(''.join(line + '\n' for line in made.splitlines() if line.startswith('PELMORA')).rstrip())
    edit_session(session_dir, name, material, args.format)

    passed = True
    label = '%s, %d-channel track' % (args.format, args.channels)
    for run, title in ((1, 'state embedded in the session'), (2, 'reopened and saved by Ardour')):
        if run == 2:
            before = saved_state(session_dir, name, args.format)
            if ardour.lua('reopen_session.lua', session_env) is None:
                log('session not reopened')
                return 1
            after = saved_state(session_dir, name, args.format)
            if not after or after == before:
                log('the reopened session does not hold a state written by the plug-in')
                passed = False
        exported = ardour.export(session_dir, name, os.path.join(work, 'export-%d.wav' % run), material.frames,
                                 args.export_timeout,
                                 lambda samples: compare('%s, %s' % (label, title), samples, expected),
                                 lambda samples: compare('%s, %s, %d frames early' % (label, title, EARLY_FRAMES),
                                                         samples, expected[EARLY_FRAMES:]),
                                 material.lost_input, material.describe_mismatch)
        if exported is None:
            log('%s, %s: no export' % (label, title))
            return 1
        passed = exported[1] and passed

    log('passed' if passed else 'FAILED (files in %s)' % work)
    return 0 if passed else 1


if __name__ == '__main__':
    sys.exit(main())
