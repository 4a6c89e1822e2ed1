// The speaker's 44100 Hz samples, played at the audio context's rate. The page posts each paced
// frame's samples; the read position steps through them at the rate ratio, trimmed by at most
// half a percent by how full the queue is, so the queue stays level without any frame of sound
// inserted or dropped.
"use strict";

const SPEAKER_RATE = 44100;
const TARGET_FILL = 4 * 882; // four frames queued: room for the page's uneven frame times
const MAX_TRIM = 0.005;
const RING = 1 << 16;

class PelmoSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(RING);
    this.write = 0; // samples ever written and read, as counts
    this.read = 0;
    this.phase = 0; // fraction of the way from ring[read] to ring[read + 1]
    this.started = false; // plays once the queue has filled to the target
    this.last = 0;
    this.port.onmessage = (event) => {
      for (const sample of event.data) {
        // A queue full for a whole second means the output has stopped: start again from now.
        if (this.write - this.read >= RING - 1) this.read = this.write - TARGET_FILL;
        this.ring[this.write % RING] = sample;
        this.write++;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const fill = this.write - this.read;
    if (!this.started && fill >= TARGET_FILL) this.started = true;
    const trim = Math.max(-MAX_TRIM, Math.min(MAX_TRIM, ((fill - TARGET_FILL) / TARGET_FILL) * MAX_TRIM));
    const step = (SPEAKER_RATE / sampleRate) * (1 + trim);
    for (let i = 0; i < out.length; i++) {
      if (!this.started || this.write - this.read < 2) {
        // Ran dry: hold the last level and wait for the queue to fill again.
        this.started = false;
        out[i] = this.last;
        continue;
      }
      const a = this.ring[this.read % RING];
      const b = this.ring[(this.read + 1) % RING];
      this.last = a + (b - a) * this.phase;
      out[i] = this.last;
      this.phase += step;
      while (this.phase >= 1) {
        this.phase -= 1;
        this.read++;
      }
    }
    for (let c = 1; c < outputs[0].length; c++) outputs[0][c].set(out);
    return true;
  }
}

registerProcessor("pelmo-speaker", PelmoSpeaker);
