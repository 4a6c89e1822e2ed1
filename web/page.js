// The page around the machine: the screen, the keyboard, files, sound, pacing and the user's
// ROM, and window.pelmo for tests and scripts. The machine itself is pelmo.wasm, reached through
// the C functions of web_machine.cpp.
"use strict";

(() => {
  const WIDTH = 320;
  const HEIGHT = 240;
  const FRAME_MS = 20; // 50 frames per second
  const MAX_CATCH_UP_MS = 5 * FRAME_MS; // after a stall (a hidden tab) the page does not race
  const SPEAKER_RATE = 44100;
  const SPEAKER_KEPT = SPEAKER_RATE * 60; // samples kept for speakerSamples(): a minute
  const STORED = { rom: "pelmo.rom", font: "pelmo.font", options: "pelmo.options" };
  // The settings, by the command line's option names; "" in a choice is "as the machine has it".
  const OPTION_CHOICES = {
    machine: null, // from the machine's profiles
    memory: null, // from the machine's memory sizes
    "extended-graphics": ["true", "false"],
    "field-sync": ["true", "false"],
    "speaker-rule": ["unequal", "difference"],
    joystick1: ["none", "keys", "pad"],
    joystick2: ["none", "keys", "pad"],
  };
  const CHOICE_TEXT = { true: "on", false: "off", keys: "keypad (8 4 6 2, 0 fire, 5 arm)", pad: "game pad" };

  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const context = canvas.getContext("2d");
  // Over the screen lies a transparent text field that takes the focus, the keys and pastes: the
  // browser offers Paste in its context menu only on such a field. inputmode="none" keeps a
  // phone's own keyboard away.
  const keys = $("keys");

  let m = null; // the wasm module
  let running = true;
  let lastTick = 0;
  let accumulator = 0;
  let audio = null; // { context, node } once the user has switched the sound on
  let speakerChunks = [];
  let speakerKeptCount = 0;
  let speakerAsked = false; // speakerSamples() has been called: the samples are kept from then on
  let program = null; // the loaded program's name without its extension, for the saved state's
  let options = {}; // the settings in force: option name -> value as the command line writes it
  let touchStick = 0; // what the touch joystick holds (JOY_* bits), on joystick 1
  let holdFrames = 3; // frames each key state lasts at least: the machine's tap plus one scan

  // Key events in the order they came. Each frame applies them in order, but a key changes state
  // only once it has been in its last state for holdFrames frames, so that a quick typist's press
  // and release, or two presses of one key, each reach the machine's debounced scan.
  const keyQueue = [];
  const keyStates = new Map(); // dik -> { down, since }

  // One line says what was done last, success or failure: a success clears an error shown
  // before, an error the success before it.
  function status(text) {
    $("status").textContent = text;
    $("error").textContent = "";
  }
  function showError(text) {
    $("error").textContent = text;
    if (text !== "") $("status").textContent = "";
  }

  function cString(text) {
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    m.stringToUTF8(text, pointer, size);
    return pointer;
  }
  function withBytes(bytes, use) {
    const pointer = m._malloc(Math.max(1, bytes.length));
    if (pointer === 0) throw new Error(`${bytes.length} bytes are more than the machine's memory can take`);
    m.HEAPU8.set(bytes, pointer);
    try {
      return use(pointer);
    } finally {
      m._free(pointer);
    }
  }

  function applyKeyQueue() {
    const frame = m._pelmo_frames_run();
    while (keyQueue.length > 0) {
      const event = keyQueue[0];
      const state = keyStates.get(event.dik) || { down: false, since: -Infinity };
      if (state.down === event.down) {
        keyQueue.shift();
        continue;
      }
      if (frame - state.since < holdFrames) break;
      m._pelmo_key(event.dik, event.down ? 1 : 0);
      keyStates.set(event.dik, { down: event.down, since: frame });
      keyQueue.shift();
    }
  }

  function releaseKeys() {
    keyQueue.length = 0;
    keyStates.clear();
    m._pelmo_release_keys();
  }

  // The frame's speaker samples go to speakerSamples() and, for paced frames, to the audio output.
  function drainSpeaker(play) {
    const count = m._pelmo_speaker_count();
    if (count === 0) return;
    const start = m._pelmo_speaker_data() >> 1;
    const samples = m.HEAP16.slice(start, start + count);
    m._pelmo_speaker_clear();
    speakerChunks.push(samples);
    speakerKeptCount += samples.length;
    while (speakerKeptCount - speakerChunks[0].length >= SPEAKER_KEPT) {
      speakerKeptCount -= speakerChunks.shift().length;
    }
    if (play && audio !== null) {
      const floats = new Float32Array(samples.length);
      for (let i = 0; i < samples.length; i++) floats[i] = samples[i] / 32768;
      audio.node.port.postMessage(floats, [floats.buffer]);
    }
  }

  // The session's notices (a program file's oddities, the VZ ROM a program wants, the extended
  // graphics, a state's differences) and the page's own warnings, each a line under the screen
  // until the next power-on; the latest few are kept.
  const NOTICES_KEPT = 6;
  function notice(line) {
    const list = $("notices");
    const item = document.createElement("li");
    item.textContent = line;
    list.appendChild(item);
    while (list.children.length > NOTICES_KEPT) list.firstElementChild.remove();
  }
  function takeNotices() {
    const text = m.UTF8ToString(m._pelmo_take_notices());
    for (const line of text.split("\n")) if (line !== "") notice(line);
  }
  function clearNotices() {
    $("notices").textContent = "";
  }

  // The joysticks' inputs besides the keypad, before each frame: a game pad where the settings put
  // one, and the touch joystick on joystick 1.
  const JOY = { up: 1, down: 2, left: 4, right: 8, fire: 16, arm: 32 };
  function padHeld(number) {
    const pad = navigator.getGamepads ? navigator.getGamepads()[number - 1] : null;
    if (!pad) return 0;
    const pressed = (i) => pad.buttons[i] !== undefined && pad.buttons[i].pressed;
    const [x = 0, y = 0] = pad.axes;
    return (y < -0.5 || pressed(12) ? JOY.up : 0) | (y > 0.5 || pressed(13) ? JOY.down : 0) |
      (x < -0.5 || pressed(14) ? JOY.left : 0) | (x > 0.5 || pressed(15) ? JOY.right : 0) |
      (pressed(0) ? JOY.fire : 0) | (pressed(1) ? JOY.arm : 0);
  }
  function holdJoysticks() {
    for (const stick of [0, 1]) {
      const source = m._pelmo_joystick_source(stick);
      const held = ((source & 0xff) === 2 ? padHeld(source >> 8) : 0) | (stick === 0 ? touchStick : 0);
      m._pelmo_hold_joystick(stick, held);
    }
  }

  function afterFrames() {
    takeNotices();
    const bootError = m.UTF8ToString(m._pelmo_take_boot_error());
    if (bootError !== "") showError(bootError);
  }

  function runFrame(play) {
    holdJoysticks();
    applyKeyQueue();
    m._pelmo_run_frames(1);
    drainSpeaker(play);
    afterFrames();
  }

  function frameBytes() {
    const pointer = m._pelmo_frame_rgba();
    return new Uint8ClampedArray(m.HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4);
  }

  function draw() {
    context.putImageData(new ImageData(frameBytes(), WIDTH, HEIGHT), 0, 0);
    showTape();
  }

  // Fixed steps of 20 ms from the page's clock: as many frames as the time that has passed holds.
  function tick(now) {
    if (running) {
      accumulator += Math.min(now - lastTick, MAX_CATCH_UP_MS);
      let ran = false;
      while (accumulator >= FRAME_MS) {
        runFrame(true);
        accumulator -= FRAME_MS;
        ran = true;
      }
      if (ran) draw();
    }
    lastTick = now;
    requestAnimationFrame(tick);
  }

  function base64Of(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function bytesOf(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // The stored ROM and character set go to the machine's files, then the machine powers on.
  function powerOn() {
    for (const [kind, key] of [[0, STORED.rom], [1, STORED.font]]) {
      let stored = null;
      try {
        stored = localStorage.getItem(key);
      } catch (e) {
        stored = null; // storage refused (a private window): the open images
      }
      const bytes = stored === null ? new Uint8Array(0) : bytesOf(stored);
      withBytes(bytes, (pointer) => m._pelmo_set_user_image(kind, pointer, bytes.length));
    }
    const used = m._pelmo_power_on();
    afterPowerOn();
    status(
      (used & 1 ? "VZ ROM: your file" : "ROM: Pelmo's open ROM (type HELP)") +
        "; " +
        (used & 2 ? "character set: your file" : "character set: Pelmo's open one"),
    );
  }

  function afterPowerOn() {
    program = null;
    releaseKeys();
    speakerChunks = [];
    speakerKeptCount = 0;
    clearNotices();
    draw();
  }

  // WAV files are read here: 8, 16, 24 and 32-bit integer or 32 and 64-bit float PCM, scaled to
  // -1..1 as the desktop's reader scales them. Anything else goes to the browser's decoder.
  function parseWav(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tag = (at) => String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    if (bytes.length < 12 || tag(0) !== "RIFF" || tag(8) !== "WAVE") return null;
    let format = null;
    let data = null;
    for (let at = 12; at + 8 <= bytes.length; ) {
      const size = view.getUint32(at + 4, true);
      const body = at + 8;
      if (tag(at) === "fmt " && size >= 16) {
        let code = view.getUint16(body, true);
        if (code === 0xfffe && size >= 26) code = view.getUint16(body + 24, true);
        format = {
          code,
          channels: view.getUint16(body + 2, true),
          rate: view.getUint32(body + 4, true),
          bits: view.getUint16(body + 14, true),
        };
      } else if (tag(at) === "data") {
        data = { at: body, size: Math.min(size, bytes.length - body) };
      }
      at = body + size + (size & 1);
    }
    if (format === null || data === null) return null;
    const { code, channels, rate, bits } = format;
    const width = bits / 8;
    const known = (code === 1 && [8, 16, 24, 32].includes(bits)) || (code === 3 && [32, 64].includes(bits));
    if (!known || channels < 1 || rate < 1) return null;
    const count = Math.floor(data.size / width);
    const samples = new Float32Array(count);
    for (let i = 0, at = data.at; i < count; i++, at += width) {
      let v;
      if (code === 3) v = bits === 32 ? view.getFloat32(at, true) : view.getFloat64(at, true);
      else if (bits === 8) v = (bytes[at] - 128) / 128;
      else if (bits === 16) v = view.getInt16(at, true) / 32768;
      else if (bits === 24) v = ((bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) << 8) / 2147483648;
      else v = view.getInt32(at, true) / 2147483648;
      samples[i] = v;
    }
    return { samples, frames: Math.floor(count / channels), channels, rate };
  }

  async function decodeRecording(bytes) {
    const wav = parseWav(bytes);
    if (wav !== null) return wav;
    const decoder = new OfflineAudioContext(1, 1, SPEAKER_RATE);
    const buffer = await decoder.decodeAudioData(bytes.slice().buffer);
    const channels = buffer.numberOfChannels;
    const frames = buffer.length;
    const samples = new Float32Array(frames * channels);
    for (let c = 0; c < channels; c++) {
      const channel = buffer.getChannelData(c);
      for (let i = 0; i < frames; i++) samples[i * channels + c] = channel[i];
    }
    return { samples, frames, channels, rate: buffer.sampleRate };
  }

  // Two passes over the samples in chunks (web_machine.cpp): the machine keeps only the levels.
  function insertRecording(name, { samples, frames, channels, rate }) {
    if (frames < 1 || !m._pelmo_tape_begin(channels)) throw new Error(`${name}: no samples, or more than 8 channels`);
    const chunkFrames = m._pelmo_tape_chunk_frames();
    for (const pass of [1, 2]) {
      for (let first = 0; first < frames; first += chunkFrames) {
        const count = Math.min(chunkFrames, frames - first);
        m.HEAPF32.set(samples.subarray(first * channels, (first + count) * channels), m._pelmo_tape_buffer() >> 2);
        m._pelmo_tape_chunk(pass, count);
      }
    }
    if (!m._pelmo_tape_insert(rate)) throw new Error(`${name}: ${m.UTF8ToString(m._pelmo_error())}`);
  }

  function isRecording(name, bytes) {
    const riff = bytes.length >= 4 && String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) === "RIFF";
    return riff || /\.(wav|wave|mp3|ogg|flac|m4a)$/i.test(name);
  }

  const isState = (name) => /\.vzs$/i.test(name);
  const baseName = (name) => name.replace(/^.*[\\/]/, "").replace(/\.[^.]*$/, "");

  // A saved state (.vzs) replaces the machine's; its warnings (another ROM, other hardware
  // options) are shown, the state restored all the same.
  function loadState(name, bytes) {
    const pointer = cString(name);
    try {
      const loaded = withBytes(bytes, (body) => m._pelmo_load_state(pointer, body, bytes.length));
      if (!loaded) throw new Error(m.UTF8ToString(m._pelmo_error()));
    } finally {
      m._free(pointer);
    }
    releaseKeys();
    program = baseName(name);
    clearNotices();
    takeNotices();
    showSettings(); // the state's hardware is in force
    draw();
    return `${name}: state restored at frame ${m._pelmo_frames_run()}`;
  }

  // The machine's state now, in the .vzs form the desktop reads with --state-in.
  function saveState() {
    const size = m._pelmo_save_state();
    const start = m._pelmo_state_data();
    return m.HEAPU8.slice(start, start + size);
  }

  function downloadState() {
    download(saveState(), `${program === null ? "pelmo" : program}.vzs`, "application/octet-stream");
  }

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  // A .vz program is loaded at once, a .vzs state restored; a recording goes into the cassette
  // input. Resolves with a line saying what was done; rejects with the reason, changing nothing.
  async function load(name, data) {
    const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
    if (isState(name)) return loadState(name, bytes);
    if (isRecording(name, bytes)) {
      let recording;
      try {
        recording = await decodeRecording(bytes);
      } catch (e) {
        throw new Error(`${name}: not a recording this page can read`);
      }
      insertRecording(name, recording);
      tapeName = name;
      showTape();
      const seconds = (recording.frames / recording.rate).toFixed(1);
      return `${name}: ${seconds} s recording in the cassette; type the load command, it plays when RETURN is let go`;
    }
    const pointer = cString(name);
    try {
      const loaded = withBytes(bytes, (body) => m._pelmo_load_vz(pointer, body, bytes.length));
      if (!loaded) throw new Error(m.UTF8ToString(m._pelmo_error()));
    } finally {
      m._free(pointer);
    }
    takeNotices();
    program = baseName(name);
    return `${name}: loaded`;
  }

  async function loadFromUser(file) {
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      status(await load(file.name, bytes));
    } catch (e) {
      showError(e.message);
    }
    keys.focus();
    pelmo.filesLoaded++;
  }

  // Only as much of the file as the machine reads is kept; a short one is used as it is, the
  // rest reading as 255, and the page says so, as the desktop does.
  function storeImage(kind, file) {
    file.arrayBuffer().then((buffer) => {
      const size = m._pelmo_image_size(kind);
      const bytes = new Uint8Array(buffer).subarray(0, size);
      try {
        localStorage.setItem(kind === 0 ? STORED.rom : STORED.font, base64Of(bytes));
        showError("");
      } catch (e) {
        showError(`${file.name}: the browser refused to keep it (${e.message})`);
        return;
      }
      powerOn();
      if (bytes.length < size) notice(`${file.name} has ${bytes.length} bytes, less than ${size}; the rest reads as 255`);
    });
  }

  function startSound() {
    if (audio !== null) return;
    let audioContext;
    try {
      audioContext = new AudioContext({ sampleRate: SPEAKER_RATE });
    } catch (e) {
      audioContext = new AudioContext(); // the worklet plays at whatever rate the output has
    }
    audioContext.audioWorklet.addModule("audio_worklet.js").then(() => {
      const node = new AudioWorkletNode(audioContext, "pelmo-speaker", { outputChannelCount: [1] });
      node.connect(audioContext.destination);
      audio = { context: audioContext, node };
      m._pelmo_keep_speaker(1);
      $("sound").textContent = "Sound off";
    }, (e) => showError(`no sound: ${e.message}`));
  }
  function stopSound() {
    if (audio === null) return;
    audio.context.close();
    audio = null;
    if (!speakerAsked) m._pelmo_keep_speaker(0);
    $("sound").textContent = "Sound on";
  }

  // Gives the machine the options wanted, all at once: false with nothing changed when one is
  // refused (the reason thrown), else true when the new memory started the machine again.
  function applyOptions(wanted) {
    m._pelmo_clear_options();
    for (const [name, value] of Object.entries(wanted)) {
      const namePointer = cString(name);
      const valuePointer = cString(value);
      const given = m._pelmo_set_option(namePointer, valuePointer);
      m._free(namePointer);
      m._free(valuePointer);
      if (!given) throw new Error(m.UTF8ToString(m._pelmo_error()));
    }
    return m._pelmo_apply_options() === 1;
  }

  function setOptions(given) {
    const wanted = { ...options };
    for (const [name, value] of Object.entries(given)) {
      if (value === null || value === undefined || value === "") delete wanted[name];
      else wanted[name] = String(value);
    }
    const reset = applyOptions(wanted);
    options = wanted;
    try {
      localStorage.setItem(STORED.options, JSON.stringify(options));
    } catch (e) {
      notice(`the browser refused to keep the settings (${e.message})`);
    }
    if (reset) afterPowerOn();
    showSettings();
    status(reset ? "Settings: the new memory is fitted; the machine started again" : "Settings: in force");
    return reset;
  }

  function showSettings() {
    for (const select of document.querySelectorAll("#settings select[data-option]"))
      select.value = options[select.dataset.option] || "";
    $("in-force").textContent = `In force: ${m.UTF8ToString(m._pelmo_hardware_text())}.`;
  }

  function buildSettings() {
    for (const select of document.querySelectorAll("#settings select[data-option]")) {
      const name = select.dataset.option;
      const choices = OPTION_CHOICES[name] || m.UTF8ToString(m._pelmo_option_words(cStringOnce(name))).split(" ");
      select.appendChild(new Option(name === "machine" ? "plain (all memory)" : "as the machine has it", ""));
      for (const choice of choices) select.appendChild(new Option(CHOICE_TEXT[choice] || choice, choice));
      select.addEventListener("change", () => {
        try {
          setOptions({ [name]: select.value });
        } catch (e) {
          showError(e.message);
          showSettings();
        }
      });
    }
  }

  // The settings kept from an earlier visit; ones this page refuses are dropped with a notice.
  function restoreOptions() {
    let stored = {};
    try {
      stored = JSON.parse(localStorage.getItem(STORED.options) || "{}") || {};
    } catch (e) {
      stored = {};
    }
    try {
      applyOptions(stored);
      options = stored;
    } catch (e) {
      applyOptions({});
      notice(`the settings kept from before were not used: ${e.message}`);
    }
  }

  function wirePage() {
    keys.addEventListener("keydown", (event) => {
      // Ctrl+V (Cmd+V) pastes, as in any text field; the VZ's CTRL is let go so that the pasted
      // text is typed without it.
      if ((event.ctrlKey || event.metaKey) && event.code === "KeyV") {
        for (const code of ["ControlLeft", "ControlRight"])
          keyQueue.push({ dik: m._pelmo_dik_for_code(cStringOnce(code)), down: false });
        return;
      }
      const dik = m._pelmo_dik_for_code(cStringOnce(event.code));
      if (dik === 0) return;
      event.preventDefault();
      if (!event.repeat) keyQueue.push({ dik, down: true });
    });
    keys.addEventListener("keyup", (event) => {
      const dik = m._pelmo_dik_for_code(cStringOnce(event.code));
      if (dik === 0) return;
      event.preventDefault();
      keyQueue.push({ dik, down: false });
    });
    // Pasted text goes to the typing queue.
    keys.addEventListener("paste", (event) => {
      event.preventDefault();
      pelmo.type(event.clipboardData.getData("text").replace(/\r\n?/g, "\n"));
    });
    // Keys let go elsewhere send no release here.
    keys.addEventListener("blur", releaseKeys);
    // Whatever reaches the field as text (a phone's dictation, an input method) is not kept.
    keys.addEventListener("input", () => (keys.value = ""));

    const drop = $("drop");
    drop.addEventListener("dragover", (event) => {
      event.preventDefault();
      drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    drop.addEventListener("drop", (event) => {
      event.preventDefault();
      drop.classList.remove("over");
      const file = event.dataTransfer.files[0];
      if (file) loadFromUser(file);
    });
    $("file").addEventListener("change", (event) => {
      const file = event.target.files[0];
      if (file) loadFromUser(file);
      event.target.value = "";
    });
    $("rom").addEventListener("change", (event) => event.target.files[0] && storeImage(0, event.target.files[0]));
    $("font").addEventListener("change", (event) => event.target.files[0] && storeImage(1, event.target.files[0]));
    $("forget").addEventListener("click", () => {
      try {
        localStorage.removeItem(STORED.rom);
        localStorage.removeItem(STORED.font);
      } catch (e) {
        // nothing was stored
      }
      powerOn();
    });
    $("sound").addEventListener("click", () => (audio === null ? startSound() : stopSound()));
    $("pause").addEventListener("click", () => (running ? pelmo.pause() : pelmo.resume()));
    $("reset").addEventListener("click", () => {
      pelmo.reset();
      keys.focus();
    });
    $("save-state").addEventListener("click", () => {
      downloadState();
      keys.focus();
    });
    for (const [button, action] of [["tape-play", 0], ["tape-stop", 1], ["tape-rewind", 2], ["tape-eject", 3]]) {
      $(button).addEventListener("click", () => {
        if (!m._pelmo_tape_control(action)) showError("no tape in the deck: drop a recording or choose one first");
        else if (action === 3) tapeName = "";
        showTape();
        keys.focus();
      });
    }
    $("tape-record").addEventListener("click", () => {
      m._pelmo_record(m._pelmo_recording() ? 0 : 1);
      showTape();
      keys.focus();
    });
    $("tape-save").addEventListener("click", () => {
      download(recordingWav(), `${program === null ? "pelmo" : program}.wav`, "audio/wav");
      keys.focus();
    });
  }

  // The deck's line: the tape's name, where it stands, whether it plays, and the recording's.
  let tapeName = "";
  let tapeShown = "";
  function showTape() {
    const at = m._pelmo_tape_place() >> 3;
    const [playing, seconds, length] = m.HEAPF64.subarray(at, at + 3);
    const recorded = m._pelmo_recorded_count() / CASSETTE_RATE;
    const text =
      (length > 0 || m._pelmo_tape_inserted()
        ? `${tapeName || "tape"} ${seconds.toFixed(1)} / ${length.toFixed(1)} s, ${playing ? "playing" : "stopped"}`
        : "no tape") +
      (m._pelmo_recording() ? `; recording ${recorded.toFixed(1)} s` : recorded > 0 ? `; recorded ${recorded.toFixed(1)} s` : "");
    if (text === tapeShown) return;
    tapeShown = text;
    $("tape-place").textContent = text;
    $("tape-record").textContent = m._pelmo_recording() ? "Stop recording" : "Record";
    $("tape-save").disabled = recorded === 0;
  }

  // The cassette output recorded so far as the WAV file the desktop's --record writes: 8-bit
  // unsigned mono at 22050 Hz, an odd count of samples padded to an even chunk as RIFF has it.
  const CASSETTE_RATE = 22050;
  function recordingWav() {
    const count = m._pelmo_recorded_count();
    const start = m._pelmo_recorded_data();
    const pad = count & 1;
    const wav = new Uint8Array(44 + count + pad);
    const view = new DataView(wav.buffer);
    const text = (at, word) => [...word].forEach((c, i) => (wav[at + i] = c.charCodeAt(0)));
    text(0, "RIFF");
    view.setUint32(4, 36 + count + pad, true);
    text(8, "WAVEfmt ");
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true); // PCM
    view.setUint16(22, 1, true); // mono
    view.setUint32(24, CASSETTE_RATE, true);
    view.setUint32(28, CASSETTE_RATE, true); // bytes a second
    view.setUint16(32, 1, true); // bytes a frame
    view.setUint16(34, 8, true);
    text(36, "data");
    view.setUint32(40, count, true);
    wav.set(m.HEAPU8.subarray(start, start + count), 44);
    return wav;
  }

  // Key codes are short; one buffer serves every lookup.
  let codeBuffer = 0;
  function cStringOnce(text) {
    if (codeBuffer === 0) codeBuffer = m._malloc(64);
    m.stringToUTF8(text.slice(0, 60), codeBuffer, 64);
    return codeBuffer;
  }

  // ?bench=N: N frames unthrottled from power-on, then the rate on the page. A first run of the
  // same frames lets the engine's optimising compiler take over; the second is measured.
  function benchmark(frames) {
    pelmo.reset();
    pelmo.runFrames(frames);
    pelmo.reset();
    const started = performance.now();
    pelmo.runFrames(frames);
    const seconds = (performance.now() - started) / 1000;
    const rate = frames / seconds;
    status(`${frames} frames in ${seconds.toFixed(3)} s, ${rate.toFixed(1)} frames per second`);
    return rate;
  }

  const pelmo = {
    ready: null,
    filesLoaded: 0, // files taken from the file input or a drop, loaded or refused
    pause() {
      running = false;
      $("pause").textContent = "Resume";
    },
    resume() {
      running = true;
      accumulator = 0;
      $("pause").textContent = "Pause";
    },
    // Machine / Reset: the machine powers on again; the tape stays in the deck.
    reset() {
      m._pelmo_reset();
      afterPowerOn();
      status("Reset: the machine started again" + (m._pelmo_tape_inserted() ? "; the tape stays in the deck" : ""));
    },
    // n frames at once, whatever the pacing; their sound is not played.
    runFrames(n) {
      // Frame by frame while key events wait, then the rest in one call into the machine.
      holdJoysticks();
      let left = n;
      for (; left > 0 && keyQueue.length > 0; left--) runFrame(false);
      if (left > 0) {
        m._pelmo_run_frames(left);
        drainSpeaker(false);
        afterFrames();
      }
      draw();
      return m._pelmo_frames_run();
    },
    load,
    saveState,
    // The deck: where the tape stands, its buttons, and the recording of the cassette output.
    tape() {
      const at = m._pelmo_tape_place() >> 3;
      const [playing, seconds, length] = m.HEAPF64.subarray(at, at + 3);
      return { inserted: m._pelmo_tape_inserted() === 1, playing: playing === 1, seconds, length };
    },
    recording: recordingWav,
    // The settings by the command line's option names and values ({"memory": "vz300",
    // "extended-graphics": true}; null: as the machine has it); kept for the next visit. Other
    // memory starts the machine again, as the window's menu does. Returns whether it did; throws
    // the reason, changing nothing, when an option is refused.
    setOptions(given) {
      const reset = setOptions(given);
      if (reset) draw();
      return reset;
    },
    options() {
      return { ...options };
    },
    // Queued after what is being typed; '\n' is RETURN. Returns the number of characters without
    // a VZ key, which are skipped.
    type(text) {
      // The VZ has keys only for ASCII characters: the others are counted here, one each, and
      // the rest goes to the machine, which counts its own.
      let ascii = "";
      let others = 0;
      for (const character of text) {
        if (character.codePointAt(0) < 0x80) ascii += character;
        else others++;
      }
      const pointer = cString(ascii);
      try {
        return others + m._pelmo_type(pointer);
      } finally {
        m._free(pointer);
      }
    },
    frameRGBA() {
      return new Uint8ClampedArray(frameBytes());
    },
    // The 44100 Hz samples since the last call (at most the last minute).
    speakerSamples() {
      // From the first call on the machine makes them whether the sound is on or not.
      if (!speakerAsked) {
        speakerAsked = true;
        m._pelmo_keep_speaker(1);
      }
      const all = new Int16Array(speakerKeptCount);
      let at = 0;
      for (const chunk of speakerChunks) {
        all.set(chunk, at);
        at += chunk.length;
      }
      speakerChunks = [];
      speakerKeptCount = 0;
      return all;
    },
    peek(address) {
      return m._pelmo_peek(address);
    },
    benchmark,
  };

  // The screen's size, kept with the settings: a whole multiple of 320 x 240 at most (never wider
  // than the page), or the page's whole width.
  const SCALE_KEY = "pelmo.scale";
  function setScale(scale) {
    const value = ["1", "2", "3", "4", "width"].includes(scale) ? scale : "2";
    $("machine").style.maxWidth = value === "width" ? "none" : `${WIDTH * Number(value)}px`;
    $("scale").value = value;
    try {
      localStorage.setItem(SCALE_KEY, value);
    } catch (e) {
      // not kept: the page's default next time
    }
  }
  function wireScale() {
    let stored = null;
    try {
      stored = localStorage.getItem(SCALE_KEY);
    } catch (e) {
      stored = null;
    }
    setScale(stored || "2");
    $("scale").addEventListener("change", () => setScale($("scale").value));
  }

  // The on-screen keyboard and joystick (controls.js), shown at once on a touch screen.
  function buildControls() {
    const api = {
      dik: (code) => m._pelmo_dik_for_code(cStringOnce(code)),
      key: (dik, down) => keyQueue.push({ dik, down }),
      shifted: (dik) => m.UTF8ToString(m._pelmo_key_shifted(dik)),
      withCtrl: (dik) => m.UTF8ToString(m._pelmo_key_with_ctrl(dik)),
      stick: (inputs) => (touchStick = inputs),
    };
    window.PelmoControls.buildKeyboard($("vz-keyboard"), api);
    window.PelmoControls.buildJoystick($("touch-joystick"), api);
    const touch = matchMedia("(pointer: coarse)").matches;
    for (const [button, panel] of [["show-keyboard", "vz-keyboard"], ["show-joystick", "touch-joystick"]]) {
      $(panel).hidden = !touch;
      $(button).addEventListener("click", () => ($(panel).hidden = !$(panel).hidden));
    }
    $("full-screen").addEventListener("click", () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else $("machine").requestFullscreen().catch((e) => showError(`no full screen: ${e.message}`));
    });
  }

  // index.html?program=URL loads the program (from the page's own site) and starts it as the
  // desktop's FILE.vz does, after the same boot; ?type=TEXT types TEXT after it.
  const LOAD_AFTER_FRAMES = 150; // the desktop's --load-after
  async function bootFromAddress() {
    const query = new URLSearchParams(location.search);
    const url = query.get("program");
    const text = query.get("type") || "";
    if (url === null && text === "") return;
    let name = "";
    let bytes = new Uint8Array(0);
    if (url !== null) {
      const address = new URL(url, location.href);
      name = decodeURIComponent(address.pathname.replace(/^.*\//, "")) || url;
      if (address.origin !== location.origin) {
        showError(`${url}: only a program from this page's own site can be loaded`);
        return;
      }
      try {
        const response = await fetch(address);
        if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`);
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        showError(`${url}: ${e.message}`);
        return;
      }
    }
    const namePointer = cString(name);
    const textPointer = cString(text.replace(/\r\n?/g, "\n"));
    withBytes(bytes, (pointer) => m._pelmo_schedule_boot(LOAD_AFTER_FRAMES, namePointer, pointer, bytes.length, textPointer));
    m._free(namePointer);
    m._free(textPointer);
    if (url !== null) program = baseName(name);
    status(url !== null ? `${name}: loads after the boot` : "the text is typed after the boot");
  }

  // The page, its script and the wasm kept for use without a network (sw.js).
  function registerOffline() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").catch((e) => notice(`the page cannot be kept for offline use: ${e.message}`));
  }

  // Why the page cannot run, on the page itself: a page opened as a file, whose WebAssembly the
  // browser will not fetch, or one whose pelmo.js or pelmo.wasm did not come.
  function cannotStart(reason) {
    const fromFile = location.protocol === "file:";
    $("start-error").hidden = false;
    if (!hasSimd) {
      $("start-error").textContent = `This browser cannot run the emulator: ${reason}. Open the page in a current browser.`;
      return;
    }
    $("start-error").textContent =
      (fromFile
        ? "This page was opened as a file, and the browser does not load its WebAssembly from a file:// address. "
        : `The emulator could not be loaded (${reason}). `) +
      "Serve the page's folder instead: run python3 -m http.server 8000 in it and open http://127.0.0.1:8000/, " +
      "or open the page at the address where it is published.";
  }

  // The wasm is built with WebAssembly's SIMD; a browser without it is told so rather than
  // failing on the module. (A function returning i8x16.splat of 0.)
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0,
    65, 0, 253, 15, 11]);
  const hasSimd = typeof WebAssembly === "object" && WebAssembly.validate(SIMD_PROBE);
  const starting = !hasSimd
    ? Promise.reject(new Error("this browser lacks WebAssembly SIMD: Chrome 91, Firefox 89, Safari 16.4 or later have it"))
    : typeof createPelmo === "function"
      ? createPelmo({ onAbort: (what) => cannotStart(String(what)) })
      : Promise.reject(new Error("pelmo.js did not load"));
  pelmo.ready = starting.then(async (module) => {
    m = module;
    holdFrames = m._pelmo_tap_scans() + 1;
    wirePage();
    buildSettings();
    buildControls();
    wireScale();
    restoreOptions();
    powerOn();
    showSettings();
    await bootFromAddress();
    registerOffline();
    const bench = Number(new URLSearchParams(location.search).get("bench"));
    if (bench > 0) {
      pelmo.pause();
      pelmo.benchResult = benchmark(bench);
    }
    lastTick = performance.now();
    requestAnimationFrame(tick);
    keys.focus();
    pelmo.readyAt = performance.now(); // milliseconds from the navigation's start
    return pelmo;
  }, (error) => {
    cannotStart(error && error.message ? error.message : String(error));
    throw error;
  });
  window.pelmo = pelmo;
})();
